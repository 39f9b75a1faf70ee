// Effect particle systems: construction into the layer's node, loading from the cached property
// lists, the per-frame update (pause, delay, culling), the effect tick that removes a finished system
// from its layer, and the kind that follows an entity. Also the property-list cache (one mutex: the
// loading thread fills it).
#include "engine/scene/effects/EffectsParticleSystem.h"

#include <map>
#include <mutex>

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Layer.h"
#include "platform/stage/PropertyList.h"
#include "platform/stage/SceneRunner.h"

namespace Engine::Effects
{

std::atomic<bool> EffectsParticleSystem::m_cacheIsSealed{false};
std::unordered_map<std::string, std::string> EffectsParticleSystem::m_plistToTextureObjectName;
int EffectsParticleSystem::m_totalTickedParticleSystems = 0;
int EffectsParticleSystem::m_totalTickedParticles = 0;
int EffectsParticleSystem::m_totalCulledParticleSystems = 0;
int EffectsParticleSystem::m_numSpritesCreatedThisFrame = 0;
int EffectsParticleSystem::m_numSpritesUpdatedThisFrame = 0;

namespace
{

constexpr unsigned kLowMemory = 512;
constexpr float kLowMemoryShare = 0.33f;
constexpr int kEffectsDebugMode = 6;
constexpr char const* kPngSuffix = ".png";

std::mutex s_plistMutex;
// A property list and the settings read from it once, for the many systems made from it.
struct CachedList_s
{
    Stage::PlistValue dictionary;
    Stage::ParticleSettings_s settings;
    bool makesSystems = false; // false: the list makes no particle system
};
// Created on first use and never destroyed, so systems alive at exit may still reach it.
std::map<std::string, CachedList_s>& PlistCache()
{
    static auto* s_cache = new std::map<std::string, CachedList_s>(); // owned, lives until unload
    return *s_cache;
}

bool IsGamePaused()
{
    GameBase_c* scene = GameBase_c::m_currentScene.load(std::memory_order_acquire);
    return scene != nullptr && scene->m_paused;
}

// Angles of a mirrored emitter stay in -90..270 degrees.
float MirrorAngle(float degrees)
{
    float value = 180.0f - degrees;
    while (value < -90.0f)
    {
        value += 360.0f;
    }
    while (value >= 270.0f)
    {
        value -= 360.0f;
    }
    return value;
}

Stage::Vec2 Scaled(Stage::Vec2 v, float s)
{
    return Stage::Vec2{v.x * s, v.y * s};
}

} // namespace

EffectsParticleSystem::EffectsParticleSystem(LayerDesc* layer, int zOrder, float vertexZ)
    : ParticleSystemAdvancedSprite(layer, zOrder, vertexZ)
{
    Construct(layer, zOrder, vertexZ);
}

EffectsParticleSystem::~EffectsParticleSystem() = default;

void EffectsParticleSystem::Construct(LayerDesc* layer, int zOrder, float vertexZ)
{
    m_layer = layer;
    m_zOrderValue = zOrder;
    m_vertexZValue = vertexZ;
    m_startDelay = 0.0f;
    m_sizeScale = 1.0f;
    m_persistent = 0;
    m_cullRadius = kDefaultCullRadius;
    m_culled = 0;
    m_notOwned = 1; // the layer's node owns the system; the effects manager only ticks it
    if (layer == nullptr || layer->m_node == nullptr)
    {
        DebugPrintf("PARTICLES: layer '%s' has no node; the system keeps its own reference\n",
                    layer != nullptr ? layer->m_name.c_str() : "(null)");
        return;
    }
    layer->m_node->addChild(this, zOrder);
    Release(); // the node's reference is the one that keeps the system
}

namespace
{
// The cached entry of a list, loaded and read on first use. Called with s_plistMutex held.
CachedList_s const& CachedList(std::string const& name, bool sealed)
{
    auto const found = PlistCache().find(name);
    if (found != PlistCache().end())
    {
        return found->second;
    }
    if (sealed)
    {
        // Not among the scene's lists: loaded now, on first use, once (it is cached from here on).
        DebugPrintf("PARTICLES: '%s' was not loaded with the scene; loading it now\n", name.c_str());
    }
    std::string const fullPath = Stage::FileUtils::Instance().FullPathForName(name);
    // Checked once here, so that the many systems made from the list read it without a log line each.
    CachedList_s list;
    list.dictionary = Stage::PropertyList::LoadDictionaryFromFile(fullPath);
    Stage::ParticleSystem::RepairDictionary(list.dictionary, name);
    list.makesSystems =
        list.dictionary.IsDictionary() && Stage::ParticleSystem::ReadSettings(list.dictionary, list.settings);
    return PlistCache().emplace(name, std::move(list)).first->second;
}
} // namespace

Stage::PlistValue const* EffectsParticleSystem::GetParticleSystem(std::string const& name)
{
    std::lock_guard<std::mutex> lock(s_plistMutex);
    return &CachedList(name, m_cacheIsSealed.load()).dictionary;
}

std::size_t EffectsParticleSystem::CachedCount()
{
    std::lock_guard<std::mutex> lock(s_plistMutex);
    return PlistCache().size();
}

void EffectsParticleSystem::ReleaseCache()
{
    std::lock_guard<std::mutex> lock(s_plistMutex);
    PlistCache().clear();
    m_plistToTextureObjectName.clear();
    m_cacheIsSealed.store(false);
}

bool EffectsParticleSystem::LoadFromPlist(std::string const& name)
{
    m_plistName = name;
    Stage::ParticleSettings_s const* settings = nullptr;
    bool listRead = true;
    {
        std::lock_guard<std::mutex> lock(s_plistMutex);
        CachedList_s const& list = CachedList(name, m_cacheIsSealed.load());
        listRead = !list.dictionary.IsNone();
        settings = list.makesSystems ? &list.settings : nullptr;
    }
    if (!listRead)
    {
        return false; // the list did not read, which its loader logged once
    }
    if (settings == nullptr || !initWithSettings(*settings))
    {
        DebugPrintf("PARTICLES: '%s' makes no particle system\n", name.c_str());
        return false;
    }
    if (getEmitterMode() == Stage::EmitterMode::Gravity)
    {
        float const contentScale = Stage::SceneRunner::Instance().GetContentScaleFactor();
        float const f = contentScale != 0.0f ? GameBase_c::m_deviceScaleNarrowest / contentScale : 1.0f;
        setSpeed(getSpeed() * f);
        setSpeedVar(getSpeedVar() * f);
        setPosVar(Scaled(getPosVar(), f));
        setGravity(Scaled(getGravity(), f));
    }
    return true;
}

bool EffectsParticleSystem::initWithTotalParticles(unsigned numberOfParticles)
{
    unsigned const count =
        GameBase_c::m_deviceBaseMemory < kLowMemory
            ? static_cast<unsigned>(static_cast<float>(numberOfParticles) * kLowMemoryShare)
            : numberOfParticles;
    if (!ParticleSystemAdvancedSprite::initWithTotalParticles(count))
    {
        return false;
    }
    if (m_lookSet == 0)
    {
        auto const known = m_plistToTextureObjectName.find(m_plistName);
        if (known != m_plistToTextureObjectName.end())
        {
            m_spriteName = known->second;
        }
        else
        {
            std::string name = getTextureFileName();
            std::size_t const suffix = std::char_traits<char>::length(kPngSuffix);
            if (name.size() >= suffix && name.compare(name.size() - suffix, suffix, kPngSuffix) == 0)
            {
                name.erase(name.size() - suffix);
            }
            m_spriteName = name;
            m_plistToTextureObjectName.emplace(m_plistName, name);
        }
        SetTexture(m_spriteName);
    }
    m_cacheSize = numberOfParticles;
    return true;
}

void EffectsParticleSystem::SetTexture(std::string const& name)
{
    m_spriteName = name;
    m_lookSet = 1;
    // Resolved once per name: later systems of the name read the record and make no sprite.
    SpriteLook const& look = FindSpriteLook(name);
    setTexture(look.m_texture);
    if (look.m_width > 0.0f)
    {
        m_sizeScale = GameBase_c::m_deviceScaleNarrowest / look.m_width;
    }
    else
    {
        DebugPrintf("PARTICLES: sprite '%s' has no size; particles keep their own size\n", name.c_str());
        m_sizeScale = 1.0f;
    }
}

void EffectsParticleSystem::SetPosition(b2Vec2 const& position)
{
    setPosition(Stage::Vec2{position.x, position.y});
}

void EffectsParticleSystem::SetPositionInWorldSpace(b2Vec2 const& position)
{
    Camera::Camera_c const* camera = GameBase_c::GetCurrentCamera();
    SetPosition(camera != nullptr ? camera->ConvertWorldToScreen(position) : position);
}

void EffectsParticleSystem::FlipX()
{
    setAngle(MirrorAngle(getAngle()));
    setStartSpin(MirrorAngle(getStartSpin()));
    setEndSpin(MirrorAngle(getEndSpin()));
    Stage::Vec2 gravity = getGravity();
    gravity.x = -gravity.x;
    setGravity(gravity);
}

void EffectsParticleSystem::SetOverallScale(float s)
{
    if (getEmitterMode() == Stage::EmitterMode::Radius)
    {
        setStartRadius(getStartRadius() * s);
        setStartRadiusVar(getStartRadiusVar() * s);
        setEndRadius(getEndRadius() * s);
        setEndRadiusVar(getEndRadiusVar() * s);
    }
    else
    {
        setGravity(Scaled(getGravity(), s));
        setSpeed(getSpeed() * s);
        setSpeedVar(getSpeedVar() * s);
    }
    setStartSize(getStartSize() * s);
    setStartSizeVar(getStartSizeVar() * s);
    setPosVar(Scaled(getPosVar(), s));
}

void EffectsParticleSystem::update(float dt)
{
    if (IsGamePaused() && m_ticksWhenPaused == 0)
    {
        return;
    }
    if (m_startDelay > 0.0f)
    {
        return;
    }
    if (m_persistent != 0 && m_cacheEntry != nullptr)
    {
        m_cacheEntry->m_persistent = 1;
    }
    if (m_culled != 0)
    {
        ++m_totalCulledParticleSystems;
        return;
    }
    ++m_totalTickedParticleSystems;
    m_totalTickedParticles += static_cast<int>(getParticleCount());
    ParticleSystemAdvancedSprite::update(dt);
}

bool EffectsParticleSystem::Tick(float dt)
{
    if (!isActive() && getParticleCount() == 0)
    {
        RemoveFromLayer(); // frees the system: nothing of it is touched after
        return true;
    }
    if (m_startDelay >= 0.0f)
    {
        m_startDelay -= dt;
        if (m_startDelay > 0.0f)
        {
            return false;
        }
        m_startDelay = 0.0f;
    }
    bool const worldSpace = m_layer != nullptr && m_layer->m_cameraMode == LayerDesc::CameraMode::WorldSpace;
    if (worldSpace)
    {
        Camera::Camera_c const* camera = GameBase_c::GetCurrentCamera();
        Stage::Vec2 const p = getPosition();
        b2Vec2 const position(p.x, p.y);
        bool const culled = camera != nullptr &&
                            !camera->IsWorldPositionOnScreenZ(position, m_cullRadius, m_layer->m_vertexZ);
        if (culled && m_culled == 0)
        {
            // Hidden and handed back to the free part of the entry, so that the sprites are shown
            // again one per live particle when the system comes back on screen.
            HideSpritesInUse();
            m_spritesInUse = 0;
        }
        m_culled = culled ? 1 : 0;
        if (Debug::DEBUG_DISPLAY_MODE == kEffectsDebugMode)
        {
            Debug::DebugDraw_c::SetDrawLayer(Debug::DebugDraw_c::DefaultLayerName, m_layer->m_vertexZ);
            Debug::DebugDraw_c::DrawCircle(position, m_cullRadius, Stage::Color4F{1.0f, 1.0f, 1.0f, 0.3f});
        }
    }
    if (getDuration() == kDurationInfinity)
    {
        return false;
    }
    if (m_culled != 0)
    {
        RemoveFromLayer(); // frees the system: nothing of it is touched after
        return true;
    }
    return false;
}

void EffectsParticleSystem::RemoveFromLayer()
{
    if (getParent() != nullptr)
    {
        removeFromParent(true); // the node's reference is normally the last
    }
    else
    {
        Release(); // never placed in a node: the creator's reference is the last
    }
}

bool EffectsParticleSystem::OnForcedRelease()
{
    if (m_persistent == 0)
    {
        resetSystem();
        stopSystem();
    }
    return false;
}

// ---- attached to an entity ----
EffectsParticleSystemAttachedToEntity::EffectsParticleSystemAttachedToEntity(Entity::Entity_c& entity,
                                                                             LayerDesc* layer, int zOrder,
                                                                             float vertexZ)
    : EffectsParticleSystem(layer, zOrder, vertexZ), m_entity(&entity)
{
}

void EffectsParticleSystemAttachedToEntity::update(float dt)
{
    if (m_life != -1.0f)
    {
        m_life = m_life - dt > 0.0f ? m_life - dt : 0.0f;
    }
    Entity::Entity_c* entity = m_entity.Get();
    if (entity != nullptr && (m_life == -1.0f || m_life > 0.0f))
    {
        b2Vec2 const scaled(m_offset.x * entity->GetBaseScaleX(), m_offset.y * entity->GetBaseScaleY());
        b2Vec2 const position =
            entity->GetPosition() + Maths::RotateInDegrees(scaled, m_angleOffset - entity->GetRotation());
        SetPositionInWorldSpace(position);
    }
    else
    {
        stopSystem();
    }
    EffectsParticleSystem::update(dt);
}

} // namespace Engine::Effects
