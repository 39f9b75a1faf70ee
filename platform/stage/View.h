#pragma once
// The view: the GL surface's frame size in pixels and the design resolution that maps it onto scene
// units. With the no-border policy the design area is scaled by the larger of the two axis ratios, so
// it fills the frame; a design resolution equal to the frame size makes one design unit one pixel.
// Main (GL) thread only.
#include "platform/stage/Types.h"

namespace Stage
{
struct ResolutionPolicy
{
    enum Enum
    {
        NoBorder, // fill the frame, keep the aspect ratio, crop what overhangs
    };
};

class View
{
public:
    static View& Instance();

    // Sizes must be positive and finite; anything else is refused with a log line (false).
    bool SetFrameSize(Size size);
    Size GetFrameSize() const { return m_frameSize; }
    bool SetDesignResolutionSize(float width, float height, ResolutionPolicy::Enum policy);
    // The frame size until a design resolution is set.
    Size GetDesignResolutionSize() const;
    bool HasDesignResolution() const { return m_hasDesign; }

    // Pixels per design unit on each axis (equal under the no-border policy).
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    // The part of the design area that is on screen, in design units.
    Size GetVisibleSize() const;
    // The scaled design area in frame pixels (it may start left of or below the frame).
    Rect GetViewportRect() const;

private:
    View() = default;
    void Recalculate();

    Size m_frameSize{960.0f, 640.0f};
    Size m_designSize;
    ResolutionPolicy::Enum m_policy = ResolutionPolicy::NoBorder;
    bool m_hasDesign = false;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};
} // namespace Stage
