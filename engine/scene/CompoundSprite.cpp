// Compound sprites, the least an entity needs: transform with change flags, culling, messages to
// the motion controller and the registry of live sprites. Layers come with the sprites work.
#include "engine/scene/CompoundSprite.h"

#include <algorithm>

namespace Engine::AdvancedSprite {

namespace CompoundSpriteMotion {

// Keeps a sprite's transform and culled flag, and passes messages and ticks on to its motion
// controller if it has one. Constructor and destructor keep the registry equal to the set of live
// sprites, which TickAll and ReleaseAll rely on. Setters raise the transform flag, and the
// sprite's next unskipped Tick lowers it after the controller has run, so readers must look before
// that.
std::string const& Message_Died::GetMessageType() const
{
    static std::string const s_type = "Died";
    return s_type;
}

std::string const& Message_EnergyAdded::GetMessageType() const
{
    static std::string const s_type = "EnergyAdded";
    return s_type;
}

std::string const& Message_EnergyRemoved::GetMessageType() const
{
    static std::string const s_type = "EnergyRemoved";
    return s_type;
}

} // namespace CompoundSpriteMotion

std::vector<CompoundSprite*> CompoundSprite::m_sprites;

CompoundSprite::CompoundSprite() { m_sprites.push_back(this); }

CompoundSprite::~CompoundSprite()
{
    // The controller is destroyed first, while the sprite's transform and registry entry still
    // exist.
    m_motionController.reset();
    auto const found = std::find(m_sprites.begin(), m_sprites.end(), this);
    if (found != m_sprites.end()) {
        m_sprites.erase(found);
    }
}

void CompoundSprite::SetPosition(b2Vec2 const& position)
{
    if (position.x != m_position.x || position.y != m_position.y) {
        m_position = position;
        m_transformChanged = true;
    }
}

void CompoundSprite::SetRotation(float degrees)
{
    if (degrees != m_rotation) {
        m_rotation = degrees;
        m_transformChanged = true;
    }
}

void CompoundSprite::SetScale(float x, float y)
{
    if (x == m_scaleX && y == m_scaleY) {
        return;
    }
    // Both factors are stored or neither: SetScale(2, 50) keeps the old pair.
    if (x > 0.0f && x < 40.0f && y > 0.0f && y < 40.0f) {
        m_scaleX = x;
        m_scaleY = y;
    }
    m_transformChanged = true;
    m_cullSizeChanged = true;
}

void CompoundSprite::SetVisible(bool) {}

bool CompoundSprite::IsVisible() const { return false; }

void CompoundSprite::SetIsCulled(bool culled)
{
    // Compared before the flag is updated, so SetVisible runs on a change only and still sees the
    // old m_culled.
    if (culled != m_culled) {
        SetVisible(!culled);
    }
    m_culled = culled;
}

void CompoundSprite::SetColour(Stage::Color3B) {}

Stage::Color3B CompoundSprite::GetColour() const { return Stage::Color3B{0, 0, 0}; }

void CompoundSprite::SetAnimationFrame(int) {}

void CompoundSprite::SendMessage(std::unique_ptr<CompoundSpriteMotion::Message> message)
{
    // The message is destroyed on return, delivered or not, so a controller copies whatever it
    // wants to keep.
    if (m_motionController != nullptr && message != nullptr) {
        m_motionController->OnMessage(*this, *message);
    }
}

void CompoundSprite::SetMotionController(
    std::unique_ptr<CompoundSpriteMotion::MotionController_i> controller)
{
    // The previous controller is destroyed here; a controller must not replace itself from inside
    // its own OnMessage or Tick.
    m_motionController = std::move(controller);
}

void CompoundSprite::Tick(float dt)
{
    // A skipped tick also leaves the transform flag raised, so a move made while culled still
    // shows as a change afterwards.
    if (m_culled && !m_tickWhenCulled) {
        return;
    }
    if (m_motionController != nullptr) {
        m_motionController->Tick(dt, *this);
    }
    m_transformChanged = false;
}

void CompoundSprite::TickAll(float dt)
{
    // Index walk: a controller's tick may create sprites (appended, first ticked next frame).
    std::size_t const count = m_sprites.size();
    // The second bound ends the walk when ticks have deleted sprites and the list is now shorter
    // than count.
    for (std::size_t i = 0; i < count && i < m_sprites.size(); ++i) {
        m_sprites[i]->Tick(dt);
    }
}

void CompoundSprite::ReleaseAll()
{
    // Deletes from the newest back. Each sprite here must have come from new, and nobody else may
    // delete it afterwards.
    while (!m_sprites.empty()) {
        delete m_sprites.back(); // the destructor leaves m_sprites
    }
}

} // namespace Engine::AdvancedSprite
