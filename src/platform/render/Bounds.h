#pragma once
// An axis-aligned box: centre and half sizes.
#include <algorithm>

#include "platform/engine/Math.h"

namespace chicane {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size on each axis

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    void Encapsulate(Vector3 p) {
        Vector3 lo = min(), hi = max();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        *this = FromMinMax(lo, hi);
    }
    // The box around this one after a transform.
    Bounds Transformed(const Matrix4& m) const {
        Vector3 c = m.MultiplyPoint(center);
        Vector3 e;
        for (int row = 0; row < 3; ++row)
            e[row] = std::fabs(m.at(row, 0)) * extents.x + std::fabs(m.at(row, 1)) * extents.y +
                     std::fabs(m.at(row, 2)) * extents.z;
        return {c, e};
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace chicane
