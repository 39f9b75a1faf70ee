// The world camera: the FOV-adjusted distance per window shape, world/screen round trips, matrices
// rebuilt only when something moved, states ticked through the passes, subject stack and centroid.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/camera/Camera.h"
#include "engine/scene/camera/CameraState.h"
#include "engine/scene/camera/CameraSubject.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"

namespace
{

using Engine::Camera::Camera_c;
using Engine::Camera::CameraState_c;
using Engine::Camera::CameraSubject_c;

// Frame and design resolution get the same size, so one design unit is one pixel and the expected
// screen positions can be read off the window size. The view is shared by the whole process and
// keeps this size until the next call, so a test that depends on the window sets it first.
void UseWindow(float width, float height)
{
    Stage::View::Instance().SetFrameSize(Stage::Size{width, height});
    Stage::View::Instance().SetDesignResolutionSize(width, height, Stage::ResolutionPolicy::NoBorder);
    Stage::SceneRunner::Instance().SetView(&Stage::View::Instance());
}

// The rows fit a factor of 1 + (width / height - 0.75) / 2 on the distance. For 480 x 320 the
// ratio is 1.5, the factor 1.375, and -200 becomes -275. At 768 x 1024 the factor is 1 and the
// distance is unchanged. A distance of 0 stays 0, since it is scaled and not shifted.
TEST(CameraTest, FOVAdjustedMagKeepsTheVerticalExtentOfA3By4Screen)
{
    struct Row_s
    {
        float m_width, m_height, m_mag, m_expected;
    } const rows[] = {
        {768.0f, 1024.0f, -100.0f, -100.0f},
        {1024.0f, 768.0f, -100.0f, -129.1667f},
        {480.0f, 320.0f, -200.0f, -275.0f},
        {768.0f, 1024.0f, 0.0f, 0.0f},
    };
    for (Row_s const& row : rows)
    {
        UseWindow(row.m_width, row.m_height);
        EXPECT_NEAR(Camera_c::CalculateFOVYAdjustedMag(row.m_mag), row.m_expected, 1e-3f)
            << row.m_width << "x" << row.m_height;
    }
}

TEST(CameraTest, ScreenToWorldUndoesWorldToScreen)
{
    UseWindow(1024.0f, 768.0f);
    struct Row_s
    {
        b2Vec2 m_camera;
        float m_mag, m_roll;
        b2Vec2 m_world;
        // The depth of the plane the point lies on. A screen position alone only fixes a line of
        // sight, so both conversions have to be given the same depth to meet at the same point.
        float m_z;
    } const rows[] = {
        {{0, 0}, -100, 0, {3, 4}, 1.0f},
        {{50, -20}, -300, 30, {60, -10}, 1.0f},
        {{-5, 5}, -80, 0, {-2, 1}, 40.0f},
        {{0, 0}, -100, 90, {10, 0}, Camera_c::kUseDefaultDepth},
    };
    for (Row_s const& row : rows)
    {
        Camera_c camera;
        camera.SetPosition(row.m_camera, row.m_mag, row.m_roll);
        // SetPosition only marks the matrices as out of date. They are rebuilt here by hand,
        // because no tick runs in this test.
        camera.CalculateMatrices();
        b2Vec2 const screen = camera.ConvertWorldToScreen(row.m_world, row.m_z);
        b2Vec2 const back = camera.ConvertScreenToWorld(screen, row.m_z);
        EXPECT_NEAR(back.x, row.m_world.x, 1e-2f);
        EXPECT_NEAR(back.y, row.m_world.y, 1e-2f);
    }
    // The camera's own position is the centre of the screen; a distance converts both ways.
    Camera_c camera;
    camera.SetPosition(b2Vec2(7, 9), -100, 0);
    camera.CalculateMatrices();
    b2Vec2 const centre = camera.ConvertWorldToScreen(b2Vec2(7, 9));
    EXPECT_NEAR(centre.x, 512.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 384.0f, 1e-2f);
    float const pixels = camera.ConvertWorldDistanceToScreenDistance(2.0f);
    // At a distance of 100 a world unit covers more than one pixel. This also keeps the way back
    // from passing if both conversions merely returned their input.
    EXPECT_GT(pixels, 2.0f);
    EXPECT_NEAR(camera.ConvertScreenDistanceToWorldDistance(pixels), 2.0f, 1e-3f);
    EXPECT_TRUE(camera.IsWorldPositionOnScreen(b2Vec2(7, 9), 1.0f));
    EXPECT_FALSE(camera.IsWorldPositionOnScreen(b2Vec2(7 + 1000, 9), 1.0f));
    // The point at x = 1007 is out of view, but a box 2000 wide around it reaches back to x = 7,
    // where the camera stands.
    EXPECT_TRUE(camera.IsWorldPositionOnScreen(b2Vec2(7 + 1000, 9), b2Vec2(2000, 1), 1.0f));
}

TEST(CameraTest, MatricesAreRebuiltOnlyWhenSomethingMoved)
{
    // In this window shape the distance needs no adjustment, so the eye and look-at values below
    // follow directly from the default distance of -100.
    UseWindow(768.0f, 1024.0f);
    Camera_c camera;
    EXPECT_EQ(camera.GetMag(), -100.0f);
    // A new camera starts with matrices still to be built. The first PostPhysicsStepTick builds
    // them and clears the flag.
    EXPECT_TRUE(camera.AreMatricesDirty());
    camera.PostPhysicsStepTick(1.0f / 60.0f);
    EXPECT_FALSE(camera.AreMatricesDirty());
    // The new values are compared with the old ones, so code may call SetPosition in every frame
    // without forcing a rebuild.
    camera.SetPosition(b2Vec2(0, 0), -100.0f, 0.0f); // unchanged
    EXPECT_FALSE(camera.AreMatricesDirty());
    camera.SetPosition(b2Vec2(1, 0), -100.0f, 0.0f);
    EXPECT_TRUE(camera.AreMatricesDirty());
    camera.PostPhysicsStepTick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(camera.GetEye().x, 1.0f);
    EXPECT_FLOAT_EQ(camera.GetLookAtVec().z, 100.0f); // the eye at mag + default depth = -99
    // The frame offset moves the spring and is reset after the pass.
    camera.SetFrameOffset(b2Vec2(5, 0));
    // The offset reaches the eye through a spring, so after one step the eye is only known to have
    // left x = 1, not to have arrived. Because the offset is cleared, a lasting shift has to be
    // set again before each tick.
    camera.PostPhysicsStepTick(1.0f / 60.0f);
    EXPECT_EQ(camera.GetFrameOffset().x, 0.0f);
    EXPECT_GT(camera.GetEye().x, 1.0f);
}

// Holds the calls in the order they happen. It lives outside the test because the last entry,
// B.exit, is written while the camera is being destroyed.
std::vector<std::string> g_trace;

// Writes its name and the hook's name to g_trace on each call, so one list shows both the order of
// the hooks and the state that received them.
class TraceState : public CameraState_c
{
public:
    TraceState(std::string const& name, std::string next) : CameraState_c(name), m_next(std::move(next)) {}
    void OnEnter(Camera_c&) override { g_trace.push_back(GetName() + ".enter"); }
    void Tick(Camera_c& camera, float) override
    {
        g_trace.push_back(GetName() + ".tick");
        // An empty name ends the chain. B has one, so it stays the current state through the
        // remaining passes.
        if (!m_next.empty())
        {
            camera.GetStateManager().ChangeState(m_next);
        }
    }
    void OnExit(Camera_c&) override { g_trace.push_back(GetName() + ".exit"); }
    void PrePhysicsStepTick(Camera_c&, float) override { g_trace.push_back(GetName() + ".pre"); }
    void ProcessMovement(Camera_c&, float) override { g_trace.push_back(GetName() + ".move"); }
    void PostPhysicsStepTick(Camera_c&, float) override { g_trace.push_back(GetName() + ".post"); }
    std::string m_next;
};

TEST(CameraTest, StatesRunThroughTheThreePasses)
{
    UseWindow(768.0f, 1024.0f);
    g_trace.clear();
    {
        // The inner scope destroys the camera before the trace is compared, and that is what makes
        // the current state B leave and log its exit.
        Camera_c camera("game", "follow");
        EXPECT_EQ(camera.GetStateManager().GetCurrentStateName(), "NULL");
        camera.GetStateManager().AddState(*new TraceState("A", "B"));
        camera.GetStateManager().AddState(*new TraceState("B", ""));
        camera.GetStateManager().ChangeState("A"); // outside the pass: at once
        // The static passes reach the camera without being handed it. The change that A asks for
        // in its tick is carried out within this same pass: B enters, ticks and gets its
        // pre-physics call, so A never logs one.
        Camera_c::PrePhysicsStepTickAll(0.1f);
        Camera_c::ProcessMovementAll(0.1f);
        Camera_c::PostPhysicsStepTickAll(0.1f);
    }
    std::vector<std::string> const expected = {"A.enter", "A.tick", "A.exit", "B.enter", "B.tick",
                                               "B.pre",   "B.move", "B.post", "B.exit"};
    EXPECT_EQ(g_trace, expected);
}

// A subject at a fixed point. Constructing it is enough to make it count: the static GetCentroid
// and Size find it with no further call.
class PointSubject : public CameraSubject_c
{
public:
    PointSubject(b2Vec2 p, float w, bool trumps = false) : CameraSubject_c("s", w), m_p(p), m_trumps(trumps)
    {
    }
    b2Vec2 GetSubjectPosition() const override { return m_p; }
    bool TrumpsAllSubjects() const override { return m_trumps; }
    b2Vec2 m_p;
    bool m_trumps;
};

TEST(CameraTest, CentroidWeighsSubjectsUnlessOneTrumps)
{
    {
        PointSubject a(b2Vec2(0, 0), 1.0f);
        PointSubject b(b2Vec2(4, 0), 3.0f);
        // The weighted mean is (0 * 1 + 4 * 3) / (1 + 3) = 3.
        EXPECT_FLOAT_EQ(CameraSubject_c::GetCentroid().x, 3.0f);
        PointSubject boss(b2Vec2(-7, 2), 1.0f, true);
        // A trumping subject replaces the mean and does not join it. Averaged in with its weight
        // of 1 it would give (0 + 12 - 7) / 5 = 1.
        EXPECT_FLOAT_EQ(CameraSubject_c::GetCentroid().x, -7.0f);
        EXPECT_FLOAT_EQ(CameraSubject_c::GetCentroid().y, 2.0f);
        boss.SetWeight(0.0f); // weight 0 is skipped, trumping or not
        EXPECT_FLOAT_EQ(CameraSubject_c::GetCentroid().x, 3.0f);
        a.SetWeight(0.0f);
        b.SetWeight(0.0f);
        // With no weight left there is nothing to divide by, and the centroid falls back to the
        // origin.
        EXPECT_EQ(CameraSubject_c::GetCentroid().x, 0.0f);
        EXPECT_EQ(CameraSubject_c::GetCentroid().y, 0.0f);
    }
    // The stack owns what it holds.
    Camera_c camera;
    EXPECT_EQ(camera.GetSubject(), nullptr);
    camera.PushSubject(new PointSubject(b2Vec2(1, 1), 1.0f));
    auto* second = new PointSubject(b2Vec2(2, 2), 1.0f);
    // SetSubject replaces the top of the stack and deletes the subject pushed before. The count of
    // 1 shows this, and also that a, b and boss left the list at the end of their scope.
    camera.SetSubject(second);
    EXPECT_EQ(camera.GetSubject(), second);
    EXPECT_EQ(CameraSubject_c::Size(), 1u);
    // Popping deletes the subject, so second must not be used after this line.
    camera.PopSubject();
    EXPECT_EQ(CameraSubject_c::Size(), 0u);
}

} // namespace
