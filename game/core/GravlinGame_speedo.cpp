// The speedometer: a gauge at the right edge whose needle shows the fall speed between half the
// hero's initial speed and terminal velocity, with a tremble that grows with the speed and a pulse at
// the mach effects. The needle moves only in unpaused frames; the slide and the pulse run always.
#include <cmath>

#include "engine/main/Game.h"
#include "engine/core/Maths.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/core/GameAssets.h"
#include "game/core/GravlinGame.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
namespace
{
float s_speedoScale = 1.0f; // k: 1.5 on every device family but 2, from the first CreateSpeedo on
constexpr float kPi = 3.14159265f;

// Null when the layer has not been declared, which is why users of the two sprites test them
// first. The sprites are given up through ScheduleForDeletion, not deleted directly.
Engine::AdvancedSprite::AdvancedSprite_c* MakeSpeedoSprite(char const* frame)
{
    Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer("InFrontOfPlayLayerSS");
    if (layer == nullptr)
    {
        return nullptr;
    }
    return new Engine::AdvancedSprite::AdvancedSprite_c(layer, frame, 0, 0);
}

void MoveIfChanged(Engine::AdvancedSprite::AdvancedSprite_c& sprite, float x, float y)
{
    // The exact comparison is enough: unchanged inputs give the same floats, so a resting gauge is
    // not repositioned each frame.
    Stage::Vec2 const at = sprite.getPosition();
    if (at.x != x || at.y != y)
    {
        sprite.setPosition(x, y);
    }
}
} // namespace

float GravlinGame_c::GetSpeedoScale()
{
    return s_speedoScale;
}

void GravlinGame_c::CreateSpeedo()
{
    m_speedoPulseDuration = 0.0f;
    m_speedoPulseTime = 0.0f;
    // Must precede the gauge's setScale below, which uses the value: 1.5 * 0.9375 gives 1.40625
    // times n.
    if (Engine::Game_c::m_device != Engine::Game_c::DEVICE_FAMILY::TABLET)
    {
        s_speedoScale = 1.5f;
    }
    float const n = Engine::Game_c::m_deviceScaleNarrowest;
    if (m_speedoGauge != nullptr)
    {
        m_speedoGauge->ScheduleForDeletion();
    }
    m_speedoGauge = MakeSpeedoSprite(GameAssets::kSpeedoGaugeFrame);
    if (m_speedoGauge != nullptr)
    {
        m_speedoGauge->setOpacity(192);
        m_speedoGauge->setScale(s_speedoScale * 0.9375f * n);
        m_speedoGauge->setColor(Stage::Color3B{140, 229, 0});
    }
    if (m_speedoDial != nullptr)
    {
        m_speedoDial->ScheduleForDeletion();
    }
    m_speedoDial = MakeSpeedoSprite(GameAssets::kSpeedoDialFrame);
    if (m_speedoDial != nullptr)
    {
        m_speedoDial->setScale(n);
    }
    // A new scene's needle starts from the bottom instead of where the last run left it. The slide
    // spring is not reset, so a hidden speedometer stays hidden.
    m_speedoNeedleSpring.Snap(0.0f);
    m_speedoNoiseSpring.Snap(0.0f);
}

void GravlinGame_c::DeleteSpeedo()
{
    if (m_speedoGauge != nullptr)
    {
        m_speedoGauge->ScheduleForDeletion();
        // Nulled so that DrawSpeedo skips the sprite and a second call does nothing.
        m_speedoGauge = nullptr;
    }
    if (m_speedoDial != nullptr)
    {
        m_speedoDial->ScheduleForDeletion();
        m_speedoDial = nullptr;
    }
}

void GravlinGame_c::ShowSpeedo(bool show)
{
    // The target is a share of the window width: 0.15 moves the speedometer 150 pixels right in a
    // 1000 pixel window. The movement itself happens in DrawSpeedo.
    m_speedoSlideSpring.SetTarget(show ? 0.0f : 0.15f);
    m_speedoSlideSpring.SetAccel(4.0f);
}

void GravlinGame_c::PulseSpeedo()
{
    // A call during a running pulse starts it again from the beginning.
    m_speedoPulseDuration = 0.5f;
    m_speedoPulseTime = 0.0f;
}

void GravlinGame_c::UpdateSpeedo(float dt)
{
    float const t = GetFallSpeedT();
    float amplitude = 0.0f;
    float accel = 18.0f;
    if (!SPEEDO_DISABLE_NOISE)
    {
        if (t >= 1.0f)
        {
            amplitude = 0.04f;
            accel = 18.0f;
        }
        else if (t <= 0.0f)
        {
            amplitude = 0.01f;
            accel = 2.0f;
        }
        else
        {
            // Meets both end cases without a jump: t = 0.5 gives amplitude 0.025 and acceleration
            // 10, t near 1 approaches 0.04 and 18.
            amplitude = 0.01f + 0.03f * t;
            accel = 2.0f + 16.0f * t;
        }
    }
    // The springs advance first, towards the targets set by the previous call; the targets set
    // below take effect at the next one.
    m_speedoNeedleSpring.Process(dt);
    m_speedoNoiseSpring.Process(dt);
    m_speedoNoiseSpring.SetAccel(accel);
    m_speedoNoiseSpring.SetTarget(Engine::Maths::RandomFloatRange(-amplitude, amplitude));
    m_speedoNeedleSpring.SetTarget(GetFallSpeedPercent());
}

void GravlinGame_c::DrawSpeedo(float dt)
{
    m_speedoSlideSpring.Process(dt);
    float const s = m_speedoSlideSpring.GetCurrent();
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    float const w = window.width;
    float const h = window.height;
    float const k = s_speedoScale;
    float const n = Engine::Game_c::m_deviceScaleNarrowest;

    // With w = 1000, k = 1.5 and no slide this is 925. The slide s is added here and to the dial's
    // x, so both move together.
    float const gx = w * (1.0f - 0.05f * k + s);
    float const gy = 0.148f * w + 0.5f * h;
    if (m_speedoGauge != nullptr)
    {
        MoveIfChanged(*m_speedoGauge, gx, gy);
        m_speedoGauge->setScale(k * 0.9375f * n);
    }

    // Half the needle's travel: w = 1000 and k = 1.5 give 328.125.
    float const r = w * 0.35f * 1.25f * k * 0.5f;
    float const v = m_speedoNeedleSpring.GetCurrent() + m_speedoNoiseSpring.GetCurrent();
    // The tremble can push v outside 0 to 1, so the ends are clamped to the gauge. Between them v
    // = 0.25 gives gy - 0.5 * r.
    float y = v <= 0.0f ? gy - r : (v >= 1.0f ? gy + r : gy - r + v * 2.0f * r);
    y -= w * 0.013f * 1.25f * k;
    float const x = w * (1.0f - 0.01625f * k + s);

    float factor = 1.0f;
    if (m_speedoPulseDuration > 0.0f)
    {
        // Capped at the duration so that a long frame cannot carry the sine past half a turn,
        // where it would turn negative and shrink the dial.
        float const p = std::min(m_speedoPulseTime + dt, m_speedoPulseDuration);
        float const f = p / m_speedoPulseDuration;
        // Rises from 1 to 3 halfway through and returns to 1, so the pulse ends without a jump in
        // size.
        factor = 1.0f + 2.0f * std::sin(kPi * f);
        if (f >= 1.0f)
        {
            m_speedoPulseDuration = 0.0f;
            m_speedoPulseTime = 0.0f;
        }
        else
        {
            m_speedoPulseTime = p;
        }
    }
    if (m_speedoDial != nullptr)
    {
        MoveIfChanged(*m_speedoDial, x, y);
        m_speedoDial->setScale(factor * n);
    }
}
} // namespace Gravlin
