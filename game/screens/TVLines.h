#pragma once
// A short way to compose one TV line inside a layout function: the TV's record reset to its defaults,
// changed by chained setters (offsets in multiples of the window width), drawn by Draw(). Shared by
// the front end's page and row files only. GL thread only.
#include <string>

#include "game/screens/TVText.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin::TVLines
{
inline float Width()
{
    return Stage::SceneRunner::Instance().GetWinSize().width;
}

class Line
{
public:
    Line(TVText_c& tv, std::string text) : m_tv(tv), m_line(tv.DrawLine(std::move(text))) {}
    Line& Type(TVText_c::TextType::Enum type)
    {
        m_line.m_type = type;
        return *this;
    }
    // In multiples of the window width.
    Line& Offset(float x, float y)
    {
        m_line.m_offset = b2Vec2(x * Width(), y * Width());
        return *this;
    }
    // In pixels.
    Line& OffsetPixels(b2Vec2 offset)
    {
        m_line.m_offset = offset;
        return *this;
    }
    Line& Scale(float k)
    {
        m_line.m_scaleX = k;
        m_line.m_scaleY = k;
        return *this;
    }
    Line& Space(float k)
    {
        m_line.m_spaceScale = k;
        return *this;
    }
    Line& Stay()
    {
        m_line.m_moveToNextLine = false;
        return *this;
    }
    Line& Flicker()
    {
        m_line.m_alpha = m_tv.m_flickerAlpha;
        return *this;
    }
    Line& Alpha(float alpha)
    {
        m_line.m_alpha = alpha;
        return *this;
    }
    Line& Depth(int z)
    {
        m_line.m_z = z;
        return *this;
    }
    Line& Rotation(float degrees)
    {
        m_line.m_rotation = degrees;
        return *this;
    }
    Line& Align(int alignment)
    {
        m_line.m_alignment = alignment;
        return *this;
    }
    Line& Centre()
    {
        m_line.m_anchorToCentre = true;
        return *this;
    }
    void Draw() { m_line.Draw(); }

private:
    TVText_c& m_tv;
    TVText_c::DrawLine_c& m_line;
};
} // namespace Gravlin::TVLines
