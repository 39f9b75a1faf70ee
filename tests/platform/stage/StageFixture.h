#pragma once
// Test support for the scene graph: a fresh scene runner on a null backend with a 480 x 320 view, and
// small node types that report what happens to them.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace StageTest
{
class RunnerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        runner.End();
        runner.Resume();
        runner.SetDelegate(nullptr);
        runner.SetProjection(Stage::Projection::TwoD);
        auto backend = std::make_unique<Stage::NullBackend>();
        m_backend = backend.get();
        runner.SetBackend(std::move(backend));
        Stage::View::Instance().SetFrameSize(Stage::Size{480.0f, 320.0f});
        Stage::View::Instance().SetDesignResolutionSize(480.0f, 320.0f, Stage::ResolutionPolicy::NoBorder);
        runner.SetView(&Stage::View::Instance());
    }
    void TearDown() override { Stage::SceneRunner::Instance().End(); }

    static Stage::SceneRunner& Runner() { return Stage::SceneRunner::Instance(); }
    // A running scene: made current by one frame.
    Stage::Scene* StartScene()
    {
        Stage::Scene* scene = Stage::Scene::create();
        Runner().RunWithScene(scene);
        Runner().DrawFrame(1.0f / 60.0f);
        return scene;
    }

    Stage::NullBackend* m_backend = nullptr; // owned by the runner
    std::vector<std::string> m_journal;      // outlives every node of a test (they die in TearDown)
};

// A node that appends its name to a journal when it updates, ticks, draws or is destroyed, and runs an
// optional action from inside each of those calls.
class JournalNode : public Stage::Node
{
public:
    JournalNode(std::vector<std::string>& journal, std::string name)
        : m_journal(journal), m_name(std::move(name))
    {
    }

    void update(float dt) override
    {
        m_journal.push_back(m_name + ".update");
        m_lastDt = dt;
        Run(onUpdate);
    }
    void tick(float dt)
    {
        m_journal.push_back(m_name + ".tick");
        m_lastDt = dt;
        Run(onTick);
    }
    void draw() override
    {
        m_journal.push_back(m_name + ".draw");
        Run(onDraw);
    }

    std::function<void(JournalNode&)> onUpdate;
    std::function<void(JournalNode&)> onTick;
    std::function<void(JournalNode&)> onDraw;
    float m_lastDt = -1.0f;

protected:
    ~JournalNode() override { m_journal.push_back(m_name + ".destroyed"); }

private:
    void Run(std::function<void(JournalNode&)> const& action)
    {
        if (action)
        {
            action(*this);
        }
    }

    std::vector<std::string>& m_journal;
    std::string m_name;
};

// A JournalNode with the creator's reference handed to the autorelease pool.
inline JournalNode* MakeJournalNode(std::vector<std::string>& journal, std::string name)
{
    JournalNode* node = new JournalNode(journal, std::move(name));
    node->Autorelease();
    return node;
}

inline int CountOf(std::vector<std::string> const& journal, std::string const& entry)
{
    int count = 0;
    for (std::string const& e : journal)
    {
        count += (e == entry) ? 1 : 0;
    }
    return count;
}
} // namespace StageTest
