#pragma once
// Private to TrackModel's sources: the state shared by the steps that build a model.
#include "platform/physics/track/TrackModel.h"

namespace chicane {

namespace track_mesh {
struct Writer;
struct Land;
}  // namespace track_mesh

struct TrackModel::Builder {
    const TrackFile& file;
    TrackModel& model;
    std::vector<float> param;        // per waypoint: control point index + fraction toward the next
    std::vector<Vector3> flatRight;  // per waypoint: unbanked right vector

    // Steps, in order.
    std::optional<ContentError> CentreLine();
    std::optional<ContentError> CheckFolds();
    std::optional<ContentError> CheckScenery() const;  // what the scenery entries would place
    void RacingLine();
    void Placements();
    void Geometry();  // TrackModel_Mesh.cpp
    void Trackside(track_mesh::Writer& out, const track_mesh::Land& land);  // TrackModel_Mesh.cpp

    // Helpers
    int NearestControlPoint(int waypoint) const;
    float DistanceToCentre(Vector3 p) const;  // horizontal distance to the nearest waypoint
    bool KerbAt(int waypoint, bool left) const;
};

}  // namespace chicane
