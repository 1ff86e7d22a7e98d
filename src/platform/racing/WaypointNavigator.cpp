/*
 * Each update finds the waypoint nearest the object, steps ahead along the lap and puts the
 * driver's marker there. The track and the driver controller are looked up on demand and then
 * kept.
 */
#include "platform/racing/WaypointNavigator.h"

#include <cmath>

#include "platform/engine/Registry.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceTrack.h"

namespace chicane {

CHICANE_COMPONENT(WaypointNavigator) { c.Field("lookAhead", &WaypointNavigator::lookAhead); }

void WaypointNavigator::Update() {
    if (!track_) {
        // Looked up a few times only: a scene without a circuit never gets one.
        if (lookups_ >= 3) return;
        // Counts every attempt over the component's life, so after three empty lookups Update
        // returns at once.
        ++lookups_;
        track_ = RaceTrack::Current();
        if (!track_) return;
    }
    const TrackModel* model = track_->model();
    if (!model || model->WaypointCount() == 0) return;
    const Vector3 pos = transform().position();
    current_ = model->Nearest(pos, current_);
    const float spacing = model->Length() / static_cast<float>(model->WaypointCount());
    // Rounds up to whole waypoints and wraps at the lap's end. With 100 waypoints over 500 m,
    // spacing is 5, so 12 m is 3 steps and waypoint 98 leads to 1. A negative lookAhead counts as
    // 0.
    target_ = (current_ + static_cast<int>(std::ceil(std::max(0.0f, lookAhead) / spacing))) %
              model->WaypointCount();
    targetPosition_ = model->At(target_).RacingPoint();
    if (!driver_) driver_ = GetComponent<DriverController>();
    if (driver_)
        if (SceneObject* marker = driver_->waypointMarker())
            marker->transform.SetPositionAndRotation(targetPosition_,
                                                     Quaternion::LookRotation(model->At(target_).direction));
}

}  // namespace chicane
