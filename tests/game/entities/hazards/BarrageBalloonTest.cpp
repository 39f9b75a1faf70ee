// Barrage balloons and the nuclear bomb against the falling hero in the booted game: the collision
// answers, the hero's hit per solid kind, the wobble, the rattle voices, the ball frame, the cages,
// the nuclear balloon's bomb, the bomb's one detonation and the coffin's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/MasterMixer.h"
#include "engine/audio/Sounds.h"
#include "engine/input/Controller.h"
#include "engine/scene/drawing/DebugDrawText.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/AudioControllers.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/screens/GameMenus.h"
#include "game/entities/hazards/EntityNuclearBomb.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/pals/EntityDoggy.h"
#include "tests/game/entities/hazards/MineFixture.h"
#include "tests/game/entities/player/FallingHeroFixture.h"

namespace
{
using Gravlin::Entity::EntityBarrageBalloon_c;
using Gravlin::Entity::EntityNuclearBomb_c;
using Kind = EntityBarrageBalloon_c::Type;
using Power = Gravlin::Entity::EntityGravlin_c::PowerUpTypes;
namespace Word = Gravlin::PerGameWord;
using Engine::Entity::CollideAnswer;
using Engine::Entity::LifeState;
using EntityList = Engine::Templates::Autolist<Engine::Entity::Entity_c>;

// A bare entity that adds nothing but a chosen name and type, so a test can hand the collision
// rules a pickup, a bullet, a pal's bomb or a stranger without building the real thing. What a
// balloon or bomb answers to it can therefore rest only on those two words.
class Other : public Engine::Entity::Entity_c
{
public:
    Other(char const* name, char const* type) : Entity_c(name, type) {}
};

// Adds balloon helpers to the falling-hero fixture. The tests call a balloon's Process methods or
// Move directly instead of running whole frames, so each one decides exactly how much time passes
// and which part of the balloon acts.
class BarrageBalloonTest : public GameTest::FallingHero
{
protected:
    void SetUp() override
    {
        FallingHero::SetUp();
        // Voices left playing by earlier tests of the process are given back first.
        Engine::AD::Sounds_c::Instance().StopAllSounds();
        // The sounds get 120 frames of ticks between the stop and the flush, so whatever a stopped
        // sound still does over time is over before the buffers are emptied. The rattle test
        // counts playing voices and would be thrown off by leftovers.
        for (int i = 0; i < 120; ++i)
        {
            Engine::AD::Sounds_c::Instance().Tick(kFrame);
        }
        Engine::AD::SoundBuffer_c::StopAndFlushAll();
    }
    // Builds a balloon that the caller owns and that dies with the test's scope. The defaults give
    // a silent foreground balloon of scale 1 at the origin; with foreground false it gets neither
    // body nor zone, so it cannot touch the hero.
    std::unique_ptr<EntityBarrageBalloon_c> Balloon(Kind::Enum kind, b2Vec2 at = b2Vec2(0.0f, 0.0f),
                                                    bool foreground = true, bool sound = false,
                                                    float scale = 1.0f)
    {
        return std::make_unique<EntityBarrageBalloon_c>(Gravlin::Tests::StandingMine(),
                                                        Gravlin::Tests::MineTestLayer(), foreground, kind, at,
                                                        scale, 0, sound, false);
    }
    // Delivers a contact straight to ResolveContact without a physics step. Only the first point
    // is filled in; the normal and the rest stay zero. ShouldCollide is not consulted on the way,
    // so a test that cares about the filter has to ask it separately.
    static bool Touch(Engine::Entity::Entity_c& entity, Engine::Entity::Entity_c& other, b2Vec2 point)
    {
        b2WorldManifold manifold{};
        manifold.points[0] = point;
        return entity.ResolveContact(other, manifold);
    }
    // ModifyEnergy takes a change and not a level, so the difference is passed: going from 1 to 3
    // sends +2. The call on either side separates this change from the one before it and from the
    // hit the test deals next.
    void SetEnergy(float energy)
    {
        NextEnergyChange();
        m_hero->ModifyEnergy(energy - m_hero->GetEnergy());
        NextEnergyChange();
    }
};

// The table covers the answers that depend on who is met and on whether the kind is solid. The
// steps after it take the one pairing of hero and solid balloon, which answered NoOpinion, and
// show two passing states that turn it into Never.
TEST_F(BarrageBalloonTest, CollisionAnswersTakeTheFirstMatch)
{
    auto bouncy = Balloon(Kind::Bouncy);
    auto cage = Balloon(Kind::DoggyPilot);
    Other pickup("Collectable", "Coin");
    Other bullet("Bullet", "BexoBullet");
    Other palBomb("Missile", "DoggyBomb");
    Other stranger("Aircraft", "Fokker");
    auto other = Balloon(Kind::Nuclear, b2Vec2(500.0f, 0.0f));
    struct Case
    {
        char const* what;
        EntityBarrageBalloon_c* balloon;
        Engine::Entity::Entity_c* other;
        int answer;
    };
    Case const cases[] = {
        {"another balloon", bouncy.get(), other.get(), CollideAnswer::Never},
        {"a pickup", bouncy.get(), &pickup, CollideAnswer::Never},
        {"the hero, solid kind", bouncy.get(), m_hero.Get(), CollideAnswer::NoOpinion},
        {"the hero, a cage", cage.get(), m_hero.Get(), CollideAnswer::Never},
        {"a bullet", bouncy.get(), &bullet, CollideAnswer::NoOpinion},
        {"a pal bomb, solid", bouncy.get(), &palBomb, CollideAnswer::NoOpinion},
        {"a pal bomb, a cage", cage.get(), &palBomb, CollideAnswer::Never},
        {"anything else", bouncy.get(), &stranger, CollideAnswer::Never},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.balloon->ShouldCollide(*c.other), c.answer) << c.what;
    }
    m_hero->m_invulnerableTime = 1.0f;
    EXPECT_EQ(bouncy->ShouldCollide(*m_hero), CollideAnswer::Never) << "invulnerable";
    m_hero->m_invulnerableTime = 0.0f;
    // The squash is stepped by hand for 10 x 0.05 = 0.5 s instead of through Move. Move would also
    // send the squash back to rest once it nears the dent, and the balloon would then no longer
    // count as blown out of the way.
    bouncy->WobbleBalloon(b2Vec2(10.0f, 10.0f), true);
    for (int i = 0; i < 10; ++i)
    {
        bouncy->m_squash.Process(0.05f);
    }
    EXPECT_TRUE(bouncy->IsBeingBlownOutOfTheWay());
    EXPECT_EQ(bouncy->ShouldCollide(*m_hero), CollideAnswer::Never) << "blown out of the way";
}

// Bouncy kinds cost nothing and count a bounce. The body of a wrecking-ball or nuclear balloon
// costs one point: from 3 he drops to 2 and bounces, from 1 he drops to 0 and dies without a
// bounce. Both deaths go to the zeppelin count, as it is the bag he struck and not the ball.
TEST_F(BarrageBalloonTest, TheHerosHitPerSolidKind)
{
    struct Case
    {
        Kind::Enum kind;
        float energy;
        float energyAfter;
        std::uint32_t bounces;
        std::uint32_t deaths;
    };
    Case const cases[] = {
        {Kind::Bouncy, 3.0f, 3.0f, 1, 0},       {Kind::BouncyHARD, 3.0f, 3.0f, 1, 0},
        {Kind::WreckingBall, 3.0f, 2.0f, 1, 0}, {Kind::Nuclear, 3.0f, 2.0f, 1, 0},
        {Kind::WreckingBall, 1.0f, 0.0f, 0, 1}, {Kind::Nuclear, 1.0f, 0.0f, 0, 1},
    };
    for (Case const& c : cases)
    {
        // Each row needs a living hero and fresh run counts. The test framework has already run
        // SetUp once, so the order here is TearDown first, and the last SetUp is matched by the
        // framework's own TearDown after the test. The row's balloon is destroyed at the end of
        // the loop body, before the next TearDown.
        TearDown();
        SetUp();
        SetEnergy(c.energy);
        auto balloon = Balloon(c.kind, b2Vec2(0.0f, -100.0f));
        Touch(*balloon, *m_hero, b2Vec2(0.0f, -20.0f));
        ASSERT_NE(m_hero.Get(), nullptr);
        // The energy is floored at 0 before comparing, so a killing blow that leaves it below zero
        // still matches the 0 in the row.
        EXPECT_FLOAT_EQ(m_hero->GetEnergy() > 0.0f ? m_hero->GetEnergy() : 0.0f, c.energyAfter) << c.kind;
        EXPECT_EQ(Run(Word::Bounces), c.bounces) << c.kind;
        EXPECT_EQ(Run(Word::DeathsByZeppelin), c.deaths) << c.kind;
        EXPECT_GT(balloon->m_wobble.GetCurrent(), 0.0f) << "the hit wobbles the balloon";
    }
    // A non-solid kind ignores him; a shield takes the blow.
    TearDown();
    // The last row killed the hero, so he is made anew. The cage is touched before the shield goes
    // on, which shows that the cage itself does nothing to him; the zero bounces at the end cover
    // both touches.
    SetUp();
    auto cage = Balloon(Kind::DoggyGirl);
    Touch(*cage, *m_hero, b2Vec2(0.0f, 0.0f));
    EXPECT_FALSE(m_hero->GetIsStunned());
    m_hero->ApplyPowerUp(Power::Shield);
    auto bouncy = Balloon(Kind::Bouncy);
    Touch(*bouncy, *m_hero, b2Vec2(0.0f, 0.0f));
    EXPECT_FALSE(m_hero->GetIsStunned());
    EXPECT_EQ(Run(Word::Bounces), 0u);
}

TEST_F(BarrageBalloonTest, WobbleCooldownSideAndSquash)
{
    auto balloon = Balloon(Kind::Bouncy);
    balloon->WobbleBalloon(b2Vec2(50.0f, 50.0f), false);
    EXPECT_FLOAT_EQ(balloon->m_wobble.GetCurrent(), 20.0f);
    EXPECT_FLOAT_EQ(balloon->m_wobbleDirection, 1.0f) << "pushed from the upper right";
    EXPECT_FLOAT_EQ(balloon->m_squash.GetTarget(), 1.0f) << "no squash asked";
    // The wobble is zeroed by hand so that a second one, if it were accepted, would show up as 20
    // again.
    balloon->m_wobble.SetCurrent(0.0f);
    balloon->WobbleBalloon(b2Vec2(-50.0f, 50.0f), true);
    EXPECT_FLOAT_EQ(balloon->m_wobble.GetCurrent(), 0.0f) << "the 4 s cooldown still runs";
    EXPECT_FLOAT_EQ(balloon->m_squash.GetTarget(), 1.0f);

    auto fresh = Balloon(Kind::Bouncy);
    // The direction starts at 1 and is negated once for a point to the left and once for a point
    // below. Here both apply, giving 1 x -1 x -1 = 1; the right and below case at the end of the
    // test negates once and gives -1.
    fresh->WobbleBalloon(b2Vec2(-50.0f, -50.0f), true);
    EXPECT_FLOAT_EQ(fresh->m_wobbleDirection, 1.0f) << "left and below: negated twice";
    EXPECT_FLOAT_EQ(fresh->m_squash.GetTarget(), 0.8f);
    b2Vec2 position;
    float rotation = 0.0f;
    // These 300 frames have to outlast the 4 s cooldown as well as the squash. Otherwise the
    // wobble after them would be refused and the direction would stay at 1.
    for (int i = 0; i < 300; ++i)
    {
        fresh->Move(kFrame, position, rotation);
    }
    EXPECT_FLOAT_EQ(fresh->m_squash.GetTarget(), 1.0f) << "back to rest once near the dent";
    EXPECT_FALSE(fresh->IsBeingBlownOutOfTheWay());
    EXPECT_FLOAT_EQ(fresh->m_wobble.GetTarget(), 0.0f) << "the wobble dies out within four seconds";
    fresh->WobbleBalloon(b2Vec2(50.0f, -50.0f), false);
    EXPECT_FLOAT_EQ(fresh->m_wobbleDirection, -1.0f) << "right and below";
}

// The limit of two is shared by all kinds of balloon, since the list of rattles is static. Each
// new balloon that wants a rattle takes the place of the oldest, so after ten only numbers 8 and 9
// are heard.
TEST_F(BarrageBalloonTest, TenBalloonsKeepTwoRattlesAndRestartNone)
{
    std::vector<std::unique_ptr<EntityBarrageBalloon_c>> balloons;
    for (int i = 0; i < 10; ++i)
    {
        // The kinds repeat in threes: 0, 3, 6 and 9 are wrecking balls, 1, 4 and 7 bouncy, 2, 5
        // and 8 nuclear. The two survivors, 8 and 9, are thus of different kinds.
        Kind::Enum const kind = i % 3 == 0 ? Kind::WreckingBall : (i % 3 == 1 ? Kind::Bouncy : Kind::Nuclear);
        balloons.push_back(Balloon(kind, b2Vec2(static_cast<float>(i) * 50.0f, 0.0f), true, true));
    }
    // Returns the sources themselves in order of creation, not just how many there are. If a
    // silenced balloon took a voice back from another during Move, two would still be playing, but
    // the list would differ from the first one.
    auto playing = [&]
    {
        std::vector<Engine::AD::Source_c*> sources;
        for (auto const& balloon : balloons)
        {
            if (balloon->m_rattleSound != nullptr && !balloon->m_rattleSound->IsStopped())
            {
                sources.push_back(balloon->m_rattleSound.get());
            }
        }
        return sources;
    };
    std::vector<Engine::AD::Source_c*> const first = playing();
    ASSERT_EQ(first.size(), 2u) << "the two newest rattle";
    EXPECT_EQ(first[0], balloons[8]->m_rattleSound.get());
    EXPECT_EQ(first[1], balloons[9]->m_rattleSound.get());
    for (int frame = 0; frame < 3; ++frame)
    {
        Engine::AD::SoundBuffer_c::TickAll(kFrame);
        for (auto const& balloon : balloons)
        {
            b2Vec2 position;
            float rotation = 0.0f;
            balloon->Move(kFrame, position, rotation);
        }
        EXPECT_EQ(playing(), first) << "a steady frame restarts no rattle, frame " << frame;
    }
    EXPECT_EQ(EntityBarrageBalloon_c::m_rattleSounds.GetCount(), 2u);
}

TEST_F(BarrageBalloonTest, TheBallFrameStaysWithinTheSheet)
{
    // The balloon stands 3000 to the side, so stepping the ball does not involve the hero. A step
    // of dt 0 leaves the swing angle where the test put it, which lets it pick the cosine exactly.
    auto ball = Balloon(Kind::WreckingBall, b2Vec2(3000.0f, 0.0f));
    Engine::AdvancedSprite::AdvancedSprite_c* sprite =
        ball->m_wreckingBallLayer != nullptr ? ball->m_wreckingBallLayer->GetSprite() : nullptr;
    ASSERT_NE(sprite, nullptr);
    int const count = sprite->GetFrameCount();
    ASSERT_GT(count, 1) << "the pack holds the ball's frames";
    ball->m_swingAngle = 0.0f; // cos 1 after a step of dt 0: one past the end before the clamp
    ball->ProcessWreckingBall(0.0f, 3.0f);
    EXPECT_EQ(ball->GetBallFrame(), count - 1);
    // Half a turn gives a cosine of -1, the opposite end of the swing, which has to land on the
    // first frame and not below it.
    ball->m_swingAngle = 3.14159265f;
    ball->ProcessWreckingBall(0.0f, 3.0f);
    EXPECT_EQ(ball->GetBallFrame(), 0);
}

// The ball hurts through its zone inside ProcessWreckingBall, not through a physics contact, and
// has its own death count. Without the two pals one touch takes all 3 points and leaves a face
// splat; with both riding it costs a single point, 3 to 2, and no death is counted.
TEST_F(BarrageBalloonTest, TheWreckingBallKillsUnlessThePirateAndScientistRide)
{
    for (bool armoured : {false, true})
    {
        TearDown();
        SetUp();
        SetEnergy(3.0f);
        if (armoured)
        {
            Gravlin::Entity::FreeDoggyFromCage(Gravlin::Entity::EntityDoggy_c::Type::DoggyPirate,
                                               b2Vec2(200.0f, 0.0f), 1.0f);
            Gravlin::Entity::FreeDoggyFromCage(Gravlin::Entity::EntityDoggy_c::Type::DoggyScientist,
                                               b2Vec2(200.0f, 0.0f), 1.0f);
        }
        auto ball = Balloon(Kind::WreckingBall, b2Vec2(0.0f, 0.0f));
        // Place the zone on the hero, whatever the swing.
        ASSERT_NE(ball->GetZone(), nullptr);
        ball->GetZone()->GetShape().SetSize(5000.0f, 5000.0f);
        ball->ProcessWreckingBall(kFrame, 3.0f);
        ASSERT_NE(m_hero.Get(), nullptr);
        if (armoured)
        {
            EXPECT_FLOAT_EQ(m_hero->GetEnergy(), 2.0f);
            EXPECT_EQ(Run(Word::DeathsByWreckingBall), 0u);
        }
        else
        {
            EXPECT_LE(m_hero->GetEnergy(), 0.0f);
            EXPECT_EQ(m_hero->m_deathType, Gravlin::Entity::EntityGravlin_c::DeathType::FaceSplat);
            EXPECT_EQ(Run(Word::DeathsByWreckingBall), 1u);
        }
    }
}

TEST_F(BarrageBalloonTest, ACageFreesItsPalOnceAndTheOldestOfTwoLeaves)
{
    using Pal = Gravlin::Entity::EntityDoggy_c;
    EXPECT_EQ(EntityBarrageBalloon_c::CagePalKind(Kind::DoggySpy), Pal::Type::DoggySpy);
    EXPECT_EQ(EntityBarrageBalloon_c::CagePalKind(Kind::DoggyBiker), Pal::Type::DoggyBiker);
    EXPECT_EQ(EntityBarrageBalloon_c::CagePalKind(Kind::DoggyCoinMagnet), Pal::Type::DoggyCoinMagnet);
    // Two pals are already riding when the spy is freed, so the spy is the third. That is what
    // makes the first one leave while the second stays.
    Pal* first = Gravlin::Entity::FreeDoggyFromCage(Pal::Type::Normal, b2Vec2(100.0f, 0.0f), 1.0f);
    Pal* second = Gravlin::Entity::FreeDoggyFromCage(Pal::Type::DoggyWizard, b2Vec2(100.0f, 0.0f), 1.0f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto cage = Balloon(Kind::DoggySpy, m_hero->GetPositionWithOffset());
    cage->GetZone()->GetShape().SetSize(5000.0f, 5000.0f);
    cage->ProcessDoggy(kFrame);
    EXPECT_TRUE(cage->m_used);
    ASSERT_NE(m_hero->m_petSlots[Pal::Type::DoggySpy].Get(), nullptr) << "the spy cage frees the spy";
    EXPECT_TRUE(first->m_leaveOwner) << "the oldest of two leaves";
    EXPECT_FALSE(second->m_leaveOwner);
    EXPECT_TRUE(m_hero->m_dropCanopyRequest);
    Pal* const spy = m_hero->m_petSlots[Pal::Type::DoggySpy].Get();
    // The zone still covers the hero on this second call, so only m_used keeps the cage shut.
    // Comparing the pointer shows that the spy was not replaced by a new one.
    cage->ProcessDoggy(kFrame);
    EXPECT_EQ(m_hero->m_petSlots[Pal::Type::DoggySpy].Get(), spy) << "opened once";
}

TEST_F(BarrageBalloonTest, ABackgroundBalloonHasNoBodyAndNeverHurts)
{
    auto ball = Balloon(Kind::WreckingBall, b2Vec2(0.0f, 0.0f), false);
    EXPECT_EQ(ball->GetPhysicsBody(), nullptr);
    EXPECT_EQ(ball->GetZone(), nullptr);
    // The hero is straight below, as in the test where a foreground balloon does drop its bomb,
    // and ten frames go by. What is left to hold the bomb back is the balloon being in the
    // background.
    auto nuclear = Balloon(Kind::Nuclear, m_hero->GetPosition() + b2Vec2(0.0f, 400.0f), false);
    for (int i = 0; i < 10; ++i)
    {
        nuclear->ProcessNuclear(kFrame);
    }
    EXPECT_FALSE(nuclear->m_used) << "a background nuclear balloon never releases";
    // The kind is forced past the end of the enum. The constructor has to replace it before it is
    // used to look anything up, and m_type shows the replacement and not the number passed in.
    auto bad = Balloon(static_cast<Kind::Enum>(99));
    EXPECT_EQ(bad->m_type, Kind::Bouncy) << "a kind past the table is made bouncy";
}

TEST_F(BarrageBalloonTest, TheNuclearBalloonDropsItsBombWhenTheHeroPassesBelow)
{
    auto nuclear = Balloon(Kind::Nuclear, m_hero->GetPosition() + b2Vec2(0.0f, 600.0f));
    // Counted after the balloon exists, so the one extra entity found later is the bomb alone.
    std::size_t const before = EntityList::Size();
    nuclear->ProcessNuclear(kFrame);
    EXPECT_TRUE(nuclear->m_used);
    EntityNuclearBomb_c* bomb = nullptr;
    EntityList::ForEach(
        [&](Engine::Entity::Entity_c& entity)
        {
            // The cast below relies on this comparison: the list holds entities of every class,
            // and the type name is what tells a bomb from the rest.
            if (entity.GetType() == Engine::General::Variant_c("NuclearBomb"))
            {
                bomb = static_cast<EntityNuclearBomb_c*>(&entity);
            }
        });
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(EntityList::Size(), before + 1);
    EXPECT_TRUE(bomb->IsFalling());
    EXPECT_FALSE(bomb->HasExploded());
    nuclear->ProcessNuclear(kFrame);
    EXPECT_EQ(EntityList::Size(), before + 1) << "one bomb only";
    // The balloon does not keep the bomb for the test, and no frame runs here that could remove
    // it, so the test deletes it itself.
    delete bomb;
}

TEST_F(BarrageBalloonTest, AShotBombExplodesOnceAndOneBulletIsEnough)
{
    // Both bombs live on the stack. Once one is marked ToRemove, no whole frame may run until the
    // scope ends, because the engine deletes marked entities at the end of a frame.
    EntityNuclearBomb_c bomb(1.0f, 0.0f, 4000.0f);
    bomb.SetPosition(b2Vec2(0.0f, 300.0f));
    EntityNuclearBomb_c other(1.0f, 0.0f, 4000.0f);
    EXPECT_EQ(bomb.ShouldCollide(other), CollideAnswer::Never) << "two bombs never meet";
    Other bullet("Bullet", "BexoBullet");
    std::int32_t const points = s_game->m_points;
    NextEnergyChange();
    Touch(bomb, bullet, b2Vec2(0.0f, 0.0f));
    EXPECT_TRUE(bomb.HasExploded()) << "the emptied bomb still explodes";
    EXPECT_EQ(bomb.GetLifeState(), LifeState::ToRemove);
    EXPECT_TRUE(Gravlin::AD::AudioNuclearBomb_c::Instance().m_active);
    EXPECT_GT(s_game->m_points, points) << "the hero's bullet scores";
    std::int32_t const after = s_game->m_points;
    // Opens the way for another energy change before the repeated contacts. The unchanged points
    // and the hero's remaining energy are then due to the bomb having exploded already, not to the
    // change being held back.
    NextEnergyChange();
    Touch(bomb, bullet, b2Vec2(0.0f, 0.0f));
    Touch(bomb, *m_hero, b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(s_game->m_points, after) << "an exploded bomb ignores later contacts";
    ASSERT_NE(m_hero.Get(), nullptr);
    EXPECT_GT(m_hero->GetEnergy(), 0.0f);
    bomb.ExplodeNuclearBomb(true);
    EXPECT_TRUE(bomb.HasExploded());
}

TEST_F(BarrageBalloonTest, TheBombKillsAStunnedHeroAndSpareAnInvulnerableOne)
{
    {
        EntityNuclearBomb_c bomb(1.0f, 0.0f, 4000.0f);
        m_hero->m_invulnerableTime = 1.0f;
        EXPECT_EQ(bomb.ShouldCollide(*m_hero), CollideAnswer::Never);
        // Touch goes round ShouldCollide, so this checks that ResolveContact refuses an
        // invulnerable hero on its own account too.
        Touch(bomb, *m_hero, b2Vec2(0.0f, 0.0f));
        EXPECT_FALSE(bomb.HasExploded());
        m_hero->m_invulnerableTime = 0.0f;
        m_hero->ApplyStun(true, true, -1.0f, -1.0f);
        // Both invulnerability times are cleared after the stun, which leaves the stun as the only
        // thing that could still protect him.
        m_hero->m_invulnerableTime = 0.0f;
        m_hero->m_extraInvulnerableTime = 0.0f;
        EXPECT_EQ(bomb.ShouldCollide(*m_hero), CollideAnswer::NoOpinion) << "a stun does not protect";
        NextEnergyChange();
        Touch(bomb, *m_hero, b2Vec2(0.0f, 0.0f));
        EXPECT_TRUE(bomb.HasExploded());
    }
    ASSERT_NE(m_hero.Get(), nullptr);
    EXPECT_LE(m_hero->GetEnergy(), 0.0f);
    EXPECT_EQ(Run(Word::DeathsByNuclearBomb), 1u);
    // A bomb set off in place has no target speed: its sway stays 0.
    EntityNuclearBomb_c still(1.0f, 10.0f, 0.0f);
    still.IsMoving();
    for (int i = 0; i < 5; ++i)
    {
        still.Fall(kFrame);
    }
    EXPECT_FLOAT_EQ(still.GetSway(), 0.0f);
}

// The coffin's phase goes from 0 to 1 when it slows down and shows the menu. Accepting leads
// through 2 to 4 with a new hero made on the way; declining goes straight to 4 and asks for the
// game over only on a later call, once the menu is hidden.
TEST_F(BarrageBalloonTest, TheCoffinAcceptedRevivesAndDeclinedAsksForGameOverAfterTheMenu)
{
    for (int answer : {1, 2})
    {
        // The game is told there is no hero, as after a death, while the fixture keeps its own in
        // m_hero. Each branch has to hand him back before the next answer is tried.
        s_game->SetGravlin(nullptr);
        auto coffin = Balloon(Kind::Coffin, b2Vec2(0.0f, 100.0f), false, true, 3.5f);
        // The coffin is given a speed of 0.5 heading for 0, so it has all but stopped and a single
        // frame is enough to bring up the menu.
        coffin->m_coffinSpeed.SetCurrent(0.5f);
        coffin->m_coffinSpeed.SetTarget(0.0f);
        coffin->ProcessCoffin(kFrame);
        ASSERT_EQ(coffin->m_coffinPhase, 1);
        EXPECT_TRUE(s_game->IsCoffinConfirmMenuVisible());
        ASSERT_TRUE(Gravlin::GameMenus::IsBuilt());
        Gravlin::GameMenus::Built const& menus = Gravlin::GameMenus::GetBuilt();
        answer == 1 ? Gravlin::GameMenus::AcceptUseCoffin(*menus.useCoffinTick, 1)
                    : Gravlin::GameMenus::DeclineUseCoffin(*menus.useCoffinCross, 1);
        coffin->ProcessCoffin(kFrame);
        EXPECT_FALSE(s_game->IsCoffinConfirmMenuVisible()) << "the menu is hidden on the answer";
        if (answer == 1)
        {
            EXPECT_EQ(coffin->m_coffinPhase, 2);
            EXPECT_TRUE(coffin->m_gameOverHandled);
            // Capped at 20 frames, so a coffin stuck in a phase fails the check below instead of
            // hanging the test.
            for (int i = 0; i < 20 && coffin->m_coffinPhase < 4; ++i)
            {
                coffin->ProcessCoffin(kFrame);
            }
            EXPECT_EQ(coffin->m_coffinPhase, 4);
            ASSERT_NE(s_game->GetGravlin(), nullptr) << "a new hero at the box";
            EXPECT_EQ(coffin->m_useState, 3);
            Gravlin::Entity::EntityGravlin_c* revived = s_game->GetGravlin();
            // The fixture's hero goes back into the game before the revived one is deleted, so the
            // game does not hold a pointer to freed memory. PrepareForDeletion comes before the
            // delete.
            s_game->SetGravlin(m_hero.Get());
            revived->PrepareForDeletion();
            delete revived;
        }
        else
        {
            EXPECT_EQ(coffin->m_coffinPhase, 4);
            coffin->ProcessCoffin(kFrame);
            EXPECT_TRUE(coffin->m_gameOverHandled) << "asked once the menu had closed";
            EXPECT_EQ(s_game->GetGravlin(), nullptr) << "declined: no revive";
            s_game->SetGravlin(m_hero.Get());
        }
    }
}

TEST_F(BarrageBalloonTest, ATapNearTheBoxTakesTheRevive)
{
    s_game->SetGravlin(nullptr);
    auto coffin = Balloon(Kind::Coffin, b2Vec2(0.0f, 100.0f), false, true, 3.5f);
    // Starts in the waiting phase by hand, with time left on the speech timer and the menu already
    // shown, so that only the tap can move the coffin on.
    coffin->m_coffinPhase = 1;
    coffin->m_coffinSpeechTimer = 5.0f;
    s_game->ShowUseCoffinConfirmMenu(true);
    Engine::Controller::Controller_c& touches = Engine::Controller::Controller_c::Instance();
    b2Vec2 const box = coffin->m_coffinBoxLayer->GetPosition();
    // A tap is a touch that has started and not ended, within 400 of the box in world units. At
    // 450 it misses, on the box but already ended it is ignored, and at 390 it moves the phase to
    // 2, the same step as accepting in the menu.
    touches.m_touchStarted[0] = true;
    touches.m_touchEnded[0] = false;
    touches.m_worldPosition[0] = box + b2Vec2(450.0f, 0.0f);
    coffin->ProcessCoffin(kFrame);
    EXPECT_EQ(coffin->m_coffinPhase, 1) << "beyond 400 px";
    touches.m_touchEnded[0] = true;
    touches.m_worldPosition[0] = box;
    coffin->ProcessCoffin(kFrame);
    EXPECT_EQ(coffin->m_coffinPhase, 1) << "a touch that also ended is no tap";
    touches.m_touchEnded[0] = false;
    touches.m_worldPosition[0] = box + b2Vec2(0.0f, 390.0f);
    coffin->ProcessCoffin(kFrame);
    EXPECT_EQ(coffin->m_coffinPhase, 2);
    // The controller is a singleton that outlives the test; a touch left as started would look
    // like a tap to whatever reads it next.
    touches.m_touchStarted[0] = false;
    s_game->SetGravlin(m_hero.Get());
}
} // namespace

namespace
{
TEST_F(BarrageBalloonTest, TheHungPartsHangBelowTheBag)
{
    auto ball = Balloon(Kind::WreckingBall, b2Vec2(100.0f, 200.0f), true, false, 4.0f);
    auto nuclear = Balloon(Kind::Nuclear, b2Vec2(100.0f, 200.0f), true, false, 4.5f);
    auto cage = Balloon(Kind::DoggyGirl, b2Vec2(100.0f, 200.0f), true, false, 2.6f);
    // A step of dt 0 puts each hung part in its place without letting it swing. With the bags at
    // height 200 the limits come to -600 for the ball, -400 for the bomb and -300 for the cage.
    ball->ProcessWreckingBall(0.0f, 3.0f);
    nuclear->ProcessNuclear(0.0f);
    cage->ProcessDoggy(0.0f);
    struct Row
    {
        char const* what;
        Engine::AdvancedSprite::CompoundSpriteLayer const* layer;
        float below; // at least this far under the bag's centre
    };
    Row const rows[] = {
        {"the ball", ball->m_wreckingBallLayer, 800.0f},
        {"the bomb", nuclear->m_nuclearBombLayer, 600.0f},
        {"the cage", cage->m_cageLayer, 500.0f},
    };
    for (Row const& row : rows)
    {
        ASSERT_NE(row.layer, nullptr) << row.what;
        EXPECT_LT(row.layer->GetPosition().y, 200.0f - row.below) << row.what;
        EXPECT_NEAR(row.layer->GetPosition().x, 100.0f, 200.0f) << row.what;
    }
    ASSERT_NE(ball->GetZone(), nullptr);
    EXPECT_LT(ball->GetZone()->GetShape().GetPosition().y, ball->m_wreckingBallLayer->GetPosition().y)
        << "the zone sits on the ball, under its pivot";
}
} // namespace

namespace
{
TEST_F(BarrageBalloonTest, AWreckingBallRisingUnderTheHeroMeetsHim)
{
    SetEnergy(3.0f);
    b2Vec2 const hero = m_hero->GetPositionWithOffset();
    auto ball = Balloon(Kind::WreckingBall, hero + b2Vec2(100.0f, -2500.0f), true, false, 4.0f);
    bool met = false;
    // The ball starts 2500 below him and climbs 10 a frame, so 600 frames carry it 6000 up, well
    // past him. The test moves the balloon itself and ignores the position that Move returns. From
    // 3 points, only the ball's killing touch could bring him to 0 in one go.
    for (int i = 0; i < 600 && !met; ++i)
    {
        b2Vec2 position;
        float rotation = 0.0f;
        ball->SetPosition(ball->GetPosition() + b2Vec2(0.0f, 10.0f));
        ball->Move(kFrame, position, rotation);
        met = m_hero.Get() == nullptr || m_hero->GetEnergy() <= 0.0f;
    }
    EXPECT_TRUE(met) << "the ball passes through him";
}
} // namespace

namespace
{
// The billboard's text is drawn as text: a format's "%" and the markup's colour, size and icon
// characters come out as the characters they are.
TEST(BillboardText, MarkupCharactersAreDrawnAsTheyStand)
{
    // The samples are an empty text, a format sign, a mix of icon, colour, size and backslash
    // characters, and 2000 opening braces, which make the escaped text far longer than the
    // original.
    std::string const texts[] = {"", "100% OFF", "{SHIELD_ICON} #FF0000 ^2^ back\\slash",
                                 std::string(2000, '{')};
    for (std::string const& text : texts)
    {
        std::string const escaped = EntityBarrageBalloon_c::EscapeBillboardText(text);
        // Escaping is checked by a round trip: the parser must give back exactly the original
        // characters. The colour passed in accounts for the single colour entry expected below, so
        // a second entry would mean that some character was read as markup.
        Engine::Debug::ParsedText_s const parsed =
            Engine::Debug::ParseMarkup(escaped, Stage::Color3B{0, 255, 0}, false);
        EXPECT_EQ(parsed.m_chars, text) << text.substr(0, 40);
        EXPECT_TRUE(parsed.m_icons.empty()) << text.substr(0, 40);
        EXPECT_EQ(parsed.m_colours.size(), 1u) << "no colour change";
        EXPECT_EQ(parsed.m_sizes.size(), 1u) << "no size change";
    }
}
} // namespace

namespace
{
// m_useState follows the visit: 0 idle, 1 pulling him in, 2 changing inside, 3 done. The fall is
// held from the pull until he comes out, and he cannot be hurt on the way in.
TEST_F(BarrageBalloonTest, TheWardrobePullsTheHeroInChangesHimAndLetsHimOutHealed)
{
    SetEnergy(1.0f);
    auto wardrobe =
        Balloon(Kind::Health, m_hero->GetPositionWithOffset() + b2Vec2(0.0f, 1000.0f), true, false, 3.5f);
    ASSERT_NE(wardrobe->GetZone(), nullptr);
    wardrobe->GetZone()->GetShape().SetSize(5000.0f, 5000.0f); // he is inside whatever the layout
    wardrobe->ProcessHealthWardrobe(kFrame);
    ASSERT_EQ(wardrobe->m_useState, 1) << "the hero is pulled in";
    EXPECT_TRUE(wardrobe->m_fallSpeedController.m_hold);
    int frames = 0;
    // The frame limit keeps a wardrobe that never finishes the pull from looping for ever; the
    // time check after the loop then fails. That check allows two frames either way, since the
    // state changes only on whole frames.
    while (wardrobe->m_useState == 1 && frames < 100)
    {
        Engine::AD::MasterMixer_c::Instance().GetBus(2); // the buses exist in the booted game
        wardrobe->ProcessHealthWardrobe(kFrame);
        ++frames;
        EXPECT_GT(m_hero->m_invulnerableTime, 0.0f);
    }
    EXPECT_NEAR(frames * kFrame, EntityBarrageBalloon_c::kWardrobePullTime, 2.0f * kFrame);
    ASSERT_EQ(wardrobe->m_useState, 2) << "inside";
    EXPECT_FALSE(m_hero->IsVisible());
    EXPECT_NEAR(m_hero->GetBaseScaleX(), 0.5f, 0.1f) << "shrunk toward half size";
    Engine::AD::Bus_c* const bus = Engine::AD::MasterMixer_c::Instance().GetBus(3);
    ASSERT_NE(bus, nullptr);
    float const before = bus->GetFrameOffsetdB();
    wardrobe->ProcessHealthWardrobe(kFrame);
    // One frame inside takes 10 dB off the bus but not below -96: from 0 it goes to -10, from -90
    // it stops at -96.
    EXPECT_FLOAT_EQ(bus->GetFrameOffsetdB(), std::max(-96.0f, before - 10.0f)) << "bus 3 down 10 dB";
    // Starts at 1 because the call that checked the bus has already used up one frame of the
    // change.
    frames = 1;
    while (wardrobe->m_useState == 2 && frames < 200)
    {
        wardrobe->ProcessHealthWardrobe(kFrame);
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, EntityBarrageBalloon_c::kWardrobeChangeTime, 2.0f * kFrame);
    EXPECT_EQ(wardrobe->m_useState, 3);
    EXPECT_FLOAT_EQ(m_hero->GetEnergy(), Gravlin::Entity::EntityGravlin_c::m_initialEnergy)
        << "energy restored";
    EXPECT_TRUE(m_hero->IsVisible());
    EXPECT_FLOAT_EQ(m_hero->m_extraInvulnerableTime, 2.0f);
    EXPECT_FALSE(wardrobe->m_fallSpeedController.m_hold);
    EXPECT_EQ(Run(Word::ClosetsUsed), 1u);
}

TEST_F(BarrageBalloonTest, TheWardrobeIgnoresAHeroWithTheGunsOn)
{
    m_hero->ApplyPowerUp(Power::Guns);
    // The guns count as active only after the power-ups have been processed. The assertion below
    // guards the rest, as a hero without guns would be pulled in and the test would fail for the
    // wrong reason.
    m_hero->ProcessPowerups(kFrame);
    ASSERT_TRUE(m_hero->HasActivePowerUp(Power::Guns));
    auto wardrobe = Balloon(Kind::Health, m_hero->GetPositionWithOffset());
    wardrobe->GetZone()->GetShape().SetSize(5000.0f, 5000.0f);
    wardrobe->ProcessHealthWardrobe(kFrame);
    EXPECT_EQ(wardrobe->m_useState, 0);
}

TEST_F(BarrageBalloonTest, LeavingTheTopCountsEachKindAndAWardrobeInUseStays)
{
    struct Case
    {
        Kind::Enum kind;
        Word::Enum word; // the count that rises, or Count for none
    };
    Case const cases[] = {{Kind::Bouncy, Word::ZeppelinsPassed},
                          {Kind::BouncyHARD, Word::ZeppelinsPassed},
                          {Kind::WreckingBall, Word::WreckingBallsPassed},
                          {Kind::WreckingBallHARD, Word::WreckingBallsPassed},
                          {Kind::Nuclear, Word::NuclearPassed},
                          {Kind::Billboard, Word::Count},
                          {Kind::DoggyGirl, Word::Count}};
    for (Case const& c : cases)
    {
        // The counts are cleared for each row, so the sum of all three shows that a balloon raised
        // its own count by one and no other. Kinds marked Count must leave the sum at 0.
        s_game->m_statistics->ClearPerGame();
        auto balloon = Balloon(c.kind, b2Vec2(0.0f, 1.0e6f), false);
        b2Vec2 position;
        float rotation = 0.0f;
        balloon->Move(kFrame, position, rotation);
        EXPECT_EQ(balloon->GetLifeState(), LifeState::ToRemove) << c.kind;
        std::uint32_t const total =
            Run(Word::ZeppelinsPassed) + Run(Word::WreckingBallsPassed) + Run(Word::NuclearPassed);
        EXPECT_EQ(total, c.word == Word::Count ? 0u : 1u) << c.kind;
        if (c.word != Word::Count)
        {
            EXPECT_EQ(Run(c.word), 1u) << c.kind;
        }
    }
    auto wardrobe = Balloon(Kind::Health, b2Vec2(0.0f, 1.0e6f), false);
    // State 2 is set by hand, which stands for a hero inside without playing the whole visit. The
    // height is the same as in the rows above, so the state alone keeps this one from being
    // removed.
    wardrobe->m_useState = 2;
    b2Vec2 position;
    float rotation = 0.0f;
    wardrobe->Move(kFrame, position, rotation);
    EXPECT_EQ(wardrobe->GetLifeState(), LifeState::Alive) << "the hero is still inside";
}

TEST_F(BarrageBalloonTest, AFrameOfNoTimeOrHalfASecondKeepsEveryKindFinite)
{
    // A step of 0 would turn any division by dt into infinity or not-a-number, and half a second
    // is a step long enough to overshoot. Four moves in a row let a bad value from one step feed
    // into the next.
    for (float dt : {0.0f, 0.5f})
    {
        for (int kind = 0; kind < Kind::Count; ++kind)
        {
            auto balloon = Balloon(static_cast<Kind::Enum>(kind), b2Vec2(3000.0f, 0.0f));
            b2Vec2 position;
            float rotation = 0.0f;
            for (int i = 0; i < 4; ++i)
            {
                balloon->Move(dt, position, rotation);
            }
            EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(rotation))
                << kind << " dt " << dt;
            EXPECT_TRUE(std::isfinite(balloon->GetBaseScaleX())) << kind;
        }
    }
}
} // namespace
