// RaceStats: the race on a circuit — the start countdown, laps, times, ranking, race end and rescues.
#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/physics/track/LapProgress.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/racing/RaceTrack.h"

namespace chicane {

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

VehicleSim* VehicleOf(DriverController& d) {
    CarInputs* in = d.inputs();
    return in ? in->vehicle() : nullptr;
}
}  // namespace

RaceTrack* RaceStats::track() {
    if (!track_ && !trackLooked_) {
        trackLooked_ = true;
        track_ = RaceTrack::Current();
    }
    return track_.get();
}

void RaceStats::StartProgress(DriverController& d) {
    RaceTrack* t = track();
    const TrackModel* model = t ? t->model() : nullptr;
    if (!model) return;
    d.progress_ = std::make_unique<LapProgress>(*model);
    // The object's placement is the truth here: code may just have put the car there.
    d.progress_->Start(d.transform().position());
    d.crossedLine_ = d.progress_->TotalDistance() >= 0;
    d.lapStart_ = 0;
}

void RaceStats::OnCarMoved(DriverController* d) {
    if (!d || !d->progress_) return;
    VehicleSim* sim = VehicleOf(*d);
    d->progress_->Teleport(sim ? sim->Position() : d->transform().position());
    field_.clear();
}

bool RaceStats::allFinished() const {
    bool any = false;
    for (auto& d : drivers_)
        if (auto* c = d.get()) {
            any = true;
            if (!c->raceEnded()) return false;
        }
    return any;
}

int RaceStats::IndexOf(const DriverController* driver) const {
    for (size_t i = 0; i < drivers_.size(); ++i)
        if (drivers_[i].get() == driver) return static_cast<int>(i);
    return -1;
}

std::span<const AIDriver::Opponent> RaceStats::field() {
    if (field_.size() != drivers_.size()) {
        field_.assign(drivers_.size(), AIDriver::Opponent{{0.0f, -1e6f, 0.0f}, {}, -1e9});
        for (size_t i = 0; i < drivers_.size(); ++i) {
            DriverController* d = drivers_[i].get();
            VehicleSim* sim = d ? VehicleOf(*d) : nullptr;
            // A finished car passes through the others: nobody needs to give it room. The drivers keep
            // their distance side by side by each other's offset from the centre line.
            if (sim && !d->raceEnded())
                field_[i] = {sim->Position(), sim->Velocity(), d->raceDistance(),
                             d->progress_ ? d->progress_->Lateral() : 0.0f};
        }
    }
    return field_;
}

void RaceStats::FixedUpdate() {
    if (canRace_ || drivers_.empty()) return;
    RaceTrack* t = track();
    if (!t || !t->model()) return;
    if (CarCameraRig::initialView()) {
        countdownRunning_ = false;
        return;
    }
    const float dt = Time::fixedDeltaTime();
    if (!countdownRunning_) {
        countdownRunning_ = true;
        countdownLeft_ = std::max(0.0f, countdownSeconds);
    }
    countdownLeft_ -= dt;
    if (countdownLeft_ <= dt * 0.5f) AllowRacing();
}

void RaceStats::AfterStep() {
    RaceTrack* t = track();
    if (!t || !t->model()) return;  // without a circuit the records are kept by whoever races
    if (canRace_) raceTime_ += Time::fixedDeltaTime();
    // Order as in one step of a race: laps and finishes first, then rescues, against the field as it
    // stood before the step.
    std::span<const AIDriver::Opponent> before = field();
    std::vector<AIDriver::Opponent> snapshot(before.begin(), before.end());
    // A copy: race-end listeners may add or remove cars.
    const std::vector<Ref<DriverController>> list = drivers_;
    for (size_t i = 0; i < list.size(); ++i) {
        DriverController* d = list[i].get();
        VehicleSim* sim = d ? VehicleOf(*d) : nullptr;
        if (!sim || !d->progress_) continue;
        if (!Finite(sim->Position()) || !Finite(sim->Velocity())) {
            nonFinite_ = true;
            continue;
        }
        if (!canRace_) continue;  // the race is held: nothing advances
        const float up = sim->Up().y;
        if (d->upright_ && up < 0.3f && !d->raceEnded_) {  // rollovers of the race, not after it
            d->upright_ = false;
            ++d->rollovers_;
        } else if (up > 0.7f) {
            d->upright_ = true;
        }
        bool lapDone = d->progress_->Update(sim->Position());
        if (!d->crossedLine_ && d->progress_->TotalDistance() >= 0) {
            d->crossedLine_ = true;
            d->lapStart_ = raceTime_;
        }
        if (lapDone && !d->raceEnded_) {
            d->RecordLap(static_cast<float>(raceTime_ - d->lapStart_));
            d->lapEnds_.push_back(raceTime_);
            d->lapStart_ = raceTime_;
            d->lapsCompleted_ = d->progress_->LapsCompleted();
            if (d->lapsCompleted_ >= std::max(1, laps)) {
                Finish(*d);
                if (!list[i]) continue;  // a race-end listener removed the car
            }
        }
        if (!d->raceEnded_) d->totalTime_ = static_cast<float>(raceTime_);
        if (const AIDriver* ai = d->computerDriver()) d->maxStuck_ = std::max(d->maxStuck_, ai->StuckTime());
        if (i < snapshot.size()) {
            d->RescueIfNeeded(snapshot, static_cast<int>(i));
            d->RecoverPlayerIfNeeded(snapshot, static_cast<int>(i));
        }
    }
    if (canRace_) Rank();
    field_.clear();
    field();
}

void RaceStats::Finish(DriverController& d) {
    d.racePosition_ = static_cast<int>(finishOrder_.size()) + 1;
    d.totalTime_ = static_cast<float>(raceTime_);
    finishOrder_.emplace_back(&d);
    d.raceEnded_ = true;  // ranks it among the finished before anyone hears of it
    Rank();
    d.raceEnded_ = false;
    // The finished player's car goes on under the computer driver; the game may hand it back.
    if (CarInputs* in = d.inputs(); in && in->playerPiloted) in->SetPlayerPiloted(false);
    d.EndRace(static_cast<float>(raceTime_));
}

void RaceStats::Rank() {
    RaceTrack* t = track();
    if (!t || !t->model()) return;
    std::vector<DriverController*> running;
    int finished = 0;
    for (auto& r : drivers_)
        if (DriverController* d = r.get()) {
            if (d->raceEnded())
                ++finished;
            else
                running.push_back(d);
        }
    std::stable_sort(running.begin(), running.end(),
                     [](const DriverController* a, const DriverController* b) {
                         return a->raceDistance() > b->raceDistance();
                     });
    for (size_t k = 0; k < running.size(); ++k)
        running[k]->racePosition_ = finished + static_cast<int>(k) + 1;
}

}  // namespace chicane
