/*
 * Rotation and matrix arithmetic for placing objects and projecting them. Matrices are
 * column-major and act on column vectors: element (row, column) sits at m[column * 4 + row], with
 * the translation in m[12] to m[14]. Quaternions are taken to be of unit length, and the Euler
 * order is roll about z, then pitch about x, then yaw about y. Angles cross the interface in
 * degrees and are radians inside.
 */
#include "platform/engine/Math.h"

namespace chicane {

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    // A zero direction has no rotation to offer, so the result is no rotation.
    if (f.SqrLength() < 1e-12f) return Identity();
    Vector3 r = Cross(up, f).Normalized();
    // When up is parallel to forward the cross product vanishes, so another axis is tried; if
    // forward is parallel to that one too, Right() serves.
    if (r.SqrLength() < 1e-12f) r = Cross(Vector3::Forward(), f).Normalized();
    if (r.SqrLength() < 1e-12f) r = Vector3::Right();
    Vector3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is large, because s is four times that
    // component and the others are divided by it. No rotation: trace 3, s = 4, w = 1. A half turn
    // about y: trace -1, so the third branch gives s = 4 and y = 1, where the first would divide
    // by zero.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    Vector3 f = *this * Vector3::Forward();
    Vector3 u = *this * Vector3::Up();
    // Rounding can push f.y slightly past 1, where asin gives NaN, hence the clamp. Pitch stays
    // within -90 to 90: f.y = -0.5 gives 30.
    float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
    float yaw = std::atan2(f.x, f.z);
    // Roll is what remains after yaw and pitch: the angle of the actual up vector between the up
    // and right of an unrolled rotation. Looking straight up or down, yaw is poorly defined, but
    // roll is measured against whichever yaw was chosen, so the two still match.
    Quaternion noRoll = Quaternion::AngleAxis(yaw * kRad2Deg, Vector3::Up()) *
                        Quaternion::AngleAxis(pitch * kRad2Deg, Vector3::Right());
    Vector3 u0 = noRoll * Vector3::Up();
    Vector3 r0 = noRoll * Vector3::Right();
    float roll = std::atan2(-Dot(u, r0), Dot(u, u0));
    auto wrap = [](float d) {
        // fmod keeps the sign, so -30 needs 360 added to become 330.
        d = std::fmod(d, 360.0f);
        return d < 0 ? d + 360.0f : d;
    };
    return {wrap(pitch * kRad2Deg), wrap(yaw * kRad2Deg), wrap(roll * kRad2Deg)};
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) is close to zero and the division below would lose
    // precision, so a straight blend, normalised again, stands in.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float th = std::acos(d), s = std::sin(th);
    // The weights keep the result at unit length: at th = 90 degrees and t = 0.5 both are about
    // 0.707. t is not clamped.
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Matrix4 Matrix4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    // Each column is a scaled axis after rotation, so a point is scaled first, then rotated, then
    // moved.
    Vector3 r = q * Vector3{s.x, 0, 0}, u = q * Vector3{0, s.y, 0}, f = q * Vector3{0, 0, s.z};
    Matrix4 M;
    M.m[0] = r.x; M.m[1] = r.y; M.m[2] = r.z; M.m[3] = 0;
    M.m[4] = u.x; M.m[5] = u.y; M.m[6] = u.z; M.m[7] = 0;
    M.m[8] = f.x; M.m[9] = f.y; M.m[10] = f.z; M.m[11] = 0;
    M.m[12] = t.x; M.m[13] = t.y; M.m[14] = t.z; M.m[15] = 1;
    return M;
}

// The camera looks along -z, and depth maps to -1 at the near plane and 1 at the far one. With n =
// 1 and f = 3, m[10] = -2 and m[14] = -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3. n and f must
// differ, and aspect must not be 0.
Matrix4 Matrix4::Perspective(float fovY, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
    Matrix4 M;
    // Clears m[15] too, so w is exactly -z and the divide shrinks distant things.
    for (float& v : M.m) v = 0;
    M.m[0] = t / aspect;
    M.m[5] = t;
    M.m[10] = (f + n) / (n - f);
    M.m[11] = -1;
    M.m[14] = 2 * f * n / (n - f);
    return M;
}

// Maps the box to -1..1 on each axis: l = 0 and r = 200 give scale 0.01 and shift -1. Entries not
// set here, m[15] among them, keep the values of a default Matrix4. Opposite edges must differ.
Matrix4 Matrix4::Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4 M;
    M.m[0] = 2 / (r - l);
    M.m[5] = 2 / (t - b);
    M.m[10] = -2 / (f - n);
    M.m[12] = -(r + l) / (r - l);
    M.m[13] = -(t + b) / (t - b);
    M.m[14] = -(f + n) / (f - n);
    return M;
}

// The right-hand matrix acts first: (A * B) applied to a point equals A applied to (B applied to
// it).
Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 R;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(r, k) * o.at(k, c);
            R.at(r, c) = s;
        }
    return R;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Divides only for projective results; a w of 0 has no finite point, so the coordinates are
    // returned undivided.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out the translation and the divide by w, so a direction turns and scales but does not
// shift.
Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Inverse by cofactors: inv holds the adjugate, stored already transposed, and dividing it by the
// determinant gives the result.
Matrix4 Matrix4::Inverse() const {
    const float* a = m;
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
    // Reuses four cofactors, expanding along the first column.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4 R;
    // A matrix taken as singular yields a default Matrix4, with no error reported. The limit is
    // absolute: a uniform scale of 1e-7 has determinant 1e-21 and falls under it.
    if (std::fabs(det) < 1e-20f) return R;
    for (int i = 0; i < 16; ++i) R.m[i] = inv[i] / det;
    return R;
}

}  // namespace chicane
