// The animated sprite's life: construction into a drawing layer, the engine-sprite overrides that work
// in design units, scheduled deletion that waits for the end of a running step, the per-frame tick of
// the tick sets and the scene release of every sprite and cache. GL thread only.
#include "engine/scene/sprites/AdvancedSprite.h"

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SpriteBatch.h"
#include "platform/stage/TextureCache.h"

namespace Engine::AdvancedSprite
{

// ---- process-wide state ----
std::atomic<bool> AdvancedSprite_c::m_cacheIsSealed{false};
float AdvancedSprite_c::m_frameSkip = 0.0f;
Stage::BlendFunc const AdvancedSprite_c::blendFunc_Normal{Stage::Blend::SrcAlpha,
                                                          Stage::Blend::OneMinusSrcAlpha};
Stage::BlendFunc const AdvancedSprite_c::blendFunc_Additive{Stage::Blend::SrcAlpha, Stage::Blend::One};
int AdvancedSprite_c::m_countTicked = 0;
int AdvancedSprite_c::m_countNotTicked = 0;
int AdvancedSprite_c::m_countSteps = 0;
int AdvancedSprite_c::m_countAdvanced = 0;
AdvancedSprite_c::TickSet_s AdvancedSprite_c::m_autoTickList;
AdvancedSprite_c::TickSet_s AdvancedSprite_c::m_autoTickWhenPausedList;
std::unordered_map<std::string, TextureInfo> AdvancedSprite_c::m_spriteSheetNameToTextureInfo;
std::unordered_set<std::string> AdvancedSprite_c::m_missingSheets;
std::unordered_map<std::string, std::string> AdvancedSprite_c::m_animationSpriteSheetReverseLookup;
std::unordered_map<std::string, PListCache_s> AdvancedSprite_c::m_animationPListCache;
std::unordered_map<BatchSpriteNodeKey, Stage::SpriteBatch*, BatchSpriteNodeKeyHasher>
    AdvancedSprite_c::m_animationBatchNodeCache;
std::unordered_map<std::string, FrameListPtr> AdvancedSprite_c::m_animationFramesCache;
std::vector<ExtensionConfig> AdvancedSprite_c::m_extensionConfig;

namespace
{

std::uint64_t s_nextSerial = 0;
int s_passDepth = 0;                       // running animation steps and tick passes
std::vector<AdvancedSprite_c*> s_deferred; // borrowed: deletions waiting for the pass to end
std::vector<std::pair<AdvancedSprite_c*, std::uint64_t>> s_tickSnapshot;

bool SameColour(Stage::Color3B a, Stage::Color3B b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

void AdvancedSprite_c::BeginPass()
{
    ++s_passDepth;
}

void AdvancedSprite_c::EndPass()
{
    if (--s_passDepth == 0)
    {
        FlushDeferred();
    }
}

// An animation name found in the reverse lookup gives its sheet and stays the animation; any other
// name is a sheet, shown with its animation "". The names are read where they are kept (the lookup,
// the argument), so resolving copies nothing.
struct ObjectName_s
{
    std::string const& sheet;
    std::string const& animation;
};
static ObjectName_s ResolveObjectName(std::string const& name)
{
    static std::string const s_noAnimation;
    auto const& lookup = AdvancedSprite_c::m_animationSpriteSheetReverseLookup;
    auto const found = lookup.find(name);
    if (found == lookup.end() || found->second.empty())
    {
        return ObjectName_s{name, s_noAnimation};
    }
    return ObjectName_s{found->second, name};
}

// ---- construction ----

AdvancedSprite_c::AdvancedSprite_c(LayerDesc* layer, std::string const& name, int zOrder, int localZ,
                                   Stage::BlendFunc blend, float vertexZ, Stage::ShaderProgram* program)
    : m_serial(++s_nextSerial)
{
    Construct(layer, name, zOrder, localZ, blend, vertexZ, program);
}

AdvancedSprite_c::AdvancedSprite_c(std::string const& layerName, std::string const& name, int zOrder,
                                   int localZ, Stage::BlendFunc blend, float vertexZ,
                                   Stage::ShaderProgram* program)
    : m_serial(++s_nextSerial)
{
    Construct(LayerManager::Instance().GetLayer(layerName), name, zOrder, localZ, blend, vertexZ, program);
}

AdvancedSprite_c::AdvancedSprite_c(std::string const& name) : m_serial(++s_nextSerial)
{
    init();
    ObjectName_s const resolved = ResolveObjectName(name);
    InitialiseSpriteSheet(resolved.sheet, resolved.animation, 0.0f, 0, 0, blendFunc_Normal, nullptr);
    startAnimation(resolved.sheet, resolved.animation, -1, 60.0f, PlayType::Loop, PlayDirection::Forwards,
                   0.0f);
}

void AdvancedSprite_c::Construct(LayerDesc* layer, std::string const& name, int zOrder, int localZ,
                                 Stage::BlendFunc blend, float vertexZ, Stage::ShaderProgram* program)
{
    if (layer != nullptr)
    {
        layer->AddSprite(this);
    }
    m_layer = layer;
    if (program == nullptr && layer != nullptr)
    {
        program = layer->m_shader;
    }
    float const depth = ResolveVertexZ(layer, vertexZ);
    setVertexZ(depth);
    init();
    ObjectName_s const resolved = ResolveObjectName(name);
    InitialiseSpriteSheet(resolved.sheet, resolved.animation, depth, zOrder, localZ, blend, program);
    startAnimation(resolved.sheet, resolved.animation, -1, 30.0f, PlayType::Loop, PlayDirection::Forwards,
                   0.0f);
    if (layer != nullptr)
    {
        setColor(layer->m_colour);
    }
}

AdvancedSprite_c::~AdvancedSprite_c()
{
    if (m_layer != nullptr)
    {
        m_layer->RemoveSprite(this);
        m_layer = nullptr;
    }
    LeaveTickSet(m_autoTickList, this);
    LeaveTickSet(m_autoTickWhenPausedList, this);
    for (AnimEventFunctor* functor : m_functors)
    {
        delete functor;
    }
    for (AnimEventFunctor* functor : m_retiredFunctors)
    {
        delete functor;
    }
}

bool AdvancedSprite_c::init()
{
    m_firstFrameIndex = 0;
    m_lastFrameIndex = 0;
    m_framePosition = 0.0f;
    m_frameCount = 0;
    m_loopsDone = 0;
    m_maxLoops = 0;
    m_playing = false;
    m_direction = PlayDirection::Forwards;
    m_zOrderValue = 0;
    m_localZ = 0;
    m_fps = 30.0f;
    m_playType = PlayType::Loop;
    m_autoTick = 1;
    m_textureScale = 1.0f;
    // The texture cache's placeholder is the one shared texture every new sprite starts from.
    return Stage::Sprite::init() && Setup(Stage::TextureCache::Instance().Placeholder());
}

// ---- engine sprite overrides ----

void AdvancedSprite_c::setScaleX(float scale)
{
    Stage::Sprite::setScaleX(scale * m_textureScale);
}

float AdvancedSprite_c::getScaleX() const
{
    return Stage::Sprite::getScaleX() / m_textureScale;
}

void AdvancedSprite_c::setScaleY(float scale)
{
    Stage::Sprite::setScaleY(scale * m_textureScale);
}

float AdvancedSprite_c::getScaleY() const
{
    return Stage::Sprite::getScaleY() / m_textureScale;
}

void AdvancedSprite_c::setScale(float scale)
{
    Stage::Sprite::setScaleX(scale * m_textureScale);
    Stage::Sprite::setScaleY(scale * m_textureScale);
}

float AdvancedSprite_c::getScale() const
{
    return getScaleX();
}

void AdvancedSprite_c::setVisible(bool visible)
{
    if (visible != isVisible())
    {
        Stage::Sprite::setVisible(visible);
    }
}

void AdvancedSprite_c::setRotation(float degrees)
{
    if (degrees != getRotation())
    {
        Stage::Sprite::setRotation(degrees);
    }
}

void AdvancedSprite_c::setOpacity(std::uint8_t opacity)
{
    if (opacity != GetOpacity())
    {
        Stage::Sprite::setOpacity(opacity);
    }
}

void AdvancedSprite_c::setColor(Stage::Color3B colour)
{
    // Particles and tints ask for the same colour every frame: in grey mode the shown colour never
    // equals the asked one, so the request is remembered and converted only when it changes.
    bool const grey = GameBase_c::m_greyModeEnabled && GameBase_c::m_isGreyModeOn;
    if (m_colourAsked && grey == m_colourAskedGrey && SameColour(colour, m_colourAskedFor) &&
        SameColour(GetColour(), m_colourShown))
    {
        return;
    }
    if (!SameColour(colour, GetColour()))
    {
        Stage::Sprite::setColor(GameBase_c::ConvertToGreyIfNeeded(colour));
    }
    m_colourAsked = true;
    m_colourAskedGrey = grey;
    m_colourAskedFor = colour;
    m_colourShown = GetColour();
}

Stage::Size AdvancedSprite_c::getContentSize() const
{
    Stage::Size const size = Stage::Sprite::getContentSize();
    return Stage::Size{size.width * m_textureScale, size.height * m_textureScale};
}

// ---- tick sets ----

namespace
{
// Sprites come and go many times a second (particles, bullets); up to this many entries of those that
// left a tick set are kept for the next ones to enter.
constexpr std::size_t kMostSpareTickEntries = 2048;
std::vector<AdvancedSprite_c::TickSet_s::node_type> s_spareTickEntries;
} // namespace

void AdvancedSprite_c::EnterTickSet(TickSet_s& set, AdvancedSprite_c* sprite)
{
    TickSet_s::value_type const entry{sprite->m_serial, sprite};
    if (s_spareTickEntries.empty() || set.count(entry) != 0)
    {
        set.insert(entry);
        return;
    }
    TickSet_s::node_type node = std::move(s_spareTickEntries.back());
    s_spareTickEntries.pop_back();
    node.value() = entry;
    set.insert(std::move(node));
}

void AdvancedSprite_c::LeaveTickSet(TickSet_s& set, AdvancedSprite_c* sprite)
{
    auto const found = set.find({sprite->m_serial, sprite});
    if (found == set.end())
    {
        return;
    }
    if (s_spareTickEntries.size() < kMostSpareTickEntries)
    {
        s_spareTickEntries.push_back(set.extract(found));
        return;
    }
    set.erase(found);
}

void AdvancedSprite_c::SetIsAutoTick(bool on)
{
    m_autoTick = on ? 1 : 0;
    if (on)
    {
        EnterTickSet(m_autoTickList, this);
    }
    else
    {
        LeaveTickSet(m_autoTickList, this);
        LeaveTickSet(m_autoTickWhenPausedList, this);
    }
}

void AdvancedSprite_c::AddToTickWhenPausedList(AdvancedSprite_c* sprite)
{
    if (sprite != nullptr)
    {
        EnterTickSet(m_autoTickWhenPausedList, sprite);
    }
}

bool AdvancedSprite_c::IsInTickList() const
{
    return m_autoTickList.count({m_serial, const_cast<AdvancedSprite_c*>(this)}) != 0;
}

void AdvancedSprite_c::Tick(float dt, bool paused)
{
    m_countTicked = 0;
    m_countNotTicked = 0;
    m_countSteps = 0;
    m_countAdvanced = 0;
    TickSet_s const& set = paused ? m_autoTickWhenPausedList : m_autoTickList;
    // A snapshot: steps may create sprites (not ticked until the next frame), delete them, or take
    // them out of the set; the serial tells a sprite from a new one at a freed address.
    s_tickSnapshot.clear();
    for (auto const& [serial, sprite] : set)
    {
        s_tickSnapshot.emplace_back(sprite, serial);
    }
    {
        StepGuard_s guard;
        for (std::size_t i = 0; i < s_tickSnapshot.size(); ++i)
        {
            AdvancedSprite_c* sprite = s_tickSnapshot[i].first;
            if (set.count({s_tickSnapshot[i].second, sprite}) == 0)
            {
                continue;
            }
            sprite->update(dt);
            ++m_countTicked;
        }
    }
    m_countNotTicked = static_cast<int>(Size()) - m_countTicked;
}

// ---- lifetime ----

void AdvancedSprite_c::ScheduleForDeletion()
{
    if (m_deletionScheduled)
    {
        return;
    }
    m_deletionScheduled = true;
    LeaveTickSet(m_autoTickList, this);
    LeaveTickSet(m_autoTickWhenPausedList, this);
    if (s_passDepth > 0)
    {
        s_deferred.push_back(this);
        return;
    }
    FinishScheduledDeletion();
}

void AdvancedSprite_c::FinishScheduledDeletion()
{
    Stage::SpriteBatch* batch = GetBatch();
    if (batch != nullptr)
    {
        RemoveFromBatchNode(batch); // the batch's reference goes; ours is the last
    }
    Release();
}

void AdvancedSprite_c::FlushDeferred()
{
    while (!s_deferred.empty())
    {
        AdvancedSprite_c* sprite = s_deferred.back();
        s_deferred.pop_back();
        sprite->FinishScheduledDeletion();
    }
}

void AdvancedSprite_c::ReleaseAll(Stage::Layer* layer)
{
    (void)layer; // batches live in the drawing layers' nodes below it: each leaves its own parent
    ForEach([](AdvancedSprite_c& sprite) { sprite.ScheduleForDeletion(); });
    m_animationFramesCache.clear(); // sprites kept alive elsewhere keep their shared lists
    for (auto& entry : m_animationBatchNodeCache)
    {
        Stage::SpriteBatch* batch = entry.second;
        batch->removeFromParent(true);
        batch->Release();
    }
    m_animationSpriteSheetReverseLookup.clear();
    m_animationFramesCache.clear();
    m_animationBatchNodeCache.clear();
    m_animationPListCache.clear();
    m_missingSheets.clear();
    m_cacheIsSealed.store(false);
}

} // namespace Engine::AdvancedSprite
