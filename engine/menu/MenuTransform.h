#pragma once
// Show/hide transforms of menu items: a slide in from an offset, a fade, a springy pop with a
// rotation, and a drag along a track with a finger. The item starts a transform with ShowInitalise
// or HideInitalise and ticks it until the tick reports finished; while it runs the item takes no
// input and draws its transition pictures. A transform may take its timing from another item's
// transform (its leader); leader chains that loop count as no leader. Durations of 0 (and a drag
// track of length 0) finish at once. GL thread only.
//
// Ownership: the game creates a transform with new and attaches it to a prototype item; the group
// that stores the item's copy owns it from then on (MenuGroup, once per transform however many
// stored items share it). A transform only refers to its item and its leader.
#include <box2d/box2d.h>

#include "engine/core/Maths.h"
#include "engine/core/Spring.h"

namespace Engine::Menu
{
class MenuItem;

class Transform_i
{
public:
    Transform_i() = default;
    Transform_i(Transform_i const&) = delete;
    Transform_i& operator=(Transform_i const&) = delete;
    virtual ~Transform_i() = default;

    virtual void ShowInitalise() = 0;
    // True when the show has finished.
    virtual bool ShowTick(float dt) = 0;
    // Show progress 0 to 1: the leader's when there is one, else the own.
    virtual float GetShowT() const;
    virtual bool GetShowHasFinished() const;
    virtual void HideInitalise() = 0;
    virtual bool HideTick(float dt) = 0;
    virtual float GetHideT() const;
    virtual bool GetHideHasFinished() const;
    virtual float GetShowTImpl() const = 0;
    virtual bool GetShowHasFinishedImpl() const = 0;
    virtual float GetHideTImpl() const = 0;
    virtual bool GetHideHasFinishedImpl() const = 0;

    // The transform whose timing this one follows: the end of the leader chain, or this one when
    // there is no leader, a leader has no transform, or the chain loops or runs past kMaxLeaderChain.
    Transform_i const* TimingSource() const;
    static constexpr int kMaxLeaderChain = 32;

    MenuItem* m_item = nullptr; // borrowed: the item animated
    b2Vec2 m_homePosition{0.0f, 0.0f};
    MenuItem* m_leader = nullptr; // borrowed

protected:
    // Once the hide has finished: the item goes invisible and true is returned.
    bool EndHideIfFinished();
    // progress / duration, or 1 for a duration that is not above 0 (finished at once).
    static float Ratio(float progress, float duration);
};

class SlideTransform : public Transform_i
{
public:
    SlideTransform() = default;
    ~SlideTransform() override; // deletes the two easings
    void ShowInitalise() override;
    bool ShowTick(float dt) override;
    void HideInitalise() override;
    bool HideTick(float dt) override;
    float GetShowTImpl() const override;
    bool GetShowHasFinishedImpl() const override;
    float GetHideTImpl() const override;
    bool GetHideHasFinishedImpl() const override;

    float m_showDelay = 0.0f;
    float m_hideDelay = 0.0f;
    float m_showDuration = 0.0f;
    float m_hideDuration = 0.0f;
    b2Vec2 m_offset{0.0f, 0.0f}; // where the item sits, relative to home, when hidden
    float m_delayTimer = 0.0f;
    float m_progress = 0.0f;
    float m_settleTime = 0.0f; // extra time the show waits after arriving
    float m_settleTimer = 0.0f;
    Maths::Easing_c* m_showEasing = nullptr; // owned; null: linear
    Maths::Easing_c* m_hideEasing = nullptr; // owned; null: linear
};

class FadeTransform : public Transform_i
{
public:
    void ShowInitalise() override;
    bool ShowTick(float dt) override;
    void HideInitalise() override;
    bool HideTick(float dt) override;
    float GetShowTImpl() const override;
    bool GetShowHasFinishedImpl() const override;
    float GetHideTImpl() const override;
    bool GetHideHasFinishedImpl() const override;

    float m_showDuration = 0.0f;
    float m_hideDuration = 0.0f;
    float m_progress = 0.0f;
    float m_alpha = 0.0f; // the item's opacity when fully shown
};

class RotateAndScaleTransform : public Transform_i
{
public:
    void ShowInitalise() override;
    bool ShowTick(float dt) override;
    void HideInitalise() override;
    bool HideTick(float dt) override;
    float GetShowTImpl() const override;
    // The timed part is over and the scale spring is within 0.1 of its target.
    bool GetShowHasFinishedImpl() const override;
    float GetHideTImpl() const override;
    bool GetHideHasFinishedImpl() const override;

    float m_showDelay = 0.0f;
    float m_hideDelay = 0.0f;
    float m_showDuration = 0.0f;
    float m_hideDuration = 0.0f;
    float m_rotation = 0.0f; // degrees, written into the item
    float m_delayTimer = 0.0f;
    float m_progress = 0.0f;
    Maths::Spring_c m_scaleSpring;
};

class DragOnTransform : public Transform_i
{
public:
    DragOnTransform();
    void ShowInitalise() override;
    bool ShowTick(float dt) override;
    void HideInitalise() override;
    bool HideTick(float dt) override;
    float GetShowTImpl() const override;
    bool GetShowHasFinishedImpl() const override;
    float GetHideTImpl() const override;
    bool GetHideHasFinishedImpl() const override;
    // One show or hide step: follow the finger, or move along the track on the velocity spring.
    virtual void LogicTick(float dt);

    int m_touchIndex = -1;
    b2Vec2 m_touchStart{0.0f, 0.0f};
    b2Vec2 m_itemStart{0.0f, 0.0f};
    b2Vec2 m_trackStart{0.0f, 0.0f};
    b2Vec2 m_trackEnd{0.0f, 0.0f};
    float m_travel = 0.0f; // track length in pixels
    Maths::b2Vec2Spring_c m_velocitySpring;
    int m_direction = 3; // 0 up, 1 down, 2 left, 3 right
    bool m_isShowing = true;
    float m_showSpeed = 0.0f; // pixels per second
    float m_hideSpeed = 0.0f;

private:
    // Takes the item's touch (if any) and records where finger and item started.
    void TakeItemTouch();
    // Distance of the item from a track end over the track length; 1 for a track of length 0.
    float TrackRatio(b2Vec2 const& from) const;
};
} // namespace Engine::Menu
