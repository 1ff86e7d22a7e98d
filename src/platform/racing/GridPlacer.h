#pragma once
// Builds the race's starting grid from the race setup when its scene is created, and builds it afresh on
// a restart.
//
// The player's car is the race setup's `selectedCar`, looked for among `CarsForRace`, the enabled car
// groups open to players, the `carsFolders` and the resource folder "Cars"; it is named after
// `playerName`, painted `selectedCarColor[0]`, piloted by the player, with the gearbox the race setup
// chooses (`automaticGearShifting`). Computer cars: with `assignCarsToAIDrivers`, one per `carsDrivers`
// entry, named after it, in the car it names (looked for in the same sources, groups open to computer
// drivers or players); otherwise `numberOfAiCars` cars with names drawn from `driverNames` and cars drawn
// from the sources open to computer drivers (`CarsForRace` and, with `preloadCarsEnabled`, the enabled
// groups; the "Cars" folder when these hold none), painted from `carAiColors`. A car name that no source
// holds gives one log line and the first car of the "Cars" folder instead. Computer cars line up first,
// in order; the player starts last. Cars beyond the grid's slots are left out, with a log line.
//
// Without a race setup in the loaded scenes the defaults of RaceSetup race.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class DriverController;
class RaceSetup;
class Template;

class GridPlacer : public Component {
public:
    // --- content -------------------------------------------------------------------------------------
    Ref<SceneObject> gridPositionsObject;  // the grid points' parent; the track's when not given
    std::vector<std::string> driverNames{"Alex Moreau",      "Bruno Keller", "Chiara Conti", "Dmitri Volkov",
                                         "Elena Ruiz",       "Felix Brandt", "Greta Holm",   "Hugo Laurent",
                                         "Ines Duarte",      "Jakub Novak",  "Kai Lindgren", "Lucia Ferraro",
                                         "Marco Pellegrini", "Nadia Haddad", "Oskar Berg",   "Paula Vidal"};
    float minSkill = 0.76f;  // computer drivers' skill range (each driver's from its name)
    float maxSkill = 0.86f;

    // The scene object whose descendants are the grid points (pole first), or none.
    SceneObject* gridPositions();
    // Restart with automatic grid placement: every car is removed and placed afresh on its grid slot
    // (same drivers, cars and colours), and the race statistics start over.
    void RestartRace();
    // The cars placed, in grid order.
    const std::vector<Ref<DriverController>>& cars() const { return cars_; }
    DriverController* playerCar() const;

    // The car template named `name` among the race setup's sources (see above), or none.
    static std::shared_ptr<Template> FindCar(const RaceSetup& setup, const std::string& name, bool forPlayer);

    void Awake() override;

private:
    struct Entry {
        std::shared_ptr<Template> car;
        std::string driver;
        Color32 color;
        bool player = false;
        float skill = 0.8f;
        int seed = 1;
    };
    void PlanGrid(const RaceSetup& setup);
    void PlaceGrid();
    float SkillOf(const std::string& driver) const;

    std::vector<Entry> lineup_;
    std::vector<Ref<DriverController>> cars_;
    bool automaticGearbox_ = true;
    std::vector<std::string> carShaders_;
    int laps_ = 3;
};

}  // namespace chicane
