#pragma once
// The twenty mixer buses as a fixed tree, reached through the mixer singleton; element n is bus n.
// What it does now: each bus knows its parent and carries its pause count and paused flag, and
// GetPaused walks the parent chain. Levels, mute counts, priorities and child lists are not built yet.
// GL thread only (the host's audio pause reaches it through the GL thread).
#include <cstdint>
#include <vector>

#include "engine/core/Singleton.h"

namespace Engine::AD
{
struct BUS
{
    enum Enum
    {
        NONE = 20, // no parent
    };
};

class Bus_c
{
public:
    Bus_c(std::int32_t id, std::int32_t parent) : m_id(id), m_parent(parent) {}

    // True when this bus or any ancestor has its paused flag set.
    bool GetPaused() const;

    // Callers change the counts in place: raise = count + 1; lower = max(0, count - 1); then
    // paused = count > 0.
    std::int32_t m_id;
    std::int32_t m_parent; // BUS::NONE for a root
    bool m_paused = false;
    std::int32_t m_pauseCount = 0;
};

class MasterMixer_c : public Templates::Singleton_c<MasterMixer_c>
{
    friend class Templates::Singleton_c<MasterMixer_c>;

public:
    static constexpr int kBusCount = 20;

    // Null for an id outside 0..19 (with a log line).
    Bus_c* GetBus(std::int32_t id);

    std::vector<Bus_c> m_buses; // indexed by bus id

private:
    MasterMixer_c();
};
} // namespace Engine::AD
