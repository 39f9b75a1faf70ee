// Barrage balloons: construction and layers, the drift, sway and wobble, the rattle and the contacts.
#include "game/entities/hazards/EntityBarrageBalloon.h"

#include <cmath>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/hazards/HazardKills.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::AdvancedSprite::PlayDirection;
using Engine::AdvancedSprite::PlayType;
using Engine::AdvancedSprite::SpriteDescription_c;
using Engine::Entity::CollideAnswer;
using Engine::Entity::LifeState;
using Engine::General::Variant_c;
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using SoundList = AD::SoundList_c;
using Kind = EntityBarrageBalloon_c::Type;

constexpr float kDegrees = 3.14159265358979f / 180.0f;
// Zone sizes at scale 1. The constructor and SetStartingScale both multiply them by the balloon's
// scale, so a zone resized later matches one built at that scale.
b2Vec2 const kHealthZone(90.0f, 150.0f);
b2Vec2 const kNuclearZone(60.0f, 90.0f);
b2Vec2 const kCageZone(90.0f, 110.0f);
constexpr float kBallRadius = 50.0f;

// Turns a kind outside 0 to Count - 1 into Bouncy, so that m_type can be used in switches and as a
// table index. The constructor's own type argument is unchecked: code there should read m_type.
Kind::Enum CheckedKind(Kind::Enum type)
{
    if (static_cast<int>(type) >= 0 && static_cast<int>(type) < Kind::Count)
    {
        return type;
    }
    DebugPrintf("BALLOON: kind %d is no balloon kind, made bouncy\n", static_cast<int>(type));
    return Kind::Bouncy;
}

// The names a balloon tells others by, each hashed once rather than on every test.
struct Names_s
{
    Variant_c const missile{"Missile"};
    Variant_c const palBomb{"DoggyBomb"};
    Variant_c const balloon{"BarrageBalloon"};
    Variant_c const collectable{"Collectable"};
    Variant_c const hero{"Gravlin"};
    Variant_c const bullet{"Bullet"};
};

// Built on the first call and kept until the program ends, so it does not depend on the order in
// which the statics of other source files are set up.
Names_s const& Names()
{
    static Names_s const names;
    return names;
}

bool IsWreckingBall(Kind::Enum type)
{
    return type == Kind::WreckingBall || type == Kind::WreckingBallHARD;
}

// Both the name and the type must match: a missile of another type gets no special treatment from
// the balloon.
bool IsPalBomb(Engine::Entity::Entity_c const& other)
{
    return other.GetName() == Names().missile && other.GetType() == Names().palBomb;
}

// Either timer above zero protects the hero. ShouldCollide and ResolveContact both ask here, so
// they agree on what protected means.
bool HeroProtected(EntityGravlin_c const& hero)
{
    return hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f;
}

// The coffin shares the billboard's body, and the nine cages fall to the default. A new kind
// without a case of its own would also be drawn with the cage balloon's body.
char const* BodySprite(Kind::Enum type)
{
    switch (type)
    {
    case Kind::Bouncy:
    case Kind::BouncyHARD:
        return "BOUNCE_BARRAGE_BODY_00";
    case Kind::Health:
        return "HEALTH_BARRAGE_LAYERS_00";
    case Kind::Billboard:
    case Kind::Coffin:
        return "BILLBOARD_BARRAGE_LAYERS_00";
    case Kind::WreckingBall:
    case Kind::WreckingBallHARD:
        return "WRECKING_BARRAGE_00";
    case Kind::Nuclear:
        return "NUCLEAR_BARRAGE_LAYERS_00";
    default:
        return "PET_BARRAGE_LAYERS_00";
    }
}

// The caged outfit of each cage, in cage order (kinds 4 to 12).
char const* const kOutfits[9] = {
    "NORMAL_CAGED_OUFIT_00", "GOGS_CAGED_COINMAG_00",    "SPY_CAGED_OUFIT_00",
    "BIKER_CAGED_OUFIT_00",  "WIZARD_CAGED_OUFIT_00",    "PIRATE_CAGED_OUFIT_00",
    "PILOT_CAGED_OUFIT_00",  "ZOZIDURAD_CAGED_OUFIT_00", "PLINKY_CAGED_OUFIT_00"};

// What AddLayer needs for one part. The defaults describe an unturned, full-size part fixed to the
// root, so a caller fills in just what differs. A null drawingLayer means the layer handed to
// AddLayer.
struct LayerPlan
{
    char const* name = "";
    char const* sprite = "";
    int z = 0;
    int subZ = 0;
    Motion::Enum motion = Motion::AttachToRootWithRelativeOffset;
    b2Vec2 offset{0.0f, 0.0f};
    b2Vec2 pivot{0.0f, 0.0f};
    float rotation = 0.0f;
    float scale = 1.0f;
    char const* drawingLayer = nullptr;
};

// Copies a plan into the engine's description, with the one scale used on both axes. Callers that
// use the returned layer at once test it for null first.
Engine::AdvancedSprite::CompoundSpriteLayer* AddLayer(Engine::Entity::Entity_c& balloon,
                                                      Engine::LayerDesc& layer, LayerPlan const& plan)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    if (plan.drawingLayer != nullptr)
    {
        description.SetLayer(plan.drawingLayer);
    }
    else
    {
        description.m_layer = &layer;
    }
    description.m_layerName = plan.name;
    description.m_zOrder = plan.z;
    description.m_localZ = plan.subZ;
    description.m_animationName = plan.sprite;
    description.m_motionType = plan.motion;
    description.m_offset = plan.offset;
    description.m_pivot = plan.pivot;
    description.m_rotationOffset = plan.rotation;
    description.m_scaleX = plan.scale;
    description.m_scaleY = plan.scale;
    return balloon.GetOrCreateCompoundSprite().AddLayer(description);
}

// One sheet serves two movements: WARDROBE_SHUT_00 played forwards shuts the wardrobe, and played
// backwards opens it.
SpriteDescription_c OnceHeld(char const* name, bool backwards)
{
    SpriteDescription_c description(name);
    description.m_playType = PlayType::Once;
    description.m_direction = backwards ? PlayDirection::Backwards : PlayDirection::Forwards;
    return description;
}
} // namespace

// Indexed by kind, so the order must follow the Type enum: slot 0 is Bouncy and slots 4 to 12 are
// the pals' cages.
char const* const EntityBarrageBalloon_c::m_typeNames[Type::Count] = {
    "Bouncy",    "BouncyHARD",   "Health",           "Billboard",   "DoggyNormal", "DoggyCoinMagnet",
    "DoggySpy",  "DoggyBiker",   "DoggyWizard",      "DoggyPirate", "DoggyPilot",  "DoggyScientist",
    "DoggyGirl", "WreckingBall", "WreckingBallHARD", "Nuclear",     "Coffin",
};
// Shared by all balloons, which is why ReplayRattle checks how many voices are taken before it
// starts another.
Engine::AD::SoundBuffer_c EntityBarrageBalloon_c::m_rattleSounds(2, true, false);
// The row is named "wardrobe" like the layer made in CreateLayers, as the cage table's row is
// named "door"; rename such a pair together.
EntityBarrageBalloon_c::AnimTable EntityBarrageBalloon_c::m_animWardrobeClosing[2] = {
    {"wardrobe", OnceHeld("WARDROBE_SHUT_00", false)}, {"", SpriteDescription_c()}};
EntityBarrageBalloon_c::AnimTable EntityBarrageBalloon_c::m_animWardrobeOpening[2] = {
    {"wardrobe", OnceHeld("WARDROBE_SHUT_00", true)}, {"", SpriteDescription_c()}};
EntityBarrageBalloon_c::AnimTable EntityBarrageBalloon_c::m_animWardrobeOpen[2] = {
    {"wardrobe", SpriteDescription_c("WARDROBE_00")}, {"", SpriteDescription_c()}};
EntityBarrageBalloon_c::AnimTable EntityBarrageBalloon_c::m_animCageDoorsOpen[2] = {
    {"door", SpriteDescription_c("CAGE_OPEN_00")}, {"", SpriteDescription_c()}};

// Relies on the nine cage kinds standing next to each other in the enum. CreateLayers also counts
// on this when it subtracts DoggyNormal to find the outfit.
bool EntityBarrageBalloon_c::IsAPalsBalloon(Type::Enum type)
{
    return type >= Type::DoggyNormal && type <= Type::DoggyGirl;
}

// The kinds the hero and a pal's bomb can bump into, and the ones that may rattle or hum. The hero
// passes through the health, billboard, coffin and cage balloons.
bool EntityBarrageBalloon_c::IsSolid(Type::Enum type)
{
    return type == Type::Bouncy || type == Type::BouncyHARD || IsWreckingBall(type) || type == Type::Nuclear;
}

EntityBarrageBalloon_c::EntityBarrageBalloon_c(EntityFallSpeedController_c::SetupData const& setup,
                                               Engine::LayerDesc& layer, bool foreground, Type::Enum type,
                                               b2Vec2 const& position, float scale, int /*backgroundScale*/,
                                               bool soundOn, bool flipX)
    : Entity_c("BarrageBalloon", "BarrageBalloon"), m_fallSpeedController(setup),
      m_swaySpeed(Engine::Maths::RandomFloatRange(1.0f, 2.0f)),
      m_swayAmplitude(Engine::Maths::RandomFloatRange(1.0f, 5.0f)), m_swayAngle(0.0f),
      m_type(CheckedKind(type)), m_soundOn(soundOn), m_startingScale(scale), m_isBackground(!foreground),
      m_flipX(flipX)
{
    // The foam is an effect apart from the sprite, so flipping the sprite does not mirror its
    // offset; x is negated by hand.
    if (flipX && m_type == Type::DoggyBiker)
    {
        m_foamOffset.x = -m_foamOffset.x;
    }
    CreateLayers(layer);
    SetPosition(position);
    SetScale(scale);
    if (flipX)
    {
        // Set ahead of the SetupPolygonHits calls further down, so the flag is in place when the
        // hit polygons are made.
        m_flipPolygonX = true;
        GetOrCreateCompoundSprite().SetFlipX(true);
    }
    // Stays null for the bouncy, billboard and coffin kinds and for a background wrecking ball.
    // These get no zone, and code that uses m_zone has to allow for that, as SetStartingScale
    // does.
    Engine::Zones::ZoneShape* shape = nullptr;
    if (m_type == Type::Health)
    {
        shape =
            new Engine::Zones::ZoneShapeSquare(position, 0.0f, kHealthZone.x * scale, kHealthZone.y * scale);
    }
    else if (IsWreckingBall(m_type) && foreground)
    {
        // The ball has a drawing scale of its own on top of the balloon's. At a balloon scale of
        // 0.5 the radius is 25 times m_wreckingBallScale.
        float const radius = scale * kBallRadius * m_wreckingBallScale;
        shape = new Engine::Zones::ZoneShapeCircle(position, 0.0f, radius, radius);
    }
    else if (m_type == Type::Nuclear)
    {
        shape = new Engine::Zones::ZoneShapeSquare(position, 0.0f, kNuclearZone.x * scale,
                                                   kNuclearZone.y * scale);
        if (soundOn)
        {
            SoundList::SFX_GEIGER_COUNTER.Play(-96.0f, m_geigerSound, *this);
        }
    }
    else if (IsAPalsBalloon(m_type))
    {
        shape = new Engine::Zones::ZoneShapeSquare(position, 0.0f, kCageZone.x * scale, kCageZone.y * scale);
    }
    if (shape != nullptr)
    {
        m_zone = new Engine::Zones::Zone("", *shape);
        m_zone->EnableSensor();
        // The balloon tests the hero against the shape itself: the sensor body stays out of the world.
        m_zone->DisableSensor();
    }
    if (m_type == Type::DoggyBiker)
    {
        m_foam.Hold(HazardEffects::Start("PlayLayer2SS", "Gravlin/Particles/FOAMING.plist", position));
    }
    // Background balloons and billboards get no hit polygons. Health, coffin and cage balloons
    // come in here but match neither branch, so none are set up for them either.
    if (foreground && m_type != Type::Billboard)
    {
        if (IsWreckingBall(m_type))
        {
            SetupPolygonHits("WRECKING_BARRAGE_00", 1.0f);
        }
        else if (IsSolid(m_type))
        {
            // The nuclear balloon comes through here too and borrows the bouncy body's polygons.
            SetupPolygonHits("BOUNCE_BARRAGE_BODY_00", 1.0f);
        }
        // Moved by setting positions, which never wakes a body: kept awake it meets a still hero.
        if (b2Body* const physics = GetPhysicsBody())
        {
            physics->SetSleepingAllowed(false);
        }
    }
    // A random start, together with the random speed and amplitude, keeps balloons made in the
    // same frame from swaying in step.
    m_swayAngle = Engine::Maths::RandomFloatRange(0.0f, 1.0f);
    // Added before ChangeState asks for it by name. From then on this state calls Move and puts
    // its result back after the physics step.
    AddState(*new EntityStateBarrageBalloon_c());
    ChangeState("Balloon");
    // MakeRoom is asked last, so a silent or non-solid balloon does not disturb the shared voices.
    if (soundOn && (IsSolid(m_type)) && m_rattleSounds.MakeRoom())
    {
        bool const hum = IsWreckingBall(m_type) || m_type == Type::Nuclear;
        // Sets where the volume is heading: the sound starts at the spring's current level and
        // Move brings it towards -3 dB for the hum or -20 dB for the strap rattle.
        m_rattleVolume.SetTarget(hum ? -3.0f : -20.0f);
        // The cast gives both arms of the conditional the common type SoundBase_c, so one Play
        // call serves either sound.
        Engine::AD::SoundBase_c& sound = hum ? static_cast<Engine::AD::SoundBase_c&>(SoundList::SFX_ZEPPELIN)
                                             : SoundList::SFX_ZEPPELIN_STRAP_RATTLES;
        sound.Play(m_rattleVolume.GetCurrent(), m_rattleSound, *this);
        m_rattleSounds.File(m_rattleSound);
    }
    // The coffin's ambience does not depend on soundOn, unlike the rattle and the Geiger counter.
    if (m_type == Type::Coffin)
    {
        SoundList::SFX_COFFIN_AMBIENCE.Play(-6.0f, m_coffinAmbience, *this);
        if (GravlinGame_c* const game = Engine::Game_c::GetGravlinGame())
        {
            game->SetPauseButtonVisible(false);
        }
    }
    // Runs one step of a sixtieth of a second at once, so the layers have had an update before the
    // first real frame.
    GetOrCreateCompoundSprite().Tick(1.0f / 60.0f);
    if (IsWreckingBall(m_type))
    {
        // A wrecking ball starts invisible. Move makes it opaque once it has risen past a set
        // height on the screen.
        GetOrCreateCompoundSprite().SetOpacity(0);
    }
}

// Deleting a null zone does nothing, so kinds without one need no test. The coffin and Geiger
// sounds are stopped explicitly; for the other sounds the handles are just let go.
EntityBarrageBalloon_c::~EntityBarrageBalloon_c()
{
    delete m_zone;
    m_zone = nullptr;
    m_foam.Release();
    if (m_coffinAmbience != nullptr)
    {
        m_coffinAmbience->StopSound(true);
    }
    if (m_geigerSound != nullptr)
    {
        m_geigerSound->StopSound(false);
    }
    m_coffinAmbience.reset();
    m_geigerSound.reset();
    m_rattleSound.reset();
    m_wardrobeRattleSound.reset();
    m_wardrobeChangeSound.reset();
    m_pantSound.reset();
    m_swingSound.reset();
    m_impactSound.reset();
}

// Builds the balloon from its body outwards. The order of the AddLayer calls matters: a part
// attached to the previous layer follows whichever layer was added just before it, so a layer
// slipped in between would take over the parts that come after. The pointers kept here let other
// methods find the moving parts.
void EntityBarrageBalloon_c::CreateLayers(Engine::LayerDesc& layer)
{
    GetOrCreateCompoundSprite();
    bool const ropes = !IsWreckingBall(m_type) && m_type != Type::Nuclear;
    // The base of the local order for hanging parts. With ropes, the body is at 1, the three
    // common ropes at 2 and the hanging part at u + 1 = 3; without ropes the hanging part moves
    // down to 2.
    int const u = ropes ? 2 : 1;
    LayerPlan body;
    body.name = "body";
    body.sprite = BodySprite(m_type);
    body.z = 0;
    body.subZ = 1;
    AddLayer(*this, layer, body);
    if (ropes)
    {
        b2Vec2 const offsets[3] = {b2Vec2(0.0f, -35.0f), b2Vec2(80.0f, -35.0f), b2Vec2(-120.0f, -62.0f)};
        // Bouncy balloons have a fourth rope with its own sprite, order and offset. The i < 3
        // tests below also keep index 3 from reading past the three offsets.
        int const count = m_type == Type::Bouncy || m_type == Type::BouncyHARD ? 4 : 3;
        for (int i = 0; i < count; ++i)
        {
            LayerPlan rope;
            rope.name = "rope";
            rope.sprite = i < 3 ? "ROPE_00" : "ROPE 2_00";
            rope.z = i < 3 ? 1 : 0;
            rope.subZ = i < 3 ? 2 : 3;
            rope.offset = i < 3 ? offsets[i] : b2Vec2(-37.0f, -190.0f);
            if (Layer* const made = AddLayer(*this, layer, rope))
            {
                // A random rate between 25 and 35 and a random first frame keep the ropes from
                // moving in unison.
                made->SetFrameRate(Engine::Maths::RandomIntegerRangeExclusive(25, 35, -1));
                if (made->GetSprite() != nullptr)
                {
                    made->GetSprite()->SetToRandomFrame();
                }
            }
        }
    }
    LayerPlan hung; // the hanging part: mode 9, offset and second offset
    hung.z = -1;
    hung.subZ = u + 1;
    hung.motion = Motion::AttachToRootWithRelativeOffsetIndependentOrientation;
    hung.offset = b2Vec2(-34.0f, -290.0f);
    hung.pivot = b2Vec2(0.0f, 130.0f);
    LayerPlan inner; // what moves with it
    inner.z = -1;
    inner.subZ = u + 2;
    // Clothes, lid, billboard frame and door use this, so each must be added straight after the
    // part it belongs to.
    inner.motion = Motion::AttachToPreviousLayer;
    switch (m_type)
    {
    case Type::Health:
        hung.name = "wardrobe";
        hung.sprite = "WARDROBE_00";
        m_wardrobeLayer = AddLayer(*this, layer, hung);
        inner.name = "clothes";
        inner.sprite = "WARDROBE_CLOTHES_00";
        m_wardrobeClothesLayer = AddLayer(*this, layer, inner);
        SoundList::SFX_WARDROBE_RATTLE.Play(-96.0f, m_wardrobeRattleSound, *this);
        break;
    case Type::Coffin:
        hung.name = "box";
        hung.sprite = "COFFIN_BOX_00";
        m_coffinBoxLayer = AddLayer(*this, layer, hung);
        inner.name = "lid";
        inner.sprite = "COFFIN_LID_00";
        m_coffinLidLayer = AddLayer(*this, layer, inner);
        break;
    case Type::Billboard:
        hung.name = "screen";
        hung.sprite = "BILLBOARD_SCREEN_00";
        hung.offset = b2Vec2(-34.0f, -295.0f);
        m_billboardScreenLayer = AddLayer(*this, layer, hung);
        inner.name = "frame";
        inner.sprite = "BILLBOARD_FRAME_00";
        // The frame alone is put on a drawing layer looked up by name instead of the one the
        // balloon was given.
        inner.drawingLayer = "BillboardBarrageBalloon2";
        m_billboardFrameLayer = AddLayer(*this, layer, inner);
        break;
    case Type::WreckingBall:
    case Type::WreckingBallHARD:
        hung.name = "ball";
        hung.sprite = "WRECKING_BALL_00";
        hung.offset = b2Vec2(-25.0f, -278.0f);
        hung.pivot = b2Vec2(-3.0f, 130.0f);
        // The same factor goes into the zone's radius, so the drawn ball and its zone grow
        // together.
        hung.scale = m_wreckingBallScale;
        m_wreckingBallLayer = AddLayer(*this, layer, hung);
        if (m_wreckingBallLayer != nullptr)
        {
            m_wreckingBallLayer->SetFrameRate(0);
        }
        break;
    case Type::Nuclear:
        hung.name = "clamp";
        hung.sprite = "NUCLEAR_CLAMP_00";
        // There are no ropes here, so u is 1: the clamp takes local order 1 and the bomb 0. The
        // bomb is attached to the clamp with an offset, which is why it follows it directly.
        hung.subZ = u;
        hung.offset = b2Vec2(-32.0f, -229.0f);
        hung.pivot = b2Vec2(0.0f, 64.0f);
        m_nuclearClampLayer = AddLayer(*this, layer, hung);
        {
            LayerPlan bomb;
            bomb.name = "bomb";
            bomb.sprite = "NUCLEAR_BOMB_00";
            bomb.z = -2;
            bomb.subZ = u - 1;
            bomb.motion = Motion::AttachToPreviousLayerWithRelativeOffset;
            bomb.offset = b2Vec2(0.0f, -121.0f);
            m_nuclearBombLayer = AddLayer(*this, layer, bomb);
        }
        break;
    default:
        if (IsAPalsBalloon(m_type))
        {
            hung.name = "cage";
            hung.sprite = "CAGE_00";
            m_cageLayer = AddLayer(*this, layer, hung);
            inner.name = "door";
            inner.sprite = "CAGE_CLOSED_00";
            m_cageDoorLayer = AddLayer(*this, layer, inner);
            // The plan is reused: the motion and z set for the door carry over to the caged body,
            // and just the name, sprite and local order change.
            inner.name = "cagedBody";
            inner.sprite = "GOGS_CAGED_BODY_00";
            inner.subZ = u + 3;
            m_cagedBodyLayer = AddLayer(*this, layer, inner);
            // From 0 for DoggyNormal to 8 for DoggyGirl; DoggyPilot, kind 10, gives 6, the pilot
            // outfit. The IsAPalsBalloon test around it keeps the index inside kOutfits.
            int const cage = m_type - Type::DoggyNormal;
            if (m_cagedBodyLayer != nullptr)
            {
                // One body sprite serves all nine cages; the colour of the pal inside tells them
                // apart.
                m_cagedBodyLayer->SetColour(EntityDoggy_c::GetSkinColour(
                    static_cast<EntityDoggy_c::Type::Enum>(CagePalKind(m_type))));
            }
            inner.name = "outfit";
            inner.sprite = kOutfits[cage];
            inner.z = 0;
            inner.subZ = u + 4;
            m_cagedOutfitLayer = AddLayer(*this, layer, inner);
            LayerPlan lock;
            lock.name = "lock";
            lock.sprite = "CAGELOCK_00";
            lock.z = 0;
            lock.subZ = u + 5;
            // The previous layer is the outfit, so the lock's offset and turn are relative to that
            // and not to the cage or its door.
            lock.motion = Motion::AttachToPreviousLayerWithRelativeOffset;
            lock.offset = b2Vec2(-40.0f, -100.0f);
            lock.rotation = 30.0f;
            m_cageLockLayer = AddLayer(*this, layer, lock);
        }
        break;
    }
}

// A part that was not made falls back on the balloon's own position, so callers need no null test.
// LayerRotation does the same for the turn.
b2Vec2 EntityBarrageBalloon_c::LayerPosition(Layer const* layer) const
{
    return layer != nullptr ? layer->GetPosition() : GetPosition();
}

float EntityBarrageBalloon_c::LayerRotation(Layer const* layer) const
{
    return layer != nullptr ? layer->GetRotation() : GetRotation();
}

// The sprite takes the new scale at the next Move, which works from m_startingScale, but the zone
// has to be resized here. The last branch is for cages, as the remaining kinds have no zone and
// have already returned.
void EntityBarrageBalloon_c::SetStartingScale(float scale)
{
    m_startingScale = scale;
    if (m_zone == nullptr)
    {
        return;
    }
    Engine::Zones::ZoneShape& shape = m_zone->GetShape();
    if (IsWreckingBall(m_type))
    {
        shape.SetSize(scale * kBallRadius * m_wreckingBallScale, scale * kBallRadius * m_wreckingBallScale);
    }
    else if (m_type == Type::Health)
    {
        shape.SetSize(kHealthZone.x * scale, kHealthZone.y * scale);
    }
    else if (m_type == Type::Nuclear)
    {
        shape.SetSize(kNuclearZone.x * scale, kNuclearZone.y * scale);
    }
    else
    {
        shape.SetSize(kCageZone.x * scale, kCageZone.y * scale);
    }
}

// True while the balloon is squeezed and while it springs back, until the squash is within 0.01 of
// 1. During that time ShouldCollide lets the hero through.
bool EntityBarrageBalloon_c::IsBeingBlownOutOfTheWay() const
{
    return std::fabs(m_squash.GetCurrent() - 1.0f) > 0.01f;
}

void EntityBarrageBalloon_c::BarrageBalloonBounceEffect(b2Vec2 const& point)
{
    HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/COLLECT_SMOKE.plist", point);
    SoundList::SFX_IMAPCTS_BALLOON_THUD.Play(-96.0f);
    SoundList::SFX_PARACHUTE_STRAIN.Play(-96.0f);
}

// Starts a swing after a knock at point. For 4 seconds after one knock further calls do nothing at
// all, so a bomb in that time does not squash the balloon either.
void EntityBarrageBalloon_c::WobbleBalloon(b2Vec2 point, bool squash)
{
    if (m_wobbleCooldown > 0.0f)
    {
        return;
    }
    m_wobbleCooldown = 4.0f;
    BarrageBalloonBounceEffect(point);
    m_wobble.SetTarget(20.0f);
    // A balloon at rest jumps straight to the full 20 and picks its direction. One still swinging
    // keeps its direction and merely has its target raised again.
    if (m_wobble.GetCurrent() == 0.0f)
    {
        m_wobble.SetCurrent(20.0f);
        b2Vec2 const at = GetPosition();
        // A knock on the right gives 1 and on the left -1, reversed when it is not above the
        // centre. A point 30 to the right and 10 below gives 1, turned into -1.
        m_wobbleDirection = point.x > at.x ? 1.0f : -1.0f;
        if (!(point.y > at.y))
        {
            m_wobbleDirection = -m_wobbleDirection;
        }
    }
    if (squash)
    {
        m_squash.SetTarget(0.8f);
    }
}

// Called by Move in each frame with sound on, to start the rattle again once it has stopped or if
// it was never started. Kinds that neither hum nor rattle return at once.
void EntityBarrageBalloon_c::ReplayRattle()
{
    bool const hum = IsWreckingBall(m_type) || m_type == Type::Nuclear;
    bool const strap = m_type == Type::Bouncy || m_type == Type::BouncyHARD;
    if (!hum && !strap)
    {
        return;
    }
    if (m_rattleSound != nullptr && !m_rattleSound->IsStopped())
    {
        return;
    }
    // Only a free voice: replaying over the oldest would stop another balloon's rattle, which then
    // replays over the next, and every rattle would restart every frame.
    if (m_rattleSounds.GetCount() >= m_rattleSounds.GetMaximum())
    {
        return;
    }
    if (hum)
    {
        SoundList::SFX_ZEPPELIN.Play(-96.0f, m_rattleSound, *this);
    }
    else
    {
        SoundList::SFX_ZEPPELIN_STRAP_RATTLES.Play(-20.0f, m_rattleSound, *this);
    }
    // Filed so that the count tested above includes this voice when the next balloon asks.
    m_rattleSounds.File(m_rattleSound);
}

// One frame of the balloon: volume, turn, scale, fall, the step of its kind, then removal. The
// position and rotation passed in are results, not inputs: both are overwritten, and the state
// puts them back after the physics step. The balloon is moved before the kind's step, so that step
// works from this frame's place.
void EntityBarrageBalloon_c::Move(float dt, b2Vec2& position, float& rotation)
{
    if (m_rattleSound != nullptr)
    {
        m_rattleVolume.Process(dt);
        m_rattleSound->SetVolumedB(m_rattleVolume.GetCurrent());
    }
    m_wobbleCooldown = std::max(0.0f, m_wobbleCooldown - dt);
    m_swayAngle = std::fmod(m_swayAngle + m_swaySpeed * dt, 360.0f);
    // A negative angle is brought back into range, -10 becoming 350. A value that is not finite
    // would stay so through every later sum and spoil the rotation and scale, so it restarts at 0.
    if (m_swayAngle < 0.0f || !std::isfinite(m_swayAngle))
    {
        m_swayAngle = std::isfinite(m_swayAngle) ? m_swayAngle + 360.0f : 0.0f;
    }
    float const sway = std::sin(m_swayAngle) * m_swayAmplitude;
    if (m_wobble.GetCurrent() > 0.0f)
    {
        m_wobbleAngle += dt * 4.0f * m_wobbleDirection;
        // The target falls by 5 a second, so a wobble of 20 has died away after 4 seconds, as long
        // as the cooldown lasts.
        m_wobble.SetTarget(std::max(0.0f, m_wobble.GetTarget() - 5.0f * dt));
    }
    m_wobble.Process(dt);
    rotation = sway + m_wobble.GetCurrent() * std::sin(m_wobbleAngle) + m_rotationOffset;
    m_squash.Process(dt);
    // Turns the squeeze round: with a target of 0.8 the balloon is let go once it reaches about
    // 0.81, and the spring then takes it back to 1.
    if (m_squash.GetTarget() != 1.0f && std::fabs(m_squash.GetCurrent() - m_squash.GetTarget()) <= 0.01f)
    {
        m_squash.SetTarget(1.0f);
    }
    float const s = m_startingScale;
    float const squash = m_squash.GetCurrent();
    // The balloon breathes by one percent: at a scale of 2 each side stays between 1.98 and 2.02
    // before the squash. The differing rates, 1.5 and 1.3, let width and height drift out of step.
    float const scaleX = squash * (s + std::sin(1.5f * m_swayAngle) * s * 0.01f);
    float const scaleY = squash * (s + std::cos(1.3f * m_swayAngle) * s * 0.01f);
    SetScale(scaleX, scaleY);
    // The body takes the turn with the position below: one move of the body a frame.
    SetRotationNoPhysics(rotation);
    position = GetPosition();
    if (m_type != Type::Coffin)
    {
        m_fallSpeedController.Process(dt, position);
    }
    // Hidden while its start is still delayed. The flag avoids setting the visibility in every
    // frame and makes sure that what is shown again is what was hidden here.
    if (m_fallSpeedController.m_delay > 0.0f)
    {
        if (!m_hiddenWhileDelayed)
        {
            GetOrCreateCompoundSprite().SetVisible(false);
            m_hiddenWhileDelayed = true;
        }
    }
    else if (m_hiddenWhileDelayed)
    {
        GetOrCreateCompoundSprite().SetVisible(true);
        m_hiddenWhileDelayed = false;
    }
    SetPosition(position);
    switch (m_type)
    {
    case Type::Health:
        ProcessHealthWardrobe(dt);
        break;
    case Type::Billboard:
        ProcessBillboard(dt);
        break;
    case Type::WreckingBall:
        ProcessWreckingBall(dt, 3.0f);
        break;
    // Both wrecking balls run the same step; the second argument is what sets them apart here.
    case Type::WreckingBallHARD:
        ProcessWreckingBall(dt, 1.75f);
        break;
    case Type::Nuclear:
        ProcessNuclear(dt);
        break;
    case Type::Coffin:
        ProcessCoffin(dt);
        break;
    default:
        if (IsAPalsBalloon(m_type))
        {
            ProcessDoggy(dt);
        }
        break;
    }
    // The per-kind step may move the balloon (the coffin rises on its own).
    position = GetPosition();
    rotation = GetRotation();
    if (m_soundOn)
    {
        ReplayRattle();
    }
    if (IsWreckingBall(m_type))
    {
        if (Engine::Camera::Camera_c const* camera = Engine::GameBase_c::GetCurrentCamera())
        {
            float const w = Stage::SceneRunner::Instance().GetWinSize().width;
            // The height lies 0.29 of the window's width from screen y 0, on the negative side:
            // -290 for a width of 1000. Without a camera the ball stays as it is.
            if (position.y > camera->ConvertScreenToWorld(b2Vec2(0.0f, -0.29f * w)).y)
            {
                GetOrCreateCompoundSprite().SetOpacity(255);
            }
        }
    }
    // The Alive test keeps a balloon from being counted twice, as it is marked for removal below.
    // In a use state other than 0 or 3 it is kept even though it has left the screen. Kinds
    // without a counter are removed uncounted.
    if (IsOffTopOfScreen() && m_lifeState == LifeState::Alive && (m_useState == 0 || m_useState == 3))
    {
        if (m_type == Type::Bouncy || m_type == Type::BouncyHARD)
        {
            CountInCurrentRun(PerGameWord::ZeppelinsPassed);
        }
        else if (IsWreckingBall(m_type))
        {
            CountInCurrentRun(PerGameWord::WreckingBallsPassed);
        }
        else if (m_type == Type::Nuclear)
        {
            CountInCurrentRun(PerGameWord::NuclearPassed);
        }
        SetLifeState(LifeState::ToRemove);
        GetOrCreateCompoundSprite().SetOpacity(0);
    }
}

// Answers either Never or NoOpinion. A bullet can meet a balloon of any kind, a pal's bomb just
// the solid ones, and everything not named here gets Never.
int EntityBarrageBalloon_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    // What the other is decides first: working out whether the balloon is off screen costs more, and
    // only matters when the answer would otherwise not be never.
    Names_s const& names = Names();
    if (other.GetType() == names.balloon || other.GetName() == names.collectable)
    {
        return CollideAnswer::Never;
    }
    int answer = CollideAnswer::Never;
    if (other.GetName() == names.hero)
    {
        auto const& hero = static_cast<EntityGravlin_c const&>(other);
        // The hero meets a solid balloon when neither protected nor stunned, and not while the
        // balloon is squashed.
        bool const open =
            IsSolid(m_type) && !HeroProtected(hero) && !hero.GetIsStunned() && !IsBeingBlownOutOfTheWay();
        answer = open ? CollideAnswer::NoOpinion : CollideAnswer::Never;
    }
    else if (other.GetName() == names.bullet || (IsPalBomb(other) && IsSolid(m_type)))
    {
        answer = CollideAnswer::NoOpinion;
    }
    return answer != CollideAnswer::Never && IsOffScreen() ? CollideAnswer::Never : answer;
}

// Releases four puffs around the balloon. The offsets are for an unflipped balloon at scale 1, and
// the loop works on a copy, so the table stays unchanged.
void EntityBarrageBalloon_c::PuffRadiationGas()
{
    b2Vec2 const offsets[4] = {b2Vec2(100.0f, 130.0f), b2Vec2(-140.0f, 120.0f), b2Vec2(-140.0f, 20.0f),
                               b2Vec2(120.0f, 30.0f)};
    for (b2Vec2 offset : offsets)
    {
        if (m_flipX)
        {
            offset.x = -offset.x;
        }
        // Mirroring and scaling come before the turn, while the offset is still in the balloon's
        // own axes. Flipped at scale 0.5, (100, 130) becomes (-50, 65) and is then rotated.
        offset *= GetBaseScaleX();
        HazardEffects::Start("PlayLayer2SS", "Gravlin/Particles/RADIATION_GAS.plist",
                             GetPosition() + Engine::Maths::RotateInDegrees(offset, -GetRotation()));
    }
}

// Applies a knock to the hero. With a shield or guns the stun call itself says whether he dies,
// and there is no wobble and no bounce points. Otherwise a refused stun ends the matter with no
// effect.
void EntityBarrageBalloon_c::HitHero(EntityGravlin_c& hero, b2WorldManifold const& manifold)
{
    bool dies = false;
    if ((hero.HasActivePowerUp(EntityGravlin_c::PowerUpTypes::Shield) ||
         hero.HasActivePowerUp(EntityGravlin_c::PowerUpTypes::Guns)))
    {
        dies = hero.ApplyStunWithAShield(true);
    }
    else if (hero.ApplyStun(true, true, -1.0f, -1.0f))
    {
        if (IsWreckingBall(m_type))
        {
            hero.ModifyEnergy(-1.0f);
            SoundList::SFX_BARDWIRE_RIP.Play(-6.0f);
        }
        else if (m_type == Type::Nuclear)
        {
            hero.ModifyEnergy(-1.0f);
            hero.ApplyHitTrail(static_cast<EntityGravlin_c::HitTrailType::Enum>(0));
            SoundList::SFX_ATOMIC_GAS_RELEASE.Play(-3.0f);
            AD::Speak_c::Instance().PushCriticalConversation(AD::Speak_c::WHO::BEXO,
                                                             SoundList::SPEECH_BEXO_RADIATION);
        }
        // Read after the energy loss above, so the knock itself can be fatal. Only a hero who
        // survives it earns the bounce and its points.
        if (hero.GetEnergy() > 0.0f)
        {
            CountInCurrentRun(PerGameWord::Bounces);
            if (GravlinGame_c* const game = Engine::Game_c::GetGravlinGame())
            {
                game->m_points += GravlinGame_c::PointsPerBounce;
            }
        }
        else
        {
            dies = true;
        }
        WobbleBalloon(manifold.points[0], false);
        if (m_type == Type::Nuclear)
        {
            PuffRadiationGas();
        }
    }
    // Both ways of dying meet here, so the death is counted once. The large loss uses up whatever
    // energy a shielded hero still had.
    if (dies)
    {
        hero.ModifyEnergy(-100.0f);
        HazardKills::CountDeath(PerGameWord::DeathsByZeppelin);
    }
}

// Returns true on every path, whether or not the contact had an effect. A pal's bomb makes the
// balloon wobble and squash; other things that are not the hero change nothing here.
bool EntityBarrageBalloon_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold)
{
    if (other.GetName() != Names().hero)
    {
        if (IsPalBomb(other))
        {
            WobbleBalloon(manifold.points[0], true);
        }
        return true;
    }
    if (!IsSolid(m_type))
    {
        return true;
    }
    // The cast rests on the name test above: nothing but an EntityGravlin_c may carry the hero's
    // name.
    auto& hero = static_cast<EntityGravlin_c&>(other);
    // Asked again although ShouldCollide has tested it, because the hero's state can change
    // between the two calls. A protected hero still sets off the impact sound.
    if (!HeroProtected(hero) && !hero.GetIsStunned())
    {
        HitHero(hero, manifold);
    }
    SoundList::SFX_BALLOON_IMPACT.Play(-6.0f, m_impactSound);
    return true;
}

void EntityStateBarrageBalloon_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    // Move writes its results straight into the state's own fields, where they wait for
    // PostPhysicsStepTick.
    static_cast<EntityBarrageBalloon_c&>(entity).Move(dt, m_position, m_rotation);
    m_moved = true;
}

void EntityStateBarrageBalloon_c::PostPhysicsStepTick(Engine::Entity::Entity_c& entity, float /*dt*/)
{
    // Puts the balloon back where Move left it, whatever the physics step did to its body. Before
    // the first Move the fields hold no real position, so nothing is set.
    if (m_moved)
    {
        // Turn first, without the body: the position then places the body once, turned.
        entity.SetRotationNoPhysics(m_rotation);
        entity.SetPosition(m_position);
    }
}
} // namespace Gravlin::Entity
