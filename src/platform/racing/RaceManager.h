#pragma once
// The race's roll call: the cars taking part (their driver controllers, in grid order; the grid placer
// fills it) and the race's road width, a setting the game's race components read and write.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class DriverController;

class RaceManager : public Component {
public:
    float roadWidth = 12.0f;  // metres

    // The cars taking part, in grid order; destroyed cars leave the list by themselves.
    const std::vector<Ref<DriverController>>& cars();
    void AddCar(DriverController* car);
    void ClearCars() { cars_.clear(); }

private:
    std::vector<Ref<DriverController>> cars_;
};

}  // namespace chicane
