// The pickups' shared rules: collectors, the barrel roll, their sprite layer and their bursts.
#include "game/entities/pickups/PickupRules.h"

#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity::Pickups
{
namespace
{
using Engine::General::Variant_c;
// These helpers serve a pickup from setup to collection. A constructor uses them for its sprite
// layer and its body; its contact code asks who is touching it, then may roll the hero and start
// the bursts. Nothing is kept between calls apart from the hashed names, so the hero, the scene
// and the drawing layer are looked up each time and may be missing.
constexpr float kBarrelRollChance = 0.1f;
// The names and types the contact code tests, hashed once: the contact filter asks for every pair.
Variant_c const kGravlin("Gravlin");
Variant_c const kDoggy("Doggy");
Variant_c const kDoggyCoinMagnet("DoggyCoinMagnet");
Variant_c const kDoggySpy("DoggySpy");
} // namespace

EntityGravlin_c* Hero()
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->GetGravlin() : nullptr;
}

bool IsHero(Engine::Entity::Entity_c const& other)
{
    return other.GetName() == kGravlin;
}

bool IsCoinMagnetPal(Engine::Entity::Entity_c const& other)
{
    // Both pals share the name Doggy, so the type has to match too.
    return other.GetName() == kDoggy && other.GetType() == kDoggyCoinMagnet;
}

bool IsSpyPal(Engine::Entity::Entity_c const& other)
{
    return other.GetName() == kDoggy && other.GetType() == kDoggySpy;
}

void MaybeBarrelRoll(EntityGravlin_c& hero)
{
    // The draw comes first and is used up even while the guns are active; 0.05 can roll, 0.1 does
    // not.
    if (Engine::Maths::RandomFloatNormalised() < kBarrelRollChance && !hero.GunsActive())
    {
        hero.DoBarrelRoll(Engine::Maths::RandomBool(), 1, 1.0f);
    }
}

Engine::AdvancedSprite::CompoundSpriteLayer* AddLayer(Engine::Entity::Entity_c& entity,
                                                      std::string const& frame, char const* drawingLayer,
                                                      int z, Motion::Enum motion)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer(drawingLayer);
    description.m_zOrder = z;
    description.m_animationName = frame;
    description.m_motionType = motion;
    return entity.GetOrCreateCompoundSprite().AddLayer(description);
}

void KeepAwake(Engine::Entity::Entity_c& pickup)
{
    if (b2Body* const body = pickup.GetPhysicsBody())
    {
        body->SetSleepingAllowed(false);
    }
}

void Burst(char const* drawingLayer, char const* list, b2Vec2 const& world)
{
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer(drawingLayer);
    // Tested before the particle system is allocated, so leaving here leaks nothing.
    if (scene == nullptr || layer == nullptr)
    {
        return;
    }
    auto* system =
        new Engine::Effects::EffectsParticleSystem(layer, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
    // A failed load does not return: the system must still reach AddEffect, because the manager is
    // what deletes it.
    if (!system->LoadFromPlist(list))
    {
        system->stopSystem(); // the manager deletes it at its next tick
    }
    system->SetPositionInWorldSpace(world);
    scene->m_effectsManager.AddEffect(system);
}
} // namespace Gravlin::Entity::Pickups
