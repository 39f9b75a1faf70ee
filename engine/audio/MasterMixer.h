#pragma once
// The twenty mixer buses as a fixed tree, reached through the mixer; element n is bus n. A bus gives
// its sources a level in dB (its own plus a per-frame offset, summed up the parent chain), a mute and
// a pause state (set on it or on an ancestor) and the priority with which they compete for voices.
// Levels in dB. Counts and offsets change under the audio core's mix lock, so the host's audio pause
// may run on its own thread while the GL thread plays and ticks.
#include <cstdint>
#include <vector>

namespace Engine::AD
{
struct BUS
{
    enum Enum : std::int32_t
    {
        BUS_0 = 0,
        BUS_1 = 1,
        NONE = 20, // no parent; ends a child list
    };
};

struct TYPE
{
    enum Enum : std::int32_t
    {
        TYPE_0 = 0,
        TYPE_1 = 1,
        TYPE_2 = 2,
        TYPE_3 = 3,
    };
};

class Bus_c
{
public:
    struct PRIORITY
    {
        enum Enum : std::int32_t
        {
            LOW = 0,
            NORMAL = 1,
            CRITICAL = 2,
        };
    };

    /// children is read up to (not including) the first BUS::NONE; null means none.
    Bus_c(BUS::Enum id, TYPE::Enum type, PRIORITY::Enum priority, float volumedB, BUS::Enum parent,
          BUS::Enum const* children);

    float GetVolumedB() const { return m_volumedB; }
    PRIORITY::Enum GetPriority() const { return m_priority; }
    BUS::Enum GetId() const { return m_id; }
    BUS::Enum GetParent() const { return m_parent; }
    std::vector<BUS::Enum> const& GetChildren() const { return m_children; }
    /// True when this bus or an ancestor has its paused flag set.
    bool GetPaused() const;
    /// True when this bus or an ancestor has its muted flag set.
    bool GetMuted() const;
    /// Volume plus frame offset of this bus and of every ancestor.
    float GetCumBusVolumedB() const;
    /// True while a source started on this bus or on a descendant is still listed.
    bool IsActive() const;

    /// The count operations of every caller: raise = count + 1, lower = max(0, count - 1), and the
    /// flag follows as count > 0.
    void RaisePauseCount();
    void LowerPauseCount();
    void RaiseMuteCount();
    void LowerMuteCount();
    std::int32_t GetPauseCount() const { return m_pauseCount; }
    std::int32_t GetMuteCount() const { return m_muteCount; }

    /// Adds (never assigns) to this frame's offset; the audio tick resets it to 0 at its end.
    void AddFrameOffsetdB(float dB);
    float GetFrameOffsetdB() const { return m_frameOffsetdB; }
    void ResetFrameOffset() { m_frameOffsetdB = 0.0f; }

    /// Sources started on this bus and not yet pruned (the voice manager keeps it).
    void CountStarted() { ++m_playingCount; }
    void CountPruned();
    std::int32_t GetPlayingCount() const { return m_playingCount; }

private:
    BUS::Enum m_id;
    TYPE::Enum m_type; // stored classification; nothing reads it
    PRIORITY::Enum m_priority;
    BUS::Enum m_parent;
    std::vector<BUS::Enum> m_children;
    bool m_muted = false;
    std::int32_t m_muteCount = 0;
    bool m_paused = false;
    std::int32_t m_pauseCount = 0;
    float m_volumedB;
    float m_frameOffsetdB = 0.0f;
    std::int32_t m_playingCount = 0;
};

/// The one mixer. It lives for the whole process (never destroyed), so static sound groups and
/// entries that are destroyed at exit still find their buses.
class MasterMixer_c
{
public:
    static constexpr int kBusCount = 20;

    static MasterMixer_c& Instance();

    /// Null for an id outside 0..19 (with a log line).
    Bus_c* GetBus(std::int32_t id);
    /// Every bus's frame offset back to 0 (end of the audio tick).
    void ResetFrameOffsets();

    std::vector<Bus_c> m_buses; // indexed by bus id

private:
    MasterMixer_c();
};
} // namespace Engine::AD
