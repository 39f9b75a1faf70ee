// The barrage-balloon entries and the balloon spawner they share.
#include "game/phases/PhaseEntryBarrageBalloons.h"

#include <algorithm>
#include <cstddef>

#include "engine/audio/Source.h"
#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/audio/SoundList.h"
#include "game/core/EffectSprites.h"
#include "game/core/GravlinGame.h"
#include "game/phases/FormationTables.h"
#include "game/phases/PhaseEntryBillboardBarrageBalloon.h"
#include "game/phases/PhaseEntryMines.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
namespace
{
using Kind = Entity::EntityBarrageBalloon_c::Type;
using Balloon = Entity::EntityBarrageBalloon_c;

// The pattern tables: 0 and 1 a single balloon left or right of centre, 3 and 5 a pair around 0.25
// and 0.75, 6 and 8 the mine formations "MP_ZEP_LEFT" and "MP_ZEP_RIGHT".
int const kPlainTable[] = {0, 1, 0, 1};
// Read in order: a pair around 0.75, mines on the left, a pair around 0.25, mines on the right.
// Balloon pairs and mine formations therefore alternate from one hard spawn to the next.
int const kHardTable[] = {5, 6, 3, 8};
int const kWreckingTable[] = {0, 1};

// Process-wide and never reset: each table carries on where it stopped, across spawns and runs.
std::size_t s_plainCounter = 0;
// Advanced by the hard bouncy kind alone, so other balloons spawned in between do not disturb its
// sequence.
std::size_t s_hardCounter = 0;
// Shared by both wrecking-ball kinds: a normal one on the left is followed by a right-hand one
// even if that is the hard kind.
std::size_t s_wreckingCounter = 0;

// Every balloon stands 300 below the bottom edge (times its scale), in a culling box of 300 x 300
// half sizes, taller for the kinds that hang something under the bag.
constexpr float kYOffset = 300.0f;
constexpr float kCullingHalf = 300.0f;

bool IsWrecking(Kind::Enum kind)
{
    return kind == Kind::WreckingBall || kind == Kind::WreckingBallHARD;
}

// Without a camera the screen point comes back unchanged, so callers still get a position to work
// with.
b2Vec2 ToWorld(b2Vec2 const& screen)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertScreenToWorld(screen) : screen;
}

// Falls back to 0 without a game object, which gives the pair spacing in CreateBarrageBalloon its
// smallest lower bound.
float FallSpeedT()
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->GetFallSpeedT() : 0.0f;
}

// The taller culling boxes of the single balloons.
float CullingHalfHeight(Kind::Enum kind)
{
    if (kind == Kind::Nuclear)
    {
        return 540.0f;
    }
    if (IsWrecking(kind))
    {
        return 510.0f;
    }
    // This is a range test on the enum, so it relies on the order of the kinds: Billboard sits
    // between Health and the pals and gets the 450 box as well. Reordering the kinds would
    // silently change which ones are covered.
    if ((kind >= Kind::Health && kind <= Kind::DoggyGirl) || kind == Kind::Coffin)
    {
        return 450.0f;
    }
    return kCullingHalf;
}

// Starts the mine formation of that name at the relative speed; its entry, or null (one log line)
// when the table or the entries have no such shape.
PhaseEntry_c* StartMineFormation(char const* name, float relativeSpeed)
{
    // A name that is not found is recognised by an index outside mineShapes. The same index then
    // selects the mine entry, so the bounds check must come before the lookup.
    std::size_t const shape = Mines::MineShapeDescription_s::Find(name);
    PhaseEntry_c* const entry =
        shape < Mines::MineShapeDescription_s::mineShapes.size()
            ? PhaseManager_c::GetPhaseEntry<PhaseEntryMines_c>(static_cast<unsigned>(shape))
            : nullptr;
    if (entry == nullptr)
    {
        DebugPrintf("BALLOONS: no mine entry \"%s\"; the hard balloon spawns nothing\n", name);
        return nullptr;
    }
    // Set before Spawn so that the speed is in place when the formation is made. The value stays
    // on the mine entry afterwards; nothing here puts the old one back.
    entry->m_relativeSpeed = relativeSpeed;
    entry->Spawn();
    return entry;
}
} // namespace

// Indexed by kind: bouncy, hard, health, billboard, the nine pals, wrecking ball, hard wrecking ball,
// nuclear, coffin.
float const PhaseEntryBarrageBalloons_c::m_scale[Kind::Count] = {
    4.5f, 4.5f, 3.5f, 4.0f, 2.6f, 2.6f, 2.6f, 2.6f, 2.6f, 2.6f, 2.6f, 2.6f, 2.6f, 4.0f, 4.0f, 4.5f, 3.5f};
// Only the bouncy, wrecking-ball, hard wrecking-ball and nuclear values are read.
float const PhaseEntryBarrageBalloons_c::m_defaultRelativeSpeed[Kind::Count] = {
    1.0f, 0.75f, 1.0f, 0.25f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 1.0f};
float const PhaseEntryBarrageBalloons_c::m_warningTime = 1.0f;

// ---- shared ----

void PhaseEntryBarrageBalloons_c::DropGone(PhaseEntry_c& entry)
{
    auto& list = entry.m_spawnedEntities;
    // remove_if moves the live pointers to the front in their order and erase destroys the rest.
    // Only the pointer objects are freed, never a balloon.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](auto const& pointer) { return pointer->Get() == nullptr; }),
               list.end());
}

void PhaseEntryBarrageBalloons_c::Append(PhaseEntry_c& entry, Engine::Entity::Entity_c* object)
{
    entry.AddSpawned(object);
}

// All entries share this one spring. The result is where the spring stands now, not the target
// just set. A caller that passes false, such as the health balloon or a pal cage, takes over
// whatever speed earlier spawns have steered towards and leaves the target alone.
float PhaseEntryBarrageBalloons_c::SpringSpeed(float target, bool setTarget)
{
    Engine::Maths::Spring_c& spring = PhaseManager_c::Instance().m_relativeSpeedSpring;
    if (setTarget)
    {
        spring.SetTarget(target);
    }
    return spring.GetCurrent();
}

// A background call returns early and leaves the pattern tables alone. A playfield call takes one
// pattern from its kind's table, advances the counter, and ends in a mine formation, a pair or a
// single balloon. secondBalloon is written only for a pair, so the caller must start it at null.
Engine::Entity::Entity_c* PhaseEntryBarrageBalloons_c::CreateBarrageBalloon(Kind::Enum kind, bool background,
                                                                            float relativeSpeed,
                                                                            Balloon** secondBalloon,
                                                                            PhaseEntry_c** mineEntry,
                                                                            float worldX)
{
    using Engine::Maths::RandomFloatRange;
    // The kind indexes m_scale just below, so a value outside the table has to be stopped here.
    if (kind < 0 || kind >= Kind::Count)
    {
        DebugPrintf("BALLOONS: no balloon kind %d; nothing spawned\n", static_cast<int>(kind));
        return nullptr;
    }
    float const scale = m_scale[kind];
    if (background)
    {
        // A distance of 0 to 0.5 with a random sign around the centre spreads the scenery over the
        // full window width, 0 to 1.
        float offset = RandomFloatRange(0.0f, 0.5f);
        if (!Engine::Maths::RandomBool())
        {
            offset = -offset;
        }
        Balloon* const balloon =
            SpawnBarrageBalloon(kind, true, scale, 0.5f + offset, kYOffset, false, relativeSpeed);
        if (balloon != nullptr)
        {
            balloon->SetCullingSize(kCullingHalf, CullingHalfHeight(kind));
        }
        return balloon;
    }

    bool const pal = Balloon::IsAPalsBalloon(kind);
    // The hard wrecking ball is deliberately absent from this test by kind, so it uses the wider
    // default band even though it shares the wrecking table.
    bool const narrow = kind == Kind::WreckingBall || kind == Kind::Nuclear;
    // A single balloon stands between f and e window widths from the centre. By default that is
    // 0.2 to 0.4, so x lies in 0.1 to 0.3 on the left or 0.7 to 0.9 on the right. Narrow kinds use
    // 0.1 to 0.3, pals 0.2 to 0.3.
    float const f = narrow ? 0.1f : 0.2f;
    float const e = narrow || pal ? 0.3f : 0.4f;

    int const* table = kPlainTable;
    std::size_t length = std::size(kPlainTable);
    std::size_t* counter = &s_plainCounter;
    if (IsWrecking(kind))
    {
        table = kWreckingTable;
        length = std::size(kWreckingTable);
        counter = &s_wreckingCounter;
    }
    else if (kind == Kind::BouncyHARD)
    {
        table = kHardTable;
        length = std::size(kHardTable);
        counter = &s_hardCounter;
    }
    *counter %= length;
    int const pattern = table[*counter];

    float const t = FallSpeedT();
    // The lower bound for half the distance between a pair, widening with the fall speed: 0.52 at
    // t = 0, and 0.52 * 1.05 = 0.546 at t = 0.5. Outside 0 to 1 the end values hold.
    float const h = t >= 1.0f ? 0.572f : (t <= 0.0f ? 0.52f : 0.52f * (1.0f + 0.1f * t));

    if (mineEntry != nullptr)
    {
        *mineEntry = nullptr;
    }
    bool pair = false;
    float offset = 0.0f;
    float first = 0.0f;
    float second = 0.0f;
    switch (pattern)
    {
    case 0:
        offset = RandomFloatRange(-e, -f);
        break;
    case 1:
        offset = RandomFloatRange(f, e);
        break;
    case 2:
        offset = RandomFloatRange(-0.1f, 0.1f);
        break;
    case 3:
    {
        // Both balloons stand g away from 0.25. With g = 0.54 they are at 0.79 and -0.29, so the
        // second is centred left of the window and the gap lies between them.
        float const g = RandomFloatRange(h, 0.56f);
        pair = true;
        first = 0.25f + g;
        second = 0.25f - g;
        break;
    }
    case 4:
    {
        float const g = RandomFloatRange(h, 0.56f);
        pair = true;
        first = 0.5f - g;
        second = 0.5f + g;
        break;
    }
    case 5:
    {
        // The mirror image of pattern 3: with g = 0.54 the pair stands at 0.21 and 1.29, the
        // second centred beyond the right edge.
        float const g = RandomFloatRange(h, 0.56f);
        pair = true;
        first = 0.75f - g;
        second = 0.75f + g;
        break;
    }
    case 6:
    case 7:
    case 8:
    {
        char const* const names[] = {"MP_ZEP_LEFT", "MP_ZEP_CENTRE", "MP_ZEP_RIGHT"};
        // The formation's objects go with the mine entry, not with the balloon entry. Handing that
        // entry back through mineEntry is what lets the hard balloon's IsFinished wait for the
        // mines.
        PhaseEntry_c* const mines = StartMineFormation(names[pattern - 6], relativeSpeed);
        if (mineEntry != nullptr)
        {
            *mineEntry = mines;
        }
        break;
    }
    default:
        break;
    }
    *counter = (*counter + 1) % length;

    // A started formation takes the place of the balloons. The null result is ignored by Append,
    // so the caller's own list gains nothing.
    if (mineEntry != nullptr && *mineEntry != nullptr)
    {
        return nullptr;
    }
    if (pair)
    {
        // The balloon at first is made only when the caller can receive it; without secondBalloon
        // a pair pattern yields just the one at second.
        if (secondBalloon != nullptr)
        {
            *secondBalloon = SpawnBarrageBalloon(kind, false, scale, first, kYOffset, true, relativeSpeed);
            if (*secondBalloon != nullptr)
            {
                (*secondBalloon)->SetCullingSize(kCullingHalf, kCullingHalf);
            }
        }
        // The returned balloon gets 1.15 times the speed of its partner, so at a relative speed of
        // 1.0 the two run at 1.0 and 1.15 and do not stay level.
        Balloon* const balloon =
            SpawnBarrageBalloon(kind, false, scale, second, kYOffset, true, 1.15f * relativeSpeed);
        if (balloon != nullptr)
        {
            balloon->SetCullingSize(kCullingHalf, kCullingHalf);
        }
        return balloon;
    }

    float xFraction = 0.5f + offset;
    // The exact float comparison works because the sentinel is passed through unchanged. A
    // requested position replaces the table's offset, but the pattern has been used up all the
    // same.
    if (worldX != kNoWorldX)
    {
        Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
        float const screenX =
            camera != nullptr ? camera->ConvertWorldToScreen(b2Vec2(worldX, 0.0f)).x : worldX;
        // SpawnBarrageBalloon takes a fraction of the width, so the screen x is divided here: 480
        // in a window 960 wide gives 0.5. A zero width falls back to the centre.
        float const width = EffectSprites::WindowSize().x;
        xFraction = width > 0.0f ? screenX / width : 0.5f;
        // Clearing the request makes it good for one balloon; the next cage follows the plain
        // table again.
        PhaseManager_c::Instance().m_palBalloonX = kNoWorldX;
    }
    Balloon* const balloon =
        SpawnBarrageBalloon(kind, false, scale, xFraction, kYOffset, true, relativeSpeed);
    if (balloon != nullptr)
    {
        balloon->SetCullingSize(kCullingHalf, CullingHalfHeight(kind));
    }
    return balloon;
}

Entity::EntityBarrageBalloon_c*
PhaseEntryBarrageBalloons_c::SpawnBarrageBalloon(Kind::Enum kind, bool background, float scale,
                                                 float xFraction, float yOffset, bool playfield,
                                                 float relativeSpeed)
{
    float finalScale = scale;
    float speedFactor = 1.0f;
    int depth = 0;
    if (background)
    {
        // One draw sets size, speed and depth together, so a smaller balloon is also a slower one.
        // With n = 0.5 the scale factor is 0.45, the speed factor 0.4 and the depth 4, since 4.5
        // is truncated. The clamp keeps all three within their ranges.
        float const n = std::clamp(Engine::Maths::RandomFloatNormalised(), 0.0f, 1.0f);
        float const f = m_backgroundObjectsScaleRangeMin +
                        n * (m_backgroundObjectsScaleRangeMax - m_backgroundObjectsScaleRangeMin);
        finalScale = scale * f;
        speedFactor = m_backgroundObjectsMoveSpeedMin +
                      n * (m_backgroundObjectsMoveSpeedMax - m_backgroundObjectsMoveSpeedMin);
        depth = static_cast<int>(10.0f * f);
    }
    float const width = EffectSprites::WindowSize().x;
    // The height is also measured in window widths, not heights. This point is kept unshifted
    // because the warning marker is shown there while the balloon starts further down.
    b2Vec2 const screenPoint(xFraction * width, 0.02f * width);
    b2Vec2 position = ToWorld(screenPoint);
    // The drop grows with the final scale so that larger balloons start lower: 300 * 4.5 = 1350
    // for a playfield bouncy one, 300 * 2.6 = 780 for a pal cage.
    position.y -= yOffset * finalScale;

    char const* const layerName =
        kind == Kind::Billboard ? "BillboardBarrageBalloon" : (background ? "BackgroundLayer" : "PlayLayer");
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer(layerName);
    // Checked before the warning, so no marker or alert announces a balloon that cannot be made.
    if (layer == nullptr)
    {
        DebugPrintf("BALLOONS: no layer %s, no balloon made\n", layerName);
        return nullptr;
    }
    if (kind != Kind::Billboard && !background)
    {
        DisplayWarning(screenPoint, kind);
    }
    bool const flip = Engine::Maths::RandomBool();
    Entity::EntityFallSpeedController_c::SetupData const setup(speedFactor * relativeSpeed, m_warningTime);
    // The raw pointer is handed to the caller, and the entries keep only auto-nulling pointers to
    // it. Nothing in this code deletes the balloon.
    return new Balloon(setup, *layer, !background, kind, position, finalScale, depth, playfield, flip);
}

void PhaseEntryBarrageBalloons_c::DisplayWarning(b2Vec2 const& screenPoint, Kind::Enum kind)
{
    // Health and pal balloons are the welcome ones: they get their own markers and no alert sound.
    bool const barrage = kind != Kind::Health && !Balloon::IsAPalsBalloon(kind);
    if (barrage)
    {
        // Sounded before the scene and layer are looked up, so the alert is heard even when no
        // marker can be shown.
        PhaseManager_c::SoundAlert();
    }
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("UI");
    if (scene == nullptr || layer == nullptr)
    {
        return;
    }
    char const* const path = kind == Kind::Health ? "Gravlin/Particles/HEALTH_WARNING.plist"
                             : barrage            ? "Gravlin/Particles/WARNING_BARRAGE.plist"
                                                  : "Gravlin/Particles/PET_WARNING.plist";
    auto* system =
        new Engine::Effects::EffectsParticleSystem(layer, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
    // A system that fails to load is stopped and still passed to the effects manager, as a good
    // one is, instead of being deleted here.
    if (!system->LoadFromPlist(path))
    {
        DebugPrintf("BALLOONS: the warning %s does not load; none shown\n", path);
        system->stopSystem();
        scene->m_effectsManager.AddEffect(system);
        return;
    }
    // Zero variance makes the particles start exactly at the marker point, whatever spread the
    // plist asks for.
    system->setPosVar(Stage::Vec2(0.0f, 0.0f));
    system->SetPosition(screenPoint);
    scene->m_effectsManager.AddEffect(system);
}

// ---- plain ----

void PhaseEntryBarrageBalloons_c::Reset()
{
    // The base Reset is not called, so balloons still in flight stay in the list and IsFinished
    // goes on weighing them after a reset.
    DropGone(*this);
}

void PhaseEntryBarrageBalloons_c::Spawn()
{
    float const r = SpringSpeed(m_relativeSpeed * m_defaultRelativeSpeed[Kind::Bouncy], true);
    // Must start at null: the plain table holds single patterns only, so CreateBarrageBalloon
    // never writes it for this kind and the second Append is then a no-op.
    Balloon* second = nullptr;
    Append(*this, CreateBarrageBalloon(Kind::Bouncy, false, r, &second, nullptr, kNoWorldX));
    Append(*this, second);
}

void PhaseEntryBarrageBalloons_c::SpawnBackground()
{
    // The result is not appended, so scenery never delays IsFinished. Its speed comes straight
    // from the entry and leaves the shared spring untouched.
    CreateBarrageBalloon(Kind::Bouncy, true, 0.9f * m_relativeSpeed, nullptr, nullptr, kNoWorldX);
}

bool PhaseEntryBarrageBalloons_c::IsFinished()
{
    // A training run waits until the balloons are above 0.65 of the screen height, otherwise 0.3
    // is the base line, which lets the next entry follow much sooner.
    return PassedScreenThreshold(PhaseManager_c::Instance().m_trainingRun ? 0.65f : 0.3f, 0.4f, true);
}

unsigned PhaseEntryBarrageBalloons_c::GetMinimumEntries() const
{
    return PhaseManager_c::Instance().m_trainingRun ? 8u : 6u;
}

// ---- hard ----

void PhaseEntryBarrageBalloonsHARD_c::Reset()
{
    PhaseEntryBarrageBalloons_c::DropGone(*this);
}

void PhaseEntryBarrageBalloonsHARD_c::Spawn()
{
    // The entry's own speed is the target as it stands; the hard kind's value in
    // m_defaultRelativeSpeed is not applied.
    float const r = PhaseEntryBarrageBalloons_c::SpringSpeed(m_relativeSpeed, true);
    Entity::EntityBarrageBalloon_c* second = nullptr;
    // Every playfield spawn rewrites m_mineEntry, to the started formation or to null, and so
    // decides which list IsFinished will test.
    PhaseEntryBarrageBalloons_c::Append(*this, PhaseEntryBarrageBalloons_c::CreateBarrageBalloon(
                                                   Kind::BouncyHARD, false, r, &second, &m_mineEntry,
                                                   PhaseEntryBarrageBalloons_c::kNoWorldX));
    PhaseEntryBarrageBalloons_c::Append(*this, second);
}

void PhaseEntryBarrageBalloonsHARD_c::SpawnBackground()
{
    PhaseEntryBarrageBalloons_c::CreateBarrageBalloon(Kind::BouncyHARD, true, 0.9f * m_relativeSpeed, nullptr,
                                                      nullptr, PhaseEntryBarrageBalloons_c::kNoWorldX);
}

bool PhaseEntryBarrageBalloonsHARD_c::IsFinished()
{
    if (m_mineEntry != nullptr)
    {
        // The mines are in the mine entry's list, so the question has to go to that entry. Once it
        // has passed, the pointer is dropped and later calls test this entry's own balloons.
        bool const passed = m_mineEntry->PassedScreenThreshold(0.2f, 0.2f, true);
        if (passed)
        {
            m_mineEntry = nullptr;
        }
        return passed;
    }
    return PassedScreenThreshold(0.4f, 0.2f, true);
}

// ---- health ----

void PhaseEntryHealthBarrageBalloon_c::Reset()
{
    PhaseEntryBarrageBalloons_c::DropGone(*this);
}

void PhaseEntryHealthBarrageBalloon_c::Spawn()
{
    // With false the 0 is ignored: the health balloon moves at the spring's current speed.
    float const r = PhaseEntryBarrageBalloons_c::SpringSpeed(0.0f, false);
    PhaseEntryBarrageBalloons_c::Append(
        *this, PhaseEntryBarrageBalloons_c::CreateBarrageBalloon(Kind::Health, false, r, nullptr, nullptr,
                                                                 PhaseEntryBarrageBalloons_c::kNoWorldX));
}

bool PhaseEntryHealthBarrageBalloon_c::IsFinished()
{
    return PassedScreenThreshold(0.9f, 4.0f, false);
}

// ---- billboard ----

void PhaseEntryBillboardBarrageBalloon_c::Reset()
{
    PhaseEntryBarrageBalloons_c::DropGone(*this);
}

void PhaseEntryBillboardBarrageBalloon_c::Spawn()
{
    // The milestones call Spawn without a Reset: the pointers of balloons gone go here too, so the
    // list holds only live balloons however long the run.
    PhaseEntryBarrageBalloons_c::DropGone(*this);
    // Uses the entry's own speed and bypasses the spring, so a billboard neither follows nor
    // disturbs the speed of the other balloons.
    Engine::Entity::Entity_c* const made = PhaseEntryBarrageBalloons_c::CreateBarrageBalloon(
        Kind::Billboard, false, m_relativeSpeed, nullptr, nullptr, PhaseEntryBarrageBalloons_c::kNoWorldX);
    // CreateBarrageBalloon returns the base type, and a null result stays null through the cast,
    // so the text is set only on a balloon that was really made.
    if (auto* const balloon = dynamic_cast<Entity::EntityBarrageBalloon_c*>(made))
    {
        balloon->m_billboardText = m_billboardText;
    }
    PhaseEntryBarrageBalloons_c::Append(*this, made);
}

// ---- wrecking balls and nuclear ----

namespace
{
// The default speed of the kind scales the spring's target: at an entry speed of 1.0 the plain
// wrecking ball aims for 1.0, the hard one and the nuclear one for 0.5. No second balloon is
// requested because the tables of these kinds hold no pairs.
void SpawnDrifting(PhaseEntry_c& entry, Kind::Enum kind)
{
    float const r = PhaseEntryBarrageBalloons_c::SpringSpeed(
        entry.m_relativeSpeed * PhaseEntryBarrageBalloons_c::m_defaultRelativeSpeed[kind], true);
    PhaseEntryBarrageBalloons_c::Append(
        entry, PhaseEntryBarrageBalloons_c::CreateBarrageBalloon(kind, false, r, nullptr, nullptr,
                                                                 PhaseEntryBarrageBalloons_c::kNoWorldX));
}

// Takes the entry as const because the scenery balloon is never added to its list.
void SpawnScenery(PhaseEntry_c const& entry, Kind::Enum kind)
{
    PhaseEntryBarrageBalloons_c::CreateBarrageBalloon(kind, true, 0.9f * entry.m_relativeSpeed, nullptr,
                                                      nullptr, PhaseEntryBarrageBalloons_c::kNoWorldX);
}
} // namespace

void PhaseEntryWreckingballBarrageBalloon_c::Reset()
{
    PhaseEntryBarrageBalloons_c::DropGone(*this);
}

void PhaseEntryWreckingballBarrageBalloon_c::Spawn()
{
    SpawnDrifting(*this, Kind::WreckingBall);
}

void PhaseEntryWreckingballBarrageBalloon_c::SpawnBackground()
{
    SpawnScenery(*this, Kind::WreckingBall);
}

bool PhaseEntryWreckingballBarrageBalloon_c::IsFinished()
{
    return PassedScreenThreshold(0.7f, 4.0f, true);
}

void PhaseEntryWreckingballBarrageBalloonHARD_c::Reset()
{
    PhaseEntryBarrageBalloons_c::DropGone(*this);
}

void PhaseEntryWreckingballBarrageBalloonHARD_c::Spawn()
{
    SpawnDrifting(*this, Kind::WreckingBallHARD);
}

void PhaseEntryWreckingballBarrageBalloonHARD_c::SpawnBackground()
{
    SpawnScenery(*this, Kind::WreckingBallHARD);
}

bool PhaseEntryWreckingballBarrageBalloonHARD_c::IsFinished()
{
    // The line is at 0.42 against the plain wrecking ball's 0.7, and the skill factor is not
    // applied to it.
    return PassedScreenThreshold(0.42f, 3.0f, false);
}

void PhaseEntryNuclearBarrageBalloon_c::Reset()
{
    PhaseEntryBarrageBalloons_c::DropGone(*this);
}

void PhaseEntryNuclearBarrageBalloon_c::Spawn()
{
    SpawnDrifting(*this, Kind::Nuclear);
}

void PhaseEntryNuclearBarrageBalloon_c::SpawnBackground()
{
    SpawnScenery(*this, Kind::Nuclear);
}

bool PhaseEntryNuclearBarrageBalloon_c::IsFinished()
{
    return PassedScreenThreshold(0.85f, 0.2f, true);
}

// ---- pal cages ----

void SpawnPalCage(PhaseEntry_c& entry, Entity::EntityBarrageBalloon_c::Type::Enum kind)
{
    float const r = PhaseEntryBarrageBalloons_c::SpringSpeed(0.0f, false);
    // Read before the spawn, which clears it. Without a request this is kNoWorldX, and the cage
    // then goes where the plain table says.
    float const x = PhaseManager_c::Instance().m_palBalloonX;
    PhaseEntryBarrageBalloons_c::Append(
        entry, PhaseEntryBarrageBalloons_c::CreateBarrageBalloon(kind, false, r, nullptr, nullptr, x));
}

void PhaseEntryDoggyNormalBarrageBalloon_c::Spawn()
{
    SpawnPalCage(*this, Kind::DoggyNormal);
    PhaseManager_c::Instance().m_palBalloonX = PhaseEntryBarrageBalloons_c::kNoWorldX;
}
} // namespace Gravlin
