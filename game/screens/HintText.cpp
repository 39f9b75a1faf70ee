// The main game's hints: building, ticking and drawing a hint, and the main-game state's list of
// them.
#include "game/screens/HintText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/core/GameAssets.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
}

GravlinRulesStateMainGame_c* GravlinRulesStateMainGame_c::m_thisPtr = nullptr;

using HintText = GravlinRulesStateMainGame_c::HintText;

HintText* HintText::AddText(b2Vec2 offset, std::string const& key, float rotation, float rotationSpeed,
                            float rotationAmplitude, float shakeSpeed, float shakeAmplitude)
{
    std::string const text =
        Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(key);
    return AddRawText(offset, text, rotation, rotationSpeed, rotationAmplitude, shakeSpeed, shakeAmplitude);
}

HintText* HintText::AddRawText(b2Vec2 offset, std::string const& text, float rotation, float rotationSpeed,
                               float rotationAmplitude, float shakeSpeed, float shakeAmplitude)
{
    TextPos line;
    line.m_offset = offset;
    line.m_text = text;
    line.m_rotation = rotation;
    line.m_rotationSpeed = rotationSpeed;
    line.m_rotationAmplitude = rotationAmplitude;
    line.m_shakeSpeed = shakeSpeed;
    line.m_shakeAmplitude = shakeAmplitude;
    m_lines.push_back(line);
    return this;
}

HintText* HintText::AddArrow(b2Vec2 offset, float angle, bool flipX, bool swayReversed)
{
    m_arrows.push_back(ArrowPos{offset, angle, flipX, swayReversed});
    return this;
}

HintText* HintText::SetEntityToTrack(Engine::Entity::Entity_c& entity)
{
    m_trackedEntity = &entity;
    m_tracking = true;
    return this;
}

b2Vec2 HintText::GetDrawPoint() const
{
    float const w = Stage::SceneRunner::Instance().GetWinSize().width;
    b2Vec2 p = m_position;
    Engine::Entity::Entity_c const* const tracked = m_trackedEntity.Get();
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    if (m_tracking && tracked != nullptr && camera != nullptr)
    {
        p += camera->ConvertWorldToScreen(tracked->GetPosition());
    }
    p.x = std::min(std::max(p.x, w * m_marginX), w * (1.0f - m_marginX));
    p.y = std::max(p.y, w * m_marginBottom);
    return p;
}

bool HintText::Tick(float dt)
{
    // A tracked entity below the screen or hidden: the hint waits, neither counting down nor drawn.
    Engine::Entity::Entity_c const* const tracked = m_trackedEntity.Get();
    if (m_tracking && tracked != nullptr && (tracked->IsOffBottomOfScreen() || !tracked->IsVisible()))
    {
        return true;
    }
    Engine::Game_c const* const scene = Engine::Game_c::GetCurrentScene();
    if (scene != nullptr && scene->m_paused)
    {
        dt = 0.0f;
    }
    m_lifetime = std::max(m_lifetime - dt, 0.0f);
    if (m_lifetime == 0.0f)
    {
        m_fade.SetTarget(0.0f);
        if (std::fabs(m_fade.GetCurrent() - m_fade.GetTarget()) <= 0.001f)
        {
            return false;
        }
    }
    m_pulsePhase = std::fmod(m_pulsePhase + 240.0f * dt, 360.0f);
    float const s = std::sin(m_pulsePhase * kDegreesToRadians);
    m_fade.Process(dt);

    if (m_tracking && (tracked == nullptr || tracked->GetLifeState() != Engine::Entity::LifeState::Alive))
    {
        return false;
    }
    b2Vec2 const p = GetDrawPoint();
    Engine::Debug::DebugDraw_c::TextStyle style;
    style.m_font = GameFonts::Courier;
    style.m_size = (1.0f + 0.03f * s) * 75.0f * m_scale * m_deviceScale;
    style.m_colour = Stage::Color4F{192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, m_fade.GetCurrent()};
    style.m_alignment = 4;
    style.m_layer = Engine::LayerManager::Instance().GetLayer("UI");
    style.m_zOrder = -500;
    for (TextPos& line : m_lines)
    {
        line.m_rotationPhase += dt * line.m_rotationSpeed;
        line.m_shakePhaseX += dt * line.m_shakeSpeed;
        line.m_shakePhaseY += dt * line.m_shakeSpeed * 1.73f;
        style.m_rotation = line.m_rotation + std::sin(line.m_rotationPhase) * line.m_rotationAmplitude;
        b2Vec2 const at(p.x + line.m_offset.x + std::sin(line.m_shakePhaseX) * line.m_shakeAmplitude,
                        p.y + line.m_offset.y + std::sin(line.m_shakePhaseY) * line.m_shakeAmplitude);
        if (style.m_layer != nullptr)
        {
            Engine::Debug::DebugDraw_c::DrawText(at, style, "%s", line.m_text.c_str());
        }
    }
    return true;
}

// ---- the main-game state's hints ----

GravlinRulesStateMainGame_c::~GravlinRulesStateMainGame_c()
{
    for (HintText* hint : m_hintTexts)
    {
        delete hint;
    }
    m_hintTexts.clear();
    if (m_thisPtr == this)
    {
        m_thisPtr = nullptr;
    }
}

void GravlinRulesStateMainGame_c::AddHintText(HintText* hint)
{
    if (hint == nullptr)
    {
        return;
    }
    if (m_thisPtr == nullptr)
    {
        DebugPrintf("HINTS: no main game is live; the hint is dropped\n");
        delete hint;
        return;
    }
    m_thisPtr->m_hintTexts.push_back(hint);
}

void GravlinRulesStateMainGame_c::ProcessHintText(float dt)
{
    // A hint's tick may hand over a new hint (appended): walk by index and keep the survivors in
    // their order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_hintTexts.size(); ++i)
    {
        HintText* const hint = m_hintTexts[i];
        if (hint->Tick(dt))
        {
            m_hintTexts[kept++] = hint;
        }
        else
        {
            delete hint;
        }
    }
    m_hintTexts.resize(kept);
}
} // namespace Gravlin
