// Coin, bullion and plans pictures flying to (or, for a theft, from) their counters.
#include "game/core/CollectEffects.h"

#include <cmath>

#include "engine/audio/SoundBuffer.h"
#include "engine/audio/Source.h"
#include "engine/main/Game.h"
#include "engine/core/Maths.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/entities/Entity.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/EffectSprites.h"
#include "game/screens/RulesStates.h"

namespace Gravlin::Effects
{
float const CoinCollect::m_duration = 0.5f;
Engine::AD::SoundBuffer_c CoinCollect::m_coinSounds(3, true, false);
// Counts the bursts made at pick-up by Create; those made at a waypoint are not added.
unsigned CoinCollect::s_bursts = 0;
float const SecretPlansCollect::m_duration = 1.0f;

namespace
{
using MainGame = GravlinRulesStateMainGame_c;
constexpr char const* kLayer = "UI";
constexpr float kBurstInterval = 0.25f;
constexpr float kPi = 3.14159265358979f;
// Pick-ups and waypoints keep separate times, so a burst at one place does not hold back a burst
// at the other.
float s_lastBurst = 0.0f;
float s_lastWaypointBurst = 0.0f;

// SILVER_TO_GOLD is not gold here, so it sets off as a silver dollar and becomes a krugerrand at
// its waypoint. GOLD_RENEWED is gold from the start.
bool IsGold(CoinCollect::COIN_TYPE::Enum type)
{
    return type == CoinCollect::COIN_TYPE::GOLD || type == CoinCollect::COIN_TYPE::BULLION ||
           type == CoinCollect::COIN_TYPE::GOLD_RENEWED;
}

// A burst on "UI" unless one came less than 0.25 s ago by that clock; true when one was made.
bool Burst(float& last, char const* list, b2Vec2 const& at)
{
    float const now = Engine::Game_c::m_totalGameTime;
    if (!(now - last > kBurstInterval))
    {
        return false;
    }
    // The time is noted only when a burst is made. Noting refused ones as well would let a steady
    // stream of coins put the next burst off without end.
    last = now;
    EffectSprites::StartParticles(kLayer, list, at, 0.0f);
    return true;
}

std::uint8_t Byte(float v)
{
    // Not-a-number and negatives give 0 and large values 255, so the cast sees only what a byte
    // can hold.
    return !(v > 0.0f) ? 0 : v >= 255.0f ? 255 : static_cast<std::uint8_t>(v);
}

Engine::AdvancedSprite::AdvancedSprite_c* MakePicture(char const* frame, b2Vec2 const& at, float scale)
{
    Engine::AdvancedSprite::AdvancedSprite_c* sprite =
        EffectSprites::Make(kLayer, frame, at, 0, Stage::Color3B{255, 255, 255}, 255);
    sprite->setScale(scale);
    return sprite;
}

float Wrap360(float degrees)
{
    // fmod keeps the sign, so -90 stays -90 and is lifted to 270, while 725 becomes 5.
    float r = std::fmod(degrees, 360.0f);
    return r < 0.0f ? r + 360.0f : r;
}

// Takes over the effect: it goes to the scene's manager or is deleted here, so callers must not
// use the pointer afterwards.
void AddToScene(Engine::Effects::Effect_i* effect)
{
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    if (scene == nullptr)
    {
        delete effect; // no scene to fly in
        return;
    }
    scene->m_effectsManager.AddEffect(effect);
}
} // namespace

void CoinCollect::ResetBurstTimes()
{
    // Burst compares against these times, so one left over from a later point on the clock would
    // make the difference negative and hold bursts back until the clock had caught up.
    s_lastBurst = 0.0f;
    s_lastWaypointBurst = 0.0f;
}

void CoinCollect::CreateCoinCollect(COIN_TYPE::Enum type, b2Vec2 const& position, float delay)
{
    Create(type, &position, nullptr, nullptr, delay);
}

void CoinCollect::CreateCoinCollect(COIN_TYPE::Enum type, Engine::Entity::Entity_c& entity, float delay)
{
    Create(type, nullptr, &entity, nullptr, delay);
}

void CoinCollect::CreateCoinCollect(COIN_TYPE::Enum type, Engine::Entity::Entity_c& entity,
                                    Engine::Entity::Entity_c& waypointEntity, float delay)
{
    Create(type, nullptr, &entity, &waypointEntity, delay);
}

// Needs a position or an entity: entity is read without a test when position is null. A position
// takes precedence, and the coin then follows no source.
void CoinCollect::Create(COIN_TYPE::Enum type, b2Vec2 const* position, Engine::Entity::Entity_c* entity,
                         Engine::Entity::Entity_c* waypoint, float delay)
{
    b2Vec2 const world = position != nullptr ? *position : entity->GetPositionWithOffset();
    if (Burst(s_lastBurst,
              IsGold(type) ? "Gravlin/Particles/BULLION_COLLECT.plist"
                           : "Gravlin/Particles/COIN_COLLECT.plist",
              EffectSprites::WorldToScreen(world)))
    {
        ++s_bursts;
    }
    AddToScene(new CoinCollect(type, position, position != nullptr ? nullptr : entity, waypoint, delay));
    if (Engine::Maths::RandomFloatNormalised() < AD::SoundList_c::SPEECH_BEXO_PICK_UP_CHANCE)
    {
        AD::Speak_c::Instance().PushConversation(AD::Speak_c::WHO::BEXO, AD::SoundList_c::SPEECH_BEXO_PICK_UP,
                                                 1.0f);
    }
    MainGame::ShowCoinCountUI();
}

CoinCollect::CoinCollect(COIN_TYPE::Enum type, b2Vec2 const* position, Engine::Entity::Entity_c* source,
                         Engine::Entity::Entity_c* waypoint, float delay)
    : m_type(type), m_endScale(MainGame::coinScale), m_delay(delay), m_source(source),
      m_waypointEntity(waypoint)
{
    if (source != nullptr)
    {
        // The picture flies on the "UI" layer, so world positions are turned into screen positions
        // here and again in Tick while the entities can still be reached.
        m_start = EffectSprites::WorldToScreen(source->GetPositionWithOffset());
    }
    else if (position != nullptr)
    {
        m_start = EffectSprites::WorldToScreen(*position);
    }
    if (waypoint != nullptr)
    {
        m_waypoint = EffectSprites::WorldToScreen(waypoint->GetPositionWithOffset());
        // Kept apart from the entity pointer, so that the path still bends through the last known
        // waypoint after the entity has gone.
        m_hasWaypoint = true;
    }
    b2Vec2 const window = EffectSprites::WindowSize();
    // The counter's height is measured with the window width, as the heads-up display places it.
    m_target = b2Vec2(window.x * (MainGame::coinCountXPercent + 0.002f),
                      window.y - window.x * MainGame::coinCountYPercent);
    if (type == COIN_TYPE::BULLION)
    {
        // Both ends grow by the same 1.2, so bullion stays larger than a coin for the whole
        // flight.
        m_startScale *= 1.2f;
        m_endScale *= 1.2f;
    }
    m_sprite = MakePicture(IsGold(type) ? "KRUGERAND_00" : "SILVER_DOLLAR_00", m_start, m_startScale);
    // Random frame rate and a tilt between 45 and 135 degrees keep coins collected together from
    // turning in step.
    m_sprite->SetFps(static_cast<float>(Engine::Maths::RandomIntegerRangeInclusive(25, 40, 1000)));
    m_sprite->setRotation(90.0f + Engine::Maths::RandomFloatRange(-45.0f, 45.0f));
    std::shared_ptr<Engine::AD::Source_c> sound;
    m_coinSounds.MakeRoom();
    AD::SoundList_c::SFX_COLLECTABLES_COIN.Play(-96.0f, sound);
    // The local handle ends with the constructor; filing it passes the source to the buffer that
    // coins share.
    m_coinSounds.File(sound);
}

CoinCollect::~CoinCollect()
{
    m_source = nullptr;
    m_waypointEntity = nullptr;
    if (m_sprite != nullptr)
    {
        m_sprite->ScheduleForDeletion();
    }
}

bool CoinCollect::Tick(float dt)
{
    if (!std::isfinite(dt) || dt < 0.0f)
    {
        dt = 0.0f;
    }
    // A waiting coin is hidden and does not move. Time left over is not carried into the flight:
    // with 0.1 of delay and a step of 0.3, the delay becomes 0 and the flight begins on the next
    // call.
    if (m_delay > 0.0f)
    {
        m_sprite->setOpacity(0);
        m_delay = std::fmax(m_delay - dt, 0.0f);
        return false;
    }
    // Capping at the duration makes t exactly 1 on the last step, which the equality test at the
    // end relies on.
    m_elapsed = std::fmin(m_elapsed + dt, m_duration);
    float const t = m_elapsed / m_duration;
    // A source that moves drags the start of the path along. Once it is gone, the last start
    // stands.
    if (Engine::Entity::Entity_c* source = m_source.Get())
    {
        m_start = EffectSprites::WorldToScreen(source->GetPositionWithOffset());
    }
    if (Engine::Entity::Entity_c* waypoint = m_waypointEntity.Get())
    {
        m_waypoint = EffectSprites::WorldToScreen(waypoint->GetPositionWithOffset());
    }
    b2Vec2 p = m_start + t * (m_target - m_start);
    if (m_hasWaypoint)
    {
        float const a = (m_waypoint - m_start).Length();
        float const b = (m_target - m_waypoint).Length();
        // Start, waypoint and target on one point: the waypoint leg takes no time (no 0 / 0).
        float const k = a + b > 0.0f ? a / (a + b) : 0.0f;
        // Time is shared by leg length, so the speed is even. Legs of 300 and 100 give k = 0.75: t
        // = 0.375 is halfway to the waypoint and t = 0.875 halfway from there to the counter.
        // Being below k also means k is not 0, so the division holds.
        if (t < k)
        {
            p = m_start + (t / k) * (m_waypoint - m_start);
        }
        else
        {
            // When the waypoint lies on the target, k is 1 and the second leg has no length; s is
            // then set to 1 instead of dividing 0 by 0.
            float const s = k < 1.0f ? (t - k) / (1.0f - k) : 1.0f;
            p = m_waypoint + s * (m_target - m_waypoint);
            if (m_type == COIN_TYPE::SILVER_TO_GOLD || m_type == COIN_TYPE::GOLD_RENEWED)
            {
                Burst(s_lastWaypointBurst, "Gravlin/Particles/BULLION_COLLECT.plist", m_waypoint);
                // Changing the type makes this branch run once per coin. The swap takes place even
                // when Burst declines because another waypoint burst was too recent.
                m_type = COIN_TYPE::GOLD;
                Stage::Vec2 const at = m_sprite->getPosition();
                float const scale = m_sprite->getScale();
                m_sprite->ScheduleForDeletion();
                m_sprite = MakePicture("KRUGERAND_00", b2Vec2(at.x, at.y), scale);
            }
        }
    }
    EffectSprites::MoveIfChanged(*m_sprite, p);
    m_sprite->setScale((m_startScale + t * (m_endScale - m_startScale)) *
                       Engine::Game_c::m_deviceScaleNarrowest);
    // Fades from opaque to the counter's own alpha, so the coin matches the counter as it arrives.
    m_sprite->setOpacity(Byte(255.0f + t * (static_cast<float>(MainGame::coinCountUIAlpha) - 255.0f)));
    if (t == 1.0f)
    {
        MainGame::m_coinSpinCount = 3;
        return true;
    }
    return false;
}

void SecretPlansCollect::CreateSecretPlansCollect(b2Vec2 const& position, float angle)
{
    b2Vec2 const window = EffectSprites::WindowSize();
    // The plans counter's height is measured with the window height.
    b2Vec2 const counter(window.x * (MainGame::secretPlansCountXPercent + 0.002f),
                         window.y - window.y * MainGame::secretPlansCountYPercent);
    // A spin rate of 0 makes Tick turn the picture smoothly towards the counter's angle.
    AddToScene(new SecretPlansCollect(EffectSprites::WorldToScreen(position), counter, angle, 0.0f, true));
}

void SecretPlansCollect::CreateSecretPlansRururSteals(b2Vec2 const& position, float angle)
{
    b2Vec2 const window = EffectSprites::WindowSize();
    b2Vec2 const counter(window.x * (MainGame::secretPlansCountXPercent + 0.002f),
                         window.y - window.y * MainGame::secretPlansCountYPercent);
    // The same flight reversed: start and end change places, and at 360 degrees per second the
    // one-second flight makes about one full turn.
    AddToScene(new SecretPlansCollect(counter, EffectSprites::WorldToScreen(position), angle, 360.0f, false));
}

SecretPlansCollect::SecretPlansCollect(b2Vec2 const& start, b2Vec2 const& end, float angle, float spinRate,
                                       bool toCounter)
    : m_start(start), m_startScale(toCounter ? 0.52f : MainGame::secretPlansScale), m_end(end),
      m_endScale(toCounter ? MainGame::secretPlansScale : 0.52f), m_startAngle(angle), m_spinRate(spinRate)
{
    m_sprite = MakePicture("SECRET_PLANS_00", m_start, m_startScale);
    m_sprite->SetFps(15.0f);
    m_sprite->setRotation(angle);
    AD::SoundList_c::SFX_GRAB_PLANS.Play(-96.0f, m_grabSound);
    AD::SoundList_c::SFX_BEXO_LOOPED_FLIP.Play(-8.0f, m_flipSound);
}

SecretPlansCollect::~SecretPlansCollect()
{
    if (m_flipSound)
    {
        // The flip sound is stopped outright when the flight ends; the grab sound's handle is
        // merely released.
        m_flipSound->StopSoundInstant();
    }
    m_flipSound.reset();
    m_grabSound.reset();
    if (m_sprite != nullptr)
    {
        m_sprite->ScheduleForDeletion();
    }
}

bool SecretPlansCollect::Tick(float dt)
{
    if (!std::isfinite(dt) || dt < 0.0f)
    {
        dt = 0.0f;
    }
    m_elapsed = std::fmin(m_elapsed + dt, m_duration);
    float const t = m_elapsed / m_duration;
    b2Vec2 const d = m_end - m_start;
    float const length = d.Length();
    // Below this length d is kept undivided, so a flight between coinciding points does not divide
    // by 0.
    b2Vec2 const n = length >= 1.1920929e-7f ? (1.0f / length) * d : d;
    // The waver makes 25 full swings of one unit during the flight and is back at practically 0
    // when t = 1, so the picture ends on its target. The slower wave v rises to 1 at half-time and
    // returns to 0.
    float const w = t > 0.0f ? std::sin(50.0f * kPi * t) : 0.0f;
    float const v = t > 0.0f ? std::sin(kPi * t) : 0.0f;
    // The waver follows (n.y, n.x): across the flight only on axis-aligned paths, as it always has.
    EffectSprites::MoveIfChanged(*m_sprite,
                                 b2Vec2(m_start.x + t * d.x + n.y * w, m_start.y + t * d.y + n.x * w));
    if (m_spinRate == 0.0f)
    {
        float e = Wrap360(MainGame::secretPlansAngle) - Wrap360(m_startAngle);
        // Picks the shorter way round. From 350 to 10 degrees, e is -340 and becomes 20, so the
        // halfway angle is 360, wrapped to 0.
        e = e > 180.0f ? e - 360.0f : e < -180.0f ? e + 360.0f : e;
        m_sprite->setRotation(Wrap360(m_startAngle + t * e));
    }
    else
    {
        m_sprite->setRotation(m_sprite->getRotation() + dt * m_spinRate);
    }
    float const lerp = m_startScale + std::fmin(std::fmax(t, 0.0f), 1.0f) * (m_endScale - m_startScale);
    // The half wave adds up to 0.25 of scale in mid-flight and nothing at either end.
    m_sprite->setScale((lerp + v * 0.25f) * Engine::Game_c::m_deviceScaleNarrowest);
    return t == 1.0f;
}
} // namespace Gravlin::Effects
