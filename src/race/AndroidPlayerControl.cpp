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

namespace chicane {

// The images are the game's own, loaded at start; nothing is set from content.
CHICANE_COMPONENT(AndroidPlayerControl) {}

Rect AndroidPlayerControl::AccelRect(int w, int h) { return {float(w - 120), float(h - 110), 100, 100}; }
Rect AndroidPlayerControl::BrakeRect(int w, int h) { return {float(w - 250), float(h - 110), 100, 100}; }
Rect AndroidPlayerControl::ShiftUpRect(int, int h) { return {25, float(h - 220), 100, 100}; }
Rect AndroidPlayerControl::ShiftDownRect(int, int h) { return {25, float(h - 100), 100, 100}; }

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
}

void AndroidPlayerControl::Update() {
    CarInputs* inputs = carInputs.get();
    if (!inputs) return;
    if (Input::touchCount() > 0) DriveFromTouches(*inputs);
    inputs->SetSteering(Input::acceleration().x);
    inputs->SetHandbrake(0);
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
    const int w = Screen::width(), h = Screen::height();
    r = AccelRect(w, h);
    GUI::DrawTexture(r, accelIcon);
    rforward = BrakeRect(w, h);
    GUI::DrawTexture(rforward, brakeIcon);
    up = ShiftUpRect(w, h);
    GUI::DrawTexture(up, pedalUpIcon);
    down = ShiftDownRect(w, h);
    GUI::DrawTexture(down, pedalDwnIcon);
}

}  // namespace chicane
