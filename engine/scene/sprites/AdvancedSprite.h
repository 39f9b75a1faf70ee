#pragma once
// The engine's animated sprite: a stage sprite that shows one frame at a time of a sprite sheet, plays
// named animations cut from the sheet, reports animation events to owned functors, and draws through
// one shared sprite batch per BatchSpriteNodeKey. Also owns the process-wide sheet, frame, animation
// and batch caches, filled on the loading thread (unlocked: the GL thread leaves them alone meanwhile)
// and used on the GL thread; everything else is GL thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Autolist.h"
#include "engine/scene/sprites/SpriteDescription.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Types.h"

namespace Stage
{
class Layer;
class ShaderProgram;
class SpriteBatch;
class SpriteFrame;
} // namespace Stage

namespace Engine
{
class LayerDesc;
}

namespace Engine::AdvancedSprite
{

class AdvancedSprite_c;
class CompoundSpriteLayer;

// The largest float: "use the drawing layer's vertex z".
inline constexpr float kUseLayerVertexZ = 3.4028235e38f;

// What a shared sprite batch is keyed by (also the particle sprite cache's key).
struct BatchSpriteNodeKey
{
    LayerDesc* m_layer = nullptr; // borrowed
    float m_vertexZ = 0.0f;
    std::string m_spriteSheetName;
    int m_zOrder = 0;
    Stage::BlendFunc m_blend;
    Stage::ShaderProgram* m_program = nullptr; // borrowed from the shader cache

    bool operator==(BatchSpriteNodeKey const& other) const;
};

struct BatchSpriteNodeKeyHasher
{
    std::size_t operator()(BatchSpriteNodeKey const& key) const;
};

// Where a sheet's files are; one per sheet name, never forgotten once found.
struct TextureInfo
{
    std::string m_spriteSheetName;
    std::string m_textureFile; // full path
    std::string m_plistFile;   // full path
    float m_textureScale = 0.0f;
    unsigned int m_textureFileSize = 0;
    bool m_hasPList = false;
};

// One animation within its sheet's frame list.
struct PListInfo
{
    int m_first = 0;
    int m_count = 0;
};

struct PListCache_s
{
    std::unordered_map<std::string, PListInfo> m_animations;
};

// One way of finding a sheet's files: the rows are tried in order.
struct ExtensionConfig
{
    std::string m_textureSuffix;
    std::string m_plistSuffix;
    float m_scale = 0.0f;
    std::string m_altPlistSuffix; // empty: no alternative
    float m_altScale = 0.0f;
    std::string m_search; // empty: no replacement
    std::string m_replace;
};

// A sheet's frames in sorted-key order, each retained by the list. Shared by the frames cache and the
// sprites showing the sheet, so a sprite that outlives a scene release never reads a freed list.
class FrameList_c
{
public:
    FrameList_c() = default;
    ~FrameList_c();
    FrameList_c(FrameList_c const&) = delete;
    FrameList_c& operator=(FrameList_c const&) = delete;

    std::vector<Stage::SpriteFrame*> m_frames; // owned (one reference each)
};
using FrameListPtr = std::shared_ptr<FrameList_c const>;

// A sprite's animation event receiver, owned by the sprite. Each On* returns true when it has
// consumed the event: the sprite then removes and deletes it (never while it is being called).
class AnimEventFunctor
{
public:
    virtual ~AnimEventFunctor() = default;
    // True: the event is not offered to later functors.
    virtual bool StopOnThisEvent() const { return true; }
    virtual bool OnTick(AdvancedSprite_c& sprite);
    virtual bool OnLoop(AdvancedSprite_c& sprite);
    virtual bool OnDestroy(AdvancedSprite_c& sprite);
};

// On loop: starts the described animation on a compound-sprite layer (no animation table).
class AnimEvent_ChainAnimation : public AnimEventFunctor
{
public:
    AnimEvent_ChainAnimation(CompoundSpriteLayer& layer, SpriteDescription_c const& description)
        : m_layer(&layer), m_description(description)
    {
    }
    bool OnLoop(AdvancedSprite_c& sprite) override;

    CompoundSpriteLayer* m_layer = nullptr; // borrowed: the layer owns the sprite that owns this
    SpriteDescription_c m_description;
};

// On loop: calls the function with the sprite; later functors still see the event.
class AnimEvent_CallbackAtEnd : public AnimEventFunctor
{
public:
    explicit AnimEvent_CallbackAtEnd(std::function<void(AdvancedSprite_c&)> callback)
        : m_callback(std::move(callback))
    {
    }
    bool StopOnThisEvent() const override { return false; }
    bool OnLoop(AdvancedSprite_c& sprite) override;

    std::function<void(AdvancedSprite_c&)> m_callback;
};

class AdvancedSprite_c : public Stage::Sprite, public Templates::Autolist<AdvancedSprite_c>
{
public:
    // ---- construction (the creator owns one reference and ends it with ScheduleForDeletion) ----
    // In a drawing layer (null: no layer, no batch). vertexZ kUseLayerVertexZ takes the layer's; a
    // null program takes the layer's. Starts name (an animation, else a sheet's animation "") looping
    // at 30 frames per second and takes the layer's colour.
    AdvancedSprite_c(LayerDesc* layer, std::string const& name, int zOrder = 0, int localZ = 0,
                     Stage::BlendFunc blend = blendFunc_Normal, float vertexZ = kUseLayerVertexZ,
                     Stage::ShaderProgram* program = nullptr);
    // The same with the layer looked up by name.
    AdvancedSprite_c(std::string const& layerName, std::string const& name, int zOrder = 0, int localZ = 0,
                     Stage::BlendFunc blend = blendFunc_Normal, float vertexZ = kUseLayerVertexZ,
                     Stage::ShaderProgram* program = nullptr);
    // Outside any layer and batch; loops at 60 frames per second.
    explicit AdvancedSprite_c(std::string const& name);

    // ---- engine sprite overrides ----
    bool init() override;
    void update(float dt) override;       // one animation step
    void setScaleX(float scale) override; // design units: times the texture scale
    float getScaleX() const override;
    void setScaleY(float scale) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    float getScale() const override;
    void setVisible(bool visible) override;
    void setRotation(float degrees) override;
    void setOpacity(std::uint8_t opacity) override;
    // Unless equal to the current colour: the colour through the grey-mode conversion.
    void setColor(Stage::Color3B colour) override;
    Stage::Size getContentSize() const override; // node content size times the texture scale

    // ---- sheets and animations ----
    // The sheet's files by the extension rows; an empty record (logged, not cached) when none exists.
    // Loading thread or GL thread.
    static TextureInfo GetTextureInfoFromSpriteSheetName(std::string const& sheetName);
    // The same record where it is kept, so that finding a known sheet copies nothing: the cached
    // record, or an empty one for a sheet found nowhere. Valid until the caches are released.
    static TextureInfo const& FindTextureInfo(std::string const& sheetName);
    // Caches the sheet's frames and animations and returns its frame list; single: every frame is its
    // own animation. Loading thread or GL thread (never both at once).
    static FrameListPtr CacheSpriteSheet(std::string const& sheetName, bool single);
    // The sheet that holds an animation, or "" when none does.
    static std::string GetSpriteSheetNameFromObjectName(std::string const& animation);
    void addFrames(std::string const& sheetName);
    void InitialiseSpriteSheet(std::string const& sheetName, std::string const& animation, float vertexZ,
                               int zOrder, int localZ, Stage::BlendFunc blend, Stage::ShaderProgram* program);
    // pause is accepted and unused: starting resets the loop pause (SetLoopPause sets it).
    void startAnimation(std::string const& sheetName, std::string const& animation, int maxLoops = -1,
                        float fps = 30.0f, PlayType::Enum playType = PlayType::Loop,
                        PlayDirection::Enum direction = PlayDirection::Forwards, float pause = 0.0f);
    void startAnimation(std::string const& animation, int maxLoops = -1, float fps = 30.0f,
                        PlayType::Enum playType = PlayType::Loop,
                        PlayDirection::Enum direction = PlayDirection::Forwards, float pause = 0.0f);
    void startAnimation(PListInfo const& record, int maxLoops = -1, float fps = 30.0f,
                        PlayType::Enum playType = PlayType::Loop,
                        PlayDirection::Enum direction = PlayDirection::Forwards, float pause = 0.0f);
    void RestartAnimation();
    void snapToFrame(int frame);
    void SetToRandomFrame();
    bool IsOnFirstFrame() const;
    bool IsOnLastFrame() const;
    Stage::SpriteFrame* GetCurrentDisplayFrame() const; // borrowed; null without frames
    // Change the running animation in place: frame position, loops done and the playing flag stay.
    void SetFps(float fps) { m_fps = fps; }
    void SetPlayType(PlayType::Enum playType) { m_playType = playType; }
    void SetDirection(PlayDirection::Enum direction) { m_direction = direction; }
    void SetMaxNumberOfLoops(int loops) { m_maxLoops = loops; }
    void SetLoopPause(float seconds) { m_loopPause = seconds; }
    void SetIsAutoTick(bool on);
    static void AddToTickWhenPausedList(AdvancedSprite_c* sprite);
    // Takes ownership. Add: deletes every functor first; Append: keeps them.
    void AddAnimEventFunctor(AnimEventFunctor* functor);
    void AppendAnimEventFunctor(AnimEventFunctor* functor);
    void RemoveAllAnimEventFunctors();

    // ---- placement and drawing ----
    void SetZOrder(LayerDesc* layer, float vertexZ, int zOrder, int localZ, Stage::BlendFunc blend,
                   Stage::ShaderProgram* program);
    void SetZOrder(float vertexZ, int zOrder, int localZ, Stage::BlendFunc blend);
    void SetZOrder(int zOrder, int localZ, Stage::BlendFunc blend);
    void SetVertexZ(float z);
    void SetShaderProgram(Stage::ShaderProgram* program);
    void AddToBatchNode(LayerDesc* layer, float vertexZ, int zOrder, int localZ, Stage::BlendFunc blend,
                        Stage::ShaderProgram* program);
    static Stage::SpriteBatch* CreateBatchNode(std::string const& textureFile, BatchSpriteNodeKey const& key);
    static Stage::SpriteBatch* CreateBatchNode(BatchSpriteNodeKey const& key);
    void RemoveFromBatchNode(Stage::SpriteBatch* batch);
    void RemoveFromBatchNode();
    // The batch cached for a key, or null. Borrowed.
    static Stage::SpriteBatch* FindBatchNode(BatchSpriteNodeKey const& key);
    // Local z of a batch in its layer node: zOrder + trunc(vertexZ) x 65536 + 0x3FFF7FFF, worked out
    // in 64 bits and clamped to the int range; the largest-float sentinel (and NaN) counts as depth 0,
    // so callers resolve it to the layer's depth first.
    static int GetZOrderKey(int zOrder, float vertexZ);
    // vertexZ, or the layer's depth for the sentinel (0 without a layer).
    static float ResolveVertexZ(LayerDesc const* layer, float vertexZ);
    // Clip rectangle (window pixels; zero switches clipping off) for the batch of {layer, its depth,
    // sheet, zOrder, blend, its shader}, made when missing.
    static void SetScissor(Stage::Rect const& rect, std::string const& sheetName, LayerDesc* layer,
                           int zOrder, Stage::BlendFunc blend);
    void SetWrappedOffsetX(float fraction);
    void SetClampedOffsetX(float fraction);
    void SetWrappedOffsetY(float fraction);
    void SetClampedOffsetY(float fraction);
    // The quad's outline on "DebugGraphics" at the sprite's depth (white, alpha 0.25).
    void DrawOutline();

    // ---- lifetime ----
    // Leaves the tick sets and drops the creator's reference (leaving the batch, whose reference was
    // the last). Inside an animation step or the per-frame tick the release waits for the step's end.
    void ScheduleForDeletion();
    // Once per frame: the paused set while paused, else the tick set. Survives sprites created or
    // deleted by the steps it runs.
    static void Tick(float dt, bool paused);
    // Scene release: schedules every sprite's deletion, removes the cached batches and empties the
    // caches (sheet records and extension rows survive); lifts the seal.
    static void ReleaseAll(Stage::Layer* layer);

    // ---- queries ----
    std::string const& GetSpriteSheetName() const { return m_spriteSheetName; }
    std::string const& GetTextureFile() const { return m_textureFile; }
    std::string const& GetAnimationName() const { return m_animationName; }
    LayerDesc* GetLayer() const { return m_layer; }
    bool IsPlaying() const { return m_playing; }
    PlayType::Enum GetPlayType() const { return m_playType; }
    PlayDirection::Enum GetDirection() const { return m_direction; }
    float GetFramePosition() const { return m_framePosition; }
    int GetFrameCount() const { return m_frameCount; }
    int GetFirstFrameIndex() const { return m_firstFrameIndex; }
    int GetLoopsDone() const { return m_loopsDone; }
    int GetMaxLoops() const { return m_maxLoops; }
    float GetFps() const { return m_fps; }
    float GetLoopPause() const { return m_loopPause; }
    float GetTextureScale() const { return m_textureScale; }
    int GetZOrderValue() const { return m_zOrderValue; }
    int GetLocalZ() const { return m_localZ; }
    BatchSpriteNodeKey const& GetBatchKey() const { return m_batchKey; }
    std::size_t GetAnimEventFunctorCount() const { return m_functors.size(); }
    bool IsHeldByLayer() const { return m_heldByLayer; }
    void SetHeldByLayer(bool held) { m_heldByLayer = held; }
    bool IsAutoTick() const { return m_autoTick; }
    bool IsInTickList() const;
    bool IsDeletionScheduled() const { return m_deletionScheduled; }

    // ---- process-wide state ----
    static std::atomic<bool> m_cacheIsSealed; // set by the scene loader once every sheet is cached
    static float m_frameSkip;                 // non-zero: the shown frame is quantised to multiples
    static constexpr float m_frameEpsilon = 1e-5f;
    static Stage::BlendFunc const blendFunc_Normal;   // (source alpha, one minus source alpha)
    static Stage::BlendFunc const blendFunc_Additive; // (source alpha, one)
    // Per-frame counters for the on-screen diagnostics.
    static int m_countTicked;
    static int m_countNotTicked;
    static int m_countSteps;
    static int m_countAdvanced;

    // The sprites stepped each frame, keyed by creation serial so that the frame steps them in the
    // same order on every run (address order would change from run to run). Borrowed.
    using TickSet_s = std::set<std::pair<std::uint64_t, AdvancedSprite_c*>>;
    static TickSet_s m_autoTickList;
    static TickSet_s m_autoTickWhenPausedList;
    static std::unordered_map<std::string, TextureInfo> m_spriteSheetNameToTextureInfo;
    // Sheet names found under no extension row: logged once, then answered without a disk look-up
    // until ReleaseAll forgets them.
    static std::unordered_set<std::string> m_missingSheets;
    static std::unordered_map<std::string, std::string> m_animationSpriteSheetReverseLookup;
    static std::unordered_map<std::string, PListCache_s> m_animationPListCache;
    // One reference owned per batch.
    static std::unordered_map<BatchSpriteNodeKey, Stage::SpriteBatch*, BatchSpriteNodeKeyHasher>
        m_animationBatchNodeCache;
    static std::unordered_map<std::string, FrameListPtr> m_animationFramesCache; // by property-list file
    static std::vector<ExtensionConfig> m_extensionConfig;

protected:
    ~AdvancedSprite_c() override;

private:
    // An animation step or tick pass: scheduled deletions wait for the outermost one to end.
    static void BeginPass();
    static void EndPass();
    // Into and out of a tick set; the entries of sprites that left are kept for the next ones.
    static void EnterTickSet(TickSet_s& set, AdvancedSprite_c* sprite);
    static void LeaveTickSet(TickSet_s& set, AdvancedSprite_c* sprite);
    struct StepGuard_s
    {
        StepGuard_s() { BeginPass(); }
        ~StepGuard_s() { EndPass(); }
        StepGuard_s(StepGuard_s const&) = delete;
        StepGuard_s& operator=(StepGuard_s const&) = delete;
    };
    void Construct(LayerDesc* layer, std::string const& name, int zOrder, int localZ, Stage::BlendFunc blend,
                   float vertexZ, Stage::ShaderProgram* program);
    void ShowCurrentFrame();
    void CountLoop(bool pastEnd);
    // Offers an event to the first functor / to every functor in order (see StopOnThisEvent).
    struct Event
    {
        enum Enum
        {
            Tick,
            Loop,
            Destroy
        };
    };
    bool OfferToFirst(Event::Enum event);
    void OfferLoopToAll();
    bool CallFunctor(AnimEventFunctor& functor, Event::Enum event);
    void RetireFunctor(AnimEventFunctor* functor);
    void FinishScheduledDeletion();
    static void FlushDeferred();
    void SetTextureRectFromRemembered();

    FrameListPtr m_frames; // shared with the frames cache
    int m_firstFrameIndex = 0;
    int m_lastFrameIndex = 0;
    float m_framePosition = 0.0f;
    int m_frameCount = 0;
    int m_loopsDone = 0;
    int m_maxLoops = -1;
    float m_fps = 30.0f;
    PlayDirection::Enum m_direction = PlayDirection::Forwards;
    LayerDesc* m_layer = nullptr; // borrowed: descriptions outlive sprites
    bool m_playing = false;
    PlayType::Enum m_playType = PlayType::Loop;
    std::string m_spriteSheetName;
    std::string m_textureFile;
    std::string m_animationName;
    int m_zOrderValue = 0;
    int m_localZ = 0;
    Stage::BlendFunc m_blend;
    PListInfo const* m_currentAnimation = nullptr;    // borrowed from the animation cache
    std::vector<AnimEventFunctor*> m_functors;        // owned
    std::vector<AnimEventFunctor*> m_retiredFunctors; // owned; removed during a call, deleted after it
    int m_functorCallDepth = 0;
    std::uint8_t m_functorsCleared = 0;
    std::uint8_t m_autoTick = 1;
    float m_loopPause = 0.0f;
    float m_pauseRemaining = 0.0f;
    Stage::Rect m_rememberedRect;
    float m_textureScale = 1.0f;
    Stage::Size m_contentSizeScratch;
    std::uint8_t m_heldByLayer = 0;
    // The colour last asked for, the grey mode it was converted under and the colour that gave: an
    // unchanged request while the sprite still shows that colour is not converted again.
    bool m_colourAsked = false;
    bool m_colourAskedGrey = false;
    Stage::Color3B m_colourAskedFor{};
    Stage::Color3B m_colourShown{};
    Stage::ShaderProgram* m_program = nullptr; // borrowed from the shader cache
    BatchSpriteNodeKey m_batchKey;
    int m_shownFrame = -1;      // list index of the frame shown, -1 none
    std::uint64_t m_serial = 0; // unique per sprite: tells a live sprite from a reused address
    bool m_deletionScheduled = false;
};

} // namespace Engine::AdvancedSprite
