#pragma once
// The game's four rules states, as far as the game core needs them to run a loop. Each does what the
// game core relies on at its entry and in its frame, plus one plain transition, until the screens
// are built: "Frontend" goes to "MainGame" on a tap or the "START_GAME" control event; "MainGame"
// goes to "GameOver" while there is no hero (nothing creates one yet); "GameOver" settles the run at
// its entry (the pending leaderboard scores and their reports, the fold and save of the statistics,
// the deposit of the run's coins, the rating countdown, the games count) and restarts on a tap
// ("Frontend" after ResetGame); "GameRestarting" restarts at once. A tap a state acts on is claimed,
// so no later state or reader takes it again in that frame. Each entry logs one line naming the
// state. The states are heap objects owned by the scene's rules state machine.
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/main/RulesManager.h"
#include "game/screens/TVText.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}

namespace Gravlin
{
class GravlinRulesStateFrontend_c : public Engine::RulesState_i
{
public:
    GravlinRulesStateFrontend_c() : RulesState_i("Frontend") {}
    void OnEnter(Engine::SpecificGame_i& owner) override;
    void Tick(Engine::SpecificGame_i& owner, float dt) override;
    void OnExit(Engine::SpecificGame_i& owner) override { (void)owner; }

    // ---- the background craft behind the title zeppelin ----
    // Five scattered zeppelins at the entry (initial), then one from the left edge every 10 to 14 s;
    // none on a device with less than 512 MB. The scenery zeppelins have no sound.
    void SpawnZeppelins(bool initial, float dt);
    // Five scattered biplanes at the entry, then one from the left edge every 5 to 8 s; the first of a
    // batch is a near one (in front of the play layer, bigger and faster) one time in five.
    void SpawnFokkers(bool initial, float dt);
    // The background craft rushing up past the jumping hero: every live front-end biplane and scenery
    // zeppelin follows the game's per-frame fall movement times 1 + 2 x clamp(f, 0, 1), f being the
    // jump's progress after the explosion (up to three times the fall movement).
    static void SetCraftFallShare(float f);

    float m_zeppelinRotation = 5.0f;   // degrees: the title zeppelin's heading, the craft's too
    float m_zeppelinSpawnTimer = 0.0f; // seconds
    float m_fokkerSpawnTimer = 0.0f;   // seconds

    // ---- the TV: pages, shop rows, purchases, the pet deck ----
    // (RulesStateFrontend_tv.cpp, RulesStateFrontend_rows.cpp, RulesStateFrontend_purchase.cpp)
    // The TV is initialised at every entry and stays dark until a page is shown (ChangeTVState); its
    // layout function is DrawTVText. The static operations reach the live front end through
    // m_thisPtr and do nothing while there is none.
    struct TVMenuStates
    {
        // Of a fixed type: a page of 11 or more is held as it is and lays out nothing.
        enum Enum : int
        {
            TV_SCREEN = 0,
            TV_OUTFIT = 1,
            TV_PALS = 2,
            TV_STATISTICS = 3,
            TV_CLOTHES_SHOP = 4,
            TV_PALS_SHOP = 5,
            TV_PARACHUTE_SHOP = 6,
            TV_CONSUMABLES = 7,
            TV_NEWS = 8,
            TV_MANUAL = 9,
            TV_OPTIONS = 10,
        };
    };
    struct TVTip
    {
        std::string m_text;
    };

    ~GravlinRulesStateFrontend_c() override;
    // The TV's layout function: the current page from the top.
    void DrawTVText(float dt);
    static void ChangeTVState(TVMenuStates::Enum page, float staticDelay);
    static void TurnOffTVText();
    static void ClearTVState();
    // 1 for a row within 0.05 w of the selection line, falling to 0 at 0.1 w.
    float GetSelectionPercentage(float yOffset);
    // True in the frame a tap that started inside the zone ends inside it.
    bool ProcessOneShotZone(std::string const& name, b2Vec2 const& centre, float halfWidth, float halfHeight,
                            bool* leftHalf);
    void AddNewsItem(std::string const& key, bool heading);
    void AddStatisticItem(std::string const& name, unsigned value);
    void AddStatisticTimeItem(std::string const& name, unsigned seconds);
    void ResetSelectedDogBodySprites();
    void SetSelectedDogBodySpritesPosition(b2Vec2 const& p);
    // The ticker text of all tips, reshuffled when the deck is used up or the language changed.
    static std::string GetTipTickerTapeText();
    // The TV's first set-up at an entry: centre, scale, layout function, no auto-scroll, the tips.
    void InitialiseTV();

    // The rows of the list pages.
    void AddDogPetSelection(std::string const& id);
    void AddPurchasePieSlot();
    void AddCashInPieSlot();
    void AddPurchaseConsumable(std::string const& id);
    void AddPurchaseDogSlot();
    void AddParachuteShopItem(std::string const& id);
    void AddClothesShopItem(std::string const& id);
    void AddDogShopItem(std::string const& id);

    // Buying and equipping the highlighted row; the pet deck.
    static void PurchaseHighlightedItem(bool unused, bool showEffect);
    static void EquipHighlightedItem();
    void FillAllDogSlots();
    void AddDogToFreeSlot(std::string const& id);
    void AddDogToSlot(std::string id, int slot);
    void AddDogToCurrentSlot(int slot);
    // The purchase feedback's pulse, padlock spin and padlock flight, advanced by DrawTVText.
    void AdvancePurchaseFeedback(float dt);

    static GravlinRulesStateFrontend_c* m_thisPtr;
    static TVMenuStates::Enum m_tvMenuState;
    static std::string m_validHighlightedItem;
    static std::string m_equippableHighlightedItem;
    static std::string m_optionsText; // translation key of the last option change
    static float m_optionsTextTimer;
    static float m_optionsTextTimeInFrontend;
    static float m_optionsTextTimeInGame;
    static std::vector<TVTip> m_tips;
    static int m_currentTipIndex;
    static std::string m_currentLanguage;
    static std::string m_tickerTapeTipText;

    TVText_c m_tvText;
    int m_oneShotZoneTouch = -1;
    std::string m_oneShotZoneName;
    bool m_buyPromptReady = false; // nothing reads it
    float m_buyPromptTimer = 0.0f;
    bool m_confirmMenuShown = false;
    bool m_equipMenuShown = false;
    // The large figure of a selected pal: cleared and moved here, never made.
    Engine::AdvancedSprite::AdvancedSprite_c* m_selectedDogBodySprites[2] = {nullptr, nullptr};
    bool m_selectedDogBodyShown = false;
    int m_selectedDogType = -1;
    b2Vec2 m_selectionFrameOffset{0.0f, 0.0f};
    bool m_hasHighlightedItem = false;
    std::string m_highlightedItem;
    int m_highlightedItemPiesRequired = 0;
    b2Vec2 m_purchaseEffectPosition{0.0f, 0.0f};
    std::string m_lastPurchasedItem;
    bool m_purchaseFeedbackActive = false;
    std::string m_purchaseFeedbackItem;
    float m_purchasePulseTime = 0.0f;
    float m_purchasePulseDuration = 0.5f;
    float m_padlockSpinTime = 0.0f;
    float m_padlockSpinDuration = 0.5f;
    b2Vec2 m_padlockOffset{0.0f, 0.0f};
    float m_padlockDelay = 0.0f;              // before the padlock flies off
    b2Vec2 m_padlockVelocity{0.0f, 0.0f};     // pixels per second
    b2Vec2 m_padlockAcceleration{0.0f, 0.0f}; // pixels per second squared
    int m_parachuteIconDepth = -98;
    bool m_dogWhineAtNormalPitch = false; // nothing sets it: the whine plays at 1.5
    // Purchases that changed something and so showed the gold sound and the feedback.
    unsigned m_purchaseCelebrations = 0;
};

class GravlinRulesStateMainGame_c : public Engine::RulesState_i
{
public:
    // Statics the collect effects read.
    static float const coinCountXPercent;
    static float const coinCountYPercent;
    static float const coinScale;
    static int const coinCountUIAlpha;
    static float const secretPlansCountXPercent;
    static float const secretPlansCountYPercent;
    static float const secretPlansScale;
    static float const secretPlansAngle;
    static bool m_gunHintDisplayedThisGame;
    static bool& m_gunshipTrainingDisplayedThisGame; // the same flag under its second name
    static bool m_lostDogHintDisplayedThisGame;

    GravlinRulesStateMainGame_c() : RulesState_i("MainGame") {}
    void OnEnter(Engine::SpecificGame_i& owner) override;
    void Tick(Engine::SpecificGame_i& owner, float dt) override;
    void OnExit(Engine::SpecificGame_i& owner) override;

    // ---- hints (HintText.h, RulesStateMainGame_hints.cpp) ----
    class HintText;
    ~GravlinRulesStateMainGame_c() override;
    // The live main-game state takes the hint; with none live the hint is deleted.
    static void AddHintText(HintText* hint);
    // Ticks every hint in order and deletes those that have finished.
    void ProcessHintText(float dt);
    // The live main-game state (between its entry and its exit), or null.
    static GravlinRulesStateMainGame_c* m_thisPtr;
    std::vector<HintText*> m_hintTexts; // owned

    // The heads-up plans counter's pulse; counted (the heads-up display is not built).
    static void TriggerSecretPlansPulse() { ++s_plansPulses; }
    static unsigned GetSecretPlansPulseCount() { return s_plansPulses; }

    // The heads-up coin counter shown; counted (the heads-up display is not built).
    static void ShowCoinCountUI() { ++s_coinCountShows; }
    static unsigned GetCoinCountShowCount() { return s_coinCountShows; }

    // Turns of the coin counter icon still to spin; set by the collect effects.
    static int m_coinSpinCount;

private:
    static unsigned s_plansPulses;
    static unsigned s_coinCountShows;
};

class GravlinRulesStateGameOver_c : public Engine::RulesState_i
{
public:
    GravlinRulesStateGameOver_c() : RulesState_i("GameOver") {}
    void OnEnter(Engine::SpecificGame_i& owner) override;
    void Tick(Engine::SpecificGame_i& owner, float dt) override;
    void OnExit(Engine::SpecificGame_i& owner) override { (void)owner; }
    // Sets the stopped flag, resets the game and requests "Frontend".
    static void Restart();
    // The death hand-off, once when the hero starts dying: his death speech starts and the run
    // counts one more death.
    static void PreStateSwitchTriggerDeathGameplayAndUpdateStats();
};

class GravlinRulesStateGameRestarting_c : public Engine::RulesState_i
{
public:
    GravlinRulesStateGameRestarting_c() : RulesState_i("GameRestarting") {}
    void OnEnter(Engine::SpecificGame_i& owner) override;
    void Tick(Engine::SpecificGame_i& owner, float dt) override;
    void OnExit(Engine::SpecificGame_i& owner) override { (void)owner; }
    // Requests "Frontend", then resets the game.
    static void Restart();
};

// The first touch slot (0 to 9) that started this frame and is not claimed, claimed now; -1 when none.
int ClaimTap();
// Requests a rules state on the live scene's machine; nothing without a scene.
void RequestRulesState(char const* name);
} // namespace Gravlin
