// DriverController: driving the car — the computer driver, the player's keys, flips and rescues.
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/gui/GUIFocus.h"
#include "platform/physics/track/LapProgress.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/racing/RaceTrack.h"

namespace chicane {

namespace {
bool Held(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (Input::GetKey(k)) return true;
    return false;
}
bool Released(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (Input::GetKeyUp(k)) return true;
    return false;
}
bool WentDown(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (Input::GetKeyDown(k)) return true;
    return false;
}
constexpr std::initializer_list<const char*> kThrottle{"up", "w"};
constexpr std::initializer_list<const char*> kBrake{"down", "s"};
constexpr std::initializer_list<const char*> kLeft{"left", "a"};
constexpr std::initializer_list<const char*> kRight{"right", "d"};
// Driving keys clear of the game's own keys (R, Y, F, space, V, C, B, X, T, E, H, escape): space lists
// the grid, so the handbrake is Q.
constexpr std::initializer_list<const char*> kHandbrake{"q"};
constexpr std::initializer_list<const char*> kShiftUp{"left shift", "right shift"};
constexpr std::initializer_list<const char*> kShiftDown{"left ctrl", "right ctrl"};
}  // namespace

void DriverController::Awake() {
    // The marker lives at the scene's top level, outside the car.
    if (SceneObject* m = CreateObject(gameObject()->name + " Waypoint")) {
        m->transform.SetPosition(transform().position());
        marker_ = m;
    }
}

CarInputs* DriverController::inputs() {
    if (!inputsFound_) {
        inputsFound_ = true;
        inputs_ = GetComponent<CarInputs>();
    }
    return inputs_;
}

void DriverController::FixedUpdate() {
    CarInputs* in = inputs();
    if (!in || !in->vehicle()) return;
    RaceStats* rs = stats();
    const bool racing = rs && rs->canRace();
    if (in->playerPiloted) {
        // Held on the line until the start, whatever the player's keys (read every frame, in Update) or
        // touch pedals wrote: no car moves before the lights go out.
        if (rs && !racing) {
            in->SetThrottle(0.0f);
            in->SetBrake(1.0f);
        }
        return;
    }
    DriveByComputer(racing);
}

void DriverController::DriveByComputer(bool racing) {
    CarInputs* in = inputs();
    VehicleSim* sim = in->vehicle();
    if (!ai_) {
        RaceTrack* track = RaceTrack::Current();
        const TrackModel* model = track ? track->model() : nullptr;
        if (!model) {
            // No circuit to follow: the car waits on its brakes.
            in->SetThrottle(0);
            in->SetBrake(1);
            return;
        }
        ai_ = std::make_unique<AIDriver>(*sim, *model,
                                         AIDriver::Settings{skill, static_cast<uint32_t>(aiSeed)});
    }
    RaceStats* rs = stats();
    std::span<const AIDriver::Opponent> field;
    int self = -1;
    if (rs) {
        field = rs->field();
        self = rs->IndexOf(this);
    }
    AIDriver::Opponent alone{sim->Position(), sim->Velocity(), raceDistance()};
    if (self < 0) {
        field = std::span<const AIDriver::Opponent>(&alone, 1);
        self = 0;
    }
    AIDriver::Controls c = pullOver_ ? ai_->PullOver(Time::fixedDeltaTime())
                                     : ai_->Drive(Time::fixedDeltaTime(), field, self, raceDistance(), racing);
    if (raceEnded_ && !pullOver_) c.throttle *= 0.5f;  // a finished car cruises on
    in->SetThrottle(c.throttle);
    in->SetBrake(c.brake);
    in->SetHandbrake(c.handbrake);
    in->SetSteering(c.steering);
    // The computer drives an automatic gearbox and only chooses between reverse and forward.
    sim->SetAutomatic(true);
    bool wantReverse = c.wantedGear == 0, inReverse = sim->WantedGear() == 0;
    if (wantReverse != inReverse || sim->WantedGear() == 1) sim->SetWantedGear(c.wantedGear);
}

void DriverController::Update() {
    CarInputs* in = inputs();
    if (in && in->playerPiloted) {
        // The keys steer the car, not the GUI's focus, while the player races (a pause stops the clock and
        // gives the keys back to the menus).
        if (!raceEnded_ && Time::timeScale() > 0) GUIFocus::LeaveKeysToGame();
        DriveWithKeyboard();
    }
}

void DriverController::DriveWithKeyboard() {
    CarInputs* in = inputs();
    CarDrivetrain* dt = in->drivetrain();
    // Only a frame in which a driving key is held or let go writes the pedals, so other controls (touch
    // pedals) keep the channel otherwise.
    bool throttle = Held(kThrottle), brake = Held(kBrake), left = Held(kLeft), right = Held(kRight);
    bool handbrake = Held(kHandbrake);
    bool touched = throttle || brake || left || right || handbrake || Released(kThrottle) ||
                   Released(kBrake) || Released(kLeft) || Released(kRight) || Released(kHandbrake);
    if (touched) {
        bool reverse = dt && dt->automatic() && dt->gear() == 0;
        // In reverse with an automatic gearbox the brake key drives backwards and the throttle key brakes.
        in->SetThrottle((reverse ? brake : throttle) ? 1.0f : 0.0f);
        in->SetBrake((reverse ? throttle : brake) ? 1.0f : 0.0f);
        in->SetSteering((right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f));
        in->SetHandbrake(handbrake ? 1.0f : 0.0f);
        if (dt && dt->automatic() && in->carSpeed() < 1.0f) {
            if (brake && !throttle && dt->gear() >= 1 && dt->gear() <= 2)
                dt->SetWantedGear(0);
            else if (throttle && !brake && dt->gear() == 0)
                dt->SetWantedGear(2);
        }
        // An automatic gearbox left in neutral (the touch pedals hold it there before the start) goes
        // into first gear with the throttle once racing is allowed.
        RaceStats* rs = stats();
        if (dt && dt->automatic() && throttle && !brake && dt->gear() == 1 && (!rs || rs->canRace())) {
            dt->SetWantedGear(2);
            dt->SetGear(2);
        }
    }
    if (WentDown(kShiftUp)) in->ShiftUp();
    if (WentDown(kShiftDown)) in->ShiftDown();
}

bool DriverController::FlipCar() {
    CarInputs* in = inputs();
    VehicleSim* sim = in ? in->vehicle() : nullptr;
    if (!sim) return false;
    bool wasUpright = sim->Up().y > 0.7f;
    bool ok = sim->FlipUpright();
    if (ok && !wasUpright)
        if (RaceStats* rs = stats()) rs->OnCarMoved(this);
    return ok;
}

void DriverController::PullOver() {
    pullOver_ = true;
    CarInputs* in = inputs();
    if (ai_ || !in) return;
    // No computer driver (no circuit to follow): stop where the car is.
    in->SetThrottle(0);
    in->SetBrake(1);
    in->SetHandbrake(1);
}

void DriverController::SetPassesOtherCars(bool on) {
    CarInputs* in = inputs();
    if (VehicleSim* sim = in ? in->vehicle() : nullptr) sim->Body().SetPassesMovingBodies(on);
}

void DriverController::RecoverPlayerIfNeeded(std::span<const AIDriver::Opponent> field, int self) {
    CarInputs* in = inputs();
    VehicleSim* sim = in ? in->vehicle() : nullptr;
    // Only the player's own driving is watched here; the track is looked up after that test, as this runs
    // for every car every step.
    RaceTrack* track = sim && in->playerPiloted && enabled() ? RaceTrack::Current() : nullptr;
    const TrackModel* model = track ? track->model() : nullptr;
    if (!model) {
        recoverTimer_ = 0;
        return;
    }
    const Vector3 pos = sim->Position();
    const int at = model->Nearest(pos, recoverWaypoint_);
    const chicane::Waypoint& w = model->At(at);
    const float lateral = model->LateralOffset(pos, at);
    const float height = Dot(pos - w.position, w.up);
    const bool onRoad = std::fabs(lateral) < w.width * 0.5f + 0.5f && std::fabs(height) < 2.5f;
    if (onRoad || recoverWaypoint_ < 0) recoverWaypoint_ = at;

    const bool onSide = sim->Up().y < 0.5f;
    const bool goingNowhere = in->throttleInput() > 0.3f && sim->ForwardSpeed() < 1.0f;
    const bool farOff = std::fabs(lateral) > w.width * 0.5f + 14.0f || height < -4.0f;
    if (!onSide && !goingNowhere && !farOff) {
        recoverTimer_ = 0;
        return;
    }
    recoverTimer_ += Time::fixedDeltaTime();
    if (recoverTimer_ < kRecoverAfter) return;
    const Pose pose = AIDriver::ClearPoseNear(*model, recoverWaypoint_, field, self);
    sim->Reset(pose.position + pose.rotation * Vector3{0.0f, 0.3f, 0.0f}, pose.rotation);
    if (progress_) progress_->Teleport(sim->Position());
    recoverTimer_ = 0;
    ++rescues_;
}

bool DriverController::RescueIfNeeded(std::span<const AIDriver::Opponent> field, int self) {
    CarInputs* in = inputs();
    VehicleSim* sim = in ? in->vehicle() : nullptr;
    if (!ai_ || !sim || in->playerPiloted || !enabled() || !ai_->NeedsRescue()) return false;
    Pose pose = ai_->RescuePose(field, self);
    sim->Reset(pose.position + pose.rotation * Vector3{0.0f, 0.3f, 0.0f}, pose.rotation);
    if (progress_) progress_->Teleport(sim->Position());
    ai_->OnRescued();
    ++rescues_;
    return true;
}

}  // namespace chicane
