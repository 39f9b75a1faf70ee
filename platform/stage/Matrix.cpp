// 4x4 column-major matrices, quaternions and the projection helpers of the stage.
// Right-handed, y up, the camera looking down -z; angles are degrees unless a name says radians.
// Degenerate input (zero axis, empty frustum, eye on its target) gives the identity and one log line.
#include "platform/stage/Matrix.h"

#include "platform/stage/Log.h"

#include <cmath>

namespace Stage
{
namespace
{
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

float Dot(Vec3 const& a, Vec3 const& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(Vec3 const& a, Vec3 const& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// False, leaving v alone, when v has no usable length.
bool Normalise(Vec3& v)
{
    float const length = std::sqrt(Dot(v, v));
    // Written as a negated comparison so that NaN fails along with zero. Components so large that
    // their squares overflow give an infinite length and are refused too.
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        return false;
    }
    v = Vec3{v.x / length, v.y / length, v.z / length};
    return true;
}
} // namespace

// The product a * b applies b to a vector first and then a, so a parent's matrix goes on the left.
// Element (row r, column c) lies at m[c * 4 + r].
Mat4 Multiply(Mat4 const& a, Mat4 const& b)
{
    Mat4 out;
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += a.m[k * 4 + r] * b.m[c * 4 + k];
            }
            out.m[c * 4 + r] = sum;
        }
    }
    return out;
}

// With w = 1 the translation in elements 12 to 14 is added; with w = 0 it drops out, which suits
// directions. The result is not divided by w, so a projected point still needs that step.
Vec4 Transform(Mat4 const& m, Vec4 const& v)
{
    float const* e = m.m;
    return Vec4{e[0] * v.x + e[4] * v.y + e[8] * v.z + e[12] * v.w,
                e[1] * v.x + e[5] * v.y + e[9] * v.z + e[13] * v.w,
                e[2] * v.x + e[6] * v.y + e[10] * v.z + e[14] * v.w,
                e[3] * v.x + e[7] * v.y + e[11] * v.z + e[15] * v.w};
}

bool Inverse(Mat4 const& m, Mat4& out)
{
    // Adjugate over determinant, by cofactors of the column-major elements.
    float const* a = m.m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Expands along the first column of m, reusing the cofactors already in inv. For Scaling(2, 4,
    // 5), inv[0] is 4 * 5 = 20 and det is 2 * 20 = 40, so the first element of the inverse becomes
    // 20 / 40 = 0.5.
    float const det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // All reads of m are finished by now, so out may be the same matrix as m. On failure out is
    // left as the identity, and such a caller loses its input.
    out = Mat4::Identity();
    if (det == 0.0f || !std::isfinite(det))
    {
        Stage::Log("MATRIX: inverse of a singular matrix");
        return false;
    }
    float const scale = 1.0f / det;
    Mat4 result;
    for (int i = 0; i < 16; ++i)
    {
        result.m[i] = inv[i] * scale;
        // A tiny but non-zero determinant can still overflow the scale or a product. Working in
        // result keeps out at the identity until all sixteen elements have passed.
        if (!std::isfinite(result.m[i]))
        {
            Stage::Log("MATRIX: inverse of a singular matrix");
            return false;
        }
    }
    out = result;
    return true;
}

Mat4 Translation(float x, float y, float z)
{
    // Only the changed elements are written, here and in the other builders, which relies on a new
    // Mat4 being the identity.
    Mat4 out;
    out.m[12] = x;
    out.m[13] = y;
    out.m[14] = z;
    return out;
}

Mat4 Scaling(float x, float y, float z)
{
    Mat4 out;
    out.m[0] = x;
    out.m[5] = y;
    out.m[10] = z;
    return out;
}

// Positive angles turn x towards y: at 90 degrees c is 0 and s is 1, so (1, 0) goes to (0, 1).
Mat4 RotationZ(float degrees)
{
    float const radians = degrees * kDegToRad;
    float const c = std::cos(radians);
    float const s = std::sin(radians);
    Mat4 out;
    out.m[0] = c;
    out.m[1] = s;
    out.m[4] = -s;
    out.m[5] = c;
    return out;
}

Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    float const halfRadians = fovYDegrees * kDegToRad * 0.5f;
    float const tangent = std::tan(halfRadians);
    // The tangent test refuses a zero angle and NaN. Near and far need only differ, because their
    // difference is a divisor below.
    bool const valid = std::isfinite(tangent) && tangent > 0.0f && std::isfinite(aspect) && aspect != 0.0f &&
                       std::isfinite(zNear) && std::isfinite(zFar) && zNear != zFar;
    if (!valid)
    {
        Stage::Log("MATRIX: perspective with an empty frustum (fovY %g, aspect %g, near %g, far %g)",
                   static_cast<double>(fovYDegrees), static_cast<double>(aspect), static_cast<double>(zNear),
                   static_cast<double>(zFar));
        return Mat4::Identity();
    }
    float const f = 1.0f / tangent;
    float const depth = zNear - zFar;
    Mat4 out;
    out.m[0] = f / aspect;
    out.m[5] = f;
    // Together with element 14 this maps the near plane to -1 and the far plane to 1. With near 1
    // and far 3, depth is -2, element 10 is -2 and element 14 is -3: z = -1 gives -1 over w = 1,
    // and z = -3 gives 3 over w = 3.
    out.m[10] = (zFar + zNear) / depth;
    // Makes the resulting w equal to -z, the distance in front of the camera, so the later
    // division by w shrinks far things. Element 15 must then be 0 instead of the identity's 1.
    out.m[11] = -1.0f;
    out.m[14] = 2.0f * zFar * zNear / depth;
    out.m[15] = 0.0f;
    return out;
}

Mat4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar)
{
    // Only equal bounds are refused, since they would divide by zero; swapped bounds pass and
    // mirror that axis.
    if (left == right || bottom == top || zNear == zFar)
    {
        Stage::Log("MATRIX: orthographic projection with an empty box");
        return Mat4::Identity();
    }
    Mat4 out;
    out.m[0] = 2.0f / (right - left);
    out.m[5] = 2.0f / (top - bottom);
    out.m[10] = -2.0f / (zFar - zNear);
    // Moves the middle of the box to 0. With left 0 and right 480 the scale is 2 / 480 and this is
    // -1, so x = 0 lands on -1 and x = 480 on 1.
    out.m[12] = -(right + left) / (right - left);
    out.m[13] = -(top + bottom) / (top - bottom);
    out.m[14] = -(zFar + zNear) / (zFar - zNear);
    return out;
}

Mat4 LookAt(Vec3 const& eye, Vec3 const& centre, Vec3 const& up)
{
    Vec3 forward{centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
    Vec3 upDirection = up;
    if (!Normalise(forward) || !Normalise(upDirection))
    {
        Stage::Log("MATRIX: look-at with the eye on its target or a zero up vector");
        return Mat4::Identity();
    }
    // The cross product vanishes when up is parallel to the line of sight, which leaves no way to
    // choose a sideways direction.
    Vec3 side = Cross(forward, upDirection);
    if (!Normalise(side))
    {
        Stage::Log("MATRIX: look-at with the up vector along the line of sight");
        return Mat4::Identity();
    }
    // The given up need not be perpendicular to the view, so it is derived again. Side and forward
    // are perpendicular unit vectors, so the result already has length 1.
    Vec3 const trueUp = Cross(side, forward);

    // Rows: side, true up, -forward; then the eye moved to the origin.
    Mat4 out;
    out.m[0] = side.x;
    out.m[4] = side.y;
    out.m[8] = side.z;
    out.m[1] = trueUp.x;
    out.m[5] = trueUp.y;
    out.m[9] = trueUp.z;
    out.m[2] = -forward.x;
    out.m[6] = -forward.y;
    out.m[10] = -forward.z;
    out.m[12] = -Dot(side, eye);
    out.m[13] = -Dot(trueUp, eye);
    // Positive because the third row holds -forward. For an eye at (0, 0, 5) looking at the
    // origin, forward is (0, 0, -1) and this is -5, so the target lands 5 units down -z.
    out.m[14] = Dot(forward, eye);
    return out;
}

// The order matters: the product turns by b first and then by a, as with the matrices.
Quaternion Multiply(Quaternion const& a, Quaternion const& b)
{
    return Quaternion{
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quaternion QuaternionFromAxisAngle(Vec3 const& axis, float radians)
{
    Vec3 unit = axis;
    if (!Normalise(unit))
    {
        Stage::Log("MATRIX: quaternion about a zero axis");
        return Quaternion{};
    }
    // Half the angle is used because rotating a vector applies the quaternion on both sides. A
    // quarter turn about z gives z and w of about 0.707.
    float const s = std::sin(radians * 0.5f);
    return Quaternion{unit.x * s, unit.y * s, unit.z * s, std::cos(radians * 0.5f)};
}

Quaternion QuaternionFromYawPitchRoll(float yawDegrees, float pitchDegrees, float rollDegrees)
{
    Quaternion const yaw = QuaternionFromAxisAngle(Vec3{0.0f, 1.0f, 0.0f}, yawDegrees * kDegToRad);
    Quaternion const pitch = QuaternionFromAxisAngle(Vec3{1.0f, 0.0f, 0.0f}, pitchDegrees * kDegToRad);
    Quaternion const roll = QuaternionFromAxisAngle(Vec3{0.0f, 0.0f, 1.0f}, rollDegrees * kDegToRad);
    // Roll is applied first, then pitch, then yaw, each about a fixed axis. With yaw and roll both
    // 90, (1, 0, 0) rolls to (0, 1, 0) and the yaw leaves it there; the reverse order would end at
    // (0, 0, -1).
    return Multiply(yaw, Multiply(pitch, roll));
}

// Expects a unit quaternion and does not normalise, so another length would distort the result.
// For a quarter turn about z, zz and wz are both 0.5, giving elements 0, 1, 4 and 5 the values 0,
// 1, -1 and 0, the same as RotationZ(90).
Mat4 RotationFromQuaternion(Quaternion const& q)
{
    float const xx = q.x * q.x;
    float const yy = q.y * q.y;
    float const zz = q.z * q.z;
    float const xy = q.x * q.y;
    float const xz = q.x * q.z;
    float const yz = q.y * q.z;
    float const wx = q.w * q.x;
    float const wy = q.w * q.y;
    float const wz = q.w * q.z;
    Mat4 out;
    out.m[0] = 1.0f - 2.0f * (yy + zz);
    out.m[1] = 2.0f * (xy + wz);
    out.m[2] = 2.0f * (xz - wy);
    out.m[4] = 2.0f * (xy - wz);
    out.m[5] = 1.0f - 2.0f * (xx + zz);
    out.m[6] = 2.0f * (yz + wx);
    out.m[8] = 2.0f * (xz + wy);
    out.m[9] = 2.0f * (yz - wx);
    out.m[10] = 1.0f - 2.0f * (xx + yy);
    return out;
}

Vec3 Rotate(Quaternion const& q, Vec3 const& v)
{
    // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part of q.
    Vec3 const u{q.x, q.y, q.z};
    // Turns v without building a matrix, and also needs q to be of unit length. For a quarter turn
    // about z and v = (1, 0, 0), t2 is (0, 1.414, 0) and c is (-1, 0, 0), so the sum is (0, 1, 0).
    Vec3 const t = Cross(u, v);
    Vec3 const t2{2.0f * t.x, 2.0f * t.y, 2.0f * t.z};
    Vec3 const c = Cross(u, t2);
    return Vec3{v.x + q.w * t2.x + c.x, v.y + q.w * t2.y + c.y, v.z + q.w * t2.z + c.z};
}
} // namespace Stage

namespace Stage
{
// Hands out one shared stack, built at the first call, so changes made by one caller are seen by
// the next and pushes must be balanced by pops.
MatrixStack& ProjectionStack()
{
    static MatrixStack stack;
    return stack;
}

// Separate from the projection stack, so a push on one leaves the other as it was.
MatrixStack& ModelViewStack()
{
    static MatrixStack stack;
    return stack;
}
} // namespace Stage
