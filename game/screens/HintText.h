#pragma once
// A tutorial hint of the main game: translated lines and arrows drawn over the play area for a few
// seconds, fading in, then out. Any code builds one and hands it to the live main-game state with
// GravlinRulesStateMainGame_c::AddHintText, which owns it, ticks it every frame and deletes it once
// it has faded out (a hint handed over while no main-game state is live is deleted at once).
//
// A hint has lines (translated or raw, with their sway and shake), pulsing arrows (each an arrow
// sprite over its shadow on "UI", owned), a lifetime, a fade, the paused freeze and keep-in margins.
// A tracked hint's position is an offset from the entity's screen point: it waits while the entity is
// below the screen or hidden (neither counting down nor drawn; the arrows keep their last state) and
// ends when the entity is gone or no longer alive. A drifting hint rises with the fall speed. Window
// pixels with y up. GL thread only.
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "game/entities/EntityFallSpeedController.h"
#include "game/screens/RulesStates.h"

namespace Gravlin
{
class GravlinRulesStateMainGame_c::HintText
{
public:
    struct TextPos
    {
        b2Vec2 m_offset{0.0f, 0.0f}; // from the hint's position, pixels, not scaled
        std::string m_text;
        float m_rotation = 0.0f;      // degrees
        float m_rotationPhase = 0.0f; // radians
        float m_rotationSpeed = 0.0f; // radians per second
        float m_rotationAmplitude = 0.0f;
        float m_shakeSpeed = 0.0f; // radians per second
        float m_shakeAmplitude = 0.0f;
        float m_shakePhaseX = 0.0f;
        float m_shakePhaseY = 0.0f;
    };
    // One arrow: the arrow sprite "ARROW_00" over its black shadow, both on "UI" and hidden (opacity 0)
    // until the hint first draws them; both scheduled for deletion with the arrow.
    struct ArrowPos
    {
        ArrowPos(b2Vec2 offset, float angle, bool flipX, bool swayReversed);
        ~ArrowPos();
        ArrowPos(ArrowPos const&) = delete;
        ArrowPos& operator=(ArrowPos const&) = delete;

        b2Vec2 m_offset{0.0f, 0.0f}; // scaled by the hint's two size factors
        float m_angle = 0.0f;        // degrees
        bool m_swayReversed = false;
        Engine::AdvancedSprite::AdvancedSprite_c* m_sprite = nullptr;       // null without a "UI" layer
        Engine::AdvancedSprite::AdvancedSprite_c* m_shadowSprite = nullptr; // null without a "UI" layer
    };

    HintText() = default;
    ~HintText();
    HintText(HintText const&) = delete;
    HintText& operator=(HintText const&) = delete;

    // Appends the key's text in the current language; returns this hint, so calls chain.
    HintText* AddText(b2Vec2 offset, std::string const& key, float rotation, float rotationSpeed,
                      float rotationAmplitude, float shakeSpeed, float shakeAmplitude);
    // The same with the text used as it stands.
    HintText* AddRawText(b2Vec2 offset, std::string const& text, float rotation, float rotationSpeed,
                         float rotationAmplitude, float shakeSpeed, float shakeAmplitude);
    HintText* AddArrow(b2Vec2 offset, float angle, bool flipX, bool swayReversed);
    // Follows the entity from now on (a previous one is let go); returns this hint.
    HintText* SetEntityToTrack(Engine::Entity::Entity_c& entity);

    // One frame: false once the hint has faded out after its lifetime (then delete it).
    bool Tick(float dt);
    // Where the lines are drawn this frame: the position (from the tracked entity's screen point when
    // tracking) kept inside the margins.
    b2Vec2 GetDrawPoint() const;

    // The arrows around the draw point p with the pulse's sine s.
    void DrawArrows(b2Vec2 p, float s);

    std::vector<TextPos> m_lines;
    std::vector<ArrowPos*> m_arrows; // owned
    b2Vec2 m_position{0.0f, 0.0f};   // a screen point, or the offset from the tracked entity's
    float m_scale = 1.0f;
    float m_deviceScale = 1.0f;
    float m_pulsePhase = 0.0f; // degrees, 0..360
    float m_lifetime = 5.0f;   // seconds before the fade-out starts
    Engine::Maths::Spring_c m_fade{0.0f, 1.0f, 2.0f};
    Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_trackedEntity; // clears itself when it goes
    bool m_tracking = false;
    Entity::EntityFallSpeedController_c m_drift{Entity::EntityFallSpeedController_c::SetupData(0.2f, 0.0f)};
    bool m_drifting = false;     // m_position rises with the fall speed
    float m_marginX = 0.0f;      // fraction of the width kept free left and right
    float m_marginBottom = 0.0f; // fraction of the width kept free at the bottom
    float m_arrowAlpha = 0.5f;
};
} // namespace Gravlin
