/*
 * Keeps the list of racing cars, the current car and the start state, and ties them to the physics
 * step. Awake subscribes to the end of each step and OnDestroy undoes that. Registered cars hold a
 * pointer back to this service, so joining, leaving and destruction keep the list and that pointer
 * in agreement. Restart resets the cars first, then ranks them, then tells listeners.
 */
#include "platform/racing/RaceStats.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/racing/CarDamage.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"

namespace chicane {
namespace {
Ref<RaceStats> g_instance;
[[maybe_unused]] const bool kReset = RegisterStaticReset([] { RaceStats::ResetStatics(); });
}  // namespace

CHICANE_COMPONENT(RaceStats) {}

RaceStats* RaceStats::Instance() {
    if (!g_instance) g_instance = FindObjectOfType<RaceStats>();
    return g_instance.get();
}

void RaceStats::ResetStatics() { g_instance = nullptr; }

void RaceStats::Awake() {
    if (!g_instance) g_instance = this;
    if (PhysicsSystem* p = PhysicsSystem::Get())
        p->afterStep().Add(this, "AfterStep", [this] { AfterStep(); });
}

void RaceStats::OnDestroy() {
    // The callback captures this object, so it must be removed before the object goes.
    if (PhysicsSystem* p = PhysicsSystem::Get()) p->afterStep().RemoveAllOf(this);
    for (auto& d : drivers_)
        if (auto* c = d.get(); c && c->stats_ == this) c->stats_ = nullptr;
    drivers_.clear();
}

void RaceStats::RegisterDriver(DriverController* driver) {
    if (!driver) return;
    std::erase_if(drivers_, [](const Ref<DriverController>& d) { return !d; });
    // A car already listed returns here, before StartProgress, so registering it twice does not
    // reset its progress.
    if (std::find(drivers_.begin(), drivers_.end(), Ref<DriverController>(driver)) != drivers_.end()) return;
    drivers_.emplace_back(driver);
    driver->stats_ = this;
    trackLooked_ = false;
    StartProgress(*driver);
    // The snapshot follows list order, so it no longer matches once the list changes.
    field_.clear();
    Rank();
}

void RaceStats::UnregisterDriver(DriverController* driver) {
    std::erase_if(drivers_, [&](const Ref<DriverController>& d) { return !d || d.get() == driver; });
    if (driver && driver->stats_ == this) driver->stats_ = nullptr;
    field_.clear();
}

void RaceStats::SetCurrentCar(DriverController* car) {
    if (current_.get() == car) return;
    // Set before the event is raised, because listeners read the new car from currentCar().
    current_ = car;
    currentCarChanged_.Raise();
}

void RaceStats::AllowRacing() {
    // A repeated call must not move the start time or set the race clock back to zero.
    if (canRace_) return;
    canRace_ = true;
    raceStartTime_ = Time::time();
    raceTime_ = 0;
    countdownRunning_ = false;
}

void RaceStats::Restart() {
    canRace_ = false;
    raceStartTime_ = 0;
    raceTime_ = 0;
    countdownRunning_ = false;
    finishOrder_.clear();
    for (auto& d : drivers_)
        if (auto* c = d.get()) {
            c->ResetRace();
            c->SetEnabled(true);  // the finish may have stopped the car's driver
            // A car without inputs skips the pedal and damage steps but still has its race state
            // and progress reset.
            if (CarInputs* in = c->inputs()) {
                if (c->isPlayer()) in->SetPlayerPiloted(true);  // the finish handed it to the computer
                in->SetThrottle(0);
                in->SetBrake(0);
                in->SetHandbrake(0);
                if (CarDamage* damage = in->damage()) damage->Repair();
            }
            StartProgress(*c);
        }
    field_.clear();
    // Ranking waits until the loop has reset every car; ranking inside it would compare fresh cars
    // with old progress.
    Rank();
    restarted_.Raise();
}

}  // namespace chicane
