// The pals' static tables: per kind its type name, colours, text-icon token, ability button, outfit
// frames, canopy and leash look, and the compound-sprite animation tables built from them. Every query
// takes any value: a kind outside 0..8 gets the neutral answer and never reads past a table.
#include "game/entities/pals/EntityDoggy.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::AdvancedSprite::PlayDirection;
using Engine::AdvancedSprite::PlayType;
using Engine::AdvancedSprite::SpriteDescription_c;

// One kind's whole look. The pointers refer to string literals, so the queries can hand them out
// without copying or freeing.
struct KindRow
{
    char const* m_typeName;
    Stage::Color3B m_skin;
    // Equal to the skin colour except for the spy, whose button is 85, 110, 145 against a skin of
    // 125, 150, 165.
    Stage::Color3B m_button;
    char const* m_token;
    // An empty text here is what makes HasButton answer false.
    char const* m_buttonTexture;
    char const* m_freefallOutfit;
    char const* m_deployOutfit;
    char const* m_hangOutfit;
    char const* m_canopy;
    // A look number, not the kind's index: the coin magnet and the biker share look 1, so from the
    // spy on it is one less than the kind (spy is kind 3, look 2).
    int m_leashType;
    // Set for the two kinds that share look 1; their tints are what tell the two leashes apart.
    // The other rows carry white and false.
    bool m_leashTinted;
    Stage::Color3B m_leashTint;
};

constexpr Stage::Color3B kWhite{255, 255, 255};

// Rows stand in the order of Type::Enum, because Row indexes by the enum value; a swapped pair
// would swap two kinds' looks. A surplus row fails to compile, but a missing one compiles and
// leaves null pointers, which GetToken and GetButtonTextureName would then turn into a
// std::string.
KindRow const kKinds[EntityDoggy_c::kNumTypes] = {
    {"Normal",
     {237, 175, 85},
     {237, 175, 85},
     "DOGGY.CLOTHES.NORMAL",
     "BIOHAZARD_BUTTON_ICON_00",
     "NORMAL_FREEFALL_OUTFIT_00",
     "NORMAL_DEPLOY_OUTFIT_00",
     "NORMAL_HANGING_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     0,
     false,
     kWhite},
    {"DoggyCoinMagnet",
     {255, 255, 255},
     {255, 255, 255},
     "DOGGY.CLOTHES.BANKER",
     "",
     "GOGS_FREEFALL_COINMAG_00",
     "DOG_BODY_DEPLOY00",
     "GOGS_HANG_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     1,
     true,
     {255, 220, 125}},
    {"DoggyBiker",
     {200, 100, 30},
     {200, 100, 30},
     "DOGGY.CLOTHES.BIKER",
     "PELTA_BUTTON_00",
     "BIKER_FREEFALL_OUTFIT_00",
     "BIKER_DEPLOY_OUTFIT_00",
     "BIKER_HANGING_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     1,
     true,
     {120, 155, 165}},
    {"DoggySpy",
     {125, 150, 165},
     {85, 110, 145},
     "DOGGY.CLOTHES.SPY",
     "JAMMER_BUTTON_00",
     "SPY_FREEFALL_OUTFIT_00",
     "SPY_DEPLOY_OUTFIT_00",
     "SPY_HANGING_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     2,
     false,
     kWhite},
    {"DoggyWizard",
     {170, 105, 220},
     {170, 105, 220},
     "DOGGY.CLOTHES.WIZARD",
     "PET_DEE_BUTTON_00",
     "WIZARD_FREEFALL_OUTFIT_00",
     "WIZARD_DEPLOY_OUTFIT_00",
     "WIZARD_HANGING_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     3,
     false,
     kWhite},
    {"DoggyPirate",
     {0, 150, 175},
     {0, 150, 175},
     "DOGGY.CLOTHES.PIRATE",
     "PIRATE_BUTTON_ICON_00",
     "PIRATE_FREEFALL_OUTFIT_00",
     "PIRATE_DEPLOY_OUTFIT_00",
     "PIRATE_HANGING_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     4,
     false,
     kWhite},
    {"DoggyPilot",
     {135, 175, 70},
     {135, 175, 70},
     "DOGGY.CLOTHES.PILOT",
     "PET_CHOCKS_BUTTON_00",
     "PILOT_FREEFALL_OUTFIT_00",
     "PILOT_DEPLOY_OUTFIT_00",
     "PILOT_HANG_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     5,
     false,
     kWhite},
    {"DoggyScientist",
     {60, 220, 215},
     {60, 220, 215},
     "DOGGY.CLOTHES.SCIENTIST",
     "",
     "ZOZIDURAD_FREEFALL_OUTFIT_00",
     "ZOZIDURAD_DEPLOY_OUTFIT_00",
     "ZOZIDURAD_HANG_OUTFIT_00",
     "VINDLE_CHUTE_HANG_00",
     6,
     false,
     kWhite},
    {"DoggyGirl",
     {255, 140, 230},
     {255, 140, 230},
     "DOGGY.CLOTHES.GIRL",
     "PET_PLINKY_BUTTON_00",
     "PLINKY_FREEFALL_OUTFIT_00",
     "PLINKY_DEPLOY_OUTFIT_00",
     "PLINKY_HANG_OUTFIT_00",
     "PLINKS_CHUTE_HANG_00",
     7,
     false,
     kWhite},
};

// The range check behind the queries: 8 gives the girl's row, while 9 or a negative value gives
// null, and each caller then picks its neutral answer.
KindRow const* Row(EntityDoggy_c::Type::Enum type)
{
    int const index = static_cast<int>(type);
    return EntityDoggy_c::IsValidType(index) ? &kKinds[index] : nullptr;
}

// For the tables that need their own speed, play type or direction; DOGGY_TABLE leaves these at
// the description's defaults.
SpriteDescription_c Described(char const* name, int fps, PlayType::Enum playType,
                              PlayDirection::Enum direction)
{
    SpriteDescription_c description(name);
    description.m_fps = fps;
    description.m_playType = playType;
    description.m_direction = direction;
    return description;
}

// A two-layer table: the body sprite on "doggy", the outfit on "doggyClothes", then the end entry.
#define DOGGY_TABLE(body, outfit)                                                                            \
    {                                                                                                        \
        {"doggy", SpriteDescription_c(body)}, {"doggyClothes", SpriteDescription_c(outfit)},                 \
        {                                                                                                    \
            "", SpriteDescription_c()                                                                        \
        }                                                                                                    \
    }
// k goes straight into kKinds with no range check, so it must be a literal from 0 to 8.
#define DOGGY_DEPLOY(k) DOGGY_TABLE(EntityDoggy_c::kDeployBodyName, kKinds[k].m_deployOutfit)
#define DOGGY_HANG(k) DOGGY_TABLE(EntityDoggy_c::kHangBodyName, kKinds[k].m_hangOutfit)
} // namespace

char const* const EntityDoggy_c::kFreefallBodyName = "GOGS_FREEFALL_BODY_00";
char const* const EntityDoggy_c::kDeployBodyName = "DOG_DEPLOY_BODY_00";
char const* const EntityDoggy_c::kHangBodyName = "GOGS_HANG_BODY_00";

// Stands below kKinds and the body names because its entries copy from them as the program starts,
// and objects in one source file are initialised from top to bottom. The second size, 3, is body,
// outfit and end entry; another layer would need a larger size here and in the header.
EntityDoggy_c::AnimTable EntityDoggy_c::m_animDeploy[kNumTypes][3] = {
    DOGGY_DEPLOY(0), DOGGY_DEPLOY(1), DOGGY_DEPLOY(2), DOGGY_DEPLOY(3), DOGGY_DEPLOY(4),
    DOGGY_DEPLOY(5), DOGGY_DEPLOY(6), DOGGY_DEPLOY(7), DOGGY_DEPLOY(8),
};
// Indexed by kind like the deploy tables, so the numbers must run from 0 to 8 in order.
EntityDoggy_c::AnimTable EntityDoggy_c::m_animHang[kNumTypes][3] = {
    DOGGY_HANG(0), DOGGY_HANG(1), DOGGY_HANG(2), DOGGY_HANG(3), DOGGY_HANG(4),
    DOGGY_HANG(5), DOGGY_HANG(6), DOGGY_HANG(7), DOGGY_HANG(8),
};
EntityDoggy_c::AnimTable EntityDoggy_c::m_animBikerAttack[3] =
    DOGGY_TABLE("BIKER_ATTACK_BODY_00", "BIKER_ATTACK_OUTFIT_00");
// Body and outfit are separate sprites with nothing here to tie them together, so both get the
// same speed and play type; a change to one alone would let the outfit drift off the body.
EntityDoggy_c::AnimTable EntityDoggy_c::m_animBikerGrowl[3] = {
    {"doggy", Described("BIKER_ATTACK_BODY_GRR_14", 30, PlayType::PingPong, PlayDirection::Forwards)},
    {"doggyClothes",
     Described("BIKER_ATTACK_OUTFIT_GRR_14", 30, PlayType::PingPong, PlayDirection::Forwards)},
    {"", SpriteDescription_c()},
};
EntityDoggy_c::AnimTable EntityDoggy_c::m_animPirateSpin[3] = {
    {"doggy", Described("PIRATE_SPIN_BODY_00", 15, PlayType::Once, PlayDirection::Forwards)},
    {"doggyClothes", Described("PIRATE_SPIN_OUTFIT_00", 15, PlayType::Once, PlayDirection::Forwards)},
    {"", SpriteDescription_c()},
};
// The spin's own frames played backwards, at 20 frames a second instead of 15, so winding down
// takes three quarters of the time: 30 frames would last 1.5 seconds rather than 2.
EntityDoggy_c::AnimTable EntityDoggy_c::m_animPirateSpinEnd[3] = {
    {"doggy", Described("PIRATE_SPIN_BODY_00", 20, PlayType::Once, PlayDirection::Backwards)},
    {"doggyClothes", Described("PIRATE_SPIN_OUTFIT_00", 20, PlayType::Once, PlayDirection::Backwards)},
    {"", SpriteDescription_c()},
};
// Repeats the text of kFreefallBodyName and of the pirate row's free-fall outfit, so a renamed
// frame has to be changed here as well.
EntityDoggy_c::AnimTable EntityDoggy_c::m_animPirateFreefall[3] =
    DOGGY_TABLE("GOGS_FREEFALL_BODY_00", "PIRATE_FREEFALL_OUTFIT_00");

// Never null, even for a kind outside the table, so the result can be compared or copied without a
// test.
char const* EntityDoggy_c::GetDogTypeEnumString(Type::Enum type)
{
    KindRow const* row = Row(type);
    return row != nullptr ? row->m_typeName : "";
}

Stage::Color3B EntityDoggy_c::GetSkinColour(Type::Enum type)
{
    KindRow const* row = Row(type);
    return row != nullptr ? row->m_skin : kWhite;
}

Stage::Color3B EntityDoggy_c::GetButtonColour(Type::Enum type)
{
    KindRow const* row = Row(type);
    return row != nullptr ? row->m_button : kWhite;
}

std::string EntityDoggy_c::GetToken(Type::Enum type)
{
    KindRow const* row = Row(type);
    return row != nullptr ? row->m_token : "";
}

// Builds a new string on each call; code that only needs to know whether there is a button should
// ask HasButton.
std::string EntityDoggy_c::GetButtonTextureName(Type::Enum type)
{
    KindRow const* row = Row(type);
    return row != nullptr ? row->m_buttonTexture : "";
}

bool EntityDoggy_c::HasButton(Type::Enum type)
{
    // Looks at the first character in the row itself instead of calling GetButtonTextureName,
    // which would build a std::string each time.
    KindRow const* row = Row(type);
    return row != nullptr && row->m_buttonTexture != nullptr && row->m_buttonTexture[0] != '\0';
}

char const* EntityDoggy_c::GetFreefallOutfitName(Type::Enum type)
{
    KindRow const* row = Row(type);
    return row != nullptr ? row->m_freefallOutfit : "";
}

char const* EntityDoggy_c::GetDeployOutfitName(Type::Enum type)
{
    KindRow const* row = Row(type);
    return row != nullptr ? row->m_deployOutfit : "";
}

char const* EntityDoggy_c::GetHangOutfitName(Type::Enum type)
{
    KindRow const* row = Row(type);
    return row != nullptr ? row->m_hangOutfit : "";
}

char const* EntityDoggy_c::GetCanopyName(Type::Enum type)
{
    KindRow const* row = Row(type);
    return row != nullptr ? row->m_canopy : "";
}

int EntityDoggy_c::GetLeashType(Type::Enum type)
{
    KindRow const* row = Row(type);
    // The fallback 0 is also the plain pal's look, so the answer alone does not show that the kind
    // was out of range.
    return row != nullptr ? row->m_leashType : 0;
}

bool EntityDoggy_c::GetLeashTint(Type::Enum type, Stage::Color3B& colour)
{
    KindRow const* row = Row(type);
    // Written even when the answer is false, so the caller's colour is never left unset: the biker
    // gives 120, 155, 165 and true, the spy white and false, and kind 9 also white and false.
    colour = row != nullptr ? row->m_leashTint : kWhite;
    return row != nullptr && row->m_leashTinted;
}

EntityDoggy_c::AnimTable const* EntityDoggy_c::GetDeployAnimation(Type::Enum type)
{
    // Row serves only as the range check here. The result points at the first of the kind's three
    // entries, in static storage, so the caller must not free it and finds the end by the empty
    // layer name.
    return Row(type) != nullptr ? m_animDeploy[static_cast<int>(type)] : nullptr;
}

EntityDoggy_c::AnimTable const* EntityDoggy_c::GetHangAnimation(Type::Enum type)
{
    return Row(type) != nullptr ? m_animHang[static_cast<int>(type)] : nullptr;
}
} // namespace Gravlin::Entity
