// The values the boot sets and the engine's services read; the live layer.
#include "engine/core/GameBase.h"

#include <algorithm>
#include <cstdint>

#include "platform/stage/SceneRunner.h"

namespace Engine
{
// Atomic because GetCurrentCamera reads it with an acquire load; null means no live layer.
std::atomic<GameBase_c*> GameBase_c::m_currentScene{nullptr};
float GameBase_c::m_totalGameTime = 0.0f;
unsigned int GameBase_c::m_deviceBaseMemory = 1024;
bool GameBase_c::m_useHiDefTextures = false;
float GameBase_c::m_deviceAspectRatio = 0.75f;
float GameBase_c::m_deviceScaleX = 1.0f;
float GameBase_c::m_deviceScaleY = 1.0f;
float GameBase_c::m_deviceScaleNarrowest = 1.0f;
// Both flags must be true for the IfNeeded conversions to act, so with these defaults colours pass
// through unchanged.
bool GameBase_c::m_greyModeEnabled = false;
bool GameBase_c::m_isGreyModeOn = true;

float GameBase_c::GetNarrowestWinLength()
{
    Stage::Size const size = Stage::SceneRunner::Instance().GetWinSize();
    return std::min(size.width, size.height);
}

float GameBase_c::GetWidestWinLength()
{
    Stage::Size const size = Stage::SceneRunner::Instance().GetWinSize();
    return std::max(size.width, size.height);
}

namespace
{
// Keeps 7% of the channel's own value as a faint tint, brightens by 1.35 and caps at 1. Pure red
// has luma 0.278, giving about 0.47 for red and 0.375 for green and blue.
float GreyChannel(float luma, float channel)
{
    return std::min(1.0f, (luma + 0.07f * channel) * 1.35f);
}

// The three weights add up to 1 and the 0.93 leaves room for the 0.07 that GreyChannel adds, so a
// neutral 0.5 becomes 0.5 before the brightening and 0.675 after it.
float Luma(float r, float g, float b)
{
    return (0.299f * r + 0.587f * g + 0.114f * b) * 0.93f;
}
} // namespace

Stage::Color4F GameBase_c::ConvertToGrey(Stage::Color4F colour)
{
    float const luma = Luma(colour.r, colour.g, colour.b);
    return Stage::Color4F{GreyChannel(luma, colour.r), GreyChannel(luma, colour.g),
                          GreyChannel(luma, colour.b), colour.a};
}

Stage::Color3B GameBase_c::ConvertToGrey(Stage::Color3B colour)
{
    float const r = colour.r / 255.0f;
    float const g = colour.g / 255.0f;
    float const b = colour.b / 255.0f;
    float const luma = Luma(r, g, b);
    // The cast truncates: pure red gives bytes 119, 95, 95. GreyChannel's cap at 1 keeps the
    // product within 255, so the byte cannot wrap.
    auto toByte = [](float c) { return static_cast<std::uint8_t>(c * 255.0f); };
    return Stage::Color3B{toByte(GreyChannel(luma, r)), toByte(GreyChannel(luma, g)),
                          toByte(GreyChannel(luma, b))};
}

Stage::Color4F GameBase_c::ConvertToGreyIfNeeded(Stage::Color4F colour)
{
    return m_greyModeEnabled && m_isGreyModeOn ? ConvertToGrey(colour) : colour;
}

Stage::Color3B GameBase_c::ConvertToGreyIfNeeded(Stage::Color3B colour)
{
    return m_greyModeEnabled && m_isGreyModeOn ? ConvertToGrey(colour) : colour;
}

Camera::Camera_c* GameBase_c::GetCurrentCamera()
{
    // Loaded once into a local, so the null test and the member access use the same pointer.
    GameBase_c* scene = m_currentScene.load(std::memory_order_acquire);
    return scene != nullptr ? scene->m_gameCamera.get() : nullptr;
}
} // namespace Engine
