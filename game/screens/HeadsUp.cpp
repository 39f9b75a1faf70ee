// The main game's four heads-up counters: the distance in feet, the run's clock, the coins and the
// secret plans carried, each pulsing when something happens to it. Texts are drawn every frame; the
// coin and plans pictures are sprites on "UI" made at a run's start.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Singleton.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Translator.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "game/core/GameAssets.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
float const GravlinRulesStateMainGame_c::m_coinCountDelayBeforeHidding = 4.0f;
int const GravlinRulesStateMainGame_c::secretPlansCountUIAlpha = 128;
// A request, not a state: TriggerSecretPlansPulse sets it and the next CalculateSecretPlansPulse
// takes it, so several triggers within one frame make one pulse.
bool GravlinRulesStateMainGame_c::secretPlansTrigger = false;
Engine::Maths::Spring_c GravlinRulesStateMainGame_c::m_showCoinCountSpring{0.0f, 0.0f, 2.0f};
float GravlinRulesStateMainGame_c::m_countCountDownToGone = 0.0f;

namespace
{
constexpr float kDegrees = 3.14159265f / 180.0f;
Stage::Color4F const kGreen{0.55f, 0.9f, 0.0f, 1.0f};

// The shared shape of the four pulses: a pulse just started shows full size and alpha; a running one
// swells to 1 + swell halfway and its alpha falls from 1 to the resting alpha.
void Pulse(float& timer, bool start, float length, float swell, float rest, float dt, float& scale,
           float& alpha)
{
    // A start wins over a running pulse and restarts it. With length 0.75, swell 0.3 and rest 0.5,
    // a timer of 0.375 gives sin(90 degrees) = 1, so scale is 1.3 and alpha is 0.5 + 0.375 * 0.5 /
    // 0.75 = 0.75.
    if (start)
    {
        timer = length;
        scale = 1.0f;
        alpha = 1.0f;
    }
    else if (timer >= length)
    {
        scale = 1.0f;
        alpha = 1.0f;
    }
    else if (timer <= 0.0f)
    {
        scale = 1.0f;
        alpha = rest;
    }
    else
    {
        // The angle runs from 0 to 180 degrees, so the swell begins and ends at scale 1 and joins
        // the resting size without a jump.
        scale = 1.0f + swell * std::sin(180.0f * (1.0f - timer / length) * kDegrees);
        alpha = rest + timer * (1.0f - rest) / length;
    }
    timer = std::max(timer - dt, 0.0f);
}

float TextFactor()
{
    return Engine::Game_c::m_device == Engine::Game_c::DEVICE_FAMILY::TABLET ? 1.0f : 1.3f;
}

// One style for every counter, its font set once (a style made anew copies the font's paths); valid
// until the next call.
Engine::Debug::DebugDraw_c::TextStyle const& Style(float size, Stage::Color4F colour, float alpha,
                                                   int alignment)
{
    static Engine::Debug::DebugDraw_c::TextStyle style = []
    {
        Engine::Debug::DebugDraw_c::TextStyle made;
        made.m_font = GameFonts::Courier;
        return made;
    }();
    style.m_size = size;
    style.m_colour = colour;
    // Set after the colour is copied, since the copy brings its own alpha.
    style.m_colour.a = alpha;
    style.m_alignment = alignment;
    return style;
}

// The sprite starts invisible; ProcessHeadsUp shows it and sets its opacity. Without a "UI" layer
// the result is null, which the code using the two sprites here allows for.
Engine::AdvancedSprite::AdvancedSprite_c* MakeUISprite(char const* frame, b2Vec2 at, float scale)
{
    Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer("UI");
    if (layer == nullptr)
    {
        return nullptr;
    }
    auto* sprite = new Engine::AdvancedSprite::AdvancedSprite_c(layer, frame, 0, 0);
    sprite->setPosition(at.x, at.y);
    sprite->setScale(scale * Engine::Game_c::m_deviceScaleNarrowest);
    sprite->setColor(Stage::Color3B{255, 255, 255});
    // No playback of its own: the coin's frame is set by hand from its spin phase, and the plans
    // sprite gets its rate in ProcessHeadsUp.
    sprite->SetFps(0.0f);
    sprite->setOpacity(0);
    sprite->setVisible(false);
    return sprite;
}
} // namespace

char const* GravlinRulesStateMainGame_c::ClockSeparator(int sixtieths, bool steady)
{
    // Blinks once a second: a colon for sixtieths 0 to 29, a space for 30 to 59. The steady flag
    // holds the colon.
    return sixtieths <= 29 || steady ? ":" : " ";
}

void GravlinRulesStateMainGame_c::TriggerSecretPlansPulse()
{
    secretPlansTrigger = true;
    ++s_plansPulses;
}

void GravlinRulesStateMainGame_c::ShowCoinCountUI()
{
    // The spring comes in with acceleration 8 and leaves with 1, so the counter appears faster
    // than it fades. Calling again while it is shown restarts the four seconds.
    m_showCoinCountSpring.SetTarget(1.0f);
    m_showCoinCountSpring.SetAccel(8.0f);
    m_countCountDownToGone = m_coinCountDelayBeforeHidding;
    ++s_coinCountShows;
}

void GravlinRulesStateMainGame_c::CalculateDistancePulse(float dt, float feet, float& scale, float& alpha)
{
    // A pulse starts at every whole mile, 5280 feet. Zero also divides evenly, so the counter
    // keeps pulsing until the first foot is covered. The timer test stops a restart on every frame
    // spent within the same foot.
    unsigned const whole = feet > 0.0f ? static_cast<unsigned>(feet) : 0u;
    Pulse(m_distancePulse, whole % 5280u == 0u && m_distancePulse <= 0.0f, 0.75f, 0.3f, 0.5f, dt, scale,
          alpha);
}

void GravlinRulesStateMainGame_c::CalculateTimerPulse(float dt, int seconds, int sixtieths, float& scale,
                                                      float& alpha)
{
    // The first ten sixtieths of a minute count as its start, so a frame that misses the exact
    // second still triggers. Timers lose dt twice a frame, in Pulse and in ProcessHeadsUp, so 0.75
    // lasts about 0.375 seconds. That is still longer than the window, so the pulse fires once a
    // minute.
    Pulse(m_timerPulse, sixtieths <= 9 && seconds == 0 && m_timerPulse <= 0.0f, 0.75f, 0.3f, 0.5f, dt, scale,
          alpha);
}

void GravlinRulesStateMainGame_c::CalculateCoinPulse(float dt, bool spinning, float& scale, float& alpha)
{
    // While the coin spins the pulse restarts each frame and stays at scale 1; the swell runs only
    // after the last turn.
    Pulse(m_coinPulse, spinning, 0.75f, 0.3f, static_cast<float>(coinCountUIAlpha) / 255.0f, dt, scale,
          alpha);
}

void GravlinRulesStateMainGame_c::CalculateSecretPlansPulse(float dt, float& scale, float& alpha)
{
    bool const start = secretPlansTrigger;
    secretPlansTrigger = false;
    Pulse(m_plansPulse, start, 3.0f, 1.25f, static_cast<float>(secretPlansCountUIAlpha) / 255.0f, dt, scale,
          alpha);
}

void GravlinRulesStateMainGame_c::CreateHeadsUpSprites()
{
    // Lets a new run start without sprites left from the last one.
    DeleteHeadsUpSprites();
    // Heights are measured down from the top of the window in fractions of its width, so the
    // spacing keeps its proportions on any aspect ratio.
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    float const w = window.width;
    float const h = window.height;
    m_coinSprite = MakeUISprite(
        "SILVER_DOLLAR_00", b2Vec2(w * (coinCountXPercent + 0.002f), h - w * coinCountYPercent), coinScale);
    m_coinSpinPhase = 0.0f;
    m_coinSpinCount = 0;
    m_plansSprite = MakeUISprite(
        "SECRET_PLANS_00", b2Vec2(w * (secretPlansCountXPercent + 0.002f), h - w * secretPlansCountYPercent),
        secretPlansScale);
    if (m_plansSprite != nullptr)
    {
        m_plansSprite->SetPlayType(Engine::AdvancedSprite::PlayType::PingPong);
    }
}

void GravlinRulesStateMainGame_c::DeleteHeadsUpSprites()
{
    // Deletion is only scheduled, so the pointers are cleared at once. That keeps ProcessHeadsUp
    // off the dying sprites and makes a second call harmless.
    for (Engine::AdvancedSprite::AdvancedSprite_c** sprite : {&m_coinSprite, &m_plansSprite})
    {
        if (*sprite != nullptr)
        {
            (*sprite)->ScheduleForDeletion();
            *sprite = nullptr;
        }
    }
}

void GravlinRulesStateMainGame_c::ProcessHeadsUp(GravlinGame_c& game, float dt)
{
    using Engine::Debug::DebugDraw_c;
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    float const w = window.width;
    float const h = window.height;
    float const g = TextFactor();
    bool const training = game.m_trainingThisFrame;
    // Each Calculate call overwrites these two, so a counter has to be drawn before the next one's
    // pulse is worked out.
    float scale = 1.0f;
    float alpha = 1.0f;

    // 1. Distance.
    float const feet = game.m_shownDistance * GravlinGame_c::kFeetPerMetre;
    CalculateDistancePulse(dt, feet, scale, alpha);
    if (training)
    {
        static std::string const kTrainingKey = "MainGame.Hint.Training"; // made once: no allocation a frame
        std::string const text =
            Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(kTrainingKey);
        DebugDraw_c::DrawText(b2Vec2(0.5f * w, h - 0.09f * w),
                              Style(50.0f * g * scale, Stage::Color4F{0.0f, 1.0f, 1.0f, 1.0f}, alpha, 7),
                              "%s", text.c_str());
    }
    else
    {
        // 4294967040 is the largest float below 2^32. Converting a float of 2^32 or more to
        // unsigned is undefined, so from there on the top value is shown.
        unsigned const whole =
            feet > 0.0f ? (feet >= 4294967040.0f ? 4294967295u : static_cast<unsigned>(feet)) : 0u;
        std::string const text = Engine::General::StringUtils::FormatAsNumber(whole) + "^0.7^ft";
        DebugDraw_c::DrawText(b2Vec2(0.5f * w, h - 0.09f * w), Style(50.0f * g * scale, kGreen, alpha, 7),
                              "%s", text.c_str());
    }

    // 2. Clock; first every pulse timer counts down once more.
    float const alive = std::max(game.m_timeAlive, 0.0f);
    // At 75.5 seconds alive this gives minute 1, second 15 and 4530 % 60 = 30 sixtieths, so a
    // running clock has a blank separator and reads "01 15".
    int const minutes = static_cast<int>(alive / 60.0f);
    int const seconds = static_cast<int>(alive - static_cast<float>(minutes) * 60.0f);
    int const sixtieths = static_cast<int>(alive * 60.0f) % 60;
    for (float* timer : {&m_distancePulse, &m_timerPulse, &m_coinPulse, &m_plansPulse})
    {
        *timer = std::max(*timer - dt, 0.0f);
    }
    CalculateTimerPulse(dt, seconds, sixtieths, scale, alpha);
    if (!training)
    {
        Engine::Game_c const* scene = Engine::Game_c::GetCurrentScene();
        Entity::EntityGravlin_c const* hero = game.GetGravlin();
        // A clock stopped in the second half of a second would otherwise stand without its colon.
        bool const steady = (scene != nullptr && scene->m_paused) || hero == nullptr ||
                            hero->GetLifeState() != Engine::Entity::LifeState::Alive;
        char const* const separator = ClockSeparator(sixtieths, steady);
        DebugDraw_c::DrawText(
            b2Vec2(0.5f * w, h - 0.038f * w),
            Style(40.0f * g * scale, Stage::Color4F{0.4549f, 0.6235f, 0.0f, 1.0f}, alpha, 4), "%02d%s%02d",
            minutes, separator, seconds);
    }

    // 3. The coin counter fades with its spring.
    m_showCoinCountSpring.Process(dt);
    float const shown = m_showCoinCountSpring.GetCurrent();
    // Values outside 0 to 1 are clamped, so a spring past its target can't wrap the 8-bit opacity.
    int const coinAlpha =
        shown >= 1.0f ? coinCountUIAlpha : (shown <= 0.0f ? 0 : static_cast<int>(shown * coinCountUIAlpha));
    if (m_coinSprite != nullptr)
    {
        m_coinSprite->setVisible(true);
        m_coinSprite->setOpacity(static_cast<std::uint8_t>(coinAlpha));
    }

    // 4. Coin count.
    CalculateCoinPulse(dt, m_coinSpinCount > 0, scale, alpha);
    std::string const coins = Engine::General::StringUtils::FormatAsNumber(
        game.m_coins > 0 ? static_cast<unsigned>(game.m_coins) : 0u);
    // The text uses the sprite's fading alpha, so the two vanish together; the pulse only changes
    // its size.
    DebugDraw_c::DrawText(b2Vec2(w * coinCountXPercent, h - w * (coinCountYPercent - 0.002f)),
                          Style(60.0f * g * scale, kGreen, static_cast<float>(coinAlpha) / 255.0f, 4), "%s",
                          coins.c_str());

    // 5. Coin spin and hiding.
    if (m_coinSpinCount > 0)
    {
        // Three turns a second. A long frame takes off one turn at most: with dt 0.5 from phase
        // 0.7, 2.2 becomes 0.2 and the count drops by one.
        m_coinSpinPhase += 3.0f * dt;
        if (m_coinSpinPhase >= 1.0f)
        {
            m_coinSpinPhase = std::fmod(m_coinSpinPhase, 1.0f);
            m_coinSpinCount -= 1;
        }
    }
    else
    {
        m_coinSpinPhase = 0.0f;
        // The delay runs only while the coin is still, so a spin holds off the fade.
        m_countCountDownToGone -= dt;
        if (m_countCountDownToGone <= 0.0f)
        {
            m_countCountDownToGone = 0.0f;
            m_showCoinCountSpring.SetTarget(0.0f);
            m_showCoinCountSpring.SetAccel(1.0f);
        }
    }
    if (m_coinSprite != nullptr)
    {
        int const frames = m_coinSprite->GetFrameCount();
        // With 8 frames, phase 0.5 shows frame 4. The bounds keep the index at 0 for a sprite
        // without frames.
        m_coinSprite->snapToFrame(std::min(static_cast<int>(static_cast<float>(frames) * m_coinSpinPhase),
                                           std::max(frames - 1, 0)));
    }

    // 6. and 7. Plans sway and count.
    m_plansSway = std::fmod(m_plansSway + 300.0f * dt, 360.0f);
    CalculateSecretPlansPulse(dt, scale, alpha);
    DebugDraw_c::DrawText(
        b2Vec2(w * secretPlansCountXPercent, h - w * (secretPlansCountYPercent - 0.002f)),
        Style(60.0f * g * scale, kGreen, static_cast<float>(secretPlansCountUIAlpha) / 255.0f, 4), "%d",
        static_cast<int>(game.m_plansCarried));

    // 8. The plans sprite grows with the pulse, but no further than 1.1 times.
    if (m_plansSprite != nullptr)
    {
        m_plansSprite->setVisible(true);
        m_plansSprite->setScale(std::min(secretPlansScale * scale, secretPlansScale * 1.1f) *
                                Engine::Game_c::m_deviceScaleNarrowest);
        m_plansSprite->setOpacity(static_cast<std::uint8_t>(secretPlansCountUIAlpha));
        // The sway advances 300 degrees a second, so the sprite rocks 5 degrees to each side of
        // its resting angle once every 1.2 seconds.
        m_plansSprite->setRotation(secretPlansAngle + 5.0f * std::sin(m_plansSway * kDegrees));
        m_plansSprite->SetFps(15.0f);
    }
}
} // namespace Gravlin
