#pragma once
// On the race camera, beside its camera rig and engine camera: keys for the camera and for the current
// car's four driving aids, and (when `disableGUI` is cleared) the aids' icons with a "Digital input"
// toggle. Keys act in the frame they go down and do nothing while the game is paused (time scale 0):
//   V next view; C next car (field of view 50); B back to the player's car (field of view 50);
//   X road camera on (field of view 50) / off; T traction control; E stability control; H steering
//   help; B (again) ABS. The aid keys invert the current car's enabled flag and need a current car.
// An aid's icon is its enabled image, the disabled image when it is off, and the acting image whenever it
// acts (the acting image wins). The toggle and the icons go where TouchLayout puts them, clear of the
// touch controls: the toggle above the shift paddles, the icons in one row (ABS, stability control,
// steering help, traction control).
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class CarCameraRig;
class Texture2D;

class CameraControll : public Component {
public:
    Ref<CarCameraRig> carCamera;  // the camera rig on this object, found before the first frame
    bool disableGUI = true;       // when set, the GUI pass draws nothing
    bool roadcamera = false;      // this component has switched the road camera on
    // Aid icons (enabled, disabled, acting), from content.
    std::shared_ptr<Texture2D> absIcon, absIconoff, absIcontrig;
    std::shared_ptr<Texture2D> tclIcon, tclIconoff, tclIcontrig;
    std::shared_ptr<Texture2D> espIcon, espIconoff, espIcontrig;
    std::shared_ptr<Texture2D> steerHelpIcon, steerHelpIconoff, steerHelpIcontrig;

    static constexpr float kFieldOfView =
        50.0f;  // degrees, set when the camera changes car or goes on the road

    void Start() override;   // finds the rig and switches its road camera off
    void Update() override;  // the keys
    void OnGUI() override;   // toggle and icons

private:
    void SetFieldOfView(float degrees);
};

}  // namespace chicane
