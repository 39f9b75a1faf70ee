#pragma once
// A running scene on the null backend with the two debug drawing layers, the generated asset pack
// as asset root and an interface scale of 1, for the drawing and text tests.
#include <gtest/gtest.h>

#include <memory>

#include "engine/main/Game.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace DebugDrawTest
{

class DrawingFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_TEST_PACK_DIR);
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        runner.End();
        runner.Resume();
        auto backend = std::make_unique<Stage::NullBackend>();
        m_backend = backend.get();
        runner.SetBackend(std::move(backend));
        Stage::View::Instance().SetFrameSize(Stage::Size{768.0f, 1024.0f});
        Stage::View::Instance().SetDesignResolutionSize(768.0f, 1024.0f, Stage::ResolutionPolicy::NoBorder);
        runner.SetView(&Stage::View::Instance());
        Engine::Game_c::m_deviceScaleNarrowest = 1.0f;
        Engine::LayerManager& layers = Engine::LayerManager::Instance();
        for (char const* name : {"DebugGraphics", "DebugGraphicsSS"})
        {
            if (layers.GetLayer(name) == nullptr)
            {
                layers.AddLayer(Engine::LayerDesc(name));
            }
        }
        m_scene = Stage::Scene::create();
        Stage::Layer* main = Stage::Layer::create();
        m_scene->addChild(main);
        layers.CreateLayers(*main);
        runner.RunWithScene(m_scene);
        runner.DrawFrame(1.0f / 60.0f);
        Engine::Debug::DebugDraw_c::CleanUpLayerNodes();
    }
    void TearDown() override
    {
        Engine::Debug::DebugDraw_c::CleanUpLayerNodes();
        for (Engine::LayerDesc& layer : Engine::LayerManager::Instance().GetLayers())
        {
            layer.m_node = nullptr; // the nodes go with the scene
        }
        Stage::SceneRunner::Instance().End();
    }
    // One frame as the game runs it: the update's drawing is done, the stage renders, the sweep runs.
    void Render() { Stage::SceneRunner::Instance().DrawFrame(1.0f / 60.0f); }
    void EndFrame() { Engine::Debug::DebugDraw_c::ProcessStrings(1.0f / 60.0f); }

    Stage::NullBackend* m_backend = nullptr; // owned by the runner
    Stage::Scene* m_scene = nullptr;         // owned by the runner
};

} // namespace DebugDrawTest
