/*
 * Polls three keys and either restarts the race in one of two ways or logs the drivers. The grid
 * placer is looked up once at the start, and both restarts return early when that reference is
 * empty. The full restart leaves the cars to the placer and sets the shared initial-view flag,
 * while the soft one moves the existing cars itself and then restarts the statistics.
 */
#include "race/RestartRace.h"

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/physics/RigidBody.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/GridPlacer.h"
#include "platform/racing/RaceStats.h"

namespace chicane {

CHICANE_COMPONENT(RestartRace) {}

namespace {
// `t` and its active descendants, depth first, `t` itself first.
void CollectHierarchy(Transform& t, std::vector<Transform*>& out) {
    // An inactive object ends the walk here, so its active children are left out too.
    if (!t.gameObject()->activeInHierarchy()) return;
    out.push_back(&t);
    for (Transform* child : t.children()) CollectHierarchy(*child, out);
}
}  // namespace

void RestartRace::Start() {
    placeCars = FindObjectOfType<GridPlacer>();
    if (!placeCars)
        Log::Warning("RestartRace on \"" + name() + "\": no GridPlacer in the scene; R and Y do nothing");
}

void RestartRace::Update() {
    if (Input::GetKeyUp("r")) FullRestart();
    if (Input::GetKeyUp("space")) ListDrivers();
    if (Input::GetKeyUp("y")) SoftRestart();
}

void RestartRace::FullRestart() {
    GridPlacer* placer = placeCars.get();
    if (!placer) return;
    placer->RestartRace();
    CarCameraRig::SetInitialView(true);
}

void RestartRace::ListDrivers() {
    const RaceStats* stats = RaceStats::Instance();
    if (!stats) return;
    const auto drivers = stats->allDrivers();  // a copy: logging never changes the list, but stay safe
    for (const Ref<DriverController>& d : drivers)
        if (const DriverController* c = d.get())
            Log::Info(c->carName() + "  " + std::to_string(c->gridPosition()) + " " +
                      std::to_string(c->racePosition()));
}

void RestartRace::SoftRestart() {
    GridPlacer* placer = placeCars.get();
    if (!placer) return;
    std::vector<Transform*> grid;
    if (SceneObject* gridObject = placer->gridPositions()) CollectHierarchy(gridObject->transform, grid);
    // Nested objects count as points as well. An inactive or missing grid object gives an empty
    // list, hence the test that keeps 0 - 1 from wrapping around.
    const size_t points = grid.empty() ? 0 : grid.size() - 1;  // the grid object itself is no point

    const std::vector<DriverController*> cars = FindObjectsOfType<DriverController>();
    // Entry 0 is the grid object, so car i takes entry i + 1: with 7 entries there are 6 points,
    // and car 5 gets the last one.
    for (size_t i = 0; i < cars.size() && i < points; ++i) {
        Transform& car = cars[i]->transform();
        car.SetPositionAndRotation(grid[i + 1]->position(), grid[i + 1]->rotation());
        if (RigidBody* body = cars[i]->GetComponent<RigidBody>()) {
            // Moving the transform does not stop the body, so without this a car would leave its
            // grid point at its old speed and spin.
            body->SetVelocity({});
            body->SetAngularVelocity({});
        }
    }
    if (cars.size() > points)
        Log::Warning("RestartRace: " + std::to_string(cars.size()) + " cars but only " +
                     std::to_string(points) + " grid points; " + std::to_string(cars.size() - points) +
                     " cars left where they are");
    // Runs even when some cars found no point.
    if (RaceStats* stats = RaceStats::Instance()) stats->Restart();
}

}  // namespace chicane
