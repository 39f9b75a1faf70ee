// The phase manager: tables and bags, random choice, the special-spawn timers and the run.
#include "game/phases/PhaseManager.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/Clouds.h"
#include "game/core/EffectSprites.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/AutoSpawnPicker.h"
#include "game/phases/FormationTables.h"
#include "game/phases/PhaseCache.h"
#include "game/phases/PhaseEntryBarrageBalloons.h"
#include "game/phases/PhaseEntryBombers.h"
#include "game/phases/PhaseEntryBullion.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntryFlak.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "game/phases/PhaseEntryGunship.h"
#include "game/phases/PhaseEntryMines.h"
#include "game/phases/PhaseEntryMissiles.h"
#include "game/phases/PhaseEntryRodivUvede.h"
#include "game/phases/PhaseEntrySecretPlans.h"
#include "game/phases/PhaseEntryWeather.h"
#include "game/phases/PhaseTrace.h"

namespace Gravlin
{
// Runs the game's sequence of phases and what is spawned around it. Phases are filed by difficulty
// and entries by type and difficulty; draws walk a bag with a cursor and reshuffle it when it is
// used up. StartGame sets up the run's state, after which Process counts the spawn timers, drops
// specials, follows gunner and pirate mode, and either advances the current phase or waits out the
// gap before the next. Boss fights are requested through flags and loaded later by
// CheckForPendingBossFight, and EndBossFight returns to the normal sequence.
Engine::AD::SoundBuffer_c PhaseManager_c::m_alertSounds(2, true, false);

// Room is made before playing, so when there is none the alert is dropped rather than queued. The
// source is filed after Play so that the buffer can account for it next time.
void PhaseManager_c::SoundAlert()
{
    if (!m_alertSounds.MakeRoom())
    {
        return;
    }
    Engine::AD::SourceHandle source;
    AD::SoundList_c::AMBI_SHELL_BLAST.Play(-96.0f, 0.0f, 1.0f, source);
    m_alertSounds.File(source);
}

namespace
{
constexpr float kStatusTime = 2.0f;
constexpr float kOpenAllFeetRank0 = 6000.0f;
constexpr float kOpenAllFeet = 4000.0f;
constexpr float kTrainingOffFeet = 1000.0f;
constexpr float kGunnerStartDelay = 5.0f;

PhaseManager_c::PalType const STANDARD_DOG_TYPES[] = {Entity::EntityDoggy_c::Type::Normal};

// Each step swaps element i with one from 0 to i, itself included, which gives every order about
// the same chance. Bags of fewer than two elements are left alone.
template <typename T>
void Shuffle(std::vector<T>& bag)
{
    for (std::size_t i = 1; i < bag.size(); ++i)
    {
        std::size_t const j = static_cast<std::size_t>(lrand48()) % (i + 1);
        std::swap(bag[i], bag[j]);
    }
}

// The bag shuffle applied to the elements from the second to the last.
template <typename T>
void ShuffleAfterFirst(std::vector<T>& bag)
{
    for (std::size_t i = 2; i < bag.size(); ++i)
    {
        // For i = 2 this yields 1 or 2 and for i = 3 it yields 1 to 3, so index 0 is never picked
        // and the first element stays put.
        std::size_t const j = 1 + static_cast<std::size_t>(lrand48()) % i;
        std::swap(bag[i], bag[j]);
    }
}

Entity::EntityGravlin_c* Hero()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->GetGravlin() : nullptr;
}

bool HeroAlive(Entity::EntityGravlin_c const* hero)
{
    return hero != nullptr && hero->GetLifeState() == 0;
}

float Feet(GravlinGame_c const& game)
{
    return game.m_shownDistance * GravlinGame_c::kFeetPerMetre;
}
} // namespace

// ---- PhaseSkill_c ----

void PhaseSkill_c::SetSkillLevel(float level)
{
    m_skillLevel = level;
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    float const t = std::clamp(game != nullptr ? game->GetFallSpeedT() : 0.0f, 0.0f, 1.0f);
    float const base = 3.0f + 2.0f * t;
    if (level >= 100.0f)
    {
        m_factor = 1.0f;
    }
    else if (level <= 0.0f)
    {
        m_factor = base;
    }
    else
    {
        // A straight line from the base at level 0 to 1 at level 100. With t = 0.5 the base is 4,
        // and level 25 then gives 4 + 25 * (1 - 4) / 100 = 3.25.
        m_factor = base + level * (1.0f - base) / 100.0f;
    }
}

// Level 0 is set again on each call so that the factor follows the current fall speed; a level set
// between calls is overwritten.
void PhaseSkill_c::Process(float dt)
{
    (void)dt;
    SetSkillLevel(0.0f);
}

// ---- boot and tables ----

PhaseManager_c::PhaseManager_c() : m_palBag(std::begin(STANDARD_DOG_TYPES), std::end(STANDARD_DOG_TYPES)) {}

PhaseManager_c::~PhaseManager_c() = default;

// The cache pointer doubles as the mark that the content is built. The shape tables are created
// ahead of the cache, so they are in place while its constructor runs; keep that order.
void PhaseManager_c::CreatePhases()
{
    if (m_phaseCache != nullptr)
    {
        DebugPrintf("PHASES: the content exists already; not built again\n");
        return;
    }
    Coins::CoinShapeDescription_s::CreateTable();
    HeliMines::HeliMineShapeDescription_s::CreateTable();
    Mines::MineShapeDescription_s::CreateTable();
    m_phaseCache = std::make_shared<PhaseCache_c>();
    std::fill(std::begin(m_phaseCursor), std::end(m_phaseCursor), 0);
}

// The table keeps a bare pointer, so a phase has to be taken out through RemovePhase before it is
// destroyed.
void PhaseManager_c::AddPhase(Phase_c& phase)
{
    int const d = phase.m_difficulty;
    if (d < 0 || d >= DIFFICULTY::kCount)
    {
        DebugPrintf("PHASES: phase %s has difficulty %d; not filed\n", phase.m_name.c_str(), d);
        return;
    }
    m_phaseTables[d].push_back(&phase);
}

void PhaseManager_c::AddPhaseEntry(PhaseEntry_c& entry)
{
    int const t = entry.m_type;
    int const d = entry.m_difficulty;
    if (t < 0 || t >= TYPE::kCount || d < 0 || d >= DIFFICULTY::kCount)
    {
        DebugPrintf("PHASES: entry %s has type %d, difficulty %d; not filed\n", entry.m_name.c_str(), t, d);
        return;
    }
    m_entryBags[t][d].push_back(&entry);
}

void PhaseManager_c::RemovePhase(Phase_c& phase)
{
    for (int d = 0; d < DIFFICULTY::kCount; ++d)
    {
        auto& table = m_phaseTables[d];
        table.erase(std::remove(table.begin(), table.end(), &phase), table.end());
        // A shorter table must not leave the cursor beyond its end: with five phases and cursor 5,
        // a removal gives size 4 and cursor 4, which still reads as used up.
        m_phaseCursor[d] = std::min(m_phaseCursor[d], table.size());
    }
    if (m_currentPhase == &phase)
    {
        m_currentPhase = nullptr;
    }
}

// The bag is found from the entry's present type and difficulty, so neither may change between
// filing and removal, or the pointer would stay behind in the old bag. RemovePhase searches all
// the tables and has no such need.
void PhaseManager_c::RemovePhaseEntry(PhaseEntry_c& entry)
{
    int const t = entry.m_type;
    int const d = entry.m_difficulty;
    if (t < 0 || t >= TYPE::kCount || d < 0 || d >= DIFFICULTY::kCount)
    {
        return;
    }
    auto& bag = m_entryBags[t][d];
    bag.erase(std::remove(bag.begin(), bag.end(), &entry), bag.end());
    m_entryBagCursor[t][d] = std::min(m_entryBagCursor[t][d], bag.size());
}

// Picks the first listed phase with that name and resets it before use; the outgoing phase is not
// unloaded here. An unknown name leaves no current phase, which IsPhaseFinished reports as
// finished, while Process has nothing to advance until another load.
void PhaseManager_c::LoadPhase(std::string const& name)
{
    Phase_c* const phase =
        Engine::Templates::Autolist<Phase_c>::FindFirst([&name](Phase_c& p) { return p.m_name == name; });
    if (phase == nullptr)
    {
        DebugPrintf("PHASES: no phase named \"%s\"; no phase loaded\n", name.c_str());
        m_currentPhase = nullptr;
        return;
    }
    m_currentPhase = phase;
    PrintStatus(" Load Phase : " + phase->m_name);
    phase->Reset();
    PhaseTrace::Loaded(phase->m_name);
}

void PhaseManager_c::RandomisePhaseTable(int difficulty)
{
    if (difficulty < 0 || difficulty >= DIFFICULTY::kCount)
    {
        return;
    }
    std::vector<Phase_c*>& table = m_phaseTables[difficulty];
    std::size_t& cursor = m_phaseCursor[difficulty];
    if (table.size() < 2)
    {
        cursor = 0;
        return;
    }
    if (cursor < table.size())
    {
        return;
    }
    // The last name is copied before the shuffle so that the new round does not open with the
    // phase that closed the old one. If A, B, C becomes C, A, B, the cursor starts at 1 and C sits
    // out this round.
    std::string const last = table.back()->m_name;
    Shuffle(table);
    cursor = table.front()->m_name == last ? 1 : 0;
}

void PhaseManager_c::RandomisePhaseTables()
{
    for (int d = 0; d < DIFFICULTY::kCount; ++d)
    {
        RandomisePhaseTable(d);
    }
}

// ---- random choice ----

PhaseEntry_c* PhaseManager_c::GetRandomEntry(int type, int difficulty)
{
    if (type < 0 || type >= TYPE::kCount || difficulty < 0 || difficulty >= DIFFICULTY::kCount)
    {
        return nullptr;
    }
    std::vector<PhaseEntry_c*>& bag = m_entryBags[type][difficulty];
    if (bag.empty())
    {
        return nullptr;
    }
    if (bag.size() == 1)
    {
        return bag.front();
    }
    std::size_t& cursor = m_entryBagCursor[type][difficulty];
    if (cursor >= bag.size())
    {
        PhaseEntry_c* const last = bag.back();
        Shuffle(bag);
        cursor = bag.front() == last ? 1 : 0;
    }
    return bag[cursor++];
}

// Turns a type number into a draw among the entries of one class. A type without a case of its
// own, out-of-range numbers included, ends in the mines default, so a new type needs a case here.
PhaseEntry_c* PhaseManager_c::GetRandomSpawnByType(int type)
{
    switch (type)
    {
    case TYPE::ZEP_BOUNCE:
        return RandomEntryOfClass<PhaseEntryBarrageBalloons_c>("ZEP_BOUNCE");
    case TYPE::ZEP_WRECKING_BALL:
        return RandomEntryOfClass<PhaseEntryWreckingballBarrageBalloon_c>("ZEP_WRECKING_BALL");
    case TYPE::ZEP_NUCLEAR:
        return RandomEntryOfClass<PhaseEntryNuclearBarrageBalloon_c>("ZEP_NUCLEAR");
    case TYPE::FOKKER:
        return RandomEntryOfClass<PhaseEntryFokkers_c>("FOKKER");
    case TYPE::BOMBER:
        return RandomEntryOfClass<PhaseEntryBombers_c>("BOMBER");
    case TYPE::MISSILES:
        return RandomEntryOfClass<PhaseEntryMissiles_c>("MISSILES");
    case TYPE::FLAK:
        return RandomEntryOfClass<PhaseEntryFlak_c>("FLAK");
    case TYPE::COINS:
        return RandomEntryOfClass<PhaseEntryCoins_c>("COINS");
    case TYPE::SECRET_PLANS:
        return RandomEntryOfClass<PhaseEntrySecretPlans_c>("SECRET_PLANS");
    case TYPE::BULLION:
        return RandomEntryOfClass<PhaseEntryBullion_c>("BULLION");
    case TYPE::TRAINING_PARACHUTE:
        return RandomEntryOfClass<PhaseEntryTrainingParachute_c>("TRAINING_PARACHUTE");
    case TYPE::ZEP_DOGGY_NORMAL:
        return RandomEntryOfClass<PhaseEntryDoggyNormalBarrageBalloon_c>("ZEP_DOGGY_NORMAL");
    case TYPE::ZEP_HEALTH:
        return RandomEntryOfClass<PhaseEntryHealthBarrageBalloon_c>("ZEP_HEALTH");
    default:
        return RandomEntryOfClass<PhaseEntryMines_c>("MINES");
    }
}

PhaseManager_c::PalType PhaseManager_c::GetRandomPet(std::vector<PalType> const& present)
{
    if (m_palBag.empty())
    {
        return Entity::EntityDoggy_c::Type::None;
    }
    // The number of draws is bounded by the bag size, so the search ends with None when the draws
    // bring up only kinds already present.
    for (std::size_t tries = 0; tries < m_palBag.size(); ++tries)
    {
        if (m_palBagCursor >= m_palBag.size())
        {
            if (m_palBag.size() == 1)
            {
                m_palBagCursor = 0;
            }
            else
            {
                PalType const last = m_palBag.back();
                Shuffle(m_palBag);
                m_palBagCursor = m_palBag.front() == last ? 1 : 0;
            }
        }
        PalType const kind = m_palBag[m_palBagCursor++];
        if (std::find(present.begin(), present.end(), kind) == present.end())
        {
            return kind;
        }
    }
    return Entity::EntityDoggy_c::Type::None;
}

void PhaseManager_c::CheckForNewPets()
{
    m_palBag.push_back(Entity::EntityDoggy_c::Type::Normal);
    m_palBag.push_back(Entity::EntityDoggy_c::Type::CoinMagnet);
    m_palBag.push_back(Entity::EntityDoggy_c::Type::Girl);
    Shuffle(m_palBag);
    m_palBagCursor = 0;
}

// ---- special-spawn timers ----

void PhaseManager_c::ResetHealthBalloonSpawn()
{
    m_healthBalloonTimer = Engine::Maths::RandomFloatRange(m_specialSpawnTimeMin, m_specialSpawnTimeMax);
    // Keeps the two balloons apart, counted from now and not from the new health timer. If the gap
    // were 10 s, a pal balloon due in 4 s would move to 10 s, and one due in 15 s would keep its
    // time.
    if (m_palBalloonTimer < m_timeBetweenHealthAndPetMin)
    {
        m_palBalloonTimer = m_timeBetweenHealthAndPetMin;
        m_palBalloonX = -1.0f;
    }
}

void PhaseManager_c::ResetDoggySpawn(bool halve)
{
    m_palBalloonTimer = Engine::Maths::RandomFloatRange(m_specialSpawnTimeMin, m_specialSpawnTimeMax);
    if (halve)
    {
        m_palBalloonTimer *= 0.5f;
    }
    m_palOverride = -1;
}

void PhaseManager_c::ResetSecretPlansSpawn()
{
    m_secretPlansTimer =
        Engine::Maths::RandomFloatRange(SECRET_PLAN_TIME_UNTIL_SPAWN_MIN, SECRET_PLAN_TIME_UNTIL_SPAWN_MAX);
    m_snapPlansToDrop = false;
}

// All four conditions must hold. Within Process this runs ahead of ProcessGunshipAndGunnerLogic,
// so the gunner flag it reads is the one from the previous frame.
bool PhaseManager_c::ShouldSpecialsSpawn() const
{
    return HeroAlive(Hero()) && !AutoSpawnPicker_c::Instance().m_tolvoMode && !DoingBossFight() &&
           !m_gunnerMode;
}

// ---- queries and status ----

bool PhaseManager_c::IsPhaseFinished() const
{
    return m_currentPhase == nullptr || m_currentPhase->IsFinished();
}

float PhaseManager_c::GetTimeUntilPhaseComplete() const
{
    return m_currentPhase != nullptr ? m_currentPhase->GetTimeLeft() : 0.0f;
}

float PhaseManager_c::GetPhaseTotalDuration() const
{
    return m_currentPhase != nullptr ? m_currentPhase->GetTotalDuration() : 0.0f;
}

void PhaseManager_c::PrintStatus(std::string const& text)
{
    // Shown only while the pad's debug-status switch is on; no switch exists here, so the line is
    // kept and never drawn.
    m_statusText = text;
}

void PhaseManager_c::Print(std::string const& text) const
{
    (void)text;
}

void PhaseManager_c::StopPrinting()
{
    m_statusTimer = 0.0f;
}

// ---- the run ----

void PhaseManager_c::StartGame()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    m_trainingRun = game != nullptr && game->IsTrainingEnabled();
    RodivUvede_c::Instance().Reset();
    LoadPhase("Start");
    if (m_currentPhase != nullptr)
    {
        m_currentPhase->SetNewDuration(m_trainingRun ? 30.0f : 5.0f);
    }
    for (auto& row : m_entryBagCursor)
    {
        std::fill(std::begin(row), std::end(row), 0);
    }
    m_gunnerMode = false;
    m_gunnerModeLastFrame = false;
    if (game != nullptr)
    {
        game->ShowSpeedo(true);
        // A lesson left unfinished by the last run must not hand its clock and distance to this one.
        game->m_trainingStartTimeAlive = 0.0f;
        game->m_trainingStartDistance = 0.0f;
    }
    RodivUvede_c::Instance().DisableAndReset();
    RodivUvede_c::Instance().Enable();
    AutoSpawnPicker_c& picker = AutoSpawnPicker_c::Instance();
    picker.Reset();
    picker.ResetTolvoMode();
    // Only a training run tries the tolvo start, and if that is refused the ordinary phase start
    // takes over. The weather below is read from the picker, so it has to follow this choice.
    if (!m_trainingRun || !picker.StartTolvoPhase())
    {
        picker.StartPhase();
    }
    if (game != nullptr && game->m_cloudManager != nullptr)
    {
        game->m_cloudManager->SetWeather(static_cast<Clouds::WeatherTypes::Enum>(picker.GetWeather()), 4.0f);
    }
    m_gunshipRunLoaded = false;
    m_rururEncounters = 0;
    m_gunshipEncounters = 0;
    CheckForNewPets();
    ResetHealthBalloonSpawn();
    ResetDoggySpawn(false);
    ResetSecretPlansSpawn();
    // Overrides the ordinary wait just drawn, so the first plans of a run are due after 2 to 4 s.
    // The reset above is still needed because it clears the snap flag.
    m_secretPlansTimer = Engine::Maths::RandomFloatRange(2.0f, 4.0f);
    // Each boss's first fight of a run flies its pattern 0; the rest of its list is shuffled.
    PhaseEntryRodivUvede_c::m_patternIndex = 0;
    ShuffleAfterFirst(PhaseEntryRodivUvede_c::m_rururPatternsVec);
    PhaseEntryGunship_c::m_patternIndex = 0;
    ShuffleAfterFirst(PhaseEntryGunship_c::m_gunshipPatternsVec);
    m_pirateMode = false;
    m_gunshipCooldown = 0.0f;
    m_secretPlansSpawned = false;
    m_relativeSpeedSpring.SetTarget(1.0f);
    m_relativeSpeedSpring.Snap();
    // Fights requested in the previous run but not yet begun are dropped.
    m_rururFightPending = false;
    m_gunshipFightPending = false;
    m_cornerTimer = kCornerTime;
    m_interPhaseDelay = 0.0f;
    m_paused = false;
}

void PhaseManager_c::SpawnSecretPlans(bool snapToDrop)
{
    PhaseEntry_c* const entry = SpawnRandomPhaseEntryFrom<PhaseEntrySecretPlans_c>("SECRET_PLANS");
    if (entry == nullptr || !snapToDrop)
    {
        return;
    }
    // The sheet this drop spawned moves to where the craft went down; none when the entry declined.
    for (auto const& pointer : entry->m_spawnedEntities)
    {
        if (auto* plans = dynamic_cast<Entity::EntitySecretPlans_c*>(pointer->Get()))
        {
            plans->SnapPosition(m_planDropPosition);
            return;
        }
    }
}

void PhaseManager_c::Process(float dt)
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (m_paused || (game != nullptr && game->m_stopped))
    {
        if (m_currentPhase != nullptr)
        {
            PrintStatus("Paused : " + m_currentPhase->m_name);
        }
        return;
    }
    PhaseSkill_c::Instance().Process(dt);
    if (game != nullptr)
    {
        float const threshold = game->m_rankManager.GetRawRank() == 0 ? kOpenAllFeetRank0 : kOpenAllFeet;
        if (Feet(*game) >= threshold)
        {
            AutoSpawnPicker_c::Instance().OpenAllSpawns();
        }
    }
    ProcessTrainingSwitchOff(dt);

    m_healthBalloonTimer = std::max(0.0f, m_healthBalloonTimer - dt);
    m_palBalloonTimer = std::max(0.0f, m_palBalloonTimer - dt);
    m_timeSinceSecretPlans = std::min(SECRET_PLAN_TIME_BETWEEN_SPAWNS_MIN, m_timeSinceSecretPlans + dt);
    m_secretPlansTimer = std::max(0.0f, m_secretPlansTimer - dt);
    // The cooldown is held to the wait for the next plans, which the line above has already
    // advanced. With 20 s of cooldown, a 1 s step and 5 s until plans, the result is min(5, 19) =
    // 5.
    m_gunshipCooldown = std::min(m_secretPlansTimer, std::max(0.0f, m_gunshipCooldown - dt));
    m_relativeSpeedSpring.Process(dt);

    if (ShouldSpecialsSpawn())
    {
        // A pending drop gets one roll: the flag is cleared below whether it succeeds or not.
        // While specials are barred the block is skipped, so the drop stays pending until they are
        // allowed again.
        if (m_planDropPending &&
            Engine::Maths::RandomFloatNormalised() < SECRET_PLAN_CHANCE_FOKKER_SPAWNS_ONE)
        {
            // Spawn before the reset, since the reset clears the snap flag read here.
            SpawnSecretPlans(m_planDropPending && m_snapPlansToDrop);
            ResetSecretPlansSpawn();
        }
        else if (m_secretPlansTimer <= 0.0f &&
                 AutoSpawnPicker_c::Instance().GetCurrentSpawnType() != TYPE::ZEP_PIRATE)
        {
            SpawnSecretPlans(false);
            ResetSecretPlansSpawn();
        }
        m_planDropPending = false;
    }

    Entity::EntityGravlin_c* const hero = Hero();
    // With no living hero the rest is skipped, so phases, coins and the gap between phases stand
    // still, though the timers above have run.
    if (!HeroAlive(hero))
    {
        m_pirateSpeechTimer = 0.0f;
        return;
    }
    ProcessGunshipAndGunnerLogic();
    ProcessPirateLogic(dt);
    ProcessCornerHugging(dt);

    if (!m_trainingRun && !m_gunshipRunLoaded)
    {
        m_coinTimer -= dt;
        if (m_coinTimer <= 0.0f)
        {
            SpawnRandomPhaseEntryFrom<PhaseEntryCoins_c>("COINS");
            // Gives a wait of 0.75 to 1.5 s.
            m_coinTimer = Engine::Maths::RandomFloatRange(1.0f, 2.0f) * 0.75f;
        }
    }

    // Zero means a phase may run and anything else means the gap between phases. The exact
    // comparison works because the countdown is clamped to 0, and the next phase is picked on the
    // very call that reaches it.
    if (m_interPhaseDelay != 0.0f)
    {
        m_interPhaseDelay = std::max(0.0f, m_interPhaseDelay - dt);
        char text[64];
        std::snprintf(text, sizeof text, "Waiting For Next Phase : %.2f",
                      static_cast<double>(m_interPhaseDelay));
        PrintStatus(text);
        if (m_interPhaseDelay == 0.0f)
        {
            GetNextPhaseBasedOnCurrentDifficulty();
        }
    }
    else
    {
        RodivUvede_c::Instance().Process(dt, game != nullptr ? game->GetFallSpeedT() : 0.0f);
        if (Phase_c* const phase = m_currentPhase)
        {
            // A boss fight redraws the pal balloon timer on every pass, which keeps it from
            // running out during the fight. Gunner mode does this just on its first frame.
            if ((m_gunnerMode && !m_gunnerModeLastFrame) || phase->DoingBossFight())
            {
                if (game != nullptr)
                {
                    game->ShowSpeedo(false);
                }
                ResetDoggySpawn(false);
            }
            // The finished phase stays current through the gap and is unloaded when the next one
            // is picked. Setting the delay is what keeps OnFinished and the bullion spawn from
            // repeating on the next call.
            if (phase->IsFinished())
            {
                phase->OnFinished();
                PrintStatus("Finished Phase : " + phase->m_name);
                PhaseTrace::Finished(phase->m_name);
                m_interPhaseDelay = INTER_PHASE_DELAY;
                SpawnRandomPhaseEntryFrom<PhaseEntryBullion_c>("BULLION");
            }
            else
            {
                phase->Process(dt);
            }
        }
    }

    m_statusTimer = std::max(0.0f, m_statusTimer - dt);
    if (m_statusTimer > 0.0f)
    {
        Print(m_statusText);
    }
}

void PhaseManager_c::ProcessTrainingSwitchOff(float dt)
{
    (void)dt;
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr || Feet(*game) <= kTrainingOffFeet || !game->m_options.m_data.TrainingEnabled)
    {
        return;
    }
    // The run keeps its training flag: only later runs start without training.
    game->m_options.m_data.TrainingEnabled = false;
    game->m_options.Save();
    if (game->m_statistics != nullptr)
    {
        game->m_statistics->m_data.FlightTrained = true;
        game->m_statistics->m_changed = true;
    }
}

void PhaseManager_c::EndGame()
{
    UnloadPhase();
    StopPrinting();
    RodivUvede_c::Instance().Reset();
    if (GravlinGame_c* const game = Engine::Game_c::GetGravlinGame())
    {
        game->ShowSpeedo(false);
    }
    RodivUvede_c::Instance().DisableAndReset();
}

void PhaseManager_c::GetNextPhaseBasedOnCurrentDifficulty()
{
    UnloadPhase();
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game != nullptr)
    {
        game->ShowSpeedo(true);
    }
    // Gunner mode on this frame keeps "GunshipRun": a gun taken in the frame the wait ran out must not
    // be replaced by "Start" for the whole first gunner phase.
    if (m_gunnerMode)
    {
        LoadPhase("GunshipRun");
    }
    else
    {
        AutoSpawnPicker_c& picker = AutoSpawnPicker_c::Instance();
        if (!(picker.m_tolvoMode && picker.StartTolvoPhase()))
        {
            picker.StartPhase();
        }
        LoadPhase("Start");
    }
    Entity::EntityGravlin_c* const hero = Hero();
    // Asked after the load, so it concerns the new phase. In a boss fight or gunner mode the tune
    // is left alone; otherwise an open canopy picks tune 1, and a living hero with it closed gets
    // tune 0.
    bool const boss = m_currentPhase != nullptr && m_currentPhase->DoingBossFight();
    if (!boss && !m_gunnerMode && hero != nullptr)
    {
        if (hero->IsParachuteOpen())
        {
            AD::AudioTune_c::Instance().SetTune(static_cast<AD::AudioTune_c::TUNES::Enum>(1), 1.0f);
        }
        else if (hero->GetLifeState() == 0)
        {
            AD::AudioTune_c::Instance().SetTune(static_cast<AD::AudioTune_c::TUNES::Enum>(0), 1.0f);
        }
    }
}

// Compares this frame's gun power-up with the last frame's to find the changes. Gaining guns loads
// the gunner phase once; losing them brings back the normal sequence with a 5 s start delay;
// without guns in either frame, the gunship fight is considered.
void PhaseManager_c::ProcessGunshipAndGunnerLogic()
{
    m_gunnerModeLastFrame = m_gunnerMode;
    Entity::EntityGravlin_c const* const hero = Hero();
    m_gunnerMode = hero != nullptr && hero->HasActivePowerUp(Entity::EntityGravlin_c::PowerUpTypes::Guns);
    RodivUvede_c& rodiv = RodivUvede_c::Instance();
    if (m_gunnerMode)
    {
        if (!m_gunnerModeLastFrame)
        {
            LoadPhase("GunshipRun");
            m_gunshipRunLoaded = true;
        }
        rodiv.DisableAndReset();
        return;
    }
    if (m_gunnerModeLastFrame)
    {
        m_gunshipRunLoaded = false;
        rodiv.Enable();
        // By now the gunner flag is false, so the call takes its normal branch. The start delay is
        // set afterwards because this call replaces the current phase.
        GetNextPhaseBasedOnCurrentDifficulty();
        if (m_currentPhase != nullptr)
        {
            m_currentPhase->m_startDelay = kGunnerStartDelay;
        }
        return;
    }
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    bool const spyPresent = hero != nullptr && [hero]()
    {
        for (auto kind : hero->GetPetTypes())
        {
            if (kind == Entity::EntityDoggy_c::Type::Spy)
            {
                return true;
            }
        }
        return false;
    }();
    // Three carried plans bring on the gunship, unless a spy pet is along, the cooldown still
    // runs, pirates are the current spawn or a boss fight is on.
    if (game != nullptr && game->m_plansCarried >= 3 && !spyPresent && m_gunshipCooldown <= 0.0f &&
        AutoSpawnPicker_c::Instance().GetCurrentSpawnType() != TYPE::ZEP_PIRATE && !DoingBossFight())
    {
        TriggerGunshipPhase();
    }
}

// The current and previous types can stay the same over many frames, so m_pirateMode latches each
// change; without it the speech would be pushed again on each of those calls.
void PhaseManager_c::ProcessPirateLogic(float dt)
{
    AutoSpawnPicker_c const& picker = AutoSpawnPicker_c::Instance();
    int const current = picker.GetCurrentSpawnType();
    int const previous = picker.GetPreviouSpawnType();
    AD::Speak_c& speak = AD::Speak_c::Instance();
    if (current == TYPE::ZEP_PIRATE && previous != TYPE::ZEP_PIRATE && !m_pirateMode)
    {
        m_pirateMode = true;
        speak.PushCriticalConversation(AD::Speak_c::WHO::BEXO, AD::SoundList_c::SPEECH_BEXO_FOG);
        RodivUvede_c::Instance().DisableAndReset();
        m_pirateSpeechTimer = 5.0f;
    }
    else if (previous == TYPE::ZEP_PIRATE && current != TYPE::ZEP_PIRATE && m_pirateMode)
    {
        m_pirateMode = false;
        speak.PushCriticalConversation(AD::Speak_c::WHO::GLIMZERS, AD::SoundList_c::SPEECH_GLIMZERS_REAQUIRE);
        RodivUvede_c::Instance().Enable();
    }
    if (m_pirateSpeechTimer > 0.0f)
    {
        m_pirateSpeechTimer = std::max(0.0f, m_pirateSpeechTimer - dt);
        if (m_pirateSpeechTimer == 0.0f)
        {
            speak.PushCriticalConversation(AD::Speak_c::WHO::GLIMZERS,
                                           AD::SoundList_c::SPEECH_GLIMZERS_PIRATES);
        }
    }
}

void PhaseManager_c::ProcessCornerHugging(float dt)
{
    Entity::EntityGravlin_c const* const hero = Hero();
    if (m_trainingRun || !HeroAlive(hero))
    {
        return;
    }
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    b2Vec2 const world = hero->GetPosition();
    b2Vec2 const screen = camera != nullptr ? camera->ConvertWorldToScreen(world, FLT_MAX) : world;
    b2Vec2 const size = EffectSprites::WindowSize();
    bool const middleY = screen.y >= 0.1f * size.y && screen.y <= 0.9f * size.y;
    bool const middleX = screen.x >= 0.1f * size.x && screen.x <= 0.9f * size.x;
    // One coordinate within the middle 80 percent is enough to count as out of the corner. In a
    // 1000 by 600 window, (50, 300) refills the timer, while (50, 30) lets it run.
    if (middleY || middleX)
    {
        m_cornerTimer = kCornerTime;
        return;
    }
    // Zero means the flak has been called already; the hero has to leave the corner, which refills
    // the timer, before it can be called again.
    if (m_cornerTimer == 0.0f)
    {
        return;
    }
    m_cornerTimer = std::max(0.0f, m_cornerTimer - dt);
    if (m_cornerTimer == 0.0f)
    {
        if (PhaseEntry_c* const flak = GetRandomSpawnByType(TYPE::FLAK))
        {
            flak->Spawn();
        }
    }
}

// Returns true only when this call loaded a fight. During a fight requests stay pending, and when
// both are pending the rurur fight goes first and the gunship request waits for a later call.
bool PhaseManager_c::CheckForPendingBossFight()
{
    if (DoingBossFight())
    {
        return false;
    }
    if (m_rururFightPending)
    {
        LoadPhase("RODIV_UVEDE");
        ++m_rururEncounters;
        CountInCurrentRun(PerGameWord::RururEncounters);
        m_rururFightPending = false;
        RodivUvede_c::Instance().DisableAndReset();
        return true;
    }
    if (m_gunshipFightPending)
    {
        GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
        // Cleared before the plans are counted, so the request lapses if fewer than three are
        // carried by now and has to be triggered again.
        m_gunshipFightPending = false;
        if (game == nullptr || game->m_plansCarried < 3)
        {
            return false;
        }
        LoadPhase(Engine::Maths::RandomBool() ? "GUNSHIP1" : "GUNSHIP2");
        ++m_gunshipEncounters;
        RodivUvede_c::Instance().DisableAndReset();
        return true;
    }
    return false;
}

// Just files a request, which CheckForPendingBossFight turns into a loaded phase; a fight already
// under way is not queued a second time.
void PhaseManager_c::TriggerRodivUvedePhase()
{
    if (m_currentPhase == nullptr || m_currentPhase->m_name != "RODIV_UVEDE")
    {
        m_rururFightPending = true;
    }
}

// Does nothing outside a fight, so a second call does not cut short the phase that followed.
// Enable undoes the DisableAndReset made when the fight was loaded.
void PhaseManager_c::EndBossFight()
{
    if (!DoingBossFight())
    {
        return;
    }
    RodivUvede_c::Instance().Enable();
    GetNextPhaseBasedOnCurrentDifficulty();
}

void PhaseManager_c::SignalFailedToDefeatGunship()
{
    if (GravlinGame_c* const game = Engine::Game_c::GetGravlinGame())
    {
        // With no plans carried, the three-plan test in ProcessGunshipAndGunnerLogic fails until
        // enough have been gathered again.
        game->m_plansCarried = 0;
        game->m_plansCollected = 0;
        game->m_plansSecured = 0;
    }
    RodivUvede_c::Instance().Enable();
}
} // namespace Gravlin
