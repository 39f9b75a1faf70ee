// Effect particle systems: property-list loading and scaling, the shared particle sprite cache, the
// effect tick that frees a finished system, forced release, mirroring and the entity-attached kind.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/main/Game.h"
#include "engine/core/NotadPointer.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/effects/EffectsFade.h"
#include "engine/scene/effects/EffectsManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Layer.h"
#include "platform/stage/Ref.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace
{

using Engine::Effects::EffectsManager;
using Engine::Effects::EffectsParticleSystem;
using Engine::Effects::EffectsParticleSystemAttachedToEntity;
using Engine::Effects::ParticleSystemAdvancedSprite;
using PSPointer = Engine::Templates::NotadPointer<EffectsParticleSystem>;

constexpr float kLayerZ = Engine::AdvancedSprite::kUseLayerVertexZ;

// One key of a property list. The element name is kept beside the value because the list states
// the type of each value in its tag.
struct Entry_s
{
    std::string key;
    std::string element; // "integer", "real" or "string"
    // Put into the XML as it stands, without escaping, so a value must not contain characters such
    // as & or <.
    std::string value;
};

class ParticleFixture : public ::testing::Test
{
protected:
    // Points the engine at a private layer and a temporary asset directory. The scale, the memory
    // size and the asset root are process-wide, so their old values are kept for TearDown.
    void SetUp() override
    {
        m_node = Stage::Layer::create();
        // A reference of the fixture's own, needed because the one from create() belongs to the
        // autorelease pool.
        m_node->Retain();
        m_layer.m_node = m_node;
        m_savedScale = Engine::Game_c::m_deviceScaleNarrowest;
        m_savedMemory = Engine::Game_c::m_deviceBaseMemory;
        m_savedRoot = Stage::FileUtils::Instance().GetAssetRoot();
        Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
    }
    void TearDown() override
    {
        m_node->removeAllChildren(true); // frees the systems still in the layer
        m_node->Release();
        Stage::AutoreleasePool::Instance().Drain(); // the pool's reference of create()
        // The caches are static and would carry sprites and loaded lists into the next test. They
        // are flushed after the layer has freed its systems, so no system is left using an entry.
        ParticleSystemAdvancedSprite::FlushAllCache();
        EffectsParticleSystem::ReleaseCache();
        Engine::Game_c::m_deviceScaleNarrowest = m_savedScale;
        Engine::Game_c::m_deviceBaseMemory = m_savedMemory;
        Stage::FileUtils::Instance().SetAssetRoot(m_savedRoot);
    }

    // A property list of the entries written to an asset of its own; returns its asset name.
    std::string Plist(std::string const& name, std::vector<Entry_s> const& entries)
    {
        std::string body;
        for (Entry_s const& e : entries)
        {
            // The entry life, real, 0.1 becomes <key>life</key><real>0.1</real>.
            body += "<key>" + e.key + "</key><" + e.element + ">" + e.value + "</" + e.element + ">";
        }
        m_dir.Write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
                              "</dict></plist>\n");
        return name;
    }
    // Ten short-lived particles emitted within the first update; the emitter stops after 0.05 s.
    std::string BurstPlist(std::string const& name, std::string const& duration = "0.05")
    {
        // At 1000 particles a second the ten are due after 0.01 s, so the tests' update of 0.02 s
        // is enough to emit them all. A duration of "-1" gives an emitter that does not stop by
        // itself.
        return Plist(name, {{"totalParticles", "integer", "10"},
                            {"emissionRate", "real", "1000"},
                            {"life", "real", "0.1"},
                            {"duration", "real", duration},
                            {"startSize", "real", "8"},
                            {"textureFileName", "string", "spark.png"}});
    }
    // The system joins the fixture's layer, which frees it in TearDown if it has not gone before.
    // The caller gets a plain pointer and does not delete it.
    EffectsParticleSystem* Make(std::string const& plist)
    {
        auto* system = new EffectsParticleSystem(&m_layer, 0, kLayerZ);
        EXPECT_TRUE(system->LoadFromPlist(plist));
        return system;
    }
    // Updates (as the scheduler would) and ticks (as the effects manager would) until done.
    static int RunToEnd(EffectsManager& manager, PSPointer& pointer)
    {
        int frames = 0;
        // The pointer turns null when the system is freed, which ends the loop. The limit of 600
        // frames, ten seconds at 60 a second, turns a system that does not finish into a failed
        // check, not a hang.
        while (pointer.Get() != nullptr && frames < 600)
        {
            // The update comes first because the manager's tick may free the system. After that
            // tick the pointer must be tested again before it is used.
            pointer->update(1.0f / 60.0f);
            manager.Tick(1.0f / 60.0f, false);
            ++frames;
        }
        return frames;
    }

    TestSupport::TempDir m_dir;
    Engine::LayerDesc m_layer{"ParticleTestLayer"};
    Stage::Layer* m_node = nullptr;
    float m_savedScale = 1.0f;
    unsigned m_savedMemory = 1024;
    std::string m_savedRoot;
};

// The ending is cut once and with its case respected: "a.png.png" keeps one ".png", "flare.PNG"
// stays whole, and ".png" alone leaves an empty name.
TEST_F(ParticleFixture, TextureFileNameLosesATrailingPngOnly)
{
    std::pair<char const*, char const*> const cases[] = {{"smoke.png", "smoke"},
                                                         {"spark", "spark"},
                                                         {"a.png.png", "a.png"},
                                                         {"flare.PNG", "flare.PNG"},
                                                         {".png", ""}};
    int index = 0;
    for (auto const& [value, expected] : cases)
    {
        SCOPED_TRACE(value);
        // Each case writes a list under its own name, p0.plist, p1.plist and so on, because loaded
        // lists are cached by name and a reused one would bring back the previous case's texture.
        std::string const plist =
            Plist("p" + std::to_string(index++) + ".plist",
                  {{"totalParticles", "integer", "4"}, {"textureFileName", "string", value}});
        EffectsParticleSystem* system = Make(plist);
        EXPECT_EQ(system->GetSpriteName(), expected);
        EXPECT_EQ(EffectsParticleSystem::m_plistToTextureObjectName[plist], expected);
        // The look is stored under the shortened name, so "smoke.png" and "smoke" would share one
        // entry.
        EXPECT_EQ(ParticleSystemAdvancedSprite::m_spriteLooks.count(expected), 1u);
        EXPECT_EQ(system->GetCacheSize(), 4u);
    }
}

// A sprite name's texture and size are found once: later systems of the name (from any list) make no
// sprite of their own and show the same; the scene release forgets them, so the next system finds
// them again.
TEST_F(ParticleFixture, ASpriteNameIsResolvedOncePerSceneForEverySystemOfIt)
{
    std::string const a = BurstPlist("once-a.plist");
    std::string const b = BurstPlist("once-b.plist");
    // The counter is static and may hold a number from earlier work, so it is cleared before the
    // first system is made.
    EffectsParticleSystem::m_numSpritesCreatedThisFrame = 0;
    PSPointer first = Make(a);
    // The one sprite is made to find the texture and size. No particle has been emitted yet, as no
    // update has run.
    EXPECT_EQ(EffectsParticleSystem::m_numSpritesCreatedThisFrame, 1);
    PSPointer second = Make(a);
    PSPointer third = Make(b);
    // Still 1: the second system repeats the list and the third uses another list with the same
    // texture name, so the name is what counts.
    EXPECT_EQ(EffectsParticleSystem::m_numSpritesCreatedThisFrame, 1);
    for (EffectsParticleSystem* later : {second.Get(), third.Get()})
    {
        EXPECT_EQ(later->GetSpriteName(), "spark");
        EXPECT_EQ(later->getTexture(), first->getTexture());
        EXPECT_EQ(later->GetSizeScale(), first->GetSizeScale());
    }
    EXPECT_EQ(ParticleSystemAdvancedSprite::m_spriteLooks.size(), 1u);

    ParticleSystemAdvancedSprite::FlushAllCache(); // what the scene release does
    EXPECT_TRUE(ParticleSystemAdvancedSprite::m_spriteLooks.empty());
    PSPointer fourth = Make(a);
    EXPECT_EQ(EffectsParticleSystem::m_numSpritesCreatedThisFrame, 2);
}

TEST_F(ParticleFixture, AListFirstUsedAfterTheSceneLoadedIsLoadedThenWithOneLogLine)
{
    std::string const early = BurstPlist("early.plist");
    // Asking for the list loads it while the cache is still open, so it counts as loaded with the
    // scene.
    ASSERT_NE(EffectsParticleSystem::GetParticleSystem(early), nullptr);
    // Sealing does not refuse later lists. The one used next is still loaded and kept, but the
    // load is reported in the log.
    EffectsParticleSystem::m_cacheIsSealed.store(true); // what the scene loader does at its end
    std::string const late = BurstPlist("late.plist");
    TestSupport::LogCapture log;
    EffectsParticleSystem* system = Make(late);
    EXPECT_EQ(system->getTotalParticles(), 10u);
    EXPECT_NE(EffectsParticleSystem::GetParticleSystem(late), nullptr);
    EXPECT_NE(EffectsParticleSystem::GetParticleSystem(early), nullptr);
    EXPECT_EQ(log.Count("'late.plist' was not loaded with the scene"), 1);
    // The early list was there before the seal and draws no message, even though it is asked for
    // again after it.
    EXPECT_EQ(log.Count("early.plist"), 0);
}

// Lengths in gravity mode follow the interface scale: at 2, a speed of 10 becomes 20 and a gravity
// of -7 becomes -14. In radius mode the same entries keep their file values.
TEST_F(ParticleFixture, GravityModeIsScaledByTheInterfaceScaleRadiusModeIsNot)
{
    Engine::Game_c::m_deviceScaleNarrowest = 2.0f; // the content scale is 1
    std::vector<Entry_s> common = {{"totalParticles", "integer", "4"}, {"speed", "real", "10"},
                                   {"speedVariance", "real", "3"},     {"positionVarianceX", "real", "5"},
                                   {"positionVarianceY", "real", "6"}, {"gravityX", "real", "1"},
                                   {"gravityY", "real", "-7"},         {"startRadius", "real", "9"}};
    EffectsParticleSystem* gravity = Make(Plist("gravity.plist", common));
    EXPECT_FLOAT_EQ(gravity->getSpeed(), 20.0f);
    EXPECT_FLOAT_EQ(gravity->getSpeedVar(), 6.0f);
    EXPECT_FLOAT_EQ(gravity->getPosVar().x, 10.0f);
    EXPECT_FLOAT_EQ(gravity->getPosVar().y, 12.0f);
    EXPECT_FLOAT_EQ(gravity->getGravity().x, 2.0f);
    EXPECT_FLOAT_EQ(gravity->getGravity().y, -14.0f);

    // Adds the mode to the same entries, so the mode is the single difference between the two
    // systems.
    common.push_back({"emitterMode", "integer", "1"});
    EffectsParticleSystem* radius = Make(Plist("radius.plist", common));
    EXPECT_FLOAT_EQ(radius->getSpeed(), 10.0f);
    EXPECT_FLOAT_EQ(radius->getPosVar().x, 5.0f);
    EXPECT_FLOAT_EQ(radius->getStartRadius(), 9.0f);
}

// A third of 100 is cut down to 33 particles, while the sprite cache size keeps the list's own
// 100. Systems are therefore matched to cache entries by the unreduced number.
TEST_F(ParticleFixture, LowMemoryDevicesEmitAThird)
{
    Engine::Game_c::m_deviceBaseMemory = 256;
    EffectsParticleSystem* system = Make(Plist("many.plist", {{"totalParticles", "integer", "100"}}));
    EXPECT_EQ(system->getTotalParticles(), 33u);
    EXPECT_EQ(system->GetCacheSize(), 100u);
}

// The system is deleted during the manager's tick, and three places must agree afterwards: the
// tracking pointer, the layer's children and the manager's list.
TEST_F(ParticleFixture, ASystemFreesItselfInsideItsTickOnceFinished)
{
    EffectsManager manager;
    PSPointer system = Make(BurstPlist("burst.plist"));
    manager.AddEffect(system.Get());
    EXPECT_EQ(m_node->getChildrenCount(), 1u);
    int const frames = RunToEnd(manager, system);
    // Below the limit means the loop ended because the system was freed, not because it ran out of
    // frames.
    EXPECT_LT(frames, 600);
    EXPECT_EQ(system.Get(), nullptr); // freed: every pointer to it reads null
    EXPECT_EQ(m_node->getChildrenCount(), 0u);
    EXPECT_TRUE(manager.GetEffects().empty());
}

// Follows one cache entry through use, return, reuse and expiry. The entry outlives the system
// that filled it, which lets the next system draw without creating sprites.
TEST_F(ParticleFixture, TheSpriteCacheIsReusedWithinFiveSecondsAndFreedAfter)
{
    EffectsManager manager;
    std::string const plist = BurstPlist("reuse.plist");
    PSPointer first = Make(plist);
    manager.AddEffect(first.Get());
    // Cleared after Make, because finding the look of "spark" creates a sprite that would
    // otherwise be counted with the ten for the particles.
    EffectsParticleSystem::m_numSpritesCreatedThisFrame = 0;
    first->update(0.02f);
    EXPECT_EQ(EffectsParticleSystem::m_numSpritesCreatedThisFrame, 10);
    EXPECT_EQ(first->GetSpritesInUse(), 10u);
    // Kept beyond the system's life on purpose: the entry belongs to the cache, and the time
    // passed below is too short for the cache to free it.
    ParticleSystemAdvancedSprite::CacheEntry const* entry = first->GetCacheEntry();
    ASSERT_NE(entry, nullptr);
    RunToEnd(manager, first);
    EXPECT_EQ(entry->m_inUse, 0);
    EXPECT_EQ(entry->m_owner, nullptr);
    // Returned sprites are hidden and not destroyed. Left visible, they would stay on screen after
    // their system had gone.
    for (auto* sprite : entry->m_sprites)
    {
        EXPECT_FALSE(sprite->isVisible());
    }

    ParticleSystemAdvancedSprite::TickCache(4.5f); // idle, but not for more than 5 s
    PSPointer second = Make(plist);
    manager.AddEffect(second.Get());
    EffectsParticleSystem::m_numSpritesCreatedThisFrame = 0;
    second->update(0.02f);
    // No new sprite: the second system took over the ten left by the first, and the next check
    // finds it holding the same entry.
    EXPECT_EQ(EffectsParticleSystem::m_numSpritesCreatedThisFrame, 0);
    EXPECT_EQ(second->GetCacheEntry(), entry);
    RunToEnd(manager, second);

    // Zero seconds pass, so nothing expires, and the counters can be read after a cache tick.
    ParticleSystemAdvancedSprite::TickCache(0.0f);
    EXPECT_EQ(ParticleSystemAdvancedSprite::m_numCacheEntries, 1);
    EXPECT_EQ(ParticleSystemAdvancedSprite::m_numSpritesInCache, 10);
    // 5.5 s without use is past the limit of five, so the idle entry and its sprites go.
    ParticleSystemAdvancedSprite::TickCache(5.5f);
    EXPECT_TRUE(ParticleSystemAdvancedSprite::m_spriteCache.empty());
}

// An entry is shared in turn, not at the same time. A system needs one that fits its look and size
// and is free, and otherwise takes a new one.
TEST_F(ParticleFixture, ADifferentLookOrSizeTakesItsOwnEntry)
{
    // The endless duration keeps this system alive and holding its entry while the others look for
    // theirs.
    PSPointer a = Make(BurstPlist("look.plist", "-1"));
    PSPointer b = Make(Plist("other.plist", {{"totalParticles", "integer", "10"},
                                             {"emissionRate", "real", "1000"},
                                             {"textureFileName", "string", "smoke.png"}}));
    PSPointer c = Make(BurstPlist("look2.plist", "-1")); // same look, but the first entry is in use
    for (EffectsParticleSystem* s : {a.Get(), b.Get(), c.Get()})
    {
        // Entries are taken when a system first updates with particles to show, not when its list
        // is loaded.
        s->update(0.02f);
    }
    EXPECT_NE(a->GetCacheEntry(), b->GetCacheEntry());
    EXPECT_NE(a->GetCacheEntry(), c->GetCacheEntry());
    ParticleSystemAdvancedSprite::TickCache(0.0f);
    EXPECT_EQ(ParticleSystemAdvancedSprite::m_numCacheEntries, 3);
    EXPECT_EQ(ParticleSystemAdvancedSprite::m_numCacheEntriesInUse, 3);
    // A flush frees the entries in use too; their systems take new ones when they next draw.
    ParticleSystemAdvancedSprite::FlushCache();
    EXPECT_EQ(a->GetCacheEntry(), nullptr);
    // The flush left the system without an entry but otherwise running, so the next update is
    // enough for it to take another.
    a->update(0.02f);
    EXPECT_NE(a->GetCacheEntry(), nullptr);
}

// A release does not delete a particle system at once: it stops the emitter, and the live
// particles play out. A persistent system and a fade are left as they were.
TEST_F(ParticleFixture, ForcedReleaseStopsEmittersAndTheyFinishByThemselves)
{
    EffectsManager manager;
    PSPointer emitting = Make(BurstPlist("endless.plist", "-1"));
    PSPointer persistent = Make(BurstPlist("persistent.plist", "-1"));
    persistent->SetPersistent(true);
    manager.AddEffect(emitting.Get());
    manager.AddEffect(persistent.Get());
    manager.AddEffect(
        new Engine::Effects::EffectsFade(true, 1.0f, 0.0f, Stage::Color3B{0, 0, 0}, nullptr, nullptr));
    // Gives the system live particles before the release, so that it has something to play out and
    // stays listed for a while.
    emitting->update(0.02f);
    manager.ReleaseAll();
    EXPECT_EQ(manager.GetEffects().size(), 3u);
    EXPECT_FALSE(emitting->isActive());
    EXPECT_TRUE(persistent->isActive());
    RunToEnd(manager, emitting);
    EXPECT_EQ(emitting.Get(), nullptr);
    // The persistent system and the fade are left. The frames just run were ticks for them too,
    // but the fade needs a full second.
    EXPECT_EQ(manager.GetEffects().size(), 2u);
    // 70 frames are about 1.17 s, more than the fade's one second even without the time already
    // spent in RunToEnd. The persistent system is what remains.
    for (int i = 0; i < 70; ++i)
    { // the fade runs to its end
        manager.Tick(1.0f / 60.0f, false);
    }
    EXPECT_EQ(manager.GetEffects().size(), 1u);
}

TEST_F(ParticleFixture, FlipXMirrorsAnglesIntoTheirRangeAndNegatesGravityX)
{
    struct Case_s
    {
        float angle;
        float mirrored;
    };
    // The mirrored angle is 180 minus the angle, so 200 gives -20 and 270 gives -90. For -90 the
    // result would be 270, and taking off a full turn brings it to -90.
    Case_s const cases[] = {
        {90.0f, 90.0f}, {0.0f, 180.0f}, {270.0f, -90.0f}, {-90.0f, -90.0f}, {200.0f, -20.0f}};
    // One system serves the whole table, since each case sets the angles and gravity again before
    // it flips.
    EffectsParticleSystem* system = Make(Plist("flip.plist", {{"totalParticles", "integer", "4"}}));
    for (Case_s const& c : cases)
    {
        SCOPED_TRACE(c.angle);
        system->setAngle(c.angle);
        system->setStartSpin(c.angle);
        system->setEndSpin(c.angle);
        system->setGravity(Stage::Vec2{3.0f, -5.0f});
        system->FlipX();
        float const expected = c.mirrored;
        EXPECT_FLOAT_EQ(system->getAngle(), expected);
        EXPECT_FLOAT_EQ(system->getStartSpin(), expected);
        EXPECT_FLOAT_EQ(system->getEndSpin(), expected);
        EXPECT_FLOAT_EQ(system->getGravity().x, -3.0f);
        EXPECT_FLOAT_EQ(system->getGravity().y, -5.0f);
    }
}

// The delay runs in the manager's tick, so each frame ticks before it updates. Five frames give
// about 0.083 s of the 0.1 s, and no particle has appeared.
TEST_F(ParticleFixture, AStartDelayHoldsTheSystemBack)
{
    EffectsManager manager;
    PSPointer system = Make(BurstPlist("delayed.plist", "-1"));
    system->SetStartDelay(0.1f);
    manager.AddEffect(system.Get());
    for (int i = 0; i < 5; ++i)
    { // 5/60 s: still delayed
        manager.Tick(1.0f / 60.0f, false);
        system->update(1.0f / 60.0f);
    }
    EXPECT_EQ(system->getParticleCount(), 0u);
    // Another 1/30 s brings the ticked time to about 0.117 s, past the delay, so the update after
    // it can emit.
    manager.Tick(1.0f / 30.0f, false);
    system->update(1.0f / 60.0f);
    EXPECT_GT(system->getParticleCount(), 0u);
}

// Two systems follow one entity: the first is ended by its set life, the second by the deletion of
// the entity. In both cases the emitter stops and the system object stays.
TEST_F(ParticleFixture, AnAttachedSystemStopsWhenItsLifeEndsOrItsEntityGoes)
{
    auto* entity = new Engine::Entity::Entity_c("Carrier", "TEST");
    entity->SetPosition(b2Vec2(40.0f, 50.0f));
    PSPointer timed = new EffectsParticleSystemAttachedToEntity(*entity, &m_layer, 0, kLayerZ);
    // The pointer type is that of the base class and m_life belongs to the attached kind, hence
    // the cast. It holds because the object was made as that kind just above.
    static_cast<EffectsParticleSystemAttachedToEntity*>(timed.Get())->m_life = 2.0f;
    timed->LoadFromPlist(BurstPlist("attached.plist", "-1"));
    PSPointer bound = new EffectsParticleSystemAttachedToEntity(*entity, &m_layer, 0, kLayerZ);
    bound->LoadFromPlist(BurstPlist("attached.plist", "-1"));

    // 119 updates are about 1.98 s, just short of the life of 2 s. The 1/30 s update after the
    // checks takes it to about 2.02 s.
    for (int i = 0; i < 119; ++i)
    {
        timed->update(1.0f / 60.0f);
    }
    EXPECT_TRUE(timed->isActive());
    EXPECT_FLOAT_EQ(timed->getPosition().x, 40.0f); // no camera: world and screen agree
    EXPECT_FLOAT_EQ(timed->getPosition().y, 50.0f);
    timed->update(1.0f / 30.0f);
    EXPECT_FALSE(timed->isActive());

    bound->update(1.0f / 60.0f);
    EXPECT_TRUE(bound->isActive());
    // Deleted while the second system still follows it. The next update has to notice that the
    // entity is gone and must not read its position.
    delete entity;
    bound->update(1.0f / 60.0f);
    EXPECT_FALSE(bound->isActive());
}

} // namespace
