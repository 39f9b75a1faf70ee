// The view: frame size and the no-border design resolution.
// Scale = max(frame / design) on both axes; the visible part of the design area is frame / scale.
#include "platform/stage/View.h"

#include <algorithm>
#include <cmath>

#include "platform/stage/Log.h"

namespace Stage
{
namespace
{
bool Positive(float value)
{
    // The comparison already fails for NaN; isfinite is needed to turn away infinity.
    return std::isfinite(value) && value > 0.0f;
}
} // namespace

View& View::Instance()
{
    static View view;
    return view;
}

bool View::SetFrameSize(Size size)
{
    // Tested before anything is stored, so a refused size leaves the old frame and scale in force.
    if (!Positive(size.width) || !Positive(size.height))
    {
        Log("View: frame size %f x %f refused\n", static_cast<double>(size.width),
            static_cast<double>(size.height));
        return false;
    }
    m_frameSize = size;
    Recalculate();
    return true;
}

bool View::SetDesignResolutionSize(float width, float height, ResolutionPolicy::Enum policy)
{
    if (!Positive(width) || !Positive(height))
    {
        Log("View: design resolution %f x %f refused\n", static_cast<double>(width),
            static_cast<double>(height));
        return false;
    }
    m_designSize = Size{width, height};
    m_policy = policy;
    m_hasDesign = true;
    // The scale depends on both sizes, so each setter recomputes it; the two may be called in
    // either order.
    Recalculate();
    return true;
}

Size View::GetDesignResolutionSize() const
{
    return m_hasDesign ? m_designSize : m_frameSize;
}

void View::Recalculate()
{
    if (!m_hasDesign)
    {
        m_scaleX = m_scaleY = 1.0f;
        return;
    }
    switch (m_policy)
    {
    case ResolutionPolicy::NoBorder:
    default:
    {
        // The larger ratio leaves no gap: a 960 x 640 frame and a 480 x 400 design give 2 and 1.6,
        // so the scale is 2.
        float const scale =
            std::max(m_frameSize.width / m_designSize.width, m_frameSize.height / m_designSize.height);
        m_scaleX = m_scaleY = scale;
        break;
    }
    }
}

Size View::GetVisibleSize() const
{
    // In that example 480 x 320 units are visible, 80 fewer in height than the design.
    return Size{m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY};
}

Rect View::GetViewportRect() const
{
    Size const design = GetDesignResolutionSize();
    float const w = design.width * m_scaleX;
    float const h = design.height * m_scaleY;
    // Centres the scaled area, so an overhang gives a negative origin: 960 x 800 in a 960 x 640
    // frame starts at (0, -80). Without a design resolution the result is the whole frame at (0,
    // 0).
    return Rect{Vec2{(m_frameSize.width - w) * 0.5f, (m_frameSize.height - h) * 0.5f}, Size{w, h}};
}
} // namespace Stage
