// Mines: construction, drift, rocking and sway, the rotor, contacts and the explosion.
#include "game/entities/hazards/EntityMine.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/entities/EntityExplodingBits.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/core/CameraGravlin.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/hazards/HazardKills.h"
#include "game/entities/hazards/HeroHit.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::Entity::CollideAnswer;
using Engine::Entity::LifeState;
using Engine::General::Variant_c;
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using SoundList = AD::SoundList_c;

// One full turn of the sway phase, which is kept in radians. The rocking phase is kept in degrees
// instead and goes through kDegrees before its sine is taken.
constexpr float kTwoPi = 6.283184f;
constexpr float kDegrees = 3.14159265358979f / 180.0f;
// Serves as the culling size and also as the base of the sway amplitude, so a change made for
// culling also widens or narrows the sway.
constexpr float kCullingSize = 90.0f;
// Sets the size of the rotor's zone, its distance from the mine (through m_rotorScale) and,
// squared, the scale of the drawn rotor. The three change together.
constexpr float kRotorScale = 0.75f;

// The names a mine tells others by, each hashed once rather than on every test.
struct Names_s
{
    Variant_c const missile{"Missile"};
    Variant_c const palBomb{"DoggyBomb"};
    Variant_c const palSidewinder{"PilotDogSidewinder"};
    Variant_c const collectable{"Collectable"};
    Variant_c const hero{"Gravlin"};
    Variant_c const bullet{"Bullet"};
    Variant_c const heroBullet{"BexoBullet"};
};

Names_s const& Names()
{
    // Built on the first call, so the names are ready even if they are asked for while other
    // statics are still being set up.
    static Names_s const names;
    return names;
}

// Null while there is no game, so the result has to be tested before use, as RotorTest does.
EntityGravlin_c* Hero()
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->GetGravlin() : nullptr;
}

void AddPoints(std::int32_t points)
{
    if (GravlinGame_c* const game = Engine::Game_c::GetGravlinGame())
    {
        game->m_points += points;
    }
}

// Name and type are both needed: an ordinary EntityMissile_c is also named "Missile", and on the
// name alone it would destroy mines as if a pal had fired it.
bool IsPalWeapon(Engine::Entity::Entity_c const& other)
{
    Names_s const& names = Names();
    return other.GetName() == names.missile &&
           (other.GetType() == names.palBomb || other.GetType() == names.palSidewinder);
}

// Runs in the constructor's initialiser list, so m_mineType is one of the two kinds from the start
// and every later choice between them can test for just one.
EntityMine_c::Type::Enum CheckedType(EntityMine_c::Type::Enum type)
{
    if (type == EntityMine_c::Type::Explosive || type == EntityMine_c::Type::Helicopter)
    {
        return type;
    }
    DebugPrintf("MINE: type %d is no mine type, made explosive\n", static_cast<int>(type));
    return EntityMine_c::Type::Explosive;
}

// Layers have to be added in order: the rotor attaches to the previous layer, so the body must
// already be there. One scale is used for both axes.
Engine::AdvancedSprite::CompoundSpriteLayer* AddLayer(Engine::Entity::Entity_c& mine,
                                                      Engine::LayerDesc& layer, char const* frame, int z,
                                                      Motion::Enum motion, b2Vec2 offset = b2Vec2(0.0f, 0.0f),
                                                      float rotation = 0.0f, float scale = 1.0f)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.m_layer = &layer;
    description.m_zOrder = z;
    description.m_animationName = frame;
    description.m_motionType = motion;
    description.m_offset = offset;
    description.m_rotationOffset = rotation;
    description.m_scaleX = scale;
    description.m_scaleY = scale;
    return mine.GetOrCreateCompoundSprite().AddLayer(description);
}
} // namespace

// In the order of the Type values, so a type can serve as the index.
char const* const EntityMine_c::m_typeNames[2] = {"Explosive", "Helicopter"};
// One bullet takes 1, so the energy goes 4, 3, 2, 1, 0 and the fourth hit destroys the mine.
float const EntityMine_c::m_startEnergy = 4.0f;
Engine::AD::SoundBuffer_c EntityMine_c::m_engineSounds(1, true, false);
Engine::AD::SoundBuffer_c EntityMine_c::m_electricSounds(1, true, false);

EntityMine_c::EntityMine_c(EntityFallSpeedController_c::SetupData const& fallSpeed, Engine::LayerDesc& layer,
                           bool interactive, Type::Enum type, b2Vec2 const& position, float scale, int z,
                           bool withEngineSound, float swayPhase, float swayDirection, float swaySpeed,
                           float swayAmplitudeFactor)
    : Entity_c("Mine", "Mine"), m_fallSpeedController(fallSpeed), m_rockPhase(0.0f),
      m_rockSpeed(Engine::Maths::RandomFloatRange(360.0f, 360.0f)), m_rockAmplitude(0.0f),
      m_swayPhase(swayPhase), m_swayDirection(swayDirection), m_swaySpeed(swaySpeed), m_swayAmplitude(0.0f),
      m_swayCentreX(position.x), m_mineType(CheckedType(type)), m_interactive(interactive), m_layer(&layer),
      m_crackleTimer(0.0f)
{
    // Read from the checked m_mineType, not from the argument, so a bad type gets the explosive
    // mine's complete setup.
    bool const heli = m_mineType == Type::Helicopter;
    // A tilt of 10 to 15 degrees to each side for the explosive mine and 5 to 7.5 for the
    // helicopter mine.
    m_rockAmplitude = Engine::Maths::RandomFloatRange(10.0f, 15.0f) * (heli ? 0.5f : 1.0f);
    m_crackleTimer = Engine::Maths::RandomFloatRange(5.0f, 10.0f);
    // A phase far outside one turn (a spawner's C x pi / 8) is brought within (-2 pi, 2 pi) at once.
    m_swayPhase = std::isfinite(m_swayPhase) ? std::fmod(m_swayPhase, kTwoPi) : 0.0f;

    Engine::AdvancedSprite::CompoundSpriteLayer* const body =
        AddLayer(*this, layer, heli ? "PIRATE_MINE_00" : "NEW_MINE_00", z, Motion::AttachToRoot);
    if (heli)
    {
        m_rotorScale = kRotorScale;
        // Drawn at 0.75 x 0.75 = 0.5625 of the sprite's size and turned by -90 degrees; it hangs
        // on the body layer added just above.
        AddLayer(*this, layer, "ZEPPELIN_PROP_01", z + 1, Motion::AttachToPreviousLayerWithRelativeOffset,
                 b2Vec2(-5.0f, 60.0f), -90.0f, kRotorScale * kRotorScale);
        // A background helicopter mine shows its rotor but gets no zone; the null pointer makes
        // RotorTest return at once.
        if (interactive)
        {
            // The size is fixed here from the scale argument, 75 by 30 at scale 1. The position
            // and angle are only a start: RotorTest sets both before each test.
            m_rotorZone = new Engine::Zones::Zone(
                "", *new Engine::Zones::ZoneShapeSquare(
                        b2Vec2(0.0f, 0.0f), 0.0f, scale * 100.0f * kRotorScale, scale * 40.0f * kRotorScale));
            m_rotorZone->EnableSensor();
        }
    }
    // A random first frame keeps mines that are spawned together from animating in step.
    if (body != nullptr && body->GetSprite() != nullptr)
    {
        body->GetSprite()->SetToRandomFrame();
    }
    // Position and scale must be set before the tail is started below, because TailPoint reads
    // both.
    SetPosition(position);
    SetScale(scale);
    m_energy = m_startEnergy;
    GetOrCreateCompoundSprite().SetFrameRate(20);
    SetCullingSize(kCullingSize);
    // With a factor of 0.5 the explosive mine sways 45 pixels to either side and the helicopter
    // mine 78.75.
    m_swayAmplitude = kCullingSize * swayAmplitudeFactor * (heli ? 1.75f : 1.0f);
    if (interactive)
    {
        // Both kinds use the explosive mine's outline.
        SetupPolygonHits("NEW_MINE_00", 1.0f);
        // The mine moves by setting positions, which never wakes a body, and two sleeping bodies are
        // never tested: kept awake, it meets a hero who hangs still.
        if (b2Body* const physics = GetPhysicsBody())
        {
            physics->SetSleepingAllowed(false);
        }
    }
    m_rockPhase = Engine::Maths::RandomFloatRange(0.0f, 360.0f);
    // The state drives the mine from here on: its ProcessMovement calls Move each frame. The name
    // given to ChangeState must be the one EntityStateMine_c passes to its base.
    AddState(*new EntityStateMine_c());
    ChangeState("Mine");
    if (interactive && !heli)
    {
        m_tail.Hold(
            HazardEffects::Start("JustBehindPlayLayerSS", "Gravlin/Particles/MINE_TAIL.plist", TailPoint()));
    }
    // MakeRoom is asked only for a mine that wants a loop. Asked for every mine, it could end the
    // loop of another mine for the sake of one that stays silent.
    if (withEngineSound && m_engineSounds.MakeRoom())
    {
        if (heli)
        {
            SoundList::SFX_HELI_MINE.Play(-15.0f, m_engineSource, *this);
        }
        else
        {
            SoundList::SFX_MINE_LOOP.Play(-6.0f, m_engineSource, *this);
        }
        // Filed only after Play has filled the handle, so that the group can find this loop when
        // the next one needs room.
        m_engineSounds.File(m_engineSource);
    }
}

// Ends what the mine started for itself: the engine loop, the tail and the rotor zone. A null
// source is normal, since a mine built without the engine sound never gets one, and deleting a
// null zone does nothing.
EntityMine_c::~EntityMine_c()
{
    if (m_engineSource != nullptr)
    {
        m_engineSource->StopSound(true);
    }
    m_tail.Release();
    delete m_rotorZone;
    m_rotorZone = nullptr;
    m_engineSource.reset();
}

// The distance grows with the scale, 40 pixels at scale 1 and 80 at scale 2, and the down vector
// makes the point swing with the rocking.
b2Vec2 EntityMine_c::TailPoint() const
{
    return GetPosition() + 40.0f * GetBaseScaleX() * GetDownVector();
}

// Works out the new pose, sets it, and only then does what depends on it: the tail, the test for
// the top of the screen and the rotor. The caller gets the pose back through the two references.
void EntityMine_c::Move(float dt, b2Vec2& position, float& rotation)
{
    m_rockPhase += dt * m_rockSpeed;
    // With an amplitude of 12, a phase of 90 degrees gives a tilt of 12 and a phase of 270 gives
    // -12. At 360 degrees a second one full rock takes a second.
    rotation = std::sin(m_rockPhase * kDegrees) * m_rockAmplitude;
    m_swayPhase += dt * m_swaySpeed * m_swayDirection;
    // A whole turn is taken off or added, so the sine does not jump. Both ends are tested because
    // the sway direction can be negative. One correction is enough while a frame's step stays
    // below a full turn.
    if (m_swayPhase >= kTwoPi)
    {
        m_swayPhase -= kTwoPi;
    }
    else if (m_swayPhase <= -kTwoPi)
    {
        m_swayPhase += kTwoPi;
    }
    position = GetPosition();
    // Set afresh from the centre each frame rather than added to the last x, so the sway cannot
    // wander from the spawn column. The height carries over from the current position.
    position.x = m_swayCentreX + std::sin(m_swayPhase) * m_swayAmplitude;
    m_fallSpeedController.Process(dt, position);
    // The body takes the turn with the position: one move of the body instead of two.
    SetRotationNoPhysics(rotation);
    SetPosition(position);
    // The sprite stays hidden while the fall controller's delay lasts. m_hidden remembers what was
    // set, so visibility is switched only when it changes; the rest of Move runs for a hidden mine
    // too.
    if (m_fallSpeedController.m_delay > 0.0f)
    {
        if (!m_hidden)
        {
            GetOrCreateCompoundSprite().SetVisible(false);
            m_hidden = true;
        }
    }
    else if (m_hidden)
    {
        GetOrCreateCompoundSprite().SetVisible(true);
        m_hidden = false;
    }
    // Done after the position and rotation are set, as TailPoint reads both. Null for a mine
    // without a tail or once the effect has ended.
    if (Engine::Effects::EffectsParticleSystem* const tail = m_tail.Get())
    {
        HazardEffects::MoveTo(*tail, "JustBehindPlayLayerSS", TailPoint());
    }
    // A mine that gets past the hero is counted as passed and goes without an explosion, since
    // ExplodeMine is not called here.
    if (IsOffTopOfScreen())
    {
        CountInCurrentRun(m_mineType == Type::Helicopter ? PerGameWord::HeliMinesPassed
                                                         : PerGameWord::MinesPassed);
        SetLifeState(LifeState::ToRemove);
    }
    if (m_mineType == Type::Explosive)
    {
        m_crackleTimer -= dt;
        if (m_crackleTimer <= 0.0f)
        {
            if (m_electricSounds.MakeRoom())
            {
                Engine::AD::SourceHandle crackle;
                SoundList::SFX_ELECTRIC_MOVING.Play(-96.0f, crackle);
                m_electricSounds.File(crackle);
            }
            // Restarted even when the group had no room, so a refused crackle is dropped rather
            // than tried again on the next frame.
            m_crackleTimer = Engine::Maths::RandomFloatRange(5.0f, 10.0f);
        }
    }
    RotorTest();
}

// The rotor is no part of the physics body: its zone is placed by hand over the mine and tested
// against the hero each frame, apart from the contacts that ResolveContact gets.
void EntityMine_c::RotorTest()
{
    if (m_rotorZone == nullptr)
    {
        return;
    }
    // At scale 1 the zone's centre lies 70 x 0.75 = 52.5 pixels from the mine's centre.
    b2Vec2 const offset(0.0f, 70.0f * GetBaseScaleX() * m_rotorScale);
    Engine::Zones::ZoneShape& shape = m_rotorZone->GetShape();
    // The offset turns with the mine, so the zone stays over the drawn rotor as it rocks. The
    // minus is there because RotateInDegrees counts angles the opposite way to an entity's
    // rotation.
    shape.SetPosition(GetPosition() + Engine::Maths::RotateInDegrees(offset, -GetRotation()));
    shape.SetRotation(GetRotation());
    m_rotorZone->DisableSensor();
    EntityGravlin_c* const hero = Hero();
    if (hero == nullptr || hero->GetLifeState() != LifeState::Alive || !shape.IsEntityInZone(*hero))
    {
        return;
    }
    // The stun's m_invulnerableTime and the shield do not protect against the rotor.
    if (hero->IsSuperJumping() || hero->m_extraInvulnerableTime > 0.0f ||
        hero->HasActivePowerUp(EntityGravlin_c::PowerUpTypes::Guns))
    {
        return;
    }
    if (EviscerateHero(*hero, PerGameWord::DeathsByHeliMine))
    {
        SoundList::SFX_PROP_DEATH.Play(-2.5f);
    }
}

int EntityMine_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    // What the other is decides first: working out whether the mine is off screen costs more, and
    // only matters when the answer would otherwise not be never.
    Names_s const& names = Names();
    int answer = CollideAnswer::Never;
    if (other.GetName() == names.collectable)
    {
        return CollideAnswer::Never;
    }
    if (other.GetName() == names.hero)
    {
        // The cast relies on the name "Gravlin" being used by EntityGravlin_c alone.
        auto const& hero = static_cast<EntityGravlin_c const&>(other);
        bool const guarded =
            hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f || hero.GetIsStunned();
        answer = guarded ? CollideAnswer::Never : CollideAnswer::NoOpinion;
    }
    else if (other.GetName() == names.bullet)
    {
        answer = CollideAnswer::NoOpinion;
    }
    else if (IsPalWeapon(other) || EntityGravlin_c::IsSpinningPiratePal(other))
    {
        answer = CollideAnswer::Always;
    }
    // Being off screen overrides even Always: a pal bomb does not touch a mine that is not in
    // view.
    return answer != CollideAnswer::Never && IsOffScreen() ? CollideAnswer::Never : answer;
}

// Shared by the hero's bullets and the pals' kills. Points are not given here: ResolveContact adds
// them for the hero's bullets only.
void EntityMine_c::CountShot() const
{
    CountInCurrentRun(m_mineType == Type::Helicopter ? PerGameWord::HeliMinesShot : PerGameWord::MinesShot);
}

// Settles the hero's fate first, collecting in kill and trail what has to follow, then explodes
// the mine on every path.
void EntityMine_c::HitHero(Engine::Entity::Entity_c& other)
{
    auto& hero = static_cast<EntityGravlin_c&>(other);
    // The same test as in ShouldCollide, made again because another contact may have stunned or
    // protected the hero since that answer. He is spared, but the mine is still used up.
    if (hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f || hero.GetIsStunned())
    {
        ExplodeMine(true);
        return;
    }
    bool const heli = m_mineType == Type::Helicopter;
    bool kill = false;
    bool trail = false;
    if (!hero.HasActivePowerUp())
    {
        if (heli)
        {
            if (hero.ApplyStun(true, true, -1.0f, -1.0f))
            {
                // This branch takes no energy itself, so it kills only a hero who has none left
                // after the stun. Anyone else bounces and earns the points.
                if (hero.GetEnergy() <= 0.0f)
                {
                    kill = true;
                }
                else
                {
                    CountInCurrentRun(PerGameWord::Bounces);
                    AddPoints(GravlinGame_c::PointsPerBounce);
                }
            }
        }
        else
        {
            // Read once before the stun, so that both flags come from the same answer.
            bool const terminal = hero.IsAtTerminalVelocity();
            if (hero.ApplyStun(!terminal, !terminal, -1.0f, -1.0f))
            {
                hero.ModifyEnergy(-1.0f);
                // A hero with one energy left goes to 0 and dies; with two he survives and gets
                // the trail.
                kill = hero.GetEnergy() <= 0.0f;
            }
            // Outside the test of ApplyStun, so a hero whose stun was refused gets the trail as
            // well.
            trail = !kill;
        }
    }
    else
    {
        kill = hero.ApplyStunWithAShield(false);
        trail = !kill && !heli;
    }
    if (kill)
    {
        hero.ModifyEnergy(-100.0f);
        CountInCurrentRun(heli ? PerGameWord::DeathsByHeliMine : PerGameWord::DeathsByMine);
        // Only the explosive mine chooses a death, and only for a hero whose energy is really
        // gone.
        if (!heli && hero.GetEnergy() <= 0.0f)
        {
            hero.m_deathType = Engine::Maths::RandomIntegerRangeExclusive(0, 5, -1) == 0
                                   ? EntityGravlin_c::DeathType::FaceSplat
                                   : EntityGravlin_c::DeathType::FallOnFire;
        }
    }
    ExplodeMine(true);
    if (trail)
    {
        hero.ApplyHitTrail(EntityGravlin_c::HitTrailType::MineGunk);
    }
}

bool EntityMine_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& /*manifold*/)
{
    // The mine stays in the world until it is removed, so more contacts can arrive in the same
    // step. If two bullets hit at energy 1, the first destroys the mine and the second must not
    // count it again.
    if (m_lifeState != LifeState::Alive)
    {
        return true;
    }
    Names_s const& names = Names();
    if (other.GetName() == names.hero)
    {
        HitHero(other);
    }
    else if (other.GetName() == names.bullet)
    {
        // Any bullet wears the mine down, whoever fired it, but the points and the count below
        // need the last one to be the hero's.
        ModifyEnergy(-1.0f);
        if (m_energy > 0.0f)
        {
            return true;
        }
        if (other.GetType() == names.heroBullet)
        {
            AddPoints(GravlinGame_c::PointsPerBaddyShot);
            CountShot();
        }
        ExplodeMine(true);
    }
    else if (HazardKills::CreditSpinningPirate(other, *this) || IsPalWeapon(other))
    {
        // Far more than the 4 a mine starts with, so one hit from a pal is enough.
        ModifyEnergy(-100.0f);
        CountShot();
        ExplodeMine(true);
    }
    return true;
}

void EntityMine_c::ExplodeMine(bool force)
{
    if (!force && m_lifeState != LifeState::Alive)
    {
        return;
    }
    // Set before the effects, so that any later contact finds the mine no longer alive. Its
    // position and sprite can still be used below.
    SetLifeState(LifeState::ToRemove);
    MineExplosionEffect(GetPosition());
    // Without the layer the mine still goes with its full explosion; just the flung pieces are
    // left out.
    if (Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer2"))
    {
        // Made once: the names outgrow a short string, so a list made per explosion would allocate.
        static std::vector<std::string> pieces = {"MINE_BROKEN_TOP_00", "MINE_BROKEN_LEFT_00",
                                                  "MINE_BROKEN_RIGHT_00"};
        Engine::Entity::EntityExplodingBits_c::ExplodeEntityDirected(
            *layer, *this, pieces, "", "", -90.0f, 0.0f, 20.0f, 2000.0f, 2500.0f, 100.0f, 200.0f);
    }
}

void EntityMine_c::MineExplosionEffect(b2Vec2 const& position)
{
    Camera::CameraGravlin_c::Shake(Camera::SHAKE::LARGE);
    static char const* const kLists[] = {"Gravlin/Particles/MINE_SHOCKWAVE.plist",
                                         "Gravlin/Particles/SPARKS_MINE_EXPLOSION.plist",
                                         "Gravlin/Particles/BRIGHT_FLASH.plist"};
    for (int i = 0; i < 3; ++i)
    {
        // The last argument gives the three effects the orders 1, 2 and 3, following the list.
        HazardEffects::Start("InFrontOfPlayLayerSS", kLists[i], position, i + 1);
    }
    Engine::AD::SoundBuffer_c& group = SoundList::m_explosionSoundBuffer;
    if (group.MakeRoom())
    {
        Engine::AD::SourceHandle handle;
        SoundList::SFX_MINE_EXPLODE.Play(-96.0f, handle);
        group.File(handle);
    }
}

void EntityStateMine_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    // The pose is kept in the state so that PostPhysicsStepTick can set it again after the physics
    // step.
    static_cast<EntityMine_c&>(entity).Move(dt, m_position, m_rotation);
    m_moved = true;
}

void EntityStateMine_c::PostPhysicsStepTick(Engine::Entity::Entity_c& entity, float /*dt*/)
{
    // Without this flag a step that came before the first movement would throw the mine to the
    // state's initial position of 0, 0.
    if (m_moved)
    {
        // Turn first, without the body: the position then places the body once, turned.
        entity.SetRotationNoPhysics(m_rotation);
        entity.SetPosition(m_position);
    }
}
} // namespace Gravlin::Entity
