#pragma once
// The game's four rules states. "Frontend" is the attract loop; it is left only by the jump (a
// touch near the title zeppelin, or the auto-jump a retry sets), which asks for "MainGame" 2.5 s
// later; "MainGame" is the run: its pause and dimmer, its hints, and its end (the first loss of the
// hero sends the coffin balloon with the run's one revive; a later loss, or a coffin gone
// unanswered, asks for "GameOver"); "GameOver" settles the run at its entry and is left only by its
// buttons (a fade to black, then "Frontend" after ResetGame); "GameRestarting" fades to black and
// restarts. A tap a state acts on is claimed, so no later state or reader takes it again in that
// frame. Each entry logs one line naming the state. The states are heap objects owned by the
// scene's rules state machine.
#include <list>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/audio/Sounds.h"
#include "engine/core/AlphaFader.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/main/RulesManager.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/screens/TVText.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}
namespace Engine::Effects
{
class EffectsParticleSystem;
}

namespace Gravlin
{
class GravlinGame_c;

class GravlinRulesStateFrontend_c : public Engine::RulesState_i
{
public:
    GravlinRulesStateFrontend_c() : RulesState_i("Frontend") {}
    // The attract loop set up: the music pre-started, the run counters cleared, the TV dark, the
    // zeppelin's sprites, exhausts and loops, the faders, the title and prompt (not on an auto-jump
    // entry), the background craft.
    void OnEnter(Engine::SpecificGame_i& owner) override;
    // The attract loop, or the jump: the explosion after 1 s, the hero after 1.5 s, "MainGame" at
    // 2.5 s. The front end is left only by the jump: a touch near the zeppelin or the auto-jump.
    void Tick(Engine::SpecificGame_i& owner, float dt) override;
    // The loops stopped, every sprite of the state scheduled for deletion, the exhausts stopped.
    void OnExit(Engine::SpecificGame_i& owner) override;

    // ---- the title zeppelin and the jump (RulesStateFrontend.cpp) ----
    // The screen point the jump's touch must come within 0.3 w of: 0.3 w below the zeppelin's centre.
    b2Vec2 GetJumpTarget() const;
    // The hatch blown: the camera shakes, the main tune, the coin and fire bursts.
    void StartExplosion();
    // The hero at the hatch point of the screen, waiting, fading in from black.
    void CreateHero(GravlinGame_c& game);
    // The zeppelin's parts, exhausts and (on the explosion frame) sparks placed for this frame.
    void LayoutZeppelin(float dt, float baseHeight);
    // The current instruction card and the jump prompt with its arrows.
    void DrawCardsAndPrompt();
    // Every sprite of the state scheduled for deletion and its slot cleared.
    void ReleaseSprites();

    Engine::General::AlphaUtils::AlphaFader_c m_titleFader;
    Engine::General::AlphaUtils::AlphaFader_c m_cardFader;
    float m_cardsAlpha = 1.0f;     // cards, prompt and arrows: falls to 0 during the jump
    float m_cardFaderAlpha = 0.0f; // the card fader's alpha of the previous frame
    bool m_isJumping = false;
    float m_jumpDuration = 2.5f; // seconds
    float m_jumpTime = 0.0f;     // seconds since the jump started, never above m_jumpDuration
    b2Vec2 m_titlePosition{0.0f, 0.0f};
    // Owned: scheduled for deletion when replaced, on exit and in the destructor.
    Engine::AdvancedSprite::AdvancedSprite_c* m_titleSprite = nullptr;
    Engine::AdvancedSprite::AdvancedSprite_c* m_bodySprite = nullptr;
    Engine::AdvancedSprite::AdvancedSprite_c* m_engineSprites[3] = {nullptr, nullptr, nullptr}; // A, B, C
    Engine::AdvancedSprite::AdvancedSprite_c* m_propSprites[3] = {nullptr, nullptr, nullptr};   // A, B, C
    Engine::AdvancedSprite::AdvancedSprite_c* m_hatchSprite = nullptr;
    // Cyan left, shadow left, cyan right, shadow right.
    Engine::AdvancedSprite::AdvancedSprite_c* m_arrowSprites[4] = {nullptr, nullptr, nullptr, nullptr};
    // Engine A's two exhausts (the effects manager deletes them; they clear themselves when it does).
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_exhausts[2];
    // The hatch's four sparks (the effects manager owns them).
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_sparks[4];
    float m_bobPhaseA = 0.0f; // radians
    float m_bobPhaseB = 0.0f; // radians
    b2Vec2 m_zeppelinPosition{0.0f, 0.0f};
    float m_zeppelinScale = 5.5f;
    b2Vec2 m_hatchPosition{0.0f, 0.0f};
    float m_autoJumpDelay = 0.0f; // seconds
    bool m_exploded = false;
    bool m_heroCreated = false;
    bool m_explodedThisFrame = false;
    float m_heroAlpha = 0.0f;
    float m_cloudScroll = 0.0f; // pixels, -256..256
    Engine::AD::SourceHandle m_droneSound;
    Engine::AD::SourceHandle m_propsSound;
    Engine::AD::SourceHandle m_flipSound;
    float m_pulsePhase = 0.0f; // degrees, 0..360
    int m_cardIndex = 0;
    int m_lastCardShown = -1;
    // True until the first entry after start-up has faded up from black.
    static bool s_firstEntry;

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
    // The tips handed out one at a time in deck order (reshuffled when used up); nothing calls it.
    static TVTip& GetRandomTip();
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
    // The feedback of the last option switched (a language key, empty for none), its age and how long
    // each screen shows it (the pause menu sets it; the main game and the front end show it).
    static std::string m_optionsText;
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
    // Once-per-run hint flags that other code tests and sets when it shows its own hint (the guns
    // power-up, the gunship, a lost pal); every run starts with all three clear.
    static bool m_gunHintDisplayedThisGame;
    static bool m_gunshipTrainingDisplayedThisGame;
    static bool m_lostDogHintDisplayedThisGame;

    // The button sizes and the two layout factors follow the device kind (a tablet or a phone).
    GravlinRulesStateMainGame_c();
    ~GravlinRulesStateMainGame_c() override;
    // The run starts: music, hero and camera falling, the gameplay, the analytics, the hint and pause
    // state reset, the pause button shown, one coffin revive available.
    void OnEnter(Engine::SpecificGame_i& owner) override;
    // The pause control and dimmer, the hints, the gameplay and the end of the run while running.
    void Tick(Engine::SpecificGame_i& owner, float dt) override;
    void OnExit(Engine::SpecificGame_i& owner) override;

    // ---- hints (HintText.h, HintText.cpp) ----
    class HintText;
    // The live main-game state takes the hint; with none live the hint is deleted.
    static void AddHintText(HintText* hint);
    // Ticks every hint in order and deletes those that have finished.
    void ProcessHintText(float dt);
    // The live main-game state (between its entry and its exit), or null.
    static GravlinRulesStateMainGame_c* m_thisPtr;
    std::vector<HintText*> m_hintTexts; // owned
    // The run's own hints, each shown at most once a run (OnEnter clears them): in training the
    // entity hints by index (0 bouncy balloon, 1 mine, 2 plans, 3 bullion, 4 pursuit, 5 the bully's
    // blades, 6 pal cage, 7 health balloon, 8 pal button), the tilt hint and, 5 s later (paused or
    // not), the unpause hint; otherwise the distance hints, 50 ft apart at least.
    bool m_tiltHintShown = false;
    bool m_unpauseHintShown = false;
    float m_unpauseHintDelay = 5.0f;
    bool m_hintShown[9] = {};
    float m_lastDistanceHintFeet = 0.0f;
    void ResetRunHints();

    // ---- the heads-up counters (HeadsUp.cpp): distance, clock, coins, plans ----
    static float const m_coinCountDelayBeforeHidding; // seconds the coin counter stays after a coin
    static int const secretPlansCountUIAlpha;
    // Requests one plans pulse (carried plans changed); requests are also counted for tests.
    static void TriggerSecretPlansPulse();
    static unsigned GetSecretPlansPulseCount() { return s_plansPulses; }
    // A coin flies to the counter: it fades in and stays 4 s after the last one.
    static void ShowCoinCountUI();
    static unsigned GetCoinCountShowCount() { return s_coinCountShows; }
    // Turns of the coin counter icon still to spin; set by the collect effects.
    static int m_coinSpinCount;
    // These outlive runs: the coin counter's fade and a pending plans pulse carry into the next run.
    static bool secretPlansTrigger;
    static Engine::Maths::Spring_c m_showCoinCountSpring; // 0 hidden .. 1 shown
    static float m_countCountDownToGone;

    // The pulses: scale and alpha of a counter this frame; each counts its timer down by dt.
    void CalculateDistancePulse(float dt, float feet, float& scale, float& alpha);
    void CalculateTimerPulse(float dt, int seconds, int sixtieths, float& scale, float& alpha);
    void CalculateCoinPulse(float dt, bool spinning, float& scale, float& alpha);
    void CalculateSecretPlansPulse(float dt, float& scale, float& alpha);
    // The clock's colon: shown in the first half of every second, and always while paused or without
    // a living hero (steady).
    static char const* ClockSeparator(int sixtieths, bool steady);
    // The sprites of a run's start, and the drawing of every frame (dt 0 while paused).
    void CreateHeadsUpSprites();
    void DeleteHeadsUpSprites();
    void ProcessHeadsUp(GravlinGame_c& game, float dt);

    Engine::AdvancedSprite::AdvancedSprite_c* m_coinSprite = nullptr;  // scheduled for deletion at exit
    Engine::AdvancedSprite::AdvancedSprite_c* m_plansSprite = nullptr; // scheduled for deletion at exit
    float m_coinSpinPhase = 0.0f;                                      // 0..1
    float m_plansSway = 0.0f;                                          // degrees, 0..360
    float m_timerPulse = 0.0f;
    float m_distancePulse = 0.0f;
    float m_coinPulse = 0.0f;
    float m_plansPulse = 0.0f;

    // ---- the run's own state ----
    // The options feedback text while paused: its flicker step timer and alpha (0.6 or 0.85).
    float m_optionsTextFlickerTimer = 0.0f;
    float m_optionsTextFlickerAlpha = 0.0f;
    // The pause dimmer on "BehindUIFade": full strength (m_pauseDimMaxAlpha of opaque black) after
    // m_pauseDimDuration seconds paused, back to clear as fast once running.
    float m_pauseDimDuration = 0.5f;
    float m_pauseDimTime = 0.0f;
    float m_pauseDimMaxAlpha = 0.4f;
    // The run's first tick: the pad's start button that started the run still reads as "PAUSE".
    bool m_firstTick = false;
    // The run's one revive: the coffin balloon was sent, and the balloon while it waits (it clears
    // itself when the balloon goes).
    bool m_coffinOffered = false;
    Engine::Templates::NotadPointer<Entity::EntityBarrageBalloon_c> m_coffinBalloon;

    // The options text for the frame (paused only): ages it by dt and draws it; exposed for tests.
    void DrawOptionsText(float dt);
    // The alpha of the options text at u = timer / time (0..1) with the flicker alpha.
    static float OptionsTextAlpha(float u, float flickerAlpha);

    // ---- the pal buttons and the dog whistle (DogButtons.cpp) ----
    using PalKind = Entity::EntityDoggy_c::Type::Enum;
    // One round button per attached pal whose button is active, in a row at the bottom corner; it
    // owns its sprites (scheduled for deletion with it), so it is built in place and never copied.
    struct DogButton
    {
        DogButton() = default;
        ~DogButton();
        DogButton(DogButton const&) = delete;
        DogButton& operator=(DogButton const&) = delete;

        Engine::AdvancedSprite::AdvancedSprite_c* m_baseSprite = nullptr; // "JOYSTICK"
        Engine::AdvancedSprite::AdvancedSprite_c* m_rimSprite = nullptr;  // pirate and pilot only
        Engine::AdvancedSprite::AdvancedSprite_c* m_iconSprite = nullptr; // the ability icon
        Engine::AdvancedSprite::AdvancedSprite_c* m_ringSprites[3] = {nullptr, nullptr, nullptr};
        PalKind m_kind = PalKind::None; // None marks a button that has slid away, to be removed
        int m_slot = 0;
        Engine::Templates::NotadPointer<Entity::EntityDoggy_c>
            m_pal; // found again every frame; clears itself
        float m_xFraction = 0.0f;
        float m_yFraction = 0.0f;
        float m_x = 0.0f;
        float m_y = 0.0f;
        Engine::Maths::b2Vec2Spring_c m_slide{b2Vec2(0.0f, 0.0f), 6.0f};
        Engine::Maths::Spring_c m_ready{0.0f, 0.0f, 8.0f}; // 0 charging .. 1 ready, 1.5 as it becomes ready
        float m_ringDuration[3] = {0.0f, 0.0f, 0.0f};
        float m_ringTime[3] = {0.0f, 0.0f, 0.0f};
        float m_ringDelay[3] = {0.0f, 0.0f, 0.0f};
    };
    // One pal of the open whistle menu: its figure and outfit on "Menu", owned.
    struct WhistleDogButton
    {
        WhistleDogButton() = default;
        ~WhistleDogButton();
        WhistleDogButton(WhistleDogButton const&) = delete;
        WhistleDogButton& operator=(WhistleDogButton const&) = delete;

        Engine::AdvancedSprite::AdvancedSprite_c* m_bodySprite = nullptr;
        Engine::AdvancedSprite::AdvancedSprite_c* m_outfitSprite = nullptr;
        Engine::Maths::b2Vec2Spring_c m_slide{b2Vec2(0.0f, 0.0f), 6.0f};
        Engine::Maths::Spring_c m_highlight{0.0f, 0.0f, 7.0f};
        int m_drawOrder = 0; // the z last applied to both sprites (0 or 1; set when it changes)
    };
    // The region of the whistle panel in which touches do not open the canopy.
    static constexpr char const* kWhistleRegion = "DogWhistle";
    // Phones 1.5 and 2/3, tablets 1 and 1 (set by the constructor).
    static float s_buttonLayoutK1;
    static float s_buttonLayoutK2;

    void ProcessDogButtons(float dt);
    // The lowest slot number that no button in the list uses, whatever the list's order.
    static int LowestFreeSlot(std::list<DogButton> const& buttons);
    void ProcessDogButton(float dt, DogButton& button, int& index);
    void ProcessDogWhistle(float dt);
    void WhistleForDog(PalKind kind);
    bool IsDogAvailableForWhistle(std::string const& itemName);
    // The run's start (three whistles; the panel only with a pet deck and past the first training
    // run) and end (its sprites, the whistle buttons, the pal buttons and the region gone).
    void CreateWhistlePanel(GravlinGame_c& game);
    void DeleteWhistleAndDogButtons();

    Engine::AdvancedSprite::AdvancedSprite_c* m_whistleRing = nullptr; // null: no panel this run
    Engine::AdvancedSprite::AdvancedSprite_c* m_whistleIcon = nullptr;
    Engine::Maths::Spring_c m_whistlePanel{0.0f, 0.0f, 6.0f}; // 0 hidden .. 1 shown
    int m_whistlesLeft = 3;
    bool m_whistlePadMode = false;
    float m_whistlePadIdle = 0.0f;
    // -1 closed; in touch mode the touch slot that opened it; in pad mode the highlighted position.
    int m_whistleSelection = -1;
    float m_whistleCooldown = 0.0f;
    bool m_whistleMenuOpen = false;
    std::list<DogButton> m_dogButtons;
    std::vector<std::string> m_whistleDeck; // the pet deck's item names, read at the run's start
    WhistleDogButton* m_whistleDogButtons[Entity::EntityDoggy_c::kNumTypes] = {}; // by pal kind, owned
    bool m_lastSouthPaw = false;
    float m_buttonScale = 1.275f;
    float m_buttonScaleIdle = 0.82875f;

private:
    void ProcessRunHints(GravlinGame_c& game, float dt);
    void ProcessTrainingHints(GravlinGame_c& game, float dt);
    void ProcessDistanceHints(GravlinGame_c& game);
    void ProcessPause(float dt);
    void ProcessEndOfRun(GravlinGame_c& game);
    static void LogStartAnalytics(GravlinGame_c& game);

    static unsigned s_plansPulses;
    static unsigned s_coinCountShows;
};

class GravlinRulesStateGameOver_c : public Engine::RulesState_i
{
public:
    GravlinRulesStateGameOver_c() : RulesState_i("GameOver") {}
    // The run settled: the pending leaderboard values reported, the rank raised by the plans secured
    // in the run, the statistics folded and saved, the coins paid in, the game-over menu and the TV
    // page of the run, the share message, the rating countdown and the games count.
    void OnEnter(Engine::SpecificGame_i& owner) override;
    // The world goes on behind the dimmer with the sound ducked; once a game-over button was pressed
    // (at the earliest 1 s after entry) the screen fades to black and Restart follows.
    void Tick(Engine::SpecificGame_i& owner, float dt) override;
    // Nothing of its own to release (it runs up to three times in one restart).
    void OnExit(Engine::SpecificGame_i& owner) override { (void)owner; }
    // The end of the fade to black: the game stopped and reset, the screen fading up, "Frontend".
    // The argument is not used.
    static void Restart(void* unused);
    // Set by the game-over buttons: the state may fade out and restart.
    static bool m_isReadyToRestart;
    // The death hand-off, once when the hero starts dying: his death speech starts and the run
    // counts one more death.
    static void PreStateSwitchTriggerDeathGameplayAndUpdateStats();
    // The TV's layout function: this run's figures and the all-time bests, as composed at the entry.
    void DrawTVText(float dt);
    // The page's texts from the run and the folded statistics (they do not change until the exit).
    void ComposeTVPage();
    // The TV switched on when it is dark, then a page change's static.
    void ChangeTVState(float delay);
    // The share message of the last fold: the first result flag set of furthest distance, most
    // points, fastest to 10000, 5000 and 1000 ft gives its key with its placeholder replaced by the
    // career best it names; empty when none is set.
    static std::string ShareText(GravlinGame_c const& game);
    // The TV's ticker under a share message: empty while the message has 1 to 139 characters (it
    // would be offered instead), else the front end's tips.
    static std::string TickerText(std::string const& share);

    bool m_restartStarted = false;
    float m_restartDelay = 1.0f; // seconds before a restart may begin
    float m_dimDelay = 0.5f;     // seconds before the dimmer starts
    float m_dimDuration = 1.0f;
    float m_dimTime = 0.0f;
    float m_dimMaxAlpha = 0.4f;
    TVText_c m_tvText;
    std::string m_shareText;              // stored; nothing shows or sends it
    std::vector<std::string> m_pageLines; // the TV page's texts with figures, in drawing order
    Engine::Maths::Spring_c m_duckSpring{0.0f, 1.0f, 4.0f}; // 0..1, the sound ducking's strength
};

// The short way out of a run left from the pause menu: the dimmer's 40 % darkens on to black over
// half a second on the "Fade" layer, then the game resets and "Frontend" follows while the screen
// fades up again.
class GravlinRulesStateGameRestarting_c : public Engine::RulesState_i
{
public:
    GravlinRulesStateGameRestarting_c() : RulesState_i("GameRestarting") {}
    void OnEnter(Engine::SpecificGame_i& owner) override;
    void Tick(Engine::SpecificGame_i& owner, float dt) override;
    void OnExit(Engine::SpecificGame_i& owner) override { (void)owner; }
    // The fade up from black, "Frontend" requested, the game reset; the argument is not used.
    static void Restart(void* unused);

    float m_fadeDuration = 0.5f;
    float m_fadeTime = 0.0f;
    float m_fadeStartAlpha = 0.4f;
};

// The first touch slot (0 to 9) that started this frame and is not claimed, claimed now; -1 when none.
int ClaimTap();
// Requests a rules state on the live scene's machine; nothing without a scene.
void RequestRulesState(char const* name);
} // namespace Gravlin
