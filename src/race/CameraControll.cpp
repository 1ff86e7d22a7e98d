/*
 * Turns key presses into calls on the camera rig beside it and on the current car's inputs, and
 * draws that car's driving-aid icons. Start looks up the rig, Update handles the keys, and OnGUI
 * draws the icons and writes the digital-input toggle back. Update and OnGUI look the car up
 * afresh, so a change of car needs no notice here.
 */
#include "race/CameraControll.h"

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/gui/GUI.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"
#include "race/TouchLayout.h"

namespace chicane {

CHICANE_COMPONENT(CameraControll) {
    c.Field("disableGUI", &CameraControll::disableGUI);
    c.Field("absIcon", &CameraControll::absIcon).Field("absIconoff", &CameraControll::absIconoff);
    c.Field("absIcontrig", &CameraControll::absIcontrig);
    c.Field("tclIcon", &CameraControll::tclIcon).Field("tclIconoff", &CameraControll::tclIconoff);
    c.Field("tclIcontrig", &CameraControll::tclIcontrig);
    c.Field("espIcon", &CameraControll::espIcon).Field("espIconoff", &CameraControll::espIconoff);
    c.Field("espIcontrig", &CameraControll::espIcontrig);
    c.Field("steerHelpIcon", &CameraControll::steerHelpIcon);
    c.Field("steerHelpIconoff", &CameraControll::steerHelpIconoff);
    c.Field("steerHelpIcontrig", &CameraControll::steerHelpIcontrig);
}

namespace {
// Gives null when there are no race statistics, no current car or no inputs on it, so callers need
// one test.
CarInputs* CurrentCarInputs() {
    const RaceStats* stats = RaceStats::Instance();
    DriverController* car = stats ? stats->currentCar() : nullptr;
    return car ? car->inputs() : nullptr;
}

// Returns a borrowed pointer: the shared_ptr fields keep the image alive, and an image that is not
// set gives null.
Texture2D* AidIcon(bool enabled, bool acting, const std::shared_ptr<Texture2D>& on,
                   const std::shared_ptr<Texture2D>& off, const std::shared_ptr<Texture2D>& active) {
    if (acting) return active.get();
    return enabled ? on.get() : off.get();
}
}  // namespace

void CameraControll::Start() {
    carCamera = GetComponent<CarCameraRig>();
    // Brings the rig in line with roadcamera, which starts false, so the first X press turns the
    // road camera on.
    if (CarCameraRig* rig = carCamera.get())
        rig->SetRoadCamera(false);
    else
        Log::Warning("CameraControll on \"" + name() +
                     "\": no CarCameraRig on the object; the camera keys do nothing");
}

void CameraControll::SetFieldOfView(float degrees) {
    if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = degrees;
}

void CameraControll::Update() {
    // Returns before any key is read, so a press made during a pause is dropped, not acted on
    // later.
    if (Time::timeScale() == 0) return;
    CarCameraRig* rig = carCamera.get();
    if (Input::GetKeyDown("v") && rig) rig->NextView();
    if (Input::GetKeyDown("c") && rig) {
        rig->NextTarget();
        SetFieldOfView(kFieldOfView);
    }
    // The same press also reaches the ABS line further down, so with a rig and a current car B
    // does both.
    if (Input::GetKeyDown("b") && rig) {
        rig->BackToPlayer();
        SetFieldOfView(kFieldOfView);
    }
    if (Input::GetKeyDown("x") && rig) {
        if (roadcamera) {
            // Only the way in sets the field of view; leaving the road camera does not change it
            // here.
            rig->SetRoadCamera(false);
            roadcamera = false;
        } else {
            roadcamera = true;
            rig->SetRoadCamera(true);
            SetFieldOfView(kFieldOfView);
        }
    }
    CarInputs* in = CurrentCarInputs();
    if (!in) return;
    if (Input::GetKeyDown("t")) in->SetTclEnabled(!in->tclEnabled());
    if (Input::GetKeyDown("e")) in->SetEscEnabled(!in->escEnabled());
    if (Input::GetKeyDown("h")) in->SetSteeringHelpEnabled(!in->steeringHelpEnabled());
    if (Input::GetKeyDown("b")) in->SetAbsEnabled(!in->absEnabled());
}

void CameraControll::OnGUI() {
    if (disableGUI) return;
    CarInputs* in = CurrentCarInputs();
    if (!in) return;
    // Laid out with the touch controls, so no icon covers a pedal, a paddle or another icon.
    const TouchLayout layout = TouchLayout::Current();
    // Toggle returns the state after this pass, so the car's own value is both source and
    // destination and no copy is kept here.
    in->SetDigitalInput(GUI::Toggle(layout.digitalInput, in->GetDigitalInput(), "Digital input"));
    GUI::Label(layout.aids[0], AidIcon(in->absEnabled(), in->absActing(), absIcon, absIconoff, absIcontrig));
    GUI::Label(layout.aids[1], AidIcon(in->escEnabled(), in->escActing(), espIcon, espIconoff, espIcontrig));
    GUI::Label(layout.aids[2], AidIcon(in->steeringHelpEnabled(), in->steeringHelpActing(), steerHelpIcon,
                                       steerHelpIconoff, steerHelpIcontrig));
    GUI::Label(layout.aids[3], AidIcon(in->tclEnabled(), in->tclActing(), tclIcon, tclIconoff, tclIcontrig));
}

}  // namespace chicane
