// The logo loading screen: frames, layout, animation stepping, on-demand frame loading and the
// colour fade. GL thread; the clock is also read by the loading thread through HasFinished.
#include "engine/main/LoadingScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/DebugPrintf.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/TextureCache.h"

namespace Engine
{
namespace
{
// Plays a logo built from single-image frames: Init adds the frames and places them once from the
// window size, then each Tick runs the timers, the animations, the clock and the tint, in that
// order. Animations only borrow sprites; LoadSprite records each sprite and texture in the
// screen's own lists, and Release gives both back. Frames that load during play copy position and
// scale from frame 0, which is how the layout made in Init reaches them. The two timers restart
// the blink and tongue animations, which hide themselves again when they end.
constexpr char const* kImageFolder = "Shared/LoadingScreen/";
constexpr char const* kParentLayer = "UI";
// A stall during loading counts as at most this much, so a 0.5 s hitch moves the logo and the fade
// by 1/30 s and the screen lasts longer in real time.
constexpr float kMaxTickTime = 1.0f / 30.0f;
// Slightly less than one frame: a finished one-shot stays on its last frame.
constexpr float kOneShotEndBack = 0.99999f;
// Fraction of the narrow window side that sizes the layout offsets around the face.
constexpr float kLayoutSpan = 0.8347826f;

// Pads with zeros to match the image names: 7 gives "00007". Sixteen bytes hold any 32-bit int
// with its sign and terminator.
std::string FiveDigits(int number)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%05d", number);
    return buffer;
}
} // namespace

// ---- AnimatedSprite ----

void LoadingScreen_c::AnimatedSprite::Configure(float framesPerSecond, bool loadOnDemand, bool oneShot,
                                                bool visible)
{
    m_framesPerSecond = framesPerSecond;
    m_loadOnDemand = loadOnDemand;
    // True from the start when frames load in AddFrame, so Tick skips its search for null slots.
    m_allLoaded = !loadOnDemand;
    m_oneShot = oneShot;
    m_visible = visible;
}

void LoadingScreen_c::AnimatedSprite::AddFrame(std::string const& name)
{
    // Frame 0 is loaded even on demand, because GetContentSize, the layout and the later frames
    // read from it.
    if (m_loadOnDemand && !m_frames.empty())
    {
        m_frames.push_back(nullptr);
    }
    else
    {
        m_frames.push_back(m_owner != nullptr ? m_owner->LoadSprite(name) : nullptr);
    }
    // Names are kept in step with m_frames, so one index serves both lists in LoadFrameOnDemand.
    if (m_loadOnDemand)
    {
        m_frameNames.push_back(name);
    }
    if (m_frames.size() > 1 && m_frames.back() != nullptr)
    {
        m_frames.back()->setVisible(false);
    }
}

void LoadingScreen_c::AnimatedSprite::SetPosition(b2Vec2 const& position)
{
    for (Stage::Sprite* frame : m_frames)
    {
        if (frame != nullptr)
        {
            frame->setPosition(position.x, position.y);
        }
    }
}

void LoadingScreen_c::AnimatedSprite::SetScale(float scale)
{
    for (Stage::Sprite* frame : m_frames)
    {
        if (frame != nullptr)
        {
            frame->setScale(scale);
        }
    }
}

b2Vec2 LoadingScreen_c::AnimatedSprite::GetContentSize() const
{
    if (m_frames.empty() || m_frames[0] == nullptr)
    {
        return b2Vec2{0.0f, 0.0f};
    }
    Stage::Size const size = m_frames[0]->getContentSize();
    return b2Vec2{size.width, size.height};
}

// Restarts from frame 0 even in the middle of a run. m_shownIndex is left alone so that the next
// Tick still knows which sprite to hide.
void LoadingScreen_c::AnimatedSprite::PlayOneShot(float delay)
{
    m_startDelay = delay;
    m_position = 0.0f;
    m_oneShot = true;
    m_visible = true;
}

void LoadingScreen_c::AnimatedSprite::PlayOneShotThenHide(float delay)
{
    PlayOneShot(delay);
    // Tick clears this flag when it hides the animation, so it has to be set for each run.
    m_hideAtEnd = true;
}

void LoadingScreen_c::AnimatedSprite::Tick(float dt)
{
    // The tick that uses up the delay does not move the frames, and its leftover time is dropped:
    // a delay of 0.05 with ticks of 1/30 s takes two ticks, and the position moves on the third.
    if (m_startDelay > 0.0f)
    {
        m_startDelay = std::max(0.0f, m_startDelay - dt);
    }
    else
    {
        m_position += dt * m_framesPerSecond;
    }

    int const count = static_cast<int>(m_frames.size());
    // Must come before the clamp below, whose upper bound would be -1 for an empty list.
    if (count == 0)
    {
        return;
    }
    if (static_cast<int>(m_position) >= count)
    {
        if (m_oneShot)
        {
            // With 5 frames, position 5.2 becomes 4.00001, so index 4 stays shown. Later ticks run
            // past the end again and are set back to the same place.
            m_position = static_cast<float>(count) - kOneShotEndBack;
            if (m_hideAtEnd)
            {
                m_visible = false;
                m_hideAtEnd = false;
            }
        }
        else
        {
            // Subtracting instead of resetting keeps the fraction, so the loop stays even: 60.4 of
            // 60 frames goes on at 0.4.
            m_position -= static_cast<float>(count);
            if (m_position >= static_cast<float>(count)) // a step longer than the whole loop
            {
                m_position = std::fmod(m_position, static_cast<float>(count));
            }
        }
    }

    int const index = std::clamp(static_cast<int>(m_position), 0, count - 1);
    bool const changed = index != m_shownIndex;

    if (!m_allLoaded)
    {
        // A tick loads one frame at most: the one it needs when the index moves, otherwise the
        // first empty slot. At 20 frames per second and ticks of 1/30 s the index stands still in
        // about one tick out of three, which leaves room to load ahead. Hidden one-shots resting
        // on their last frame fill their slots the same way.
        if (changed)
        {
            if (m_frames[index] == nullptr)
            {
                LoadFrameOnDemand(index);
            }
        }
        else
        {
            auto const firstMissing = std::find(m_frames.begin(), m_frames.end(), nullptr);
            if (firstMissing == m_frames.end())
            {
                m_allLoaded = true;
            }
            else
            {
                LoadFrameOnDemand(static_cast<int>(firstMissing - m_frames.begin()));
            }
        }
    }

    if (changed && m_shownIndex >= 0 && m_shownIndex < count && m_frames[m_shownIndex] != nullptr)
    {
        m_frames[m_shownIndex]->setVisible(false);
    }
    if (m_frames[index] != nullptr)
    {
        // Set on every tick, not just on a change of frame, because m_visible can switch while the
        // index stays the same, as when a one-shot ends.
        m_frames[index]->setVisible(m_visible);
    }
    m_shownIndex = index;
}

void LoadingScreen_c::AnimatedSprite::ClearFrames()
{
    m_frames.clear();
    m_frameNames.clear();
    m_allLoaded = !m_loadOnDemand;
    // The old index refers to frames that are gone; 0 matches the first frame of a newly filled
    // list.
    m_shownIndex = 0;
}

Stage::Sprite* LoadingScreen_c::AnimatedSprite::GetFrame(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_frames.size()))
    {
        return nullptr;
    }
    return m_frames[index];
}

int LoadingScreen_c::AnimatedSprite::GetLoadedFrameCount() const
{
    return static_cast<int>(std::count_if(m_frames.begin(), m_frames.end(),
                                          [](Stage::Sprite const* frame) { return frame != nullptr; }));
}

void LoadingScreen_c::AnimatedSprite::LoadFrameOnDemand(int index)
{
    if (m_owner == nullptr || index < 0 || index >= static_cast<int>(m_frameNames.size()))
    {
        return;
    }
    Stage::Sprite* const sprite = m_owner->LoadSprite(m_frameNames[index]);
    if (sprite == nullptr)
    {
        return;
    }
    // A frame loaded ahead of its turn must not show; Tick turns on the current one after this
    // call.
    sprite->setVisible(false);
    // The layout calls skipped this slot while it was null, so the values are taken from frame 0.
    if (m_frames[0] != nullptr)
    {
        sprite->setPosition(m_frames[0]->getPosition());
        sprite->setScale(m_frames[0]->getScale());
    }
    m_frames[index] = sprite;
}

// ---- LoadingScreen_c ----

LoadingScreen_c::LoadingScreen_c()
    : m_blinkTimer(1.0f, 3.0f,
                   [this]
                   {
                       // The left eye starts slightly after the right one.
                       m_animations[Anim::LEFT_BLINK].PlayOneShotThenHide(0.05f);
                       m_animations[Anim::RIGHT_BLINK].PlayOneShotThenHide(0.0f);
                   }),
      m_tongueTimer(2.0f, 5.0f, [this] { m_animations[Anim::TONGUE].PlayOneShotThenHide(0.0f); })
{
    for (AnimatedSprite& animation : m_animations)
    {
        // Has to be set before any AddFrame, which stores a null frame when there is no owner.
        animation.SetOwner(this);
        animation.Configure(30.0f, false, false, true);
    }
    // 60 frames at 20 per second make a loop of 3 s.
    m_animations[Anim::DRIP].Configure(20.0f, true, false, true);
    m_animations[Anim::LEFT_BLINK].Configure(30.0f, true, true, false);
    m_animations[Anim::RIGHT_BLINK].Configure(30.0f, true, true, false);
    // 15 frames at 15 per second play for 1 s; the blinks above take 5/30 s.
    m_animations[Anim::TONGUE].Configure(15.0f, true, true, false);

    m_blinkTimer.SetTimeLeft(m_blinkTimer.GetNextRandomOneShotTime());
    m_tongueTimer.SetTimeLeft(m_tongueTimer.GetNextRandomOneShotTime());
}

LoadingScreen_c::~LoadingScreen_c()
{
    Release();
}

// Frames are added first because the layout reads image sizes and can only move sprites that
// exist.
void LoadingScreen_c::Init()
{
    m_animations[Anim::BACKDROP].AddFrame("BACKDROP_00000.png");
    m_animations[Anim::FACE].AddFrame("QUOG_LOGO_FACE_00000.png");
    m_animations[Anim::FIRST_NAME_WORD].AddFrame("QUOG_NAME_00010.png");
    m_animations[Anim::SECOND_NAME_WORD].AddFrame("MAROSK_NAME_00010.png");
    // Only the first of these images loads here; the other 59 become null slots that Tick fills.
    for (int frame = 0; frame < 60; ++frame)
    {
        m_animations[Anim::DRIP].AddFrame("DRIPPY/DRIPPY_" + FiveDigits(frame) + ".png");
    }
    for (int frame = 0; frame < 5; ++frame)
    {
        m_animations[Anim::LEFT_BLINK].AddFrame("QUOG_FACE_BLINKS/QUOG_BLINK_L_0000" + std::to_string(frame) +
                                                ".png");
    }
    for (int frame = 0; frame < 5; ++frame)
    {
        m_animations[Anim::RIGHT_BLINK].AddFrame("QUOG_FACE_BLINKS/QUOG_BLINK_R_0000" +
                                                 std::to_string(frame) + ".png");
    }
    for (int frame = 0; frame < 15; ++frame)
    {
        m_animations[Anim::TONGUE].AddFrame("QUOG_FACE_TONGUE/QUOG_TONG_" + FiveDigits(frame) + ".png");
    }

    Stage::SceneRunner const& runner = Stage::SceneRunner::Instance();
    Stage::Size const window = runner.GetWinSize();
    float const contentScale = runner.GetContentScaleFactor();
    float const w = window.width;
    float const h = window.height;
    float const narrow = std::min(w, h);
    float const longSide = std::max(w, h);
    b2Vec2 const centre{w / 2.0f, h / 2.0f};

    AnimatedSprite& backdrop = m_animations[Anim::BACKDROP];
    backdrop.SetPosition(centre);
    float const backdropWidth = backdrop.GetContentSize().x;
    if (backdropWidth > 0.0f)
    {
        // Makes the backdrop as wide as the long window side: at content scale 1, a 1024 wide
        // image in a 1920 x 1080 window gets scale 1.875.
        backdrop.SetScale(longSide / backdropWidth * contentScale);
    }

    // Portrait 1000 x 2000 puts the face at (500 + 30, 1000 + 230). Landscape, which includes a
    // square window, uses three quarters of the offsets: 2000 x 1000 gives (1000 + 45, 500 +
    // 172.5).
    if (w < h)
    {
        m_facePosition = centre + b2Vec2{0.03f * w, 0.23f * narrow};
        m_faceScaleFactor = 0.8f;
    }
    else
    {
        m_facePosition = centre + b2Vec2{0.75f * 0.03f * w, 0.75f * 0.23f * narrow};
        m_faceScaleFactor = 0.6f;
    }

    AnimatedSprite& face = m_animations[Anim::FACE];
    face.SetPosition(m_facePosition);
    float const faceHeight = face.GetContentSize().y;
    // With a narrow side of 1000, a face 500 high, factor 0.8 and content scale 1, the scale is
    // 1.6. The fallback avoids a division by zero.
    float const scale = faceHeight > 0.0f ? narrow / faceHeight * m_faceScaleFactor * contentScale : 1.0f;
    if (faceHeight <= 0.0f)
    {
        DebugPrintf("LOADING SCREEN: no face image, the logo keeps scale 1\n");
    }

    // Offsets around the face, in units of kf (k = the layout span of the narrow side).
    struct Placement_s
    {
        Anim::Enum anim;
        float x;
        float y;
    };
    static constexpr Placement_s kPlacements[] = {
        {Anim::FIRST_NAME_WORD, -0.44f, -0.6f}, {Anim::SECOND_NAME_WORD, 0.18f, -0.6f},
        {Anim::DRIP, -0.158f, -0.75f},          {Anim::LEFT_BLINK, -0.16f, 0.24f},
        {Anim::RIGHT_BLINK, 0.14f, 0.28f},      {Anim::TONGUE, 0.045f, -0.095f},
    };
    // Continuing with 1000 and 0.8, kf is about 667.8, so the tongue sits about 30 right of the
    // face position and 63 below it. Every part shares the face's scale, which keeps the pieces
    // aligned at any window size.
    float const kf = narrow * kLayoutSpan * m_faceScaleFactor;
    face.SetScale(scale);
    for (Placement_s const& placement : kPlacements)
    {
        AnimatedSprite& part = m_animations[placement.anim];
        part.SetScale(scale);
        part.SetPosition(m_facePosition + b2Vec2{placement.x * kf, placement.y * kf});
    }
}

void LoadingScreen_c::Tick(float dt, float progress)
{
    (void)progress; // the loading progress is not shown
    float const cdt = std::clamp(dt, 0.0f, kMaxTickTime);

    // Timers run before the animations, so a blink started now is stepped in this same tick.
    m_blinkTimer.Tick(cdt);
    m_tongueTimer.Tick(cdt);
    for (AnimatedSprite& animation : m_animations)
    {
        animation.Tick(cdt);
    }

    // A separate load and store is enough because Tick is the only writer. The release store pairs
    // with the acquire load in HasFinished.
    float const clock = m_clock.load(std::memory_order_relaxed) + cdt;
    m_clock.store(clock, std::memory_order_release);

    auto const level = static_cast<std::uint8_t>(LevelForClock(clock));
    // Comes after the animations so that a sprite loaded in this tick gets the current level too.
    // Hidden sprites are tinted as well and have the right level when their turn comes.
    for (Stage::Sprite* sprite : m_sprites)
    {
        sprite->setColor(Stage::Color3B{level, level, level});
    }
}

// With the default times, 0.25 s gives 127, 3 s gives 255, 5.75 s gives 127 and 6 s or later gives
// 0.
int LoadingScreen_c::LevelForClock(float clock) const
{
    float brightness = 1.0f;
    if (clock < m_fadeInTime)
    {
        brightness = clock / m_fadeInTime;
    }
    else if (clock > m_holdEnd)
    {
        brightness = 1.0f - (clock - m_holdEnd) / m_fadeOutTime;
    }
    if (brightness < 0.0f)
    {
        return 0;
    }
    if (brightness > 1.0f)
    {
        return 255;
    }
    return static_cast<int>(brightness * 255.0f);
}

bool LoadingScreen_c::HasFinished() const
{
    // 5.5 + 0.5 = 6 s of clamped time, the point where the level reaches 0.
    return m_clock.load(std::memory_order_acquire) >= m_holdEnd + m_fadeOutTime;
}

// May run more than once: the lists are emptied, so the destructor's call after an explicit one
// finds nothing to release.
void LoadingScreen_c::Release()
{
    for (Stage::Sprite* sprite : m_sprites)
    {
        sprite->removeFromParent();
        // Gives back the reference that LoadSprite took with Retain.
        sprite->Release();
    }
    m_sprites.clear();
    for (AnimatedSprite& animation : m_animations)
    {
        // The frames still point at the sprites released above and must be dropped with them.
        animation.ClearFrames();
    }
    Stage::TextureCache& cache = Stage::TextureCache::Instance();
    for (Stage::Texture* texture : m_textures)
    {
        cache.RemoveTexture(texture);
    }
    m_textures.clear();
}

Stage::Node* LoadingScreen_c::GetParentNode() const
{
    LayerDesc* const layer = LayerManager::Instance().GetLayer(kParentLayer);
    return layer != nullptr ? layer->m_node : nullptr;
}

Stage::Sprite* LoadingScreen_c::LoadSprite(std::string const& name)
{
    std::string const path = kImageFolder + name;
    Stage::Texture* const texture = Stage::TextureCache::Instance().AddImage(path);
    if (texture == nullptr)
    {
        DebugPrintf("LOADING SCREEN: image %s did not load\n", path.c_str());
        return nullptr;
    }
    // A texture can come back for more than one sprite; listing it once makes Release remove it
    // once.
    if (std::find(m_textures.begin(), m_textures.end(), texture) == m_textures.end())
    {
        m_textures.push_back(texture);
        DebugPrintf("LOADING SCREEN TEXTURE LOAD: %s\n", path.c_str());
    }
    Stage::Sprite* const sprite = Stage::Sprite::FromTexture(texture);
    if (sprite == nullptr)
    {
        return nullptr;
    }
    // This reference keeps the sprite alive for m_sprites even when there is no layer node to hold
    // it.
    sprite->Retain();
    m_sprites.push_back(sprite);
    if (Stage::Node* const parent = GetParentNode())
    {
        parent->addChild(sprite);
    }
    else
    {
        DebugPrintf("LOADING SCREEN: no \"%s\" layer for %s\n", kParentLayer, name.c_str());
    }
    return sprite;
}
} // namespace Engine
