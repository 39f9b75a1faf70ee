// Freeing pals as a cage does, the hero's slot queries, and the two simplest kinds: the plain pal's
// fart (puffs, a 3-second trail, its counters) and the coin magnet's collisions.
#include <gtest/gtest.h>

#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/core/GameStatistics.h"
#include "game/core/GameStatisticsData.h"
#include "game/core/RodivUvede.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/pals/EntityCoinMagnetDoggy.h"
#include "game/entities/pals/EntityNormalDoggy.h"
#include "tests/game/entities/pals/PalFixture.h"

namespace
{
using namespace PalTest;
namespace PerGameWord = Gravlin::PerGameWord;
using Gravlin::Entity::EntityCoinMagnetDoggy_c;
using Gravlin::Entity::EntityNormalDoggy_c;
using Gravlin::Entity::FreeDoggyFromCage;

class DoggyKindsTest : public PalFixture
{
protected:
    static std::uint32_t RunCount(PerGameWord::Enum word)
    {
        return s_game->m_statistics->m_perGame.Get(word);
    }
};

// A bare entity of a given name and type, for contact answers.
class Other : public Engine::Entity::Entity_c
{
public:
    Other(char const* name, char const* type) : Entity_c(name, type) {}
};
} // namespace

TEST_F(DoggyKindsTest, ACageFreesIntoTheKindsSlotAndTheOldestOfTwoMakesRoom)
{
    TapPal* first = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f)); // stamp 1
    std::uint32_t const normals = RunCount(PerGameWord::DoggyNormal);
    EntityDoggy_c* normal = FreeDoggyFromCage(Type::Normal, b2Vec2(-200.0f, 100.0f), 2.0f);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(m_hero->m_petSlots[Type::Normal].Get(), normal);
    EXPECT_EQ(m_hero->m_petStamps[Type::Normal], 2u);
    EXPECT_FLOAT_EQ(normal->GetBaseScaleX(), 1.5f) << "three quarters of the cage's scale";
    EXPECT_EQ(normal->GetType().GetName(), "Normal");
    EXPECT_EQ(RunCount(PerGameWord::DoggyNormal), normals + 1);
    EXPECT_NE(LeashOf(normal), nullptr);
    EXPECT_FALSE(first->m_leaveOwner) << "one pal already following leaves room for the second";

    // Sprite colours are greyed while the game's grey mode is on; the tint is read with it off.
    bool const grey = Engine::GameBase_c::m_isGreyModeOn;
    Engine::GameBase_c::m_isGreyModeOn = false;
    EntityDoggy_c* magnet = FreeDoggyFromCage(Type::DoggyCoinMagnet, b2Vec2(0.0f, 300.0f), 1.0f);
    Engine::GameBase_c::m_isGreyModeOn = grey;
    ASSERT_NE(magnet, nullptr);
    EXPECT_TRUE(first->m_leaveOwner) << "the pal stamped first makes room";
    ASSERT_NE(LeashOf(magnet), nullptr);

    ASSERT_NE(LeashOf(magnet)->GetCompoundSprite(), nullptr);
    Stage::Color3B const tint = LeashOf(magnet)->GetCompoundSprite()->GetColour();
    EXPECT_EQ(tint.r, 255);
    EXPECT_EQ(tint.g, 220);
    EXPECT_EQ(tint.b, 125) << "the coin magnet's leash is tinted gold";
    EXPECT_FALSE(normal->m_leaveOwner);
    EXPECT_EQ(m_hero->m_petStamps[Type::DoggyCoinMagnet], 3u);
    EXPECT_EQ(m_hero->GetPetTypes(),
              (std::vector<Type::Enum>{Type::Normal, Type::DoggyCoinMagnet, Type::DoggyPilot}));

    // The pal that made room leaves on its next step; once its leash has snapped back to the hero
    // and gone, its slot is emptied and stamped.
    Step();
    EXPECT_EQ(StateOf(*first), "Parachuting");
    EXPECT_EQ(m_hero->GetAttachedPets().size(), 2);
    for (int i = 0; i < 300 && LeashOf(first) != nullptr; ++i)
    {
        Step();
    }
    EXPECT_EQ(m_hero->m_petSlots[Type::DoggyPilot].Get(), nullptr);
    EXPECT_EQ(m_hero->m_petStamps[Type::DoggyPilot], 4u);
    EXPECT_EQ(m_hero->GetAttachedPets().size(), 2);
}

TEST_F(DoggyKindsTest, ACageWithoutALivingHeroOrForNoKindFreesNothing)
{
    EXPECT_EQ(FreeDoggyFromCage(static_cast<Type::Enum>(-1), b2Vec2(0.0f, 0.0f), 1.0f), nullptr);
    EXPECT_EQ(FreeDoggyFromCage(Type::None, b2Vec2(0.0f, 0.0f), 1.0f), nullptr);
    EXPECT_EQ(EntityDoggy_c::Registry::Size(), 0u);
    EXPECT_EQ(m_hero->m_nextPetStamp, 1u);
    m_hero->SetLifeState(Engine::Entity::LifeState::Died);
    EXPECT_EQ(FreeDoggyFromCage(Type::Normal, b2Vec2(0.0f, 0.0f), 1.0f), nullptr);
    RemoveHero();
    EXPECT_EQ(FreeDoggyFromCage(Type::Normal, b2Vec2(0.0f, 0.0f), 1.0f), nullptr);
    EXPECT_EQ(EntityDoggy_c::Registry::Size(), 0u);
}

TEST_F(DoggyKindsTest, ThePlainPalsFartPuffsTrailsForThreeSecondsAndIsCounted)
{
    auto* pal =
        static_cast<EntityNormalDoggy_c*>(FreeDoggyFromCage(Type::Normal, b2Vec2(300.0f, 0.0f), 1.0f));
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(EntityNormalDoggy_c::Registry::Size(), 1u);
    EXPECT_EQ(Gravlin::RodivUvede_c::Instance().m_chunkIndex, 1)
        << "the boss director counts by the pal's column";
    EXPECT_FALSE(pal->IsButtonActive()) << "no mine is in play";
    ASSERT_NE(pal->m_bodyLayer, nullptr);
    EXPECT_EQ(pal->m_bodyLayer->GetName(), "doggy");
    EXPECT_EQ(pal->m_outfitLayer->GetName(), "doggyClothes");
    EXPECT_FALSE(pal->m_parachuteLayer->IsVisible());

    std::uint32_t const farts = RunCount(PerGameWord::Farts);
    EXPECT_TRUE(pal->OnSingleTap());
    pal->MakeAttackSound();
    EXPECT_EQ(RunCount(PerGameWord::Farts), farts + 1);
    EXPECT_EQ(pal->m_puffsMade, 1);
    EXPECT_FLOAT_EQ(pal->m_trailTime, 3.0f);
    EXPECT_NE(pal->m_trailEffect.Get(), nullptr);
    for (int i = 0; i < 179; ++i)
    {
        Step();
    }
    EXPECT_GT(pal->m_trailTime, 0.0f);
    EXPECT_NE(pal->m_trailEffect.Get(), nullptr);
    Step();
    Step();
    EXPECT_EQ(pal->m_trailTime, 0.0f);
    EXPECT_EQ(pal->m_trailEffect.Get(), nullptr) << "the trail is stopped after 3 s";

    pal->PrepareForDeletion();
    delete pal;
    EXPECT_EQ(Gravlin::RodivUvede_c::Instance().m_chunkIndex, 0);
    EXPECT_EQ(m_hero->GetPets().size(), 0);
}

TEST_F(DoggyKindsTest, TheCoinMagnetCollectsCoinsAndBullionAndTouchesNothingElse)
{
    auto* pal = static_cast<EntityCoinMagnetDoggy_c*>(
        FreeDoggyFromCage(Type::DoggyCoinMagnet, b2Vec2(300.0f, 0.0f), 2.0f));
    ASSERT_NE(pal, nullptr);
    EXPECT_NE(pal->GetPhysicsBody(), nullptr);
    EXPECT_FALSE(pal->IsButtonActive());
    struct Case
    {
        char const* name;
        char const* type;
        int answer;
    };
    Case const cases[] = {
        {"Collectable", "Coin", 1}, {"Collectable", "Bullion", 1}, {"Collectable", "SecretPlans", 2},
        {"Gravlin", "PLAYER", 2},   {"Mine", "Mine", 2},           {"Doggy", "Normal", 2}};
    for (Case const& c : cases)
    {
        Other other(c.name, c.type);
        EXPECT_EQ(pal->ShouldCollide(other), c.answer) << c.type;
    }
    // Every pal of every kind is in the all-pals registry and its own kind's, in order of making.
    EntityDoggy_c* normal = FreeDoggyFromCage(Type::Normal, b2Vec2(-300.0f, 0.0f), 1.0f);
    std::vector<EntityDoggy_c*> order;
    EntityDoggy_c::Registry::ForEach([&](EntityDoggy_c& p) { order.push_back(&p); });
    EXPECT_EQ(order, (std::vector<EntityDoggy_c*>{pal, normal}));
    EXPECT_EQ(EntityCoinMagnetDoggy_c::Registry::First(), pal);
    EXPECT_EQ(EntityNormalDoggy_c::Registry::First(), normal);
}

// Two pals of one kind, then two of others, a second apart: the first of the kind is sent away by the
// second, and when its leash goes it leaves the second pal's slot and stamp alone, so the fourth cage
// finds two pals following and sends the older away. Two follow at the end; none is left without a
// slot.
TEST_F(DoggyKindsTest, ASecondPalOfAKindKeepsItsSlotWhenTheFirstOnesLeashGoes)
{
    auto steps = [](int n)
    {
        for (int i = 0; i < n; ++i)
        {
            Step();
        }
    };
    Engine::Templates::NotadPointer<EntityDoggy_c> first =
        FreeDoggyFromCage(Type::Normal, b2Vec2(300.0f, 0.0f), 1.0f);
    ASSERT_NE(first.Get(), nullptr);
    steps(60);
    Engine::Templates::NotadPointer<EntityDoggy_c> second =
        FreeDoggyFromCage(Type::Normal, b2Vec2(300.0f, 0.0f), 1.0f);
    ASSERT_NE(second.Get(), nullptr);
    EXPECT_TRUE(first->m_leaveOwner) << "a pal already in the kind's slot is sent away";
    unsigned const stamp = m_hero->m_petStamps[Type::Normal];
    unsigned const nextStamp = m_hero->m_nextPetStamp;
    for (int i = 0; i < 600 && LeashOf(first.Get()) != nullptr; ++i)
    {
        Step();
    }
    ASSERT_EQ(LeashOf(first.Get()), nullptr) << "the first pal's leash has gone";
    EXPECT_EQ(m_hero->m_petSlots[Type::Normal].Get(), second.Get());
    EXPECT_EQ(m_hero->m_petStamps[Type::Normal], stamp);
    EXPECT_EQ(m_hero->m_nextPetStamp, nextStamp) << "no stamp is spent on a slot the pal no longer holds";

    EntityDoggy_c* magnet = FreeDoggyFromCage(Type::DoggyCoinMagnet, b2Vec2(300.0f, 0.0f), 1.0f);
    steps(60);
    EntityDoggy_c* biker = FreeDoggyFromCage(Type::DoggyBiker, b2Vec2(300.0f, 0.0f), 1.0f);
    ASSERT_NE(magnet, nullptr);
    ASSERT_NE(biker, nullptr);
    ASSERT_NE(second.Get(), nullptr);
    EXPECT_TRUE(second->m_leaveOwner) << "the older of the two following makes room";
    EXPECT_FALSE(magnet->m_leaveOwner);
    steps(60);
    int following = 0;
    EntityDoggy_c::Registry::ForEach(
        [&following](EntityDoggy_c& pal)
        {
            if (StateOf(pal) == "Doggy")
            {
                ++following;
            }
        });
    EXPECT_EQ(following, 2);
    EXPECT_EQ(m_hero->GetAttachedPets().size(), 2);
    EXPECT_EQ(m_hero->m_petSlots[Type::DoggyCoinMagnet].Get(), magnet);
    EXPECT_EQ(m_hero->m_petSlots[Type::DoggyBiker].Get(), biker);
}
