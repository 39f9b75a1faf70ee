// The mine entries and the formation spawner that mine and heli-mine entries share.
#include "game/phases/PhaseEntryMines.h"

#include <algorithm>
#include <cmath>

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
#include "game/entities/pickups/EntityBullion.h"
#include "game/entities/pickups/EntityCoin.h"
#include "game/phases/FormationTables.h"
#include "game/phases/PhaseEntryBullion.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntryHeliMines.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
namespace
{
// The background objects' ranges of scale and speed factors.
constexpr float kBackgroundScaleMin = 0.25f;
constexpr float kBackgroundScaleMax = 0.65f;
// SpawnMine interpolates both ranges with the same random draw, so a smaller background object is
// also a slower one, which reads as distance.
constexpr float kBackgroundSpeedMin = 0.3f;
constexpr float kBackgroundSpeedMax = 0.5f;
constexpr float kPi = 3.14159265358979f;
// The number of columns spanning the window: column 0 lands on the left edge and column kColumns -
// 1 on the right edge. Shapes narrower than this can be shifted sideways in StampShape.
constexpr int kColumns = Mines::MineShapeDescription_s::MINES_PER_X_MAX;

// Process-wide and never reset: directions alternate object by object across formations and runs.
bool s_mineDirectionToggle = false;
// Kept apart from the mine toggle, so a heli-mine formation does not disturb the left-right
// alternation of normal mine formations.
bool s_heliMineDirectionToggle = false;

Engine::Camera::Camera_c* Camera()
{
    return Engine::GameBase_c::GetCurrentCamera();
}

// Without a current camera the screen point passes through unchanged, so callers still get a
// position but in screen units. ToWorldDistance follows the same rule.
b2Vec2 ToWorld(b2Vec2 const& screen)
{
    Engine::Camera::Camera_c const* const camera = Camera();
    return camera != nullptr ? camera->ConvertScreenToWorld(screen) : screen;
}

float ToWorldDistance(float distance)
{
    Engine::Camera::Camera_c const* const camera = Camera();
    return camera != nullptr ? camera->ConvertScreenDistanceToWorldDistance(distance) : distance;
}

// The spring's target becomes the entry's speed; its current value is what the formation gets.
float SpringSpeed(float relativeSpeed)
{
    Engine::Maths::Spring_c& spring = PhaseManager_c::Instance().m_relativeSpeedSpring;
    spring.SetTarget(relativeSpeed);
    return spring.GetCurrent();
}

// Moves the object down so that its top edge sits at the point.
void TopAt(Engine::Entity::Entity_c& entity, b2Vec2 const& point)
{
    // Relies on world y growing upwards and on the object existing, since its size is read from
    // it. A half height of 20 at base scale 3.5 moves the centre 70 units below the point.
    entity.SetPosition(point.x, point.y - entity.GetCullingHalfHeight() * entity.GetBaseScaleY());
}

// The braces fill Shape_s by position, so this order must follow its field order. Most of the
// fields are ints, and two swapped ones would still compile. The rows pointer is borrowed from the
// table, not copied.
Formation::Shape_s MineShape(Mines::MineShapeDescription_s const& d)
{
    return {d.rows,          d.width,     d.height, d.repeatMin, d.repeatMax,
            d.startLocation, d.movementX, d.speedX, d.rowSpacing};
}

Formation::Shape_s HeliShape(HeliMines::HeliMineShapeDescription_s const& d)
{
    return {d.rows,          d.width,     d.height, d.repeatMin, d.repeatMax,
            d.startLocation, d.movementX, d.speedX, d.rowSpacing};
}

void BackgroundMine(Entity::EntityMine_c::Type::Enum type, float relativeSpeed)
{
    b2Vec2 const size = EffectSprites::WindowSize();
    // The start is on the bottom edge, in the middle 60 percent of the width.
    b2Vec2 const p = ToWorld(b2Vec2(Engine::Maths::RandomFloatRange(0.2f, 0.8f) * size.x, 0.0f));
    float const direction = Engine::Maths::RandomFloatNormalised() < 0.5f ? -1.0f : 1.0f;
    float const speed = Engine::Maths::RandomFloatRange(0.5f, 3.0f);
    // The speed is reduced twice: by 0.9 here and by the 0.3 to 0.5 background factor in
    // SpawnMine. A relative speed of 1 therefore ends up between 0.27 and 0.45.
    Entity::EntityMine_c* const mine =
        PhaseEntryMines_c::CreateMine(type, p, true, false, 0.0f, direction, speed, 0.9f * relativeSpeed);
    // Null means that the background layer does not exist; the scenery is then left out.
    if (mine != nullptr)
    {
        TopAt(*mine, p);
    }
}
} // namespace

// Also stretches the row distance in StampShape: 0.05 of the window width times 3.5 gives 0.175 of
// the width between rows at a row spacing of 1. Changing it resizes the mines and spreads the rows
// together.
float const PhaseEntryMines_c::m_scale = 3.5f;
float const PhaseEntryMines_c::m_warningTime = 1.0f;
float const PhaseEntryMines_c::m_defaultRelativeSpeed = 1.0f;
float const PhaseEntryHeliMines_c::m_warningTime = 1.0f;
float const PhaseEntryHeliMines_c::m_defaultRelativeSpeed = 0.75f;

// The count index is later used as the row number in the mine shape table. It is not checked here;
// SpawnPattern rejects a bad one when the entry spawns.
PhaseEntryMines_c::PhaseEntryMines_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type,
                                     unsigned countIndex, float relativeSpeed,
                                     Entity::EntityMine_c::Type::Enum mineType)
    : PhaseEntry_c(std::move(name), difficulty, type, countIndex, relativeSpeed), m_mineType(mineType)
{
}

PhaseEntryMinesHARD_c::PhaseEntryMinesHARD_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type,
                                             unsigned countIndex, float relativeSpeed,
                                             Entity::EntityMine_c::Type::Enum mineType)
    : PhaseEntry_c(std::move(name), difficulty, type, countIndex, relativeSpeed), m_mineType(mineType)
{
}

PhaseEntryHeliMines_c::PhaseEntryHeliMines_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type,
                                             unsigned countIndex, float relativeSpeed,
                                             Entity::EntityMine_c::Type::Enum mineType)
    : PhaseEntry_c(std::move(name), difficulty, type, countIndex, relativeSpeed), m_mineType(mineType)
{
}

void PhaseEntryMines_c::Spawn()
{
    // The objects go into the entry's own list, which StandardIsFinished later scans to decide
    // whether the formation has passed.
    SpawnPattern(m_mineType, static_cast<int>(m_countIndex), SpringSpeed(m_relativeSpeed),
                 &m_spawnedEntities);
}

void PhaseEntryMines_c::SpawnBackground()
{
    BackgroundMine(m_mineType, m_relativeSpeed);
}

void PhaseEntryMinesHARD_c::Spawn()
{
    // Borrows the static spawner of the normal entry, because this class does not derive from it.
    // The objects still land in this entry's own list.
    PhaseEntryMines_c::SpawnPattern(m_mineType, static_cast<int>(m_countIndex), SpringSpeed(m_relativeSpeed),
                                    &m_spawnedEntities);
}

void PhaseEntryMinesHARD_c::SpawnBackground()
{
    BackgroundMine(m_mineType, m_relativeSpeed);
}

void PhaseEntryHeliMines_c::Spawn()
{
    SpawnPattern(Entity::EntityMine_c::Type::Helicopter, static_cast<int>(m_countIndex),
                 SpringSpeed(m_relativeSpeed), &m_spawnedEntities);
}

void PhaseEntryHeliMines_c::SpawnBackground()
{
    BackgroundMine(Entity::EntityMine_c::Type::Helicopter, m_relativeSpeed);
}

bool PhaseEntryHeliMines_c::IsFinished()
{
    return PassedScreenThreshold(PhaseManager_c::Instance().m_trainingRun ? 0.75f : 0.5f, 4.0f, true);
}

// Turns a table index into a Shape_s and hands it to StampShape. Passing false for heli selects
// the normal mines' direction toggle and coin rule.
void PhaseEntryMines_c::SpawnPattern(Entity::EntityMine_c::Type::Enum type, int shape, float relativeSpeed,
                                     SpawnedList* spawned)
{
    auto const& table = Mines::MineShapeDescription_s::mineShapes;
    // The sign is tested before the cast because a negative int would turn into a huge unsigned
    // number.
    if (shape < 0 || static_cast<std::size_t>(shape) >= table.size())
    {
        DebugPrintf("MINES: no mine shape %d; nothing spawned\n", shape);
        return;
    }
    StampShape(MineShape(table[static_cast<std::size_t>(shape)]), type, false, relativeSpeed, spawned);
}

void PhaseEntryHeliMines_c::SpawnPattern(Entity::EntityMine_c::Type::Enum type, int shape,
                                         float relativeSpeed, PhaseEntryMines_c::SpawnedList* spawned)
{
    auto const& table = HeliMines::HeliMineShapeDescription_s::mineShapes;
    if (shape < 0 || static_cast<std::size_t>(shape) >= table.size())
    {
        DebugPrintf("MINES: no heli-mine shape %d; nothing spawned\n", shape);
        return;
    }
    // Passing true selects the heli-mines' own direction toggle and their coin warning time and
    // speed factor.
    PhaseEntryMines_c::StampShape(HeliShape(table[static_cast<std::size_t>(shape)]), type, true,
                                  relativeSpeed, spawned);
}

// Walks every copy, row and column of the shape and makes one object per filled cell. Later rows
// and later copies lie further below the bottom edge, so they reach the screen later. Objects are
// created at the cell's point and then lowered by their own half height.
void PhaseEntryMines_c::StampShape(Formation::Shape_s const& shape, Entity::EntityMine_c::Type::Enum type,
                                   bool heli, float relativeSpeed, SpawnedList* spawned)
{
    using Engine::Maths::RandomFloatRange;
    // Counts copies beyond the first, as the loop below includes both ends. A draw of 2 stamps the
    // shape three times, one below the other.
    int const extra = Engine::Maths::RandomIntegerRangeInclusive(shape.repeatMin, shape.repeatMax, -1);
    b2Vec2 const size = EffectSprites::WindowSize();
    // Jitter pushes an object further down by up to 2 percent of the width. At a row spacing of 1
    // that is well below the 17.5 percent between rows, so the rows keep their order.
    float const jitter = ToWorldDistance(0.02f * size.x);
    float const spacing = ToWorldDistance(0.05f * size.x) * m_scale;
    // Drawn once per formation so that all copies line up. With 11 columns and a width of 4 the
    // range is 1 to 6, which keeps the shape's cells within columns 1 to 9 and leaves both edge
    // columns free. Used below when startLocation is 1.
    int const offset = shape.width < kColumns
                           ? Engine::Maths::RandomIntegerRangeInclusive(1, kColumns - shape.width - 1, -1)
                           : 0;
    // A reference, so each flip below outlives this call and the next formation carries on the
    // alternation.
    bool& toggle = heli ? s_heliMineDirectionToggle : s_mineDirectionToggle;
    // One flag per shape column, shared by all copies, so a column is announced once per
    // formation. The max guards against a negative width becoming an enormous vector size.
    std::vector<bool> warned(static_cast<std::size_t>(std::max(shape.width, 0)), false);
    bool placed = false;
    // Taken from the width, not the height, so the marker line keeps the same proportion to the
    // column spacing on any screen shape.
    float const warnY = 0.02f * size.x;
    for (int s = 0; s <= extra; ++s)
    {
        for (int j = 0; j < shape.height; ++j)
        {
            // The row number running on through all copies: with a height of 4, row 1 of the third
            // copy is 2 * 4 + 1 = 9. It sets both the depth below the screen and the phase of the
            // mine.
            int const c = s * shape.height + j;
            for (int k = 0; k < shape.width; ++k)
            {
                char const cell = Formation::CellAt(shape.rows, shape.width, shape.height, j, k);
                // Blank cells are left before any random draw or toggle flip, so gaps do not break
                // the left-right alternation.
                if (cell == ' ')
                {
                    continue;
                }
                int const column = shape.startLocation == 1 ? k + offset : k;
                // Dividing by kColumns - 1 rather than kColumns is what puts the last column
                // exactly on the right edge.
                float const x = static_cast<float>(column) / static_cast<float>(kColumns - 1) * size.x;
                b2Vec2 p = ToWorld(b2Vec2(x, warnY));
                // Row 2 at a row spacing of 1.5 starts three times the base spacing below the
                // marker line, plus the jitter.
                p.y -= static_cast<float>(c) * spacing * shape.rowSpacing + RandomFloatRange(0.0f, jitter);
                float direction = 1.0f;
                // Mode 1 alternates from one filled cell to the next, mode 3 picks a side at
                // random, and other values leave the direction at 1.
                if (shape.movementX == 1)
                {
                    direction = toggle ? 1.0f : -1.0f;
                    toggle = !toggle;
                }
                else if (shape.movementX == 3)
                {
                    direction = Engine::Maths::RandomBool() ? 1.0f : -1.0f;
                }
                float const speed = shape.speedX == 1 ? RandomFloatRange(0.5f, 3.0f) : 3.0f;
                Engine::Entity::Entity_c* made = nullptr;
                bool isMine = false;
                // An H cell makes a helicopter mine even inside a normal formation, while a star
                // takes the type the caller asked for.
                if (cell == '*' || cell == 'H')
                {
                    Entity::EntityMine_c::Type::Enum const mineType =
                        cell == 'H' ? Entity::EntityMine_c::Type::Helicopter : type;
                    // The phase depends on the row alone, so mines of one row share it and it
                    // advances by pi over kColumns per row. The first flag is true for a mine
                    // standing on the formation's very first filled cell.
                    made = CreateMine(mineType, p, false, !placed,
                                      static_cast<float>(c) * kPi / static_cast<float>(kColumns), direction,
                                      speed, relativeSpeed);
                    isMine = true;
                }
                else if (cell == 'C')
                {
                    float const warning = heli ? PhaseEntryHeliMines_c::m_warningTime : m_warningTime;
                    float const multiplier =
                        heli ? 2.0f * PhaseEntryHeliMines_c::m_defaultRelativeSpeed : m_defaultRelativeSpeed;
                    made = PhaseEntryCoins_c::SpawnCoin(p, direction, speed, 20.0f, false, relativeSpeed,
                                                        warning, multiplier);
                }
                else if (cell == 'B')
                {
                    // Bullion takes neither direction nor sideways speed, and uses the mines'
                    // warning time in both kinds of formation.
                    made = PhaseEntryBullion_c::SpawnBullion(p, relativeSpeed, m_warningTime);
                }
                if (made != nullptr)
                {
                    // Has to follow creation, because the half height is not known before. Mines,
                    // coins and bullion of different sizes thereby share one top line per row.
                    TopAt(*made, p);
                    if (spawned != nullptr)
                    {
                        spawned->push_back(std::make_unique<SpawnedPointer>(made));
                    }
                }
                // Coins and bullion get no marker. The marker is delayed by 0.2 seconds per row
                // within the shape, so a column whose first mine is in row 3 is announced after
                // 0.6 seconds.
                if (isMine && !warned[static_cast<std::size_t>(k)])
                {
                    DisplayWarning(std::max(static_cast<float>(j) * 0.2f, 0.0f), b2Vec2(x, warnY));
                    warned[static_cast<std::size_t>(k)] = true;
                }
                placed = true;
            }
        }
    }
    // One alert for the whole formation, however many columns were marked.
    PhaseManager_c::SoundAlert();
}

void PhaseEntryMines_c::DisplayWarning(float delay, b2Vec2 const& screenPoint)
{
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("UI");
    if (scene == nullptr || layer == nullptr)
    {
        return;
    }
    auto* system =
        new Engine::Effects::EffectsParticleSystem(layer, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
    // On failure the stopped system still goes to the effects manager, the same holder as on
    // success, so it is not left without one.
    if (!system->LoadFromPlist("Gravlin/Particles/WARNING_MINES.plist"))
    {
        DebugPrintf("MINES: the mine warning does not load; none shown\n");
        system->stopSystem();
        scene->m_effectsManager.AddEffect(system);
        return;
    }
    // Applied after the load so that these values win over the ones from the plist. Zero variance
    // keeps the particles' origin on the point itself.
    system->setPosVar(Stage::Vec2(0.0f, 0.0f));
    system->SetPosition(screenPoint);
    system->SetStartDelay(delay);
    scene->m_effectsManager.AddEffect(system);
}

// A single live object below the line keeps the entry running. An empty list, or one whose objects
// are all gone, counts as finished.
bool PhaseEntryMines_c::StandardIsFinished(PhaseEntry_c const& entry)
{
    float const t = PhaseManager_c::Instance().m_trainingRun ? 0.85f : 0.5f;
    // With a skill factor of 1 and a window 1000 high the line is at 500, or at 850 in a training
    // run. A larger factor raises the line and makes the entry last longer.
    float const line = t * PhaseSkill_c::Instance().m_factor * EffectSprites::WindowSize().y;
    // Converted once, so the loop can compare world positions directly; the x value plays no part.
    float const lineY = ToWorld(b2Vec2(0.0f, line)).y;
    for (auto const& pointer : entry.m_spawnedEntities)
    {
        Engine::Entity::Entity_c const* const entity = pointer->Get();
        if (entity != nullptr && entity->GetPosition().y < lineY)
        {
            return false;
        }
    }
    return true;
}

Entity::EntityMine_c* PhaseEntryMines_c::CreateMine(Entity::EntityMine_c::Type::Enum type,
                                                    b2Vec2 const& position, bool background, bool first,
                                                    float phase, float direction, float sidewaysSpeed,
                                                    float relativeSpeed)
{
    // The scale and background arguments change places between the two signatures, so take care
    // when adding a parameter.
    return SpawnMine(type, background, m_scale, position, first, phase, direction, sidewaysSpeed,
                     relativeSpeed);
}

Entity::EntityMine_c* PhaseEntryMines_c::SpawnMine(Entity::EntityMine_c::Type::Enum type, bool background,
                                                   float scale, b2Vec2 const& position, bool first,
                                                   float phase, float direction, float sidewaysSpeed,
                                                   float relativeSpeed)
{
    using Setup = Entity::EntityFallSpeedController_c::SetupData;
    char const* const layerName = background ? "BackgroundLayer" : "PlayLayer";
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer(layerName);
    if (layer == nullptr)
    {
        DebugPrintf("MINES: no layer %s, no mine made\n", layerName);
        return nullptr;
    }
    if (!background)
    {
        // A playfield mine keeps full scale, depth 0 and the unreduced speed; the random draw
        // below is for scenery.
        return new Entity::EntityMine_c(Setup(relativeSpeed, m_warningTime), *layer, true, type, position,
                                        scale, 0, first, phase, direction, sidewaysSpeed, 1.0f);
    }
    float n = Engine::Maths::RandomFloatNormalised();
    // Clamped so that the interpolation cannot leave the two ranges.
    n = n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
    // A draw of 0.5 gives a scale factor of 0.45 and a speed factor of 0.4.
    float const f = kBackgroundScaleMin + n * (kBackgroundScaleMax - kBackgroundScaleMin);
    float const g = kBackgroundSpeedMin + n * (kBackgroundSpeedMax - kBackgroundSpeedMin);
    // The depth is cut to a whole number, so the scale factors 0.25 to 0.65 give depths 2 to 6.
    // The same factor is passed again as the last argument, where a playfield mine has 1.
    return new Entity::EntityMine_c(Setup(relativeSpeed * g, m_warningTime), *layer, false, type, position,
                                    scale * f, static_cast<int>(10.0f * f), first, phase, direction,
                                    sidewaysSpeed, f);
}
} // namespace Gravlin
