// The pals' static tables: every kind's row, and the neutral answers for values outside 0..8 (9 is
// "no pal" in the screens and the cage), which must never read past a table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/pals/EntityLeash.h"

namespace
{
using Gravlin::Entity::EntityDoggy_c;
using Gravlin::Entity::EntityLeash_c;
using Type = EntityDoggy_c::Type;

// One expected row per pal kind, written out by hand so that the static tables are compared with
// literals and not with themselves. A row carries no kind number: its position in kRows is the
// kind, so the first test pairs kRows[k] with the enum value k. A deliberate change to a kind's
// table entry needs the same change here.
struct Row
{
    char const* name;
    Stage::Color3B skin;
    // Kept apart from the skin because the two may differ: DoggySpy is the one row where they do,
    // 125, 150, 165 against 85, 110, 145.
    Stage::Color3B button;
    char const* token;
    // Also decides the HasButton answer the test expects, which is true exactly when this text is
    // not empty.
    char const* buttonTexture;
    char const* freefall;
    // Outfit frame only, expected on the "doggyClothes" layer; the body frame under it is the same
    // for every kind, so the test holds it as a literal.
    char const* deploy;
    char const* hang;
    char const* canopy;
    // Index into the leash sprites, not the kind itself. Kinds 1 and 2 share leash 1, so from kind
    // 2 up the index is the kind minus one: DoggyWizard is kind 4 and has leash 3,
    // WIZARD_LEASH_00.
    int leash;
};

// Rows must stay in enum order, since inserting or swapping one shifts the expectations of the
// kinds after it.
Row const kRows[9] = {
    {"Normal",
     {237, 175, 85},
     {237, 175, 85},
     "DOGGY.CLOTHES.NORMAL",
     "BIOHAZARD_BUTTON_ICON_00",
     "NORMAL_FREEFALL_OUTFIT_00",
     "NORMAL_DEPLOY_OUTFIT_00",
     "NORMAL_HANGING_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     0},
    {"DoggyCoinMagnet",
     {255, 255, 255},
     {255, 255, 255},
     "DOGGY.CLOTHES.BANKER",
     "",
     "GOGS_FREEFALL_COINMAG_00",
     "DOG_BODY_DEPLOY00",
     "GOGS_HANG_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     1},
    {"DoggyBiker",
     {200, 100, 30},
     {200, 100, 30},
     "DOGGY.CLOTHES.BIKER",
     "PELTA_BUTTON_00",
     "BIKER_FREEFALL_OUTFIT_00",
     "BIKER_DEPLOY_OUTFIT_00",
     "BIKER_HANGING_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     1},
    {"DoggySpy",
     {125, 150, 165},
     {85, 110, 145},
     "DOGGY.CLOTHES.SPY",
     "JAMMER_BUTTON_00",
     "SPY_FREEFALL_OUTFIT_00",
     "SPY_DEPLOY_OUTFIT_00",
     "SPY_HANGING_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     2},
    {"DoggyWizard",
     {170, 105, 220},
     {170, 105, 220},
     "DOGGY.CLOTHES.WIZARD",
     "PET_DEE_BUTTON_00",
     "WIZARD_FREEFALL_OUTFIT_00",
     "WIZARD_DEPLOY_OUTFIT_00",
     "WIZARD_HANGING_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     3},
    {"DoggyPirate",
     {0, 150, 175},
     {0, 150, 175},
     "DOGGY.CLOTHES.PIRATE",
     "PIRATE_BUTTON_ICON_00",
     "PIRATE_FREEFALL_OUTFIT_00",
     "PIRATE_DEPLOY_OUTFIT_00",
     "PIRATE_HANGING_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     4},
    {"DoggyPilot",
     {135, 175, 70},
     {135, 175, 70},
     "DOGGY.CLOTHES.PILOT",
     "PET_CHOCKS_BUTTON_00",
     "PILOT_FREEFALL_OUTFIT_00",
     "PILOT_DEPLOY_OUTFIT_00",
     "PILOT_HANG_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     5},
    {"DoggyScientist",
     {60, 220, 215},
     {60, 220, 215},
     "DOGGY.CLOTHES.SCIENTIST",
     "",
     "ZOZIDURAD_FREEFALL_OUTFIT_00",
     "ZOZIDURAD_DEPLOY_OUTFIT_00",
     "ZOZIDURAD_HANG_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     6},
    {"DoggyGirl",
     {255, 140, 230},
     {255, 140, 230},
     "DOGGY.CLOTHES.GIRL",
     "PET_PLINKY_BUTTON_00",
     "PLINKY_FREEFALL_OUTFIT_00",
     "PLINKY_DEPLOY_OUTFIT_00",
     "PLINKY_HANG_OUTFIT_00",
     "PLINKS_CHUTE_HANG_00",
     7},
};

// Checks each channel separately, so a failure shows which one is off. The failure is reported at
// a line in this helper, not at the caller, so the kind number in the message is what leads back
// to the row.
void ExpectColour(Stage::Color3B actual, Stage::Color3B expected, int kind)
{
    EXPECT_EQ(actual.r, expected.r) << "kind " << kind;
    EXPECT_EQ(actual.g, expected.g) << "kind " << kind;
    EXPECT_EQ(actual.b, expected.b) << "kind " << kind;
}
} // namespace

TEST(DoggyTables, EveryKindHasItsRowAndItsTwoParachutingTables)
{
    for (int k = 0; k < 9; ++k)
    {
        auto const type = static_cast<Type::Enum>(k);
        Row const& row = kRows[k];
        EXPECT_STREQ(EntityDoggy_c::GetDogTypeEnumString(type), row.name);
        ExpectColour(EntityDoggy_c::GetSkinColour(type), row.skin, k);
        ExpectColour(EntityDoggy_c::GetButtonColour(type), row.button, k);
        EXPECT_EQ(EntityDoggy_c::GetToken(type), row.token);
        EXPECT_EQ(EntityDoggy_c::GetButtonTextureName(type), row.buttonTexture);
        // The std::string wrapper makes this compare text; two char pointers would be compared by
        // address.
        EXPECT_EQ(EntityDoggy_c::HasButton(type), std::string(row.buttonTexture) != "") << k;
        EXPECT_STREQ(EntityDoggy_c::GetFreefallOutfitName(type), row.freefall);
        EXPECT_STREQ(EntityDoggy_c::GetCanopyName(type), row.canopy);
        EXPECT_EQ(EntityDoggy_c::GetLeashType(type), row.leash);

        auto const* deploy = EntityDoggy_c::GetDeployAnimation(type);
        auto const* hang = EntityDoggy_c::GetHangAnimation(type);
        // Asserts, not expectations, because the entries are indexed next and a null table would
        // crash the run. A failure here ends the whole test, so later kinds and the leash tints go
        // unchecked.
        ASSERT_NE(deploy, nullptr);
        ASSERT_NE(hang, nullptr);
        // Entry order matters: the body comes first and the outfit second, followed by an entry
        // with no layer name.
        EXPECT_STREQ(deploy[0].m_layerName, "doggy");
        EXPECT_EQ(deploy[0].m_description.m_animationName, "DOG_DEPLOY_BODY_00");
        EXPECT_STREQ(deploy[1].m_layerName, "doggyClothes");
        EXPECT_EQ(deploy[1].m_description.m_animationName, row.deploy);
        EXPECT_STREQ(deploy[2].m_layerName, "");
        EXPECT_EQ(hang[0].m_description.m_animationName, "GOGS_HANG_BODY_00");
        EXPECT_EQ(hang[1].m_description.m_animationName, row.hang);
        EXPECT_STREQ(hang[2].m_layerName, "");
        EXPECT_EQ(deploy[1].m_description.m_fps, 30);
        EXPECT_EQ(hang[1].m_description.m_playType, Engine::AdvancedSprite::PlayType::Loop);
    }
    // Only the coin magnet and the biker have a tinted leash.
    Stage::Color3B tint;
    // The return value says whether the kind has a tint, and the colour comes back through the
    // second argument. The coin magnet and the biker share leash sprite 1, and these two colours
    // tell them apart.
    EXPECT_TRUE(EntityDoggy_c::GetLeashTint(Type::DoggyCoinMagnet, tint));
    ExpectColour(tint, {255, 220, 125}, 1);
    EXPECT_TRUE(EntityDoggy_c::GetLeashTint(Type::DoggyBiker, tint));
    ExpectColour(tint, {120, 155, 165}, 2);
    // The other seven kinds; only the refusal is checked, not what is left in the colour.
    for (int k : {0, 3, 4, 5, 6, 7, 8})
    {
        EXPECT_FALSE(EntityDoggy_c::GetLeashTint(static_cast<Type::Enum>(k), tint)) << k;
    }
}

TEST(DoggyTables, AKindOutsideTheNineGivesNeutralAnswers)
{
    // 9 is the first value past the end and catches a bound that is off by one, -1 catches a
    // missing lower bound, and the larger values land far outside on both sides.
    for (int k : {9, -1, 10, 1000, -1000})
    {
        auto const type = static_cast<Type::Enum>(k);
        EXPECT_FALSE(EntityDoggy_c::IsValidType(k));
        EXPECT_STREQ(EntityDoggy_c::GetDogTypeEnumString(type), "") << k;
        EXPECT_EQ(EntityDoggy_c::GetToken(type), "") << k;
        EXPECT_EQ(EntityDoggy_c::GetButtonTextureName(type), "") << k;
        EXPECT_FALSE(EntityDoggy_c::HasButton(type)) << k;
        // White is also the coin magnet's real colour, and leash 0 below is the plain pal's, so
        // neither answer by itself marks a kind as invalid.
        ExpectColour(EntityDoggy_c::GetSkinColour(type), {255, 255, 255}, k);
        ExpectColour(EntityDoggy_c::GetButtonColour(type), {255, 255, 255}, k);
        EXPECT_STREQ(EntityDoggy_c::GetFreefallOutfitName(type), "") << k;
        EXPECT_STREQ(EntityDoggy_c::GetCanopyName(type), "") << k;
        EXPECT_EQ(EntityDoggy_c::GetLeashType(type), 0) << k;
        // Null, not an empty table, so a caller has to check before indexing.
        EXPECT_EQ(EntityDoggy_c::GetDeployAnimation(type), nullptr) << k;
        EXPECT_EQ(EntityDoggy_c::GetHangAnimation(type), nullptr) << k;
    }
}

TEST(DoggyTables, TheKindsOwnTablesAndTheLeashSprites)
{
    // These tables are static members read directly, with no kind lookup or range check in
    // between. Only selected fields of each are pinned.
    EXPECT_EQ(EntityDoggy_c::m_animBikerGrowl[0].m_description.m_animationName, "BIKER_ATTACK_BODY_GRR_14");
    EXPECT_EQ(EntityDoggy_c::m_animBikerGrowl[1].m_description.m_playType,
              Engine::AdvancedSprite::PlayType::PingPong);
    EXPECT_EQ(EntityDoggy_c::m_animPirateSpin[0].m_description.m_fps, 15);
    EXPECT_EQ(EntityDoggy_c::m_animPirateSpin[0].m_description.m_playType,
              Engine::AdvancedSprite::PlayType::Once);
    EXPECT_EQ(EntityDoggy_c::m_animPirateSpinEnd[1].m_description.m_fps, 20);
    EXPECT_EQ(EntityDoggy_c::m_animPirateSpinEnd[1].m_description.m_direction,
              Engine::AdvancedSprite::PlayDirection::Backwards);
    // The outfit named next is also the free-fall outfit in the pirate's row of kRows, so renaming
    // that frame means changing both places.
    EXPECT_EQ(EntityDoggy_c::m_animPirateFreefall[0].m_description.m_animationName, "GOGS_FREEFALL_BODY_00");
    EXPECT_EQ(EntityDoggy_c::m_animPirateFreefall[1].m_description.m_animationName,
              "PIRATE_FREEFALL_OUTFIT_00");

    // Listed in leash type order, the numbers that the leash column of kRows refers to.
    char const* const sprites[8] = {"DOG_LEASH_ROPE_00",  "BIKE_LEASH_00",   "SPYDOG_LEASH_00",
                                    "WIZARD_LEASH_00",    "PIRATE_LEASH_00", "PILOT_LEASH_00",
                                    "ZOZIDURAD_LEASH_00", "PLINKY_LEASH_00"};
    for (int t = 0; t < 8; ++t)
    {
        EXPECT_STREQ(EntityLeash_c::GetSpriteName(t), sprites[t]);
    }
    // Out of range on either side falls back to the rope, the sprite of type 0, so a usable frame
    // name comes back, unlike the empty names given for an invalid kind.
    EXPECT_STREQ(EntityLeash_c::GetSpriteName(8), "DOG_LEASH_ROPE_00");
    EXPECT_STREQ(EntityLeash_c::GetSpriteName(-1), "DOG_LEASH_ROPE_00");
}
