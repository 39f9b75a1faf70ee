// The sky: queue of skies, their cross-fade, the weather particles, lightning, fog and rain.
#include "game/core/Clouds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Source.h"
#include "engine/core/DebugPrintf.h"
#include "engine/main/Game.h"
#include "engine/core/Maths.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/audio/SoundList.h"
#include "game/core/EffectSprites.h"
#include "game/core/GravlinGame.h"
#include "game/phases/PhaseManager.h"
#include "game/entities/player/EntityGravlin.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Texture.h"

namespace Gravlin::Clouds
{
namespace
{
// Volumes in decibels. Rain starts at -95, one step above kSilence, because TickRainSounds stops
// and drops the loop at -96 or below; a fade-in starting at -96 could be ended by its own first
// tick.
constexpr float kRainQuiet = -95.0f;
constexpr float kRainLoud = -16.0f;
constexpr float kSilence = -96.0f;

float ContentScale()
{
    return Stage::SceneRunner::Instance().GetContentScaleFactor();
}

// The tick slides a sprite's texture region past the picture's own edges, and Repeat wrap is what
// makes the picture tile there. A sprite with no texture is left as it is.
void UseRepeatingTexture(Engine::AdvancedSprite::AdvancedSprite_c& sprite)
{
    Stage::Texture* texture = sprite.GetTexture();
    if (texture != nullptr)
    {
        texture->SetFilter(Stage::TextureFilter::Linear);
        texture->SetWrap(Stage::TextureWrap::Repeat, Stage::TextureWrap::Repeat);
    }
}

// The sprite's own rectangle scaled by the content scale factor.
Stage::Rect ScaledRect(Stage::Rect const& own)
{
    // The origin is not carried over from own; SetRegionAt writes it afterwards.
    float const c = ContentScale();
    Stage::Rect r;
    r.size.width = own.size.width * c;
    r.size.height = own.size.height * c;
    return r;
}

// v wrapped into -size/2 .. +size/2.
float WrapHalf(float v, float size)
{
    // A size of 0 would make fmod return not-a-number, and a non-finite v would do the same, so
    // both give 0.
    if (!(size > 0.0f) || !std::isfinite(v))
    {
        return 0.0f;
    }
    // With size 100, v = 70 gives fmod(120, 100) = 20 and so -30. For v = -70, fmod keeps the sign
    // and gives -20, which the next step lifts to 80, and the result is 30.
    float w = std::fmod(v + 0.5f * size, size);
    if (w < 0.0f)
    {
        w += size;
    }
    return w - 0.5f * size;
}

// Takes rect by copy, so the caller's stored rectangle keeps its origin. The sprite's present
// content size is handed back with the new region.
void SetRegionAt(Engine::AdvancedSprite::AdvancedSprite_c& sprite, Stage::Rect rect, float x, float y)
{
    rect.origin.x = x;
    rect.origin.y = y;
    sprite.SetRegion(rect, false, sprite.getContentSize());
}

std::uint8_t Byte(float v)
{
    // Written as "not greater" so that not-a-number also ends at 0; casting it, or a value outside
    // 0..255, to a byte is undefined.
    if (!(v > 0.0f))
    {
        return 0;
    }
    return v >= 255.0f ? 255 : static_cast<std::uint8_t>(v);
}
} // namespace

WeatherData::~WeatherData()
{
    // The layer data is freed at once, while its sprite is only scheduled, so the sprite pointer
    // has to be used before the delete.
    for (CloudLayerData* layer : m_layers)
    {
        if (layer->m_sprite != nullptr)
        {
            layer->m_sprite->ScheduleForDeletion();
        }
        delete layer;
    }
    m_layers.clear();
    if (m_backdrop != nullptr)
    {
        m_backdrop->ScheduleForDeletion();
    }
}

CloudManager_c::~CloudManager_c()
{
    if (m_rainSource)
    {
        m_rainSource->StopSound(false);
        m_rainSource.reset();
    }
    // These pointers only observe the systems. Unlike Reset, the destructor does not stop them, it
    // just lets go.
    m_weatherParticles = nullptr;
    m_extraParticles = nullptr;
    ClearQueue();
}

void CloudManager_c::ClearQueue()
{
    for (WeatherData* entry : m_weatherQueue)
    {
        delete entry;
    }
    m_weatherQueue.clear();
}

void CloudManager_c::StopParticles()
{
    for (auto* pointer : {&m_weatherParticles, &m_extraParticles})
    {
        // The system may have gone on its own since it was started, in which case the pointer
        // reads null and there is nothing to stop.
        if (Engine::Effects::EffectsParticleSystem* system = pointer->Get())
        {
            system->stopSystem();
        }
        *pointer = nullptr;
    }
}

void CloudManager_c::Reset()
{
    StopParticles();
    ClearQueue();
    // "No weather" matters here: SetWeather drops a request for the type already current, so
    // keeping the old type would leave the emptied queue without a sky. Clearing m_started makes
    // the next Tick set the starting weather.
    m_currentWeather = WeatherTypes::NUM_WEATHER_TYPES;
    m_started = false;
}

Engine::Effects::EffectsParticleSystem* CloudManager_c::MakeSystem(char const* file, b2Vec2 const& at,
                                                                   float delay)
{
    return EffectSprites::StartParticles("JustBehindPlayLayerSS", file, at, delay);
}

void CloudManager_c::SetWeather(WeatherTypes::Enum type, float blendTime)
{
    int const index = static_cast<int>(type);
    if (index < 0 || index >= WeatherTypes::NUM_WEATHER_TYPES)
    {
        DebugPrintf("CLOUDS: weather %d is not a weather; ignored\n", index);
        return;
    }
    // Tested before anything is touched, so asking again for the current weather neither restarts
    // its particles nor restarts the rain loop.
    if (type == m_currentWeather)
    {
        return;
    }
    StopParticles();
    // A change that cannot fade (0, below, not a number) replaces the sky at once: an entry with no
    // fade time would count as current for ever and stop the cross-fade walk.
    if (!(blendTime > 0.0f))
    {
        ClearQueue();
        blendTime = 0.0f;
    }
    bool const first = m_weatherQueue.empty();
    if (!first)
    {
        // The fade time belongs to the sky that is leaving, not to the new one. After DAY, a
        // change to NIGHT over 4 seconds gives DAY a fade time of 4 and leaves NIGHT at 0, which
        // marks it as current. Hence only the last entry may hold 0.
        m_weatherQueue.back()->m_fadeTime = blendTime;
    }
    WeatherRecord const& record = weatherTypes[index];
    auto* entry = new WeatherData();
    entry->m_weather = &record;
    // The entry must be in the queue before SeedClouds runs, because that method adds its layers
    // to the queue's last entry.
    m_weatherQueue.push_back(entry);
    m_currentWeather = type;
    SeedClouds(type, first);

    b2Vec2 const window = EffectSprites::WindowSize();
    b2Vec2 const centre(0.5f * window.x, 0.5f * window.y);
    // The first sky appears opaque; a later one starts at opacity 0 and ApplyCrossFade brings it
    // up. The queue size puts the new backdrop above the older ones until Tick numbers them by
    // their place in the queue.
    entry->m_backdrop =
        EffectSprites::Make("BackgroundCloudLayer", record.m_backdropSpriteName, centre,
                            static_cast<int>(m_weatherQueue.size()), record.m_backdropTint, first ? 255 : 0);
    entry->m_backdrop->setScale(record.m_backdropScale * Engine::Game_c::m_deviceScaleNarrowest *
                                ContentScale());
    UseRepeatingTexture(*entry->m_backdrop);
    // Kept unscaled, since Tick applies ScaledRect to it anew each frame. A cloud layer's m_rect
    // is the opposite: it is stored already scaled.
    entry->m_backdropRect = entry->m_backdrop->GetRegion();

    // Lightning and fog share this timer. At 0 the fog picks its first target on its next tick;
    // the rain kinds raise it to 5 below, so a storm's first strike waits five seconds.
    m_effectTimer = 0.0f;
    m_fogPeriod = 0.0f;
    m_fogFrom = 0.0f;
    m_fogTo = 0.0f;
    int const kind = record.m_particleKind;
    float const delay = 0.5f * blendTime;
    // Kinds 1 to 3 are the rainy ones. They return early because the code after them fades the
    // rain loop out. Only kind 3 adds the second system, which waits for half the blend time.
    if (kind >= 1 && kind <= 3)
    {
        StartRainSounds();
        m_weatherParticles = MakeSystem(ParticleFileForKind(kind), b2Vec2(0.5f * window.x, window.y), 0.0f);
        m_effectTimer = 5.0f;
        if (kind == 3)
        {
            m_extraParticles =
                MakeSystem("Gravlin/Particles/GUNSHIP_FOG.plist", b2Vec2(0.5f * window.x, 0.0f), delay);
        }
        return;
    }
    if (kind >= 4 && kind <= 7)
    {
        // Kind 4 starts at the window.y edge, kind 5 halfway up the x = 0 edge, and kinds 6 and 7
        // at the middle of the y = 0 edge.
        b2Vec2 at(0.5f * window.x, kind == 4 ? window.y : 0.0f);
        if (kind == 5)
        {
            at = b2Vec2(0.0f, 0.5f * window.y);
        }
        m_weatherParticles = MakeSystem(ParticleFileForKind(kind), at, delay);
    }
    StopRainSounds();
}

void CloudManager_c::SeedClouds(WeatherTypes::Enum type, bool first)
{
    int const index = static_cast<int>(type);
    // Repeated from SetWeather because this method is public and can be called with a bad type or
    // before any sky is queued.
    if (index < 0 || index >= WeatherTypes::NUM_WEATHER_TYPES || m_weatherQueue.empty())
    {
        return;
    }
    WeatherRecord const& record = weatherTypes[index];
    WeatherData& entry = *m_weatherQueue.back();
    bool const lowMemory = Engine::Game_c::m_deviceBaseMemory < 512;
    b2Vec2 const window = EffectSprites::WindowSize();
    for (int i = 0; i < record.m_numLayers; ++i)
    {
        CloudLayerRecord const& layer = record.m_layers[i];
        // With less than 512 of base memory, only records of depth 4 get a sprite. The index i
        // still counts skipped records, so the draw layer chosen for i == 0 belongs to the table's
        // first record, not to the first sprite made.
        if (lowMemory && layer.m_depth != 4)
        {
            continue;
        }
        auto* data = new CloudLayerData();
        data->m_layer = &layer;
        entry.m_layers.push_back(data);
        char const* drawLayer = layer.m_depth == 5 ? "InFrontOfEverythingCloudLayer"
                                : i == 0           ? "BetweenRururZeppAndPropellorsCloudLayer"
                                                   : "InFrontOfBackgroundCloudLayer";
        // Only a starting value: ApplyCrossFade, at the end of Tick, recomputes the opacity from
        // the record, on low-memory devices too.
        float const opacity = !first ? 0.0f : lowMemory ? 127.0f : layer.m_opacity * 255.0f;
        data->m_sprite =
            EffectSprites::Make(drawLayer, layer.m_spriteName, b2Vec2(0.5f * window.x, 0.5f * window.y),
                                layer.m_depth, layer.m_tint, Byte(opacity));
        data->m_sprite->SetMirrorX(layer.m_flipX);
        data->m_sprite->setScale(layer.m_scale * Engine::Game_c::m_deviceScaleNarrowest * ContentScale());
        UseRepeatingTexture(*data->m_sprite);
        // Stored at its scaled size; Tick uses this width and height as the wrapping lengths and
        // must not scale them again.
        data->m_rect = ScaledRect(data->m_sprite->GetRegion());
        SetRegionAt(*data->m_sprite, data->m_rect, 0.0f, 0.0f);
    }
}

void CloudManager_c::Tick(float dt)
{
    if (!m_started)
    {
        m_started = true;
        SetWeather(static_cast<WeatherTypes::Enum>(PhaseManager_c::WEATHER_STARTING_TYPE), 0.0f);
    }
    // A bad or negative step counts as no time, so that springs, fades and timers cannot run
    // backwards or turn into not-a-number.
    if (!std::isfinite(dt) || dt < 0.0f)
    {
        dt = 0.0f;
    }
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c* hero = game != nullptr ? game->GetGravlin() : nullptr;
    // The acceleration given to the offset springs. Without a hero the target is the centre and
    // the sky returns there gently at 0.5; with one it follows at 3.
    float strength = 0.5f;
    m_heroScreenOffset = b2Vec2(0.0f, 0.0f);
    b2Vec2 const window = EffectSprites::WindowSize();
    if (hero != nullptr && window.x > 0.0f && window.y > 0.0f)
    {
        b2Vec2 const screen = EffectSprites::WorldToScreen(hero->GetPosition());
        // Maps the hero's screen place to -1..1 with 0 at the centre: three quarters across the
        // window gives (0.75 - 0.5) * 2 = 0.5. The clamp holds the sky still once the hero is past
        // an edge.
        m_heroScreenOffset.x = std::clamp((screen.x / window.x - 0.5f) * 2.0f, -1.0f, 1.0f);
        m_heroScreenOffset.y = std::clamp((screen.y / window.y - 0.5f) * 2.0f, -1.0f, 1.0f);
        strength = 3.0f;
    }
    b2Vec2 const fall = game != nullptr ? game->m_frameFallOffset : b2Vec2(0.0f, 0.0f);
    int k = 0;
    // The loop header moves only k. The iterator is moved in the body, since an entry whose fade
    // has ended is erased and erase returns the next one.
    for (auto it = m_weatherQueue.begin(); it != m_weatherQueue.end(); ++k)
    {
        WeatherData& entry = **it;
        WeatherRecord const& record = *entry.m_weather;
        entry.m_offsetSpring.SetAccel(strength);
        entry.m_offsetSpring.SetTarget(b2Vec2(m_heroScreenOffset.x * record.m_offsetAmountX,
                                              m_heroScreenOffset.y * record.m_offsetAmountY));
        entry.m_offsetSpring.Process(dt);
        b2Vec2 const offset = entry.m_offsetSpring.GetCurrent();
        if (entry.m_backdrop != nullptr)
        {
            UseRepeatingTexture(*entry.m_backdrop);
            SetRegionAt(*entry.m_backdrop, ScaledRect(entry.m_backdropRect), offset.x, offset.y);
            // Removing an older sky shifts the others down, so the order is rewritten only when an
            // entry's index differs from the one last set.
            if (entry.m_zOrder != k)
            {
                entry.m_backdrop->SetZOrder(k, entry.m_backdrop->GetLocalZ(), Stage::BlendFunc{});
                entry.m_zOrder = k;
            }
        }
        for (CloudLayerData* layer : entry.m_layers)
        {
            if (layer->m_sprite == nullptr)
            {
                continue;
            }
            float const width = layer->m_rect.size.width;
            float const height = layer->m_rect.size.height;
            // Sideways scroll is worked out afresh from the spring's offset, while vertical scroll
            // adds up the fall of each frame. The remainder keeps that sum within one picture
            // height, so it does not lose precision on a long fall.
            layer->m_scroll.x =
                width > 0.0f ? std::fmod(offset.x * layer->m_layer->m_driftFactor, width) : 0.0f;
            layer->m_scroll.y =
                height > 0.0f
                    ? std::fmod(layer->m_scroll.y + fall.y * layer->m_layer->m_fallScrollFactor, height)
                    : 0.0f;
            if (!std::isfinite(layer->m_scroll.y))
            {
                layer->m_scroll.y = 0.0f;
            }
            // A mirrored sprite shows its texture reversed, so its sideways scroll is negated to
            // drift the same way as the others.
            float const x = layer->m_layer->m_flipX ? -layer->m_scroll.x : layer->m_scroll.x;
            SetRegionAt(*layer->m_sprite, layer->m_rect, WrapHalf(x, width),
                        WrapHalf(layer->m_scroll.y, height));
            UseRepeatingTexture(*layer->m_sprite);
        }
        // Only the current sky drives lightning or fog; a fading one must not, because both work
        // on the manager's single effect timer.
        if (entry.m_fadeTime == 0.0f)
        {
            int const kind = record.m_particleKind;
            if (kind == 2 || kind == 3)
            {
                TickLightning(dt);
            }
            else if (kind == 8)
            {
                TickFog(entry, dt);
            }
            ++it;
            continue;
        }
        entry.m_fadeElapsed += dt;
        if (entry.m_fadeElapsed >= entry.m_fadeTime)
        {
            // The references entry and record's owner are finished with here: nothing after the
            // delete may read entry, only the iterator.
            delete &entry;
            it = m_weatherQueue.erase(it);
            --k; // the next entry takes this index
            continue;
        }
        ++it;
    }
    TickRainSounds(dt);
    // Runs after the loop so that skies deleted this frame no longer count, and a sky left alone
    // gets its full opacity at once.
    ApplyCrossFade();
}

void CloudManager_c::ApplyCrossFade()
{
    // Here f carries the previous sky's progress to the next backdrop. One second into a 4-second
    // fade, the old backdrop stays at 255 and its layers get 0.75. The new backdrop, drawn above,
    // gets 0.25 * 255 = 63, then f becomes 0.75 and the new layers get 0.25.
    float f = 1.0f;
    bool const single = m_weatherQueue.size() == 1;
    for (WeatherData* entry : m_weatherQueue)
    {
        if (entry->m_backdrop != nullptr)
        {
            entry->m_backdrop->setOpacity(Byte(f * 255.0f));
        }
        bool const current = entry->m_fadeTime == 0.0f;
        f = current ? 1.0f - f : entry->m_fadeElapsed / entry->m_fadeTime;
        float const layerFactor = single ? 1.0f : 1.0f - f;
        for (CloudLayerData* layer : entry->m_layers)
        {
            if (layer->m_sprite != nullptr)
            {
                layer->m_sprite->setOpacity(
                    Byte(layerFactor * layer->m_opacityFactor * layer->m_layer->m_opacity * 255.0f));
            }
        }
        if (current)
        {
            break;
        }
    }
}

void CloudManager_c::TickLightning(float dt)
{
    m_effectTimer = std::fmax(m_effectTimer - dt, 0.0f);
    if (m_effectTimer > 0.0f)
    {
        return;
    }
    b2Vec2 const window = EffectSprites::WindowSize();
    auto nearEdge = []()
    {
        return Engine::Maths::RandomBool() ? Engine::Maths::RandomFloatRange(0.0f, 0.15f)
                                           : Engine::Maths::RandomFloatRange(0.85f, 1.0f);
    };
    // Both coordinates fall within 15 percent of an edge, so a strike lands near a corner. In a
    // window 1000 wide, x is 0 to 150 or 850 to 1000.
    float const u = nearEdge();
    float const v = nearEdge();
    // A short burst: once its particles are gone its effect tick takes it off its layer (the
    // stage's own auto-removal would free it while the effects manager still lists it).
    MakeSystem("Gravlin/Particles/LIGHTNING.plist", b2Vec2(window.x * u, window.y * v), 0.0f);
    m_effectTimer = Engine::Maths::RandomFloatRange(0.5f, 5.0f);
    AD::SoundList_c::SFX_THUNDER.Play(0.75f, 1.0f);
    ++m_lightningCount;
}

void CloudManager_c::TickFog(WeatherData& entry, float dt)
{
    CloudLayerData* fog = nullptr;
    for (CloudLayerData* layer : entry.m_layers)
    {
        if (layer->m_layer->m_depth == 5)
        {
            fog = layer;
            break;
        }
    }
    if (fog == nullptr)
    {
        return; // a low-memory device has no foremost layer
    }
    m_effectTimer = std::fmax(m_effectTimer - dt, 0.0f);
    if (m_effectTimer <= 0.0f)
    {
        // Period and time left start equal, so p is 0 on this tick. Starting from the factor
        // already reached keeps the fog from jumping when a new target is drawn.
        m_fogPeriod = m_effectTimer = Engine::Maths::RandomFloatRange(0.3f, 1.0f);
        m_fogFrom = fog->m_opacityFactor;
        m_fogTo = Engine::Maths::RandomFloatRange(0.1f, 0.7f);
    }
    float const p = m_fogPeriod > 0.0f ? std::clamp(1.0f - m_effectTimer / m_fogPeriod, 0.0f, 1.0f) : 1.0f;
    // With a period of 0.8 and 0.2 left, p is 0.75; going from 0.3 to 0.7 then gives 0.6.
    // ApplyCrossFade multiplies this factor into the layer's opacity.
    fog->m_opacityFactor = m_fogFrom + p * (m_fogTo - m_fogFrom);
}

void CloudManager_c::StartRainSounds()
{
    // A loop already held is stopped first: replaced without a stop it would play on with no owner.
    if (m_rainSource)
    {
        m_rainSource->StopSound(false);
        m_rainSource.reset();
    }
    m_rainFromVolume = kRainQuiet;
    m_rainToVolume = kRainLoud;
    m_rainFadeTime = 1.0f;
    m_rainFadeLeft = 1.0f;
    AD::SoundList_c::SFX_RAIN.Play(kRainQuiet, 0.0f, 1.0f, m_rainSource);
}

void CloudManager_c::StopRainSounds()
{
    if (!m_rainSource)
    {
        return;
    }
    // Starts from the volume of the moment, so a stop in the middle of the fade-in does not jump.
    // The loop is held until TickRainSounds has brought it down to kSilence.
    m_rainFromVolume = m_rainSource->GetVolumedB();
    m_rainToVolume = kSilence;
    m_rainFadeTime = 3.0f;
    m_rainFadeLeft = 3.0f;
}

void CloudManager_c::TickRainSounds(float dt)
{
    // A fade time of 0 means no fade is running, and the rain then stays at the volume last set.
    if (!m_rainSource || m_rainFadeTime <= 0.0f)
    {
        return;
    }
    m_rainFadeLeft -= dt;
    float volume = m_rainToVolume;
    if (m_rainFadeLeft > 0.0f)
    {
        // The blend is linear in decibels: with 0.25 of the 1-second fade-in left, p is 0.75 and
        // the volume is -95 + 0.75 * 79 = -35.75.
        float const p = std::clamp(1.0f - m_rainFadeLeft / m_rainFadeTime, 0.0f, 1.0f);
        volume = m_rainFromVolume + p * (m_rainToVolume - m_rainFromVolume);
    }
    else
    {
        m_rainFadeLeft = 0.0f;
        m_rainFadeTime = 0.0f; // the fade has ended at "to"
    }
    m_rainSource->SetVolumedB(volume);
    // Reached at the end of a fade-out, whose target is exactly kSilence; a fade-in ends at -16
    // and keeps its source.
    if (volume <= kSilence)
    {
        m_rainSource->StopSound(false);
        m_rainSource.reset();
    }
}
} // namespace Gravlin::Clouds
