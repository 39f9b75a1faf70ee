// The game object's frame, the run counters and the small queries entities ask many times a frame
// (those allocate nothing), the distance milestones, ResetGame and the pal combos.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/services/Analytics.h"
#include "engine/core/DebugPrintf.h"
#include "engine/main/Game.h"
#include "engine/core/Maths.h"
#include "engine/input/Controller.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/audio/AudioControllers.h"
#include "game/audio/AudioTune.h"
#include "game/audio/Speak.h"
#include "game/core/Announce.h"
#include "game/core/Clouds.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/phases/PhaseEntryBillboardBarrageBalloon.h"
#include "game/phases/PhaseManager.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
// Moves the run forward once a frame: audio and the pitch history come first, then the clock, fall
// speed and distance unless the scene is paused, then the touch sparks and gauges in either case.
// Tick copies the fall speed and its factor, and the fall speed queries read those copies. Two
// distances are kept: a running total, and a shown one that follows it only while the hero counts
// and drives the milestones and their billboards. The other methods reset the run, answer queries,
// or handle secret plans, parachute regions and pal combos.
std::int32_t const GravlinGame_c::kComboPairs[9][2] = {
    {1, 4}, {8, 1}, {6, 8}, {6, 7}, {5, 7}, {5, 4}, {3, 2}, {3, 1}, {3, 7},
};

namespace
{
constexpr float kTouchSparkInterval = 0.25f;

bool IsAliveForCounting(Entity::EntityGravlin_c const* hero)
{
    return hero != nullptr && hero->GetLifeState() == Engine::Entity::LifeState::Alive;
}
} // namespace

void GravlinGame_c::Tick(float dt)
{
    AD::AudioTune_c::Instance().Tick(dt); // the music ticks twice a frame: the engine's TickTune came first
    AD::AudioDucking_c::Instance().Tick(dt);
    AD::AudioNuclearBomb_c::Instance().Tick(dt);

    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    bool const paused = scene != nullptr && scene->m_paused;

    // Fed outside the paused check, so the history stays current for Recalibrate even during a
    // pause.
    m_devicePitchHistory.AddItem(Engine::Controller::Controller_c::Instance().GetRawDevicePitchInDegrees(),
                                 dt);

    if (Engine::Debug::DEBUG_DISPLAY_MODE == 17)
    {
        DrawDebugGrid();
    }

    if (!paused)
    {
        // Read here and cleared further down, so the training flag holds the shown distance for
        // one unpaused frame and has to be set again for the next.
        bool const heroCounts = IsAliveForCounting(GetGravlin()) && !m_trainingThisFrame;
        if (m_stopped)
        {
            m_fallSpeed = 0.0f;
        }
        else
        {
            m_time += dt;
            if (heroCounts)
            {
                m_timeAlive = m_time;
            }
        }
        AD::Speak_c::Instance().Tick(dt);
        AD::Speak_c::Instance().DisableSpeechThisFrame(false);

        // GetFallSpeedT reads these copies, so a speed changed later in the frame reaches the
        // queries after the next unpaused tick, not halfway through this one.
        m_tickFallSpeed = m_fallSpeed;
        m_tickSpeedFactor = m_speedFactor;
        m_previousShownDistance = m_shownDistance;
        // For example, dt 0.02 at speed 600 and factor 1 gives a step of 12, which adds 12 / 300 =
        // 0.04 to the distance.
        float const step = dt * m_fallSpeed * m_speedFactor;
        m_frameFallOffset = b2Vec2(0.0f, step);
        m_distance += step / 300.0f;
        if (heroCounts)
        {
            // When the hero counts again this jumps to the running total, so ground covered while
            // he did not is added in one frame.
            m_shownDistance = m_distance;
        }
        m_trainingThisFrame = false;
        ProcessDistanceBasedGameplay(dt, m_previousShownDistance * kFeetPerMetre,
                                     m_shownDistance * kFeetPerMetre);
        if (m_cloudManager != nullptr)
        {
            m_cloudManager->Tick(dt);
        }
        UpdateSpeedo(dt);
        RodivUvede_c::Instance().UpdateRururGauge(dt);
    }

    SpawnTouchSparks(dt);
    DrawSpeedo(dt);
    RodivUvede_c::Instance().DrawRururGauge(dt);
    Effects::Announce::ProcessOutstandingAnnouncements();
}

// Makes at most one spark per call, for the first slot with a started touch, and then ignores
// touches until the interval has run out.
void GravlinGame_c::SpawnTouchSparks(float dt)
{
    m_touchSparkTimer -= dt;
    if (m_touchSparkTimer > 0.0f)
    {
        return;
    }
    m_touchSparkTimer = 0.0f;
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
    {
        if (!controller.m_touchStarted[slot])
        {
            continue;
        }
        Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
        Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer("Menu");
        if (scene != nullptr && layer != nullptr)
        {
            auto* spark = new Engine::Effects::EffectsParticleSystem(
                layer, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
            if (spark->LoadFromPlist("Gravlin/Particles/TOUCH_SCREEN.plist"))
            {
                spark->SetPosition(controller.m_screenPosition[slot]);
                spark->m_zOrderValue = 100;
                spark->m_ticksWhenPaused = 1;
                spark->SetPersistent(true);
                scene->m_effectsManager.AddEffectThatTicksWhenPaused(spark);
                ++m_touchSparks;
            }
        }
        m_touchSparkTimer = kTouchSparkInterval;
        return;
    }
}

void GravlinGame_c::DrawDebugGrid()
{
    using Engine::Debug::DebugDraw_c;
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    float const w = window.width;
    float const h = window.height;
    Stage::Color4F const white{1.0f, 1.0f, 1.0f, 1.0f};
    DebugDraw_c::SetDrawLayer("DebugGraphicsSS");
    DebugDraw_c::DrawLine(b2Vec2(0.0f, 0.0f), b2Vec2(w, 0.0f), white);
    DebugDraw_c::DrawLine(b2Vec2(w, 0.0f), b2Vec2(w, h), white);
    DebugDraw_c::DrawLine(b2Vec2(w, h), b2Vec2(0.0f, h), white);
    DebugDraw_c::DrawLine(b2Vec2(0.0f, h), b2Vec2(0.0f, 0.0f), white);
    for (float f : {0.25f, 0.5f, 0.75f})
    {
        DebugDraw_c::DrawLine(b2Vec2(f * w, 0.0f), b2Vec2(f * w, h), white);
        DebugDraw_c::DrawLine(b2Vec2(0.0f, f * h), b2Vec2(w, f * h), white);
    }
    Engine::Camera::Camera_c* camera = Engine::Game_c::GetCurrentCamera();
    if (camera != nullptr)
    {
        b2Vec2 const origin = camera->ConvertScreenToWorld(b2Vec2(0.0f, 0.0f));
        b2Vec2 const corner = camera->ConvertScreenToWorld(b2Vec2(w, h));
        DebugDraw_c::DrawText(0.1f * w, 0.1f * w, "screen: %.1f %.1f   world: %.1f %.1f\n", 0.0, 0.0,
                              static_cast<double>(origin.x), static_cast<double>(origin.y));
        DebugDraw_c::DrawText(0.1f * w, 0.05f * w, "screen: %.1f %.1f   world: %.1f %.1f\n",
                              static_cast<double>(w), static_cast<double>(h), static_cast<double>(corner.x),
                              static_cast<double>(corner.y));
    }
    // The draw layer is shared state, so it is set again for later debug drawing; the name is
    // fixed, not the one found on entry.
    DebugDraw_c::SetDrawLayer("DebugGraphics");
}

// Returns the highest mark crossed between the two values, or 0 for none. From 400 to 600 gives
// 500, from 400 to 1100 gives 1000 in place of 500, and a long step from 1900 to 3100 gives 3000
// alone, with 2000 passed over.
int GravlinGame_c::MilestoneFeet(float previousFeet, float currentFeet)
{
    int milestone = 0;
    if (previousFeet < 500.0f && currentFeet >= 500.0f)
    {
        milestone = 500;
    }
    double const previousThousands = std::trunc(static_cast<double>(previousFeet) / 1000.0);
    double const currentThousands = std::trunc(static_cast<double>(currentFeet) / 1000.0);
    if (previousThousands != currentThousands)
    {
        milestone = static_cast<int>(1000.0 * currentThousands);
    }
    return milestone;
}

void GravlinGame_c::ProcessDistanceBasedGameplay(float dt, float previousFeet, float currentFeet)
{
    (void)dt;
    int const milestone = MilestoneFeet(previousFeet, currentFeet);
    if (milestone == 0)
    {
        return;
    }
    // Marks up to 20000 are all logged, later ones one in five: 21000 is not, 25000 is. The
    // billboard is asked for either way.
    if (milestone <= 20000 || milestone % 5000 == 0)
    {
        Engine::Analytics::LogEvent("Passed " + std::to_string(milestone) + "ft");
    }
    SendBillboard(milestone);
}

void GravlinGame_c::SendBillboard(int feet)
{
    // Only entries of ordinary difficulty carry milestones: difficulty 6 is scripted boss content.
    using Entry = PhaseEntryBillboardBarrageBalloon_c;
    int eligible = 0;
    Engine::Templates::Autolist<Entry>::ForEach(
        [&eligible](Entry& entry)
        {
            if (entry.m_difficulty != 6)
            {
                ++eligible;
            }
        });
    if (eligible == 0)
    {
        DebugPrintf("GAME: no billboard phase entry for the %d ft milestone; none sent\n", feet);
        return;
    }
    int pick = Engine::Maths::RandomIntegerRangeExclusive(0, eligible, -1);
    // Counts down over eligible entries only, as the difficulty test stops the decrement for
    // others: with pick at 2, two are passed and the third matches. The test must stay the same as
    // in the count above.
    Entry* chosen = Engine::Templates::Autolist<Entry>::FindFirst(
        [&pick](Entry& entry) { return entry.m_difficulty != 6 && pick-- == 0; });
    if (chosen == nullptr)
    {
        return;
    }
    std::string const number = std::to_string(feet);
    chosen->m_billboardText = number + "ft ** " + number + "ft ** ";
    chosen->Spawn();
    ++m_billboards;
}

void GravlinGame_c::ResetGame()
{
    // Tick forces the fall speed to 0 as long as this is set, so the distance stands still until
    // it is cleared.
    m_stopped = true;
    m_distance = 0.0f;
    m_shownDistance = 0.0f;
    m_previousShownDistance = 0.0f;
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    if (scene != nullptr)
    {
        scene->m_paused = false;
    }
    if (m_cloudManager != nullptr)
    {
        m_cloudManager->Reset();
    }
    if (m_statistics != nullptr)
    {
        m_statistics->ClearPerGame();
    }
    PhaseManager_c::Instance().EndGame();
    Engine::Game_c::DestroyAllEntities();
    if (scene != nullptr)
    {
        scene->m_effectsManager.ReleaseAll();
    }
    ShowSpeedo(false);
    // Zeroed a second time so that nothing done by the calls above can leave a distance behind for
    // the next run.
    m_distance = 0.0f;
    m_shownDistance = 0.0f;
    m_previousShownDistance = 0.0f;
}

Entity::EntityGravlin_c* GravlinGame_c::GetGravlin() const
{
    return m_gravlin.Get();
}

void GravlinGame_c::SetGravlin(Entity::EntityGravlin_c* hero)
{
    m_gravlin = hero;
}

// Maps the copied speed to 0 at kInitialSpeed or below and 1 at kFreefallTerminalVelocity or
// above. The last speed and its result are kept, so repeated calls at one speed skip the division.
float GravlinGame_c::GetFallSpeedT() const
{
    float const speed = m_tickFallSpeed * m_tickSpeedFactor;
    if (speed != m_fallSpeedTKey) // a speed that is not a number never matches: worked out each time
    {
        float const t = (speed - kInitialSpeed) / (kFreefallTerminalVelocity - kInitialSpeed);
        m_fallSpeedTKey = speed;
        m_fallSpeedTValue = std::clamp(t, 0.0f, 1.0f);
    }
    return m_fallSpeedTValue;
}

// Gives a fraction, not a number out of 100, on a line from half the initial speed up to terminal
// velocity. If those speeds were 200 and 1000, t of 0.5 would give (100 + 450) / 1000 = 0.55, and
// t of 0 would give 0.1.
float GravlinGame_c::GetFallSpeedPercent() const
{
    float const t = GetFallSpeedT();
    float const h = kInitialSpeed / 2.0f;
    if (t >= 1.0f)
    {
        return 1.0f;
    }
    if (t <= 0.0f)
    {
        return h / kFreefallTerminalVelocity;
    }
    return (h + t * (kFreefallTerminalVelocity - h)) / kFreefallTerminalVelocity;
}

// Takes the mean of the recorded pitches as the new rest position, held between -140 and -45; a
// mean of -30 becomes -45, which is also the answer for an empty history.
void GravlinGame_c::Recalibrate()
{
    int const count = m_devicePitchHistory.GetCount();
    if (count == 0)
    {
        m_tiltRestPitch = -45.0f;
        return;
    }
    // Summed from the newest backwards over the whole ring.
    float sum = 0.0f;
    int const newest = m_devicePitchHistory.GetNewestIndex();
    for (int i = 0; i < count; ++i)
    {
        // Adding count keeps the index from going negative: with 5 items and the newest at 1 the
        // order is 1, 0, 4, 3, 2.
        sum += m_devicePitchHistory.GetItem((newest - i + count) % count);
    }
    m_tiltRestPitch = std::clamp(sum / static_cast<float>(count), -140.0f, -45.0f);
}

// SouthPaw swaps the sides. A position exactly in the middle counts as left normally and as not
// left with SouthPaw, so the two settings stay exact opposites.
bool GravlinGame_c::IsOnLeftSideOfScreen(b2Vec2 const& position) const
{
    float const half = Stage::SceneRunner::Instance().GetWinSize().width / 2.0f;
    return m_options.m_data.SouthPaw ? position.x > half : position.x <= half;
}

void GravlinGame_c::CollectSecretPlans()
{
    ++m_plansCarried;
    ++m_plansCollected;
    RodivUvede_c::Instance().m_plansTaken = true;
    GravlinRulesStateMainGame_c::TriggerSecretPlansPulse();
}

// Carried plans stop at 0: losing 5 of 3 leaves 0. With none carried it returns without a pulse,
// unless n is 0, which still pulses.
void GravlinGame_c::LoseSecretPlans(unsigned n)
{
    if (n > 0 && m_plansCarried <= 0)
    {
        return;
    }
    // In 64 bits because n is unsigned and can be larger than the signed count can hold.
    std::int64_t const left = static_cast<std::int64_t>(m_plansCarried) - static_cast<std::int64_t>(n);
    m_plansCarried = left > 0 ? static_cast<std::int32_t>(left) : 0;
    GravlinRulesStateMainGame_c::TriggerSecretPlansPulse();
}

void GravlinGame_c::SecureSecretPlans(int n)
{
    m_plansCarried = 0;
    m_plansSecured += n;
    GravlinRulesStateMainGame_c::TriggerSecretPlansPulse();
}

bool GravlinGame_c::IsTrainingEnabled() const
{
    return m_rankManager.GetRawRank() == 0 && m_options.m_data.TrainingEnabled;
}

bool GravlinGame_c::UseAutoFire() const
{
    return m_options.m_data.UseAutoFire || m_options.m_data.UseVirtualJoystick;
}

// The success callback calls this again, so the member is filled afresh once the request has
// succeeded.
void GravlinGame_c::RequestFriendBestDistances()
{
    m_friendBestDistances = Engine::Network::GameCenter::Instance().GetFriendScoresForLeaderboard(
        "DistanceFallen", &OnRequestFriendBestDistanceSuccess);
}

void GravlinGame_c::OnRequestFriendBestDistanceSuccess()
{
    if (GravlinGame_c* game = Engine::Game_c::GetGravlinGame())
    {
        game->RequestFriendBestDistances();
    }
}

void GravlinGame_c::AddParachuteIgnoreRegion(std::string const& name, b2Vec2 const& centre, float radius)
{
    ParachuteIgnoreRegion& region = m_parachuteIgnoreRegions[name];
    region.centre = centre;
    region.radius = radius;
}

void GravlinGame_c::RemoveParachuteIgnoreRegion(std::string const& name)
{
    m_parachuteIgnoreRegions.erase(name);
}

// Strictly inside counts: a point 3 across and 4 down from a centre with radius 5 is outside, and
// a radius of 0 covers nothing.
bool GravlinGame_c::IsPositionOverParachuteIgnoreRegion(b2Vec2 const& position) const
{
    for (auto const& [name, region] : m_parachuteIgnoreRegions)
    {
        (void)name;
        float const dx = position.x - region.centre.x;
        float const dy = position.y - region.centre.y;
        if (std::sqrt(dx * dx + dy * dy) < region.radius)
        {
            return true;
        }
    }
    return false;
}

// True when both members of some pair are present, in any order and among other types. No pair
// names a type twice, so two pals of one type alone are no combo.
bool GravlinGame_c::IsACombo(std::vector<Entity::DoggyType::Enum> types)
{
    for (auto const& pair : kComboPairs)
    {
        bool const first = std::find(types.begin(), types.end(), pair[0]) != types.end();
        bool const second = std::find(types.begin(), types.end(), pair[1]) != types.end();
        if (first && second)
        {
            return true;
        }
    }
    return false;
}

// The flags line up with the input: types 4, 2, 1 give true, false, true, as 4 and 1 pair up while
// 2 matches neither. Duplicates are flagged separately.
std::vector<bool> GravlinGame_c::GetCombos(std::vector<Entity::DoggyType::Enum> types)
{
    std::vector<bool> result(types.size(), false);
    for (std::size_t i = 0; i < types.size(); ++i)
    {
        for (std::size_t j = i + 1; j < types.size(); ++j)
        {
            if (IsACombo({types[i], types[j]}))
            {
                result[i] = true;
                result[j] = true;
            }
        }
    }
    return result;
}

void GravlinGame_c::SetAutoOpenFrontendMenuTarget(int group, int item)
{
    m_autoOpenFrontendMenu = true;
    m_autoOpenFrontendMenuTarget[0] = group;
    m_autoOpenFrontendMenuTarget[1] = item;
}
} // namespace Gravlin
