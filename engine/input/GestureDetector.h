#pragma once
// The gesture detector singleton. What it does now: its per-frame Tick counts frames; no gestures are
// recognised yet.
#include <cstdint>

#include "engine/core/Singleton.h"

namespace Engine::Controller
{
class GestureDetector_c : public Templates::Singleton_c<GestureDetector_c>
{
    friend class Templates::Singleton_c<GestureDetector_c>;

public:
    void Tick(float dt);
    std::uint32_t GetTickCount() const { return m_ticks; }

private:
    GestureDetector_c() = default;
    std::uint32_t m_ticks = 0;
};
} // namespace Engine::Controller
