// The coin spawn.
#include "game/phases/PhaseEntryCoins.h"

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "game/core/EffectSprites.h"
#include "game/core/GravlinGame.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/pickups/EntityCoin.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/FormationTables.h"

namespace Gravlin
{
namespace
{
// Columns are spread over 15 gaps, so column 0 lies on the left edge and column 15 on the right
// edge.
constexpr int kCoinColumns = 16;           // positions across the screen
constexpr float kCoinRowDistance = 170.0f; // world units between rows
// Largest random shift on each axis, in world units; small beside the row distance, so the shape
// stays readable.
constexpr float kCoinJitter = 15.0f;
// Spawn passes this to SpawnCoin as the sway amplitude.
constexpr float kCoinValue = 20.0f;

// Process-wide and never reset: directions alternate coin by coin across formations and runs.
bool s_coinDirectionToggle = false;

// False too when there is no game or no hero yet. The pet slots are indexed by pal type.
bool HeroHasPiratePal()
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c const* const hero = game != nullptr ? game->GetGravlin() : nullptr;
    return hero != nullptr && hero->m_petSlots[Entity::EntityDoggy_c::Type::Pirate].Get() != nullptr;
}
} // namespace

void PhaseEntryCoins_c::Spawn()
{
    using Engine::Maths::RandomFloatRange;
    auto const& table = Coins::CoinShapeDescription_s::coinShapes;
    // The count index picks the shape. It is unsigned, so only the upper end needs checking.
    if (m_countIndex >= table.size())
    {
        DebugPrintf("COINS: no coin shape %u; nothing spawned\n", m_countIndex);
        return;
    }
    Coins::CoinShapeDescription_s const& shape = table[m_countIndex];
    // The number of copies beyond the first: the loop below includes extra, so a draw of 2 stamps
    // the shape three times and 0 stamps it once.
    int const extra = Engine::Maths::RandomIntegerRangeInclusive(shape.repeatMin, shape.repeatMax, -1);
    // Asked once per formation, so its coins are all gold or all plain.
    bool const gold = HeroHasPiratePal();
    // Drawn once, so repeated copies stay lined up. A shape 4 wide has a bound of 12, which keeps
    // its last column within the 16.
    int const offset = Engine::Maths::RandomIntegerRangeExclusive(0, kCoinColumns - shape.width, -1);
    if (extra < 0)
    {
        return;
    }
    float const w = EffectSprites::WindowSize().x;
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    for (int s = 0; s <= extra; ++s)
    {
        for (int j = 0; j < shape.height; ++j)
        {
            // Rows are numbered on through the copies: with height 3, the first row of the second
            // copy is row 3, so copies follow without overlapping.
            int const c = s * shape.height + j;
            for (int k = 0; k < shape.width; ++k)
            {
                // A space in the shape is a gap. It is skipped before any direction is chosen, so
                // gaps do not disturb the alternation.
                if (Formation::CellAt(shape.rows, shape.width, shape.height, j, k) == ' ')
                {
                    continue;
                }
                int const column = shape.startLocation == Coins::START_LOCATION::RANDOM ? k + offset : k;
                b2Vec2 const screen(static_cast<float>(column) / static_cast<float>(kCoinColumns - 1) * w,
                                    0.0f);
                b2Vec2 p = camera != nullptr ? camera->ConvertScreenToWorld(screen) : screen;
                // Row 0 lies on the bottom edge and later rows hang below it: at spacing 1, row 2
                // is 340 world units down and comes into view later.
                p.y -= static_cast<float>(c) * kCoinRowDistance * shape.rowSpacing;
                p.x += RandomFloatRange(-kCoinJitter, kCoinJitter);
                p.y += RandomFloatRange(-kCoinJitter, kCoinJitter);
                float direction = 1.0f;
                if (shape.movementX == Coins::MOVEMENT_X::ALTERNATE)
                {
                    // The first alternating coin of the process goes -1, the next +1. Only
                    // alternating shapes flip the toggle.
                    direction = s_coinDirectionToggle ? 1.0f : -1.0f;
                    s_coinDirectionToggle = !s_coinDirectionToggle;
                }
                else if (shape.movementX == Coins::MOVEMENT_X::RANDOM)
                {
                    direction = Engine::Maths::RandomBool() ? 1.0f : -1.0f;
                }
                float const swing =
                    shape.speedX == Coins::SPEED_X::RANDOM ? RandomFloatRange(5.0f, 30.0f) : 20.0f;
                // No delay, and a speed scale of 0, which SpawnCoin reads as 1, so the coins drift
                // at the entry's own relative speed.
                AddSpawned(SpawnCoin(p, direction, swing, kCoinValue, gold, m_relativeSpeed, 0.0f, 0.0f));
            }
        }
    }
}

Entity::EntityCoin_c* PhaseEntryCoins_c::SpawnCoin(b2Vec2 const& position, float direction, float swaySpeed,
                                                   float swayAmplitude, bool gold, float relativeSpeed,
                                                   float delay, float speedScale)
{
    // Zero stands for no scaling and does not stop the coin: 1.5 with scale 0 stays 1.5, with
    // scale 2 it becomes 3.
    float const multiplier = relativeSpeed * (speedScale == 0.0f ? 1.0f : speedScale);
    return new Entity::EntityCoin_c(Entity::EntityFallSpeedController_c::SetupData(multiplier, delay),
                                    position, direction, swaySpeed, swayAmplitude, gold);
}
} // namespace Gravlin
