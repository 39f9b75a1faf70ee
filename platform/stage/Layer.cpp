// Layers, colour layers and scenes: input switches that follow the layer's life in the running
// scene, the colour layer's quad and the window-sized defaults.
#include "platform/stage/Layer.h"

#include "platform/stage/Log.h"
#include "platform/stage/SceneRunner.h"

namespace Stage
{
Layer* Layer::create()
{
    return CreateAutoreleased<Layer>();
}

bool Layer::init()
{
    setContentSize(SceneRunner::Instance().GetWinSize());
    return true;
}

// The dispatchers hold borrowed pointers, so the layer withdraws itself here even if onExit did
// not run. onTouchesDisabled is not called: a subclass's override can no longer be reached from
// this destructor.
Layer::~Layer()
{
    Accelerometer::Instance().ClearDelegate(this);
    KeypadDispatcher::Instance().RemoveDelegate(this);
}

void Layer::SetTouchInput(bool enabled)
{
    if (m_touchEnabled == enabled)
    {
        return;
    }
    // The wish is stored even when the layer is not running; onEnter acts on it later.
    // m_touchRegistered records whether the hook has run, which keeps the enabled and disabled
    // hooks in pairs.
    m_touchEnabled = enabled;
    if (!isRunning())
    {
        return;
    }
    if (enabled && !m_touchRegistered)
    {
        // Set before the hook, so that a hook which calls SetTouchInput(false) finds the layer
        // registered and gets the matching onTouchesDisabled.
        m_touchRegistered = true;
        onTouchesEnabled();
    }
    else if (!enabled && m_touchRegistered)
    {
        m_touchRegistered = false;
        onTouchesDisabled();
    }
}

void Layer::SetTiltInput(bool enabled)
{
    m_accelerometerEnabled = enabled;
    if (!isRunning())
    {
        return;
    }
    if (enabled)
    {
        Accelerometer::Instance().SetDelegate(this);
    }
    else
    {
        Accelerometer::Instance().ClearDelegate(this);
    }
}

// Repeating a call is harmless, since the dispatcher ignores a second add and a removal of an
// absent delegate.
void Layer::SetKeyInput(bool enabled)
{
    m_keypadEnabled = enabled;
    if (!isRunning())
    {
        return;
    }
    if (enabled)
    {
        KeypadDispatcher::Instance().AddDelegate(this);
    }
    else
    {
        KeypadDispatcher::Instance().RemoveDelegate(this);
    }
}

void Layer::onEnter()
{
    Node::onEnter();
    // The flag prevents a second registration if touches were already switched on during
    // Node::onEnter.
    if (m_touchEnabled && !m_touchRegistered)
    {
        m_touchRegistered = true;
        onTouchesEnabled();
    }
    if (m_accelerometerEnabled)
    {
        Accelerometer::Instance().SetDelegate(this);
    }
    if (m_keypadEnabled)
    {
        KeypadDispatcher::Instance().AddDelegate(this);
    }
}

void Layer::onExit()
{
    // Tests the registration and not the wish, and leaves the three enabled switches alone, so the
    // same inputs come back at the next onEnter.
    if (m_touchRegistered)
    {
        m_touchRegistered = false;
        onTouchesDisabled();
    }
    Accelerometer::Instance().ClearDelegate(this);
    KeypadDispatcher::Instance().RemoveDelegate(this);
    Node::onExit();
}

ColourLayer* ColourLayer::create(Color4B const& colour)
{
    ColourLayer* layer = new ColourLayer();
    if (!layer->initWithColour(colour))
    {
        // The destructor is protected, so a failed layer is given up through Release instead of
        // delete.
        layer->Release();
        return nullptr;
    }
    layer->Autorelease();
    return layer;
}

bool ColourLayer::initWithColour(Color4B const& colour)
{
    if (!Layer::init())
    {
        return false;
    }
    // The alpha is kept apart from the colour so each can be changed alone: {255, 0, 0, 128}
    // becomes colour {255, 0, 0} and opacity 128, and draw joins them again.
    m_colour = Color3B{colour.r, colour.g, colour.b};
    m_opacity = colour.a;
    return true;
}

void ColourLayer::draw()
{
    SceneRunner& runner = SceneRunner::Instance();
    RenderBackend* backend = runner.GetBackend();
    if (backend == nullptr)
    {
        return;
    }
    // The quad starts at the layer's own origin; the matrix on top of the runner's stack places
    // it.
    Rect const rect{Vec2{}, getContentSize()};
    Color4B const colour{m_colour.r, m_colour.g, m_colour.b, m_opacity};
    backend->DrawColourQuad(runner.ModelViewStack().Top(), rect, getVertexZ(), colour, m_blend);
}

Scene* Scene::create()
{
    return CreateAutoreleased<Scene>();
}

bool Scene::init()
{
    setContentSize(SceneRunner::Instance().GetWinSize());
    return true;
}
} // namespace Stage
