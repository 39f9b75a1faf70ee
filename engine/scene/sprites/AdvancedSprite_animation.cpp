// The animation step of the animated sprite and its event functors: frame advance by play type and
// direction, loop pauses, loop counting, and the offering of tick, loop and destroy events. A functor
// removed while it (or another) is being called is deleted only after the call returns. GL thread only.
#include "engine/scene/sprites/AdvancedSprite.h"

#include <algorithm>
#include <cmath>

namespace Engine::AdvancedSprite
{

// ---- functors ----

bool AnimEventFunctor::OnTick(AdvancedSprite_c& sprite)
{
    (void)sprite;
    return false;
}

bool AnimEventFunctor::OnLoop(AdvancedSprite_c& sprite)
{
    (void)sprite;
    return false;
}

bool AnimEventFunctor::OnDestroy(AdvancedSprite_c& sprite)
{
    (void)sprite;
    return false;
}

bool AnimEvent_CallbackAtEnd::OnLoop(AdvancedSprite_c& sprite)
{
    if (m_callback)
    {
        m_callback(sprite);
    }
    return true;
}

void AdvancedSprite_c::RetireFunctor(AnimEventFunctor* functor)
{
    if (m_functorCallDepth > 0)
    {
        m_retiredFunctors.push_back(functor);
    }
    else
    {
        delete functor;
    }
}

void AdvancedSprite_c::AddAnimEventFunctor(AnimEventFunctor* functor)
{
    RemoveAllAnimEventFunctors();
    AppendAnimEventFunctor(functor);
}

void AdvancedSprite_c::AppendAnimEventFunctor(AnimEventFunctor* functor)
{
    if (functor != nullptr)
    {
        m_functors.push_back(functor);
    }
}

void AdvancedSprite_c::RemoveAllAnimEventFunctors()
{
    std::vector<AnimEventFunctor*> removed;
    removed.swap(m_functors);
    for (AnimEventFunctor* functor : removed)
    {
        RetireFunctor(functor);
    }
    m_functorsCleared = 1;
}

bool AdvancedSprite_c::CallFunctor(AnimEventFunctor& functor, Event::Enum event)
{
    StepGuard_s guard; // a callback that deletes this sprite has it deleted after the step
    ++m_functorCallDepth;
    bool consumed = false;
    switch (event)
    {
    case Event::Tick:
        consumed = functor.OnTick(*this);
        break;
    case Event::Loop:
        consumed = functor.OnLoop(*this);
        break;
    case Event::Destroy:
        consumed = functor.OnDestroy(*this);
        break;
    }
    if (--m_functorCallDepth == 0)
    {
        for (AnimEventFunctor* retired : m_retiredFunctors)
        {
            delete retired;
        }
        m_retiredFunctors.clear();
    }
    return consumed;
}

bool AdvancedSprite_c::OfferToFirst(Event::Enum event)
{
    if (m_functors.empty())
    {
        return false;
    }
    AnimEventFunctor* functor = m_functors.front();
    m_functorsCleared = 0;
    ++m_functorCallDepth; // keeps the functor alive while it is looked up after the call
    bool const consumed = CallFunctor(*functor, event);
    if (m_functorsCleared != 0)
    {
        m_functorsCleared = 0;
    }
    else if (consumed)
    {
        auto const it = std::find(m_functors.begin(), m_functors.end(), functor);
        if (it != m_functors.end())
        {
            m_functors.erase(it);
            RetireFunctor(functor);
        }
    }
    if (--m_functorCallDepth == 0)
    {
        for (AnimEventFunctor* retired : m_retiredFunctors)
        {
            delete retired;
        }
        m_retiredFunctors.clear();
    }
    return consumed;
}

void AdvancedSprite_c::OfferLoopToAll()
{
    std::vector<AnimEventFunctor*> const snapshot = m_functors;
    ++m_functorCallDepth; // functors removed by a callback stay alive until the walk ends
    for (AnimEventFunctor* functor : snapshot)
    {
        bool const stop = functor->StopOnThisEvent();
        m_functorsCleared = 0;
        bool const consumed = CallFunctor(*functor, Event::Loop);
        if (m_functorsCleared != 0)
        {
            m_functorsCleared = 0;
            break;
        }
        if (consumed)
        {
            auto const it = std::find(m_functors.begin(), m_functors.end(), functor);
            if (it != m_functors.end())
            {
                m_functors.erase(it);
                RetireFunctor(functor);
            }
        }
        if (stop)
        {
            break;
        }
    }
    if (--m_functorCallDepth == 0)
    {
        for (AnimEventFunctor* retired : m_retiredFunctors)
        {
            delete retired;
        }
        m_retiredFunctors.clear();
    }
}

// ---- the step ----

void AdvancedSprite_c::CountLoop(bool pastEnd)
{
    ++m_loopsDone;
    bool stop = false;
    if (m_maxLoops == -1)
    {
        stop = pastEnd && (m_playType == PlayType::Once || m_playType == PlayType::OnceThenDelete);
    }
    else
    {
        stop = m_loopsDone == m_maxLoops;
    }
    if (!stop)
    {
        return;
    }
    m_playing = false;
    if (m_playType == PlayType::OnceThenDelete)
    {
        OfferToFirst(Event::Destroy);
        // A compound-sprite layer owns its sprite and ends it itself: a held sprite stops and stays.
        if (!m_heldByLayer)
        {
            ScheduleForDeletion();
        }
    }
}

void AdvancedSprite_c::update(float dt)
{
    ++m_countSteps;
    if (m_frameCount < 2 || !m_playing || m_fps == 0.0f)
    {
        return;
    }
    StepGuard_s guard; // deletions asked for during the step happen when it ends
    m_pauseRemaining -= dt;
    if (m_pauseRemaining < 0.0f)
    {
        m_pauseRemaining = 0.0f;
    }
    else if (m_pauseRemaining > 0.0f)
    {
        return;
    }
    ++m_countAdvanced;
    float const count = static_cast<float>(m_frameCount);
    float const advance = m_fps * dt;
    m_framePosition += m_direction == PlayDirection::Backwards ? -advance : advance;

    if (m_framePosition >= 0.0f && m_framePosition < count)
    {
        ShowCurrentFrame();
        OfferToFirst(Event::Tick);
        return;
    }
    if (m_framePosition >= count)
    {
        m_pauseRemaining = m_loopPause;
        if (m_playType == PlayType::PingPong)
        {
            // With a loop pause the last frame is held and the direction kept: such an animation
            // never turns round.
            if (m_loopPause > 0.0f)
            {
                m_framePosition = count - m_frameEpsilon;
            }
            else
            {
                m_direction = PlayDirection::Backwards;
                m_framePosition = count - std::fmod(m_framePosition, count);
                if (m_framePosition >= count)
                { // landed exactly on the end: stay inside the animation
                    m_framePosition = count - m_frameEpsilon;
                }
            }
            ShowCurrentFrame();
            CountLoop(true);
            return;
        }
        if (!m_functors.empty())
        {
            OfferLoopToAll(); // the position stays past the end; no loop is counted
            return;
        }
        if (m_playType == PlayType::Loop)
        {
            m_framePosition = std::fmod(m_framePosition, count);
        }
        else
        {
            m_framePosition = count - m_frameEpsilon;
        }
        ShowCurrentFrame();
        CountLoop(true);
        return;
    }
    // Before the start.
    m_pauseRemaining = m_loopPause;
    if (OfferToFirst(Event::Loop))
    {
        return;
    }
    if (m_playType == PlayType::Loop)
    {
        while (m_framePosition < 0.0f)
        {
            m_framePosition += count;
        }
    }
    else if (m_playType == PlayType::PingPong)
    {
        if (m_pauseRemaining > 0.0f)
        {
            m_framePosition = 0.0f;
        }
        else
        {
            while (m_framePosition <= -count)
            {
                m_framePosition += count;
            }
            m_framePosition = -m_framePosition;
            m_direction = PlayDirection::Forwards;
        }
    }
    else
    {
        m_framePosition = 0.0f;
    }
    ShowCurrentFrame();
    if (OfferToFirst(Event::Loop))
    {
        return;
    }
    CountLoop(false);
}

} // namespace Engine::AdvancedSprite
