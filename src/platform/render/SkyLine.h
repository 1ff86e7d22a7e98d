#pragma once
// Distant hills on the horizon, so the fog is not the edge of the world: two ridges of silhouettes all
// round, added to the sky dome's mesh and drawn by the sky's own shader in the same draw. Their vertices
// are directions like the dome's, but two (far ridge) or three (near ridge) units long; the sky shader
// tells them apart by that length and shades them as hazy land in the scene's colours.
#include <memory>

namespace chicane {

class Mesh;

class SkyLine {
public:
    // The ridges' triangles (unit-less, see above), far ridge first so the near one draws over it.
    static std::shared_ptr<Mesh> Build();
    // Height of a ridge above the horizon (sine of the elevation) at an azimuth in radians.
    static float RidgeHeight(int ridge, float azimuth);
};

}  // namespace chicane
