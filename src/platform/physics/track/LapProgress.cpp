#include "platform/physics/track/LapProgress.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/track/TrackModel.h"

namespace chicane {

LapProgress::LapProgress(const TrackModel& track) : track_(&track) {}

void LapProgress::Start(Vector3 position) {
    waypoint_ = track_->Nearest(position);
    lapDistance_ = track_->DistanceAlong(position, waypoint_);
    lateral_ = track_->LateralOffset(position, waypoint_);
    const double length = track_->Length();
    total_ = lapDistance_ > 0.5 * length ? lapDistance_ - length : lapDistance_;
    best_ = total_;
    laps_ = 0;
}

bool LapProgress::Update(Vector3 position) {
    waypoint_ = track_->Nearest(position, waypoint_);
    float d = track_->DistanceAlong(position, waypoint_);
    lateral_ = track_->LateralOffset(position, waypoint_);
    const double length = track_->Length();
    double delta = d - lapDistance_;
    if (delta > 0.5 * length) delta -= length;
    if (delta < -0.5 * length) delta += length;
    lapDistance_ = d;
    total_ += delta;
    if (total_ <= best_) return false;
    best_ = total_;
    // The crossing that starts lap 1 completes nothing; each later one completes a lap.
    int laps = best_ < 0 ? 0 : static_cast<int>(std::floor(best_ / length));
    if (laps <= laps_) return false;
    laps_ = laps;
    return true;
}

void LapProgress::Teleport(Vector3 position) {
    int hint = waypoint_;
    waypoint_ = track_->Nearest(position);
    // Near the old place, keep the local answer (it tells the branches of a hairpin apart).
    if (Distance(track_->At(hint).position, position) < 30.0f) waypoint_ = track_->Nearest(position, hint);
    // A move forward over the line completes its lap at the next Update, where laps are reported, rather
    // than being counted here where nobody hears of it.
    const double best = best_;
    const int laps = laps_;
    Update(position);
    best_ = best;
    laps_ = laps;
}

float LapProgress::LapFraction() const { return lapDistance_ / track_->Length(); }

}  // namespace chicane
