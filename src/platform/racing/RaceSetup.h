#pragma once
// The race setup: what the next race is (track, laps, opponents, the player's car and colour, the cars
// on offer and the computer drivers). One object that survives scene loads; the menus and the
// championship fill it, and the racing package reads it when a track scene starts.
//
// Reached as the live instance, RaceSetup::Instance(). A second race setup created later neither
// replaces the first nor is removed.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"
#include "platform/racing/CarPathGroup.h"
#include "platform/racing/DriverProfile.h"

namespace chicane {

class Template;

class RaceSetup : public Component {
public:
    // The most cars one race holds, the player's included: every track's grid has this many places,
    // and the command line and menus offer at most this many less one opponents.
    static constexpr int kMaxCars = 40;

    // The touch-control choice of the player.
    struct ControlAssignments {
        int mobileControlSelected = 0;  // index of the touch-control scheme
        static void Describe(RecordFields<ControlAssignments>& f);
    };

    std::string playerName = "Player";  // also the player's driver name in a championship
    std::string selectedCar;            // name of the car template the player drives ("" = none chosen)
    std::vector<Color32> selectedCarColor{Color32{255, 255, 255, 255}};  // entry 0: the player's car colour
    std::vector<Color32> carAiColors{Color32{255, 255, 255, 255}};       // the palette; entry 0 comes first
    std::vector<std::string> carShader;  // names of the shaders whose materials take the car colour
    ControlAssignments controlAsigments;
    std::string trackToRace;  // scene name of the track to race
    int laps = 3;
    int numberOfAiCars = 5;                // computer opponents in a single race
    static constexpr int kMaxOpponents = kMaxCars - 1;  // the most computer opponents a race may have
    bool automaticGearShifting = true;     // automatic gearbox for the player
    std::vector<std::string> carsFolders;  // resource folders whose car templates are offered
    // Car groups for players and computer drivers.
    std::vector<std::shared_ptr<CarPathGroup>> preloadedCarsPath;
    bool preloadCarsEnabled = false;                          // the car groups are to be loaded
    std::vector<std::shared_ptr<Template>> CarsForRace;       // car templates given directly
    std::vector<std::shared_ptr<DriverProfile>> carsDrivers;  // the computer drivers to race, in grid order
    bool assignCarsToAIDrivers = false;  // each computer driver races the car named in its profile
    bool keepAcrossScenes = true;        // the object is marked at creation to survive scene loads

    // The live race setup: the remembered one, or the first found in the loaded scenes (none if there is
    // none).
    static RaceSetup* Instance();
    static void SetInstance(RaceSetup* setup);
    static void ResetStatics();

    void Awake() override;
};

}  // namespace chicane
