#pragma once
// The race camera: moves its own object (the camera's) to watch the race statistics' current car from
// one of its views, and flies the opening flight toward the track's start marker.
//
// The shared initial-view flag (class-wide): while it is set the camera makes its opening flight and the
// race is held; setting it again starts the flight over; clearing it ends the flight, and the race
// statistics then count down to the start. A rig sets the flag when it is created.
//
// Views of the target car: chase, far chase, bumper, hood and trackside TV (the track's camera covering
// the car's stretch of the lap). The road camera, when on, takes over from the view: a camera low at the
// roadside ahead of the car that jumps ahead again once the car has passed it.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class DriverController;
class RaceStats;
class RaceTrack;

class CarCameraRig : public Component {
public:
    enum View { kChase = 0, kFarChase, kBumper, kHood, kTrackside, kViewCount };

    // --- content -------------------------------------------------------------------------------------
    int view = kChase;
    Ref<SceneObject> startMarker;  // where the flight ends; the track's start marker when not given
    float flightSpeed = 0.55f;     // share of the remaining way flown per second...
    float flightMinSpeed = 9.0f;   // ...but at least this many m/s
    Vector3 flightStart{0.0f, 55.0f, -170.0f};  // where the flight begins, in the marker's frame
    float followSharpness = 8.0f;               // how quickly the chase views catch up (1/s)

    // --- the shared initial-view flag ------------------------------------------------------------------
    static bool initialView();
    static void SetInitialView(bool on);
    static void ResetStatics();

    // --- views and target --------------------------------------------------------------------------------
    void NextView();
    int currentView() const { return view; }
    // The car watched: the race statistics' current car. NextTarget makes the next car of the race the
    // current car (after the last comes the first); BackToPlayer makes the player's car current again.
    DriverController* target() const;
    void NextTarget();
    void BackToPlayer();
    void SetRoadCamera(bool on);
    bool roadCamera() const { return roadCamera_; }
    // True while the opening flight is under way (the flag is set and the marker not reached yet).
    bool flying() const;
    // Where the flight ends, or none.
    SceneObject* flightTarget();

    void Awake() override;
    void LateUpdate() override;

private:
    void Fly(float dt);
    void Follow(float dt);
    void PlaceRoadCamera(DriverController& car);

    bool flightStarted_ = false;
    bool roadCamera_ = false;
    bool roadPlaced_ = false;
    Vector3 roadPosition_;
    bool snap_ = true;  // the next follow frame jumps to the view instead of catching up
    int lastView_ = -1;
    Ref<DriverController> lastTarget_;
    Ref<RaceTrack> track_;
};

}  // namespace chicane
