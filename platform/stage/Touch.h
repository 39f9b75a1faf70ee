#pragma once
// One finger on the screen, as the touch dispatcher follows it from "began" to "ended" or "cancelled".
// Locations are view pixels: origin at the top-left corner of the view, y pointing down.
#include "platform/stage/Types.h"

namespace Stage
{
// A host-side sample of one finger: the host's touch id and its location in view pixels.
struct TouchPoint
{
    int id = 0;
    float x = 0.0f;
    float y = 0.0f;
};

class Touch
{
public:
    Touch(int id, Vec2 location) : m_id(id), m_location(location), m_previous(location), m_start(location) {}

    int GetId() const { return m_id; }
    Vec2 GetLocationInView() const { return m_location; }
    // Where the touch was before its latest move (equal to the location until it first moves).
    Vec2 GetPreviousLocationInView() const { return m_previous; }
    Vec2 GetStartLocationInView() const { return m_start; }

    // Host side: the finger is now at location; the old location becomes the previous one.
    void MoveTo(Vec2 location)
    {
        m_previous = m_location;
        m_location = location;
    }

private:
    int m_id;
    Vec2 m_location;
    Vec2 m_previous;
    Vec2 m_start;
};
} // namespace Stage
