#pragma once
// How spawn entries are filed: what an entry spawns (TYPE) and how hard it is (DIFFICULTY), with the
// text names of the types in enumeration order.
namespace Gravlin
{
struct TYPE
{
    enum Enum : int
    {
        MINES = 0,
        MINES_HARD = 1,
        HELI_MINES = 2,
        ZEP_BOUNCE = 3,
        ZEP_BOUNCE_HARD = 4,
        ZEP_WRECKING_BALL = 5,
        ZEP_NUCLEAR = 6,
        FOKKER = 7,
        FOKKER_HARD = 8,
        BOMBER = 9,
        BOMBER_HARD = 10,
        SIDEWINDER = 11,
        SIDEWINDER_HARD = 12,
        MISSILES = 13,
        ZEP_WRECKING_BALL_HARD = 14,
        FLAK = 15,
        COINS = 16,
        SECRET_PLANS = 17,
        BULLION = 18,
        TRAINING_PARACHUTE = 19,
        ZEP_DOGGY_NORMAL = 20,
        ZEP_DOGGY_COIN_MAGNET = 21,
        ZEP_DOGGY_SPY = 22,
        ZEP_DOGGY_BIKER = 23,
        ZEP_DOGGY_WIZARD = 24,
        ZEP_DOGGY_PIRATE = 25,
        ZEP_DOGGY_PILOT = 26,
        ZEP_DOGGY_SCIENTIST = 27,
        ZEP_DOGGY_GIRL = 28,
        ZEP_HEALTH = 29,
        ZEP_GUNSHIP = 30,
        ZEP_PIRATE = 31,
        RODIV_UVEDE = 32,
        WEATHER = 33,
        DELAY = 34,
    };
    // The number of types; as a value it means "no type".
    static constexpr int kCount = 35;
};

// 0 pickups and specials, 1 standard, 2 flak, 3 hard, 4 and 5 unused, 6 scripted boss content.
struct DIFFICULTY
{
    enum Enum : int
    {
    };
    static constexpr int kCount = 7;
    static constexpr int kBoss = 6;
};

// The enumerator's name ("MINES" ... "DELAY"); "NONE" for 35 and any other value.
char const* TypeName(int type);
} // namespace Gravlin
