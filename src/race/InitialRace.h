#pragma once
// The pre-race screen on the race camera: three camera buttons ("Cam" road camera on/off, "View" next
// view, "Car" next car) at the left edge, and, once the camera's opening flight is over and a current car
// exists, the touch controls (AndroidPlayerControl) added to the player's car (the current car when no
// car is the player's). A restart that builds new cars gets them again on the new player's car, so every
// race of the scene is driven by touch.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class CarCameraRig;

class InitialRace : public Component {
public:
    Ref<CarCameraRig> carCamera;    // the camera rig on this object, found before the first frame
    bool addedComp = false;         // the touch controls have been attached (at least once)
    bool activeRoadCamera = false;  // this screen has switched the rig's road camera on

    static constexpr Rect kCamRect{25, 50, 50, 45};
    static constexpr Rect kViewRect{25, 100, 50, 45};
    static constexpr Rect kCarRect{25, 150, 50, 45};

    void Start() override;
    void OnGUI() override;
};

}  // namespace chicane
