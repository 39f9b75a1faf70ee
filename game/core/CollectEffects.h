#pragma once
// Collect effects: the picture of a picked-up coin, bullion bar or set of plans flies in screen space
// to its heads-up counter (coins through an optional waypoint, such as the pal that collected them;
// plans with a waver and a swell), and a theft flies the plans the other way, spinning, from the
// counter to the villain. Each effect draws one sprite on "UI", plays its sounds and reports
// finished when its flight is over.
//
// Ownership: every effect belongs to the current scene's effects manager (deleted when finished or
// at release); it owns its sprite (scheduled for deletion when it goes) and only watches its source
// and waypoint entities (auto-nulling pointers: a point whose entity died stays where it last was).
// The coin voice group holds at most three coin sounds and cuts its oldest. Particle bursts come at
// most once per 0.25 s per kind of burst. GL thread only.
#include <box2d/box2d.h>

#include <memory>

#include "engine/core/NotadPointer.h"
#include "engine/scene/effects/Effect.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}
namespace Engine::Entity
{
class Entity_c;
}
namespace Engine::AD
{
class Source_c;
class SoundBuffer_c;
} // namespace Engine::AD

namespace Gravlin::Effects
{
class CoinCollect : public Engine::Effects::Effect_i
{
public:
    struct COIN_TYPE
    {
        enum Enum
        {
            SILVER = 0,
            GOLD = 1,
            BULLION = 2,
            SILVER_TO_GOLD = 3, // turns gold at the waypoint
            GOLD_RENEWED = 4,   // a fresh gold picture at the waypoint
        };
    };

    static float const m_duration; // 0.5 s
    static Engine::AD::SoundBuffer_c m_coinSounds;

    // From a world position; from an entity; from an entity through a waypoint entity.
    static void CreateCoinCollect(COIN_TYPE::Enum type, b2Vec2 const& position, float delay);
    static void CreateCoinCollect(COIN_TYPE::Enum type, Engine::Entity::Entity_c& entity, float delay);
    static void CreateCoinCollect(COIN_TYPE::Enum type, Engine::Entity::Entity_c& entity,
                                  Engine::Entity::Entity_c& waypointEntity, float delay);
    // Forgets the times of the last bursts (a new process, or a test).
    static void ResetBurstTimes();
    static unsigned GetBurstCount() { return s_bursts; }

    CoinCollect(COIN_TYPE::Enum type, b2Vec2 const* position, Engine::Entity::Entity_c* source,
                Engine::Entity::Entity_c* waypoint, float delay);
    ~CoinCollect() override;
    CoinCollect(CoinCollect const&) = delete;
    CoinCollect& operator=(CoinCollect const&) = delete;

    bool Tick(float dt) override;

    COIN_TYPE::Enum m_type;
    float m_elapsed = 0.0f;
    b2Vec2 m_start{0.0f, 0.0f};
    float m_startScale = 0.52f;
    bool m_hasWaypoint = false;
    b2Vec2 m_waypoint{0.0f, 0.0f};
    b2Vec2 m_target{0.0f, 0.0f};
    float m_endScale;
    Engine::AdvancedSprite::AdvancedSprite_c* m_sprite = nullptr; // owned
    float m_delay;
    Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_source;
    Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_waypointEntity;

private:
    static void Create(COIN_TYPE::Enum type, b2Vec2 const* position, Engine::Entity::Entity_c* entity,
                       Engine::Entity::Entity_c* waypoint, float delay);
    static unsigned s_bursts;
};

class SecretPlansCollect : public Engine::Effects::Effect_i
{
public:
    static float const m_duration; // 1.0 s

    // Plans fly from the world position to the plans counter, turning from angle to the counter's.
    static void CreateSecretPlansCollect(b2Vec2 const& position, float angle);
    // Plans fly, spinning one turn a second, from the plans counter to the world position.
    static void CreateSecretPlansRururSteals(b2Vec2 const& position, float angle);

    SecretPlansCollect(b2Vec2 const& start, b2Vec2 const& end, float angle, float spinRate, bool toCounter);
    ~SecretPlansCollect() override;
    SecretPlansCollect(SecretPlansCollect const&) = delete;
    SecretPlansCollect& operator=(SecretPlansCollect const&) = delete;

    bool Tick(float dt) override;

    float m_elapsed = 0.0f;
    b2Vec2 m_start;
    float m_startScale;
    b2Vec2 m_end;
    float m_endScale;
    float m_startAngle;
    float m_spinRate;
    Engine::AdvancedSprite::AdvancedSprite_c* m_sprite = nullptr; // owned
    std::shared_ptr<Engine::AD::Source_c> m_grabSound;
    std::shared_ptr<Engine::AD::Source_c> m_flipSound;
};
} // namespace Gravlin::Effects
