#pragma once
// Small sprite and touch helpers shared by the menu's source files.
#include <algorithm>
#include <cstdint>

#include "engine/input/Controller.h"
#include "engine/scene/sprites/AdvancedSprite.h"

namespace Engine::Menu::Detail
{
// The tick an item runs at once to show a changed state in the same frame.
inline constexpr float kImmediateTick = 1.0f / 60.0f;

// An opacity 0..1 as a sprite opacity 0..255 (NaN and negatives give 0).
inline std::uint8_t ToOpacity(float alpha)
{
    float const value = alpha * 255.0f;
    return value > 0.0f ? static_cast<std::uint8_t>(std::min(value, 255.0f)) : std::uint8_t{0};
}

// A touch slot index of the controller (-1 and others are none).
inline bool IsTouchSlot(int slot)
{
    return slot >= 0 && slot < Controller::Controller_c::kSlotCount;
}

inline void SetShown(AdvancedSprite::AdvancedSprite_c* sprite, bool visible)
{
    if (sprite != nullptr)
    {
        sprite->setVisible(visible);
    }
}

inline void HideSprite(AdvancedSprite::AdvancedSprite_c* sprite)
{
    SetShown(sprite, false);
}
} // namespace Engine::Menu::Detail
