#pragma once
// One queued step of an entity's animation chain: an animation table to start, a callback to call or
// an abort test to run (or none of them: the breakpoint that opens a sequence). GL thread only.
#include <functional>

namespace Engine::AdvancedSprite
{
struct CompoundSpriteAnimationDefinition;
}

namespace Engine::Entity
{

class Entity_c;

class AnimChainEntry_c
{
public:
    using Callback = std::function<void(Entity_c&)>;
    using AbortTest = std::function<bool(Entity_c&)>;

    bool IsAnimation() const { return m_animation != nullptr; }
    bool IsBreakpoint() const { return m_animation == nullptr && !m_callback && !m_abortTest; }
    bool ExecuteIfInterrupted() const { return m_executeIfInterrupted; }

    // Starts the animation on the named layers, calls the callback, runs the test; returns the
    // test's result (true: the whole chain is dropped), false without a test.
    bool Apply(Entity_c& entity) const;

    AdvancedSprite::CompoundSpriteAnimationDefinition const* m_animation = nullptr; // borrowed static table
    Callback m_callback;
    AbortTest m_abortTest;
    bool m_executeIfInterrupted = false;
};

} // namespace Engine::Entity
