#pragma once
// The text screen of the TV set in the game's scenes. Its owner hands it a layout function; every
// frame (Tick) the TV gives that function a line cursor and one reusable line record, draws the lines
// that fall inside the screen band, scrolls the text (finger drag with fling, the pad's
// "TV_MENU_SCROLL" stick, a slow auto-scroll, snapping to selectable rows), flickers like an old
// tube, shows static noise when the page changes, and draws the ticker strip under the screen (the
// balance, the high score and a ticker tape whose text the owner sets).
//
// Positions are screen pixels with y up; w is the window width at the moment of each computation,
// (x0, y0) the TV centre m_position. The owner writes m_autoScrollAllowed and the snap fields and
// reads m_position, m_cursor, m_recalculating and m_flickerAlpha. GL thread only.
#include <functional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/AlphaFader.h"
#include "engine/core/Spring.h"

namespace Gravlin
{
class TVText_c
{
public:
    struct TextType
    {
        // Of a fixed type: any other value is held as it is and draws at the small size without
        // moving the cursor.
        enum Enum : int
        {
            LARGE = 0,
            MEDIUM = 1,
            SMALL = 2,
        };
    };

    // One line to draw; DrawLine hands out the TV's one record reset to these defaults.
    class DrawLine_c
    {
    public:
        // Draws the line when it falls inside the band (0.06 w of slack at both ends), then advances
        // the cursor when m_moveToNextLine is set, whether drawn or not.
        void Draw();

        TVText_c* m_owner = nullptr;
        TextType::Enum m_type = TextType::SMALL;
        std::string m_text;  // with the text renderer's markup; never a format string
        int m_alignment = 4; // 3 left, 4 centre, 5 right, vertically centred
        b2Vec2 m_offset{0.0f, 0.0f};
        bool m_moveToNextLine = true;
        float m_scaleX = 1.0f;
        float m_scaleY = 1.0f; // also the factor of the advance after drawing
        float m_alpha = 1.0f;
        float m_rotation = 0.0f; // degrees
        float m_spaceScale = 1.0f;
        int m_z = -4; // depth on the "Menu" layer
        bool m_anchorToCentre = false;
    };

    // What one drawn line became, for whoever watches the screen (tests, captures): filled only while
    // m_drawLog is set.
    struct DrawnLine_s
    {
        std::string m_text;
        TextType::Enum m_type = TextType::SMALL;
        b2Vec2 m_position{0.0f, 0.0f};
        float m_scaleX = 1.0f;
        float m_scaleY = 1.0f;
        float m_alpha = 1.0f;
        float m_size = 0.0f;
        int m_alignment = 4;
        int m_z = 0;
    };

    // Once, before anything else: takes over the layout function and lays out from the top.
    void Initialise(b2Vec2 position, float scale, std::function<void(float)> draw);
    // On: fades in after 0.5 s. Off: at once (Tick stops drawing), the fader starts down.
    void StartFadeUp();
    void StartFadeDown();
    // Every frame, on or off; does nothing while off.
    void Tick(float dt);
    // Static noise: after delay, time seconds of static alone, then holdTime of static over the page.
    void SetStatic(float time, float holdTime, float delay);
    // The ticker tape's next text, cross-faded in over 0.5 s.
    void SetTickerText(std::string text);
    // From inside the layout function: the line record reset to its defaults holding text.
    DrawLine_c& DrawLine(std::string text);
    // Moves the cursor by the type's advance times factor without drawing.
    void MoveToNextLine(TextType::Enum type, float factor);
    b2Vec2 GetScreenRelativePosition(b2Vec2 point) const;
    b2Vec2 GetCurrentScreenRelativePosition() const { return GetScreenRelativePosition(m_cursor); }

    // The steps of Tick.
    void DoRecalculateText(bool animate);
    void ResetTextPosition();
    void DrawText(float dt);
    void DrawUIText(float dt);
    void DetectDrag(float dt);
    void ProcessDrag(float dt);

    // The largest scroll offset: how far the laid-out text is taller than the band.
    float GetMaxScrollOffset() const;

    DrawLine_c m_drawLine;
    b2Vec2 m_position{0.0f, 0.0f};
    float m_scale = 1.0f;
    float m_infoTickerOffset = 0.0f;
    float m_tickerOffset = 0.0f; // the largest float: start again centred
    Engine::General::AlphaUtils::AlphaFader_c m_fader;
    b2Vec2 m_cursor{0.0f, 0.0f};
    float m_scrollOffset = 0.0f; // 0 shows the top; larger values move the text up
    float m_scrollVelocity = 0.0f;
    float m_velocityHistory[3] = {0.0f, 0.0f, 0.0f}; // oldest first
    bool m_hasReleaseVelocity = false;
    float m_dragLastY = 0.0f;
    float m_dragFrameDelta = 0.0f; // previous y minus current y
    float m_deceleration = 1000.0f;
    float m_lineAdvance[3] = {0.0f, 0.0f, 0.0f}; // negative: the cursor moves down
    float m_bandTop = 0.0f;
    float m_bandBottom = 0.0f;
    bool m_recalculateRequested = false;
    bool m_recalculateRequestedAnimate = false;
    bool m_recalculating = false;
    bool m_animateRecalculation = false;
    Engine::Maths::Spring_c m_contentHeight;
    float m_bandHeight = 0.0f;
    float m_topMargin = 0.0f;
    float m_bottomMargin = 0.0f;
    int m_dragTouch = -1;
    bool m_autoScroll = true;
    bool m_autoScrollAllowed = true;
    bool m_autoScrollDown = true;
    float m_autoScrollPause = 0.0f;
    std::function<void(float)> m_drawCallback;
    bool m_active = false;
    float m_staticTime = 0.0f;
    float m_staticHoldTime = 0.0f;
    float m_staticDelay = 0.0f;
    float m_staticPhaseA = 0.0f;
    float m_staticPhaseB = 0.0f;
    float m_staticFlickerTimer = 0.0f;
    float m_staticAlpha = 0.3f;
    float m_flickerTimer = 0.0f;
    float m_flickerAlpha = 0.0f;
    std::vector<float> m_snapPoints;
    float m_snapOffset = 0.0f;
    float m_snapRange = 0.0f;
    std::string m_tickerText;
    std::string m_nextTickerText;
    float m_tickerFadeDuration = 0.5f;
    float m_tickerFadeTime = 0.5f;

    // Borrowed; while set, every drawn line is appended to it.
    std::vector<DrawnLine_s>* m_drawLog = nullptr;
};
} // namespace Gravlin
