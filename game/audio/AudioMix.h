#pragma once
// What the game's audio controllers share: adding a dB amount to a mixer bus's per-frame offset with
// the result held in [-96, 0], the music's cross-fade law, and the hero as the controllers see him.
#include <cmath>

#include "engine/audio/MasterMixer.h"

namespace Gravlin
{
class GravlinGame_c;
namespace Entity
{
class EntityGravlin_c;
}
} // namespace Gravlin

namespace Gravlin::AD
{
constexpr float kSilencedB = -96.0f;

// Offset of bus += dB, the sum clamped to [-96, 0]; a dB below -96 counts as -96.
inline void AddBusOffsetClamped(int bus, float dB)
{
    Engine::AD::Bus_c* b = Engine::AD::MasterMixer_c::Instance().GetBus(bus);
    if (b == nullptr)
    {
        return;
    }
    float const old = b->GetFrameOffsetdB();
    float sum = old + (dB < kSilencedB ? kSilencedB : dB);
    sum = sum < kSilencedB ? kSilencedB : (sum > 0.0f ? 0.0f : sum);
    b->AddFrameOffsetdB(sum - old);
}

// The fading layer of a cross-fade at x (0..1): -96 at x = 1, else 20 log10((1 - x)^1.41).
inline float FadeOutLeveldB(float x)
{
    return x >= 1.0f ? kSilencedB : 20.0f * std::log10(std::pow(1.0f - x, 1.41f));
}
// The rising layer: -96 at x = 0, else 20 log10(x^1.41).
inline float FadeInLeveldB(float x)
{
    return x <= 0.0f ? kSilencedB : 20.0f * std::log10(std::pow(x, 1.41f));
}
inline float AtLeastSilence(float dB)
{
    return dB < kSilencedB ? kSilencedB : dB;
}

// The hero while he exists and is alive (life state 0), else null; null also when the installed game
// object is not the game's own.
Entity::EntityGravlin_c* LiveHero();
// The fall speed fraction 0..1 of the game object, 0 without it.
float HeroFallSpeedT();
} // namespace Gravlin::AD
