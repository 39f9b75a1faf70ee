// The announcement queue and one announcement's bursts, hold and fade.
#include "game/core/Announce.h"

#include <cmath>

#include "engine/core/DebugPrintf.h"
#include "engine/main/Game.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "game/audio/SoundList.h"
#include "game/core/EffectSprites.h"
#include "game/core/GameAssets.h"

namespace Gravlin::Effects
{
// Queues announcement requests and shows them one by one, each as a badge, token, flash and text
// moved by springs. ProcessOutstandingAnnouncements turns the oldest request into an effect and
// hands it to the current scene's effects manager; the second queue only watches what is shown.
// Tick retargets the springs as they reach their goals, counts the hold time, then fades and
// raises the display. On the way out it sets m_fading, which lets the next request start.
std::deque<Announce::Memento_c> Announce::m_outstandingAnnouncementsVec;
std::deque<Engine::Templates::NotadPointer<Announce>> Announce::m_announcementsVec;

namespace
{
constexpr char const* kLayer = "InFrontOfMenu";

// Negative, zero and NaN all fail v > 0 and give 0, and 255 or more gives 255, so the cast gets
// only values a byte can hold: 0.5 becomes 127.5, cut to 127.
std::uint8_t Opacity(float alpha)
{
    float const v = alpha * 255.0f;
    return !(v > 0.0f) ? 0 : v >= 255.0f ? 255 : static_cast<std::uint8_t>(v);
}

// The target is compared too, so a spring merely passing a value on its way elsewhere does not
// count: the scale falls from 3.0 through 1.0 towards 0.8 without being near 1.0.
bool Near(Engine::Maths::Spring_c const& spring, float target)
{
    return spring.GetTarget() == target && std::fabs(spring.GetCurrent() - target) < 0.01f;
}
} // namespace

void Announce::CreateAnnounce(std::string const& text, b2Vec2 const& position, float holdTime)
{
    if (m_outstandingAnnouncementsVec.size() >= kMaxWaiting)
    {
        DebugPrintf("ANNOUNCE: %zu requests wait already; one dropped\n",
                    m_outstandingAnnouncementsVec.size());
        return;
    }
    m_outstandingAnnouncementsVec.push_back(Memento_c{text, position, holdTime});
}

bool Announce::AnyOutstandingAnnouncements()
{
    return !m_outstandingAnnouncementsVec.empty() || !m_announcementsVec.empty();
}

Announce* Announce::GetShown()
{
    return m_announcementsVec.empty() ? nullptr : m_announcementsVec.front().Get();
}

bool Announce::ProcessOutstandingAnnouncements()
{
    if (m_outstandingAnnouncementsVec.empty() && m_announcementsVec.empty())
    {
        return true;
    }
    if (!m_announcementsVec.empty())
    {
        Announce const* shown = m_announcementsVec.front().Get();
        if (shown != nullptr && !shown->m_fading)
        {
            return false;
        }
        // A null front means the effect was already deleted; a fading one is only dropped from the
        // watch list and goes on ticking in the effects manager until it finishes.
        m_announcementsVec.pop_front();
        if (m_outstandingAnnouncementsVec.empty())
        {
            return true;
        }
    }
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    if (scene == nullptr)
    {
        return false; // no scene to show it in: it waits
    }
    Memento_c const next = std::move(m_outstandingAnnouncementsVec.front());
    m_outstandingAnnouncementsVec.pop_front();
    auto* shown = new Announce(next.m_text, next.m_position, next.m_holdTime);
    scene->m_effectsManager.AddEffect(shown);
    m_announcementsVec.emplace_back(shown);
    return false;
}

Announce::Announce(std::string const& text, b2Vec2 const& position, float holdTime)
    : m_position(position), m_holdTime(holdTime), m_textYSpring(position.y, position.y, 8.0f), m_text(text)
{
    Stage::Color3B const white{255, 255, 255};
    m_badge = EffectSprites::Make(kLayer, "ACHIEVE_BADGE_00", m_position, 0, white, 255);
    m_token = EffectSprites::Make(kLayer, "ACHIEVE_TOKEN_00", m_position, 0, white, 255);
    m_flash = EffectSprites::Make(kLayer, "FLASH", m_position, 0, white, 255);
    m_badge->setScale(m_startScale);
    m_token->setScale(m_startScale);
    m_flash->setScaleX(3.0f);
    m_flash->setScaleY(1.0f);
    AD::SoundList_c::SFX_ACHIEVEMENT.Play(-6.0f);
}

Announce::~Announce()
{
    for (Engine::AdvancedSprite::AdvancedSprite_c* sprite : {m_badge, m_token, m_flash})
    {
        if (sprite != nullptr)
        {
            sprite->ScheduleForDeletion();
        }
    }
}

bool Announce::Tick(float dt)
{
    if (!std::isfinite(dt) || dt < 0.0f)
    {
        dt = 0.0f;
    }
    float const previous = m_elapsed;
    m_elapsed += dt;
    m_textYSpring.SetTarget(m_position.y);
    for (Engine::Maths::Spring_c* spring :
         {&m_scaleSpring, &m_alphaSpring, &m_textScaleSpring, &m_textAlphaSpring, &m_textYSpring,
          &m_flashScaleSpring, &m_flashAlphaSpring})
    {
        spring->Process(dt);
    }
    float const n = Engine::Game_c::m_deviceScaleNarrowest;
    for (Engine::AdvancedSprite::AdvancedSprite_c* sprite : {m_badge, m_token})
    {
        sprite->setScale(m_scaleSpring.GetCurrent() * n);
        sprite->setOpacity(Opacity(m_alphaSpring.GetCurrent()));
    }
    m_flash->setScale(m_flashScaleSpring.GetCurrent() * n);
    m_flash->setOpacity(Opacity(m_flashAlphaSpring.GetCurrent()));
    // The text shrinks from 6.0 towards 0.8 and, once under 0.81, is sent back up to 1.0, which
    // gives a small bounce; the badge and token do the same from 3.0.
    if (m_textScaleSpring.GetCurrent() < m_restScale + 0.01f)
    {
        m_textScaleSpring.SetTarget(m_finalScale);
    }
    if (m_scaleSpring.GetCurrent() < m_restScale + 0.01f)
    {
        m_scaleSpring.SetTarget(m_finalScale);
    }
    // Runs once: the new target makes Near fail from the next Tick on. The flash swells with
    // acceleration 12 and shrinks with 4.
    if (Near(m_flashScaleSpring, m_flashPeakScale))
    {
        m_flashScaleSpring.SetTarget(m_flashEndScale);
        m_flashScaleSpring.SetAccel(4.0f);
    }
    if (Near(m_flashAlphaSpring, m_flashPeakAlpha))
    {
        m_flashAlphaSpring.SetTarget(0.0f);
        m_flashAlphaSpring.SetAccel(4.0f);
    }
    PrintText(b2Vec2(m_position.x, m_textYSpring.GetCurrent()), m_textScaleSpring.GetCurrent(),
              m_textAlphaSpring.GetCurrent());
    bool finished = false;
    // The hold time counts only while the scale is settled at 1.0, so the burst is not part of it.
    // With a hold of 2.0 and dt 0.5, the fade begins on the fourth settled Tick.
    if (Near(m_scaleSpring, m_finalScale))
    {
        m_holdElapsed += dt;
        if (m_holdElapsed >= m_holdTime)
        {
            m_alphaSpring.SetTarget(0.0f);
            m_textAlphaSpring.SetTarget(0.0f);
            // Half a window height per second: a height of 800 and dt 0.05 give 20. The text
            // follows through its own spring, aimed at m_position.y in the next Tick.
            float const rise = 0.5f * EffectSprites::WindowSize().y * dt;
            if (rise != 0.0f)
            {
                m_position.y += rise;
                m_badge->setPosition(m_position.x, m_position.y);
                m_token->setPosition(m_position.x, m_position.y);
            }
            if (m_alphaSpring.GetCurrent() < 0.5f)
            {
                m_fading = true;
            }
            // Both have to be gone, since the text fades with acceleration 4 against the badge's
            // 12; returning true gets this object deleted.
            finished = m_alphaSpring.GetCurrent() < 0.01f && m_textAlphaSpring.GetCurrent() < 0.01f;
        }
    }
    if (previous <= 0.0f && m_elapsed >= 0.0f)
    {
        EffectSprites::StartParticles(kLayer, "Gravlin/Particles/ACHIEVE_EXPLOSION.plist", m_position, 0.0f);
    }
    return finished;
}

void Announce::PrintText(b2Vec2 const& position, float scale, float alpha) const
{
    Engine::Debug::DebugDraw_c::TextStyle style;
    style.m_font = GameFonts::Courier;
    // At scale 1.0 the size is 45 on a tablet and 67.5 elsewhere.
    float const family = Engine::Game_c::m_device == Engine::Game_c::DEVICE_FAMILY::TABLET ? 1.0f : 1.5f;
    style.m_size = 45.0f * scale * family;
    style.m_colour = Stage::Color4F{0.99607843f, 0.7411765f, 0.41568628f, alpha};
    style.m_alignment = 4;
    // The text is shown as it stands: a '%' or a '{' in it is no format and no markup.
    Engine::Debug::DebugDraw_c::DrawLabel(b2Vec2(position.x, position.y * 1.1f), style, "%s", m_text.c_str());
}
} // namespace Gravlin::Effects
