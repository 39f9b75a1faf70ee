#pragma once
// The hand-drawn formations: coin trails, heli-mine and mine fields as small text grids. Each table is
// built once at boot from its constant shape data (FormationTables.cpp); building a shape's record
// also makes the one phase entry that spawns it, whose count index is the record's place in its
// table. A grid is `height` rows, row 0 the top one; its width is row 0's length and a spawner reads
// exactly that many characters of every row (CellAt), so a longer row's extra characters never count
// and a shorter row reads as blanks beyond its end. GL thread only.
#include <cstddef>
#include <string>
#include <vector>

#include "game/entities/hazards/EntityMine.h"

namespace Gravlin
{
namespace Formation
{
// The grid's character at (row, column), a blank outside the grid or past the end of a short row.
char CellAt(char const* const* rows, int width, int height, int row, int column);
} // namespace Formation

namespace Coins
{
namespace START_LOCATION
{
// 0: column 0 is the screen's left column; 1: shifted right by a random whole number of columns.
enum Enum
{
    LEFT = 0,
    RANDOM = 1,
};
} // namespace START_LOCATION
namespace MOVEMENT_X
{
// 0 (and 2): direction +1; 1: alternating by a toggle kept across spawns; 3: random +1 or -1.
enum Enum
{
    RIGHT = 0,
    ALTERNATE = 1,
    RIGHT_TOO = 2,
    RANDOM = 3,
};
} // namespace MOVEMENT_X
namespace SPEED_X
{
// 0: a fixed sideways speed; 1: a random one per object.
enum Enum
{
    FIXED = 0,
    RANDOM = 1,
};
} // namespace SPEED_X

struct CoinShapeDescription_s
{
    CoinShapeDescription_s(char const* const* rows, int width, int height, int repeatMin, int repeatMax,
                           START_LOCATION::Enum startLocation, MOVEMENT_X::Enum movementX,
                           SPEED_X::Enum speedX, float spare, float rowSpacing);

    // Fills coinShapes from the coin shape data, making one coin entry per shape. Once, at boot; a
    // second call adds nothing (one log line).
    static void CreateTable();

    char const* const* rows;
    int width;
    int height;
    int repeatMin; // least number of extra stamps
    int repeatMax; // greatest number of extra stamps
    START_LOCATION::Enum startLocation;
    MOVEMENT_X::Enum movementX;
    SPEED_X::Enum speedX;
    float spareFloat;
    float rowSpacing;

    static std::vector<CoinShapeDescription_s> coinShapes;
    static unsigned countIndex; // the count index the next record gives its entry
};
} // namespace Coins

namespace HeliMines
{
namespace START_LOCATION = Coins::START_LOCATION;
namespace MOVEMENT_X = Coins::MOVEMENT_X;
namespace SPEED_X = Coins::SPEED_X;

struct HeliMineShapeDescription_s
{
    HeliMineShapeDescription_s(std::string const& name, Entity::EntityMine_c::Type::Enum mineType,
                               char const* const* rows, int width, int height, int repeatMin, int repeatMax,
                               START_LOCATION::Enum startLocation, MOVEMENT_X::Enum movementX,
                               SPEED_X::Enum speedX, float spare, float rowSpacing);

    static void CreateTable();
    // The index of the first shape of that name; the table's size when none has it.
    static std::size_t Find(std::string const& name);

    std::string name;
    char const* const* rows;
    int width;
    int height;
    int repeatMin;
    int repeatMax;
    START_LOCATION::Enum startLocation;
    MOVEMENT_X::Enum movementX;
    SPEED_X::Enum speedX;
    float spareFloat;
    float rowSpacing;

    static std::vector<HeliMineShapeDescription_s> mineShapes;
    static unsigned countIndex;
    static constexpr int MINES_PER_X_MAX = 8; // mine columns across the screen
};
} // namespace HeliMines

namespace Mines
{
namespace START_LOCATION = Coins::START_LOCATION;
namespace MOVEMENT_X = Coins::MOVEMENT_X;
namespace SPEED_X = Coins::SPEED_X;

struct MineShapeDescription_s
{
    MineShapeDescription_s(std::string const& name, Entity::EntityMine_c::Type::Enum mineType, bool hard,
                           char const* const* rows, int width, int height, int repeatMin, int repeatMax,
                           START_LOCATION::Enum startLocation, MOVEMENT_X::Enum movementX,
                           SPEED_X::Enum speedX, float spare, float rowSpacing);

    static void CreateTable();
    static std::size_t Find(std::string const& name);

    std::string name;
    bool hard; // its entry is a hard one (difficulty 3)
    char const* const* rows;
    int width;
    int height;
    int repeatMin;
    int repeatMax;
    START_LOCATION::Enum startLocation;
    MOVEMENT_X::Enum movementX;
    SPEED_X::Enum speedX;
    float spareFloat;
    float rowSpacing;

    static std::vector<MineShapeDescription_s> mineShapes;
    static unsigned countIndex; // shared by hard and normal shapes
    static constexpr int MINES_PER_X_MAX = 8;
};
} // namespace Mines

// The constant shape data the tables are built from, one row per shape in table order (the tests
// read it too).
namespace FormationData
{
struct CoinShape_s
{
    char const* const* rows;
    int height;
    int repeatMin;
    int repeatMax;
    int startLocation;
    int movementX;
    int speedX;
};
struct HeliShape_s
{
    char const* name;
    char const* const* rows;
    int height;
    int repeatMin;
    int repeatMax;
    int startLocation;
    int movementX;
    int speedX;
    float rowSpacing;
};
struct MineShape_s
{
    char const* name;
    bool hard;
    char const* const* rows;
    int height;
    int repeatMin;
    int repeatMax;
    int startLocation;
    int movementX;
    int speedX;
};
extern CoinShape_s const kCoinShapes[];
extern std::size_t const kCoinShapeCount;
extern HeliShape_s const kHeliShapes[];
extern std::size_t const kHeliShapeCount;
extern MineShape_s const kMineShapes[];
extern std::size_t const kMineShapeCount;
constexpr float kCoinSpare = 20.0f;
constexpr float kCoinRowSpacing = 1.0f;
constexpr float kHeliSpare = 20.0f;
constexpr float kMineSpare = 200.0f;
constexpr float kMineRowSpacing = 1.0f;
} // namespace FormationData
} // namespace Gravlin
