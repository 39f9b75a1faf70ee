// The particle-system node: emission at its rate, the duration, both emitter modes, the colour
// interpolation, the hooks a subclass overrides, the default drawing and removal inside update.
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/stage/ParticleSystem.h"
#include "platform/stage/PropertyList.h"
#include "platform/stage/Texture.h"
#include "tests/platform/stage/StageFixture.h"
#include "tests/support/LogCapture.h"

namespace
{
// One frame at 60 frames a second; the step counts in the tests below are multiples of it.
constexpr float kStep = 1.0f / 60.0f;

// A configuration dictionary read from XML: the given <key>/<value> pairs inside one <dict>.
Stage::PlistValue Config(std::string const& entries)
{
    std::string const xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                            entries + "</dict></plist>";
    return Stage::PropertyList::LoadDictionaryFromMemory(xml.data(), xml.size(), "particle test");
}

// Goes through std::to_string, so the value is written with six decimals: 0.5 becomes 0.500000.
// Text that this cannot produce has to go through Raw instead.
std::string Real(char const* key, float value)
{
    return std::string("<key>") + key + "</key><real>" + std::to_string(value) + "</real>";
}

std::string Int(char const* key, int value)
{
    return std::string("<key>") + key + "</key><integer>" + std::to_string(value) + "</integer>";
}

// A colour is a nested dictionary of four reals, which is why a bad component is later named with
// a dot, as in startColour.red.
std::string Colour(char const* key, float r, float g, float b, float a)
{
    return std::string("<key>") + key + "</key><dict>" + Real("red", r) + Real("green", g) + Real("blue", b) +
           Real("alpha", a) + "</dict>";
}

// Records what the hooks see; optionally leaves its parent from inside postStep.
class ProbeSystem : public Stage::ParticleSystem
{
public:
    // The flag is written by the destructor, so it must outlive the system. It lies outside the
    // object and can therefore be read once the object is gone.
    explicit ProbeSystem(bool* destroyed = nullptr) : m_destroyed(destroyed) {}

    void update(float dt) override
    {
        ++updates;
        // Emptied before the base class runs, so that postStep, called from within that update,
        // sees the indices of this pass alone.
        m_seen.clear();
        ParticleSystem::update(dt);
    }
    void updateQuadWithParticle(Stage::Particle& particle, Stage::Vec2 newPosition) override
    {
        m_seen.push_back(particle.index);
        ParticleSystem::updateQuadWithParticle(particle, newPosition);
    }
    void postStep() override
    {
        ++postSteps;
        std::set<unsigned> const indices(m_seen.begin(), m_seen.end());
        // The three conditions together mean that the indices are exactly 0 to count - 1. With
        // three live particles, 0, 2, 1 passes; 0, 1, 1 fails because the set is smaller than the
        // list, and 0, 1, 3 because the highest index is not 2. The empty test comes before
        // rbegin, which must not be dereferenced on an empty set.
        bool const everyLiveOnce = indices.size() == m_seen.size() && m_seen.size() == getParticleCount() &&
                                   (indices.empty() || *indices.rbegin() == getParticleCount() - 1);
        passesSeeingEveryParticle += everyLiveOnce ? 1 : 0;
        if (leaveInPostStep)
        {
            // Comes last, since it may drop the parent's reference while update is still on the
            // stack.
            removeFromParent(true);
        }
    }

    int updates = 0;
    int postSteps = 0;
    int passesSeeingEveryParticle = 0;
    bool leaveInPostStep = false;

protected:
    // Protected, because the object is reference counted: it goes when its last reference is
    // released, not through delete in a test.
    ~ProbeSystem() override
    {
        if (m_destroyed != nullptr)
        {
            *m_destroyed = true;
        }
    }

private:
    bool* m_destroyed;
    std::vector<unsigned> m_seen;
};

// Returns a system whose creation reference has been handed to autorelease. A test must give it a
// parent before drawing the next frame, since that frame drains the reference.
ProbeSystem* MakeProbe(Stage::PlistValue const& config, bool* destroyed = nullptr)
{
    ProbeSystem* system = new ProbeSystem(destroyed);
    EXPECT_TRUE(system->initWithDictionary(config));
    system->Autorelease();
    return system;
}

class ParticleSystemTest : public StageTest::RunnerFixture
{
};

TEST_F(ParticleSystemTest, EmitsAtItsRateOverOneSecond)
{
    struct Case
    {
        std::string entries;
        int expected;
    };
    // The expected numbers are those after one second. The first three lives of 10 s and the last
    // of 2 s are long enough that no particle dies meanwhile. With no emissionRate given, the rate
    // is totalParticles / life, here 50 / 2 = 25.
    std::vector<Case> const cases = {
        {Int("totalParticles", 200) + Real("life", 10.0f) + Real("emissionRate", 10.0f), 10},
        {Int("totalParticles", 200) + Real("life", 10.0f) + Real("emissionRate", 45.0f), 45},
        {Int("totalParticles", 20) + Real("life", 10.0f) + Real("emissionRate", 45.0f),
         20},                                                 // capacity caps it
        {Int("totalParticles", 50) + Real("life", 2.0f), 25}, // total / life
    };
    for (Case const& c : cases)
    {
        // A fixed seed makes each case repeatable whatever ran before it.
        srand48(11);
        Stage::ParticleSystem* system = Stage::ParticleSystem::createWithDictionary(Config(c.entries));
        ASSERT_NE(system, nullptr);
        for (int i = 0; i < 60; ++i)
        {
            system->update(kStep);
        }
        // Sixty float steps need not add up to exactly one second, so a particle due right at the
        // end may fall on either side.
        EXPECT_NEAR(static_cast<int>(system->getParticleCount()), c.expected, 1) << c.entries;
    }
}

TEST_F(ParticleSystemTest, SameSeedRepeatsTheRun)
{
    Stage::PlistValue const config =
        Config(Int("totalParticles", 40) + Real("speed", 50.0f) + Real("speedVariance", 30.0f) +
               Real("angleVariance", 180.0f) + Real("positionVarianceX", 10.0f) + Real("lifeVariance", 0.5f));
    auto run = [&config]()
    {
        // Seeding inside the lambda, before the system is made, starts both runs at the same point
        // of the global random sequence.
        srand48(1234);
        Stage::ParticleSystem* system = Stage::ParticleSystem::createWithDictionary(config);
        std::vector<float> coordinates;
        for (int i = 0; i < 45; ++i)
        {
            system->update(kStep);
        }
        for (unsigned i = 0; i < system->getParticleCount(); ++i)
        {
            coordinates.push_back(system->getParticles()[i].position.x);
            coordinates.push_back(system->getParticles()[i].position.y);
        }
        return coordinates;
    };
    std::vector<float> const first = run();
    // Two empty lists would compare equal and prove nothing.
    EXPECT_FALSE(first.empty());
    // Compared exactly: the same seed has to give the same bits, so an extra or reordered random
    // draw that differs between runs would show.
    EXPECT_EQ(first, run());
}

TEST_F(ParticleSystemTest, DurationEndsEmissionAndParticlesDieAfterwards)
{
    srand48(5);
    Stage::ParticleSystem* system = Stage::ParticleSystem::createWithDictionary(
        Config(Int("totalParticles", 100) + Real("duration", 0.5f) + Real("life", 1.0f) +
               Real("emissionRate", 20.0f)));
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->isActive());
    // 33 steps are 0.55 s against a duration of 0.5 s. At 20 a second that leaves about 10
    // particles, and with a life of 1 s none has died yet.
    for (int i = 0; i < 33; ++i) // just past the duration
    {
        system->update(kStep);
    }
    EXPECT_FALSE(system->isActive());
    unsigned const atStop = system->getParticleCount();
    EXPECT_NEAR(static_cast<int>(atStop), 10, 1);
    // Brings the time to 1.05 s, when the oldest particles may just have died, so the count may
    // fall but must not rise.
    for (int i = 0; i < 30; ++i)
    {
        system->update(kStep);
    }
    EXPECT_LE(system->getParticleCount(), atStop); // no new particle
    // 103 steps in all are about 1.72 s. The last particle was born by about 0.5 s and lives 1 s,
    // so none can be left.
    for (int i = 0; i < 40; ++i)
    {
        system->update(kStep);
    }
    EXPECT_EQ(system->getParticleCount(), 0u);

    // A finished system can be started again; this sets it active and lets it emit from the
    // beginning.
    system->resetSystem();
    // Four steps are 0.067 s, just beyond the 0.05 s between particles.
    for (int i = 0; i < 4; ++i) // the first particle after 1/20 s
    {
        system->update(kStep);
    }
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, RadiusModeMovesOnACircleOfTheInterpolatedRadius)
{
    struct Case
    {
        float startRadius;
        float endRadius;
    };
    // A constant, a shrinking and a growing radius, so that a mix-up of start and end or a missing
    // interpolation shows.
    for (Case const c : {Case{40.0f, 40.0f}, Case{40.0f, 0.0f}, Case{10.0f, 30.0f}})
    {
        srand48(3);
        Stage::ParticleSystem* system = Stage::ParticleSystem::createWithDictionary(
            Config(Int("totalParticles", 30) + Int("emitterMode", 1) + Real("life", 1.0f) +
                   Real("angleVariance", 180.0f) + Real("rotationPerSecond", 90.0f) +
                   Real("startRadius", c.startRadius) + Real("endRadius", c.endRadius)));
        ASSERT_NE(system, nullptr);
        for (int step = 0; step < 50; ++step)
        {
            system->update(kStep);
            for (unsigned i = 0; i < system->getParticleCount(); ++i)
            {
                Stage::Particle const& p = system->getParticles()[i];
                // Works because life is exactly 1 with no variance: age in seconds is also the
                // share of life gone. From radius 10 to 30 with 0.25 s left, age is 0.75 and the
                // expected radius 10 + 20 x 0.75 = 25.
                float const age = 1.0f - p.timeToLive;
                float const expected = c.startRadius + (c.endRadius - c.startRadius) * age;
                // The distance from the origin is checked rather than the angle, so the random
                // start angle and the rotation do not matter.
                EXPECT_NEAR(std::hypot(p.position.x, p.position.y), expected, 0.05f);
            }
        }
        // Makes sure the inner loop had particles to look at.
        EXPECT_GT(system->getParticleCount(), 0u);
    }
}

TEST_F(ParticleSystemTest, ColourInterpolatesFromStartToEndOverTheLife)
{
    srand48(9);
    Stage::ParticleSystem* system = Stage::ParticleSystem::createWithDictionary(
        Config(Int("totalParticles", 50) + Real("life", 0.5f) +
               Colour("startColour", 1.0f, 0.0f, 0.5f, 1.0f) + Colour("endColour", 0.0f, 1.0f, 0.5f, 0.0f)));
    ASSERT_NE(system, nullptr);
    int checked = 0;
    // Sixty steps are one second, twice the life, so the check also runs across particles dying
    // and new ones being emitted.
    for (int step = 0; step < 60; ++step)
    {
        system->update(kStep);
        for (unsigned i = 0; i < system->getParticleCount(); ++i)
        {
            Stage::Particle const& p = system->getParticles()[i];
            // The share of the life of 0.5 s that has passed. With 0.2 s left it is 0.6: red and
            // alpha are down to 0.4, green is up to 0.6, and blue stays at 0.5 because both ends
            // agree.
            float const t = (0.5f - p.timeToLive) / 0.5f;
            EXPECT_NEAR(p.colour.r, 1.0f - t, 1e-3f);
            EXPECT_NEAR(p.colour.g, t, 1e-3f);
            EXPECT_NEAR(p.colour.b, 0.5f, 1e-3f);
            EXPECT_NEAR(p.colour.a, 1.0f - t, 1e-3f);
            ++checked;
        }
    }
    // Guards against passing with hardly a particle compared.
    EXPECT_GT(checked, 100);
}

TEST_F(ParticleSystemTest, SubclassHooksSeeEveryLiveParticleAndOnePostStepPerUpdate)
{
    srand48(21);
    Stage::Scene* scene = StartScene();
    // Lives spread from 0.1 to 0.7 s make particles die out of order, which tests that the live
    // ones still occupy the indices from 0 without gaps or repeats.
    ProbeSystem* system = MakeProbe(Config(Int("totalParticles", 40) + Real("life", 0.4f) +
                                           Real("lifeVariance", 0.3f) + Real("emissionRate", 60.0f)));
    scene->addChild(system);
    for (int i = 0; i < 90; ++i)
    {
        Runner().DrawFrame(kStep);
    }
    // Allows one of the 90 frames to pass without an update; the two checks after it then compare
    // with the real number of updates.
    EXPECT_GE(system->updates, 89);
    EXPECT_EQ(system->postSteps, system->updates);
    EXPECT_EQ(system->passesSeeingEveryParticle, system->updates);
}

TEST_F(ParticleSystemTest, DefaultDrawIsOneQuadBatchOfTheLiveParticles)
{
    // With drawing off the same system must leave no quad record at all; the rest of the checks
    // apply to the drawing case.
    for (bool draws : {true, false})
    {
        Stage::Scene* scene = StartScene();
        // No endSize is given, so it defaults to the -1 that means "same as the start" and the
        // quads stay 8 wide however old a particle is.
        ProbeSystem* system = MakeProbe(Config(Int("totalParticles", 30) + Real("life", 5.0f) +
                                               Real("startSize", 8.0f) + Int("blendDestination", 1)));
        Stage::Texture* texture = Stage::Texture::CreatePlaceholder();
        system->setTexture(texture);
        // Drops the test's creation reference right after handing the texture over; from here on
        // the system has to keep it alive.
        texture->Release();
        system->setDrawsParticles(draws);
        scene->addChild(system);
        for (int i = 0; i < 20; ++i)
        {
            Runner().DrawFrame(kStep);
        }
        std::vector<Stage::DrawRecord> quads;
        for (Stage::DrawRecord const& record : m_backend->LastFrame())
        {
            if (record.kind == Stage::DrawKind::Quads)
            {
                quads.push_back(record);
            }
        }
        if (!draws)
        {
            EXPECT_TRUE(quads.empty());
            continue;
        }
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_GT(system->getParticleCount(), 0u);
        // One batch with four vertices for each live particle; dead slots must not be drawn.
        EXPECT_EQ(quads[0].vertexCount, system->getParticleCount() * 4);
        EXPECT_EQ(quads[0].texture, texture);
        EXPECT_EQ(quads[0].blend.dst, Stage::Blend::One);
        Stage::Quad const& q = system->getQuads()[0];
        // The width of the first live quad, taken along its top edge, equals the start size.
        EXPECT_NEAR(q.topRight.x - q.topLeft.x, 8.0f, 1e-3f);
    }
}

TEST_F(ParticleSystemTest, LeavingTheParentInsideUpdateIsSafe)
{
    // Through the scheduler, from a subclass hook.
    bool destroyed = false;
    Stage::Scene* scene = StartScene();
    // The first frame drains the creation reference, so that the scene's hold on the system is
    // what the removal gives up.
    ProbeSystem* system = MakeProbe(Config(Int("totalParticles", 10)), &destroyed);
    scene->addChild(system);
    Runner().DrawFrame(kStep);
    system->leaveInPostStep = true;
    Runner().DrawFrame(kStep);
    // The hook leaves the scene during the frame before; this one lets go of whatever that frame
    // still held.
    Runner().DrawFrame(kStep);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    // A direct call while the parent holds the only reference.
    destroyed = false;
    ProbeSystem* direct = MakeProbe(Config(Int("totalParticles", 10)), &destroyed);
    scene->addChild(direct);
    Runner().DrawFrame(kStep); // drains the creator's reference
    // Proves the premise of the next step: with one reference left, removal from the parent inside
    // update drops the last one.
    ASSERT_EQ(direct->ReferenceCount(), 1u);
    direct->leaveInPostStep = true;
    // The system has to stay alive until its own update returns. Afterwards the pointer dangles,
    // so just the flag is read.
    direct->update(kStep);
    EXPECT_TRUE(destroyed);

    // Auto-removal once finished.
    destroyed = false;
    ProbeSystem* finishing = MakeProbe(
        Config(Int("totalParticles", 10) + Real("duration", 0.1f) + Real("life", 0.2f)), &destroyed);
    finishing->setAutoRemoveOnFinish(true);
    scene->addChild(finishing);
    // Emission for 0.1 s plus a life of 0.2 s ends at about 0.3 s; 40 frames are 0.67 s and leave
    // ample room for the removal.
    for (int i = 0; i < 40; ++i)
    {
        Runner().DrawFrame(kStep);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, RejectsABadConfiguration)
{
    // A missing, a zero and a negative particle count must each yield no system.
    for (std::string const& entries : {std::string(), Int("totalParticles", 0), Int("totalParticles", -4)})
    {
        EXPECT_EQ(Stage::ParticleSystem::createWithDictionary(Config(entries)), nullptr);
    }
    // A value that is not a dictionary is refused as well.
    EXPECT_EQ(Stage::ParticleSystem::createWithDictionary(Stage::PlistValue::MakeString("x")), nullptr);
    Stage::ParticleSystem* system = Stage::ParticleSystem::createWithDictionary(
        Config(Int("totalParticles", 5) + "<key>textureFileName</key><string>smoke.png</string>"));
    // The named texture is not needed to make the system; its file name is just kept and can be
    // read back.
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTextureFileName(), "smoke.png");
    EXPECT_EQ(system->getDuration(), Stage::ParticleSystem::kDurationInfinity);
    // The rate falls back to totalParticles / life, 5 over the default life of 1 s.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 5.0f);

    // Checked where it is loaded, a list that can make no system says so once and reads as None.
    TestSupport::LogCapture log;
    Stage::PlistValue config = Config(Int("totalParticles", 0) + Real("speed", 3.0f));
    // Works on the list in place. It returns 0, since no single entry was replaced: the list as a
    // whole was turned into None.
    EXPECT_EQ(Stage::ParticleSystem::RepairDictionary(config, "empty.plist"), 0);
    EXPECT_TRUE(config.IsNone());
    EXPECT_EQ(log.Count("PARTICLES: empty.plist: \"totalParticles\" missing or out of range (0)"), 1);
}
} // namespace

namespace
{
// Takes the value as finished XML, so a test can pass text such as 1e30 as it stands, or an
// element of the wrong type.
std::string Raw(char const* key, char const* element)
{
    return std::string("<key>") + key + "</key>" + element;
}

// Numbers that are not finite, out of their key's range or not numbers at all: one log line naming the
// key, and the key's default in force; the sentinels -1 still mean what they mean.
TEST_F(ParticleSystemTest, UnusableNumbersGiveOneLineNamingTheKeyAndTheDefault)
{
    struct Case
    {
        char const* name;
        std::string entry;
        char const* key; // in the log line; null: no line
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        float (*read)(Stage::ParticleSystem const&);
        float expected;
    };
    auto const life = [](Stage::ParticleSystem const& s) { return s.getLife(); };
    auto const speed = [](Stage::ParticleSystem const& s) { return s.getSpeed(); };
    auto const duration = [](Stage::ParticleSystem const& s) { return s.getDuration(); };
    auto const endSize = [](Stage::ParticleSystem const& s) { return s.getEndSize(); };
    auto const rate = [](Stage::ParticleSystem const& s) { return s.getEmissionRate(); };
    auto const red = [](Stage::ParticleSystem const& s) { return s.getStartColour().r; };
    // The expected values are the defaults of each key. A rate that is not a number falls back to
    // the derived 10 particles / 1 s of life = 10, not to a fixed number. Of the negative values,
    // -1 is accepted for duration and endSize, whereas -5 and -2 count as out of range although
    // the default they get is that same -1.
    Case const cases[] = {
        {"NaN speed", Raw("speed", "<real>nan</real>"), "\"speed\" is nan", speed, 0.0f},
        {"infinite speed", Raw("speed", "<real>inf</real>"), "\"speed\" is inf", speed, 0.0f},
        {"huge speed", Raw("speed", "<real>1e30</real>"), "\"speed\" is 1e+30, outside", speed, 0.0f},
        {"negative life", Raw("life", "<real>-3</real>"), "\"life\" is -3, outside 0..", life, 1.0f},
        {"life as a string", Raw("life", "<string>long</string>"), "\"life\" is not a number", life, 1.0f},
        {"negative duration", Raw("duration", "<real>-5</real>"), "\"duration\" is -5", duration, -1.0f},
        {"endless duration", Raw("duration", "<real>-1</real>"), nullptr, duration, -1.0f},
        {"end size equal to start", Raw("endSize", "<real>-1</real>"), nullptr, endSize, -1.0f},
        {"negative end size", Raw("endSize", "<real>-2</real>"), "\"endSize\" is -2", endSize, -1.0f},
        {"NaN rate", Raw("emissionRate", "<real>nan</real>"), "\"emissionRate\" is nan", rate, 10.0f},
        {"colour above one", Colour("startColour", 7.0f, 0.5f, 0.5f, 1.0f), "\"startColour.red\" is 7", red,
         1.0f},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so lines from an earlier one do not count.
        TestSupport::LogCapture log;
        Stage::ParticleSystem* system =
            Stage::ParticleSystem::createWithDictionary(Config(Int("totalParticles", 10) + c.entry));
        ASSERT_NE(system, nullptr);
        EXPECT_FLOAT_EQ(c.read(*system), c.expected);
        // The accepted sentinels must not log anything, and there is nothing to repair in them.
        if (c.key == nullptr)
        {
            EXPECT_EQ(log.Lines().size(), 0u);
            continue;
        }
        // Has to stop the test on failure, since the message of a later check reads the first
        // line.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count("PARTICLES: "), 1);
        EXPECT_EQ(log.Count(c.key), 1) << log.Lines()[0];
        EXPECT_EQ(log.Count("default"), 1);

        // Checked once where the list is loaded, the systems made from it say nothing more.
        Stage::PlistValue config = Config(Int("totalParticles", 10) + c.entry);
        log.Clear();
        // Returns the number of entries it put right, here one, and changes the dictionary itself.
        // That is why the three systems made from it afterwards find nothing to report.
        EXPECT_EQ(Stage::ParticleSystem::RepairDictionary(config, "list.plist"), 1);
        EXPECT_EQ(log.Count("PARTICLES: list.plist: "), 1);
        for (int i = 0; i < 3; ++i)
        {
            Stage::ParticleSystem* again = Stage::ParticleSystem::createWithDictionary(config);
            ASSERT_NE(again, nullptr);
            EXPECT_FLOAT_EQ(c.read(*again), c.expected);
        }
        // Still the one line from the repair, after three more systems.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}
} // namespace
