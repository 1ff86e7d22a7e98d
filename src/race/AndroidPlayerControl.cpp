#include "race/AndroidPlayerControl.h"

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/gui/GUI.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/RaceStats.h"
#include "platform/render/Texture2D.h"
#include "race/TouchLayout.h"

namespace chicane {

// The images are the game's own, loaded at start; nothing is set from content.
CHICANE_COMPONENT(AndroidPlayerControl) {}

void AndroidPlayerControl::Start() {
    carInputs = GetComponent<CarInputs>();
    drivetrain = GetComponent<CarDrivetrain>();
    if (!carInputs)
        Log::Warning("AndroidPlayerControl on \"" + name() +
                     "\": no CarInputs on the car; the touch controls do nothing");
    accelIcon = Resources::Load<Texture2D>("Textures/AccelPedal");
    brakeIcon = Resources::Load<Texture2D>("Textures/BrakePedal");
    pedalUpIcon = Resources::Load<Texture2D>("Textures/ShiftPaddleUp");
    pedalDwnIcon = Resources::Load<Texture2D>("Textures/ShiftPaddleDwn");
    Input::SetMultiTouchEnabled(true);
    nextActionTime = Time::time();
    steeringButtons = TouchLayout::SteeringButtonsChosen();
}

void AndroidPlayerControl::Update() {
    CarInputs* inputs = carInputs.get();
    if (!inputs) return;
    if (Input::touchCount() > 0) {
        DriveFromTouches(*inputs);
        // Driving by touch lets the handbrake go; without a finger the keys' handbrake stays theirs.
        inputs->SetHandbrake(0);
    }
    if (!steeringButtons) {
        inputs->SetSteering(Input::acceleration().x);
        return;
    }
    // The buttons steer while one is held and once more as the last is let go; in other frames the
    // keyboard and the gamepad keep the steering.
    float steer = 0;
    for (const Touch& t : Input::touches()) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        const Vector2 p{t.position.x, float(Screen::height()) - t.position.y};
        if (steerLeft.Contains(p)) steer -= 1;
        if (steerRight.Contains(p)) steer += 1;
    }
    if (steer != 0 || steeringByButtons_) inputs->SetSteering(steer);
    steeringByButtons_ = steer != 0;
}

void AndroidPlayerControl::DriveFromTouches(CarInputs& inputs) {
    const float screenHeight = float(Screen::height());
    bool upTouched = false, downTouched = false, accel = false, brake = false;
    for (const Touch& t : Input::touches()) {
        // A finger lifted in this frame presses nothing: the frame of its release lets the pedal go
        // (nothing else would, since frames without a finger send no pedal).
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        const Vector2 p{t.position.x, screenHeight - t.position.y};
        upTouched |= up.Contains(p);
        downTouched |= down.Contains(p);
        accel |= r.Contains(p);
        brake |= rforward.Contains(p);
    }

    CarDrivetrain* dt = drivetrain.get();
    const bool automatic = dt && dt->automatic();
    if (automatic && dt->gear() == 0) {
        inputs.SetBrake(accel ? 1.0f : 0.0f);
        inputs.SetThrottle(brake ? 1.0f : 0.0f);
    } else {
        inputs.SetThrottle(accel ? 1.0f : 0.0f);
        inputs.SetBrake(brake ? 1.0f : 0.0f);
    }

    if (automatic) {
        int gear = dt->gear();
        if (brake && (gear == 1 || gear == 2) && inputs.carSpeed() < kStandstill) dt->SetWantedGear(0);
        gear = dt->gear();
        if (gear == 0 && accel && inputs.carSpeed() < kStandstill) dt->SetWantedGear(2);

        // Start-line gear: neutral until the start, then first gear for the first second of the race.
        // (Measured from the start: the opening flight makes every start later than a second into the
        // clock, and the gearbox does not leave neutral by itself.)
        const RaceStats* stats = RaceStats::Instance();
        if (stats && !stats->canRace() && stats->raceStartTime() == 0) {
            dt->SetWantedGear(1);
            dt->SetGear(1);
        } else if (stats && stats->canRace() && Time::time() - stats->raceStartTime() < kFirstGearSeconds) {
            dt->SetWantedGear(2);
            dt->SetGear(2);
        } else if (accel && dt->gear() == 1 && (!stats || stats->canRace())) {
            // Nothing else takes an automatic gearbox out of the neutral it was held in before the start.
            dt->SetWantedGear(2);
            dt->SetGear(2);
        }
    }

    const float now = Time::time();
    if (static_cast<double>(now - nextActionTime) > kPaddleWindow) {
        if (upTouched) inputs.ShiftUp();
        nextActionTime = now;
        if (downTouched) inputs.ShiftDown();
    }
}

void AndroidPlayerControl::OnGUI() {
    const TouchLayout layout = TouchLayout::For(Screen::width(), Screen::height(), steeringButtons);
    r = layout.accel;
    GUI::DrawTexture(r, accelIcon);
    rforward = layout.brake;
    GUI::DrawTexture(rforward, brakeIcon);
    up = layout.shiftUp;
    GUI::DrawTexture(up, pedalUpIcon);
    down = layout.shiftDown;
    GUI::DrawTexture(down, pedalDwnIcon);
    steerLeft = layout.steerLeft;
    steerRight = layout.steerRight;
    if (steeringButtons) {
        GUI::Box(steerLeft, "<");
        GUI::Box(steerRight, ">");
    }
}

}  // namespace chicane
