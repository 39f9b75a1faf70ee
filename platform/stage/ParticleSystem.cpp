// ParticleSystem: emission, the per-particle simulation of both emitter modes, the default quad
// writing and drawing, and the reading of the configuration dictionary. All random draws go through
// drand48 so that a fixed srand48 seed repeats a run exactly.
#include "platform/stage/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <numbers>

#include "platform/stage/Log.h"
#include "platform/stage/PropertyList.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Texture.h"

namespace Stage
{
namespace
{
// Uniform in [-1, 1): the factor every variance is multiplied by.
float RandomMinus1To1()
{
    return static_cast<float>(drand48() * 2.0 - 1.0);
}

float Radians(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

Color4F VariedColour(Color4F base, Color4F variance)
{
    // A braced list is evaluated from left to right, so the four random draws always happen in the
    // order r, g, b, a. A constructor call with parentheses would not promise that, and seeded
    // runs could differ.
    return Color4F{
        Clamp01(base.r + variance.r * RandomMinus1To1()), Clamp01(base.g + variance.g * RandomMinus1To1()),
        Clamp01(base.b + variance.b * RandomMinus1To1()), Clamp01(base.a + variance.a * RandomMinus1To1())};
}

std::uint8_t ToByte(float channel)
{
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
    // The clamp matters because simulated colours can leave 0..1, and an out-of-range conversion
    // to a byte is undefined.
    return static_cast<std::uint8_t>(Clamp01(channel) * 255.0f + 0.5f);
}

// Bounds of the configuration's numbers. Beyond them a value is no effect anyone made on purpose
// (and its arithmetic overflows or stalls the emitter), so the key's default stands in.
constexpr float kLargest = 1.0e6f;     // positions, speeds, accelerations, angles, sizes
constexpr float kLongest = 1.0e5f;     // seconds of life and duration
constexpr float kFastestRate = 1.0e5f; // particles emitted per second
constexpr float kNoSentinel = std::numeric_limits<float>::quiet_NaN();

// One number of the configuration: its default, its range and the sentinel it may hold instead.
struct NumberKey_s
{
    char const* key;
    float fallback;
    float low;
    float high;
    // NaN equals nothing, not even itself, so a key that keeps this default has no value exempt
    // from the range check.
    float sentinel = kNoSentinel;
};

constexpr NumberKey_s kLife{"life", 1.0f, 0.0f, kLongest};
constexpr NumberKey_s kDuration{"duration", ParticleSystem::kDurationInfinity, 0.0f, kLongest,
                                ParticleSystem::kDurationInfinity};
constexpr NumberKey_s kEndRadius{"endRadius", ParticleSystem::kRadiusEqualToStart, -kLargest, kLargest,
                                 ParticleSystem::kRadiusEqualToStart};
constexpr NumberKey_s kStartSize{"startSize", 0.0f, 0.0f, kLargest};
constexpr NumberKey_s kEndSize{"endSize", ParticleSystem::kSizeEqualToStart, 0.0f, kLargest,
                               ParticleSystem::kSizeEqualToStart};
// Its default follows the particle count and the life; NaN here stands for that.
constexpr NumberKey_s kEmissionRate{"emissionRate", kNoSentinel, 0.0f, kFastestRate};
constexpr NumberKey_s Spread(char const* key)
{
    // Either sign is accepted, since these values are directions, offsets, angles or variances,
    // for which a negative number is meaningful. A missing key means 0, so the effect is absent.
    return NumberKey_s{key, 0.0f, -kLargest, kLargest};
}
// Not made with Spread because it is bounded in seconds, by kLongest. Negative values pass, as the
// variance is multiplied by a factor that takes both signs anyway.
constexpr NumberKey_s kLifeVariance{"lifeVariance", 0.0f, -kLongest, kLongest};

// Every plain number the configuration holds, in reading order.
constexpr NumberKey_s kNumberKeys[] = {
    kLife,
    kDuration,
    kLifeVariance,
    Spread("angle"),
    Spread("angleVariance"),
    Spread("speed"),
    Spread("speedVariance"),
    Spread("positionVarianceX"),
    Spread("positionVarianceY"),
    Spread("gravityX"),
    Spread("gravityY"),
    Spread("radialAcceleration"),
    Spread("radialAccelerationVariance"),
    Spread("tangentialAcceleration"),
    Spread("tangentialAccelerationVariance"),
    Spread("startRadius"),
    Spread("startRadiusVariance"),
    kEndRadius,
    Spread("endRadiusVariance"),
    Spread("rotationPerSecond"),
    Spread("rotationPerSecondVariance"),
    kStartSize,
    Spread("startSizeVariance"),
    kEndSize,
    Spread("endSizeVariance"),
    Spread("startSpin"),
    Spread("startSpinVariance"),
    Spread("endSpin"),
    Spread("endSpinVariance"),
    kEmissionRate,
};

// A colour dictionary and the range of its channels (variances may be negative).
struct ColourKey_s
{
    char const* key;
    float low;
};
constexpr ColourKey_s kColourKeys[] = {
    {"startColour", 0.0f}, {"startColourVariance", -1.0f}, {"endColour", 0.0f}, {"endColourVariance", -1.0f}};
constexpr char const* kChannels[] = {"red", "green", "blue", "alpha"};

// Whether a present value is unusable for its key; why names the fault for the log.
bool IsBad(PlistValue const& entry, NumberKey_s const& number, std::string& why)
{
    if (!entry.IsNumber())
    {
        why = "is not a number";
        return true;
    }
    double const value = entry.AsReal();
    // The sentinel is tested before the range, so it is accepted even where it lies outside
    // low..high. The comparison is made in float because the sentinel is stored as one.
    if (static_cast<float>(value) == number.sentinel)
    {
        return false;
    }
    // The finite test is needed as well: every comparison with NaN is false, so NaN would pass
    // both range tests.
    if (!std::isfinite(value) || value < number.low || value > number.high)
    {
        char text[96];
        std::snprintf(text, sizeof text, "is %g, outside %g..%g", value, static_cast<double>(number.low),
                      static_cast<double>(number.high));
        why = text;
        return true;
    }
    return false;
}

// The number of a key, or its fallback when missing; an unusable value gives the fallback after one
// log line naming the key; group: the enclosing key of a colour channel (the line then names
// "group.key"), or null; shownFallback, when not NaN, is the default the line names instead.
float ReadNumber(PlistValue const& dictionary, NumberKey_s const& number, float fallback,
                 char const* group = nullptr, float shownFallback = std::numeric_limits<float>::quiet_NaN())
{
    PlistValue const& entry = dictionary.Get(number.key);
    // A missing key is normal and gives the fallback silently; only a value that is present but
    // unusable is logged.
    if (entry.IsNone())
    {
        return fallback;
    }
    std::string why;
    if (IsBad(entry, number, why))
    {
        Log("PARTICLES: \"%s%s%s\" %s; its default %g is used\n", group != nullptr ? group : "",
            group != nullptr ? "." : "", number.key, why.c_str(),
            static_cast<double>(std::isnan(shownFallback) ? fallback : shownFallback));
        return fallback;
    }
    float const value = static_cast<float>(entry.AsReal());
    return value;
}

float ReadNumber(PlistValue const& dictionary, NumberKey_s const& number)
{
    return ReadNumber(dictionary, number, number.fallback);
}

// A colour dictionary ("red", "green", "blue", "alpha"); fallback when the key is missing.
Color4F ColourForKey(PlistValue const& dictionary, ColourKey_s const& colour, Color4F fallback)
{
    PlistValue const& entry = dictionary.DictionaryForKey(colour.key);
    if (!entry.IsDictionary())
    {
        return fallback;
    }
    float const defaults[4] = {fallback.r, fallback.g, fallback.b, fallback.a};
    float channels[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        // Each channel falls back on its own, so one bad channel leaves the other three as read. A
        // green of -0.5 is kept in a variance, whose lower bound is -1, but in a start colour it
        // is replaced by the default.
        channels[i] = ReadNumber(entry, NumberKey_s{kChannels[i], defaults[i], colour.low, 1.0f}, defaults[i],
                                 colour.key);
    }
    return Color4F{channels[0], channels[1], channels[2], channels[3]};
}
} // namespace

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned numberOfParticles)
{
    ParticleSystem* system = new ParticleSystem();
    if (!system->initWithTotalParticles(numberOfParticles))
    {
        // Release is the way to destroy a node, whose destructor is protected. On success
        // Autorelease hands the creation reference to the pool, so the caller must retain the
        // system or add it to a parent to keep it.
        system->Release();
        return nullptr;
    }
    system->Autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithDictionary(PlistValue const& dictionary)
{
    ParticleSystem* system = new ParticleSystem();
    if (!system->initWithDictionary(dictionary))
    {
        system->Release();
        return nullptr;
    }
    system->Autorelease();
    return system;
}

ParticleSystem::~ParticleSystem()
{
    // Both textures are references this system owns: m_texture was retained in setTexture, and the
    // placeholder was created by draw().
    if (m_texture != nullptr)
    {
        m_texture->Release();
    }
    if (m_placeholder != nullptr)
    {
        m_placeholder->Release();
    }
}

bool ParticleSystem::initWithTotalParticles(unsigned numberOfParticles)
{
    if (numberOfParticles == 0)
    {
        Log("PARTICLES: a particle system needs at least one particle\n");
        return false;
    }
    m_totalParticles = numberOfParticles;
    // Both arrays get their full size here and are indexed by the same slot number. Emission and
    // simulation then never allocate, and a Particle reference stays valid throughout an update.
    m_particles.assign(numberOfParticles, Particle{});
    m_quads.assign(numberOfParticles, Quad{});
    m_particleCount = 0;
    // At this rate a full system replaces its particles as they die: 200 particles living 2
    // seconds need 100 per second. A life of 0 would divide by zero, so the rate becomes 0 and
    // nothing is emitted.
    m_emissionRate = m_life > 0.0f ? static_cast<float>(numberOfParticles) / m_life : 0.0f;
    m_active = true;
    m_elapsed = 0.0f;
    m_emitCounter = 0.0f;
    scheduleUpdate();
    return true;
}

bool ParticleSystem::initWithDictionary(PlistValue const& d)
{
    ParticleSettings_s settings;
    // Settings are applied only if the reading succeeded, so a refused configuration leaves the
    // system's members untouched.
    return ReadSettings(d, settings) && initWithSettings(settings);
}

bool ParticleSystem::ReadSettings(PlistValue const& d, ParticleSettings_s& out)
{
    if (!d.IsDictionary())
    {
        Log("PARTICLES: the configuration is not a dictionary\n");
        return false;
    }
    // Read as a 64-bit integer and checked before the cast to unsigned; otherwise a negative or
    // huge number could wrap round to a plausible count.
    long long const total = d.IntegerForKey("totalParticles", 0);
    if (total <= 0 || total > static_cast<long long>(kMostParticles))
    {
        Log("PARTICLES: \"totalParticles\" missing or out of range (%lld)\n", total);
        return false;
    }
    out.totalParticles = static_cast<unsigned>(total);
    out.textureFileName = d.StringForKey("textureFileName");
    out.life = ReadNumber(d, kLife);

    int const mode = d.IntForKey("emitterMode", 0);
    if (mode != EmitterMode::Gravity && mode != EmitterMode::Radius)
    {
        Log("PARTICLES: unknown \"emitterMode\" %d, gravity used\n", mode);
    }
    out.emitterMode = mode == EmitterMode::Radius ? EmitterMode::Radius : EmitterMode::Gravity;
    // Any value other than Grouped, including an unknown one, means Free, and unlike the emitter
    // mode this is not logged.
    out.positionType = d.IntForKey("positionType", 0) == ParticlePositionType::Grouped
                           ? ParticlePositionType::Grouped
                           : ParticlePositionType::Free;
    out.duration = ReadNumber(d, kDuration);
    out.lifeVar = ReadNumber(d, kLifeVariance);
    out.angle = ReadNumber(d, Spread("angle"));
    out.angleVar = ReadNumber(d, Spread("angleVariance"));
    out.speed = ReadNumber(d, Spread("speed"));
    out.speedVar = ReadNumber(d, Spread("speedVariance"));
    out.posVar = Vec2{ReadNumber(d, Spread("positionVarianceX")), ReadNumber(d, Spread("positionVarianceY"))};
    out.gravity = Vec2{ReadNumber(d, Spread("gravityX")), ReadNumber(d, Spread("gravityY"))};
    out.radialAccel = ReadNumber(d, Spread("radialAcceleration"));
    out.radialAccelVar = ReadNumber(d, Spread("radialAccelerationVariance"));
    out.tangentialAccel = ReadNumber(d, Spread("tangentialAcceleration"));
    out.tangentialAccelVar = ReadNumber(d, Spread("tangentialAccelerationVariance"));
    out.startRadius = ReadNumber(d, Spread("startRadius"));
    out.startRadiusVar = ReadNumber(d, Spread("startRadiusVariance"));
    out.endRadius = ReadNumber(d, kEndRadius);
    out.endRadiusVar = ReadNumber(d, Spread("endRadiusVariance"));
    out.rotatePerSecond = ReadNumber(d, Spread("rotationPerSecond"));
    out.rotatePerSecondVar = ReadNumber(d, Spread("rotationPerSecondVariance"));
    out.startSize = ReadNumber(d, kStartSize);
    out.startSizeVar = ReadNumber(d, Spread("startSizeVariance"));
    out.endSize = ReadNumber(d, kEndSize);
    out.endSizeVar = ReadNumber(d, Spread("endSizeVariance"));
    out.startSpin = ReadNumber(d, Spread("startSpin"));
    out.startSpinVar = ReadNumber(d, Spread("startSpinVariance"));
    out.endSpin = ReadNumber(d, Spread("endSpin"));
    out.endSpinVar = ReadNumber(d, Spread("endSpinVariance"));
    Color4F const none{0.0f, 0.0f, 0.0f, 0.0f};
    out.startColour = ColourForKey(d, kColourKeys[0], Color4F{});
    // Variances default to zero in all channels, so a configuration without them gives every
    // particle exactly the base colour.
    out.startColourVar = ColourForKey(d, kColourKeys[1], none);
    out.endColour = ColourForKey(d, kColourKeys[2], Color4F{});
    out.endColourVar = ColourForKey(d, kColourKeys[3], none);
    out.blend =
        BlendFunc{static_cast<std::uint32_t>(d.IntegerForKey("blendSource", Blend::SrcAlpha)),
                  static_cast<std::uint32_t>(d.IntegerForKey("blendDestination", Blend::OneMinusSrcAlpha))};
    // Missing or unusable, the rate follows the particle count allocated (the line names the rate the
    // count asked for gives).
    float const countRate = out.life > 0.0f ? static_cast<float>(out.totalParticles) / out.life : 0.0f;
    // NaN is passed as the fallback so that "no usable rate" can be told apart from a configured
    // 0, which is valid and means no emission.
    float const rate =
        ReadNumber(d, kEmissionRate, std::numeric_limits<float>::quiet_NaN(), nullptr, countRate);
    out.hasEmissionRate = !std::isnan(rate);
    out.emissionRate = out.hasEmissionRate ? rate : 0.0f;
    return true;
}

bool ParticleSystem::initWithSettings(ParticleSettings_s const& s)
{
    m_textureFileName = s.textureFileName;
    // The life must be set before initWithTotalParticles, which derives an emission rate from it.
    m_life = s.life;
    // Runs before the remaining members are copied, and a failure leaves them as they were. The
    // rate it computes is provisional and is replaced at the end.
    if (!initWithTotalParticles(s.totalParticles))
    {
        return false;
    }
    m_emitterMode = s.emitterMode;
    m_positionType = s.positionType;
    m_duration = s.duration;
    m_lifeVar = s.lifeVar;
    m_angle = s.angle;
    m_angleVar = s.angleVar;
    m_speed = s.speed;
    m_speedVar = s.speedVar;
    m_posVar = s.posVar;
    m_gravity = s.gravity;
    m_radialAccel = s.radialAccel;
    m_radialAccelVar = s.radialAccelVar;
    m_tangentialAccel = s.tangentialAccel;
    m_tangentialAccelVar = s.tangentialAccelVar;
    m_startRadius = s.startRadius;
    m_startRadiusVar = s.startRadiusVar;
    m_endRadius = s.endRadius;
    m_endRadiusVar = s.endRadiusVar;
    m_rotatePerSecond = s.rotatePerSecond;
    m_rotatePerSecondVar = s.rotatePerSecondVar;
    m_startSize = s.startSize;
    m_startSizeVar = s.startSizeVar;
    m_endSize = s.endSize;
    m_endSizeVar = s.endSizeVar;
    m_startSpin = s.startSpin;
    m_startSpinVar = s.startSpinVar;
    m_endSpin = s.endSpin;
    m_endSpinVar = s.endSpinVar;
    m_startColour = s.startColour;
    m_startColourVar = s.startColourVar;
    m_endColour = s.endColour;
    m_endColourVar = s.endColourVar;
    m_blend = s.blend;
    // The rate follows the particle count actually allocated (an override may have changed it).
    float const defaultRate = m_life > 0.0f ? static_cast<float>(m_totalParticles) / m_life : 0.0f;
    // With no configured rate, 40 allocated particles and a life of 2 seconds give 20 per second.
    // A configured rate is used as it is, whatever count was allocated.
    m_emissionRate = s.hasEmissionRate ? s.emissionRate : defaultRate;
    return true;
}

// Replaces unusable numbers in d by their defaults, using the same IsBad test as ReadSettings, and
// returns how many it replaced. Missing keys stay missing. A result of 0 does not mean that d is
// unchanged: a bad particle count empties it and also returns 0.
int ParticleSystem::RepairDictionary(PlistValue& d, std::string const& what)
{
    if (!d.IsDictionary())
    {
        return 0;
    }
    long long const total = d.IntegerForKey("totalParticles", 0);
    if (total <= 0 || total > static_cast<long long>(kMostParticles))
    {
        Log("PARTICLES: %s: \"totalParticles\" missing or out of range (%lld); it makes no particle system\n",
            what.c_str(), total);
        // The emptied value is no dictionary any more, so a later ReadSettings refuses it.
        d = PlistValue();
        return 0;
    }
    int repaired = 0;
    std::string why;
    auto repair =
        [&](PlistValue& dictionary, NumberKey_s const& number, float fallback, std::string const& prefix)
    {
        // entry refers into the dictionary and is not used after Set, which may replace what it
        // refers to.
        PlistValue const& entry = dictionary.Get(number.key);
        if (entry.IsNone() || !IsBad(entry, number, why))
        {
            return;
        }
        Log("PARTICLES: %s: \"%s%s\" %s; its default %g is used\n", what.c_str(), prefix.c_str(), number.key,
            why.c_str(), static_cast<double>(fallback));
        dictionary.Set(number.key, PlistValue::MakeReal(fallback));
        ++repaired;
    };
    for (NumberKey_s const& number : kNumberKeys)
    {
        float fallback = number.fallback;
        if (std::isnan(fallback)) // the emission rate: particles over life
        {
            // life stands before the rate in kNumberKeys, so a bad life has already been repaired
            // here and this read does not log it a second time. 300 particles with a life of 1.5
            // seconds give a fallback of 200 per second.
            float const life = ReadNumber(d, kLife);
            fallback = life > 0.0f
                           ? static_cast<float>(static_cast<double>(total) / static_cast<double>(life))
                           : 0.0f;
        }
        repair(d, number, fallback, std::string());
    }
    for (ColourKey_s const& colour : kColourKeys)
    {
        PlistValue const& entry = d.Get(colour.key);
        if (!entry.IsDictionary())
        {
            continue;
        }
        // The channels are repaired in a copy, which then replaces the original under the same
        // key, because Get gives only read access to the nested dictionary.
        PlistValue copy = entry;
        std::string const prefix = std::string(colour.key) + ".";
        // The lower bound tells the two kinds apart: colours start at 0 and fall back to 1 per
        // channel, variances start at -1 and fall back to 0.
        bool const white = colour.low >= 0.0f;
        for (char const* channel : kChannels)
        {
            repair(copy, NumberKey_s{channel, white ? 1.0f : 0.0f, colour.low, 1.0f}, white ? 1.0f : 0.0f,
                   prefix);
        }
        d.Set(colour.key, std::move(copy));
    }
    return repaired;
}

void ParticleSystem::stopSystem()
{
    // Only emission stops. Particles already alive go on moving in update() until their time runs
    // out.
    m_active = false;
    m_elapsed = m_duration;
    m_emitCounter = 0.0f;
}

void ParticleSystem::resetSystem()
{
    m_active = true;
    m_elapsed = 0.0f;
    m_emitCounter = 0.0f;
    for (unsigned i = 0; i < m_particleCount; ++i)
    {
        // The particles are not removed here: the next update finds no time left and frees their
        // slots through its normal path. Until then they still count against the total.
        m_particles[i].timeToLive = 0.0f;
    }
}

void ParticleSystem::setTexture(Texture* texture)
{
    if (texture == m_texture)
    {
        return;
    }
    // The new texture is retained before the old one is released, so a texture kept alive only
    // through the old one cannot vanish in between.
    if (texture != nullptr)
    {
        texture->Retain();
    }
    if (m_texture != nullptr)
    {
        m_texture->Release();
    }
    m_texture = texture;
}

bool ParticleSystem::AddParticle()
{
    if (m_particleCount >= m_totalParticles)
    {
        return false;
    }
    // Living particles fill slots 0 to m_particleCount - 1 without gaps, so the first free slot is
    // the one at the count. The index names the quad that belongs to the particle.
    Particle& particle = m_particles[m_particleCount];
    particle.index = m_particleCount;
    InitParticle(particle);
    ++m_particleCount;
    return true;
}

void ParticleSystem::InitParticle(Particle& p)
{
    // A variance larger than the life can make the sum negative, so it is clamped. A particle with
    // a life of 0 is dropped by the next ageing step without being drawn.
    p.timeToLive = std::max(0.0f, m_life + m_lifeVar * RandomMinus1To1());
    float const life = p.timeToLive;
    // Turns a start and an end value into a constant rate over the particle's own life: from 10 to
    // 4 in 2 seconds is -3 per second. A life of 0 gives 0 instead of a division by zero.
    auto perSecond = [life](float from, float to) { return life > 0.0f ? (to - from) / life : 0.0f; };

    p.position = Vec2{m_posVar.x * RandomMinus1To1(), m_posVar.y * RandomMinus1To1()};
    // Free particles remember where the node stood at their birth, so they stay behind when it
    // moves. Grouped ones store zero and travel with the node.
    p.startPosition = m_positionType == ParticlePositionType::Free ? getPosition() : Vec2{};

    Color4F const start = VariedColour(m_startColour, m_startColourVar);
    Color4F const end = VariedColour(m_endColour, m_endColourVar);
    p.colour = start;
    p.deltaColour = Color4F{perSecond(start.r, end.r), perSecond(start.g, end.g), perSecond(start.b, end.b),
                            perSecond(start.a, end.a)};

    float const startSize = std::max(0.0f, m_startSize + m_startSizeVar * RandomMinus1To1());
    p.size = startSize;
    p.deltaSize = 0.0f;
    // With the sentinel the size stays constant. The random draw for the end size is skipped as
    // well, so this setting shifts all later draws of a seeded run.
    if (m_endSize != kSizeEqualToStart)
    {
        float const endSize = std::max(0.0f, m_endSize + m_endSizeVar * RandomMinus1To1());
        p.deltaSize = perSecond(startSize, endSize);
    }

    float const startSpin = m_startSpin + m_startSpinVar * RandomMinus1To1();
    float const endSpin = m_endSpin + m_endSpinVar * RandomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = perSecond(startSpin, endSpin);

    float const angle = Radians(m_angle + m_angleVar * RandomMinus1To1());
    if (m_emitterMode == EmitterMode::Gravity)
    {
        float const speed = m_speed + m_speedVar * RandomMinus1To1();
        // The angle is measured counter-clockwise from the x axis: 90 degrees at speed 50 gives
        // about (0, 50), straight up. A negative speed reverses the direction.
        p.direction = Vec2{std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAcceleration = m_radialAccel + m_radialAccelVar * RandomMinus1To1();
        p.tangentialAcceleration = m_tangentialAccel + m_tangentialAccelVar * RandomMinus1To1();
    }
    else
    {
        float const startRadius = m_startRadius + m_startRadiusVar * RandomMinus1To1();
        // The sentinel reuses this particle's own varied start radius, so the rate of change is
        // exactly 0 and the particle circles at a constant distance.
        float const endRadius = m_endRadius == kRadiusEqualToStart
                                    ? startRadius
                                    : m_endRadius + m_endRadiusVar * RandomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = perSecond(startRadius, endRadius);
        p.angle = angle;
        p.angularSpeed = Radians(m_rotatePerSecond + m_rotatePerSecondVar * RandomMinus1To1());
        // Replaces the position drawn from the position variance above, which has no effect in
        // radius mode although its two random draws are still made.
        p.position = Vec2{std::cos(angle) * startRadius, std::sin(angle) * startRadius};
    }
}

void ParticleSystem::MoveParticle(Particle& p, float dt)
{
    if (m_emitterMode == EmitterMode::Gravity)
    {
        Vec2 radial;
        float const length = std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y);
        // A particle exactly on the emitter has no radial direction. The vector then stays zero,
        // so only gravity acts on it and nothing is divided by zero.
        if (length > 0.0f)
        {
            radial = Vec2{p.position.x / length, p.position.y / length};
        }
        // The tangent is the radial direction turned a quarter counter-clockwise.
        Vec2 const tangential{-radial.y * p.tangentialAcceleration, radial.x * p.tangentialAcceleration};
        Vec2 const acceleration{radial.x * p.radialAcceleration + tangential.x + m_gravity.x,
                                radial.y * p.radialAcceleration + tangential.y + m_gravity.y};
        // The velocity is updated before the position, so the new velocity already applies to this
        // step. With a y velocity of 50, gravity of -100 and dt 0.1, the velocity becomes 40 and
        // the particle rises by 4.
        p.direction.x += acceleration.x * dt;
        p.direction.y += acceleration.y * dt;
        p.position.x += p.direction.x * dt;
        p.position.y += p.direction.y * dt;
    }
    else
    {
        // Angle and radius are the real state in this mode; the position is computed from them
        // afresh each step, so no error builds up in it.
        p.angle += p.angularSpeed * dt;
        p.radius += p.deltaRadius * dt;
        p.position = Vec2{std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
    }
    // Colours are not clamped here, because a last step may overshoot slightly and ToByte clamps
    // when the quad is written. The size is clamped, since a negative one would turn the quad
    // over.
    p.colour.r += p.deltaColour.r * dt;
    p.colour.g += p.deltaColour.g * dt;
    p.colour.b += p.deltaColour.b * dt;
    p.colour.a += p.deltaColour.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt)
{
    // Whatever this pass calls may drop the last outside reference (leaving the parent with clean-up).
    RefPtr<ParticleSystem> const keepAlive(this);

    if (m_active)
    {
        if (m_emissionRate > 0.0f)
        {
            float const interval = 1.0f / m_emissionRate;
            // While every slot is taken no emission time is added, so a long full phase does not
            // build up a burst for the moment slots come free.
            if (m_particleCount < m_totalParticles)
            {
                m_emitCounter += dt;
            }
            // Whole intervals are spent and the rest is kept for the next frame, so the rate does
            // not depend on the frame length. At 100 per second a counter of 0.035 emits three
            // particles and keeps about 0.005.
            while (m_particleCount < m_totalParticles && m_emitCounter > interval)
            {
                AddParticle();
                m_emitCounter -= interval;
            }
        }
        m_elapsed += dt;
        // Checked after emission, so the frame in which the duration runs out still emits.
        if (m_duration != kDurationInfinity && m_duration < m_elapsed)
        {
            stopSystem();
        }
    }

    Vec2 const current = getPosition();
    unsigned i = 0;
    while (i < m_particleCount)
    {
        Particle& particle = m_particles[i];
        // Particles emitted earlier in this same pass are aged by the full dt too.
        particle.timeToLive -= dt;
        if (particle.timeToLive > 0.0f)
        {
            MoveParticle(particle, dt);
            Vec2 newPosition = particle.position;
            if (m_positionType == ParticlePositionType::Free)
            {
                // The node's transform will add its current position when drawing, so that is
                // taken off and the birth position put in. Born with the node at x 100 and offset
                // 5, with the node now at 130, a particle gets -25 and appears at 105 if the node
                // is neither rotated nor scaled.
                newPosition.x += particle.startPosition.x - current.x;
                newPosition.y += particle.startPosition.y - current.y;
            }
            updateQuadWithParticle(particle, newPosition);
            ++i;
            continue;
        }
        // The last particle takes the dead one's slot and is processed next.
        unsigned const last = m_particleCount - 1;
        if (i != last)
        {
            m_particles[i] = m_particles[last];
            // The index must follow the slot, or the moved particle would write a quad outside the
            // range that draw() sends. i is not advanced, because the moved particle has not been
            // aged yet.
            m_particles[i].index = i;
        }
        --m_particleCount;
    }

    postStep();

    // Waits until emission has ended and the last particle has died, so the effect fades out
    // completely. A system that has been stopped and is already empty is removed on its next
    // update.
    if (m_autoRemoveOnFinish && !m_active && m_particleCount == 0 && getParent() != nullptr)
    {
        removeFromParent(true);
    }
}

void ParticleSystem::updateQuadWithParticle(Particle& particle, Vec2 newPosition)
{
    // A particle without a quad of its own is skipped instead of writing past the end of the
    // array.
    if (particle.index >= m_quads.size())
    {
        return;
    }
    float const half = particle.size * 0.5f;
    // Clockwise on screen (y up) for a positive rotation.
    float const r = Radians(particle.rotation);
    float const c = std::cos(r);
    float const s = std::sin(r);
    Color4B const colour{ToByte(particle.colour.r), ToByte(particle.colour.g), ToByte(particle.colour.b),
                         ToByte(particle.colour.a)};
    float const z = getVertexZ();
    // Rotates the corner about the particle's centre and then moves it there. At 90 degrees c is 0
    // and s is 1, so the top right corner (h, h) goes to (h, -h), a clockwise turn.
    auto corner = [&](float x, float y, float u, float v)
    { return Vertex{newPosition.x + x * c + y * s, newPosition.y - x * s + y * c, z, colour, u, v}; };
    Quad& quad = m_quads[particle.index];
    // v is 0 at the top and 1 at the bottom, so the first row of the texture appears at the upper
    // edge of the quad.
    quad.topLeft = corner(-half, half, 0.0f, 0.0f);
    quad.bottomLeft = corner(-half, -half, 0.0f, 1.0f);
    quad.topRight = corner(half, half, 1.0f, 0.0f);
    quad.bottomRight = corner(half, -half, 1.0f, 1.0f);
}

void ParticleSystem::draw()
{
    if (!m_drawsParticles || m_particleCount == 0)
    {
        return;
    }
    SceneRunner& runner = SceneRunner::Instance();
    RenderBackend* backend = runner.GetBackend();
    if (backend == nullptr)
    {
        return;
    }
    Texture const* texture = m_texture;
    if (texture == nullptr)
    {
        // The placeholder is made only when something is really drawn without a texture, and then
        // kept for later frames. It stays apart from m_texture, so a texture set later takes over
        // at once.
        if (m_placeholder == nullptr)
        {
            Log("PARTICLES: no texture set, drawing with the placeholder\n");
            m_placeholder = Texture::CreatePlaceholder();
        }
        texture = m_placeholder;
    }
    // Living particles are packed at the front, so the first m_particleCount quads are exactly
    // theirs; quads beyond that are left over from dead particles.
    backend->DrawQuads(texture, runner.ModelViewStack().Top(),
                       std::span<Quad const>(m_quads.data(), m_particleCount), m_blend);
}
} // namespace Stage
