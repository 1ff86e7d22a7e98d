#pragma once
// Where one car is along the lap, and its laps. Progress is a running distance that grows
// driving forward and shrinks driving backward; a lap counts when the distance first passes
// the next multiple of the lap length, so reversing over the start line and crossing it
// forward again never counts twice. A car on the grid starts behind the line (negative
// distance): its first crossing starts lap 1 and completes nothing.
#include "platform/engine/Math.h"

namespace chicane {

class TrackModel;

class LapProgress {
public:
    // The track must outlive this object.
    explicit LapProgress(const TrackModel& track);

    // Starts a race at `position` with no laps: a car in the half lap before the start line
    // (the grid) is behind it, one in the half lap after it is already on lap 1.
    void Start(Vector3 position);
    // Follows a car that moved a short way (a physics step); true when a lap was completed.
    bool Update(Vector3 position);
    // Follows a car that was put somewhere else (a rescue, usually a little back): the
    // running distance changes by the shortest way round to the new place. A lap the move completes
    // (put forward over the line) is reported by the next Update.
    void Teleport(Vector3 position);

    int Waypoint() const { return waypoint_; }
    // Distance along the lap from the start line, 0 .. length.
    float LapDistance() const { return lapDistance_; }
    // Running distance since the start line (negative behind it before the first crossing).
    double TotalDistance() const { return total_; }
    // Completed laps; 0 until the line has been crossed twice going forward.
    int LapsCompleted() const { return laps_; }
    // Fraction of the current lap done, 0 .. 1.
    float LapFraction() const;
    // Offset from the centre line, m, > 0 right.
    float Lateral() const { return lateral_; }

private:
    const TrackModel* track_;
    int waypoint_ = 0;
    float lapDistance_ = 0;
    float lateral_ = 0;
    double total_ = 0;
    double best_ = 0;
    int laps_ = 0;
};

}  // namespace chicane
