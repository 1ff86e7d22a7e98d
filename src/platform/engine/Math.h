/*
 * Small value types whose arithmetic returns new values; only the compound vector operators and
 * the reference accessors change an object in place. Angles enter in degrees and become radians in
 * AngleAxis, from which Euler builds its three turns; the two Quaternion products then combine
 * rotations and apply them to vectors. Those products expect unit quaternions and do not
 * renormalise, so code that chains many of them has to call Normalized itself.
 */
#pragma once
// Small value types shared by every layer: vectors, quaternions, colours, rectangles, matrices.
// World frame: +X right, +Y up, +Z forward. Angles given to the API are degrees.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace chicane {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vector3&) const = default;
    // Every index other than 0 and 1 selects z; nothing checks the range.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    Vector3 Normalized() const {
        float l = Length();
        // A length of 1e-9 or less gives the zero vector instead of a division by almost nothing,
        // so callers must be ready for a result that is not of length 1. (3, 0, 4) has length 5
        // and gives (0.6, 0, 0.8).
        return l > 1e-9f ? *this / l : Vector3{};
    }
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }
inline float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: Right × Up gives Forward, and swapping the arguments negates the result.
inline Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
// t is not clamped: 0.5 gives the midpoint, while 2 goes as far beyond b as b is from a.
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
inline Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vector4&) const = default;
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 n = axis.Normalized();
        // A quaternion holds half the angle: 90 degrees about +Y gives h = 45 degrees and (0,
        // 0.707, 0, 0.707). A zero axis leaves x, y and z at 0, which turns no vector.
        float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Rotation about Z, then X, then Y (degrees), the order a scene editor uses.
    static Quaternion Euler(Vector3 e) {
        // The rightmost factor acts first. With e = (90, 0, 90), +X goes to +Y by the Z turn and
        // then to +Z by the X turn.
        return AngleAxis(e.y, Vector3::Up()) * AngleAxis(e.x, Vector3::Right()) *
               AngleAxis(e.z, Vector3::Forward());
    }
    // Rotation that turns +Z toward `forward` keeping +Y as close to `up` as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // a * b rotates by b first and then by a, so the operands cannot be swapped.
    Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // A shorter form of q * v * inverse(q) that holds only for unit quaternions; other lengths
    // distort the vector. 90 degrees about +Y takes +Z to +X.
    Vector3 operator*(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    // Negating the vector part inverts a unit quaternion only; call Normalized first if the length
    // may have drifted.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-9f ? Quaternion{x / l, y / l, z / l, w / l} : Identity();
    }
    Vector3 EulerAngles() const;  // degrees in [0, 360)
    // Compares components exactly, so q and -q differ although they are the same rotation.
    bool operator==(const Quaternion&) const = default;
};
Quaternion Slerp(Quaternion a, Quaternion b, float t);

// Linear colour with components in [0, 1] (HDR values allowed).
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
};

// 32-bit colour: red, green, blue, alpha bytes.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    static Color32 FromColor(const Color& c) {
        // Clamping comes first because converting an out-of-range float to a byte is undefined; an
        // HDR 3.0 becomes 255. Adding 0.5 rounds to nearest: 0.5 gives 127.5, then 128.
        auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
};

// GUI rectangle: left, top, width, height in pixels from the top-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // Left and top edges are inside, right and bottom are not, so rectangles side by side never
    // both claim a point on their shared edge. With x = 10 and width = 5, 10 is in and 15 is out;
    // zero width contains nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool operator==(const Rect&) const = default;
};

// Column-major 4x4 matrix (m[col*4+row]), as OpenGL takes it.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Matrix4 Identity() { return {}; }
    static Matrix4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Matrix4 Ortho(float l, float r, float b, float t, float n, float f);
    Matrix4 operator*(const Matrix4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4 Inverse() const;
    // Row comes first here although columns are contiguous in memory: at(1, 3) is m[13]. Indices
    // are not checked.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float LerpF(float a, float b, float t) { return a + (b - a) * t; }
// Returns the target itself once it is within reach, so repeated steps end exactly there without
// overshooting: steps of 0.25 take 0.9 to 1. A negative maxDelta moves away from the target.
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}

}  // namespace chicane
