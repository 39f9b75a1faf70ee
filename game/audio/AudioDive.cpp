// The wind and dive controllers: gust and dive layer mixing, distant guns, the speed milestones, the
// sonic boom and the milestone particles.
#include "game/audio/AudioDive.h"

#include <cmath>

#include "engine/audio/Listener.h"
#include "engine/core/DebugPrintf.h"
#include "engine/main/Game.h"
#include "engine/core/Maths.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/audio/AudioMix.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/phases/PhaseManager.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::AD
{
// Drives looping wind and dive sounds from the fall speed f and fires one-time events as f passes
// its thresholds. The loops start silent, and each Tick then sets their volumes, crossfading two
// neighbouring layers. The dive also sets the target of the wind's level spring, so the wind sinks
// as the dive rises. Within a dive tick, old milestones are cleared first, then Milestones and
// Boom choose at most one effect, PlayMachEffect spawns it and TickMachEffect keeps its particles
// on the hero.
float AudioWind_c::DEFAULT_VOLUME = 0.0f;
char const* const AudioWind_c::kGustNames[3] = {"Gravlin/Audio/Ambience/Wind/gentle gusts_22L",
                                                "Gravlin/Audio/Ambience/Wind/medium gusts_22L",
                                                "Gravlin/Audio/Ambience/Wind/heavy gusts_22L"};
float AudioDive_c::DEFAULT_VOLUME = -5.0f;
char const* const AudioDive_c::kDiveNames[2] = {"Gravlin/Audio/Sfx/Bexo/Dive/dive 1 L",
                                                "Gravlin/Audio/Sfx/Bexo/Dive/dive 2 L"};
char const* const AudioDive_c::kAfterburnName = "Gravlin/Audio/Sfx/Bexo/Dive/afterburn";

namespace
{
constexpr Engine::AD::BUS::Enum kLoopBus = static_cast<Engine::AD::BUS::Enum>(11);
constexpr float kDegreesToRadians = 0.017453292f;
// Shared by Boom, which ducks these buses, and Reset, which lowers their mute counts.
constexpr int kBoomBuses[] = {10, 2, 17, 9};

Engine::AD::SourceHandle StartLoop(char const* name)
{
    // Started at silence, so a new loop isn't heard until a Tick gives it a volume.
    return Engine::AD::Sounds_c::Instance().PlayLoopingSound(kLoopBus, name, kSilencedB, 1.0f);
}

void SetVolume(Engine::AD::SourceHandle const& source, float dB)
{
    // An empty handle is skipped, so callers needn't check whether a loop has a source.
    if (source)
    {
        source->SetVolumedB(AtLeastSilence(dB));
    }
}

// The wind's response at strength s: piecewise linear through seven points at 0, 1/6, ..., 1.
float WindResponse(float s)
{
    static float const responseCurvePoints[7] = {0.05f, 0.4f, 0.5f, 0.75f, 0.8f, 0.9f, 0.95f};
    // The negated test sends NaN to the first point as well. Together with the test for 1 below it
    // keeps k between 0 and 5, so k + 1 stays inside the table.
    if (!(s > 0.0f))
    {
        return responseCurvePoints[0];
    }
    if (s >= 1.0f)
    {
        return responseCurvePoints[6];
    }
    // At s = 0.25, pos is 1.5 and k is 1, so the result lies halfway between 0.4 and 0.5, at 0.45.
    float const pos = s * 6.0f;
    int const k = static_cast<int>(pos);
    return responseCurvePoints[k] +
           (responseCurvePoints[k + 1] - responseCurvePoints[k]) * (pos - static_cast<float>(k));
}

// A crossfade over layers: lower fades, upper rises, the others silent.
void MixLayers(std::vector<Engine::AD::SourceHandle> const& layers, int lower, int upper, float x, float add)
{
    // Layers are matched by index, so an upper index past the end matches nothing and needs no
    // check by the caller. The added level goes to the two fading layers only.
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        int const index = static_cast<int>(i);
        float const level =
            index == lower ? FadeOutLeveldB(x) + add : (index == upper ? FadeInLeveldB(x) + add : kSilencedB);
        SetVolume(layers[i], level);
    }
}
} // namespace

AudioWind_c::AudioWind_c()
{
    StartLoops();
}

void AudioWind_c::StartLoops()
{
    // Clearing first keeps one handle per name in table order. Tick relies on this order, gentle
    // to heavy, when it picks layers by index.
    m_gusts.clear();
    for (char const* name : kGustNames)
    {
        m_gusts.push_back(StartLoop(name));
    }
}

AudioWind_c::~AudioWind_c()
{
    m_gusts.clear();
}

void AudioWind_c::Tick(float dt)
{
    // The level spring and the distant-gun timer stand still while silenced, because the return
    // comes before both.
    if (m_silenced)
    {
        for (Engine::AD::SourceHandle const& gust : m_gusts)
        {
            SetVolume(gust, kSilencedB);
        }
        return;
    }
    m_level.Process(dt);
    DistantGuns(dt);
    float r = WindResponse(m_strength);
    int lower = 0;
    float x = 0.0f;
    if (LiveHero() != nullptr)
    {
        // WindResponse stays within 0.05 to 0.95, so p runs from 0.1 to 1.9 and lower is 0 or 1,
        // which keeps both layers among the three gusts. At strength 0.5, r is 0.75 and p is 1.5:
        // medium and heavy gusts are mixed half and half, with a boost of -3.75 dB.
        float const p = 2.0f * r;
        lower = static_cast<int>(p);
        x = p - static_cast<float>(lower);
    }
    else
    {
        // Without a live hero the gentle gusts play alone with the lowest boost, -6 dB.
        r = 0.0f;
    }
    float const boost = r >= 1.0f ? -3.0f : (r <= 0.0f ? -6.0f : 3.0f * r - 6.0f);
    MixLayers(m_gusts, lower, lower + 1, x, boost + m_level.GetCurrent());
}

void AudioWind_c::DistantGuns(float dt)
{
    m_distantGunTimer -= dt;
    if (m_distantGunTimer > 0.0f)
    {
        return;
    }
    // A new random wait is drawn as each one ends, so the gaps between shots vary from 5 to 20
    // seconds.
    m_distantGunTimer = Engine::Maths::RandomFloatRange(5.0f, 20.0f);
    float const angle = Engine::Maths::RandomFloatRange(0.0f, 359.0f) * kDegreesToRadians;
    float const range = Engine::Maths::RandomFloatRange(1000.0f, 10000.0f);
    Engine::AD::Vec3_s const listener = Engine::AD::Listener_c::Instance().GetPosition();
    // Angle and range form a polar offset from the listener: 90 degrees at range 2000 puts the
    // shot about 2000 units along y from it.
    m_lastDistantGun = b2Vec2(listener.x + range * std::cos(angle), listener.y + range * std::sin(angle));
    SoundList_c::AMBIENCE_DISTANT_GUNS.Play(kSilencedB, m_lastDistantGun);
}

AudioDive_c::AudioDive_c()
{
    StartLoops();
}

void AudioDive_c::StartLoops()
{
    m_diveLayers.clear();
    for (char const* name : kDiveNames)
    {
        m_diveLayers.push_back(StartLoop(name));
    }
    m_afterburn = StartLoop(kAfterburnName);
}

AudioDive_c::~AudioDive_c()
{
    m_diveLayers.clear();
    m_afterburn.reset();
}

void AudioDive_c::Tick(float dt)
{
    // Returning here also freezes milestones, the boom timer and the particles; they go on from
    // where they were when the silence ends.
    if (m_silenced)
    {
        for (Engine::AD::SourceHandle const& layer : m_diveLayers)
        {
            SetVolume(layer, kSilencedB);
        }
        SetVolume(m_afterburn, kSilencedB);
        return;
    }
    m_level.Process(dt);
    Entity::EntityGravlin_c* const hero = LiveHero();
    float const f = hero != nullptr ? HeroFallSpeedT() : 0.0f;
    // Grows by 0.05 a second while f is at least 1 and drops to 0 the moment it isn't. The added
    // pitch q reaches its limit of 4 at an overspeed of 3, after 60 seconds; at 1.5 it is 2.
    m_overspeed = hero != nullptr && f >= 1.0f ? std::fmin(m_overspeed + 0.05f * dt, 5.0f) : 0.0f;
    float const q = m_overspeed >= 3.0f ? 4.0f : (m_overspeed <= 0.0f ? 0.0f : m_overspeed * 4.0f / 3.0f);

    int lower = 0;
    // At full speed lower stays 0 and x is 1, so the crossfade is entirely on the second layer.
    // Between 0 and 1, f is spread over the layers: with m_layerCount at 2, f = 0.4 gives lower 0
    // and x 0.4.
    float x = f >= 1.0f ? 1.0f : 0.0f;
    if (f > 0.0f && f < 1.0f)
    {
        float const span = f * static_cast<float>(m_layerCount - 1);
        lower = static_cast<int>(span);
        x = span - static_cast<float>(lower);
    }
    // At f = 0.5 the dive sits at -7 dB with pitch 0.825, and the wind's target is -3 dB.
    float const levelTerm = f >= 1.0f ? -2.0f : (f <= 0.0f ? -12.0f : 10.0f * f - 12.0f);
    float const pitch = f >= 1.0f ? 1.2f : (f <= 0.0f ? 0.45f : 0.45f + 0.75f * f);
    // Only the target is set here; AudioWind_c::Tick moves the spring toward it.
    AudioWind_c::Instance().m_level.SetTarget(f >= 1.0f ? -6.0f : (f <= 0.0f ? 0.0f : -6.0f * f));

    m_atTerminalVelocity = false;
    bool const mach1AtStart = m_mach1Reached;
    bool cleared = true;
    // A milestone is forgotten only once f has fallen kHysteresis below its threshold, so jitter
    // around the threshold doesn't replay its sound, speech and points. The lowest threshold is
    // tested first because falling below it clears the higher milestones as well.
    if (m_mach1Reached && f <= PhaseEntry_c::m_mach1T - kHysteresis)
    {
        m_mach1Reached = m_mach2Reached = m_terminalVelocityReached = false;
    }
    else if (m_mach2Reached && f <= PhaseEntry_c::m_mach2T - kHysteresis)
    {
        m_mach2Reached = m_terminalVelocityReached = false;
    }
    else if (m_terminalVelocityReached && f <= PhaseEntry_c::m_machTVT - kHysteresis)
    {
        m_terminalVelocityReached = false;
    }
    else
    {
        cleared = false;
    }
    // The second case catches particles still held when no milestone is set. A boom can fire after
    // terminal velocity was cleared, and its particles have no time limit, so nothing else would
    // stop them.
    if (cleared ||
        (!mach1AtStart && !m_mach2Reached && !m_terminalVelocityReached && !m_firstMachParticles.IsNull()))
    {
        SetVolume(m_afterburn, kSilencedB);
        ReleaseMachParticles();
    }

    int effect = -1;
    // Must run before Boom, which counts down the timer set here. Boom may also overwrite the
    // effect, so a boom wins over a mach effect chosen in the same tick.
    Milestones(f, dt, effect);
    Boom(dt, effect);
    if (effect >= 0)
    {
        PlayMachEffect(effect);
    }
    TickMachEffect(dt);

    MixLayers(m_diveLayers, lower, lower + 1, x, levelTerm + m_level.GetCurrent());
    for (int i : {lower, lower + 1})
    {
        // The upper index can lie past the last layer, and a handle can be empty, so both are
        // checked before the pitch is set.
        if (i >= 0 && i < static_cast<int>(m_diveLayers.size()) && m_diveLayers[static_cast<std::size_t>(i)])
        {
            m_diveLayers[static_cast<std::size_t>(i)]->SetPitch(pitch + q);
        }
    }
}

void AudioDive_c::Milestones(float f, float dt, int& effect)
{
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    GravlinGameStatistics_c* stats = game != nullptr ? game->m_statistics : nullptr;
    Speak_c& speak = Speak_c::Instance();
    // Thresholds are tested from the highest down and one branch runs per tick, so a jump straight
    // to terminal velocity doesn't play the lower milestones on the way.
    if (f >= PhaseEntry_c::m_machTVT)
    {
        m_atTerminalVelocity = true;
        if (!m_terminalVelocityReached)
        {
            // Restarted only when the milestone is newly reached. A dip within the hysteresis
            // pauses the count, and it goes on from the same value afterwards.
            m_timeAtTerminalVelocity = 0.0f;
            SoundList_c::SFX_PRE_SONIC_BOOM.Play(0.0f);
            // No effect is chosen here: the delay lets the mix sink first, and Boom asks for
            // effect 2 when it runs out.
            m_boomTimer = kBoomDelay;
            m_boomDuck.SetTarget(kSilencedB);
            m_boomDuck.SetAccel(18.0f);
            m_terminalVelocityReached = true;
            speak.PushCriticalConversation(Speak_c::WHO::BEXO, SoundList_c::SPEECH_BEXO_TERMINAL_VELOCITY);
            if (stats != nullptr)
            {
                ++stats->m_data.TotalTVReached;
                stats->m_changed = true;
            }
        }
        m_timeAtTerminalVelocity += dt;
        if (m_timeAtTerminalVelocity > m_bestTime && stats != nullptr)
        {
            stats->m_data.MostTimeAtTV = static_cast<std::uint32_t>(m_timeAtTerminalVelocity);
            stats->m_changed = true;
        }
        // The afterburn rises from -16 dB at the threshold to 0 at full speed: with tv at 0.8, f =
        // 0.9 gives -8. Testing f >= 1 first also keeps the divisor from being zero when tv is 1.
        float const tv = PhaseEntry_c::m_machTVT;
        SetVolume(m_afterburn,
                  f >= 1.0f ? 0.0f : (f <= tv ? -16.0f : -16.0f + 16.0f * (f - tv) / (1.0f - tv)));
    }
    else if (f >= PhaseEntry_c::m_mach2T)
    {
        if (!m_mach2Reached)
        {
            SoundList_c::SFX_MACH2.Play(0.0f);
            speak.PushCriticalConversation(Speak_c::WHO::BEXO, SoundList_c::SPEECH_BEXO_MAC_2);
            m_mach2Reached = true;
            effect = 1;
        }
        // The same ramp as at terminal velocity, but measured from the Mach 2 threshold. Mach 1
        // leaves the afterburn volume alone.
        float const m2 = PhaseEntry_c::m_mach2T;
        SetVolume(m_afterburn, f >= 1.0f ? 0.0f : -16.0f + 16.0f * (f - m2) / (1.0f - m2));
    }
    else if (f >= PhaseEntry_c::m_mach1T && !m_mach1Reached)
    {
        SoundList_c::SFX_MACH1.Play(0.0f);
        speak.PushCriticalConversation(Speak_c::WHO::BEXO, SoundList_c::SPEECH_BEXO_MAC_1);
        m_mach1Reached = true;
        effect = 0;
    }
}

void AudioDive_c::Boom(float dt, int& effect)
{
    // Held at exactly 0 once it runs out, which is what makes the comparisons with 0 below
    // reliable.
    m_boomTimer = m_boomTimer - dt > 0.0f ? m_boomTimer - dt : 0.0f;
    // Read before the spring moves, so a target set in this tick is heard from the next one. The
    // clamp keeps overshoot from lifting the buses above their normal level.
    float d = m_boomDuck.GetCurrent();
    d = d < kSilencedB ? kSilencedB : (d > 0.0f ? 0.0f : d);
    // The pending flag, raised while the timer runs, makes the boom fire once; without it a timer
    // resting at 0 would fire it on every tick.
    if (m_boomTimer == 0.0f && m_boomPending)
    {
        SoundList_c::SFX_SONIC_BOOM.Play(0.0f);
        // A much lower acceleration than the 18 used for the drop, so the mix returns more
        // gradually than it sank.
        m_boomDuck.SetAccel(2.0f);
        m_boomDuck.SetTarget(0.0f);
        RodivUvede_c::Instance().PostEscapeEvent(
            static_cast<RodivUvede_c::ESCAPE_EVENTS::Enum>(kEscapeEventSonicBoom));
        m_boomPending = false;
        effect = 2;
    }
    if (m_boomTimer != 0.0f)
    {
        m_boomPending = true;
    }
    m_boomDuck.Process(dt);
    if (LiveHero() != nullptr)
    {
        for (int bus : kBoomBuses)
        {
            AddBusOffsetClamped(bus, d);
        }
    }
}

void AudioDive_c::Reset()
{
    // Snapped, not retargeted, so a duck in progress ends at once.
    m_boomDuck.Snap(0.0f);
    m_silenced = false;
    if (m_boomPending)
    {
        // Lowers counts the boom never raised; a count at 0 stays at 0.
        for (int bus : kBoomBuses)
        {
            if (Engine::AD::Bus_c* b = Engine::AD::MasterMixer_c::Instance().GetBus(bus))
            {
                b->LowerMuteCount();
            }
        }
        m_boomPending = false;
    }
    m_timeAtTerminalVelocity = 0.0f;
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    if (game != nullptr && game->m_statistics != nullptr)
    {
        // Reloads the best time from the statistics; without a game or statistics the earlier
        // value stays.
        m_bestTime = static_cast<float>(game->m_statistics->m_data.MostTimeAtTV);
    }
}

void AudioDive_c::ReleaseMachParticles()
{
    for (Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem>* held :
         {&m_firstMachParticles, &m_secondMachParticles})
    {
        if (Engine::Effects::EffectsParticleSystem* system = held->Get())
        {
            // The scene's effects manager was given these systems, so they are stopped and
            // forgotten here, not deleted. Nulling the references is what tells TickMachEffect
            // that there is nothing left to follow.
            system->stopSystem();
        }
        *held = nullptr;
    }
}

namespace
{
// A particle system on "PlayLayer2SS" at the world point, handed to the scene's effects manager; null
// without a scene, the layer or the list.
Engine::Effects::EffectsParticleSystem* SpawnParticles(char const* list, b2Vec2 const& world)
{
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer("PlayLayer2SS");
    if (scene == nullptr || layer == nullptr)
    {
        return nullptr;
    }
    auto* system =
        new Engine::Effects::EffectsParticleSystem(layer, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
    if (!system->LoadFromPlist(list))
    {
        return nullptr; // the layer's node owns it and frees it
    }
    system->SetPositionInWorldSpace(world);
    scene->m_effectsManager.AddEffect(system);
    return system;
}
} // namespace

void AudioDive_c::PlayMachEffect(int level)
{
    // The level also indexes m_machEffects at the end, so the check protects that array too.
    if (level < 0 || level > 2)
    {
        DebugPrintf("DIVE: mach effect %d is not a level; nothing played\n", level);
        return;
    }
    // Stops the previous set before the members are overwritten; otherwise its systems would run
    // on with nothing here to stop them.
    ReleaseMachParticles();
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c* hero = game != nullptr ? game->GetGravlin() : nullptr;
    b2Vec2 const where = hero != nullptr ? hero->GetPositionWithOffset() : b2Vec2(0.0f, 0.0f);
    // The result isn't kept, so the shockwave stays where it was spawned while the other particles
    // follow the hero.
    SpawnParticles("Gravlin/Particles/BOMB_SHOCKWAVE.plist", where);
    if (level == 2)
    {
        m_firstMachParticles = SpawnParticles("Gravlin/Particles/TERMINAL_VELOCITY.plist", where);
        m_secondMachParticles = SpawnParticles("Gravlin/Particles/TV_SPARKS.plist", where);
        // -1 means no time limit: these particles last until a milestone is cleared or another
        // effect replaces them.
        m_particleTimer = -1.0f;
    }
    else
    {
        m_firstMachParticles = SpawnParticles("Gravlin/Particles/MACH_SPEED.plist", where);
        if (hero != nullptr && hero->IsInFastfall())
        {
            hero->TriggerFastfallTrail();
        }
        m_particleTimer = kMachParticleTime;
    }
    if (game != nullptr)
    {
        game->m_points += level == 2
                              ? GravlinGame_c::PointsPerTerminalVelocity
                              : (level == 1 ? GravlinGame_c::PointsPerMach2 : GravlinGame_c::PointsPerMach1);
        game->PulseSpeedo();
    }
    ++m_machEffects[level];
}

void AudioDive_c::TickMachEffect(float dt)
{
    // The first reference stands for the whole set: once it is null, neither following nor the
    // countdown runs, even if a second system is still held.
    if (m_firstMachParticles.IsNull())
    {
        return;
    }
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c* hero = game != nullptr ? game->GetGravlin() : nullptr;
    if (hero != nullptr)
    {
        Engine::Camera::Camera_c* camera = Engine::Game_c::GetCurrentCamera();
        b2Vec2 const world = hero->GetPositionWithOffset();
        b2Vec2 const screen = camera != nullptr ? camera->ConvertWorldToScreen(world) : world;
        for (Engine::Effects::EffectsParticleSystem* system :
             {m_firstMachParticles.Get(), m_secondMachParticles.Get()})
        {
            if (system != nullptr)
            {
                system->SetPosition(screen);
            }
        }
    }
    // An exact comparison works because -1 is only ever assigned: a countdown that reaches 0 or
    // below is set to 0, so it can't arrive at -1 by itself.
    if (m_particleTimer == -1.0f)
    {
        return;
    }
    m_particleTimer -= dt;
    if (m_particleTimer <= 0.0f)
    {
        m_particleTimer = 0.0f;
        ReleaseMachParticles();
    }
}
} // namespace Gravlin::AD
