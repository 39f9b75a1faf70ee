#pragma once
// Announcements: a short celebratory display in screen space. A badge and a token burst in large and
// settle, a flash swells and fades behind them, the text pops in below, and after the hold time
// everything rises and fades. Requests queue (CreateAnnounce) and are shown one at a time: the next
// starts once the shown one's badge has fallen below half opacity, so two overlap while one fades.
// The game object's Tick drives the queue every frame, paused or not.
//
// Ownership: a shown announcement belongs to the scene's effects manager, which deletes it when its
// Tick reports finished or at release; the shown queue only watches it (an auto-nulling pointer),
// so a released announcement just lets the queue move on. The announcement owns its three sprites
// (scheduled for deletion when it goes). At most kMaxWaiting requests wait; a request beyond that
// is dropped with one log line. GL thread only.
#include <box2d/box2d.h>

#include <cstddef>
#include <deque>
#include <string>

#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/scene/effects/Effect.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}

namespace Gravlin::Effects
{
class Announce : public Engine::Effects::Effect_i, public Engine::Templates::NotadPointerTarget
{
public:
    static constexpr std::size_t kMaxWaiting = 128;

    struct Memento_c
    {
        std::string m_text;
        b2Vec2 m_position;
        float m_holdTime;
    };

    // Queues a request (text, screen position, hold seconds); nothing shows before the next
    // ProcessOutstandingAnnouncements.
    static void CreateAnnounce(std::string const& text, b2Vec2 const& position, float holdTime);
    // Once per frame: true when nothing waits or shows.
    static bool ProcessOutstandingAnnouncements();
    // True while either queue holds something.
    static bool AnyOutstandingAnnouncements();
    static std::size_t GetWaitingCount() { return m_outstandingAnnouncementsVec.size(); }
    // The announcement being shown, or null.
    static Announce* GetShown();

    Announce(std::string const& text, b2Vec2 const& position, float holdTime);
    ~Announce() override;
    Announce(Announce const&) = delete;
    Announce& operator=(Announce const&) = delete;

    bool Tick(float dt) override;
    void PrintText(b2Vec2 const& position, float scale, float alpha) const;

    float m_elapsed = 0.0f;
    b2Vec2 m_position;
    float m_startScale = 3.0f;
    float m_restScale = 0.8f;
    float m_finalScale = 1.0f;
    float m_holdTime = 0.0f;
    float m_holdElapsed = 0.0f;
    Engine::AdvancedSprite::AdvancedSprite_c* m_badge = nullptr; // owned
    Engine::AdvancedSprite::AdvancedSprite_c* m_token = nullptr; // owned
    Engine::Maths::Spring_c m_scaleSpring{3.0f, 0.8f, 12.0f};
    Engine::Maths::Spring_c m_alphaSpring{0.0f, 1.0f, 12.0f};
    Engine::Maths::Spring_c m_textScaleSpring{6.0f, 0.8f, 6.0f};
    Engine::Maths::Spring_c m_textAlphaSpring{0.0f, 0.6f, 4.0f};
    Engine::Maths::Spring_c m_textYSpring;
    std::string m_text;
    float m_flashStartScale = 0.1f;
    float m_flashPeakScale = 1.5f;
    float m_flashEndScale = 0.1f;
    float m_flashPeakAlpha = 1.0f;
    Engine::AdvancedSprite::AdvancedSprite_c* m_flash = nullptr; // owned
    Engine::Maths::Spring_c m_flashScaleSpring{0.1f, 1.5f, 12.0f};
    Engine::Maths::Spring_c m_flashAlphaSpring{0.0f, 1.0f, 12.0f};
    bool m_fading = false;

    static std::deque<Memento_c> m_outstandingAnnouncementsVec;
    static std::deque<Engine::Templates::NotadPointer<Announce>> m_announcementsVec;
};
} // namespace Gravlin::Effects
