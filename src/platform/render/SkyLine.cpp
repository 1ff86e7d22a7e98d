/*
 * Builds two closed rings of 160 quads each round the origin, from a foot just below the horizon
 * up to a height summed from sines. `Build` asks `RidgeHeight` at both edges of a quad, so
 * neighbours meet at equal heights.
 */
#include "platform/render/SkyLine.h"

#include <cmath>

#include "platform/engine/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"

namespace chicane {

float SkyLine::RidgeHeight(int ridge, float a) {
    // A few sines of whole periods round the circle, so the line closes on itself without a seam.
    if (ridge == 0)
        return 0.03f + 0.018f * std::sin(a * 3 + 0.7f) + 0.012f * std::sin(a * 7 + 2.1f) +
               0.006f * std::sin(a * 17 + 0.3f);
    float h = 0.012f + 0.014f * std::sin(a * 5 + 1.9f) + 0.008f * std::sin(a * 11 + 4.0f) +
              0.004f * std::sin(a * 29 + 1.0f);
    // The sum can fall to 0.012 - 0.026 = -0.014; the floor keeps this ridge above the horizon.
    return std::fmax(h, 0.004f);
}

std::shared_ptr<Mesh> SkyLine::Build() {
    MeshBuilder b;
    const int steps = 160;
    const float foot = -0.04f;
    for (int ridge = 0; ridge < 2; ++ridge) {
        const float length = ridge == 0 ? 2.0f : 3.0f;
        for (int i = 0; i < steps; ++i) {
            float a0 = 2 * kPi * float(i) / steps, a1 = 2 * kPi * float(i + 1) / steps;
            auto dir = [&](float a, float y) {
                Vector3 d{std::cos(a), y, std::sin(a)};
                // Normalised before scaling, so the length is 2 or 3 at every height, as the
                // shader expects.
                return d.Normalized() * length;
            };
            Vector3 p0 = dir(a0, foot), p1 = dir(a1, foot);
            Vector3 p2 = dir(a1, RidgeHeight(ridge, a1)), p3 = dir(a0, RidgeHeight(ridge, a0));
            b.AddQuad(p0, p1, p2, p3, -(p0 + p1));  // facing the camera at the centre
        }
    }
    return b.Build("sky line");
}

}  // namespace chicane
