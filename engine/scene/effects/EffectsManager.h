#pragma once
// The scene's effects manager: ticks its effects once per frame (only the ticks-when-paused list while
// the game is paused), deletes the owned ones that report done at the next clean-up, and releases them
// at scene end. Also keeps the peaks of the particle counters and draws them in debug mode 6.
#include <box2d/box2d.h>

#include <unordered_set>
#include <vector>

namespace Engine::Effects
{

class Effect_i;

class EffectsManager
{
public:
    EffectsManager();
    // Deletes every owned effect still listed (those that refused forced release among them);
    // not-owned ones are not touched.
    ~EffectsManager();
    EffectsManager(EffectsManager const&) = delete;
    EffectsManager& operator=(EffectsManager const&) = delete;

    // The manager owns the effect from now on, unless its not-owned flag is set. Null is ignored.
    void AddEffect(Effect_i* effect);
    void AddEffectThatTicksWhenPaused(Effect_i* effect);
    // The effect leaves both lists (and is deleted when owned) at the next clean-up.
    void RemoveEffect(Effect_i* effect);
    // Whether the effect is in the effects list (the ticks-when-paused list is not searched).
    bool EffectExists(Effect_i const* effect) const;
    void ApplyOffset(b2Vec2 const& offset);

    // One frame: clean-up, the effects list (unless paused), the ticks-when-paused list, the particle
    // counter peaks and debug text, clean-up again. Effects added meanwhile first tick next frame.
    void Tick(float dt, bool paused);
    // Ticks the effect in the slot; a done effect leaves the slot (null) and, when owned, goes on the
    // to-delete list.
    void TickAndDeleteIfDone(float dt, Effect_i*& slot);
    // Drops null entries, then removes (and, when owned, deletes) every effect scheduled for deletion.
    // Inside a tick walk it waits for the walk's own clean-up.
    void DeleteEffectsScheduledForDeleting();
    // Scene release: deletes every effect that agrees; those that refuse stay and keep ticking.
    // The ticks-when-paused list keeps only its owned refusers that are on no other list.
    // Called from inside a tick walk (a fade's callback that releases the scene) or from a deleted
    // effect's destructor, the effects that agree leave their slots at once, are not ticked again
    // and are deleted when the walk ends.
    void ReleaseAll();

    std::vector<Effect_i*> const& GetEffects() const { return m_effects; }
    std::vector<Effect_i*> const& GetEffectsThatTickWhenPaused() const { return m_effectsThatTickWhenPaused; }
    std::vector<Effect_i*> const& GetEffectsToDelete() const { return m_toDelete; }

    // Peaks of the per-frame particle counters, kept across frames.
    struct Peaks_s
    {
        int m_tickedParticleSystems = 0;
        int m_tickedParticles = 0;
        int m_culledParticleSystems = 0;
        int m_spritesUpdated = 0;
        int m_spritesCreated = 0;
    };
    Peaks_s const& GetPeaks() const { return m_peaks; }

private:
    void TickList(float dt, std::vector<Effect_i*>& list);
    void UpdateParticleCounters();
    // One round of asking every listed effect; those that agree go on the to-delete list and their
    // slots read null. Returns whether any agreed.
    bool AskForRelease();

    // Drops the effects of the ticks-when-paused list without deleting them (scene release), but
    // for the owned ones listed nowhere else.
    void DropTicksWhenPausedList();

    // Tick walks and the deletion loop under way: lists keep their length, nothing else is deleted.
    int m_walkDepth = 0;
    // The listed effects the manager owns, taken when they were added: a not-owned effect may be
    // freed by its owner at any time, so the destruction never reads one. Looked up, never walked.
    std::unordered_set<Effect_i const*> m_owned;

    std::vector<Effect_i*> m_effects;                   // owned unless an entry's not-owned flag is set
    std::vector<Effect_i*> m_effectsThatTickWhenPaused; // owned unless an entry's not-owned flag is set
    std::vector<Effect_i*> m_toDelete;                  // borrowed: entries of the two lists
    Peaks_s m_peaks;
};

} // namespace Engine::Effects
