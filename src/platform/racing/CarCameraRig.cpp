/*
 * Moves the race camera each frame, after the ordinary updates. While the shared initial-view flag
 * is on, it flies towards the start marker; once the flag is cleared, it follows the car that
 * RaceStats holds as current, from the chosen view or from a spot beside the road. Changes of car,
 * view or mode set a snap flag, so the next placement cuts straight there instead of gliding
 * across the track. The track is looked up when first needed and then kept.
 */
#include "platform/racing/CarCameraRig.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Registry.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Time.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/racing/CarBody.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/racing/RaceTrack.h"

namespace chicane {

CHICANE_COMPONENT(CarCameraRig) {
    c.Field("view", &CarCameraRig::view)
        .Field("startMarker", &CarCameraRig::startMarker)
        .Field("flightSpeed", &CarCameraRig::flightSpeed)
        .Field("flightMinSpeed", &CarCameraRig::flightMinSpeed)
        .Field("flightStart", &CarCameraRig::flightStart)
        .Field("followSharpness", &CarCameraRig::followSharpness);
    c.Call("NextView", &CarCameraRig::NextView)
        .Call("NextTarget", &CarCameraRig::NextTarget)
        .Call("BackToPlayer", &CarCameraRig::BackToPlayer);
}

namespace {
// One flag shared by all rigs, cleared again by the static reset registered below.
bool g_initialView = false;
[[maybe_unused]] const bool kReset = RegisterStaticReset([] { CarCameraRig::ResetStatics(); });

// Drops the height and normalises what is left. A vector pointing almost straight up or down has
// no usable heading, so world forward stands in for it.
Vector3 Flat(Vector3 v) {
    Vector3 f{v.x, 0.0f, v.z};
    return f.SqrLength() > 1e-6f ? f.Normalized() : Vector3::Forward();
}

Vector3 CarSize(DriverController& car) {
    CarBody* body = car.GetComponent<CarBody>();
    return body ? body->vehicleSpec().size : Vector3{1.8f, 1.3f, 4.3f};
}
}  // namespace

bool CarCameraRig::initialView() { return g_initialView; }
void CarCameraRig::SetInitialView(bool on) { g_initialView = on; }
void CarCameraRig::ResetStatics() { g_initialView = false; }

void CarCameraRig::Awake() {
    SetInitialView(true);
    flightStarted_ = false;
}

void CarCameraRig::NextView() {
    // The clamp comes first, so a view set out of range still steps to a valid one. The last view
    // wraps round to 0.
    view = (std::clamp(view, 0, kViewCount - 1) + 1) % kViewCount;
    snap_ = true;
}

DriverController* CarCameraRig::target() const {
    RaceStats* stats = RaceStats::Instance();
    return stats ? stats->currentCar() : nullptr;
}

void CarCameraRig::NextTarget() {
    RaceStats* stats = RaceStats::Instance();
    if (!stats) return;
    std::vector<DriverController*> cars;
    for (auto& d : stats->allDrivers())
        if (d) cars.push_back(d.get());
    if (cars.empty()) return;
    auto it = std::find(cars.begin(), cars.end(), stats->currentCar());
    // Steps on with wrap-around: of three cars, index 2 leads to (2 + 1) % 3 = 0. A current car
    // that isn't in the list also leads to the first.
    size_t next = it == cars.end() ? 0 : (static_cast<size_t>(it - cars.begin()) + 1) % cars.size();
    stats->SetCurrentCar(cars[next]);
    snap_ = true;
    roadPlaced_ = false;
}

void CarCameraRig::BackToPlayer() {
    RaceStats* stats = RaceStats::Instance();
    if (!stats) return;
    for (auto& d : stats->allDrivers())
        if (d && d->isPlayer()) {
            // Only a real change of car cuts the picture and drops the roadside spot, so calling
            // this while already on the player doesn't disturb the camera.
            if (stats->currentCar() != d.get()) {
                snap_ = true;
                roadPlaced_ = false;
            }
            stats->SetCurrentCar(d.get());
            return;
        }
}

void CarCameraRig::SetRoadCamera(bool on) {
    if (on != roadCamera_) snap_ = true;
    roadCamera_ = on;
    roadPlaced_ = false;
}

// A marker set on the rig wins over the track's own. The result of model() is dropped: the call is
// made for its effect, before startMarker is read, so keep that order.
SceneObject* CarCameraRig::flightTarget() {
    if (SceneObject* m = startMarker.get()) return m;
    if (!track_) track_ = RaceTrack::Current();
    if (RaceTrack* t = track_.get()) {
        t->model();
        return t->startMarker.get();
    }
    return nullptr;
}

// True while the initial view is on and the camera is more than half a metre from its marker;
// without a marker it is false. The const_cast is needed because flightTarget() stores the track
// it finds.
bool CarCameraRig::flying() const {
    if (!initialView()) return false;
    SceneObject* m = const_cast<CarCameraRig*>(this)->flightTarget();
    return m && Distance(m->transform.position(), transform().position()) > 0.5f;
}

void CarCameraRig::LateUpdate() {
    const float dt = Time::deltaTime();
    if (initialView()) {
        Fly(dt);
    } else {
        flightStarted_ = false;  // setting the flag again starts the flight over
        Follow(dt);
    }
}

void CarCameraRig::Fly(float dt) {
    SceneObject* marker = flightTarget();
    if (!marker) return;
    const Transform& m = marker->transform;
    if (!flightStarted_) {
        flightStarted_ = true;
        // The start point is given in the marker's own frame, so the approach turns with the
        // marker. It is applied once per flight.
        Vector3 start = m.TransformPoint(flightStart);
        transform().SetPositionAndRotation(start, Quaternion::LookRotation(m.position() - start));
    }
    Vector3 to = m.position() - transform().position();
    float dist = to.Length();
    if (dist > 1e-4f) {
        // Speed falls with distance but not below flightMinSpeed, and the step is capped at dist
        // so the camera can't overshoot. With flightSpeed 0.5, flightMinSpeed 2 and dt 0.1, 10 m
        // away gives a step of 0.5 m, 1 m away gives 0.2 m, and the last 0.1 m is covered in one
        // step.
        float step = std::min(dist, std::max(flightMinSpeed, flightSpeed * dist) * dt);
        transform().SetPosition(transform().position() + to * (step / dist));
    }
    transform().SetRotation(Slerp(transform().rotation(), m.rotation(), std::min(1.0f, 1.5f * dt)));
    // Kept set during the flight, so the first frame of following cuts to the car.
    snap_ = true;
}

void CarCameraRig::Follow(float dt) {
    DriverController* car = target();
    if (!car) return;
    // Also catches a car or view changed from outside, without NextTarget or NextView.
    if (car != lastTarget_.get() || view != lastView_) snap_ = true;
    lastTarget_ = car;
    lastView_ = view;
    // The road camera overrides whichever view is chosen.
    if (roadCamera_) {
        PlaceRoadCamera(*car);
        snap_ = false;
        return;
    }
    const Transform& t = car->transform();
    const Vector3 pos = t.position(), fwd = t.forward();
    const Vector3 size = CarSize(*car);
    Vector3 want;
    Quaternion look;
    bool smooth = true;
    switch (std::clamp(view, 0, kViewCount - 1)) {
        case kChase:
        case kFarChase: {
            bool far = view == kFarChase;
            // Uses the level heading, so the chase camera doesn't swing up and down as the car
            // pitches over crests and bumps.
            Vector3 back = Flat(fwd);
            want = pos - back * (far ? 13.0f : 6.5f) + Vector3::Up() * (far ? 4.8f : 2.3f);
            break;
        }
        case kBumper:
            // Mounted cameras ride rigidly with the car, as smoothing would let them lag into the
            // bodywork. A 4.3 m long car puts this one 2.15 + 0.15 = 2.3 m ahead of its origin.
            want = t.TransformPoint({0.0f, 0.55f, size.z * 0.5f + 0.15f});
            look = t.rotation();
            smooth = false;
            break;
        case kHood:
            want = t.TransformPoint({0.0f, size.y * 0.9f, size.z * 0.12f});
            look = t.rotation();
            smooth = false;
            break;
        case kTrackside: {
            if (!track_) track_ = RaceTrack::Current();
            RaceTrack* track = track_.get();
            const TrackModel* model = track ? track->model() : nullptr;
            // Used when the track has no model or no cameras.
            want = pos + Vector3{8.0f, 6.0f, 0.0f};
            if (model && !model->Cameras().empty()) {
                float d = model->DistanceAlong(pos, model->Nearest(pos));
                // The first camera stands in if no range covers the car.
                const TracksideCamera* best = &model->Cameras().front();
                for (const TracksideCamera& c : model->Cameras()) {
                    // A range whose start is above its end runs across the start line: from 900 to
                    // 100 covers both 950 and 50. The end distance itself belongs to the next
                    // range.
                    bool covers = c.fromDistance <= c.toDistance ? (d >= c.fromDistance && d < c.toDistance)
                                                                 : (d >= c.fromDistance || d < c.toDistance);
                    if (covers) {
                        best = &c;
                        break;
                    }
                }
                want = best->position;
            }
            smooth = false;
            break;
        }
    }
    if (smooth) look = Quaternion::LookRotation(pos + Vector3::Up() * 1.0f + fwd * 2.0f - want);
    if (view == kTrackside) look = Quaternion::LookRotation(pos - want);
    if (snap_ || !smooth) {
        transform().SetPositionAndRotation(want, look);
    } else {
        // The exponential makes the glide independent of frame rate: with sharpness 5, one step of
        // 0.1 s covers about 39% of the gap, and so do two steps of 0.05 s.
        float k = 1.0f - std::exp(-followSharpness * dt);
        Vector3 p = Lerp(transform().position(), want, k);
        // Aims from the smoothed position rather than the wanted one, so the car stays framed
        // while the camera lags behind.
        transform().SetPositionAndRotation(
            p, Quaternion::LookRotation(pos + Vector3::Up() * 1.0f + fwd * 2.0f - p));
    }
    snap_ = false;
}

void CarCameraRig::PlaceRoadCamera(DriverController& car) {
    const Transform& t = car.transform();
    const Vector3 pos = t.position();
    if (!track_) track_ = RaceTrack::Current();
    RaceTrack* track = track_.get();
    const TrackModel* model = track ? track->model() : nullptr;
    // The spot is kept until it lies more than 12 m behind the car along its heading, or more than
    // 150 m away in any direction, as after the car has been moved.
    bool passed = roadPlaced_ &&
                  (Dot(roadPosition_ - pos, t.forward()) < -12.0f || Distance(roadPosition_, pos) > 150.0f);
    if (!roadPlaced_ || passed) {
        if (model) {
            int here = model->Nearest(pos);
            const float spacing = model->Length() / static_cast<float>(model->WaypointCount());
            // Turns 70 m into a count of waypoints using their average spacing: 3000 m over 1500
            // waypoints is 2 m each, so 35 ahead.
            const Waypoint& w = model->At(here + static_cast<int>(70.0f / spacing));
            // The side swaps every 50 waypoints: 120 / 50 = 2 is even and gives the right, 60 / 50
            // = 1 gives the left.
            float side = (here / 50) % 2 == 0 ? 1.0f : -1.0f;
            // Half the width plus 1.5 m puts the camera just off the road: 7.5 m from the waypoint
            // where the road is 12 m wide.
            roadPosition_ = w.position + w.right * side * (w.width * 0.5f + 1.5f) + w.up * 0.9f;
        } else {
            roadPosition_ = pos + t.forward() * 60.0f + t.right() * 6.0f + Vector3::Up();
        }
        roadPlaced_ = true;
    }
    transform().SetPositionAndRotation(roadPosition_,
                                       Quaternion::LookRotation(pos + Vector3::Up() * 0.6f - roadPosition_));
}

}  // namespace chicane
