// The show/hide transforms of menu items: slide, fade, rotate-and-scale and drag-on, with the
// leader-aware timing queries.
#include "engine/menu/MenuTransform.h"

#include <algorithm>

#include "engine/core/GameBase.h"
#include "engine/input/Controller.h"
#include "engine/menu/MenuItem.h"
#include "engine/menu/MenuSprites.h"

namespace Engine::Menu
{
// ---- Transform_i ----

Transform_i const* Transform_i::TimingSource() const
{
    Transform_i const* source = this;
    for (int step = 0; step < kMaxLeaderChain; ++step)
    {
        if (source->m_leader == nullptr || source->m_leader->m_transform == nullptr)
        {
            return source;
        }
        source = source->m_leader->m_transform;
        // This test only catches loops that lead back here: with A following B and B following A,
        // the second step returns to A. In a chain A, B, C, B the walk never meets A again, so
        // only the step limit ends it.
        if (source == this)
        {
            return this; // the chain comes back here: no leader
        }
    }
    return this; // a chain that does not end (a loop further on): no leader
}

float Transform_i::Ratio(float progress, float duration)
{
    return duration > 0.0f ? progress / duration : 1.0f;
}

// Asks the leader-aware query, so an item that follows a leader disappears when the leader's hide
// ends, whatever its own progress is.
bool Transform_i::EndHideIfFinished()
{
    if (!GetHideHasFinished())
    {
        return false;
    }
    m_item->SetVisible(false);
    return true;
}

float Transform_i::GetShowT() const
{
    // The source's Impl is called rather than its public getter, so the chain is walked once and a
    // looping chain cannot turn into endless recursion. The three queries below do the same.
    return TimingSource()->GetShowTImpl();
}

bool Transform_i::GetShowHasFinished() const
{
    return TimingSource()->GetShowHasFinishedImpl();
}

float Transform_i::GetHideT() const
{
    return TimingSource()->GetHideTImpl();
}

bool Transform_i::GetHideHasFinished() const
{
    return TimingSource()->GetHideHasFinishedImpl();
}

namespace
{
// The delay step of a timed show or hide: true while the delay still runs.
bool StillDelayed(float& timer, float delay, float dt)
{
    // With delay 0.5 and timer 0.49, a dt of 0.02 gives 0.51: the timer is pinned to 0.5 and the
    // delay is over. Pinned there, it lets later ticks straight through. The 0.01 left over is not
    // carried into the progress.
    float const t = timer + dt;
    if (t > delay)
    {
        timer = delay;
        return false;
    }
    timer = t;
    return delay > t;
}

float Advance(float progress, float dt, float duration)
{
    // Stopping at the duration makes Ratio exactly 1 at the end, which the == 1.0f tests need:
    // 0.49 + 0.02 of 0.5 becomes 0.5, not 0.51. A negative duration counts as 0.
    return std::min(progress + dt, std::max(duration, 0.0f));
}

// A hide that interrupts a show continues from the fraction the show had reached.
float HideStartProgress(float showProgress, float showDuration, float hideDuration)
{
    // A show at 0.3 of 0.4 has r = 0.75, so a hide of 0.8 starts at 0.2. That is hide fraction
    // 0.25, the distance from home the show still had to cover when both are linear. A completed
    // show, or one with no duration, gives 0 and the hide runs in full.
    float const r = showDuration > 0.0f ? showProgress / showDuration : 0.0f;
    return r > 0.0f ? std::max(hideDuration, 0.0f) * (1.0f - std::min(r, 1.0f)) : 0.0f;
}
} // namespace

// ---- SlideTransform ----

SlideTransform::~SlideTransform()
{
    // Each easing must belong to one transform only, as sharing one would delete it twice. Null is
    // fine here.
    delete m_showEasing;
    delete m_hideEasing;
}

void SlideTransform::ShowInitalise()
{
    m_delayTimer = 0.0f;
    m_progress = 0.0f;
    m_settleTimer = 0.0f;
}

bool SlideTransform::ShowTick(float dt)
{
    if (StillDelayed(m_delayTimer, m_showDelay, dt))
    {
        // Kept invisible through the delay, because the position is not moved to the offset until
        // the first tick after it.
        m_item->SetVisible(false);
        return false;
    }
    m_item->SetVisible(true);
    // The own progress advances even when a leader supplies the value of GetShowT, and
    // HideInitalise later starts from it.
    m_progress = Advance(m_progress, dt, m_showDuration);
    float const e = GetShowT();
    // At e = 0.25 with an offset of 200 the item sits 150 from home; at e = 1 it is exactly home.
    m_item->m_position = m_homePosition + (1.0f - e) * m_offset;
    if (!GetShowHasFinished())
    {
        return false;
    }
    // Settling starts counting on the tick of arrival, so a settle time of 0 ends the show on that
    // same tick.
    m_settleTimer += dt;
    return m_settleTime <= m_settleTimer;
}

void SlideTransform::HideInitalise()
{
    // m_progress still holds the show's progress at this point and is turned into the hide's, so
    // it must be read before anything resets it.
    m_progress = HideStartProgress(m_progress, m_showDuration, m_hideDuration);
    m_delayTimer = 0.0f;
}

bool SlideTransform::HideTick(float dt)
{
    if (StillDelayed(m_delayTimer, m_hideDelay, dt))
    {
        // The item stays visible and in place while a hide is delayed, unlike during a show's
        // delay.
        return false;
    }
    m_progress = Advance(m_progress, dt, m_hideDuration);
    float const x = GetHideT();
    m_item->m_position = m_homePosition + x * m_offset;
    return EndHideIfFinished();
}

float SlideTransform::GetShowTImpl() const
{
    float const r = Ratio(m_progress, m_showDuration);
    return m_showEasing != nullptr ? m_showEasing->getValue(r) : r;
}

bool SlideTransform::GetShowHasFinishedImpl() const
{
    // Tests the plain time ratio, not the eased value, so an easing that passes through 1 early
    // does not end the show.
    return Ratio(m_progress, m_showDuration) == 1.0f;
}

float SlideTransform::GetHideTImpl() const
{
    float const r = Ratio(m_progress, m_hideDuration);
    return m_hideEasing != nullptr ? m_hideEasing->getValue(r) : r;
}

bool SlideTransform::GetHideHasFinishedImpl() const
{
    return Ratio(m_progress, m_hideDuration) == 1.0f;
}

// ---- FadeTransform ----

void FadeTransform::ShowInitalise()
{
    m_progress = 0.0f;
}

bool FadeTransform::ShowTick(float dt)
{
    m_item->SetVisible(true);
    m_progress = Advance(m_progress, dt, m_showDuration);
    // m_alpha is the full opacity, not the current one: with 0.8, a show halfway through writes
    // 0.4 into the item.
    m_item->m_alpha = m_alpha * GetShowT();
    return GetShowHasFinished();
}

void FadeTransform::HideInitalise()
{
    m_progress = 0.0f;
}

bool FadeTransform::HideTick(float dt)
{
    m_progress = Advance(m_progress, dt, m_hideDuration);
    m_item->m_alpha = (1.0f - GetHideT()) * m_alpha;
    return EndHideIfFinished();
}

float FadeTransform::GetShowTImpl() const
{
    return Ratio(m_progress, m_showDuration);
}

bool FadeTransform::GetShowHasFinishedImpl() const
{
    return GetShowTImpl() == 1.0f;
}

float FadeTransform::GetHideTImpl() const
{
    return Ratio(m_progress, m_hideDuration);
}

bool FadeTransform::GetHideHasFinishedImpl() const
{
    return GetHideTImpl() == 1.0f;
}

// ---- RotateAndScaleTransform ----

void RotateAndScaleTransform::ShowInitalise()
{
    m_delayTimer = 0.0f;
    m_progress = 0.0f;
    // The spring first heads for 1.2 and is turned back to 1 when the timed part ends, which gives
    // the pop past full size.
    m_scaleSpring.SetTarget(1.2f);
}

bool RotateAndScaleTransform::ShowTick(float dt)
{
    if (StillDelayed(m_delayTimer, m_showDelay, dt))
    {
        m_item->SetVisible(false);
        return false;
    }
    m_item->SetVisible(true);
    m_progress = Advance(m_progress, dt, m_showDuration);
    float const e = GetShowT();
    m_item->m_rotation = m_rotation;
    m_item->m_scale = e * m_scaleSpring.GetCurrent();
    // Retargeting comes before the finished test below, so that test measures the distance to 1
    // and not to 1.2.
    if (e == 1.0f)
    {
        m_scaleSpring.SetTarget(1.0f);
    }
    m_scaleSpring.Process(dt);
    return GetShowHasFinished();
}

void RotateAndScaleTransform::HideInitalise()
{
    m_progress = HideStartProgress(m_progress, m_showDuration, m_hideDuration);
    m_delayTimer = 0.0f;
}

bool RotateAndScaleTransform::HideTick(float dt)
{
    if (StillDelayed(m_delayTimer, m_hideDelay, dt))
    {
        return false;
    }
    m_progress = Advance(m_progress, dt, m_hideDuration);
    m_item->m_rotation = m_rotation;
    m_item->m_scale = (1.0f - GetHideT()) * m_scaleSpring.GetCurrent();
    // The spring keeps running during the hide, so any swing left from the show carries on while
    // the item shrinks.
    m_scaleSpring.Process(dt);
    return EndHideIfFinished();
}

float RotateAndScaleTransform::GetShowTImpl() const
{
    return Ratio(m_progress, m_showDuration);
}

bool RotateAndScaleTransform::GetShowHasFinishedImpl() const
{
    // With the target at 1, a spring at 1.08 counts as settled and one at 1.15 does not.
    return GetShowTImpl() == 1.0f && std::abs(m_scaleSpring.GetCurrent() - m_scaleSpring.GetTarget()) < 0.1f;
}

float RotateAndScaleTransform::GetHideTImpl() const
{
    return Ratio(m_progress, m_hideDuration);
}

bool RotateAndScaleTransform::GetHideHasFinishedImpl() const
{
    return GetHideTImpl() == 1.0f;
}

// ---- DragOnTransform ----

DragOnTransform::DragOnTransform() : m_velocitySpring(b2Vec2(0.0f, 0.0f), 4.0f)
{
    // A narrowest side of 768 pixels gives 384 pixels per second.
    m_showSpeed = GameBase_c::GetNarrowestWinLength() * 0.5f;
    m_hideSpeed = m_showSpeed;
}

void DragOnTransform::TakeItemTouch()
{
    m_touchIndex = m_item->m_touchIndex;
    // The touch moves from the item to the transform, so only one of them holds it.
    m_item->m_touchIndex = -1;
    if (Detail::IsTouchSlot(m_touchIndex))
    {
        m_touchStart = Controller::Controller_c::Instance().m_screenPosition[m_touchIndex];
        m_itemStart = m_item->m_position;
    }
    else
    {
        // LogicTick indexes the controller's arrays after testing only for -1, so any other
        // invalid slot must become -1 here.
        m_touchIndex = -1;
    }
}

void DragOnTransform::ShowInitalise()
{
    TakeItemTouch();
    // The track starts wherever the item is now. A hide does not rebuild it but runs back along
    // the same one.
    m_trackStart = m_item->m_position;
    m_trackEnd = m_item->m_position;
    switch (m_direction)
    {
    case 0:
        m_trackEnd.y += m_travel;
        break;
    case 1:
        m_trackEnd.y -= m_travel;
        break;
    case 2:
        m_trackEnd.x -= m_travel;
        break;
    default:
        m_trackEnd.x += m_travel;
        break;
    }
    m_item->SetVisible(true);
    m_isShowing = true;
}

void DragOnTransform::HideInitalise()
{
    TakeItemTouch();
    m_velocitySpring.Snap(b2Vec2(0.0f, 0.0f));
    m_isShowing = false;
}

void DragOnTransform::LogicTick(float dt)
{
    Controller::Controller_c& controller = Controller::Controller_c::Instance();
    b2Vec2 p = m_item->m_position;
    if (m_touchIndex == -1)
    {
        for (int slot = 0; slot < Controller::Controller_c::kSlotCount; ++slot)
        {
            if (controller.m_touchStarted[slot] && !controller.m_touchClaimed[slot])
            {
                // Only the first free new touch is looked at.
                if (m_item->IsOverButton(controller.m_screenPosition[slot], false))
                {
                    controller.m_touchClaimed[slot] = true;
                    m_touchIndex = slot;
                    m_touchStart = controller.m_screenPosition[slot];
                    m_itemStart = m_item->m_position;
                }
                break;
            }
        }
    }
    else if (controller.m_touchEnded[m_touchIndex])
    {
        // The release is handled before the movement below, so the item moves off on its own in
        // this same tick.
        m_touchIndex = -1;
    }
    if (m_touchIndex != -1)
    {
        // Measured from where finger and item started, so nothing jumps on the grab: item at 100,
        // touch at 300, finger now at 340 puts the item at 140.
        p = m_itemStart + (controller.m_screenPosition[m_touchIndex] - m_touchStart);
    }
    else
    {
        // d points from the track's end to its start, hence the minus sign for a show.
        b2Vec2 d = m_trackStart - m_trackEnd;
        if (d.Length() >= 1.1920929e-7f)
        {
            d.Normalize();
        }
        // Snapped afresh on each tick without a finger, so the speed does not die away. While a
        // finger holds the item there is no snap, and the velocity left over heads for 0.
        m_velocitySpring.Snap(m_isShowing ? -m_showSpeed * d : m_hideSpeed * d);
        m_velocitySpring.SetTarget(b2Vec2(0.0f, 0.0f));
    }
    m_velocitySpring.Process(dt);
    p += dt * m_velocitySpring.GetCurrent();
    if (m_direction == 0 || m_direction == 1)
    {
        // Either end may be the lower one, and std::clamp needs its bounds in order. Landing
        // exactly on an end is what lets the finished tests compare with 1. The other axis is
        // pinned to the track.
        p.y = std::clamp(p.y, std::min(m_trackStart.y, m_trackEnd.y), std::max(m_trackStart.y, m_trackEnd.y));
        p.x = m_trackStart.x;
    }
    else
    {
        p.x = std::clamp(p.x, std::min(m_trackStart.x, m_trackEnd.x), std::max(m_trackStart.x, m_trackEnd.x));
        p.y = m_trackStart.y;
    }
    m_item->m_position = p;
}

bool DragOnTransform::ShowTick(float dt)
{
    LogicTick(dt);
    return GetShowHasFinished();
}

bool DragOnTransform::HideTick(float dt)
{
    LogicTick(dt);
    return EndHideIfFinished();
}

float DragOnTransform::TrackRatio(b2Vec2 const& from) const
{
    float const length = (m_trackEnd - m_trackStart).Length();
    if (!(length > 0.0f))
    {
        return 1.0f; // a track of length 0 is finished at once
    }
    // A show measures from the start and a hide from the end, so both run from 0 to 1, and a
    // finger can move the value either way.
    return (m_item->m_position - from).Length() / length;
}

float DragOnTransform::GetShowTImpl() const
{
    return TrackRatio(m_trackStart);
}

bool DragOnTransform::GetShowHasFinishedImpl() const
{
    return GetShowTImpl() == 1.0f;
}

float DragOnTransform::GetHideTImpl() const
{
    return TrackRatio(m_trackEnd);
}

bool DragOnTransform::GetHideHasFinishedImpl() const
{
    return GetHideTImpl() == 1.0f;
}
} // namespace Engine::Menu
