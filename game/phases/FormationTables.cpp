// The formation shape data and the tables built from it at boot.
#include "game/phases/FormationTables.h"

#include <cstring>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Singleton.h"
#include "engine/core/UIDGenerator.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntryHeliMines.h"
#include "game/phases/PhaseEntryMines.h"

namespace Gravlin
{
namespace FormationData
{
namespace
{
// Grids, top row first. Blanks are cells: trailing ones count towards row 0's width.
char const* const kCoin00[] = {"*", "*", "*", "*"};
// The grids kCoin01 to kCoin05 are the same single coin; their shapes differ only in the extra
// stamps the table gives them, from none at all for kCoin01 up to one to three for kCoin05.
char const* const kCoin01[] = {"*"};
char const* const kCoin02[] = {"*"};
char const* const kCoin03[] = {"*"};
char const* const kCoin04[] = {"*"};
char const* const kCoin05[] = {"*"};
char const* const kCoin06[] = {" * ", "* *"};
char const* const kCoin07[] = {" * ", "* *", " * "};
char const* const kCoin08[] = {" * ", "***", " * "};
char const* const kCoin09[] = {"**", "**"};
char const* const kCoin10[] = {" *", "* "};
// This grid and the next are mirror images, so a change to one needs the same change, reversed in
// each row, in the other. The blank third row counts towards the height of 4.
char const* const kCoin11[] = {" * ", "*  ", "   ", "*  "};
char const* const kCoin12[] = {" * ", "  *", "   ", "  *"};
char const* const kCoin13[] = {"* ", " *", "* ", " *"};
char const* const kCoin14[] = {" *", "* ", " *", "* "};
char const* const kCoin15[] = {"*", " ", "*", " "};
char const* const kCoin16[] = {"* ", "  *", "* ", "* "};
char const* const kCoin17[] = {"*  ", " **", "*  ", "*  "};
char const* const kCoin18[] = {"  *", "** ", " * ", "*  "};
char const* const kCoin19[] = {"* ", " *"};
// The tallest coin grid. An array carries no row count of its own, so the height in the shape
// table must be changed together with the rows: a larger height would let CellAt read past the
// array's end.
char const* const kCoin20[] = {"*  ", "** ", " * ", " **", "  *", "* *", " **", " * ", "** ", "*  "};
char const* const kHeli00[] = {"      * ", "     *  ", "    * B ", "    * B ", "    *   "};
// The first three rows of kHeli00, which the shape table pairs with a row spacing of 1.1 * 0.75 =
// 0.825 in place of 1.1. kHeli02 and kHeli03 are the mirror images of kHeli00 and this one.
char const* const kHeli01[] = {"      * ", "     *  ", "    * B "};
char const* const kHeli02[] = {" *      ", "  *     ", " B *    ", " B *    ", "   *    "};
char const* const kHeli03[] = {" *      ", "  *     ", " B *    "};
char const* const kHeli04[] = {" * ", "* *"};
char const* const kHeli05[] = {" *    C ", "* *  CC ", "    C   ", "   CC C ",
                               " C    C ", " CC     ", " CC   * ", "     * *"};
char const* const kHeli06[] = {" * ", "***"};
char const* const kHeli07[] = {" * ", "***", "   ", "   ***", " * "};
char const* const kHeli08[] = {"* *", " * "};
char const* const kHeli09[] = {"***", " * "};
char const* const kHeli10[] = {" *    ", "* *  C", " *    "};
char const* const kHeli11[] = {" * ", "***", " * "};
char const* const kHeli12[] = {"**", "**"};
char const* const kHeli13[] = {" * ", "*  ", "  C", "*  "};
char const* const kHeli14[] = {" * ", "  *", "C  ", "  *"};
// The grids kMine00 to kMine04 are one mine each. The shape table tells them apart by the extra
// stamps, from one or two for kMine01 to exactly four for kMine04, and marks the last three as
// hard.
char const* const kMine00[] = {"*"};
char const* const kMine01[] = {"*"};
char const* const kMine02[] = {"*"};
char const* const kMine03[] = {"*"};
char const* const kMine04[] = {"*"};
// The grids kMine05 to kMine13 repeat kHeli04 to kHeli12 cell for cell. They are separate arrays,
// so an edit to a heli-mine grid does not reach its mine twin.
char const* const kMine05[] = {" * ", "* *"};
char const* const kMine06[] = {" *    C ", "* *  CC ", "    C   ", "   CC C ",
                               " C    C ", " CC     ", " CC   * ", "     * *"};
char const* const kMine07[] = {" * ", "***"};
char const* const kMine08[] = {" * ", "***", "   ", "   ***", " * "};
char const* const kMine09[] = {"* *", " * "};
char const* const kMine10[] = {"***", " * "};
char const* const kMine11[] = {" *    ", "* *  C", " *    "};
char const* const kMine12[] = {" * ", "***", " * "};
char const* const kMine13[] = {"**", "**"};
// From here to kMine18 the '*' cells form one diagonal that starts in column 7 and steps one
// column left per row, growing from two rows to six.
char const* const kMine14[] = {"       *", "      * "};
char const* const kMine15[] = {"       *", "      * ", "     *  "};
char const* const kMine16[] = {"       *", "  C   * ", "     *  ", "    *   "};
char const* const kMine17[] = {"   C   *", "  C   * ", "     *  ", "    *   ", "   *    "};
char const* const kMine18[] = {"       *", "  C   * ", " C   *  ", "    *   ", "   *    ", "  *     "};
char const* const kMine19[] = {" * ", "*  ", "  C", "*  "};
char const* const kMine20[] = {" * ", "  *", "C  ", "  *"};
char const* const kMine21[] = {"* ", "C*", "* ", " *"};
char const* const kMine22[] = {" *", "* ", " *", "* "};
char const* const kMine23[] = {"*    ", "  C *", "*    ", "    *"};
char const* const kMine24[] = {"*   C   ", "     C *", "*  C    ", "     C *"};
// From here to kMine29 the '*' cells run down to the right from column 0, one column per row.
// Width and height grow together from 2 to 6, so the diagonal ends in the last column of the last
// row.
char const* const kMine25[] = {"* ", " *"};
char const* const kMine26[] = {"*  ", " * ", "  *"};
char const* const kMine27[] = {"* C ", " *  ", "  * ", "   *"};
char const* const kMine28[] = {"*   C", " *   ", "  *  ", "   * ", "C   *"};
char const* const kMine29[] = {"*     ", " *  C ", "  *   ", "   *  ", " C  * ", "     *"};
char const* const kMine30[] = {" * CC * ", "*  CC  *", "*  CC  *", " * CC * "};
char const* const kMine31[] = {"  * C * ", "  * C * ", "  * C * ", "  * C * ", "  * C * "};
// This grid and the next are mirror images. Their blanks hold the mines in place: at eight columns
// with a start of 0, the column in the text is the column on the screen.
char const* const kMine32[] = {" *      ", "*       "};
char const* const kMine33[] = {"      * ", "       *"};
char const* const kMine34[] = {" **     "};
char const* const kMine35[] = {"**    ** "};
char const* const kMine36[] = {"     ** "};
} // namespace

// Coin shapes: grid, height, extra stamps min and max, start, movement, speed.
// clang-format off
CoinShape_s const kCoinShapes[] = {
    {kCoin00, 4, 0, 0, 1, 3, 1},
    {kCoin01, 1, 0, 0, 1, 3, 1},
    {kCoin02, 1, 0, 1, 1, 3, 1},
    {kCoin03, 1, 0, 2, 1, 3, 1},
    {kCoin04, 1, 1, 2, 1, 3, 1},
    {kCoin05, 1, 1, 3, 1, 3, 1},
    {kCoin06, 2, 0, 0, 1, 3, 0},
    {kCoin07, 3, 0, 0, 1, 3, 0},
    {kCoin08, 3, 0, 0, 1, 0, 0},
    {kCoin09, 2, 0, 2, 1, 0, 0},
    {kCoin10, 2, 0, 0, 1, 3, 0},
    {kCoin11, 4, 0, 2, 1, 3, 0},
    {kCoin12, 4, 0, 2, 1, 3, 0},
    {kCoin13, 4, 0, 2, 1, 1, 0},
    {kCoin14, 4, 0, 2, 1, 1, 0},
    {kCoin15, 4, 0, 1, 1, 3, 0},
    {kCoin16, 4, 0, 2, 1, 3, 0},
    {kCoin17, 4, 0, 1, 1, 3, 0},
    {kCoin18, 4, 0, 2, 1, 3, 0},
    {kCoin19, 2, 0, 0, 0, 1, 0},
    {kCoin20, 10, 0, 1, 1, 1, 0},
};
// clang-format on
std::size_t const kCoinShapeCount = sizeof(kCoinShapes) / sizeof(kCoinShapes[0]);

// Heli-mine shapes: name, grid, height, extra stamps min and max, start, movement, speed, row spacing.
// clang-format off
HeliShape_s const kHeliShapes[] = {
    {"HMP_DEAD_RIGHT", kHeli00, 5, 0, 0, 0, 0, 1, 1.1f},
    {"HMP_SLOPE_RIGHT", kHeli01, 3, 0, 0, 0, 0, 1, 1.1f * 0.75f},
    {"HMP_DEAD_LEFT", kHeli02, 5, 0, 0, 0, 0, 1, 1.1f},
    {"HMP_SLOPE_LEFT", kHeli03, 3, 0, 0, 0, 0, 1, 1.1f * 0.75f},
    {"HMP_05", kHeli04, 2, 0, 2, 1, 3, 0, 1.1f},
    {"HMP_06", kHeli05, 8, 0, 1, 1, 3, 0, 1.1f},
    {"HMP_07", kHeli06, 2, 0, 1, 1, 0, 0, 1.1f},
    {"HMP_08", kHeli07, 5, 0, 0, 1, 0, 0, 1.1f},
    {"HMP_09", kHeli08, 2, 0, 1, 1, 3, 0, 1.1f},
    {"HMP_10", kHeli09, 2, 0, 1, 1, 0, 0, 1.1f},
    {"HMP_11", kHeli10, 3, 0, 1, 1, 3, 0, 1.1f},
    {"HMP_12", kHeli11, 3, 0, 1, 1, 0, 0, 1.1f},
    {"HMP_13", kHeli12, 2, 0, 1, 1, 0, 0, 1.1f},
    {"HMP_19", kHeli13, 4, 0, 1, 1, 3, 0, 1.1f},
    {"HMP_20", kHeli14, 4, 0, 1, 1, 3, 0, 1.1f},
};
// clang-format on
std::size_t const kHeliShapeCount = sizeof(kHeliShapes) / sizeof(kHeliShapes[0]);

// Mine shapes: name, hard, grid, height, extra stamps min and max, start, movement, speed.
// clang-format off
MineShape_s const kMineShapes[] = {
    {"MP_00", false, kMine00, 1, 2, 2, 1, 3, 1},
    {"MP_01", false, kMine01, 1, 1, 2, 1, 3, 1},
    {"MP_02", true, kMine02, 1, 3, 3, 1, 3, 1},
    {"MP_03", true, kMine03, 1, 3, 4, 1, 3, 1},
    {"MP_04", true, kMine04, 1, 4, 4, 1, 3, 1},
    {"MP_05", true, kMine05, 2, 0, 2, 1, 3, 0},
    {"MP_06", true, kMine06, 8, 0, 1, 1, 3, 0},
    {"MP_07", true, kMine07, 2, 0, 1, 1, 0, 0},
    {"MP_08", true, kMine08, 5, 0, 0, 1, 0, 0},
    {"MP_09", true, kMine09, 2, 0, 1, 1, 3, 0},
    {"MP_10", true, kMine10, 2, 0, 1, 1, 0, 0},
    {"MP_11", true, kMine11, 3, 0, 1, 1, 3, 0},
    {"MP_12", true, kMine12, 3, 0, 1, 1, 0, 0},
    {"MP_13", true, kMine13, 2, 0, 1, 1, 0, 0},
    {"MP_14", false, kMine14, 2, 0, 0, 1, 3, 0},
    {"MP_15", true, kMine15, 3, 0, 0, 1, 3, 0},
    {"MP_16", true, kMine16, 4, 0, 0, 1, 3, 0},
    {"MP_17", true, kMine17, 5, 0, 0, 1, 3, 0},
    {"MP_18", true, kMine18, 6, 0, 0, 1, 3, 0},
    {"MP_19", true, kMine19, 4, 0, 1, 1, 3, 0},
    {"MP_20", true, kMine20, 4, 0, 1, 1, 3, 0},
    {"MP_21", true, kMine21, 4, 0, 1, 1, 3, 0},
    {"MP_22", true, kMine22, 4, 0, 1, 1, 3, 0},
    {"MP_23", true, kMine23, 4, 0, 1, 1, 3, 0},
    {"MP_24", true, kMine24, 4, 0, 1, 1, 3, 0},
    {"MP_25", false, kMine25, 2, 0, 0, 0, 3, 0},
    {"MP_26", true, kMine26, 3, 0, 0, 0, 3, 0},
    {"MP_27", true, kMine27, 4, 0, 0, 0, 3, 0},
    {"MP_28", true, kMine28, 5, 0, 0, 0, 3, 0},
    {"MP_29", true, kMine29, 6, 0, 0, 0, 3, 0},
    {"MP_30", true, kMine30, 4, 0, 0, 1, 3, 1},
    {"MP_31", true, kMine31, 5, 0, 0, 1, 3, 1},
    {"MP_GUN_LEFT", false, kMine32, 2, 0, 0, 0, 3, 0},
    {"MP_GUN_RIGHT", false, kMine33, 2, 0, 0, 0, 3, 0},
    {"MP_ZEP_LEFT", false, kMine34, 1, 0, 0, 0, 0, 1},
    {"MP_ZEP_CENTRE", false, kMine35, 1, 0, 0, 0, 0, 1},
    {"MP_ZEP_RIGHT", false, kMine36, 1, 0, 0, 0, 0, 1},
};
// clang-format on
std::size_t const kMineShapeCount = sizeof(kMineShapes) / sizeof(kMineShapes[0]);
} // namespace FormationData

namespace Formation
{
// Width and height are the caller's, and the row is checked against that height before rows[row]
// is read, so the height must not exceed the array's real row count. A null grid or a null row
// reads as blanks.
char CellAt(char const* const* rows, int width, int height, int row, int column)
{
    if (rows == nullptr || row < 0 || row >= height || column < 0 || column >= width || rows[row] == nullptr)
    {
        return ' ';
    }
    char const* const text = rows[row];
    // The walk stops at the terminator, because a row may be shorter than the width and
    // text[column] would then lie outside the string. For the row "*" and column 3 it finds the
    // end at index 1 and returns a blank.
    for (int i = 0; i < column; ++i)
    {
        if (text[i] == '\0')
        {
            return ' ';
        }
    }
    // The walk checks only the characters before the column, so a column equal to the row's length
    // still meets the terminator here.
    return text[column] == '\0' ? ' ' : text[column];
}
} // namespace Formation

namespace
{
std::string NextName(char const* tag)
{
    return Engine::Templates::Singleton_c<Engine::General::UIDGenerator_c>::Instance().GenerateUID("B", tag);
}

// Trailing blanks count: " **     " gives 8 although its last mine is in column 2. A null grid or
// a null first row gives 0, and with that width CellAt answers a blank for every cell.
int RowZeroWidth(char const* const* rows)
{
    return rows != nullptr && rows[0] != nullptr ? static_cast<int>(std::strlen(rows[0])) : 0;
}
} // namespace

namespace Coins
{
// Empty until CreateTable runs, and CreateTable takes a table with records in it as already built.
std::vector<CoinShapeDescription_s> CoinShapeDescription_s::coinShapes;
unsigned CoinShapeDescription_s::countIndex = 0;

// Building a record has a side effect: it makes a phase entry and uses up a count index. Copying
// or moving a record does neither, so the vector may take in the temporary and regrow without
// making further entries. A record built outside CreateTable would shift the indices of those
// built after it.
CoinShapeDescription_s::CoinShapeDescription_s(char const* const* rows_, int width_, int height_,
                                               int repeatMin_, int repeatMax_,
                                               START_LOCATION::Enum startLocation_,
                                               MOVEMENT_X::Enum movementX_, SPEED_X::Enum speedX_,
                                               float spare, float rowSpacing_)
    : rows(rows_), width(width_), height(height_), repeatMin(repeatMin_), repeatMax(repeatMax_),
      startLocation(startLocation_), movementX(movementX_), speedX(speedX_), spareFloat(spare),
      rowSpacing(rowSpacing_)
{
    // The entry gets the index before it is advanced. At this moment the record is not in
    // coinShapes yet, since push_back runs after the constructor, so an entry can look up its
    // shape only later.
    new PhaseEntryCoins_c(NextName("COIN"), DIFFICULTY::Enum(1), TYPE::COINS, countIndex,
                          PhaseEntryCoins_c::m_defaultRelativeSpeed); // owned by the registries
    ++countIndex;
}

void CoinShapeDescription_s::CreateTable()
{
    // A second pass would append every shape again and make a second set of entries with indices
    // running on from the first.
    if (!coinShapes.empty())
    {
        DebugPrintf("FORMATIONS: the coin table exists already; not built again\n");
        return;
    }
    // Data order is index order: row 0 becomes record 0 with an entry of count index 0, and so on
    // to 20. Inserting a row in the middle renumbers all the shapes after it.
    for (std::size_t i = 0; i < FormationData::kCoinShapeCount; ++i)
    {
        FormationData::CoinShape_s const& d = FormationData::kCoinShapes[i];
        coinShapes.push_back(CoinShapeDescription_s(
            d.rows, RowZeroWidth(d.rows), d.height, d.repeatMin, d.repeatMax,
            static_cast<START_LOCATION::Enum>(d.startLocation), static_cast<MOVEMENT_X::Enum>(d.movementX),
            static_cast<SPEED_X::Enum>(d.speedX), FormationData::kCoinSpare, FormationData::kCoinRowSpacing));
    }
}
} // namespace Coins

namespace HeliMines
{
std::vector<HeliMineShapeDescription_s> HeliMineShapeDescription_s::mineShapes;
unsigned HeliMineShapeDescription_s::countIndex = 0;

// The mine type goes only to the entry; the record does not keep it.
HeliMineShapeDescription_s::HeliMineShapeDescription_s(
    std::string const& name_, Entity::EntityMine_c::Type::Enum mineType, char const* const* rows_, int width_,
    int height_, int repeatMin_, int repeatMax_, START_LOCATION::Enum startLocation_,
    MOVEMENT_X::Enum movementX_, SPEED_X::Enum speedX_, float spare, float rowSpacing_)
    : name(name_), rows(rows_), width(width_), height(height_), repeatMin(repeatMin_), repeatMax(repeatMax_),
      startLocation(startLocation_), movementX(movementX_), speedX(speedX_), spareFloat(spare),
      rowSpacing(rowSpacing_)
{
    new PhaseEntryHeliMines_c(NextName("HMI"), DIFFICULTY::Enum(1), TYPE::HELI_MINES, countIndex, 1.0f,
                              mineType); // owned by the registries
    ++countIndex;
}

void HeliMineShapeDescription_s::CreateTable()
{
    if (!mineShapes.empty())
    {
        DebugPrintf("FORMATIONS: the heli-mine table exists already; not built again\n");
        return;
    }
    for (std::size_t i = 0; i < FormationData::kHeliShapeCount; ++i)
    {
        FormationData::HeliShape_s const& d = FormationData::kHeliShapes[i];
        // Unlike coins and mines, which share one row spacing per table, each heli-mine shape
        // brings its own.
        mineShapes.push_back(HeliMineShapeDescription_s(
            d.name, Entity::EntityMine_c::Type::Helicopter, d.rows, RowZeroWidth(d.rows), d.height,
            d.repeatMin, d.repeatMax, static_cast<START_LOCATION::Enum>(d.startLocation),
            static_cast<MOVEMENT_X::Enum>(d.movementX), static_cast<SPEED_X::Enum>(d.speedX),
            FormationData::kHeliSpare, d.rowSpacing));
    }
}

// Looks for an exact match from the front, so the first of two equal names wins. Callers must
// compare the result with the table's size before using it as an index; before CreateTable has
// run, that size and the result are both 0. The number in a name is not the index: "HMP_05" is at
// 4 and "HMP_19" at 13.
std::size_t HeliMineShapeDescription_s::Find(std::string const& wanted)
{
    std::size_t i = 0;
    while (i < mineShapes.size() && mineShapes[i].name != wanted)
    {
        ++i;
    }
    return i;
}
} // namespace HeliMines

namespace Mines
{
std::vector<MineShapeDescription_s> MineShapeDescription_s::mineShapes;
// Hard and normal shapes draw from this one counter because they share one table; separate
// counters would break the match between an entry's index and its record's place.
unsigned MineShapeDescription_s::countIndex = 0;

// The hard flag chooses the entry's class, name tag and difficulty, 3 or 1. Both kinds are filed
// under TYPE::MINES, so the TYPE alone does not tell them apart.
MineShapeDescription_s::MineShapeDescription_s(
    std::string const& name_, Entity::EntityMine_c::Type::Enum mineType, bool hard_, char const* const* rows_,
    int width_, int height_, int repeatMin_, int repeatMax_, START_LOCATION::Enum startLocation_,
    MOVEMENT_X::Enum movementX_, SPEED_X::Enum speedX_, float spare, float rowSpacing_)
    : name(name_), hard(hard_), rows(rows_), width(width_), height(height_), repeatMin(repeatMin_),
      repeatMax(repeatMax_), startLocation(startLocation_), movementX(movementX_), speedX(speedX_),
      spareFloat(spare), rowSpacing(rowSpacing_)
{
    // Owned by the registries.
    if (hard)
    {
        new PhaseEntryMinesHARD_c(NextName("MINH"), DIFFICULTY::Enum(3), TYPE::MINES, countIndex, 1.0f,
                                  mineType);
    }
    else
    {
        new PhaseEntryMines_c(NextName("MINE"), DIFFICULTY::Enum(1), TYPE::MINES, countIndex, 1.0f, mineType);
    }
    // Advances for either kind: "MP_01" is normal with index 1, "MP_02" hard with 2, and "MP_14"
    // normal again with 14.
    ++countIndex;
}

void MineShapeDescription_s::CreateTable()
{
    if (!mineShapes.empty())
    {
        DebugPrintf("FORMATIONS: the mine table exists already; not built again\n");
        return;
    }
    // The named shapes at the end of the data follow the numbered ones, so "MP_31" has index 31
    // and "MP_GUN_LEFT" 32. A new numbered row placed before them would move them; code that goes
    // through Find by name is not affected.
    for (std::size_t i = 0; i < FormationData::kMineShapeCount; ++i)
    {
        FormationData::MineShape_s const& d = FormationData::kMineShapes[i];
        mineShapes.push_back(MineShapeDescription_s(
            d.name, Entity::EntityMine_c::Type::Explosive, d.hard, d.rows, RowZeroWidth(d.rows), d.height,
            d.repeatMin, d.repeatMax, static_cast<START_LOCATION::Enum>(d.startLocation),
            static_cast<MOVEMENT_X::Enum>(d.movementX), static_cast<SPEED_X::Enum>(d.speedX),
            FormationData::kMineSpare, FormationData::kMineRowSpacing));
    }
}

// Searches hard and normal shapes alike and returns the table's size when the name is missing,
// which is not a valid index.
std::size_t MineShapeDescription_s::Find(std::string const& wanted)
{
    std::size_t i = 0;
    while (i < mineShapes.size() && mineShapes[i].name != wanted)
    {
        ++i;
    }
    return i;
}
} // namespace Mines
} // namespace Gravlin
