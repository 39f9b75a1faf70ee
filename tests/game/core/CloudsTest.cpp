// The sky on the booted game: the front end's Thunder Storm, quick changes cross-fading with older
// skies below newer ones, the same weather again, fades of 0, below 0 and huge, bad types, a
// low-memory device, fog flicker, odd frames, and the tables against the pack.
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/Texture.h"
#include "game/core/Clouds.h"
#include "tests/game/core/BootedGame.h"
#include "tests/support/LogCapture.h"

namespace
{
using Gravlin::Clouds::CloudManager_c;
using Gravlin::Clouds::WeatherTypes;

// Every test here runs on the one game that the suite booted, so the sky one test leaves is the
// sky the next one finds. Tests that need a known start call Fresh; the first reads the sky as the
// boot left it. Frame and Frames move the whole game by 1/60 s steps, while a direct Tick moves
// just the sky, by any dt the test likes.
class CloudsTest : public GameTest::BootedGame
{
protected:
    static CloudManager_c& Sky() { return *Game()->m_cloudManager; }
    // A fresh sky of the given weather, shown at once.
    static void Fresh(WeatherTypes::Enum type)
    {
        Sky().Reset();
        Sky().Tick(0.0f); // the starting weather
        Sky().SetWeather(type, -1.0f);
    }
    // The -1 for a missing sprite lies outside 0 to 255, so an exact comparison fails cleanly
    // instead of dereferencing null.
    static int Opacity(Engine::AdvancedSprite::AdvancedSprite_c const* sprite)
    {
        return sprite != nullptr ? sprite->GetOpacity() : -1;
    }
};

TEST_F(CloudsTest, TheFrontEndShowsTheStartingThunderStormWithRainAndLightning)
{
    Frames(2);
    CloudManager_c& sky = Sky();
    EXPECT_EQ(sky.GetWeather(), WeatherTypes::THUNDER_STORM);
    // An ASSERT, because back() on an empty queue is undefined.
    ASSERT_FALSE(sky.GetWeatherQueue().empty());
    Gravlin::Clouds::WeatherData const& current = *sky.GetWeatherQueue().back();
    EXPECT_EQ(current.m_weather, &Gravlin::Clouds::weatherTypes[WeatherTypes::THUNDER_STORM]);
    EXPECT_EQ(current.m_layers.size(), 2u);
    ASSERT_NE(sky.GetWeatherParticles(), nullptr);
    EXPECT_EQ(sky.GetWeatherParticles()->GetPlistName(), "Gravlin/Particles/RAIN.plist");
    ASSERT_NE(current.m_backdrop, nullptr);
    EXPECT_EQ(current.m_backdrop->GetLayer()->m_name, "BackgroundCloudLayer");
    ASSERT_NE(current.m_backdrop->GetTexture(), nullptr);
    EXPECT_FALSE(current.m_backdrop->GetTexture()->IsPlaceholder());
    EXPECT_EQ(current.m_backdrop->GetTexture()->GetWrapS(), Stage::TextureWrap::Repeat);
    // Strikes may already have been counted on the shared game, so the test looks for growth from
    // here and not for a total.
    unsigned const strikes = sky.GetLightningCount();
    // 360 frames are 6 s, a second past the first strike, so the result does not hang on the
    // random gap before the next one.
    Frames(6 * 60); // the first strike comes 5 s after the weather, the next within 5 s more
    EXPECT_GT(sky.GetLightningCount(), strikes);
}

TEST_F(CloudsTest, QuickChangesStackSkiesOlderBelowAndEachLeavesWhenItsFadeEnds)
{
    Fresh(WeatherTypes::DAY);
    CloudManager_c& sky = Sky();
    // From here Day has 2 s, or 120 frames, to give way. The 30 frames that follow put the second
    // change at 0.5 s, in the middle of that fade.
    sky.SetWeather(WeatherTypes::SNOW, 2.0f);
    Frames(30);
    sky.SetWeather(WeatherTypes::NIGHT, 2.0f);
    Frame();
    auto const& queue = sky.GetWeatherQueue();
    ASSERT_EQ(queue.size(), 3u);
    int k = 0;
    // The queue runs from oldest to newest, so the position in it must equal both the entry's
    // z-order and the one its backdrop really draws with.
    for (Gravlin::Clouds::WeatherData const* entry : queue)
    {
        EXPECT_EQ(entry->m_zOrder, k) << "older skies draw below newer ones";
        EXPECT_EQ(entry->m_backdrop->GetZOrderValue(), k);
        ++k;
    }
    EXPECT_EQ(Opacity(queue.front()->m_backdrop), 255) << "the oldest stays opaque below the others";
    // Day gave way over 2 s from the first change, Snow over 2 s from the second (0.5 s later).
    Frames(89);
    // 30 + 1 + 89 frames make 120, exactly the end of Day's 2 s, and it is still queued. The two
    // frames after this step clear of that boundary, so rounding in the summed dt does not matter.
    EXPECT_EQ(queue.size(), 3u);
    Frames(2);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.front()->m_weather, &Gravlin::Clouds::weatherTypes[WeatherTypes::SNOW]);
    EXPECT_EQ(queue.front()->m_zOrder, 0) << "the next takes the bottom";
    // Now at frame 122; 31 more reach 153, past frame 150 where the second 2 s fade ends (30 +
    // 120).
    Frames(31);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(Opacity(queue.back()->m_backdrop), 255);
    for (Gravlin::Clouds::CloudLayerData const* layer : queue.back()->m_layers)
    {
        // The cast cuts the fraction off, so a layer opacity of 0.5 is expected as 127, not 128.
        EXPECT_EQ(Opacity(layer->m_sprite), static_cast<int>(layer->m_layer->m_opacity * 255.0f));
    }
}

TEST_F(CloudsTest, HalfwayThroughAFadeBothBackdropsShowAndTheCloudsCrossOver)
{
    Fresh(WeatherTypes::SUNSET);
    CloudManager_c& sky = Sky();
    sky.SetWeather(WeatherTypes::PURPLE, 1.0f);
    Frames(30);
    auto const& queue = sky.GetWeatherQueue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(Opacity(queue.front()->m_backdrop), 255);
    // Half of 255, after 30 of 60 frames. One frame moves the opacity by 255 / 60 = 4.25, so a
    // tolerance of 6 forgives being a frame early or late.
    EXPECT_NEAR(Opacity(queue.back()->m_backdrop), 127, 6);
    for (Gravlin::Clouds::WeatherData const* entry : queue)
    {
        for (Gravlin::Clouds::CloudLayerData const* layer : entry->m_layers)
        {
            // At the halfway point the falling and the rising clouds both stand at half of their
            // own table opacity, so one formula serves both entries: 0.5 gives about 63.
            EXPECT_NEAR(Opacity(layer->m_sprite), layer->m_layer->m_opacity * 127.0f, 6.0f);
        }
    }
}

TEST_F(CloudsTest, TheSameWeatherAgainChangesNothing)
{
    Fresh(WeatherTypes::SNOW);
    CloudManager_c& sky = Sky();
    Engine::Effects::EffectsParticleSystem* snow = sky.GetWeatherParticles();
    ASSERT_NE(snow, nullptr);
    sky.SetWeather(WeatherTypes::SNOW, 2.0f);
    // Compared by address: a restarted system would show up as another object, and a needless fade
    // as a second queue entry.
    EXPECT_EQ(sky.GetWeatherParticles(), snow) << "not restarted";
    EXPECT_EQ(sky.GetWeatherQueue().size(), 1u);
}

TEST_F(CloudsTest, BadTypesAreIgnoredAndFadesOfZeroBelowOrHugeStaySound)
{
    Fresh(WeatherTypes::DAY);
    CloudManager_c& sky = Sky();
    {
        TestSupport::LogCapture log;
        // Valid types run from 0 to 11, so 12 and -1 are the nearest values outside on either
        // side. Each must log one line and leave the weather alone.
        sky.SetWeather(static_cast<WeatherTypes::Enum>(12), 4.0f);
        sky.SetWeather(static_cast<WeatherTypes::Enum>(-1), 4.0f);
        EXPECT_EQ(log.Count("CLOUDS: weather"), 2);
    }
    EXPECT_EQ(sky.GetWeather(), WeatherTypes::DAY);
    struct Case_s
    {
        WeatherTypes::Enum type;
        float blend;
        std::size_t entries;
    };
    // The cases run in order, each changing from the weather before it. Zero, negative and NAN
    // blends count as instant and leave one entry; NAN needs its own case since every ordered
    // comparison with it is false. A blend of 1e30 s has hardly begun after three frames, so
    // Sunset still lies under Snow.
    Case_s const cases[] = {
        {WeatherTypes::NIGHT, 0.0f, 1u},
        {WeatherTypes::SMOG, -3.0f, 1u},
        {WeatherTypes::SUNSET, NAN, 1u},
        {WeatherTypes::SNOW, 1.0e30f, 2u},
    };
    for (Case_s const& c : cases)
    {
        sky.SetWeather(c.type, c.blend);
        Frames(3);
        EXPECT_EQ(sky.GetWeather(), c.type) << c.blend;
        EXPECT_EQ(sky.GetWeatherQueue().size(), c.entries) << c.blend;
        EXPECT_EQ(Opacity(sky.GetWeatherQueue().front()->m_backdrop), 255) << c.blend;
    }
    // After an instant change, a later blend still fades and ends.
    sky.SetWeather(WeatherTypes::DAY, 0.0f);
    sky.SetWeather(WeatherTypes::NIGHT, 0.5f);
    // 40 frames outlast the 30 of a 0.5 s blend. A single entry at the end also shows that the
    // huge blend left nothing behind in the queue.
    Frames(40);
    EXPECT_EQ(sky.GetWeatherQueue().size(), 1u);
}

TEST_F(CloudsTest, ALowMemoryDeviceMakesOnlyTheFrontLayersTheFirstSkyHalfSeen)
{
    unsigned const memory = Engine::Game_c::m_deviceBaseMemory;
    Engine::Game_c::m_deviceBaseMemory = 256;
    {
        // A manager of the test's own, made after the memory figure is lowered and destroyed
        // before it is put back, so the game's sky takes no part.
        CloudManager_c sky;
        sky.SetWeather(WeatherTypes::PIRATE_FOG, 0.0f);
        ASSERT_EQ(sky.GetWeatherQueue().size(), 1u);
        auto const& layers = sky.GetWeatherQueue().back()->m_layers;
        ASSERT_EQ(layers.size(), 1u) << "of three, only the depth-4 layer";
        EXPECT_EQ(layers.front()->m_layer->m_depth, 4);
        EXPECT_EQ(Opacity(layers.front()->m_sprite), 127);
        sky.SetWeather(WeatherTypes::DAY, 1.0f);
        // Read before any Tick: with a real blend the new clouds start unseen, while the fog stays
        // queued below them.
        EXPECT_EQ(Opacity(sky.GetWeatherQueue().back()->m_layers.front()->m_sprite), 0);
        sky.Tick(kFrame); // the fog flicker finds no foremost layer and leaves it alone
    }
    Engine::Game_c::m_deviceBaseMemory = memory;
}

TEST_F(CloudsTest, PirateFogFlickersItsForemostLayerAndOddFramesStayFinite)
{
    Fresh(WeatherTypes::PIRATE_FOG);
    CloudManager_c& sky = Sky();
    auto const& layers = sky.GetWeatherQueue().back()->m_layers;
    ASSERT_EQ(layers.size(), 3u);
    // The last layer in the list is the foremost, the one that flickers.
    Gravlin::Clouds::CloudLayerData const* fog = layers.back();
    EXPECT_EQ(fog->m_sprite->GetLayer()->m_name, "InFrontOfEverythingCloudLayer");
    float low = 1.0f;
    // Two seconds of frames. The lowest factor seen has to drop under 0.7, while no single frame
    // may go under 0.1 beyond rounding.
    for (int i = 0; i < 120; ++i)
    {
        Frame();
        low = std::fmin(low, fog->m_opacityFactor);
        EXPECT_GE(fog->m_opacityFactor, 0.1f - 1e-4f);
    }
    EXPECT_LT(low, 0.7f) << "it flickers towards 0.1 .. 0.7";
    // 1e30 still fits in a float but its square does not, so careless arithmetic on the scroll
    // would turn infinite or NAN. The offset belongs to the shared game and is cleared again
    // before the checks.
    Game()->m_frameFallOffset = b2Vec2(0.0f, 1.0e30f);
    for (float dt : {0.0f, 0.5f, 0.5f})
    {
        sky.Tick(dt);
    }
    Game()->m_frameFallOffset = b2Vec2(0.0f, 0.0f);
    for (Gravlin::Clouds::CloudLayerData const* layer : layers)
    {
        EXPECT_TRUE(std::isfinite(layer->m_scroll.x) && std::isfinite(layer->m_scroll.y));
        // However far the sky has fallen, the texture region must be wrapped back to within half
        // the layer's height of zero: a height of 100 allows -50 to 50.
        EXPECT_LE(std::fabs(layer->m_sprite->GetRegion().origin.y), 0.5f * layer->m_rect.size.height + 1e-3f);
    }
}

TEST_F(CloudsTest, TheTablesHoldTwelveWeathersAndTheirFilesAreInThePack)
{
    namespace fs = std::filesystem;
    std::string const pack = GRAVLIN_TEST_PACK_DIR;
    int layers = 0;
    for (int i = 0; i < WeatherTypes::NUM_WEATHER_TYPES; ++i)
    {
        Gravlin::Clouds::WeatherRecord const& record = Gravlin::Clouds::weatherTypes[i];
        EXPECT_EQ(record.m_numLayers, i == WeatherTypes::PIRATE_FOG ? 3 : 2) << i;
        EXPECT_FLOAT_EQ(record.m_backdropScale, 3.0f);
        EXPECT_TRUE(fs::exists(pack + "/" + record.m_backdropSpriteName + ".png"))
            << record.m_backdropSpriteName;
        for (int l = 0; l < record.m_numLayers; ++l)
        {
            EXPECT_TRUE(fs::exists(pack + "/" + record.m_layers[l].m_spriteName + ".png"));
            ++layers;
        }
        if (char const* list = Gravlin::Clouds::ParticleFileForKind(record.m_particleKind))
        {
            EXPECT_TRUE(fs::exists(pack + "/" + list)) << list;
        }
    }
    // Eleven weathers with two layers and Pirate Fog with three: 11 * 2 + 3 = 25.
    EXPECT_EQ(layers, 25);
    for (char const* list : {"Gravlin/Particles/LIGHTNING.plist", "Gravlin/Particles/GUNSHIP_FOG.plist"})
    {
        EXPECT_TRUE(fs::exists(pack + "/" + list)) << list;
    }
    EXPECT_STREQ(Gravlin::Clouds::weatherTypeNames[WeatherTypes::THUNDER_STORM], "Thunder Storm");
    EXPECT_STREQ(Gravlin::Clouds::weatherTypeNames[WeatherTypes::PIRATE_FOG], "Pirate Fog");
    // Kinds 0 and 9 to 11 have no particles and no rain.
    for (int kind : {0, 8, 9, 10, 11})
    {
        EXPECT_EQ(Gravlin::Clouds::ParticleFileForKind(kind), nullptr) << kind;
    }
}
} // namespace
