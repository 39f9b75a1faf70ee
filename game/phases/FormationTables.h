#pragma once
// The formation tables of the coin, heli-mine and mine formations: each CreateTable makes that kind's
// formation entries at boot. What exists now: the tables hold no formations yet, so CreateTable
// makes none. GL thread only.
namespace Gravlin
{
namespace Coins
{
struct CoinShapeDescription_s
{
    static void CreateTable() {}
};
} // namespace Coins
namespace HeliMines
{
struct HeliMineShapeDescription_s
{
    static void CreateTable() {}
};
} // namespace HeliMines
namespace Mines
{
struct MineShapeDescription_s
{
    static void CreateTable() {}
};
} // namespace Mines
} // namespace Gravlin
