#pragma once
// One element of a menu group: a button, an on/off switch, a two-sided rocker or a plain label. An
// item has a rectangle relative to its group (top-left corner, pixels, y up), textured states made of
// sprites on the drawing layer "Menu", decals, text records, an optional target group, a callback and
// an optional show/hide transform. MenuItem.cpp builds, shows and draws it; MenuItem_input.cpp is its
// reaction to touches and the pad. GL thread only.
//
// Ownership: an item owns its text records, state and decal lists and callbacks. The sprites belong to
// the scene's sprite registries: a copy shares them with its prototype, and no item frees a sprite
// (the scene release frees them all, so an item never touches a sprite while it is destroyed). The
// transform belongs to the group that stores the item (MenuGroup); prototypes own nothing. The
// statics that point at an item (the press lock, the highlight) are cleared when it is destroyed.
#include <box2d/box2d.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/drawing/DebugDraw.h"
#include "platform/stage/Types.h"

namespace Engine
{
class LayerDesc;
}

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}

namespace Engine::AD
{
class SoundBase_c;
}

namespace Engine::Menu
{
class MenuGroup;
class Transform_i;

class MenuItem
{
public:
    using Callback = std::function<void(MenuItem&, int)>;
    using Sprite = AdvancedSprite::AdvancedSprite_c;

    struct RenderType
    {
        enum Enum
        {
            TextOnly = 0,
            Debug = 1,
            Textured = 2,       // a counted press advances the state
            TexturedStatic = 3, // states do not advance; grey while pressed
        };
    };

    struct MenuItemParams
    {
        b2Vec2 m_position{0.0f, 0.0f};
        float m_width = 0.0f;
        float m_height = 0.0f;
        RenderType::Enum m_renderType = RenderType::TextOnly;
        std::string m_targetGroup;
        Callback m_callback;
    };

    struct Text
    {
        Text();
        std::string GetTextToDisplay() const;

        std::string m_text; // the text, or a localisation key
        std::string m_altText;
        Debug::DebugDraw_c::FontDescription m_font; // the debug font by default
        bool m_hasShadow = true;
        float m_shadowAlpha = 0.3f;
        float m_shadowOffset[2] = {-0.0026041667f, -0.0026041667f};
        Stage::Color3B m_colour;
        float m_opacity = 1.0f;
        float m_size = 24.0f;
        float m_spaceWidthFactor = 1.0f;
        float m_letterSpacingFactor = 1.0f;
        b2Vec2 m_offset{0.0f, 0.0f};
        int m_alignment = 3;
        bool m_localise = false;
        std::function<std::string(std::string const&)> m_formatter;
    };

    struct TexturedState
    {
        std::string m_normalSprite;
        std::string m_pressedLeftSprite;
        std::string m_pressedRightSprite;
        std::string m_overlaySprite;
        std::string m_pressedOverlaySprite;
        float m_pressedScale = 1.0f;
        b2Vec2 m_pressedOffset{0.0f, 0.0f};
        int m_zOrder = 0;
        int m_pressedZOrder = INT_MAX; // INT_MAX: m_zOrder
        int m_overlayZOrder = 0;
        int m_transitionZOrder = INT_MAX;        // INT_MAX: m_zOrder
        int m_transitionOverlayZOrder = INT_MAX; // INT_MAX: m_overlayZOrder
    };

    // A built state; every sprite borrowed from the sprite registries, null where there is none.
    struct ButtonState
    {
        Sprite* m_normal = nullptr;
        Sprite* m_normalGlow = nullptr;
        Sprite* m_pressedLeft = nullptr;
        Sprite* m_pressedLeftGlow = nullptr;
        Sprite* m_pressedRight = nullptr;
        Sprite* m_pressedRightGlow = nullptr;
        Sprite* m_transitionNormal = nullptr;
        Sprite* m_transitionOverlay = nullptr;
        Sprite* m_overlay = nullptr;
        Sprite* m_pressedOverlay = nullptr;
        float m_pressedScale = 1.0f;
        b2Vec2 m_pressedOffset{0.0f, 0.0f};
    };

    struct Decal
    {
        // Schedules both sprites for deletion and nulls them.
        void DeallocateSprites();

        Sprite* m_sprite = nullptr;
        Sprite* m_transitionSprite = nullptr;
        float m_scale[2] = {1.0f, 1.0f};
        float m_transitionScale[2] = {1.0f, 1.0f};
        b2Vec2 m_offset{0.0f, 0.0f}; // from the item's centre
    };

    MenuItem();
    explicit MenuItem(MenuItemParams const& params);
    // userData is accepted and not stored.
    MenuItem(b2Vec2 position, float width, float height, RenderType::Enum renderType, std::string targetGroup,
             Callback callback, void const* userData);
    MenuItem(MenuItem const& other) = default; // sprites and transform shared
    MenuItem& operator=(MenuItem const&) = delete;
    ~MenuItem();

    void Initialise(MenuItemParams const& params);

    // ---- building (MenuItem.cpp) ----
    void AddTexturedState(TexturedState const& state);
    // The pressed name stands for both halves; zero pressed offset.
    void AddTexturedState(std::string const& normal, std::string const& pressed, std::string const& overlay,
                          std::string const& pressedOverlay, float pressedScale, int zOrder,
                          int pressedZOrder, int overlayZOrder, int transitionZOrder,
                          int transitionOverlayZOrder);
    void AddDecal(std::string const& spriteName, b2Vec2 offset, b2Vec2 size, int zOrder, int transitionZOrder,
                  int frameRate, Stage::Color3B colour);
    void RemoveAllDecals();
    // Attaches (not owns) the transform and records the current position as its home.
    void SetTransform(Transform_i* transform);
    void SetTransformParent();
    // The centre in screen pixels.
    b2Vec2 GetPosition() const;

    // ---- showing, hiding, drawing (MenuItem.cpp) ----
    void SetVisible(bool visible);
    void ShowMenuItem();
    void HideMenuItem();
    // Enabling shows the item only while its group is visible or showing; otherwise the item shows
    // with its group.
    void SetIsDisabled(bool disabled);
    bool IsFullyShown() const;
    bool IsFullyHidden() const;
    void Tick(float dt);
    void RefreshData();
    // Where a text record is drawn: its offset (scaled, turned by minus the angle) from base, which is
    // the item's centre (plus the pressed offset for textured items); alignment 4 anchors at base,
    // any other at the item's left edge.
    b2Vec2 GetTextPosition(Text const& text, b2Vec2 const& base, float angle) const;

    // ---- input (MenuItem_input.cpp) ----
    void ProcessController(float dt);
    void ExecuteMenuItem(int direction);
    bool CanAcceptButtonPress() const;
    bool IsOverButton(b2Vec2 const& point, bool requireFullyShown) const;
    bool IsOverLeftSideOfButton(b2Vec2 const& point) const;
    bool HasSwiped() const;
    void Reset();
    void SetToOn();
    void HideAllButtonTexturesForState();
    void AddToRadioButtonGroup(MenuItem& other);
    // Does nothing: the highlight moves only through ForceIsHighlighted.
    void SetIsHighlighted() {}
    void ForceIsHighlighted(bool highlighted);
    static void SetSounds(AD::SoundBase_c& click, AD::SoundBase_c& switchUp, AD::SoundBase_c& switchDown);
    // Clears the sound pointers (the game's bank entries outlive every menu; tests use their own).
    static void ClearSounds();

    // The step of a held rocker stops doubling here.
    static constexpr int kMaxRepeatMultiplier = 1 << 30;

    MenuGroup* m_group = nullptr; // borrowed: the group that stores this item
    b2Vec2 m_position{0.0f, 0.0f};
    float m_rotation = 0.0f;
    float m_spinRate = 0.0f;
    float m_scale = 1.0f;
    b2Vec2 m_pressPoint{0.0f, 0.0f};
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_alpha = 1.0f;
    bool m_isVisible = false;
    bool m_isDisabled = false;
    bool m_isRocker = false;
    bool m_autoRepeat = true;
    bool m_fireOnPress = false;
    bool m_passTouchToTarget = false;
    float m_repeatStartDelay = 0.1f;
    float m_repeatTimer = 0.0f;
    float m_repeatStepTimer = 0.0f;
    int m_repeatMultiplier = 1;
    bool m_swipeHorizontal = false;
    bool m_swipeVertical = false;
    bool m_swipeDirectional = false;
    float m_inputDelay = 0.0f;
    float m_inputDelayTimer = 0.0f;
    float m_hitScale = 1.0f;
    int m_sortOrder = 0;
    bool m_wasLeftSide = false;
    bool m_ignorePresses = false;
    std::vector<Text> m_texts;
    Stage::Color3B m_colour;
    std::string m_targetGroup;
    Callback m_callback;
    int m_isPressed = 0;
    RenderType::Enum m_renderType = RenderType::TextOnly;
    int m_touchIndex = -1;
    std::function<void(MenuItem&, float)> m_tickCallback;
    std::vector<ButtonState> m_buttonStates;
    int m_currentState = 0;
    float m_highlightPhase = 0.0f;
    std::vector<Decal> m_decals;
    Transform_i* m_transform = nullptr; // borrowed (the storing group owns it)
    bool m_isShowing = false;
    bool m_isHiding = false;
    bool m_acceptsPresses = true;
    bool m_selectPressed = false;
    bool m_isSwitch = true;
    bool m_switchUp = true;
    bool m_isSelectable = true;
    bool m_isNavigable = true;
    bool m_textIgnoresGreyMode = false;
    // Which pictures the last drawing showed (state, press, half, transition, glow), or -1 after
    // anything else switched the item's sprites: an unchanged choice skips hiding the others again.
    int m_drawnPictures = -1;
    std::vector<MenuItem*> m_radioGroup;      // borrowed
    MenuItem* m_radioItemToRestore = nullptr; // borrowed

    static MenuItem* m_currentlyHighlightedMenuItem; // borrowed
    static LayerDesc* m_menuLayer;                   // borrowed: the layer "Menu"
    static MenuItem* m_mutualButtonLock;             // borrowed
    static AD::SoundBase_c* m_buttonClickSoundPtr;   // borrowed
    static AD::SoundBase_c* m_switchUpSoundPtr;      // borrowed
    static AD::SoundBase_c* m_switchDownSoundPtr;    // borrowed

private:
    // The current state, or null when the index is outside the list.
    ButtonState* CurrentState();
    static Sprite* MakeSprite(std::string const& name, int zOrder, bool additive);
    void DrawTextured(b2Vec2 const& anchor, float angle, float dt);
    void DrawDecals(b2Vec2 const& anchor, float angle, bool rehide);
    void DrawTexts(b2Vec2 const& anchor, float angle, float sizeScale, int zOrder);
    static bool ReadPad(char const* event);
    static void PlaySound(AD::SoundBase_c* sound);
    // The first slot with a new, unclaimed touch, or -1.
    static int FindFreeNewTouch();
    b2Vec2 TouchPointOrCentre() const;
    void HoldPress(float dt);
    void ReleasePress(bool released, bool swiped);
    void TryStartPress();
    void NavigateWithPad();
    // The nearest fully shown navigable item when this highlighted item hides.
    void HandOverHighlight();
};
} // namespace Engine::Menu
