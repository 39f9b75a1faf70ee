// ParticleSystem: emission, the per-particle simulation of both emitter modes, the default quad
// writing and drawing, and the reading of the configuration dictionary. All random draws go through
// drand48 so that a fixed srand48 seed repeats a run exactly.
#include "platform/stage/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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
    return Color4F{
        Clamp01(base.r + variance.r * RandomMinus1To1()), Clamp01(base.g + variance.g * RandomMinus1To1()),
        Clamp01(base.b + variance.b * RandomMinus1To1()), Clamp01(base.a + variance.a * RandomMinus1To1())};
}

std::uint8_t ToByte(float channel)
{
    return static_cast<std::uint8_t>(Clamp01(channel) * 255.0f + 0.5f);
}

// A colour dictionary ("red", "green", "blue", "alpha"); fallback when the key is missing.
Color4F ColourForKey(PlistValue const& dictionary, char const* key, Color4F fallback)
{
    PlistValue const& entry = dictionary.DictionaryForKey(key);
    if (!entry.IsDictionary())
    {
        return fallback;
    }
    return Color4F{entry.FloatForKey("red", fallback.r), entry.FloatForKey("green", fallback.g),
                   entry.FloatForKey("blue", fallback.b), entry.FloatForKey("alpha", fallback.a)};
}
} // namespace

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned numberOfParticles)
{
    ParticleSystem* system = new ParticleSystem();
    if (!system->initWithTotalParticles(numberOfParticles))
    {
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
    m_particles.assign(numberOfParticles, Particle{});
    m_quads.assign(numberOfParticles, Quad{});
    m_particleCount = 0;
    m_emissionRate = m_life > 0.0f ? static_cast<float>(numberOfParticles) / m_life : 0.0f;
    m_active = true;
    m_elapsed = 0.0f;
    m_emitCounter = 0.0f;
    scheduleUpdate();
    return true;
}

bool ParticleSystem::initWithDictionary(PlistValue const& d)
{
    if (!d.IsDictionary())
    {
        Log("PARTICLES: the configuration is not a dictionary\n");
        return false;
    }
    long long const total = d.IntegerForKey("totalParticles", 0);
    if (total <= 0 || total > 1000000)
    {
        Log("PARTICLES: \"totalParticles\" missing or out of range (%lld)\n", total);
        return false;
    }
    m_textureFileName = d.StringForKey("textureFileName");
    m_life = d.FloatForKey("life", 1.0f);
    if (!initWithTotalParticles(static_cast<unsigned>(total)))
    {
        return false;
    }

    int const mode = d.IntForKey("emitterMode", 0);
    if (mode != EmitterMode::Gravity && mode != EmitterMode::Radius)
    {
        Log("PARTICLES: unknown \"emitterMode\" %d, gravity used\n", mode);
    }
    m_emitterMode = mode == EmitterMode::Radius ? EmitterMode::Radius : EmitterMode::Gravity;
    m_positionType = d.IntForKey("positionType", 0) == ParticlePositionType::Grouped
                         ? ParticlePositionType::Grouped
                         : ParticlePositionType::Free;
    m_duration = d.FloatForKey("duration", kDurationInfinity);
    m_lifeVar = d.FloatForKey("lifeVariance", 0.0f);
    m_angle = d.FloatForKey("angle", 0.0f);
    m_angleVar = d.FloatForKey("angleVariance", 0.0f);
    m_speed = d.FloatForKey("speed", 0.0f);
    m_speedVar = d.FloatForKey("speedVariance", 0.0f);
    m_posVar = Vec2{d.FloatForKey("positionVarianceX", 0.0f), d.FloatForKey("positionVarianceY", 0.0f)};
    m_gravity = Vec2{d.FloatForKey("gravityX", 0.0f), d.FloatForKey("gravityY", 0.0f)};
    m_radialAccel = d.FloatForKey("radialAcceleration", 0.0f);
    m_radialAccelVar = d.FloatForKey("radialAccelerationVariance", 0.0f);
    m_tangentialAccel = d.FloatForKey("tangentialAcceleration", 0.0f);
    m_tangentialAccelVar = d.FloatForKey("tangentialAccelerationVariance", 0.0f);
    m_startRadius = d.FloatForKey("startRadius", 0.0f);
    m_startRadiusVar = d.FloatForKey("startRadiusVariance", 0.0f);
    m_endRadius = d.FloatForKey("endRadius", kRadiusEqualToStart);
    m_endRadiusVar = d.FloatForKey("endRadiusVariance", 0.0f);
    m_rotatePerSecond = d.FloatForKey("rotationPerSecond", 0.0f);
    m_rotatePerSecondVar = d.FloatForKey("rotationPerSecondVariance", 0.0f);
    m_startSize = d.FloatForKey("startSize", 0.0f);
    m_startSizeVar = d.FloatForKey("startSizeVariance", 0.0f);
    m_endSize = d.FloatForKey("endSize", kSizeEqualToStart);
    m_endSizeVar = d.FloatForKey("endSizeVariance", 0.0f);
    m_startSpin = d.FloatForKey("startSpin", 0.0f);
    m_startSpinVar = d.FloatForKey("startSpinVariance", 0.0f);
    m_endSpin = d.FloatForKey("endSpin", 0.0f);
    m_endSpinVar = d.FloatForKey("endSpinVariance", 0.0f);
    Color4F const none{0.0f, 0.0f, 0.0f, 0.0f};
    m_startColour = ColourForKey(d, "startColour", Color4F{});
    m_startColourVar = ColourForKey(d, "startColourVariance", none);
    m_endColour = ColourForKey(d, "endColour", Color4F{});
    m_endColourVar = ColourForKey(d, "endColourVariance", none);
    m_blend =
        BlendFunc{static_cast<std::uint32_t>(d.IntegerForKey("blendSource", Blend::SrcAlpha)),
                  static_cast<std::uint32_t>(d.IntegerForKey("blendDestination", Blend::OneMinusSrcAlpha))};
    // The rate follows the particle count actually allocated (an override may have changed it).
    float const defaultRate = m_life > 0.0f ? static_cast<float>(m_totalParticles) / m_life : 0.0f;
    m_emissionRate = d.FloatForKey("emissionRate", defaultRate);
    return true;
}

void ParticleSystem::stopSystem()
{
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
        m_particles[i].timeToLive = 0.0f;
    }
}

void ParticleSystem::setTexture(Texture* texture)
{
    if (texture == m_texture)
    {
        return;
    }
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
    Particle& particle = m_particles[m_particleCount];
    particle.index = m_particleCount;
    InitParticle(particle);
    ++m_particleCount;
    return true;
}

void ParticleSystem::InitParticle(Particle& p)
{
    p.timeToLive = std::max(0.0f, m_life + m_lifeVar * RandomMinus1To1());
    float const life = p.timeToLive;
    auto perSecond = [life](float from, float to) { return life > 0.0f ? (to - from) / life : 0.0f; };

    p.position = Vec2{m_posVar.x * RandomMinus1To1(), m_posVar.y * RandomMinus1To1()};
    p.startPosition = m_positionType == ParticlePositionType::Free ? getPosition() : Vec2{};

    Color4F const start = VariedColour(m_startColour, m_startColourVar);
    Color4F const end = VariedColour(m_endColour, m_endColourVar);
    p.colour = start;
    p.deltaColour = Color4F{perSecond(start.r, end.r), perSecond(start.g, end.g), perSecond(start.b, end.b),
                            perSecond(start.a, end.a)};

    float const startSize = std::max(0.0f, m_startSize + m_startSizeVar * RandomMinus1To1());
    p.size = startSize;
    p.deltaSize = 0.0f;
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
        p.direction = Vec2{std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAcceleration = m_radialAccel + m_radialAccelVar * RandomMinus1To1();
        p.tangentialAcceleration = m_tangentialAccel + m_tangentialAccelVar * RandomMinus1To1();
    }
    else
    {
        float const startRadius = m_startRadius + m_startRadiusVar * RandomMinus1To1();
        float const endRadius = m_endRadius == kRadiusEqualToStart
                                    ? startRadius
                                    : m_endRadius + m_endRadiusVar * RandomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = perSecond(startRadius, endRadius);
        p.angle = angle;
        p.angularSpeed = Radians(m_rotatePerSecond + m_rotatePerSecondVar * RandomMinus1To1());
        p.position = Vec2{std::cos(angle) * startRadius, std::sin(angle) * startRadius};
    }
}

void ParticleSystem::MoveParticle(Particle& p, float dt)
{
    if (m_emitterMode == EmitterMode::Gravity)
    {
        Vec2 radial;
        float const length = std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y);
        if (length > 0.0f)
        {
            radial = Vec2{p.position.x / length, p.position.y / length};
        }
        // The tangent is the radial direction turned a quarter counter-clockwise.
        Vec2 const tangential{-radial.y * p.tangentialAcceleration, radial.x * p.tangentialAcceleration};
        Vec2 const acceleration{radial.x * p.radialAcceleration + tangential.x + m_gravity.x,
                                radial.y * p.radialAcceleration + tangential.y + m_gravity.y};
        p.direction.x += acceleration.x * dt;
        p.direction.y += acceleration.y * dt;
        p.position.x += p.direction.x * dt;
        p.position.y += p.direction.y * dt;
    }
    else
    {
        p.angle += p.angularSpeed * dt;
        p.radius += p.deltaRadius * dt;
        p.position = Vec2{std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
    }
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
            if (m_particleCount < m_totalParticles)
            {
                m_emitCounter += dt;
            }
            while (m_particleCount < m_totalParticles && m_emitCounter > interval)
            {
                AddParticle();
                m_emitCounter -= interval;
            }
        }
        m_elapsed += dt;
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
        particle.timeToLive -= dt;
        if (particle.timeToLive > 0.0f)
        {
            MoveParticle(particle, dt);
            Vec2 newPosition = particle.position;
            if (m_positionType == ParticlePositionType::Free)
            {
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
            m_particles[i].index = i;
        }
        --m_particleCount;
    }

    postStep();

    if (m_autoRemoveOnFinish && !m_active && m_particleCount == 0 && getParent() != nullptr)
    {
        removeFromParent(true);
    }
}

void ParticleSystem::updateQuadWithParticle(Particle& particle, Vec2 newPosition)
{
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
    auto corner = [&](float x, float y, float u, float v)
    { return Vertex{newPosition.x + x * c + y * s, newPosition.y - x * s + y * c, z, colour, u, v}; };
    Quad& quad = m_quads[particle.index];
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
        if (m_placeholder == nullptr)
        {
            Log("PARTICLES: no texture set, drawing with the placeholder\n");
            m_placeholder = Texture::CreatePlaceholder();
        }
        texture = m_placeholder;
    }
    backend->DrawQuads(texture, runner.ModelViewStack().Top(),
                       std::span<Quad const>(m_quads.data(), m_particleCount), m_blend);
}
} // namespace Stage
