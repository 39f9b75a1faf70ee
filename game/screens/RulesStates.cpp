// The four rules states' entries, frames and plain transitions.
#include "game/screens/RulesStates.h"

#include <algorithm>
#include <cstdint>

#include "engine/audio/SoundBuffer.h"
#include "engine/core/Translator.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/effects/EffectsFade.h"
#include "engine/services/Analytics.h"
#include "game/core/GameAssets.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/screens/HintText.h"
#include "platform/stage/Layer.h"
#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/services/GameCenter.h"
#include "engine/core/Singleton.h"
#include "engine/input/Controller.h"
#include "game/audio/AudioDive.h"
#include "game/audio/AudioTune.h"
#include "game/audio/Speak.h"
#include "game/core/CameraGravlin.h"
#include "game/core/Clouds.h"
#include "game/core/GameControlEvents.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/core/Store.h"
#include "game/entities/craft/EntitySceneryCraft.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/phases/PhaseManager.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
float const GravlinRulesStateMainGame_c::coinCountXPercent = 0.5f;
float const GravlinRulesStateMainGame_c::coinCountYPercent = 0.138f;
float const GravlinRulesStateMainGame_c::coinScale = 0.35f;
int const GravlinRulesStateMainGame_c::coinCountUIAlpha = 192;
float const GravlinRulesStateMainGame_c::secretPlansCountXPercent = 0.056f;
float const GravlinRulesStateMainGame_c::secretPlansCountYPercent = 0.056f;
float const GravlinRulesStateMainGame_c::secretPlansScale = 0.35f;
float const GravlinRulesStateMainGame_c::secretPlansAngle = -52.0f;
bool GravlinRulesStateMainGame_c::m_gunHintDisplayedThisGame = false;
bool GravlinRulesStateMainGame_c::m_gunshipTrainingDisplayedThisGame = false;
bool GravlinRulesStateMainGame_c::m_lostDogHintDisplayedThisGame = false;
unsigned GravlinRulesStateMainGame_c::s_plansPulses = 0;
unsigned GravlinRulesStateMainGame_c::s_coinCountShows = 0;
int GravlinRulesStateMainGame_c::m_coinSpinCount = 0;

namespace
{
// Gives null both when the scene has no camera and when its camera is of another class, because
// the cast is checked at run time. Callers have to test the result before using it.
Camera::CameraGravlin_c* GameCamera()
{
    return dynamic_cast<Camera::CameraGravlin_c*>(Engine::Game_c::GetCurrentCamera());
}

// Gone: removed, or marked for removal at the end of this frame's pass.
bool HeroIsGone(GravlinGame_c const& game)
{
    // A hero marked ToRemove can still be reached through the game for the rest of the frame.
    // Counting him as gone already lets the end of the run be handled in the frame he is marked.
    Entity::EntityGravlin_c const* const hero = game.GetGravlin();
    return hero == nullptr || hero->GetLifeState() == Engine::Entity::LifeState::ToRemove;
}
} // namespace

// The slots are scanned upwards, so of two touches that start in the same frame the lower slot is
// handed out first. The other stays unclaimed, and a second call in that frame returns it.
int ClaimTap()
{
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
    {
        if (controller.m_touchStarted[slot] && !controller.m_touchClaimed[slot])
        {
            controller.m_touchClaimed[slot] = true;
            return slot;
        }
    }
    return -1;
}

void RequestRulesState(char const* name)
{
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    if (scene != nullptr)
    {
        scene->m_rulesManager.ChangeState(name);
    }
}

// ---- MainGame ----

void GravlinRulesStateMainGame_c::OnEnter(Engine::SpecificGame_i& owner)
{
    DebugPrintfVerbose("GAME: rules state %s\n", GetName().c_str());
    auto& game = static_cast<GravlinGame_c&>(owner);
    // From here until OnExit, AddHintText hands its hints to this state. With no live state it
    // deletes them instead.
    m_thisPtr = this;
    PhaseManager_c::Instance().m_trainingRun = game.IsTrainingEnabled();
    AD::AudioTune_c::Instance().StartTune();
    if (Entity::EntityGravlin_c* hero = game.GetGravlin())
    {
        hero->SetVisible(true);
    }
    if (Camera::CameraGravlin_c* camera = GameCamera())
    {
        camera->SetStateFalling();
    }
    game.m_gameplayManager.Initialise(); // hero and camera falling, the run's clock started
    auto& store = Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
    if (game.IsTrainingEnabled())
    {
        // The whole group is emptied before the one pal is equipped, so a training run starts with
        // "Dog.Normal" alone, whatever the player had chosen.
        store.UnequipAllItemsInGroup("Dogs");
        store.EquipStoreItem("Dog.Normal");
        Engine::Analytics::LogEvent("IsTrainingLevel");
        game.m_trainingCompleted = false;
    }
    else
    {
        game.m_trainingCompleted = true;
    }
    LogStartAnalytics(game);

    ResetRunHints();
    m_optionsTextFlickerTimer = 0.0f;
    m_optionsTextFlickerAlpha = 0.0f;

    game.m_time = 0.0f;
    game.m_stopped = false;
    GravlinGame_c::SetPauseButtonVisible(true);
    if (Engine::Game_c* scene = Engine::Game_c::GetCurrentScene())
    {
        // With this flag still set from an earlier pause, the first Tick would dim the screen and
        // skip the gameplay.
        scene->m_paused = false;
    }
    m_pauseDimDuration = 0.5f;
    m_pauseDimMaxAlpha = 0.4f;
    m_pauseDimTime = 0.0f;
    m_firstTick = true;

    CreateHeadsUpSprites();
    CreateWhistlePanel(game);
    m_coffinOffered = false;
    game.ShowSpeedo(true);
    m_coffinBalloon = nullptr;
    // Seeded with the current setting so that the first frame does not look like a change of hand.
    // Tick stores it again as its last step, so during a frame it holds the previous frame's
    // setting.
    m_lastSouthPaw = game.m_options.m_data.SouthPaw;
}

void GravlinRulesStateMainGame_c::LogStartAnalytics(GravlinGame_c& game)
{
    if (game.GetGravlin() != nullptr)
    {
        for (std::string const& pet : Entity::EntityGravlin_c::GetPetsInPetDeck())
        {
            Engine::Analytics::LogEvent("StartWithPet:" + pet);
        }
    }
    GravlinGameOptionsData const& options = game.m_options.m_data;
    auto yesNo = [](bool value) { return std::string(value ? "True" : "False"); };
    Engine::Analytics::LogEvent("StartedWithSouthPaw:" + yesNo(options.SouthPaw));
    Engine::Analytics::LogEvent("StartedWithInvertedTilt:" + yesNo(options.InvertedTilt));
    Engine::Analytics::LogEvent("StartedWithAutoFire:" + yesNo(options.UseAutoFire));
    Engine::Analytics::LogEvent("StartedWithVirtualJoystick:" + yesNo(options.UseVirtualJoystick));
    static char const* const kSensitivity[3] = {"Low", "Medium", "High"};
    // A stored style outside 0 to 2 is logged as "Medium", which also keeps the index inside the
    // three-entry table.
    int const style = options.ControlStyle >= 0 && options.ControlStyle <= 2 ? options.ControlStyle : 1;
    Engine::Analytics::LogEvent(std::string("StartedWithSensitivity:") + kSensitivity[style]);
    Engine::Analytics::LogEvent(
        "StartedWithLanguage:" +
        Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().GetCurrentLanguage());
    // The logged rank counts from 1, and from 20 upwards the ranks share one label. A raw rank of
    // 0 gives "1 - ", 18 gives "19 - ", and 19 or more gives "20+ - ". The rank's name key, not
    // its translation, is added when a record exists; otherwise the text ends at the dash.
    int const n = game.m_rankManager.GetRawRank() + 1;
    std::string rank = "StartedWithRank: ";
    rank += n <= 19 ? std::to_string(n) + " - " : std::string("20+ - ");
    if (Rank const* record = game.m_rankManager.GetRank(n))
    {
        rank += record->m_nameKey;
    }
    Engine::Analytics::LogEvent(rank);
}

// The flicker alpha holds for the first 80 % of the time, then falls in a straight line to 0. With
// a flicker alpha of 0.6, u = 0.9 gives 0.6 - 0.1 * 0.6 / 0.2 = 0.3.
float GravlinRulesStateMainGame_c::OptionsTextAlpha(float u, float flickerAlpha)
{
    if (u >= 1.0f)
    {
        return 0.0f;
    }
    if (u <= 0.8f)
    {
        return flickerAlpha;
    }
    return flickerAlpha + (u - 0.8f) * (0.0f - flickerAlpha) / 0.2f;
}

// The text and its age are statics of the front end state, set from outside, and an empty key
// means there is nothing to show. Tick calls this only while paused, so in a run the text does not
// age during play.
void GravlinRulesStateMainGame_c::DrawOptionsText(float dt)
{
    std::string& key = GravlinRulesStateFrontend_c::m_optionsText;
    if (key.empty())
    {
        return;
    }
    float const total = GravlinRulesStateFrontend_c::m_optionsTextTimeInGame;
    float& timer = GravlinRulesStateFrontend_c::m_optionsTextTimer;
    // Clamping to the total makes u reach exactly 1 at the end, which the equality test that
    // clears the key depends on.
    timer = std::min(timer + dt, total);
    m_optionsTextFlickerTimer -= dt;
    if (m_optionsTextFlickerTimer <= 0.0f)
    {
        m_optionsTextFlickerTimer = 1.0f / 30.0f;
        // Comparing floats for equality works here because the alpha is only ever assigned 0, 0.6
        // or 0.85, never computed. The first step goes from 0 to 0.6, then the two values
        // alternate. There is at most one step per call, so at frame times above 1/30 s the
        // flicker follows the frame rate.
        m_optionsTextFlickerAlpha = m_optionsTextFlickerAlpha == 0.6f ? 0.85f : 0.6f;
    }
    // A total of zero counts as finished: the text is drawn once with alpha 0 and then cleared.
    float const u = total > 0.0f ? timer / total : 1.0f;
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    Engine::Debug::DebugDraw_c::TextStyle style;
    style.m_font = GameFonts::Courier;
    style.m_size = 50.0f;
    style.m_colour = Stage::Color4F{0.0f, 1.0f, 0.0f, OptionsTextAlpha(u, m_optionsTextFlickerAlpha)};
    style.m_alignment = 4;
    std::string const text =
        "#00FFFF" + Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(key);
    // Drawn as it stands: a "%" in a translation is shown, never read as a format.
    Engine::Debug::DebugDraw_c::DrawText(
        b2Vec2(0.5f * window.width, 0.5f * window.height - 0.45f * window.width), style, "%s", text.c_str());
    if (u == 1.0f)
    {
        key.clear();
        timer = 0.0f;
    }
}

// Moves the dimmer's time up while paused and down while running, so a pause ended halfway fades
// back from the strength it had reached. Tick reads the pause flag again after this call, so a
// change made here already counts for the same frame's gameplay.
void GravlinRulesStateMainGame_c::ProcessPause(float dt)
{
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    // Read once, before the control is handled, so that a single "PAUSE" press cannot both pause
    // and resume within one call.
    bool const paused = scene != nullptr && scene->m_paused;
    bool changed = false;
    AD::AudioDive_c& dive = AD::AudioDive_c::Instance();
    AD::AudioWind_c& wind = AD::AudioWind_c::Instance();
    if (paused)
    {
        if (m_pauseDimTime < m_pauseDimDuration)
        {
            m_pauseDimTime = std::min(m_pauseDimTime + dt, m_pauseDimDuration);
            changed = true;
        }
        // The gameplay, which ticks the fall sounds while running, stands still: hold them silent here.
        dive.m_silenced = true;
        wind.m_silenced = true;
        dive.Tick(dt);
        wind.Tick(dt);
        if (ControlEvents::ReadBool("PAUSE"))
        {
            GravlinGame_c::SetGamePaused(false);
        }
    }
    else
    {
        dive.m_silenced = false;
        wind.m_silenced = false;
        if (m_pauseDimTime > 0.0f)
        {
            m_pauseDimTime = std::max(m_pauseDimTime - dt, 0.0f);
            changed = true;
        }
        // The press that started the run (the pad's start button gives both events) is not a pause.
        if (!m_firstTick && ControlEvents::ReadBool("PAUSE"))
        {
            GravlinGame_c::SetGamePaused(true);
        }
    }
    // Once the dim time rests at either end the layer is left alone, and other code can hide or
    // change it without being overruled every frame.
    if (!changed)
    {
        return;
    }
    Engine::LayerDesc* dimmer = Engine::LayerManager::Instance().GetLayer("BehindUIFade");
    auto* node = dimmer != nullptr ? dynamic_cast<Stage::ColourLayer*>(dimmer->m_node) : nullptr;
    if (node != nullptr)
    {
        float const fraction = m_pauseDimDuration > 0.0f ? m_pauseDimTime / m_pauseDimDuration : 1.0f;
        node->setColour(Stage::Color3B(0, 0, 0));
        // With the run's values of 0.5 s and 0.4, a quarter of a second of pause gives 0.5 * 0.4 *
        // 255 = 51, and the full dim is 102. Back at time 0 the layer stays visible with opacity
        // 0.
        node->setOpacity(static_cast<std::uint8_t>(fraction * m_pauseDimMaxAlpha * 255.0f));
        node->setVisible(true);
    }
}

void GravlinRulesStateMainGame_c::Tick(Engine::SpecificGame_i& owner, float dt)
{
    auto& game = static_cast<GravlinGame_c&>(owner);
    ProcessPause(dt);
    m_firstTick = false;
    // Called before dt is set to zero, so hints age in real time even during a pause.
    ProcessHintText(dt);
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    bool const paused = scene != nullptr && scene->m_paused;
    if (paused)
    {
        DrawOptionsText(dt);
        // The counters, pal buttons and whistle below still have to be processed every frame to
        // stay on screen, so a pause passes them a zero time step instead of skipping them.
        dt = 0.0f; // the counters stand still while paused
    }
    else
    {
        game.m_gameplayManager.Tick(dt);
        // Runs after the gameplay step, so a hero lost in that step is noticed in the same frame.
        // It is skipped while paused, so a run cannot end during a pause.
        ProcessEndOfRun(game);
    }
    if (!paused && Engine::Debug::DEBUG_DISPLAY_MODE == 3)
    {
        float const top = Stage::SceneRunner::Instance().GetWinSize().height - 30.0f;
        Entity::EntityGravlin_c const* hero = game.GetGravlin();
        int const seconds = static_cast<int>(game.m_timeAlive);
        Engine::Debug::DebugDraw_c::DrawText(10.0f, top, "Distance: %.0fm",
                                             static_cast<double>(game.m_shownDistance));
        Engine::Debug::DebugDraw_c::DrawText(190.0f, top, "Points: %d", game.m_points);
        Engine::Debug::DebugDraw_c::DrawText(330.0f, top, "Energy: %.1f",
                                             static_cast<double>(hero != nullptr ? hero->GetEnergy() : 0.0f));
        Engine::Debug::DebugDraw_c::DrawText(470.0f, top, "Time: %02d:%02d", seconds / 60, seconds % 60);
    }
    ProcessHeadsUp(game, dt);
    if (game.m_statistics != nullptr)
    {
        game.m_statistics->CheckAchievements();
    }
    ProcessDogButtons(dt);
    ProcessDogWhistle(dt);
    m_lastSouthPaw = game.m_options.m_data.SouthPaw;
}

// Decides each running frame between three situations: a coffin is waiting, the hero is alive, or
// the hero is gone with no coffin out. The first loss sends the coffin. The balloon pointer clears
// itself when the balloon goes, so an unanswered coffin falls through to the last case, where
// m_coffinOffered is already set and the run ends.
void GravlinRulesStateMainGame_c::ProcessEndOfRun(GravlinGame_c& game)
{
    bool const heroThere = !HeroIsGone(game);
    if (!m_coffinBalloon.IsNull())
    {
        // The coffin waits for its answer; a revived hero ends the wait.
        if (heroThere)
        {
            // Only the reference is dropped; the balloon belongs to the entity registry.
            // m_coffinOffered stays set, so the next loss goes straight to "GameOver".
            m_coffinBalloon = nullptr;
        }
        return;
    }
    if (heroThere)
    {
        return;
    }
    // No hero, and no coffin waiting: either the run's revive is spent (or its balloon went without
    // an answer), or this is the first loss and the coffin goes up.
    if (m_coffinOffered)
    {
        RequestRulesState("GameOver");
        return;
    }
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    // Screen y grows upwards, so this point lies centred below the bottom edge: x = 320, y = -128
    // for a width of 640. The balloon is placed in world space, hence the conversion through the
    // camera.
    b2Vec2 place(0.5f * window.width, -0.2f * window.width);
    if (Engine::Camera::Camera_c* camera = Engine::Game_c::GetCurrentCamera())
    {
        place = camera->ConvertScreenToWorld(place);
    }
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer");
    if (layer == nullptr)
    {
        DebugPrintf("MAINGAME: no play layer for the coffin balloon; the run ends\n");
        // Marked as offered although no balloon was made, so a further call asks for "GameOver"
        // again instead of trying to build the coffin once more.
        m_coffinOffered = true;
        RequestRulesState("GameOver");
        return;
    }
    auto* coffin =
        new Entity::EntityBarrageBalloon_c(Entity::EntityFallSpeedController_c::SetupData(0.0f, 0.0f), *layer,
                                           false, Entity::EntityBarrageBalloon_c::Type::Coffin, place, 3.5f,
                                           0, true, false); // the entity registry owns it
    coffin->SetCullingSize(300.0f, 450.0f);
    m_coffinBalloon = coffin;
    if (game.m_cloudManager != nullptr)
    {
        game.m_cloudManager->SetWeather(Clouds::WeatherTypes::PIRATE_FOG, 4.0f);
    }
    m_coffinOffered = true;
    game.ShowSpeedo(false);
    RodivUvede_c::Instance().DisableAndReset();
}

// Undoes what the run put on screen and releases the hints it owns. The same object serves the
// next run, so the hint list must be emptied as well as its entries deleted, or the next run would
// tick freed hints.
void GravlinRulesStateMainGame_c::OnExit(Engine::SpecificGame_i& owner)
{
    (void)owner;
    DeleteHeadsUpSprites();
    DeleteWhistleAndDogButtons();
    RodivUvede_c::Instance().GameOver();
    for (HintText* hint : m_hintTexts)
    {
        delete hint;
    }
    m_hintTexts.clear();
    m_coffinBalloon = nullptr;
    // Cleared only if it still points here, so that another instance which has registered itself
    // in the meantime is not cut off.
    if (m_thisPtr == this)
    {
        m_thisPtr = nullptr;
    }
}

// ---- GameRestarting ----

void GravlinRulesStateGameRestarting_c::OnEnter(Engine::SpecificGame_i& owner)
{
    (void)owner;
    DebugPrintfVerbose("GAME: rules state %s\n", GetName().c_str());
    GravlinGame_c::SetPauseButtonVisible(false);
    // The object is reused for each restart. A fade time left at its full value would complete the
    // fade on the first Tick.
    m_fadeTime = 0.0f;
    m_fadeDuration = 0.5f;
    m_fadeStartAlpha = 0.4f;
}

void GravlinRulesStateGameRestarting_c::Tick(Engine::SpecificGame_i& owner, float dt)
{
    (void)owner;
    m_fadeTime = std::min(m_fadeTime + dt, m_fadeDuration);
    float const f = m_fadeDuration > 0.0f ? m_fadeTime / m_fadeDuration : 1.0f;
    // Starts from the pause dimmer's strength so that the picture does not brighten when this fade
    // takes over. Halfway through, alpha is 0.4 + 0.6 * 0.5 = 0.7, an opacity of 178.
    float const alpha = m_fadeStartAlpha + (1.0f - m_fadeStartAlpha) * f;
    if (Stage::ColourLayer* fade = Engine::Effects::EffectsFade::GetFadeNode())
    {
        fade->setColour(Stage::Color3B(0, 0, 0));
        fade->setOpacity(static_cast<std::uint8_t>(alpha * 255.0f));
        fade->setVisible(true);
    }
    // The fade layer now carries the dimming. Leaving the pause dimmer visible beneath it would
    // darken twice: 0.4 over 0.4 covers 0.64 of the picture.
    Engine::LayerDesc* dimmer = Engine::LayerManager::Instance().GetLayer("BehindUIFade");
    if (dimmer != nullptr && dimmer->m_node != nullptr)
    {
        dimmer->m_node->setVisible(false);
    }
    // An exact test is enough because the time is clamped to the duration, so the quotient ends at
    // exactly 1.
    if (f == 1.0f)
    {
        Restart(nullptr);
    }
}

// Called once the fade layer has reached full black, so the reset of the world happens out of
// sight and the one-second fade up starts from a covered screen.
void GravlinRulesStateGameRestarting_c::Restart(void* unused)
{
    (void)unused;
    Engine::Effects::EffectsFade::FadeUp(1.0f, 0.0f, Stage::Color3B(0, 0, 0), nullptr, nullptr);
    RequestRulesState("Frontend");
    Engine::Game_c::GetGravlinGame()->ResetGame();
}
} // namespace Gravlin
