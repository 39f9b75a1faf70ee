// Menu items: construction, textured states and decals, showing and hiding, and the per-frame
// drawing of pictures and texts. The input half is MenuItem_input.cpp.
#include "engine/menu/MenuItem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "engine/menu/MenuGroup.h"
#include "engine/menu/MenuSprites.h"
#include "engine/menu/MenuTransform.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/SceneRunner.h"

namespace Engine::Menu
{
// One pointer for all items in all groups, so at most one item is highlighted and at most one
// holds the press lock at a time.
MenuItem* MenuItem::m_currentlyHighlightedMenuItem = nullptr;
LayerDesc* MenuItem::m_menuLayer = nullptr;
MenuItem* MenuItem::m_mutualButtonLock = nullptr;
AD::SoundBase_c* MenuItem::m_buttonClickSoundPtr = nullptr;
AD::SoundBase_c* MenuItem::m_switchUpSoundPtr = nullptr;
AD::SoundBase_c* MenuItem::m_switchDownSoundPtr = nullptr;

namespace
{
// Looks the layer up again on each call and refreshes the cached pointer, so MakeSprite builds on
// the layer registered now, while Initialise calls this only when nothing is cached yet.
LayerDesc* MenuLayer()
{
    MenuItem::m_menuLayer = LayerManager::Instance().GetLayer("Menu");
    return MenuItem::m_menuLayer;
}
} // namespace

MenuItem::Text::Text() : m_font(Debug::DebugDraw_c::TextStyle().m_font) {}

// Translation comes first, so the formatter receives the translated text and not the key. Without
// m_localise the formatter gets m_text as it stands, and without a formatter the text is returned
// unchanged.
std::string MenuItem::Text::GetTextToDisplay() const
{
    std::string result =
        m_localise ? Templates::Singleton_c<Localisation::Translator>::Instance().LookUp(m_text) : m_text;
    if (m_formatter)
    {
        // A copy: the formatter may replace or clear itself while it runs.
        auto const formatter = m_formatter;
        result = formatter(result);
    }
    return result;
}

// Each pointer is nulled once its sprite is scheduled, so a second call does nothing and no sprite
// is scheduled twice through the same decal.
void MenuItem::Decal::DeallocateSprites()
{
    if (m_sprite != nullptr)
    {
        m_sprite->ScheduleForDeletion();
        m_sprite = nullptr;
    }
    if (m_transitionSprite != nullptr)
    {
        m_transitionSprite->ScheduleForDeletion();
        m_transitionSprite = nullptr;
    }
}

MenuItem::MenuItem()
{
    Initialise(MenuItemParams());
}

MenuItem::MenuItem(MenuItemParams const& params)
{
    Initialise(params);
}

MenuItem::MenuItem(b2Vec2 position, float width, float height, RenderType::Enum renderType,
                   std::string targetGroup, Callback callback, void const* userData)
{
    (void)userData;
    MenuItemParams params;
    params.m_position = position;
    params.m_width = width;
    params.m_height = height;
    params.m_renderType = renderType;
    params.m_targetGroup = std::move(targetGroup);
    params.m_callback = std::move(callback);
    Initialise(params);
}

// Each static is cleared only if it points at this item, so destroying a prototype or another copy
// leaves the current lock and highlight alone. Unlike HideMenuItem, the highlight is dropped here
// and not handed to a neighbour.
MenuItem::~MenuItem()
{
    if (m_mutualButtonLock == this)
    {
        m_mutualButtonLock = nullptr;
    }
    if (m_currentlyHighlightedMenuItem == this)
    {
        m_currentlyHighlightedMenuItem = nullptr;
    }
}

// Sets the defaults first and then the six values from params. Clearing the state and decal lists
// and nulling the transform only drops the pointers; nothing they point at is freed.
void MenuItem::Initialise(MenuItemParams const& params)
{
    if (m_menuLayer == nullptr)
    {
        MenuLayer();
    }
    m_group = nullptr;
    m_rotation = 0.0f;
    m_spinRate = 0.0f;
    m_scale = 1.0f;
    m_pressPoint.SetZero();
    m_alpha = 1.0f;
    m_isVisible = m_isDisabled = m_isRocker = false;
    m_autoRepeat = true;
    m_fireOnPress = m_passTouchToTarget = false;
    m_repeatStartDelay = 0.1f;
    m_repeatTimer = m_repeatStepTimer = 0.0f;
    // Starting at 1, thirty doublings reach kMaxRepeatMultiplier (1 << 30); one more would no
    // longer fit a 32-bit int.
    m_repeatMultiplier = 1;
    m_swipeHorizontal = m_swipeVertical = m_swipeDirectional = false;
    m_inputDelay = m_inputDelayTimer = 0.0f;
    m_hitScale = 1.0f;
    m_sortOrder = 0;
    m_wasLeftSide = m_ignorePresses = false;
    m_texts.clear();
    m_colour = Stage::Color3B{255, 255, 255};
    m_isPressed = 0;
    m_touchIndex = -1;
    m_tickCallback = nullptr;
    m_buttonStates.clear();
    m_currentState = 0;
    m_highlightPhase = 0.0f;
    m_decals.clear();
    m_transform = nullptr;
    m_isShowing = m_isHiding = false;
    m_acceptsPresses = true;
    m_selectPressed = false;
    m_isSwitch = true;
    m_switchUp = true;
    m_isSelectable = m_isNavigable = true;
    m_textIgnoresGreyMode = false;
    m_radioGroup.clear();
    m_radioItemToRestore = nullptr;
    m_position = params.m_position;
    m_width = params.m_width;
    m_height = params.m_height;
    m_renderType = params.m_renderType;
    m_targetGroup = params.m_targetGroup;
    m_callback = params.m_callback;
}

// The caller stores the sprite but does not own it. The additive variant is used for the glow
// twins, which show the same picture as their normal sprite.
MenuItem::Sprite* MenuItem::MakeSprite(std::string const& name, int zOrder, bool additive)
{
    return new Sprite(MenuLayer(), name, zOrder, 0,
                      additive ? Sprite::blendFunc_Additive : Sprite::blendFunc_Normal);
}

// Resolves the fallback depths and names, builds the sprites hidden and appends the state.
// m_currentState is left alone, so on a fresh item the first state added, index 0, is the current
// one.
void MenuItem::AddTexturedState(TexturedState const& state)
{
    // For example, m_zOrder 5 with m_pressedZOrder left at INT_MAX puts the pressed sprites at 5,
    // while an explicit 7 puts them at 7. The transition overlay falls back to the overlay's depth
    // instead.
    int const pressedZ = state.m_pressedZOrder == INT_MAX ? state.m_zOrder : state.m_pressedZOrder;
    int const transitionZ = state.m_transitionZOrder == INT_MAX ? state.m_zOrder : state.m_transitionZOrder;
    int const transitionOverlayZ =
        state.m_transitionOverlayZOrder == INT_MAX ? state.m_overlayZOrder : state.m_transitionOverlayZOrder;
    // An empty pressed name falls back to the normal picture, so both halves have a sprite to show
    // during a press.
    std::string const& left =
        state.m_pressedLeftSprite.empty() ? state.m_normalSprite : state.m_pressedLeftSprite;
    std::string const& right =
        state.m_pressedRightSprite.empty() ? state.m_normalSprite : state.m_pressedRightSprite;
    ButtonState built;
    built.m_normal = MakeSprite(state.m_normalSprite, state.m_zOrder, false);
    built.m_normalGlow = MakeSprite(state.m_normalSprite, state.m_zOrder, true);
    built.m_pressedLeft = MakeSprite(left, pressedZ, false);
    built.m_pressedLeftGlow = MakeSprite(left, pressedZ, true);
    built.m_pressedRight = MakeSprite(right, pressedZ, false);
    built.m_pressedRightGlow = MakeSprite(right, pressedZ, true);
    built.m_transitionNormal = MakeSprite(state.m_normalSprite, transitionZ, false);
    // Without an overlay name these pointers stay null, as does the pressed overlay below, so code
    // that walks a state's sprites has to allow for null. The seven sprites above are built for
    // every state.
    if (!state.m_overlaySprite.empty())
    {
        built.m_transitionOverlay = MakeSprite(state.m_overlaySprite, transitionOverlayZ, false);
        built.m_overlay = MakeSprite(state.m_overlaySprite, state.m_overlayZOrder, false);
        built.m_transitionOverlay->setVisible(false);
        built.m_overlay->setVisible(false);
    }
    if (!state.m_pressedOverlaySprite.empty())
    {
        built.m_pressedOverlay = MakeSprite(state.m_pressedOverlaySprite, state.m_overlayZOrder, false);
        built.m_pressedOverlay->setVisible(false);
    }
    for (Sprite* sprite : {built.m_normal, built.m_normalGlow, built.m_pressedLeft, built.m_pressedLeftGlow,
                           built.m_pressedRight, built.m_pressedRightGlow, built.m_transitionNormal})
    {
        sprite->setVisible(false);
    }
    built.m_pressedScale = state.m_pressedScale;
    built.m_pressedOffset = state.m_pressedOffset;
    m_buttonStates.push_back(built);
    // This also replaces TexturedStatic, so a caller that wants a static item has to set the
    // render type after adding its states.
    m_renderType = RenderType::Textured;
    m_drawnPictures = -1;
}

// Only packs the arguments. Empty names and INT_MAX depths pass through unchanged and are resolved
// by the overload called at the end.
void MenuItem::AddTexturedState(std::string const& normal, std::string const& pressed,
                                std::string const& overlay, std::string const& pressedOverlay,
                                float pressedScale, int zOrder, int pressedZOrder, int overlayZOrder,
                                int transitionZOrder, int transitionOverlayZOrder)
{
    TexturedState state;
    state.m_normalSprite = normal;
    state.m_pressedLeftSprite = pressed;
    state.m_pressedRightSprite = pressed;
    state.m_overlaySprite = overlay;
    state.m_pressedOverlaySprite = pressedOverlay;
    state.m_pressedScale = pressedScale;
    state.m_zOrder = zOrder;
    state.m_pressedZOrder = pressedZOrder;
    state.m_overlayZOrder = overlayZOrder;
    state.m_transitionZOrder = transitionZOrder;
    state.m_transitionOverlayZOrder = transitionOverlayZOrder;
    AddTexturedState(state);
}

// Builds a normal and a transition sprite of the same picture, both stretched to size. The decal
// appears at once if the item is fully shown; otherwise both sprites start hidden.
void MenuItem::AddDecal(std::string const& spriteName, b2Vec2 offset, b2Vec2 size, int zOrder,
                        int transitionZOrder, int frameRate, Stage::Color3B colour)
{
    Decal decal;
    decal.m_offset = offset;
    decal.m_sprite = MakeSprite(spriteName, zOrder, false);
    decal.m_transitionSprite =
        MakeSprite(spriteName, transitionZOrder == INT_MAX ? zOrder : transitionZOrder, false);
    float const contentScale = Stage::SceneRunner::Instance().GetContentScaleFactor();
    auto const base = [&](Sprite* sprite, float* scale)
    {
        Stage::Size const content = sprite->getContentSize();
        // A missing frame (or a content size of 0) gets scale 0 and so draws nothing.
        bool const drawable = sprite->GetCurrentDisplayFrame() != nullptr;
        // For example, a size of 100 over a content width of 50 with a content scale factor of 2
        // gives 100 / 50 * 2 = 4. Width and height are scaled separately, so the picture's
        // proportions may change.
        scale[0] = drawable && content.width > 0.0f ? size.x / content.width * contentScale : 0.0f;
        scale[1] = drawable && content.height > 0.0f ? size.y / content.height * contentScale : 0.0f;
        sprite->setScaleX(scale[0]);
        sprite->setScaleY(scale[1]);
        sprite->SetFps(static_cast<float>(frameRate));
        sprite->setColor(colour);
    };
    base(decal.m_sprite, decal.m_scale);
    base(decal.m_transitionSprite, decal.m_transitionScale);
    // An item in the middle of a show or hide does not count as fully shown, so a decal added then
    // starts hidden.
    bool const shown = IsFullyShown();
    decal.m_sprite->setVisible(shown);
    decal.m_transitionSprite->setVisible(false);
    if (shown)
    {
        b2Vec2 const place = GetPosition() + offset;
        decal.m_sprite->setPosition(Stage::Vec2{place.x, place.y});
        decal.m_sprite->setOpacity(Detail::ToOpacity(m_alpha));
    }
    m_decals.push_back(decal);
    m_drawnPictures = -1;
}

// The sprites are scheduled for deletion before the list is cleared, because a Decal has no
// destructor that would do it and the pointers would be lost.
void MenuItem::RemoveAllDecals()
{
    m_drawnPictures = -1;
    for (Decal& decal : m_decals)
    {
        decal.DeallocateSprites();
    }
    m_decals.clear();
}

// The home position is a snapshot of m_position, so set the position first; moving the item later
// does not update it. Null detaches the transform.
void MenuItem::SetTransform(Transform_i* transform)
{
    m_transform = transform;
    if (transform != nullptr)
    {
        transform->m_item = this;
        transform->m_homePosition = m_position;
    }
}

// A copied item shares its prototype's transform, whose m_item may still point at the prototype.
// This points it at the present item without recording the home position again, which SetTransform
// would do.
void MenuItem::SetTransformParent()
{
    if (m_transform != nullptr)
    {
        m_transform->m_item = this;
    }
}

// With y up and m_position at the top-left corner, the centre lies half a width to the right and
// half a height down. A group at (100, 500) and an 80 by 40 item at (20, -30) give (160, 450).
// Without a group the item's position is taken from the screen origin.
b2Vec2 MenuItem::GetPosition() const
{
    b2Vec2 const group = m_group != nullptr ? m_group->m_position : b2Vec2(0.0f, 0.0f);
    return b2Vec2(group.x + m_position.x + m_width * 0.5f, group.y + m_position.y - m_height * 0.5f);
}

// The pointer leads into m_buttonStates, so do not keep it across AddTexturedState, which may move
// the list's storage.
MenuItem::ButtonState* MenuItem::CurrentState()
{
    if (m_currentState < 0 || static_cast<std::size_t>(m_currentState) >= m_buttonStates.size())
    {
        return nullptr; // an index outside the list is no state
    }
    return &m_buttonStates[static_cast<std::size_t>(m_currentState)];
}

// Does nothing when the visibility is unchanged, so repeated calls do not restart the input delay.
// When showing, it turns on the unpressed pictures of the current state and hides the pressed and
// transition ones of every state.
void MenuItem::SetVisible(bool visible)
{
    if (visible == m_isVisible)
    {
        return;
    }
    m_isVisible = visible;
    // The sprites are switched here behind the drawing's back, so its record of what it last
    // showed no longer holds.
    m_drawnPictures = -1;
    for (std::size_t i = 0; i < m_buttonStates.size(); ++i)
    {
        ButtonState const& state = m_buttonStates[i];
        bool const current = visible && static_cast<int>(i) == m_currentState;
        Detail::SetShown(state.m_normal, current);
        Detail::SetShown(state.m_normalGlow, current);
        Detail::SetShown(state.m_overlay, current);
        for (Sprite* sprite :
             {state.m_pressedLeft, state.m_pressedLeftGlow, state.m_pressedRight, state.m_pressedRightGlow,
              state.m_transitionNormal, state.m_transitionOverlay, state.m_pressedOverlay})
        {
            Detail::HideSprite(sprite);
        }
    }
    for (Decal const& decal : m_decals)
    {
        Detail::SetShown(decal.m_sprite, visible);
        Detail::HideSprite(decal.m_transitionSprite);
    }
    if (visible)
    {
        m_inputDelayTimer = m_inputDelay;
        Tick(Detail::kImmediateTick); // every picture placed in this same frame
    }
}

// A disabled item stays as it is even when its group shows. With a transform, this starts the
// transition and flags it, and IsFullyShown is false until m_isShowing clears; without one, the
// item switches on at once.
void MenuItem::ShowMenuItem()
{
    if (m_isDisabled)
    {
        return;
    }
    if (m_transform != nullptr)
    {
        m_transform->ShowInitalise();
        m_isShowing = true;
        m_isHiding = false; // a show that interrupts a hide replaces it
    }
    else
    {
        SetVisible(true);
    }
}

void MenuItem::HideMenuItem()
{
    if (m_transform != nullptr)
    {
        m_transform->HideInitalise();
        m_isHiding = true;
        m_isShowing = false; // a hide that interrupts a show replaces it
    }
    else
    {
        SetVisible(false);
    }
    // An item on its way out gives up the press lock, so it cannot go on holding it while off
    // screen.
    if (m_mutualButtonLock == this)
    {
        m_mutualButtonLock = nullptr;
    }
    // Comes after the hide above, which has already made IsFullyShown false for this item, so the
    // search for a fully shown successor cannot pick it again.
    if (m_currentlyHighlightedMenuItem == this)
    {
        HandOverHighlight();
    }
}

// Both directions go straight through SetVisible, so the item appears or vanishes without running
// its transform.
void MenuItem::SetIsDisabled(bool disabled)
{
    m_isDisabled = disabled;
    if (disabled)
    {
        SetVisible(false);
        return;
    }
    // A hidden group does not tick its items, so pictures shown now would stay on screen: the item
    // shows now only in a group that is visible or showing, otherwise with its group's next show.
    if (m_group == nullptr || m_group->m_isVisible || m_group->m_isShowing)
    {
        SetVisible(true);
    }
}

// A hide requested on the group counts before the item itself has begun to hide. During a
// transition both this and IsFullyHidden are false, so one is not the negation of the other.
bool MenuItem::IsFullyShown() const
{
    return m_isVisible && !m_isShowing && !m_isHiding && (m_group == nullptr || !m_group->m_hideRequested);
}

// Mirrors IsFullyShown: an invisible item whose group has a show requested is no longer fully
// hidden.
bool MenuItem::IsFullyHidden() const
{
    return !m_isVisible && !m_isShowing && !m_isHiding && (m_group == nullptr || !m_group->m_showRequested);
}

// Runs the callback with direction 0 without changing the item's press or state itself; an item
// without a callback is left alone.
void MenuItem::RefreshData()
{
    if (m_callback)
    {
        // A copy: the callback may replace or clear itself while it runs.
        Callback const callback = m_callback;
        callback(*this, 0);
    }
}
} // namespace Engine::Menu
