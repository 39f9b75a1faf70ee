#pragma once
// The game's audio tests: the loopback rig (frames of 1/60 s, rendered samples kept) with the asset
// root on the generated pack, so the bank's own files play; a game object installed, with a hero when
// a test adds one, and its fall-speed fraction set directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/audio/MasterMixer.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "platform/stage/FileUtils.h"
#include "tests/engine/audio/AudioRig.h"
#include "tests/game/core/GameTestStage.h"

namespace GameAudioTest
{
class Fixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GameTest::UseNullStage(); }
    void SetUp() override
    {
        m_rig = &AudioTest::Rig::Get();
        Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_TEST_PACK_DIR);
        srand48(17);
        m_game = std::make_unique<Gravlin::GravlinGame_c>();
    }
    void TearDown() override
    {
        m_game.reset();
        m_hero.reset();
        Stage::FileUtils::Instance().SetAssetRoot(m_rig->Root());
    }

    Gravlin::Entity::EntityGravlin_c* AddHero()
    {
        m_hero = std::make_unique<Gravlin::Entity::EntityGravlin_c>(b2Vec2(0.0f, 0.0f));
        m_game->SetGravlin(m_hero.get());
        return m_hero.get();
    }
    // The game object's fall-speed fraction f (0..1).
    void SetFallT(float f)
    {
        m_game->m_tickSpeedFactor = 1.0f;
        m_game->m_tickFallSpeed =
            Gravlin::GravlinGame_c::kInitialSpeed +
            f * (Gravlin::GravlinGame_c::kFreefallTerminalVelocity - Gravlin::GravlinGame_c::kInitialSpeed);
    }
    static Engine::AD::Bus_c& Bus(int id) { return *Engine::AD::MasterMixer_c::Instance().GetBus(id); }

    AudioTest::Rig* m_rig = nullptr;
    std::unique_ptr<Gravlin::GravlinGame_c> m_game;
    std::unique_ptr<Gravlin::Entity::EntityGravlin_c> m_hero;
};
} // namespace GameAudioTest
