#pragma once
// The race statistics service, one per race scene: every car of the race in a fixed order, the car the
// player drives or watches (the current car), whether the cars may race yet and when racing began.
// Cars are registered by the racing side as they are placed on the grid.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace chicane {

class DriverController;

class RaceStats : public Component {
public:
    // The race statistics of the loaded scenes: the remembered one, or the first found (none in menus).
    static RaceStats* Instance();
    static void ResetStatics();

    // --- drivers -----------------------------------------------------------------------------------
    // Adds a car at the end of the list (grid order); a car already listed stays where it is. A car
    // that is destroyed leaves the list by itself.
    void RegisterDriver(DriverController* driver);
    void UnregisterDriver(DriverController* driver);
    // Every car of the race, in registration order. Entries are live (destroyed cars are removed).
    const std::vector<Ref<DriverController>>& allDrivers() const { return drivers_; }
    int driverCount() const { return static_cast<int>(drivers_.size()); }

    // --- current car -------------------------------------------------------------------------------
    // The car the player drives or the camera watches, or none.
    DriverController* currentCar() const { return current_.get(); }
    // Raises the current-car-changed event when the car differs from the current one (also when the
    // first car appears, and when it becomes none).
    void SetCurrentCar(DriverController* car);
    // Raised synchronously after the current car changed; listeners read currentCar().
    Event<>& currentCarChangedEvent() { return currentCarChanged_; }

    // --- start -------------------------------------------------------------------------------------
    // True from the moment racing is allowed.
    bool canRace() const { return canRace_; }
    // Game clock (scaled seconds) at the moment racing was allowed; 0 until then.
    float raceStartTime() const { return raceStartTime_; }
    // Racing is allowed from now on.
    void AllowRacing();
    // The race starts over with the cars where they stand: not allowed to race yet, start time 0, every
    // car's race state (positions, times, race end) cleared. Cars, order and current car stay.
    void Restart();

    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<Ref<DriverController>> drivers_;
    Ref<DriverController> current_;
    Event<> currentCarChanged_;
    bool canRace_ = false;
    float raceStartTime_ = 0;
};

}  // namespace chicane
