// Placed sprites owned by the effects manager: the sprite's two references (the creator's, handed
// over, and the effect's own) and their release, and the placing through the sprite factory.
#include "engine/scene/effects/EffectsSprite.h"

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/effects/EffectsManager.h"
#include "engine/scene/sprites/SpriteFactory.h"

namespace Engine::Effects
{

namespace
{
constexpr char const* kDeathSmokeLayer = "BackgroundLayer";
} // namespace

EffectsSprite_c::EffectsSprite_c(AdvancedSprite::AdvancedSprite_c* sprite) : m_sprite(sprite)
{
    // With a null sprite no reference is taken; Tick then reports the effect done and the
    // destructor returns early.
    if (m_sprite != nullptr)
    {
        m_sprite->Retain();
    }
}

EffectsSprite_c::~EffectsSprite_c()
{
    if (m_sprite == nullptr)
    {
        return;
    }
    // A sprite whose animation has already scheduled its deletion must not be scheduled a second
    // time. Either way the effect's own reference is still outstanding and is dropped below.
    if (!m_sprite->IsDeletionScheduled())
    {
        m_sprite->ScheduleForDeletion();
    }
    m_sprite->Release();
    m_sprite = nullptr;
}

bool EffectsSprite_c::Tick(float dt)
{
    (void)dt;
    // The sprite can be read here even after it has ended itself, because the reference taken in
    // the constructor is still held.
    return m_sprite == nullptr || m_sprite->IsDeletionScheduled();
}

EffectsSprite_c* EffectsSprite_c::Place(AdvancedSprite::SpriteDescription_c const& description,
                                        AdvancedSprite::SpriteInstanceDescription_c const& instance)
{
    AdvancedSprite::AdvancedSprite_c* sprite =
        Templates::Singleton_c<AdvancedSprite::SpriteFactory_c>::Instance().CreateSprite(description,
                                                                                         instance);
    // Read once into a local, so the null check and AddEffect work on the same scene.
    GameBase_c* scene = GameBase_c::m_currentScene.load(std::memory_order_acquire);
    if (scene == nullptr)
    {
        DebugPrintf("EFFECTS: no current scene to own sprite '%s'; not placed\n",
                    description.m_animationName.c_str());
        // No effect exists yet, so the sprite has only the creator's reference and there is no
        // second one to release.
        sprite->ScheduleForDeletion();
        return nullptr;
    }
    auto* effect = new EffectsSprite_c(sprite);
    // The manager owns the effect from here on; the pointer returned is good only until the
    // manager deletes it.
    scene->GetEffectsManager().AddEffect(effect);
    return effect;
}

EffectsSprite_c* EffectsSprite_c::PlaceDeathSmoke(std::string const& name, b2Vec2 const& position)
{
    AdvancedSprite::SpriteInstanceDescription_c instance;
    instance.SetLayer(kDeathSmokeLayer);
    instance.m_position = position;
    instance.m_colour = Stage::Color3B{255, 0, 0};
    instance.m_opacity = 255;
    return Place(AdvancedSprite::SpriteDescription_c(name), instance);
}

} // namespace Engine::Effects
