#pragma once
// A static decoration: one sprite on "PlayLayer" that stands where it is put. Once its life state
// becomes 1 (died) it removes itself and leaves a red puff of small smoke on "BackgroundLayer", which
// the scene's effects manager owns. GL thread only.
#include <string>

#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Engine::Entity
{

class EntityStatic_c : public Entity_c
{
public:
    static constexpr char const* kDeathSmokeSheet = "Sprite::SHEETS::EFFECTS_SMOKE_SMALL";

    // One compound-sprite layer showing spriteName at z, following the entity. Hit shapes (made by
    // the caller) end in PostPhysicsSetup, which starts the "Waiting" state.
    EntityStatic_c(int z, std::string spriteName, std::string type);

    // Adds the state "Waiting" and enters it.
    void PostPhysicsSetup() override;
};

// Waits for the entity's death, then removes it and places the smoke.
class EntityStateStaticWaiting_c : public EntityState_c
{
public:
    EntityStateStaticWaiting_c() : EntityState_c("Waiting") {}
    void PostPhysicsStepTick(Entity_c& entity, float dt) override;
};

} // namespace Engine::Entity
