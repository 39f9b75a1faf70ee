#pragma once
// 4x4 float matrices (column-major: element (row r, column c) is m[c * 4 + r]), quaternions and the
// projection and model-view matrix stacks. Angles are degrees unless a name says radians.
#include <cstddef>
#include <vector>

namespace Stage
{
struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Vec4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

struct Mat4
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return Mat4{}; }
};

struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

Mat4 Multiply(Mat4 const& a, Mat4 const& b); // a x b: b applies first
Vec4 Transform(Mat4 const& m, Vec4 const& v);
// False, with out left as identity, when m is singular.
bool Inverse(Mat4 const& m, Mat4& out);
Mat4 Translation(float x, float y, float z);
Mat4 Scaling(float x, float y, float z);
Mat4 RotationZ(float degrees); // counter-clockwise in y-up space
Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
Mat4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
Mat4 LookAt(Vec3 const& eye, Vec3 const& centre, Vec3 const& up);

Quaternion QuaternionFromAxisAngle(Vec3 const& axis, float radians);
Quaternion Multiply(Quaternion const& a, Quaternion const& b); // a x b: b rotates first
// Yaw turns about y, pitch about x, roll about z, each counter-clockwise looking down its axis;
// roll applies first, then pitch, then yaw.
Quaternion QuaternionFromYawPitchRoll(float yawDegrees, float pitchDegrees, float rollDegrees);
Mat4 RotationFromQuaternion(Quaternion const& q);
Vec3 Rotate(Quaternion const& q, Vec3 const& v);

// A stack whose top is the current matrix; it never pops its last entry.
class MatrixStack
{
public:
    MatrixStack() : m_stack(1) {}
    void Push() { m_stack.push_back(m_stack.back()); }
    void Pop()
    {
        if (m_stack.size() > 1)
        {
            m_stack.pop_back();
        }
    }
    void LoadIdentity() { m_stack.back() = Mat4{}; }
    void Load(Mat4 const& m) { m_stack.back() = m; }
    void MultiplyBy(Mat4 const& m) { m_stack.back() = Multiply(m_stack.back(), m); }
    Mat4 const& Top() const { return m_stack.back(); }
    std::size_t Depth() const { return m_stack.size(); }

private:
    std::vector<Mat4> m_stack;
};

// The stage's two current stacks, used by the renderer and the projection set-up. Main thread only.
MatrixStack& ProjectionStack();
MatrixStack& ModelViewStack();
} // namespace Stage
