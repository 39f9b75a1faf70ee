// The full-screen fade over the drawing layer "Fade": a delay, then a linear opacity ramp to the end
// opacity, then the callback. Handed to the current scene's effects manager. GL thread only.
#include "engine/scene/effects/EffectsFade.h"

#include <algorithm>

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/scene/effects/EffectsManager.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/Layer.h"

namespace Engine::Effects
{

namespace
{
constexpr char const* kFadeLayerName = "Fade";
}

EffectsFade::EffectsFade(bool fadeUp, float duration, float delay, Stage::Color3B colour, Callback callback,
                         void* userData)
    : m_fadeUp(fadeUp ? 1 : 0), m_duration(duration), m_delay(delay), m_colour(colour), m_callback(callback),
      m_userData(userData)
{
}

Stage::ColourLayer* EffectsFade::GetFadeNode()
{
    // Looked up anew on each call: a fade refuses forced release and may outlive the layer, so it
    // keeps no node pointer.
    LayerDesc* layer = LayerManager::Instance().GetLayer(kFadeLayerName);
    if (layer == nullptr || layer->m_node == nullptr)
    {
        return nullptr;
    }
    return dynamic_cast<Stage::ColourLayer*>(layer->m_node);
}

EffectsFade* EffectsFade::Start(bool fadeUp, float duration, float delay, Stage::Color3B colour,
                                Callback callback, void* userData)
{
    GameBase_c* scene = GameBase_c::m_currentScene.load(std::memory_order_acquire);
    if (scene == nullptr)
    {
        DebugPrintf("EFFECTS: no current scene; fade not started\n");
        return nullptr;
    }
    Stage::ColourLayer* node = GetFadeNode();
    if (node != nullptr)
    {
        node->setColour(colour);
        // The ramp's value at elapsed 0. Tick writes no opacity during the delay, so this is what
        // shows until the ramp starts.
        node->setOpacity(fadeUp ? 255 : 0);
        node->setVisible(true);
    }
    else
    {
        // The fade still runs without a node, so its callback comes after the usual time.
        DebugPrintf("EFFECTS: no colour layer \"%s\"; the fade shows nothing\n", kFadeLayerName);
    }
    auto* fade = new EffectsFade(fadeUp, duration, delay, colour, callback, userData);
    // The not-owned flag stays 0, so the manager deletes the fade after it is done; the returned
    // pointer is only borrowed.
    scene->GetEffectsManager().AddEffect(fade);
    return fade;
}

EffectsFade* EffectsFade::FadeUp(float duration, float delay, Stage::Color3B colour, Callback callback,
                                 void* userData)
{
    return Start(true, duration, delay, colour, callback, userData);
}

EffectsFade* EffectsFade::FadeDown(float duration, float delay, Stage::Color3B colour, Callback callback,
                                   void* userData)
{
    return Start(false, duration, delay, colour, callback, userData);
}

bool EffectsFade::Tick(float dt)
{
    if (m_delay > 0.0f)
    {
        // The tick that uses up the delay does not ramp, and its excess is dropped: with delay
        // 0.05 and dt 0.03, two ticks wait and the third starts from elapsed 0.
        m_delay -= dt;
        return false;
    }
    float t = 1.0f;
    if (m_duration > 0.0f)
    {
        // The clamp makes the last ratio exactly 1, so the ramp lands on its end opacity.
        m_elapsed = std::min(m_elapsed + dt, m_duration);
        t = m_elapsed / m_duration;
    }
    else
    {
        m_elapsed = m_duration; // nothing to ramp: the end opacity at once
    }
    bool const finished = m_elapsed >= m_duration;
    Stage::ColourLayer* node = GetFadeNode();
    if (m_fadeUp != 0)
    {
        // Fading up runs the ratio backwards: a quarter through, 0.25 becomes 0.75 and the opacity
        // 191.
        t = 1.0f - t;
        if (finished && node != nullptr)
        {
            node->setVisible(false);
        }
    }
    if (node != nullptr)
    {
        node->setOpacity(static_cast<std::uint8_t>(static_cast<int>(t * 255.0f)));
    }
    if (!finished)
    {
        return false;
    }
    if (m_callback != nullptr)
    {
        // Last, with the node in its end state, so a callback that starts another fade does not
        // have its opacity overwritten by this one.
        m_callback(m_userData);
    }
    return true;
}

} // namespace Engine::Effects
