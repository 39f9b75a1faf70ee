// The hero's look: his ten sprite layers dressed from the shop's equipped outfit and canopy, the
// pose tables that switch the six clothing layers together, the animation setters, the scarf and
// rip cord on their springs, and the energy-loss look (clothes stripped, blood and flying bits).
#include <cmath>
#include <cstring>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/audio/SoundList.h"
#include "game/core/GameAssets.h"
#include "game/core/GravlinGame.h"
#include "game/core/Store.h"
#include "game/core/StoreCatalogue.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/HeroShopItems.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::AdvancedSprite::AnimStartPlayMode;
using Engine::AdvancedSprite::CompoundSpriteLayer;
using Engine::AdvancedSprite::CompoundSpriteLayerDescription;
using Engine::AdvancedSprite::SpriteDescription_c;
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using Table = EntityGravlin_c::AnimTable;
using AD::SoundList_c;

// A pose of the six clothing layers: each sprite is the prefix plus its layer's ending; the hair of
// two poses takes a prefix of its own.
#define GRAVLIN_POSE_HAIR(prefix, hairPrefix)                                                                \
    {                                                                                                        \
        {"Body", SpriteDescription_c(prefix "NAKED_00")}, {"Boots", SpriteDescription_c(prefix "BOOTS_00")}, \
            {"Jumper", SpriteDescription_c(prefix "JUMPER_00")},                                             \
            {"ChuteStraps", SpriteDescription_c(prefix "CHUTE_00")},                                         \
            {"Hat", SpriteDescription_c(prefix "HAT_00")},                                                   \
            {"Hair", SpriteDescription_c(hairPrefix "HAIR_00")}, {"", SpriteDescription_c()},                \
    }
// For poses whose hair shares the prefix: "BEXO_TUMBLE_" gives "BEXO_TUMBLE_NAKED_00" for the body
// and "BEXO_TUMBLE_HAIR_00" for the hair. The parts are joined as neighbouring literals, so the
// prefix must be a string literal, not a variable.
#define GRAVLIN_POSE(prefix) GRAVLIN_POSE_HAIR(prefix, prefix)

// Takes the play type and direction as plain numbers and casts them unchecked, so a table row must
// hold valid enum values.
SpriteDescription_c Described(char const* name, int fps, int playType, int direction, int startFrame)
{
    SpriteDescription_c description(name);
    description.m_fps = fps;
    description.m_playType = static_cast<Engine::AdvancedSprite::PlayType::Enum>(playType);
    description.m_direction = static_cast<Engine::AdvancedSprite::PlayDirection::Enum>(direction);
    description.m_startFrame = startFrame;
    return description;
}

// The sprite a "{TOKEN}" icon shows, from the game's icon table; empty for an unknown token.
std::string IconFrame(std::string const& token)
{
    std::string bare = token;
    // Braces are stripped only as a pair: "{HAT}" becomes "HAT", while a bare "HAT" is looked up
    // as it stands. The size test keeps front and back from being the same character.
    if (bare.size() >= 2 && bare.front() == '{' && bare.back() == '}')
    {
        bare = bare.substr(1, bare.size() - 2);
    }
    // A linear search in which the first matching token wins.
    for (GameAssets::Icon_s const& icon : GameAssets::kIcons)
    {
        if (bare == icon.token)
        {
            return icon.frame;
        }
    }
    DebugPrintf("GRAVLIN: no icon frame for '%s'\n", token.c_str());
    return "";
}

// Writes a value only when it differs, and reports whether it wrote.
bool Differs(float a, float b)
{
    // Exact on purpose of use: any change, however small, counts, and only an identical value
    // spares the layer a write.
    return a != b;
}

// One trailing layer (scarf or rip cord) between the anchor and the tip: centred, turned along it
// and stretched to its length.
void LayTrail(CompoundSpriteLayer* layer, b2Vec2 const& anchor, b2Vec2 const& d, float scaleX, float scaleY)
{
    // The layer pointers are null when CreateLayers gave up or a layer was not added.
    if (layer == nullptr)
    {
        return;
    }
    bool changed = false;
    // A sprite is placed by its centre, so it goes half way to the tip: anchor (100,200) with d
    // (0,300) gives (100,350).
    b2Vec2 const offset = anchor + 0.5f * d;
    if (Differs(layer->GetOffset().x, offset.x) || Differs(layer->GetOffset().y, offset.y))
    {
        layer->SetOffset(offset);
        changed = true;
    }
    // The trail's length is carried by the sprite's y scale, so 90 degrees take the vector's angle
    // over to that axis.
    float const rotation = Engine::Maths::AngleInDegreesFromVector(d) + 90.0f;
    if (Differs(layer->GetRotationOffset(), rotation))
    {
        layer->SetRotationOffset(rotation);
        changed = true;
    }
    // A scaleY of zero or less means keep the present length; the callers pass -1 for it.
    float const y = scaleY > 0.0f ? scaleY : layer->GetSecondScaleY();
    if (Differs(layer->GetSecondScaleX(), scaleX) || Differs(layer->GetSecondScaleY(), y))
    {
        layer->SetSecondScale(scaleX, y);
        changed = true;
    }
    // One mark covers all three writes, and a trail at rest is not marked at all.
    if (changed)
    {
        layer->SetChanged(true);
    }
}

// The tip of a spring held within maxLength of the anchor: returns the tip's offset and its length.
b2Vec2 Clamped(Engine::Maths::b2Vec2Spring_c& spring, b2Vec2 const& anchor, float maxLength, float& length)
{
    // The spring holds a point in space, not an offset, so the anchor is taken off here and added
    // back for the snap.
    b2Vec2 d = spring.GetCurrent() - anchor;
    length = d.Length();
    if (length > maxLength)
    {
        // With a maxLength of 0 the tip may lie almost on the anchor, and dividing by such a
        // length would be useless. Otherwise d is shortened along its own direction: length 400
        // with limit 350 scales it by 0.875.
        if (length >= 1.1920929e-7f)
        {
            d *= maxLength / length;
        }
        // The spring itself is moved to the shortened tip; clamping only the returned offset would
        // let the spring drift on out of reach.
        spring.Snap(anchor + d);
        length = maxLength;
    }
    return d;
}

// Turns v by the usual rotation matrix after changing degrees to radians: (0,30) by 90 gives
// (-30,0). The callers pass the body's rotation negated, because the sprite angle runs the other
// way.
b2Vec2 Rotated(b2Vec2 const& v, float degrees)
{
    float const r = degrees * 0.017453292f;
    float const c = std::cos(r);
    float const s = std::sin(r);
    return b2Vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}
} // namespace

// The clothing sprites have a double underscore and the hair a single one:
// "BEXO_FREEFALL__NAKED_00" but "BEXO_FREEFALL_HAIR_00". CreateLayers uses the same two names for
// its first frames.
Table EntityGravlin_c::m_animFreefall[7] = GRAVLIN_POSE_HAIR("BEXO_FREEFALL__", "BEXO_FREEFALL_");
Table EntityGravlin_c::m_animInToFreefall[7] = GRAVLIN_POSE("BEXO_INTO_FREEFALL_");
Table EntityGravlin_c::m_animHanging[7] = GRAVLIN_POSE_HAIR("BEXO_HANGING__", "BEXO_HANGING_");
Table EntityGravlin_c::m_animDeployChute[7] = GRAVLIN_POSE("BEXO_DEPLOY_");
Table EntityGravlin_c::m_animDeployFailChute[7] = GRAVLIN_POSE("BEXO_DEPLOY_FAIL_CHUTE_");
Table EntityGravlin_c::m_animTumble[7] = GRAVLIN_POSE("BEXO_TUMBLE_");
// Uses the sprites of m_animTumble again, with the direction and start frame written out. All six
// rows must carry the same numbers, or the clothes would run out of step with the body.
Table EntityGravlin_c::m_animReverseTumble[7] = {
    {"Body", Described("BEXO_TUMBLE_NAKED_00", 45, 1, 1, 9)},
    {"Boots", Described("BEXO_TUMBLE_BOOTS_00", 45, 1, 1, 9)},
    {"Jumper", Described("BEXO_TUMBLE_JUMPER_00", 45, 1, 1, 9)},
    {"ChuteStraps", Described("BEXO_TUMBLE_CHUTE_00", 45, 1, 1, 9)},
    {"Hat", Described("BEXO_TUMBLE_HAT_00", 45, 1, 1, 9)},
    {"Hair", Described("BEXO_TUMBLE_HAIR_00", 45, 1, 1, 9)},
    {"", SpriteDescription_c()},
};
Table EntityGravlin_c::m_animFiringGuns[7] = GRAVLIN_POSE("BEXO_GUNS_");
Table EntityGravlin_c::m_animNotFiringGuns[7] = GRAVLIN_POSE("IDLE_GUNS_");
Table EntityGravlin_c::m_animInToFastFall[7] = GRAVLIN_POSE("BEXO_INTO_FASTFALL_");
Table EntityGravlin_c::m_animFastFall[7] = GRAVLIN_POSE("BEXO_FASTFALL_");
Table EntityGravlin_c::m_animOutOfFastFall[7] = GRAVLIN_POSE("BEXO_OUTOF_FASTFALL_");
// As in the reverse tumble, the six rows share one set of playback numbers, so the layers stay
// together.
Table EntityGravlin_c::m_animFaceSplat[7] = {
    {"Body", Described("BEXO_FACESPLAT_NAKED_00", 30, 0, 0, -1)},
    {"Boots", Described("BEXO_FACESPLAT_BOOTS_00", 30, 0, 0, -1)},
    {"Jumper", Described("BEXO_FACESPLAT_JUMPER_00", 30, 0, 0, -1)},
    {"ChuteStraps", Described("BEXO_FACESPLAT_CHUTE_00", 30, 0, 0, -1)},
    {"Hat", Described("BEXO_FACESPLAT_HAT_00", 30, 0, 0, -1)},
    {"Hair", Described("BEXO_FACESPLAT_HAIR_00", 30, 0, 0, -1)},
    {"", SpriteDescription_c()},
};
Table EntityGravlin_c::m_animGunsStopped[2] = {{"Guns", SpriteDescription_c("IDLE__GUNS_COL_00")},
                                               {"", SpriteDescription_c()}};
Table EntityGravlin_c::m_animGunsFiring[2] = {{"Guns", SpriteDescription_c("GUNS__GUNS_COL_00")},
                                              {"", SpriteDescription_c()}};
// The sprite names in this table and the next are only starting values: CreateLayers overwrites
// them with the frames of the equipped canopy.
Table EntityGravlin_c::m_animParachuteNormal[2] = {{"Parachute", SpriteDescription_c("BEXO_CHUTE_HANG_00")},
                                                   {"", SpriteDescription_c()}};
Table EntityGravlin_c::m_animParachuteTilt[2] = {{"Parachute", Described("BEXO_CHUTE_TILT_00", 30, 2, 0, -1)},
                                                 {"", SpriteDescription_c()}};
Table const* const EntityGravlin_c::kPoseTables[13] = {
    m_animFreefall, m_animInToFreefall,  m_animHanging,    m_animDeployChute,   m_animDeployFailChute,
    m_animTumble,   m_animReverseTumble, m_animFiringGuns, m_animNotFiringGuns, m_animInToFastFall,
    m_animFastFall, m_animOutOfFastFall, m_animFaceSplat,
};

// Looks up the equipped outfit and canopy, then adds the ten layers in a fixed order. The local z
// rises from 0 to 9 in that order, with the parachute lowest and the hair highest.
void EntityGravlin_c::CreateLayers()
{
    StoreExtendedClothesInfo const* clothes = EquippedOutfit(m_outfitId);
    StoreExtendedParachuteInfo const* canopy = EquippedCanopy(m_canopyId);
    // Both records are needed. Leaving here keeps all ten layer pointers null, which is why the
    // methods that use them later test for null.
    if (clothes == nullptr || canopy == nullptr)
    {
        DebugPrintf("GRAVLIN: the catalogue lacks the normal outfit or canopy; the hero is not drawn\n");
        return;
    }
    // These tables are static, so the change holds for every hero, and the canopy of the hero
    // built last is the one shown.
    m_animParachuteNormal[0].m_description.m_animationName = canopy->m_hangFrame;
    m_animParachuteTilt[0].m_description.m_animationName = canopy->m_tipFrame;

    Engine::AdvancedSprite::CompoundSprite& sprite = GetOrCreateCompoundSprite();
    // Builds one layer and returns the sprite's pointer to it, which the hero borrows. All ten go
    // on "PlayLayer2"; z and subZ order them there.
    auto add = [&sprite](char const* layerName, int z, int subZ, std::string const& first,
                         Motion::Enum motion, bool enabled, b2Vec2 offset)
    {
        CompoundSpriteLayerDescription description;
        description.SetLayer("PlayLayer2");
        description.m_zOrder = z;
        description.m_localZ = subZ;
        description.m_animationName = first;
        description.m_layerName = layerName;
        description.m_motionType = motion;
        description.m_enabled = enabled;
        description.m_offset = offset;
        return sprite.AddLayer(description);
    };
    b2Vec2 const none(0.0f, 0.0f);
    b2Vec2 const trail(0.0f, m_scarfOffsetFreefall);
    // Added disabled: building the hero shows neither the canopy nor the guns.
    m_parachuteLayer = add("Parachute", 1, 0, canopy->m_hangFrame, Motion::AttachToRootWithRelativeOffset,
                           false, b2Vec2(-15.0f, -135.0f));
    if (m_parachuteLayer != nullptr)
    {
        m_parachuteLayer->SetColour(Stage::Color3B{canopy->m_tint.r, canopy->m_tint.g, canopy->m_tint.b});
    }
    m_gunsLayer = add("Guns", 1, 1, "GUNS__GUNS_COL_00", Motion::AttachToRootWithRelativeOffset, false, none);
    if (m_gunsLayer != nullptr)
    {
        m_gunsLayer->SetScale(0.8f, 0.8f);
    }
    // Scarf and rip cord move independently of the root, so ProcessScarf and ProcessRipCord have
    // to place them each time; the offset given here is only where they start.
    m_scarfLayer = add("", 1, 2, IconFrame(clothes->m_scarfIconTag),
                       Motion::IndependentPositionAndOrientation, true, trail);
    if (m_scarfLayer != nullptr)
    {
        m_scarfLayer->SetColour(Stage::Color3B{clothes->m_tint.r, clothes->m_tint.g, clothes->m_tint.b});
    }
    // A factor rather than a distance: ProcessScarf multiplies both its reach and its limit by it.
    m_scarfLength = clothes->m_scarfLength;
    m_ripCordLayer = add("", 2, 3, "RIP_CORD_00", Motion::IndependentPositionAndOrientation, true, trail);
    // The body must come directly before the clothes: the jumper, straps, boots, hat and hair each
    // attach to the layer added before them, so another layer put in between would become what
    // they follow.
    m_bodyLayer =
        add("Body", 3, 4, "BEXO_FREEFALL__NAKED_00", Motion::AttachToRootWithRelativeOffset, true, none);
    // The clothes begin on their shop icon frames; the pose tables replace these when a pose that
    // names the layer is played.
    m_jumperLayer =
        add("Jumper", 3, 5, IconFrame(clothes->m_jumperIconTag), Motion::AttachToPreviousLayer, true, none);
    m_chuteStrapsLayer = add("ChuteStraps", 3, 6, IconFrame(clothes->m_chuteIconTag),
                             Motion::AttachToPreviousLayer, true, none);
    m_bootsLayer =
        add("Boots", 3, 7, IconFrame(clothes->m_bootsIconTag), Motion::AttachToPreviousLayer, true, none);
    m_hatLayer =
        add("Hat", 3, 8, IconFrame(clothes->m_hatIconTag), Motion::AttachToPreviousLayer, true, none);
    // Disabled while he wears the hat; OnEnergyChanged swaps the two when his energy is down to 1.
    m_hairLayer = add("Hair", 3, 9, "BEXO_FREEFALL_HAIR_00", Motion::AttachToPreviousLayer, false, none);
}

namespace
{
// Plays the first table and, if given, lets the second follow it. The mode goes to the sprite as
// an AnimStartPlayMode without a check, so callers must pass a valid value.
void Play(EntityGravlin_c& hero, Table const* first, Table const* then, int mode)
{
    Engine::AdvancedSprite::CompoundSprite& sprite = hero.GetOrCreateCompoundSprite();
    auto const start = static_cast<AnimStartPlayMode::Enum>(mode);
    if (then != nullptr)
    {
        sprite.SetAnimationOld(first, then, start);
    }
    else
    {
        sprite.SetAnimationOld(first, start);
    }
}

void PlayFlip(EntityGravlin_c const& hero, float delay)
{
    // The single flip sound keeps quiet while the looped one is held. UpdateTimers drops that
    // handle when its time is up, and the single sound can then play again.
    if (!hero.m_loopedFlipSource)
    {
        SoundList_c::SFX_BEXO_CHUTE_FLIP.PlayWithDelay(-10.0f, delay);
    }
}
} // namespace

void EntityGravlin_c::SetAnimationFreefall(bool intro)
{
    // While the guns hold the pose, neither the animation nor the flip sound starts.
    if (m_gunsDriveAnimation)
    {
        return;
    }
    // With the intro, the way into freefall plays first and the freefall follows; without it the
    // freefall plays alone and in the other start mode.
    Play(*this, intro ? m_animInToFreefall : m_animFreefall, intro ? m_animFreefall : nullptr, intro ? 0 : 1);
    PlayFlip(*this, 0.08f);
}

// Differs from SetAnimationFreefall(false) in its start mode and in making no flip sound.
void EntityGravlin_c::SetAnimationFreefallInstant()
{
    if (!m_gunsDriveAnimation)
    {
        Play(*this, m_animFreefall, nullptr, 0);
    }
}

void EntityGravlin_c::SetAnimationDeployParachute()
{
    if (!m_gunsDriveAnimation)
    {
        // The hanging pose follows the deploy by itself, so no later call is needed to reach it.
        Play(*this, m_animDeployChute, m_animHanging, 0);
        SoundList_c::SFX_BEXO_RIPCORD.PlayWithDelay(-3.0f, 0.1f);
    }
}

void EntityGravlin_c::SetAnimationDeployParachuteFail()
{
    if (!m_gunsDriveAnimation)
    {
        // The failed deploy leads back to freefall instead of hanging; the rip cord sounds the
        // same in both cases.
        Play(*this, m_animDeployFailChute, m_animFreefall, 0);
        SoundList_c::SFX_BEXO_RIPCORD.PlayWithDelay(-3.0f, 0.1f);
    }
}

void EntityGravlin_c::SetAnimationHanging()
{
    if (!m_gunsDriveAnimation)
    {
        Play(*this, m_animHanging, nullptr, 0);
    }
}

void EntityGravlin_c::SetAnimationTumble()
{
    if (!m_gunsDriveAnimation)
    {
        Play(*this, m_animTumble, nullptr, 0);
        PlayFlip(*this, 0.0f);
    }
}

void EntityGravlin_c::SetAnimationReverseTumble()
{
    if (!m_gunsDriveAnimation)
    {
        Play(*this, m_animReverseTumble, nullptr, 0);
        PlayFlip(*this, 0.0f);
    }
}

void EntityGravlin_c::SetAnimationFiringGuns()
{
    // The guns' poses obey the flag too, so they must be chosen while m_gunsDriveAnimation is
    // down; a call made after raising it does nothing.
    if (!m_gunsDriveAnimation)
    {
        Play(*this, m_animFiringGuns, nullptr, 0);
    }
}

void EntityGravlin_c::SetAnimationNotFiringGuns()
{
    if (!m_gunsDriveAnimation)
    {
        Play(*this, m_animNotFiringGuns, nullptr, 0);
    }
}

void EntityGravlin_c::SetAnimationFastFall()
{
    if (!m_gunsDriveAnimation)
    {
        Play(*this, m_animInToFastFall, m_animFastFall, 0);
    }
}

void EntityGravlin_c::SetAnimationFastFallSnap()
{
    if (!m_gunsDriveAnimation)
    {
        Play(*this, m_animFastFall, nullptr, 0);
    }
}

void EntityGravlin_c::SetAnimationFastFallToFreefall(bool atOnce)
{
    // The argument changes only the start mode; the two poses and their order stay the same.
    if (!m_gunsDriveAnimation)
    {
        Play(*this, m_animOutOfFastFall, m_animFreefall, atOnce ? 0 : 1);
    }
}

// Has no test of m_gunsDriveAnimation, unlike the pose setters above, so the splat shows even
// while the guns hold the pose.
void EntityGravlin_c::SetAnimationFaceSplat()
{
    Play(*this, m_animFaceSplat, nullptr, 0);
}

// This and the three setters below play tables for the guns or parachute layer alone, so the flag
// that protects the clothing poses is not asked.
void EntityGravlin_c::SetAnimationGunsStopped()
{
    Play(*this, m_animGunsStopped, nullptr, 0);
}

void EntityGravlin_c::SetAnimationGunsFiring()
{
    Play(*this, m_animGunsFiring, nullptr, 0);
}

void EntityGravlin_c::SetAnimationParachuteNormal()
{
    Play(*this, m_animParachuteNormal, nullptr, 0);
}

void EntityGravlin_c::SetAnimationParachuteTilt()
{
    // The tilt runs once into the normal canopy, so the caller need not switch back.
    Play(*this, m_animParachuteTilt, m_animParachuteNormal, 0);
}

void EntityGravlin_c::ProcessScarf(float dt)
{
    // Without a drawn body there is no anchor, and the spring is left as it was.
    if (m_bodyLayer == nullptr || m_bodyLayer->GetSprite() == nullptr)
    {
        return;
    }
    float const length = m_scarfLength;
    float const s = GetBaseScaleY();
    // The anchor sits 30 units, times his scale, along the body's own y axis and turns with him.
    // At scale 2.5 that is 75 units from the body's centre.
    b2Vec2 const anchor =
        m_bodyLayer->GetPosition() + Rotated(b2Vec2(0.0f, 30.0f * s), -m_bodyLayer->GetRotation());
    // The target lies straight along y from the anchor, whatever his rotation, so the scarf
    // streams upright while he turns. It must be set before Process, which moves the tip towards
    // it.
    m_scarfSpring.SetTarget(anchor + b2Vec2(0.0f, 300.0f * length));
    m_scarfSpring.Process(dt);
    float current = 0.0f;
    // The limit of 350 lies beyond the resting reach of 300, so the scarf can overshoot a little
    // before it is held.
    b2Vec2 const d = Clamped(m_scarfSpring, anchor, 350.0f * length, current);
    // A tip 320 away gives a y scale of 1, and the 350 limit at length factor 1 gives about 1.09.
    // A stretch of 0, or of 20 and more, is passed on as -1, which keeps the last length.
    float const stretch = current / 320.0f;
    LayTrail(m_scarfLayer, anchor, d, 1.3f, stretch > 0.0f && stretch < 20.0f ? stretch : -1.0f);
}

void EntityGravlin_c::ProcessRipCord(float dt, float pull)
{
    if (m_bodyLayer == nullptr || m_bodyLayer->GetSprite() == nullptr)
    {
        return;
    }
    float const sx = GetBaseScaleX();
    b2Vec2 const anchor =
        m_bodyLayer->GetPosition() + Rotated(b2Vec2(-25.0f * sx, 0.0f), -m_bodyLayer->GetRotation());
    // The quicker spring serves only the last part of the pull: 0.95 gives 6, while exactly 1 is
    // back at 2.
    m_ripCordSpring.SetAccel(pull > 0.9f && pull < 1.0f ? 6.0f : 2.0f);
    // The pull sets both the reach and the limit. At 0.5 the tip aims at (-150,300), about 335
    // away, under a limit of 360. At 0 the limit is 0, and Clamped brings the tip onto the anchor.
    m_ripCordSpring.SetTarget(anchor + b2Vec2(-150.0f, 600.0f * pull));
    m_ripCordSpring.Process(dt);
    float current = 0.0f;
    b2Vec2 const d = Clamped(m_ripCordSpring, anchor, 600.0f * pull * 1.2f, current);
    float stretch = -1.0f;
    // A cord of no length needs a tiny positive scale, here 0.001 / 320. Zero or -1 would make
    // LayTrail keep the last length, and the cord would stay visible.
    if (current < 0.001f)
    {
        stretch = 3.1250001e-6f;
    }
    else if (current / 320.0f > 0.0f && current / 320.0f < 20.0f)
    {
        stretch = current / 320.0f;
    }
    LayTrail(m_ripCordLayer, anchor, d, 2.0f, stretch);
}

void EntityGravlin_c::RandomBloodSplat(Engine::LayerDesc* layer, b2Vec2 const& position, float delay)
{
    static char const* const kSplats[3] = {"Gravlin/Particles/BLOOD_SPLAT_A.plist",
                                           "Gravlin/Particles/BLOOD_SPLAT_B.plist",
                                           "Gravlin/Particles/BLOOD_SPLAT_C.plist"};
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    // The bounds match the three entries of kSplats; a further splat needs both changed.
    int const pick = Engine::Maths::RandomIntegerRangeExclusive(0, 3, -1);
    // Tested before the effect is made, since without a scene there is no effects manager to take
    // ownership of it.
    if (scene == nullptr || layer == nullptr)
    {
        return;
    }
    auto* splat = new Engine::Effects::EffectsParticleSystem(layer, 0, 3.4028235e38f);
    splat->LoadFromPlist(kSplats[pick]);
    // Position and delay are set before the effect is handed over, as the manager owns it from
    // then on.
    splat->SetPositionInWorldSpace(position);
    splat->SetStartDelay(delay);
    scene->m_effectsManager.AddEffect(splat);
}

void EntityGravlin_c::RandomBloodSplat(float delay)
{
    RandomBloodSplat(Engine::LayerManager::Instance().GetLayer("InFrontOfPlayLayerSS"),
                     GetPositionWithOffset(), delay);
    Engine::AD::SoundBuffer_c& group = SoundList_c::m_bloodSoundBuffer;
    // A full sound group costs only the sound; the splat has been added by then.
    if (!group.MakeRoom())
    {
        return;
    }
    Engine::AD::SourceHandle handle;
    // Starts at -96 dB, the level the looped flip also starts from, and its handle is then filed
    // with the group.
    SoundList_c::SFX_BEXO_BLOOD_SPLAT.Play(-96.0f, handle);
    group.File(handle);
}

// Works in two steps: the clothes follow the present energy on every change, while blood, flying
// bits and the swoop come only with a loss. The old energy decides nothing but whether it was a
// loss.
void EntityGravlin_c::OnEnergyChanged(float oldEnergy)
{
    float const e = m_energy;
    auto enable = [](CompoundSpriteLayer* layer, bool on)
    {
        if (layer != nullptr)
        {
            layer->SetIsEnabled(on);
        }
    };
    // Full energy is compared exactly, so only 3 dresses him again; a value such as 2.5 leaves the
    // layers as they are.
    if (e == m_initialEnergy)
    {
        enable(m_bootsLayer, true);
        enable(m_jumperLayer, true);
        enable(m_hatLayer, true);
        enable(m_hairLayer, false);
    }
    else
    {
        // The thresholds add up: a drop from 3 straight to 1 passes both tests and takes boots,
        // jumper and hat in one go.
        if (e <= 2.0f)
        {
            enable(m_bootsLayer, false);
            enable(m_jumperLayer, false);
        }
        if (e <= 1.0f)
        {
            enable(m_hatLayer, false);
            enable(m_hairLayer, true);
        }
    }
    // Gains and unchanged energy end here, after the clothes are settled.
    if (!(oldEnergy > e))
    {
        return;
    }
    RandomBloodSplat(0.0f);
    std::vector<char const*> bits;
    // The bits go by the exact energy reached, not by the clothes lost: from 3 straight to 1 only
    // goggles and hat fly. Any other value, 0 included, gives blood and sound without bits.
    if (e == 2.0f)
    {
        // The shoe file is listed twice to make two separate effects.
        bits = {"Gravlin/Particles/SHOE_BIT.plist", "Gravlin/Particles/SHOE_BIT.plist",
                "Gravlin/Particles/JUMPER_BIT.plist"};
    }
    else if (e == 1.0f)
    {
        bits = {"Gravlin/Particles/GOGGLE_BIT.plist", "Gravlin/Particles/HAT_BIT.plist"};
    }
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("InFrontOfPlayLayerSS");
    // Each effect is created only when a scene can own it and a layer can draw it; the swoop below
    // plays in either case.
    if (scene != nullptr && layer != nullptr)
    {
        for (char const* file : bits)
        {
            auto* bit = new Engine::Effects::EffectsParticleSystem(layer, 0, 3.4028235e38f);
            bit->LoadFromPlist(file);
            bit->SetPositionInWorldSpace(GetPositionWithOffset());
            scene->m_effectsManager.AddEffect(bit);
        }
    }
    SoundList_c::SFX_BEXO_SWOOP.Play(-10.0f);
}

// Sets the scale that heroes built later start with, then applies it to the present hero, if the
// game has one.
void EntityGravlin_c::SetBaseScale(float scale)
{
    m_baseScale = scale;
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    EntityGravlin_c* const hero = game != nullptr ? game->GetGravlin() : nullptr;
    if (hero != nullptr)
    {
        hero->SetScale(scale);
        // Follows SetScale, so the default-sized hit box is set up with the new scale already in
        // place.
        hero->ResizeBoxHits(m_hitSizeDefault.x, m_hitSizeDefault.y, 10.0f, b2Vec2(0.0f, 0.0f));
    }
}
} // namespace Gravlin::Entity
