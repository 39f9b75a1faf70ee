// Compound-sprite layers: construction from a description, the sprite settings, animation starts and
// chaining, the per-frame tick, and the static physics body that makes a layer take part in contacts.
#include "engine/scene/sprites/CompoundSpriteLayer.h"

#include "engine/core/DebugPrintf.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/physics/PhysicsWorld.h"

namespace Engine::AdvancedSprite
{

using namespace CompoundSpriteLayerMotion;

// Gives a compound sprite's layer its sprite, motion and optional physics body, and drives them
// each frame. Construction registers the layer under an id, creates the sprite, then applies
// visibility and motion from the description. Each tick runs the motion functor first, then
// advances the animation, then reports a change to the owner. Animation requests either start on
// the sprite at once or are queued on it as event functors that fire at a loop end. The physics
// body follows the sprite only when UpdatePhysics is called, and contacts find their way back to
// the layer through the id map.
std::uint32_t CompoundSpriteLayer::m_uniqueIdGenerator = 1;
std::unordered_map<std::uint32_t, CompoundSpriteLayer*> CompoundSpriteLayer::m_uniqueIdEntityMap;
int CompoundSpriteLayer::m_numApplyRelativeOffset = 0;

namespace
{

// Pi / 180; the body angles below are in radians while sprite rotations are in degrees.
constexpr float kDegToRad = 0.017453292f;

// Searches the entities for the one whose compound sprite is this layer's owner, since a layer
// holds no link to its entity. A layer that AddLayer has not yet given an owner yields null.
Entity::Entity_c* EntityOfLayer(CompoundSpriteLayer const& layer)
{
    CompoundSprite const* owner = layer.GetOwner();
    if (owner == nullptr)
    {
        return nullptr;
    }
    return Entity::Entity_c::FindFirst([owner](Entity::Entity_c& e)
                                       { return e.GetCompoundSprite() == owner; });
}

float VertexZOfLayer(CompoundSpriteLayer const& layer)
{
    return layer.GetSprite() != nullptr ? layer.GetSprite()->getVertexZ() : 0.0f;
}

// Contact tags of kind 2 resolve through this lookup; installed once the first layer exists.
void InstallContactLookup()
{
    Physics::CompoundSpriteLayerLookup_s const& current = Physics::GetCompoundSpriteLayerLookup();
    // One pointer stands for the whole lookup because the three are installed together, so
    // constructing further layers costs just this comparison.
    if (current.m_find == &CompoundSpriteLayer::FindByUniqueId)
    {
        return;
    }
    Physics::CompoundSpriteLayerLookup_s lookup;
    lookup.m_find = &CompoundSpriteLayer::FindByUniqueId;
    lookup.m_entityOf = &EntityOfLayer;
    lookup.m_vertexZOf = &VertexZOfLayer;
    Physics::SetCompoundSpriteLayerLookup(lookup);
}

} // namespace

// Also brings a used description back to its defaults, so it can describe another layer. A motion
// functor that no layer has taken is destroyed here.
void CompoundSpriteLayerDescription::Construct()
{
    m_layer = nullptr;
    m_zOrder = 0;
    m_localZ = 0;
    m_animationName.clear();
    m_layerName.clear();
    m_visible = true;
    m_enabled = true;
    m_motionType = UpdateCallbackTypes::None;
    m_motionFunctor.reset();
    m_offset = b2Vec2(0.0f, 0.0f);
    m_rotationOffset = 0.0f;
    m_scaleX = 1.0f;
    m_scaleY = 1.0f;
    m_pivot = b2Vec2(0.0f, 0.0f);
    m_tintStrength = 1.0f;
    m_blend = AdvancedSprite_c::blendFunc_Normal;
    m_showPoints = false;
    m_opacity = 255;
    m_vertexZ = 3.4028235e38f;
    m_shaderProgram = nullptr;
}

void CompoundSpriteLayerDescription::SetLayer(std::string const& name)
{
    m_layer = LayerManager::Instance().GetLayer(name);
}

// The id counter is incremented before use and starts at 1, so the first layer gets id 2. The
// description is not const because its motion functor is moved out; the owner is still null while
// this runs.
CompoundSpriteLayer::CompoundSpriteLayer(CompoundSpriteLayerDescription& description)
    : m_layerName(description.m_layerName), m_offset(description.m_offset), m_pivot(description.m_pivot),
      m_rotationOffset(description.m_rotationOffset), m_scaleX(description.m_scaleX),
      m_scaleY(description.m_scaleY), m_tintStrength(description.m_tintStrength), m_enabled(true),
      m_uniqueId(++m_uniqueIdGenerator), m_showPoints(description.m_showPoints),
      m_shaderProgram(description.m_shaderProgram)
{
    InstallContactLookup();
    m_uniqueIdEntityMap[m_uniqueId] = this;
    m_sprite = new AdvancedSprite_c(description.m_layer, description.m_animationName, description.m_zOrder,
                                    description.m_localZ, description.m_blend, description.m_vertexZ,
                                    description.m_shaderProgram);
    // The hold is released again in the destructor, just before the sprite is scheduled for
    // deletion.
    m_sprite->SetHeldByLayer(true);
    m_sprite->SetIsAutoTick(false); // the layer ticks its sprite
    // Decided once: a layer whose first animation has one frame never animates.
    m_animating = m_sprite->GetFrameCount() > 1;
    m_sprite->setOpacity(description.m_opacity);
    // Needs the sprite to exist, and must come before SetVisible, because enabling also sets the
    // visibility. With enabled true and visible false, the sprite is shown here and hidden by the
    // next call; in the other order it would end up shown.
    SetIsEnabled(description.m_enabled);
    SetVisible(description.m_visible);
    if (description.m_motionFunctor != nullptr)
    {
        m_motionFunctor = std::move(description.m_motionFunctor);
    }
    else
    {
        // With the default kind None this installs nothing, and the layer stays where it is put
        // until a functor is set.
        SetUpdateFunction(description.m_motionType);
    }
}

CompoundSpriteLayer::~CompoundSpriteLayer()
{
    m_motionFunctor.reset();
    RemovePhysics();
    // From here on a contact tag that still carries this id resolves to null instead of to a
    // destroyed layer.
    m_uniqueIdEntityMap.erase(m_uniqueId);
    if (m_sprite != nullptr)
    {
        m_sprite->SetHeldByLayer(false);
        m_sprite->ScheduleForDeletion();
        m_sprite = nullptr;
    }
}

// A null functor is accepted and leaves the layer without motion, as Tick checks for it.
void CompoundSpriteLayer::SetUpdateFunction(std::unique_ptr<UpdateFunctor> functor)
{
    m_motionFunctor = std::move(functor);
}

void CompoundSpriteLayer::SetUpdateFunction(UpdateCallbackTypes::Enum type)
{
    std::unique_ptr<UpdateFunctor> functor;
    switch (type)
    {
    case UpdateCallbackTypes::AttachToPreviousLayer:
        functor = std::make_unique<UpdateFunctor_AttachToPreviousLayer>();
        break;
    case UpdateCallbackTypes::AttachToPreviousLayerWithRelativeOffset:
        functor = std::make_unique<UpdateFunctor_AttachToPreviousLayerWithRelativeOffset>();
        break;
    case UpdateCallbackTypes::AttachToBaseLayer:
        functor = std::make_unique<UpdateFunctor_AttachToBaseLayer>();
        break;
    case UpdateCallbackTypes::AttachToBaseLayerWithRelativeOffset:
        functor = std::make_unique<UpdateFunctor_AttachToBaseLayerWithRelativeOffset>();
        break;
    case UpdateCallbackTypes::AttachToRoot:
        functor = std::make_unique<UpdateFunctor_AttachToRoot>();
        break;
    case UpdateCallbackTypes::AttachToRootWithRelativeOffset:
        functor = std::make_unique<UpdateFunctor_AttachToRootWithRelativeOffset>();
        break;
    case UpdateCallbackTypes::AttachToPreviousLayerIndependentOrientation:
        functor = std::make_unique<UpdateFunctor_AttachToPreviousLayerIndependentOrientation>();
        break;
    case UpdateCallbackTypes::IndependentPositionAndOrientation:
        functor = std::make_unique<UpdateFunctor_IndependentPositionAndOrientation>();
        break;
    case UpdateCallbackTypes::AttachToRootWithRelativeOffsetIndependentOrientation:
        functor = std::make_unique<UpdateFunctor_AttachToRootWithRelativeOffsetIndependentOrientation>();
        break;
    case UpdateCallbackTypes::AttachToPreviousLayerWithRelativeOffsetIndependentOrientation:
        functor =
            std::make_unique<UpdateFunctor_AttachToPreviousLayerWithRelativeOffsetIndependentOrientation>();
        break;
    default:
        return; // no motion kind: the current functor stays
    }
    m_motionFunctor = std::move(functor);
}

void CompoundSpriteLayer::StartAnimation(CompoundSpriteAnimationDefinition const* definition,
                                         SpriteDescription_c const& description)
{
    // A description with m_restart 0 that names the animation already set is dropped whole: its
    // frame rate, loop count and start frame are not applied, and the current definition stays as
    // it was.
    if (description.m_restart == 0 && m_sprite->GetAnimationName() == description.m_animationName)
    {
        return;
    }
    m_currentAnimationDefinition = definition;
    m_sprite->startAnimation(description.m_animationName, description.m_maxLoops,
                             static_cast<float>(description.m_fps), description.m_playType,
                             description.m_direction, description.m_loopPause);
    // -1 means no particular start frame. The snap follows startAnimation so that the frame is
    // picked in the new animation.
    if (description.m_startFrame != -1)
    {
        m_sprite->snapToFrame(description.m_startFrame);
    }
}

void CompoundSpriteLayer::SetAnimationOld(std::vector<SpriteDescription_c const*> const& descriptions,
                                          AnimStartPlayMode::Enum mode)
{
    // Clearing has to precede the loop, which appends its own chain functors to the same sprite;
    // done afterwards it would drop the animations just queued.
    if (mode != AnimStartPlayMode::StartNowKeepChain)
    {
        m_sprite->RemoveAllAnimEventFunctors();
    }
    for (std::size_t i = 0; i < descriptions.size(); ++i)
    {
        // A null entry still uses up its index: with {null, A}, A sits at index 1 and is chained,
        // whatever the mode.
        if (descriptions[i] == nullptr)
        {
            continue;
        }
        // Only matters for entry 0, as later ones are chained anyway. In a ten-frame loop under
        // StartAtLoopEnd, a request on frame 4 is chained, while one on frame 0 or 9 starts at
        // once.
        bool const midLoop = mode == AnimStartPlayMode::StartAtLoopEnd && !m_sprite->IsOnFirstFrame() &&
                             !m_sprite->IsOnLastFrame();
        if (i > 0 || midLoop)
        {
            ChainNextAnimationOld(*descriptions[i]);
        }
        else
        {
            StartAnimation(nullptr, *descriptions[i]);
        }
    }
}

void CompoundSpriteLayer::SetAnimationOld(SpriteDescription_c const& description,
                                          AnimStartPlayMode::Enum mode)
{
    SetAnimationOld(std::vector<SpriteDescription_c const*>{&description}, mode);
}

// Hands the new functor to the sprite and keeps no pointer to it. Appending leaves functors
// already queued in place, so successive calls build up a sequence.
void CompoundSpriteLayer::ChainNextAnimationOld(SpriteDescription_c const& description)
{
    m_sprite->AppendAnimEventFunctor(new AnimEvent_ChainAnimation(*this, description));
}

void CompoundSpriteLayer::SetRotation(float degrees)
{
    // Setting an equal angle must not raise m_changed, or the owner would recompute its cull
    // bounds for a layer that did not turn.
    if (m_sprite->getRotation() != degrees)
    {
        m_sprite->setRotation(degrees);
        m_changed = true;
    }
}

b2Vec2 CompoundSpriteLayer::GetPosition() const
{
    Stage::Vec2 const p = m_sprite->getPosition();
    return b2Vec2(p.x, p.y);
}

float CompoundSpriteLayer::GetRotation() const
{
    return m_sprite->getRotation();
}

// Leaves m_changed as it is, unlike SetRotation, so a move made through this call does not by
// itself mark the owner's cull size changed.
void CompoundSpriteLayer::SetPosition(b2Vec2 const& position)
{
    Stage::Vec2 const p = m_sprite->getPosition();
    if (p.x != position.x || p.y != position.y)
    {
        m_sprite->setPosition(Stage::Vec2{position.x, position.y});
    }
}

// The request is not remembered when the layer is disabled: SetVisible(true) then hides the
// sprite, and nothing shows it later until it is enabled or asked for again.
void CompoundSpriteLayer::SetVisible(bool visible)
{
    m_sprite->setVisible(visible && m_enabled);
}

bool CompoundSpriteLayer::IsVisible() const
{
    return m_sprite->isVisible() && m_enabled;
}

// The flag is stored first because SetVisible reads it. Enabling shows the sprite even if
// SetVisible(false) was the last request.
void CompoundSpriteLayer::SetIsEnabled(bool enabled)
{
    m_enabled = enabled;
    SetVisible(enabled);
}

void CompoundSpriteLayer::SetOpacity(std::uint8_t opacity)
{
    m_sprite->setOpacity(opacity);
}

void CompoundSpriteLayer::SetOpacityF(float opacity)
{
    // 0.5 gives 127.5, truncated to 127. Going through int and the mask keeps values outside 0 to
    // 1 defined, but they wrap: 1.5 gives 382, which becomes 126.
    SetOpacity(static_cast<std::uint8_t>(static_cast<int>(opacity * 255.0f) & 0xFF));
}

void CompoundSpriteLayer::SetColour(Stage::Color3B colour)
{
    if (m_tintStrength >= 1.0f)
    {
        m_sprite->setColor(colour);
        return;
    }
    // The share of white, above 0 at this point. Strength 0.25 gives 0.75, so a channel of 100
    // becomes 100 + 0.75 * 155 = 216.25, stored as 216, and 255 stays 255.
    float const w = 1.0f - m_tintStrength;
    // Reached for strength 0 or below. Past this test the share lies between 0 and 1, so each
    // blended channel falls between its own value and 255 and fits a byte.
    if (w >= 1.0f)
    {
        m_sprite->setColor(Stage::Color3B{255, 255, 255});
        return;
    }
    auto toWhite = [w](std::uint8_t c)
    { return static_cast<std::uint8_t>(static_cast<float>(c) + w * (255.0f - static_cast<float>(c))); };
    m_sprite->setColor(Stage::Color3B{toWhite(colour.r), toWhite(colour.g), toWhite(colour.b)});
}

void CompoundSpriteLayer::SetFlipX(bool flip)
{
    m_sprite->SetMirrorX(flip);
}

void CompoundSpriteLayer::SetFlipY(bool flip)
{
    m_sprite->SetMirrorY(flip);
}

void CompoundSpriteLayer::SetFrameRate(int framesPerSecond)
{
    m_sprite->SetFps(static_cast<float>(framesPerSecond));
}

// Takes the shader from the drawing layer, or null without one, and sets the normal blend
// function, replacing a blend given in the description.
void CompoundSpriteLayer::SetZOrder(LayerDesc* drawingLayer, float vertexZ, int zOrder, int localZ)
{
    Stage::ShaderProgram* program = drawingLayer != nullptr ? drawingLayer->m_shader : nullptr;
    m_sprite->SetZOrder(drawingLayer, vertexZ, zOrder, localZ, AdvancedSprite_c::blendFunc_Normal, program);
}

void CompoundSpriteLayer::SetZOrder(LayerDesc* drawingLayer, int zOrder, int localZ)
{
    SetZOrder(drawingLayer, 0.0f, zOrder, localZ);
}

// Keeps the sprite's drawing layer and its current shader program, but sets vertex z to 0 and the
// blend function to normal.
void CompoundSpriteLayer::SetZOrder(int zOrder, int localZ)
{
    m_sprite->SetZOrder(m_sprite->GetLayer(), 0.0f, zOrder, localZ, AdvancedSprite_c::blendFunc_Normal,
                        m_sprite->GetBatchKey().m_program);
}

void CompoundSpriteLayer::Tick(float dt)
{
    if (m_motionFunctor != nullptr)
    {
        m_motionFunctor->Tick(dt, *this);
    }
    // A step of 0 s still runs the motion above but holds the frame, which is how the owner's
    // skip-time pass keeps layers in step.
    if (m_animating && dt != 0.0f)
    {
        m_sprite->update(dt);
    }
    // Read last, so that a change made by the motion functor counts in the same frame. The update
    // above can run callbacks that remove this layer; the owner defers its deletion to the end of
    // the outermost pass, so the members can still be read. The flag is not cleared here.
    if (m_changed && m_owner != nullptr)
    {
        m_owner->MarkCullSizeChanged();
    }
}

void CompoundSpriteLayer::SetupPolygonHits(std::string const& shapeName)
{
    // Drops the body of an earlier call, so a layer has at most one and can be given another
    // shape.
    RemovePhysics();
    b2BodyDef def;
    def.type = b2_staticBody;
    b2Vec2 const p = GetPosition();
    def.position = b2Vec2(p.x / Physics::PixelsPerUnit, p.y / Physics::PixelsPerUnit);
    // Negated because sprite rotation and Box2D angles run in opposite directions: 90 degrees
    // becomes about -1.571 radians.
    def.angle = -(GetRotation() * kDegToRad);
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = true;
    def.enabled = true;
    def.gravityScale = 1.0f;
    // Must be written before CreateBody, which receives the tag through the definition. It holds
    // the id and not a pointer, so it can outlive the layer.
    Physics::ContactUserDataCompoundSpriteLayer(m_uniqueId).WriteTo(def);
    m_physicsBody = Physics::World_c::Instance().CreateBody(def);
    if (m_physicsBody == nullptr)
    {
        DebugPrintf("COMPOUND SPRITE: no body for layer '%s' (shape '%s')\n", m_layerName.c_str(),
                    shapeName.c_str());
        return;
    }
    // Scale and mirroring are built into the fixtures here. UpdatePhysics only moves the body, so
    // after a change of scale or flip this method has to be called again for the shape to match.
    float const textureScale = m_sprite->GetTextureScale();
    Physics::World_c::AddFixtureFromPropertyList(
        m_physicsBody, shapeName, m_sprite->getScaleX() * textureScale, m_sprite->getScaleY() * textureScale,
        m_sprite->IsMirrorX(), m_sprite->IsMirrorY());
    // The head of Box2D's fixture list: null if the shape added none, and just one of them if it
    // added several.
    m_fixture = m_physicsBody->GetFixtureList();
}

// Does nothing without a body. The conversion has to stay the same as in SetupPolygonHits, or the
// body would jump away from the sprite on the first update.
void CompoundSpriteLayer::UpdatePhysics()
{
    if (m_physicsBody == nullptr)
    {
        return;
    }
    b2Vec2 const p = GetPosition();
    Physics::World_c::Instance().SetBodyTransform(
        m_physicsBody, b2Vec2(p.x / Physics::PixelsPerUnit, p.y / Physics::PixelsPerUnit),
        -(GetRotation() * kDegToRad));
}

void CompoundSpriteLayer::RemovePhysics()
{
    if (m_physicsBody == nullptr)
    {
        return;
    }
    Physics::World_c::Instance().DestroyBody(m_physicsBody);
    m_physicsBody = nullptr;
    // Box2D destroys the fixtures with their body, so this pointer would dangle. With the body
    // pointer null as well, a second call returns early.
    m_fixture = nullptr;
}

CompoundSpriteLayer* CompoundSpriteLayer::FindByUniqueId(std::uint32_t id)
{
    // Uses find because operator[] would add a null entry for each unknown id.
    auto const found = m_uniqueIdEntityMap.find(id);
    return found != m_uniqueIdEntityMap.end() ? found->second : nullptr;
}

} // namespace Engine::AdvancedSprite
