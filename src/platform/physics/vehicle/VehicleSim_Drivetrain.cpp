// VehicleSim: engine, clutch and gearbox.
#include <cmath>

#include "platform/physics/vehicle/VehicleSim.h"

namespace chicane {

namespace {
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * kPi);
constexpr float kCrankTime = 0.5f;  // seconds from a start request to a running engine
}  // namespace

void VehicleSim::RequestEngineStart() {
    // A repeated request while cranking leaves the timer alone, so pressing again does not
    // lengthen the start.
    if (!engineRunning_ && crankTimer_ <= 0) crankTimer_ = kCrankTime;
}

void VehicleSim::StopEngine() {
    engineRunning_ = false;
    crankTimer_ = 0;
}

// Leaves wantedGear_ untouched. With the automatic on, UpdateDrivetrain would shift back to the
// wanted gear, which is why Reset sets both.
void VehicleSim::SetGear(int gear) {
    gear_ = std::clamp(gear, 0, spec_.TopGear());
    shiftTarget_ = gear_;
    shiftTimer_ = 0;
}

void VehicleSim::ChangeGear(int target, float shiftTime) {
    target = std::clamp(target, 0, spec_.TopGear());
    // Written as a negation so that a NaN time also engages the gear at once.
    if (!(shiftTime > 0.0f)) {
        SetGear(target);
        return;
    }
    // During a shift, the current gear is still accepted as a target: it replaces the pending one
    // and restarts the timer.
    if (target == gear_ && !Shifting()) return;
    shiftTarget_ = target;
    shiftTimer_ = shiftTime;
}

void VehicleSim::SetWantedGear(int gear) { wantedGear_ = std::clamp(gear, 0, spec_.TopGear()); }

void VehicleSim::ShiftUp() {
    // Counts from the pending gear, so two quick presses from 2 reach 4 rather than asking for 3
    // twice.
    int from = Shifting() ? shiftTarget_ : gear_;
    if (automatic_) {
        SetWantedGear(std::max(wantedGear_, from) + 1);
        return;
    }
    SetWantedGear(from + 1);
    ChangeGear(from + 1, spec_.shiftTime);
}

void VehicleSim::ShiftDown() {
    int from = Shifting() ? shiftTarget_ : gear_;
    if (automatic_) {
        SetWantedGear(std::min(wantedGear_, from) - 1);
        return;
    }
    SetWantedGear(from - 1);
    ChangeGear(from - 1, spec_.shiftTime);
}

void VehicleSim::UpdateDrivetrain(float dt, float forwardSpeed) {
    if (!engineRunning_ && crankTimer_ > 0) {
        crankTimer_ -= dt;
        if (crankTimer_ <= 0) {
            crankTimer_ = 0;
            engineRunning_ = true;
            rpm_ = spec_.idleRpm;
        }
    }
    if (shiftTimer_ > 0) {
        shiftTimer_ -= dt;
        if (shiftTimer_ <= 0) {
            shiftTimer_ = 0;
            gear_ = shiftTarget_;
        }
    }

    const auto& ratios = spec_.gearRatios;
    auto totalRatio = [&](int g) { return ratios[static_cast<size_t>(g)] * spec_.finalDrive; };
    // Engine speed if the clutch were closed: negative while the car rolls against the gear.
    float wheelRpm = forwardSpeed / spec_.wheelRadius * kRadPerSecToRpm;
    float geared = wheelRpm * totalRatio(gear_);

    if (automatic_ && !Shifting()) {
        // A wanted neutral or reverse, or a change not yet made, is left alone by the rpm rules.
        if (gear_ >= 2 && wantedGear_ >= 2 && wantedGear_ == gear_) {
            if (geared > spec_.upshiftRpm && gear_ < spec_.TopGear()) {
                wantedGear_ = gear_ + 1;
            } else if (gear_ > 2 && geared < spec_.downshiftRpm) {
                float lower = wheelRpm * totalRatio(gear_ - 1);
                // The margin stops hunting: with an upshift at 6000 rpm, the lower gear must turn
                // below 5520.
                if (lower < spec_.upshiftRpm * 0.92f) wantedGear_ = gear_ - 1;
            }
        }
        if (wantedGear_ != gear_) ChangeGear(wantedGear_, spec_.shiftTime);
    }

    const float idle = spec_.idleRpm, red = spec_.redlineRpm;
    // Cleared first, so the early returns below leave no drive for SolveTyres.
    driveTorque_ = 0;
    if (!engineRunning_) {
        rpm_ = MoveTowards(rpm_, 0.0f, 4000.0f * dt);
        return;
    }
    float ratio = totalRatio(gear_);
    if (Shifting() || ratio == 0.0f) {
        // Clutch open: the engine revs freely toward what the throttle asks.
        rpm_ = MoveTowards(rpm_, idle + throttle_ * (red - idle), 9000.0f * dt);
        return;
    }
    // A slipping clutch holds the engine near a launch speed until the wheels catch up.
    float launch = idle + throttle_ * 0.4f * (red - idle);
    // With idle 1000, redline 7000 and full throttle, launch is 3400, so a standing car pulls at
    // 3400 rpm; the cap is 7350.
    rpm_ = std::min(std::max(geared, launch), red * 1.05f);
    float torque = geared < red ? spec_.TorqueAt(rpm_) * throttle_ : 0.0f;
    // Engine braking needs wheels turning the engine above idle. Half throttle at half the redline
    // gives a quarter of its full torque.
    if (geared > idle)
        torque -= spec_.engineBraking * spec_.PeakTorque() * (1.0f - throttle_) * (geared / red);
    // Already multiplied through the gearing; SolveTyres divides it by wheel radius and the number
    // of driven wheels.
    driveTorque_ = torque * ratio * spec_.drivetrainEfficiency;
}

}  // namespace chicane
