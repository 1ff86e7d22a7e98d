#pragma once
// A circuit built from a TrackFile: the smooth closed centre line sampled about every 2 m as
// waypoints (with racing line and safe corner speeds), the road, kerb, barrier, ground and
// scenery geometry as CPU mesh data, the static collision meshes, grid points, trackside
// cameras and the start marker. Distances run along the lap from the start line (0) forward.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/ContentError.h"
#include "platform/physics/track/MeshData.h"
#include "platform/physics/track/TrackFile.h"

namespace chicane {

class PhysicsBody;
class PhysicsWorld;

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

struct Waypoint {
    Vector3 position;         // centre of the road surface
    Vector3 direction;        // unit tangent, forward along the lap (follows slopes)
    Vector3 right;            // unit, across the road surface to the right (tilted by banking)
    Vector3 up;               // unit road surface normal
    float width = 0;          // road width, m
    float distance = 0;       // along the lap from the start line, m
    float curvature = 0;      // of the centre line, 1/m; > 0 turns right
    float bank = 0;           // degrees, > 0 raises the left edge
    float racingLine = 0;     // offset of the racing line from the centre, m, > 0 right
    float lineCurvature = 0;  // curvature of the racing line, 1/m
    float safeSpeed = 0;      // m/s a car of the reference grip can take the racing line here

    Vector3 RacingPoint() const { return position + right * racingLine; }
};

struct TracksideCamera {
    Vector3 position;
    Vector3 lookAt;          // the road point it frames first
    float fromDistance = 0;  // stretch of the lap it covers
    float toDistance = 0;
};

// Static collision geometry of one surface kind, in world coordinates.
struct CollisionMesh {
    std::string surface;  // "road", "ground", "barrier"
    float friction = 1;   // grip factor the surface gives the tyres (road 1)
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
};

class TrackModel {
public:
    static constexpr float kWaypointSpacing = 2.0f;  // about, in metres
    static constexpr float kReferenceGrip = 1.2f;    // tyre grip the safe speeds assume

    // Builds the model; a centre line that folds (a corner tighter than half the road plus the
    // barrier offset) gives an error naming the control point.
    static std::variant<TrackModel, ContentError> Build(const TrackFile& file);
    // Loads and builds in one go.
    static std::variant<TrackModel, ContentError> Load(const std::string& path);

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    const std::vector<Waypoint>& Waypoints() const { return waypoints_; }
    int WaypointCount() const { return static_cast<int>(waypoints_.size()); }
    const Waypoint& At(int index) const;  // index wraps around the lap
    // Index of the waypoint at or just before `distance` (wraps).
    int IndexAt(float distance) const;
    // Centre of the road at a distance along the lap (wraps), interpolated.
    Vector3 CentreAt(float distance) const;
    // Nearest waypoint to `p`: a local search from `hint` when given, else over the whole lap.
    int Nearest(Vector3 p, int hint = -1) const;
    // Distance along the lap of the point of the centre line nearest `p`, near waypoint `index`.
    float DistanceAlong(Vector3 p, int index) const;
    // Signed offset of `p` from the centre line at waypoint `index`, m, > 0 right.
    float LateralOffset(Vector3 p, int index) const;
    // A pose on the road at waypoint `index`, `lateral` metres right of the centre, facing
    // forward: where a rescued car is put back.
    Pose PoseAt(int index, float lateral = 0) const;

    // Grid slots behind the start line, pole first, in two staggered columns (car frame origin).
    const std::vector<Pose>& GridPoints() const { return grid_; }
    const std::vector<TracksideCamera>& Cameras() const { return cameras_; }
    // Where the camera's opening flight ends: above and behind the grid, looking at the start.
    const Pose& StartMarker() const { return startMarker_; }
    Pose StartLine() const { return PoseAt(0); }

    const MeshData& Mesh() const { return mesh_; }
    const std::vector<CollisionMesh>& CollisionMeshes() const { return collision_; }
    // Static bodies for the collision meshes (one per surface, with its friction), already
    // added to `world`. The caller keeps them; the world must outlive them.
    std::vector<std::unique_ptr<PhysicsBody>> CreateBodies(PhysicsWorld& world) const;

    // Lowest and highest point of the road.
    float MinHeight() const { return minHeight_; }
    float MaxHeight() const { return maxHeight_; }

private:
    struct Builder;

    std::string name_;
    float length_ = 0;
    std::vector<Waypoint> waypoints_;
    std::vector<Pose> grid_;
    std::vector<TracksideCamera> cameras_;
    Pose startMarker_;
    MeshData mesh_;
    std::vector<CollisionMesh> collision_;
    float minHeight_ = 0, maxHeight_ = 0;
};

}  // namespace chicane
