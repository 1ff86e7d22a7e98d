/*
 * Keeps a duplicate-free list of cars in the order they were added, dropping dead references
 * whenever the list is read.
 */
#include "platform/racing/RaceManager.h"

#include <algorithm>

#include "platform/engine/Registry.h"
#include "platform/racing/DriverController.h"

namespace chicane {

CHICANE_COMPONENT(RaceManager) { c.Field("roadWidth", &RaceManager::roadWidth); }

const std::vector<Ref<DriverController>>& RaceManager::cars() {
    std::erase_if(cars_, [](const Ref<DriverController>& c) { return !c; });
    return cars_;
}

void RaceManager::AddCar(DriverController* car) {
    // Null and already listed cars are ignored, so a repeated call keeps the car's place.
    if (car && std::find(cars_.begin(), cars_.end(), Ref<DriverController>(car)) == cars_.end())
        cars_.emplace_back(car);
}

}  // namespace chicane
