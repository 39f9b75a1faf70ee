/*
 * Compares the matrix, quaternion and matrix-stack functions with values worked out by hand, or
 * with a property such as a matrix times its inverse giving identity. Matrices hold their sixteen
 * floats column by column, with the translation in elements 12 to 14, and they act on column
 * vectors. Input with no usable answer, such as a singular matrix or an empty frustum, must give a
 * result that changes nothing and one log line marked "MATRIX:", which a LogCapture counts.
 */
#include "platform/stage/Matrix.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
using Stage::Mat4;
using Stage::Vec3;
using Stage::Vec4;

// An absolute bound, not a relative one. Near 240 neighbouring floats are about 1.5e-5 apart, so
// values of that size have to match exactly.
constexpr float kTolerance = 1e-5f;

// Element i sits in column i / 4 and row i % 4, so a failure at "element 12" means the x
// translation. A tolerance of 0 demands equal values.
void ExpectMatrix(Mat4 const& actual, float const (&expected)[16], float tolerance = kTolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(actual.m[i], expected[i], tolerance) << "element " << i;
    }
}

void ExpectVec3(Vec3 const& actual, Vec3 const& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Applies the perspective divide, turning clip coordinates into the -1 to 1 range. The point must
// not give w = 0, which under a perspective matrix means it must not lie in the plane of the eye.
Vec3 Project(Mat4 const& m, Vec3 const& p)
{
    Vec4 const clip = Stage::Transform(m, Vec4{p.x, p.y, p.z, 1.0f});
    return Vec3{clip.x / clip.w, clip.y / clip.w, clip.z / clip.w};
}

TEST(StageMatrix, MultiplyAppliesTheRightHandMatrixFirst)
{
    Mat4 const translate = Stage::Translation(10.0f, 0.0f, 0.0f);
    Mat4 const scale = Stage::Scaling(2.0f, 2.0f, 2.0f);
    // Scale then move: 1 * 2 + 10 = 12. Move then scale: (1 + 10) * 2 = 22.
    EXPECT_FLOAT_EQ(Stage::Transform(Stage::Multiply(translate, scale), Vec4{1, 0, 0, 1}).x, 12.0f);
    EXPECT_FLOAT_EQ(Stage::Transform(Stage::Multiply(scale, translate), Vec4{1, 0, 0, 1}).x, 22.0f);
}

TEST(StageMatrix, InverseOfScaleAndTranslationMatchesTheHandComputedMatrix)
{
    // (T(1,2,3) S(2,4,8))^-1 = S(1/2,1/4,1/8) T(-1,-2,-3): translation column (-1/2, -2/4, -3/8).
    Mat4 const m = Stage::Multiply(Stage::Translation(1, 2, 3), Stage::Scaling(2, 4, 8));
    float const expected[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1};
    Mat4 inverse;
    ASSERT_TRUE(Stage::Inverse(m, inverse));
    ExpectMatrix(inverse, expected);
}

TEST(StageMatrix, InverseOfAGeneralMatrixUndoesIt)
{
    Mat4 m;
    // The columns are (2,1,0,0), (0,3,1,0), (1,0,4,0) and (5,-6,7,1). The determinant is 2 * (3 *
    // 4) + 1 * (1 * 1) = 25, so an inverse exists.
    float const values[16] = {2, 1, 0, 0, 0, 3, 1, 0, 1, 0, 4, 0, 5, -6, 7, 1};
    std::copy(std::begin(values), std::end(values), m.m);
    Mat4 inverse;
    ASSERT_TRUE(Stage::Inverse(m, inverse));
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrix(Stage::Multiply(m, inverse), identity);
    // Both orders are checked because matrix products depend on order; a true inverse gives
    // identity on either side.
    ExpectMatrix(Stage::Multiply(inverse, m), identity);
}

TEST(StageMatrix, InverseOfASingularMatrixFailsWithIdentity)
{
    TestSupport::LogCapture log;
    // Scaling y by 0 makes the determinant 1 * 0 * 1 = 0: all heights fall onto one plane and
    // cannot be recovered.
    Mat4 const flat = Stage::Scaling(1.0f, 0.0f, 1.0f);
    // Starting from a translation shows that the failed call writes identity itself and does not
    // leave the old content in place.
    Mat4 out = Stage::Translation(9, 9, 9);
    EXPECT_FALSE(Stage::Inverse(flat, out));
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrix(out, identity, 0.0f);
    EXPECT_EQ(log.Count("MATRIX:"), 1);
}

TEST(StageMatrix, LookAtMatchesHandComputedMatrices)
{
    struct Case
    {
        Vec3 eye;
        Vec3 centre;
        Vec3 up;
        // Stored by column, so the side, up and back vectors are read across the columns: in the
        // second case side (0,0,-1) is in elements 0, 4 and 8.
        float expected[16];
    };
    Case const cases[] = {
        // Straight down -z from z = 5: only the eye moves to the origin.
        {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}},
        // From +x towards the origin: side = (0,0,-1), up = (0,1,0), back = (1,0,0); eye 5 away.
        {{5, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -5, 1}},
        // Above the point (240, 160) at height 100: translation by (-240, -160, -100).
        {{240, 160, 100},
         {240, 160, 0},
         {0, 1, 0},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -240, -160, -100, 1}},
    };
    for (Case const& c : cases)
    {
        ExpectMatrix(Stage::LookAt(c.eye, c.centre, c.up), c.expected);
    }
}

TEST(StageMatrix, LookAtWithTheEyeOnItsTargetGivesIdentity)
{
    TestSupport::LogCapture log;
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrix(Stage::LookAt({1, 2, 3}, {1, 2, 3}, {0, 1, 0}), identity, 0.0f);
    // Here the eye and target differ, but up is parallel to the line of sight, so their cross
    // product is zero and no side vector exists.
    ExpectMatrix(Stage::LookAt({0, 0, 5}, {0, 0, 0}, {0, 0, 1}), identity, 0.0f);
    EXPECT_EQ(log.Count("MATRIX:"), 2);
}

TEST(StageMatrix, PerspectiveMatchesTheHandComputedMatrix)
{
    // fovY 90: f = 1/tan(45) = 1; aspect 2; near 1, far 3: (3+1)/(1-3) = -2, 2*3*1/(1-3) = -3.
    float const expected[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
    Mat4 const p = Stage::Perspective(90.0f, 2.0f, 1.0f, 3.0f);
    ExpectMatrix(p, expected);
    // On the near plane z = -1 gives clip z = -2 * -1 - 3 = -1 and w = 1, so depth -1. On the far
    // plane z = -3 gives 6 - 3 = 3 and w = 3, so depth 1.
    EXPECT_NEAR(Project(p, {0, 0, -1}).z, -1.0f, kTolerance);
    EXPECT_NEAR(Project(p, {0, 0, -3}).z, 1.0f, kTolerance);
}

TEST(StageMatrix, PerspectiveWithAnEmptyFrustumGivesIdentity)
{
    TestSupport::LogCapture log;
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Each of the three calls would divide by zero in the formula above: by the aspect, by near -
    // far, and by tan(0).
    ExpectMatrix(Stage::Perspective(60.0f, 0.0f, 1.0f, 10.0f), identity, 0.0f);
    ExpectMatrix(Stage::Perspective(60.0f, 1.5f, 5.0f, 5.0f), identity, 0.0f);
    ExpectMatrix(Stage::Perspective(0.0f, 1.5f, 1.0f, 10.0f), identity, 0.0f);
    EXPECT_EQ(log.Count("MATRIX:"), 3);
}

TEST(StageMatrix, WindowProjectionMapsThePlaneZeroPixelForPixel)
{
    // A 480 x 320 window: fovY = 320/480 * 45 = 30 degrees, the eye (h/2)/tan(15) above the centre.
    float const w = 480.0f;
    float const h = 320.0f;
    float const fovY = h / w * 45.0f;
    // About 597 for this window, which lies between the near plane at 10 and the far plane at
    // 5000, so the plane z = 0 is inside the frustum.
    float const eyeZ = (h / 2.0f) / std::tan(fovY * 0.5f * 3.14159265f / 180.0f);
    Mat4 const projection = Stage::Perspective(fovY, w / h, 10.0f, 5000.0f);
    Mat4 const view = Stage::LookAt({w / 2, h / 2, eyeZ}, {w / 2, h / 2, 0}, {0, 1, 0});
    Mat4 const both = Stage::Multiply(projection, view);
    // At distance eyeZ the visible half height is eyeZ * tan(15) = 160 and the half width is 160 *
    // 1.5 = 240. The window's corners therefore land on the edges -1 and 1, and one unit on the
    // plane covers one pixel.
    Vec3 const lowerLeft = Project(both, {0, 0, 0});
    Vec3 const upperRight = Project(both, {w, h, 0});
    EXPECT_NEAR(lowerLeft.x, -1.0f, 1e-4f);
    EXPECT_NEAR(lowerLeft.y, -1.0f, 1e-4f);
    EXPECT_NEAR(upperRight.x, 1.0f, 1e-4f);
    EXPECT_NEAR(upperRight.y, 1.0f, 1e-4f);
}

TEST(StageMatrix, RotationZTurnsCounterClockwise)
{
    Vec4 const turned = Stage::Transform(Stage::RotationZ(90.0f), Vec4{1, 0, 0, 1});
    ExpectVec3({turned.x, turned.y, turned.z}, {0, 1, 0});
}

TEST(StageMatrix, QuaternionFromYawPitchRollRotatesQuarterTurns)
{
    struct Case
    {
        float yaw;
        float pitch;
        float roll;
        Vec3 in;
        Vec3 out;
    };
    Case const cases[] = {
        {0, 0, 90, {1, 0, 0}, {0, 1, 0}},  // roll about z
        {90, 0, 0, {0, 0, 1}, {1, 0, 0}},  // yaw about y
        {90, 0, 0, {1, 0, 0}, {0, 0, -1}}, // yaw about y
        {0, 90, 0, {0, 1, 0}, {0, 0, 1}},  // pitch about x
        {0, 0, -90, {0, 1, 0}, {1, 0, 0}}, // negative roll turns clockwise
        {90, 0, 90, {1, 0, 0}, {0, 1, 0}}, // roll first (x to y), then yaw leaves y alone
        {90, 90, 0, {0, 1, 0}, {1, 0, 0}}, // pitch first (y to z), then yaw (z to x)
        {0, 0, 0, {3, 4, 5}, {3, 4, 5}},   // no turn
    };
    for (Case const& c : cases)
    {
        // The rows with two angles fix the order roll, pitch, yaw. With yaw 90 and roll 90,
        // applying yaw first would send x to (0,0,-1) instead of (0,1,0).
        Stage::Quaternion const q = Stage::QuaternionFromYawPitchRoll(c.yaw, c.pitch, c.roll);
        ExpectVec3(Stage::Rotate(q, c.in), c.out);
        // The same turn through the matrix must agree with Rotate, which ties the two sign
        // conventions together. With w = 0 the vector is a direction, so a translation would have
        // no effect on it.
        Vec4 const viaMatrix =
            Stage::Transform(Stage::RotationFromQuaternion(q), Vec4{c.in.x, c.in.y, c.in.z, 0});
        ExpectVec3({viaMatrix.x, viaMatrix.y, viaMatrix.z}, c.out);
    }
}

TEST(StageMatrix, QuaternionAboutAZeroAxisIsNoTurn)
{
    TestSupport::LogCapture log;
    // A zero axis has no direction to normalise, so the angle of 1.0 has to be ignored.
    Stage::Quaternion const q = Stage::QuaternionFromAxisAngle({0, 0, 0}, 1.0f);
    ExpectVec3(Stage::Rotate(q, {1, 2, 3}), {1, 2, 3});
    EXPECT_EQ(log.Count("MATRIX:"), 1);
}

TEST(StageMatrix, StackPushCopiesTheTopAndPopRestoresItButKeepsTheLastEntry)
{
    Stage::MatrixStack stack;
    stack.MultiplyBy(Stage::Translation(1, 0, 0));
    stack.Push();
    EXPECT_EQ(stack.Depth(), 2u);
    EXPECT_FLOAT_EQ(stack.Top().m[12], 1.0f);
    // The new factor is combined with the copied top, 1 + 2 = 3, while the entry below keeps its
    // 1.
    stack.MultiplyBy(Stage::Translation(2, 0, 0));
    EXPECT_FLOAT_EQ(stack.Top().m[12], 3.0f);
    stack.Pop();
    EXPECT_FLOAT_EQ(stack.Top().m[12], 1.0f);
    // Only one entry is left, so this Pop changes nothing: the depth stays 1 and the translation
    // is still there. Top therefore has an entry to return even after one Pop too many.
    stack.Pop();
    EXPECT_EQ(stack.Depth(), 1u);
    EXPECT_FLOAT_EQ(stack.Top().m[12], 1.0f);
    stack.LoadIdentity();
    EXPECT_FLOAT_EQ(stack.Top().m[12], 0.0f);
}
} // namespace
