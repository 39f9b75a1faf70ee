#pragma once
// The particle-system node: an emitter (gravity or radius mode) configured from a property-list
// dictionary, that emits, ages, moves and kills its particles in its scheduled update and draws them
// as one batch of textured quads. Subclasses replace the per-particle quad writing and the drawing.
// Main (GL) thread only; randomness comes from lrand48/drand48 only, so runs repeat from a seed.
//
// Dictionary keys (all optional unless noted; angles in degrees, times in seconds, lengths in points):
//   "totalParticles"  int, required, > 0: capacity of the particle array
//   "emitterMode"     int, 0 = gravity (default), 1 = radius
//   "duration"        real, -1 (default) = emits until stopped
//   "emissionRate"    real, particles per second; default totalParticles / life
//   "life", "lifeVariance"                       1, 0
//   "angle", "angleVariance"                     0, 0 (direction of emission; radius mode: start angle)
//   "speed", "speedVariance"                     0, 0 (gravity mode)
//   "positionVarianceX", "positionVarianceY"     0, 0 (birth offset from the emitter)
//   "gravityX", "gravityY"                       0, 0 (gravity mode)
//   "radialAcceleration", "radialAccelerationVariance"          0, 0 (gravity mode)
//   "tangentialAcceleration", "tangentialAccelerationVariance"  0, 0 (gravity mode)
//   "startRadius", "startRadiusVariance", "endRadius", "endRadiusVariance"  0 each (radius mode);
//       "endRadius" -1 = the start radius
//   "rotationPerSecond", "rotationPerSecondVariance"  0, 0 (radius mode, degrees per second)
//   "startSize", "startSizeVariance"             0, 0
//   "endSize", "endSizeVariance"                 -1 (= the start size), 0
//   "startSpin", "startSpinVariance", "endSpin", "endSpinVariance"  0 each
//   "startColour", "startColourVariance", "endColour", "endColourVariance": dictionaries with
//       "red", "green", "blue", "alpha" reals 0..1; colours default to opaque white, variances to 0
//   "blendSource", "blendDestination"            GL enum numbers, 770 / 771 (source alpha, one minus)
//   "positionType"    int, 0 = free (default), 1 = grouped
//   "textureFileName" string, stored only; the base loads no texture
#include <cstddef>
#include <string>
#include <vector>

#include "platform/stage/Node.h"
#include "platform/stage/RenderBackend.h"
#include "platform/stage/Types.h"

namespace Stage
{
class PlistValue;
class Texture;

struct EmitterMode
{
    enum Enum
    {
        Gravity = 0,
        Radius = 1,
    };
};

// Free: a particle stays where it was born in the parent's space when the emitter moves.
// Grouped: particles move with the emitter.
struct ParticlePositionType
{
    enum Enum
    {
        Free = 0,
        Grouped = 1,
    };
};

// One live particle. Positions are relative to the emitter's position at birth (startPosition, in the
// parent's space). Per-second deltas make the value reach its end value at the end of the life.
struct Particle
{
    Vec2 position;
    Vec2 startPosition;
    Color4F colour;
    Color4F deltaColour;
    float size = 0.0f;
    float deltaSize = 0.0f;
    float rotation = 0.0f; // degrees
    float deltaRotation = 0.0f;
    float timeToLive = 0.0f;
    unsigned index = 0; // slot in the particle array; changes when a particle before it dies
    // Gravity mode.
    Vec2 direction;
    float radialAcceleration = 0.0f;
    float tangentialAcceleration = 0.0f;
    // Radius mode.
    float angle = 0.0f;        // radians
    float angularSpeed = 0.0f; // radians per second
    float radius = 0.0f;
    float deltaRadius = 0.0f;
};

// Every setting a configuration dictionary gives a particle system, read and checked once
// (ParticleSystem::ReadSettings), so that many systems made from one configuration need not read the
// dictionary each.
struct ParticleSettings_s
{
    unsigned totalParticles = 0;
    std::string textureFileName;
    EmitterMode::Enum emitterMode = EmitterMode::Gravity;
    ParticlePositionType::Enum positionType = ParticlePositionType::Free;
    float life = 1.0f;
    float duration = 0.0f;
    float lifeVar = 0.0f;
    float angle = 0.0f;
    float angleVar = 0.0f;
    float speed = 0.0f;
    float speedVar = 0.0f;
    Vec2 posVar;
    Vec2 gravity;
    float radialAccel = 0.0f;
    float radialAccelVar = 0.0f;
    float tangentialAccel = 0.0f;
    float tangentialAccelVar = 0.0f;
    float startRadius = 0.0f;
    float startRadiusVar = 0.0f;
    float endRadius = 0.0f;
    float endRadiusVar = 0.0f;
    float rotatePerSecond = 0.0f;
    float rotatePerSecondVar = 0.0f;
    float startSize = 0.0f;
    float startSizeVar = 0.0f;
    float endSize = 0.0f;
    float endSizeVar = 0.0f;
    float startSpin = 0.0f;
    float startSpinVar = 0.0f;
    float endSpin = 0.0f;
    float endSpinVar = 0.0f;
    Color4F startColour;
    Color4F startColourVar;
    Color4F endColour;
    Color4F endColourVar;
    BlendFunc blend;
    bool hasEmissionRate = false; // false: the rate follows the particle count allocated and the life
    float emissionRate = 0.0f;
};

class ParticleSystem : public Node
{
public:
    static constexpr float kDurationInfinity = -1.0f;
    static constexpr float kSizeEqualToStart = -1.0f;
    static constexpr float kRadiusEqualToStart = -1.0f;

    // Autoreleased systems, or null (logged) when the initialisation fails.
    static ParticleSystem* createWithTotalParticles(unsigned numberOfParticles);
    static ParticleSystem* createWithDictionary(PlistValue const& dictionary);

    ParticleSystem() = default;

    // Allocates the particle array and the quads (no particle alive), sets the emission rate to
    // numberOfParticles / life, makes the system active and schedules its update. Other settings are
    // kept. False (logged) for 0 particles.
    virtual bool initWithTotalParticles(unsigned numberOfParticles);
    // Stores "textureFileName" first, then calls initWithTotalParticles("totalParticles") (so an
    // override sees the name), then reads every other key. False (logged) on a non-dictionary or a
    // missing, zero or larger than kMostParticles particle count. A number that is not finite or lies
    // outside its key's range is replaced by the key's default after one log line naming the key.
    bool initWithDictionary(PlistValue const& dictionary);
    // The reading half of initWithDictionary, with the same checks and log lines; false leaves out
    // unspecified.
    static bool ReadSettings(PlistValue const& dictionary, ParticleSettings_s& out);
    // The rest of initWithDictionary: the texture name, then initWithTotalParticles, then every other
    // setting. False when initWithTotalParticles fails.
    bool initWithSettings(ParticleSettings_s const& settings);
    // The same check done once on a configuration that many systems will read: every unusable number
    // is logged once (naming what and the key) and replaced by its default in the dictionary, so the
    // systems made from it read it silently. Returns how many numbers were replaced. A configuration
    // that can make no system (no usable "totalParticles") becomes None after one line, so that its
    // users fail quietly instead of once per system.
    static int RepairDictionary(PlistValue& dictionary, std::string const& what);
    // The largest particle count a configuration may ask for.
    static constexpr unsigned kMostParticles = 1000000;

    // One pass: emit, age, move, call updateQuadWithParticle for each live particle, kill the dead,
    // then postStep(). The system keeps itself alive for the pass, so it may leave its parent (with
    // clean-up) inside it, and it does when it has finished and auto-removal is on.
    void update(float dt) override;
    // Writes the particle's quad (centre newPosition in node space, side size, rotated by the
    // particle's rotation, colour of the particle) into the quad at the particle's index.
    virtual void updateQuadWithParticle(Particle& particle, Vec2 newPosition);
    // Called once after each update pass; nothing by default.
    virtual void postStep() {}
    // One DrawQuads call with the quads of the live particles (the placeholder texture when none is
    // set), unless drawing is switched off: a subclass that draws the particles itself either
    // overrides draw() or calls setDrawsParticles(false).
    void draw() override;

    // Emission control. stopSystem ends the emission (live particles finish their lives); resetSystem
    // restarts it and kills every live particle at the next update.
    void stopSystem();
    void resetSystem();
    // True while the emitter emits (until stopped or its duration has passed).
    bool isActive() const { return m_active; }
    bool isFull() const { return m_particleCount == m_totalParticles; }
    // After stopping, once the last particle died, the system removes itself from its parent.
    void setAutoRemoveOnFinish(bool on) { m_autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    void setDrawsParticles(bool on) { m_drawsParticles = on; }
    bool drawsParticles() const { return m_drawsParticles; }

    // Particle records: the first getParticleCount() entries of getParticles() are alive.
    Particle* getParticles() { return m_particles.data(); }
    Particle const* getParticles() const { return m_particles.data(); }
    unsigned getParticleCount() const { return m_particleCount; }
    // Quads written by the default updateQuadWithParticle, one per particle slot.
    Quad const* getQuads() const { return m_quads.data(); }

    // Texture of the default drawing (one reference held).
    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture; }
    std::string const& getTextureFileName() const { return m_textureFileName; }
    void setTextureFileName(std::string name) { m_textureFileName = std::move(name); }

    // Settings (mode-specific ones are kept in either mode and used only in theirs).
    unsigned getTotalParticles() const { return m_totalParticles; }
    EmitterMode::Enum getEmitterMode() const { return m_emitterMode; }
    void setEmitterMode(EmitterMode::Enum mode) { m_emitterMode = mode; }
    ParticlePositionType::Enum getPositionType() const { return m_positionType; }
    void setPositionType(ParticlePositionType::Enum type) { m_positionType = type; }
    float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }
    float getElapsed() const { return m_elapsed; }
    float getEmissionRate() const { return m_emissionRate; }
    void setEmissionRate(float perSecond) { m_emissionRate = perSecond; }
    float getLife() const { return m_life; }
    void setLife(float seconds) { m_life = seconds; }
    float getLifeVar() const { return m_lifeVar; }
    void setLifeVar(float seconds) { m_lifeVar = seconds; }
    float getAngle() const { return m_angle; }
    void setAngle(float degrees) { m_angle = degrees; }
    float getAngleVar() const { return m_angleVar; }
    void setAngleVar(float degrees) { m_angleVar = degrees; }
    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    float getSpeedVar() const { return m_speedVar; }
    void setSpeedVar(float speed) { m_speedVar = speed; }
    Vec2 getPosVar() const { return m_posVar; }
    void setPosVar(Vec2 variance) { m_posVar = variance; }
    Vec2 getGravity() const { return m_gravity; }
    void setGravity(Vec2 gravity) { m_gravity = gravity; }
    float getRadialAccel() const { return m_radialAccel; }
    void setRadialAccel(float value) { m_radialAccel = value; }
    float getRadialAccelVar() const { return m_radialAccelVar; }
    void setRadialAccelVar(float value) { m_radialAccelVar = value; }
    float getTangentialAccel() const { return m_tangentialAccel; }
    void setTangentialAccel(float value) { m_tangentialAccel = value; }
    float getTangentialAccelVar() const { return m_tangentialAccelVar; }
    void setTangentialAccelVar(float value) { m_tangentialAccelVar = value; }
    float getStartRadius() const { return m_startRadius; }
    void setStartRadius(float radius) { m_startRadius = radius; }
    float getStartRadiusVar() const { return m_startRadiusVar; }
    void setStartRadiusVar(float radius) { m_startRadiusVar = radius; }
    float getEndRadius() const { return m_endRadius; }
    void setEndRadius(float radius) { m_endRadius = radius; }
    float getEndRadiusVar() const { return m_endRadiusVar; }
    void setEndRadiusVar(float radius) { m_endRadiusVar = radius; }
    float getRotatePerSecond() const { return m_rotatePerSecond; }
    void setRotatePerSecond(float degrees) { m_rotatePerSecond = degrees; }
    float getRotatePerSecondVar() const { return m_rotatePerSecondVar; }
    void setRotatePerSecondVar(float degrees) { m_rotatePerSecondVar = degrees; }
    float getStartSize() const { return m_startSize; }
    void setStartSize(float size) { m_startSize = size; }
    float getStartSizeVar() const { return m_startSizeVar; }
    void setStartSizeVar(float size) { m_startSizeVar = size; }
    float getEndSize() const { return m_endSize; }
    void setEndSize(float size) { m_endSize = size; }
    float getEndSizeVar() const { return m_endSizeVar; }
    void setEndSizeVar(float size) { m_endSizeVar = size; }
    float getStartSpin() const { return m_startSpin; }
    void setStartSpin(float degrees) { m_startSpin = degrees; }
    float getStartSpinVar() const { return m_startSpinVar; }
    void setStartSpinVar(float degrees) { m_startSpinVar = degrees; }
    float getEndSpin() const { return m_endSpin; }
    void setEndSpin(float degrees) { m_endSpin = degrees; }
    float getEndSpinVar() const { return m_endSpinVar; }
    void setEndSpinVar(float degrees) { m_endSpinVar = degrees; }
    Color4F getStartColour() const { return m_startColour; }
    void setStartColour(Color4F colour) { m_startColour = colour; }
    Color4F getStartColourVar() const { return m_startColourVar; }
    void setStartColourVar(Color4F colour) { m_startColourVar = colour; }
    Color4F getEndColour() const { return m_endColour; }
    void setEndColour(Color4F colour) { m_endColour = colour; }
    Color4F getEndColourVar() const { return m_endColourVar; }
    void setEndColourVar(Color4F colour) { m_endColourVar = colour; }
    BlendFunc getBlendFunc() const { return m_blend; }
    void setBlendFunc(BlendFunc blend) { m_blend = blend; }

protected:
    ~ParticleSystem() override;

private:
    bool AddParticle();
    void InitParticle(Particle& particle);
    void MoveParticle(Particle& particle, float dt);

    std::vector<Particle> m_particles; // totalParticles slots
    std::vector<Quad> m_quads;         // one per slot
    unsigned m_totalParticles = 0;
    unsigned m_particleCount = 0;
    Texture* m_texture = nullptr;     // owned: one reference
    Texture* m_placeholder = nullptr; // owned: made at the first draw without a texture
    std::string m_textureFileName;
    bool m_active = false;
    bool m_autoRemoveOnFinish = false;
    bool m_drawsParticles = true;
    float m_elapsed = 0.0f;
    float m_emitCounter = 0.0f;

    EmitterMode::Enum m_emitterMode = EmitterMode::Gravity;
    ParticlePositionType::Enum m_positionType = ParticlePositionType::Free;
    float m_duration = kDurationInfinity;
    float m_emissionRate = 0.0f;
    float m_life = 1.0f;
    float m_lifeVar = 0.0f;
    float m_angle = 0.0f;
    float m_angleVar = 0.0f;
    float m_speed = 0.0f;
    float m_speedVar = 0.0f;
    Vec2 m_posVar;
    Vec2 m_gravity;
    float m_radialAccel = 0.0f;
    float m_radialAccelVar = 0.0f;
    float m_tangentialAccel = 0.0f;
    float m_tangentialAccelVar = 0.0f;
    float m_startRadius = 0.0f;
    float m_startRadiusVar = 0.0f;
    float m_endRadius = kRadiusEqualToStart;
    float m_endRadiusVar = 0.0f;
    float m_rotatePerSecond = 0.0f;
    float m_rotatePerSecondVar = 0.0f;
    float m_startSize = 0.0f;
    float m_startSizeVar = 0.0f;
    float m_endSize = kSizeEqualToStart;
    float m_endSizeVar = 0.0f;
    float m_startSpin = 0.0f;
    float m_startSpinVar = 0.0f;
    float m_endSpin = 0.0f;
    float m_endSpinVar = 0.0f;
    Color4F m_startColour;
    Color4F m_startColourVar{0.0f, 0.0f, 0.0f, 0.0f};
    Color4F m_endColour;
    Color4F m_endColourVar{0.0f, 0.0f, 0.0f, 0.0f};
    BlendFunc m_blend;
};
} // namespace Stage
