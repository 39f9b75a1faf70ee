#pragma once
// The logo loading screen: a backdrop, a face with a dripping animation, blinking eyes, a tongue and
// the two name words, built from single-frame images under "Shared/LoadingScreen/" that load through
// the stage texture cache, shown on the "UI" drawing layer and faded in and out by colour over a fixed
// running time. GL thread only, except HasFinished (the clock is atomic). Seconds and pixels.
#include <atomic>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/TimerUtils.h"

namespace Stage
{
class Node;
class Sprite;
class Texture;
} // namespace Stage

namespace Engine
{
class LoadingScreen_c
{
public:
    // The eight animations of the logo, in tick order.
    struct Anim
    {
        enum Enum
        {
            BACKDROP = 0,
            DRIP,
            FACE,
            FIRST_NAME_WORD,
            SECOND_NAME_WORD,
            LEFT_BLINK,
            RIGHT_BLINK,
            TONGUE,
            COUNT
        };
    };

    // One animation: a sprite per frame, stepped by a frame position. An on-demand animation loads
    // only its first frame at once and the others while it plays, at most one beyond the shown one per
    // tick.
    class AnimatedSprite
    {
    public:
        AnimatedSprite() = default;

        void SetOwner(LoadingScreen_c* owner) { m_owner = owner; }
        void Configure(float framesPerSecond, bool loadOnDemand, bool oneShot, bool visible);

        // Appends a frame: loaded now, or a null slot when loading on demand and a first frame exists.
        // Every frame after the first starts hidden.
        void AddFrame(std::string const& name);
        void SetPosition(b2Vec2 const& position); // every loaded frame
        void SetScale(float scale);               // every loaded frame
        // Of frame 0; zero when it is missing.
        b2Vec2 GetContentSize() const;
        void PlayOneShot(float delay);
        void PlayOneShotThenHide(float delay);
        void Tick(float dt);
        // Forgets the frames (their sprites belong to the owner's list).
        void ClearFrames();

        int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
        int GetFrameIndex() const { return static_cast<int>(m_position); }
        float GetFramePosition() const { return m_position; }
        Stage::Sprite* GetFrame(int index) const; // borrowed; null when not loaded or out of range
        int GetLoadedFrameCount() const;
        bool IsVisible() const { return m_visible; }
        bool IsAllLoaded() const { return m_allLoaded; }

    private:
        // Loads frame index now: hidden, with the position and scale of frame 0.
        void LoadFrameOnDemand(int index);

        LoadingScreen_c* m_owner = nullptr;   // borrowed: the screen holding this animation
        std::vector<Stage::Sprite*> m_frames; // borrowed from the owner's sprite list; null: not loaded
        std::vector<std::string> m_frameNames;
        float m_position = 0.0f;
        float m_framesPerSecond = 30.0f;
        bool m_loadOnDemand = false;
        bool m_allLoaded = true;
        bool m_visible = true;
        bool m_oneShot = false;
        bool m_hideAtEnd = false;
        float m_startDelay = 0.0f;
        int m_shownIndex = 0; // the frame shown by the last Tick: hidden when another one shows
    };

    LoadingScreen_c();
    ~LoadingScreen_c();
    LoadingScreen_c(LoadingScreen_c const&) = delete;
    LoadingScreen_c& operator=(LoadingScreen_c const&) = delete;

    // Loads the first frames of every animation and lays the logo out for the current window.
    void Init();
    // Advances timers, animations, clock and fade by dt clamped to 1/30 s; progress is not shown.
    void Tick(float dt, float progress);
    // The fixed running time (hold end + fade-out) is over. Safe from any thread.
    bool HasFinished() const;
    // Removes every sprite from its parent, forgets the frames, drops every loaded texture from the
    // texture cache. The clock keeps running from where it stands.
    void Release();

    // The colour level (0..255) that a clock value gives.
    int LevelForClock(float clock) const;

    float GetClock() const { return m_clock.load(std::memory_order_acquire); }
    b2Vec2 GetFacePosition() const { return m_facePosition; }
    float GetFaceScaleFactor() const { return m_faceScaleFactor; }
    AnimatedSprite const& GetAnimation(Anim::Enum anim) const { return m_animations[anim]; }
    std::vector<Stage::Sprite*> const& GetSprites() const { return m_sprites; }
    std::vector<Stage::Texture*> const& GetTextures() const { return m_textures; }

private:
    friend class AnimatedSprite;
    // Loads "Shared/LoadingScreen/" + name and makes a sprite of it on the "UI" layer; null (with a log
    // line) when the image cannot be loaded.
    Stage::Sprite* LoadSprite(std::string const& name);
    // The node of the "UI" drawing layer, or null.
    Stage::Node* GetParentNode() const;

    std::vector<Stage::Sprite*> m_sprites;   // owned (one reference each), in creation order
    std::vector<Stage::Texture*> m_textures; // borrowed from the texture cache, distinct
    AnimatedSprite m_animations[Anim::COUNT];
    b2Vec2 m_facePosition{0.0f, 0.0f};
    float m_faceScaleFactor = 1.0f;
    float m_fadeInTime = 0.5f;
    float m_holdEnd = 5.5f;
    float m_fadeOutTime = 0.5f;
    std::atomic<float> m_clock{0.0f};
    General::TimerUtils::RandomCallback_c m_blinkTimer;
    General::TimerUtils::RandomCallback_c m_tongueTimer;
};
} // namespace Engine
