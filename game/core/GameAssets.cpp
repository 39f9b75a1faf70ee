// The game's asset lists, fonts and icon table.
#include "game/core/GameAssets.h"

namespace Gravlin
{
namespace GameFonts
{
// Holds the constant tables that name the game's fonts, sprite sheets, textures, physics shapes,
// particle lists and text icons, and copies the loading ones into a caller's vectors.
// AppendLoadingLists walks the tables in a fixed order and is the one function here; the icon
// table, the two speedometer frames and the drip texture stay outside it and are read directly.
// The header's extern declarations give these constants external linkage, which a namespace-level
// const would otherwise lack, so the include must stay. An array's length is written both there
// and here, and the two must change together.
Engine::Debug::DebugDraw_c::FontDescription const Courier{100.0f, "Gravlin/Fonts/Courier@100.fnt",
                                                          "Gravlin/Fonts/Courier@100_0.png"};
// The size agrees with the number after the @ in both file names: 280 here, 100 for the other
// fonts. A font exported at another size needs the number and both paths changed together.
Engine::Debug::DebugDraw_c::FontDescription const CourierSubSet{280.0f, "Gravlin/Fonts/CourierSubSet@280.fnt",
                                                                "Gravlin/Fonts/CourierSubSet@280_0.png"};
Engine::Debug::DebugDraw_c::FontDescription const SynchroLet{100.0f, "Gravlin/Fonts/SynchroLet@100.fnt",
                                                             "Gravlin/Fonts/SynchroLet@100_0.png"};
Engine::Debug::DebugDraw_c::FontDescription const MarkerFelt{100.0f, "Gravlin/Fonts/MarkerFelt@100.fnt",
                                                             "Gravlin/Fonts/MarkerFelt@100_0.png"};
// Defining a font does not load it: AppendLoadingLists names each font it wants one by one, and
// this one is not among them.
Engine::Debug::DebugDraw_c::FontDescription const Minecraftia{100.0f, "Gravlin/Fonts/Minecraftia@100.fnt",
                                                              "Gravlin/Fonts/Minecraftia@100_0.png"};
} // namespace GameFonts

namespace GameAssets
{
// The path has no extension and is appended unchanged, as are the animated sheets and the
// textures. This entry lies under Shared/, whereas the paths in the other loading lists start with
// Gravlin/, so no common prefix can be factored out of the tables.
char const* const kSingleSpriteSheets[1] = {"Shared/SpriteSheets/Zones/Zones"};

// Entries are folder plus sheet name, in the order in which they are appended. Keep the comma
// after every entry: two neighbouring string literals without one join silently into a single
// path, and the array then ends in a null pointer. AppendLoadingLists would build a std::string
// from that null, which is undefined behaviour. A length larger than the number of entries has the
// same effect, while a smaller one fails to compile.
char const* const kAnimatedSpriteSheets[34] = {
    "Gravlin/SpriteSheets/Aircraft/Aircraft",
    "Gravlin/SpriteSheets/Aircraft/Aircraft2",
    "Gravlin/SpriteSheets/Rurur/Rurur",
    "Gravlin/SpriteSheets/Collectables/Collectables",
    "Gravlin/SpriteSheets/Doggy/Doggy",
    "Gravlin/SpriteSheets/Doggy/Doggy2",
    "Gravlin/SpriteSheets/Doggy/DoggyBikerOutfit",
    "Gravlin/SpriteSheets/Doggy/DoggyCoinOutfit",
    "Gravlin/SpriteSheets/Doggy/DoggyGirlOutfit",
    "Gravlin/SpriteSheets/Doggy/DoggyGirlParachute",
    "Gravlin/SpriteSheets/Doggy/DoggyNormalOutfit",
    "Gravlin/SpriteSheets/Doggy/DoggyParachute",
    "Gravlin/SpriteSheets/Doggy/DoggyPilotOutfit",
    "Gravlin/SpriteSheets/Doggy/DoggyPirateOutfit",
    "Gravlin/SpriteSheets/Doggy/DoggyScientistOutfit",
    "Gravlin/SpriteSheets/Doggy/DoggySpyOutfit",
    "Gravlin/SpriteSheets/Doggy/DoggyWizardOutfit",
    "Gravlin/SpriteSheets/Effects/Effects",
    "Gravlin/SpriteSheets/Gravlin/Gravlin",
    "Gravlin/SpriteSheets/Gravlin/Gravlin2",
    "Gravlin/SpriteSheets/Gravlin/Gravlin3",
    "Gravlin/SpriteSheets/Gravlin/Gravlin4",
    "Gravlin/SpriteSheets/Gravlin/GravlinBalloonParachute",
    "Gravlin/SpriteSheets/Gravlin/GravlinGore",
    "Gravlin/SpriteSheets/Gravlin/GravlinQuogParachute",
    "Gravlin/SpriteSheets/Gravlin/GravlinParachute",
    "Gravlin/SpriteSheets/Gravlin/GravlinParachutePig",
    "Gravlin/SpriteSheets/Gravlin/GravlinParachutesGoldAndPilot",
    "Gravlin/SpriteSheets/Gravlin/GravlinSpyParachute",
    "Gravlin/SpriteSheets/Missiles/Missiles",
    "Gravlin/SpriteSheets/UI/UI",
    "Gravlin/SpriteSheets/Uncompressed/Uncompressed",
    // The pals' ability frames.
    "Gravlin/SpriteSheets/Doggy/DoggyAbilities",
    // The in-game menus, the hints' arrow and the pal buttons' rim.
    "Gravlin/SpriteSheets/UI/Menu",
};

// A separate list from the sheets above: these go into the textures vector, again without an
// extension.
char const* const kTextures[2] = {"Gravlin/Tiling/CLOUD_MAIN_00", "Gravlin/Tiling/BACKDROP_00"};

char const* const kPhysicsShapes[6] = {
    "Gravlin/SpriteSheets/Aircraft/Aircraft2_BARRAGE_GUNSHIP_BODY_00.plist",
    "Gravlin/SpriteSheets/Aircraft/Aircraft_PIRATE_BARRAGE_BODY_00.plist",
    "Gravlin/SpriteSheets/Aircraft/Aircraft_BOMBER_BODY_00.plist",
    "Gravlin/SpriteSheets/Aircraft/Aircraft_BOUNCE_BARRAGE_BODY_00.plist",
    "Gravlin/SpriteSheets/Aircraft/Aircraft2_WRECKING_BARRAGE_00.plist",
    "Gravlin/SpriteSheets/Aircraft/Aircraft_NEW_MINE_00.plist",
};

// Each name becomes part of a file path letter for letter, so its spelling must match the file on
// disk: tidying a name here without renaming the file points the loader at another path. The list
// is only roughly alphabetical and nothing in this code searches it, so a new name can go
// anywhere. The comma and length rules of the sheet table hold here too.
char const* const kParticleNames[129] = {
    "ACHEIVE_SHIELD",
    "ACHIEVE_EXPLOSION",
    "ACHIEVE_EXPLOSION_STARS",
    "BALLOON_CHUTE",
    "BANANAS",
    "BIG_FOCKER_RURUR_TRAIL",
    "BIG_SPLASHER",
    "BIG_XPLOSION_FIREY",
    "BLACK_EXHAUST",
    "BLOOD_A",
    "BLOOD_MEDIUM",
    "BLOOD_SMALL",
    "BLOOD_SPLAT_A",
    "BLOOD_SPLAT_B",
    "BLOOD_SPLAT_BIG",
    "BLOOD_SPLAT_C",
    "BLOOD_SPLAT_SMALL",
    "BLOOD_SPLAT_SPRAY",
    "BLOOD_SPRAY",
    "BLOOD_TRAIL",
    "BOMB_SHOCKWAVE",
    "BOMB_TRAIL",
    "BOSS_WARNING",
    "BRIGHT_FLASH",
    "BROLLY_CHUTE",
    "BULLET_CASINGS",
    "BULLET_SPARKS",
    "BULLION_COLLECT",
    "BULLION_COLLECT_TRAIL",
    "CALIBRATE",
    "CHUTE_SHOCKWAVE",
    "COIN_COLLECT",
    "COIN_EXPLODE",
    "COLLECT_SMOKE",
    "COMBO_SLOT",
    "CONCERN_ALERT",
    "DANGER_ALERT",
    "DEAD_GLIMZ",
    "DEFAULT_CHUTE",
    "PLINKY_CHUTE",
    "ELECY_SHIELD",
    "ENTER_BLIMP",
    "EXPLOSION_FLASH",
    "FART_FROMBUM",
    "FART_SMOKE",
    "FIRE_EXPLOSION_LOWER",
    "FIRE_EXPLOSION_TOP",
    "FIRE_MOTES",
    "FLAK_FLASH_A",
    "FOAMING",
    "FOCKER_TRAIL",
    "GOGGLE_BIT",
    "GUN_SHIELD",
    "GUNSHIP_EXHAUST",
    "GUNSHIP_FOG",
    "FOGGY_GAS",
    "GOLD_CHUTE",
    "QUOG_CHUTE",
    "GUMBY",
    "HAT_BIT",
    "HEALTH_WARNING",
    "HIT_PUFF_A",
    "HIT_PUFF",
    "INITIAL_EXPLOSION",
    "JAMMER_SPLOSION",
    "JAMMER_SPLOSION_TOP",
    "JUMPER_BIT",
    "LID_SLAM",
    "LIGHTNING",
    "LOVE",
    "LOVE_BOMB_TRAIL",
    "LOVE_EXPLOSION",
    "MACH_SPEED",
    "METAL_CHUNK",
    "MISSILE_TRAIL_BOTTOM",
    "MISSILE_TRAIL_TOP",
    "MINE_GUNK",
    "MINE_SHOCKWAVE",
    "MINE_TAIL",
    "MINE_XPLOSION",
    "MISSILE_SHIMMER",
    "MUSTARD_GASSY",
    "NUCLEAR_TRAIL",
    "PADLOCK",
    "PAL_CHUTE",
    "PET_WARNING",
    "PIG_CHUTE",
    "PILOT_CHUTE",
    "PILOT_GUIDE",
    "PINK_SMOKE",
    "PIRATE_ENGINES",
    "PIRATE_GUIDE",
    "PLANS_COLLECT",
    "RADIATION_GAS",
    "RADIATION_TRAIL",
    "RAIN",
    "SHOCK_WAVE_A",
    "SHOE_BIT",
    "SIDEWINDER",
    "SMALL_XPLOSION_FIREY",
    "SMOKE_MINE_EXPLOSION_LOWER",
    "SMOKE_TRAIL_A",
    "SMOKE_TRAIL",
    "SMOKE_TRAIL_LOWER",
    "SMOKE_TRAIL_TOP",
    "SNOW",
    "SPANGLE_CHUTE",
    "SPARK_A",
    "SPARK_EXPLOSION",
    "SPARK_TRAIL",
    "SPARKS",
    "SPARKS_MINE_EXPLOSION",
    "SPARKS_MISSILE_EXPLO",
    "SPARKS_NUCLEAR",
    "SPY_CHUTE",
    "TELEPORT_IN",
    "TELEPORT_OUT",
    "TERMINAL_VELOCITY",
    "TOUCH_SCREEN",
    "TV_SPARKS",
    "TWEET",
    "VAPOUR_BURN",
    "WARNING_BOMBER",
    "WARNING_BARRAGE",
    "WARNING_MISSILE",
    "WARNING_MINES",
    "WARNING_FOCKERS",
    "WIND_TRAIL",
    "XPLOSION_SHOCKWAVE",
};

// Each row gives a token, the sprite frame it stands for and a number. Token and frame are
// independent strings: GOLD.COIN maps to KRUGERAND_00, and two tokens, FRONTEND.UI.HOLD.IPAD and
// FRONTEND.UI.HOLD.IPHONE, share one frame. Tokens are unique in the table, but one may begin
// another, as PIE does PIE.SMALL, so they have to be compared whole. Some frame names contain
// spaces, such as MR CHIEF_00, and must keep them. The number is 0 for the two coins, BULLION,
// PLAN and PIE, and 30 in all other rows.
Icon_s const kIcons[90] = {
    {"SILVER.COIN", "SILVER_DOLLAR_00", 0},
    {"GOLD.COIN", "KRUGERAND_00", 0},
    {"BULLION", "BULLION_00", 0},
    {"PLAN", "SECRET_PLANS_SMALLER", 0},
    {"ANGEL.WINGS", "ANGEL_WINGS_00", 30},
    {"COFFIN", "COFFIN_ICON_00", 30},
    {"WHISTLE", "WHISTLE_00", 30},
    {"PIE", "MOON_PIE_FACTORY_MOON_GLO_00", 0},
    {"PIE.SMALL", "PIE_SMALLER", 30},
    {"TV.SCREEN.IMAGE", "TV_SCREEN_IMAGE", 30},
    {"ACHIEVE.BADGE", "ACHIEVE_BADGE_00", 30},
    {"ACHIEVE.TOKEN", "ACHIEVE_TOKEN_00", 30},
    {"SELECT.ALIGN", "SELECT_ALIGN", 30},
    {"SELECT.SHOP", "SELECT_SHOP", 30},
    {"SELECT.STATIC", "SELECT_STATIC", 30},
    {"SELECT.TAP", "SELECT_TAP", 30},
    {"TV.STATIC", "TV_STATIC_TEXTURE_00", 30},
    {"PADLOCK", "PADLOCK", 30},
    {"PET.DECK.SLOT", "DECK_SLOT_00", 30},
    {"PET.DECK.SLOT.RIM", "PANEL_RIM_00", 30},
    {"PRESENT", "GIFT_BOX_00", 30},
    {"FLASH", "FLASH", 30},
    {"PARACHUTE.NORMAL", "BEXO_CHUTE_HANG_00", 30},
    {"PARACHUTE.DOG.NORMAL", "VINDLE_CHUTE_HANG_00", 30},
    {"PARACHUTE.DOG.GIRL", "PLINKS_CHUTE_HANG_00", 30},
    {"PARACHUTE.BALLOONS", "BALLOON_CHUTE_HANG_00", 30},
    {"PARACHUTE.SPY", "SPY_CHUTE_HANG_00", 30},
    {"PARACHUTE.QUOG", "QUOG_CHUTE_HANG_00", 30},
    {"PARACHUTE.GUMBY", "GUMBEE_CHUTE_HANG_00", 30},
    {"PARACHUTE.BROLLY", "BROLLY_CHUTE_HANG_00", 30},
    {"PARACHUTE.BANANA", "BANANA_CHUTE_HANG_00", 30},
    {"PARACHUTE.SPANGLE", "SPANGLE_CHUTE_HANG_00", 30},
    {"PARACHUTE.PILOT", "PILOT_CHUTE_HANG_00", 30},
    {"PARACHUTE.PIG", "PIGGY_CHUTE_HANG_00", 30},
    {"PARACHUTE.GOLDEN", "GOLDEN_CHUTE_HANG_00", 30},
    {"BEXO.NAKED", "BEXO_HANGING__NAKED_00", 30},
    {"BEXO.CLOTHES.BOOTS.NORMAL", "BEXO_HANGING__BOOTS_00", 30},
    {"BEXO.CLOTHES.JUMPER.NORMAL", "BEXO_HANGING__JUMPER_00", 30},
    {"BEXO.CLOTHES.CHUTE.NORMAL", "BEXO_HANGING__CHUTE_00", 30},
    {"BEXO.CLOTHES.HAT.NORMAL", "BEXO_HANGING__HAT_00", 30},
    {"BEXO.CLOTHES.HAIR.NORMAL", "BEXO_HANGING_HAIR_00", 30},
    {"BEXO.CLOTHES.SCARF.NORMAL", "BEXO_SCARF_00", 30},
    {"BEXO.CLOTHES.SCARF.BARKCITY", "BARK_CITY__SCARF_00", 30},
    {"BEXO.CLOTHES.SCARF.GRANKNIT", "GRAN_KNIT__SCARF_00", 30},
    {"BEXO.CLOTHES.SCARF.SCHOOLTIE", "SCHOOL_TIE__SCARF_00", 30},
    {"BEXO.CLOTHES.SCARF.TROOPER", "TROOPER__SCARF_00", 30},
    {"BEXO.CLOTHES.SCARF.WHO", "WHO__SCARF_00", 30},
    {"BEXO.CLOTHES.SCARF.SPIV", "SPIV__TIE_00", 30},
    {"BEXO.CLOTHES.SCARF.POLKA", "POLKA_TIE__SCARF_00", 30},
    {"BEXO.CLOTHES.SCARF.PLINKS", "PLINKS__SCARF_00", 30},
    {"BEXO.CLOTHES.SCARF.PIRATE", "PIRATE__SCARF_00", 30},
    {"BEXO.CLOTHES.SCARF.SAUSAGES", "SAUSAGE_SCARF_00", 30},
    {"BEXO.CLOTHES.SCARF.SNAKE", "SAMMY__SCARF_00", 30},
    {"DOGGY.NAKED", "GOGS_HANG_BODY_00", 30},
    {"DOGGY.CLOTHES.BIKER", "BIKER_HANGING_OUTFIT_00", 30},
    {"DOGGY.CLOTHES.BANKER", "GOGS_HANG_OUTFIT_00", 30},
    {"DOGGY.CLOTHES.NORMAL", "NORMAL_HANGING_OUTFIT_00", 30},
    {"DOGGY.CLOTHES.PILOT", "PILOT_HANG_OUTFIT_00", 30},
    {"DOGGY.CLOTHES.PIRATE", "PIRATE_HANGING_OUTFIT_00", 30},
    {"DOGGY.CLOTHES.SCIENTIST", "ZOZIDURAD_HANG_OUTFIT_00", 30},
    {"DOGGY.CLOTHES.SPY", "SPY_HANGING_OUTFIT_00", 30},
    {"DOGGY.CLOTHES.WIZARD", "WIZARD_HANGING_OUTFIT_00", 30},
    {"DOGGY.CLOTHES.GIRL", "PLINKY_HANG_OUTFIT_00", 30},
    {"RANK.NUB", "NUB_00", 30},
    {"RANK.GREENBOY", "GREEN_00", 30},
    {"RANK.FODDER", "FODDER_00", 30},
    {"RANK.JUMPNUGGET", "JUMP_NUGGET_00", 30},
    {"RANK.SERGEANTBEXO", "SGT_BEXO_00", 30},
    {"RANK.FOOMASTER", "FOO_MASTER_00", 30},
    {"RANK.AIRCATCHER", "AIR_CATCHER_00", 30},
    {"RANK.FLAKATEER", "FLAKATEER_00", 30},
    {"RANK.ZEPPSWOOPER", "ZEPP_SWOOPER_00", 30},
    {"RANK.CAPTAINBEXO", "CAPT_BEXO_00", 30},
    {"RANK.SKYSHERIFF", "SKY_SHERIFF_00", 30},
    {"RANK.ACE", "ACE_00", 30},
    {"RANK.MRCHIEF", "MR CHIEF_00", 30},
    {"RANK.BULLYBASHER", "RURUR BASHER_00", 30},
    {"RANK.GENERALBEXO", "GENERAL BEXO_00", 30},
    {"RANK.BEXOTHEMAN", "BEXO THE MAN_00", 30},
    {"RANK.BACKGROUND.SILVER.RING", "RANK_BITS_SILVER_RING_00", 30},
    {"RANK.BACKGROUND.SILVER.SHIELD", "RANK_BITS_SILVER_SHIELD_00", 30},
    {"RANK.BACKGROUND.GOLD.SHIELD", "RANK_BITS_GOLD_SHIELD_00", 30},
    {"FRONTEND.UI.HOLD.IPAD", "GENERIC_IPAD_HOLD_00", 30},
    {"FRONTEND.UI.HOLD.IPHONE", "GENERIC_IPAD_HOLD_00", 30},
    {"FRONTEND.UI.HEADPHONES", "HEAD_PHONES_00", 30},
    {"FRONTEND.UI.SUPER-QUOG-VISION", "SUPER-QUOG-VISION", 30},
    {"INSTRUCTIONS.FREEFALL.IPAD", "GENERIC_IPAD_TILT", 30},
    {"INSTRUCTIONS.CHUTE.IPAD", "GENERIC_IPAD_CHUTE", 30},
    {"INSTRUCTIONS.FASTFALL.IPAD", "GENERIC_IPAD_FASTFALL", 30},
    {"INSTRUCTIONS.THUMBPRINT", "THUMB_PRINT", 30},
};

// A bare frame name like those in the icon table, but without a token, so it cannot be reached
// through kIcons.
char const* const kSpeedoGaugeFrame = "SPEED_GAUGE_00";
char const* const kSpeedoDialFrame = "SPEED_DIAL_00";
// Written with a leading slash and its extension, unlike the entries of kTextures, and not part of
// that list: AppendLoadingLists does not add it.
char const* const kLoadingDripTexture = "/LoadingScreen/QUOG_DRIP.png";

// Five of the six parameters have the same type, so swapped arguments still compile; note that
// particleSystems comes before physicsShapes here although it is filled last. Nothing is cleared
// or checked for duplicates, so a second call on the same vectors doubles every entry. Starting
// from empty vectors, one call leaves 1 single sheet, 34 animated sheets, 2 textures, 129 particle
// systems, 6 physics shapes and 4 fonts.
void AppendLoadingLists(std::vector<std::string>& singleSpriteSheets,
                        std::vector<std::string>& animatedSpriteSheets, std::vector<std::string>& textures,
                        std::vector<std::string>& particleSystems, std::vector<std::string>& physicsShapes,
                        std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>& fonts)
{
    // The range loops take their count from the array type, so a longer table needs no change
    // here.
    for (char const* name : kSingleSpriteSheets)
    {
        singleSpriteSheets.emplace_back(name);
    }
    for (char const* name : kAnimatedSpriteSheets)
    {
        animatedSpriteSheets.emplace_back(name);
    }
    for (char const* name : kTextures)
    {
        textures.emplace_back(name);
    }
    for (char const* name : kPhysicsShapes)
    {
        physicsShapes.emplace_back(name);
    }
    // Fonts go in as addresses, not copies. The constants live until the program ends, so the
    // pointers stay valid after this call, and the receiver must not delete them.
    fonts.push_back(&GameFonts::Courier);
    fonts.push_back(&GameFonts::CourierSubSet);
    fonts.push_back(&GameFonts::SynchroLet);
    fonts.push_back(&GameFonts::MarkerFelt);
    for (char const* name : kParticleNames)
    {
        // The first literal is wrapped in std::string because two plain character pointers cannot
        // be added. For the first entry the result is Gravlin/Particles/ACHEIVE_SHIELD.plist; the
        // vector holds its own string, independent of the table.
        particleSystems.push_back(std::string("Gravlin/Particles/") + name + ".plist");
    }
}
} // namespace GameAssets
} // namespace Gravlin
