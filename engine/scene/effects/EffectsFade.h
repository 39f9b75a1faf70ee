#pragma once
// The full-screen fade: drives the opacity of the drawing layer "Fade" from its colour to clear
// (fade up) or from clear to the colour (fade down) after a delay, then calls back. Seconds.
#include <cstdint>

#include "engine/scene/effects/Effect.h"
#include "platform/stage/Types.h"

namespace Stage
{
class ColourLayer;
}

namespace Engine::Effects
{

class EffectsFade : public Effect_i
{
public:
    using Callback = void (*)(void* userData);

    // Set the "Fade" layer's node to the colour (opaque for FadeUp, clear for FadeDown), visible, and
    // hand a new fade to the current scene's effects manager. Null (logged) without a current scene.
    static EffectsFade* FadeUp(float duration, float delay, Stage::Color3B colour, Callback callback,
                               void* userData);
    static EffectsFade* FadeDown(float duration, float delay, Stage::Color3B colour, Callback callback,
                                 void* userData);

    // The fade alone: nothing is shown or handed over until the caller does so.
    EffectsFade(bool fadeUp, float duration, float delay, Stage::Color3B colour, Callback callback,
                void* userData);

    // The delay counts down first; then the opacity follows elapsed / duration. A duration of 0 or
    // less ends at once with the end opacity (the ratio would divide by zero).
    bool Tick(float dt) override;
    // A fade always runs to its end.
    bool OnForcedRelease() override { return false; }

    bool IsFadeUp() const { return m_fadeUp != 0; }
    float GetElapsed() const { return m_elapsed; }
    float GetDelay() const { return m_delay; }

    // The colour node of the layer "Fade" of the current scene, or null.
    static Stage::ColourLayer* GetFadeNode();

private:
    static EffectsFade* Start(bool fadeUp, float duration, float delay, Stage::Color3B colour,
                              Callback callback, void* userData);

    std::uint8_t m_fadeUp = 0;
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
    float m_delay = 0.0f;
    Stage::Color3B m_colour;
    Callback m_callback = nullptr;
    void* m_userData = nullptr; // borrowed: handed back to the callback
};

} // namespace Engine::Effects
