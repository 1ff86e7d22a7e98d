// Championship definitions: any championship system content (the fields of the ChampionShipSystem
// component, as the start-up scene holds them) is loaded through the scene loader and then played:
// every championship (up to a few) is applied to the race setup, and each of its tracks is raced in a
// small race scene whose grid is the race setup's drivers and the player, with a made-up finishing
// order, scored, and followed by the system's next track, until the championship ends and the system
// goes back to the menu. So every index the content holds (tracks, teams, rosters, points tables, car
// groups) is used the way a championship uses it, not only parsed.
//
// The input is one JSON object: the system's fields, plus two optional keys the harness takes out
// before loading: "raceSetup" (fields of the race setup beside the system) and "finish" (race
// positions handed to the cars in grid order, repeated as needed; absent: grid order). Every track's
// scene and the main menu scene are redirected to the harness's own small scenes, so no real track
// is built.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FuzzGame.h"
#include "championship/ChampionShipSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"

namespace chicane {

// The race scene's grid: one car per computer driver of the race setup, then the player's car, which
// becomes the current car (the way the racing side's grid fills the race statistics).
class FuzzGrid : public Component {
public:
    void Start() override {
        RaceSetup* setup = RaceSetup::Instance();
        RaceStats* stats = GetComponent<RaceStats>();
        if (!setup || !stats) return;
        int grid = 0;
        auto place = [&](const std::string& driver, const std::string& car, bool player) {
            auto* c = CreateObject(player ? "PlayerCar" : "Car")->AddComponent<DriverController>();
            c->SetDriverName(driver);
            c->SetCarName(car);
            c->SetPlayer(player);
            c->SetGridPosition(++grid);
            stats->RegisterDriver(c);
            return c;
        };
        for (auto& profile : setup->carsDrivers)
            if (profile) place(profile->driverName, profile->car, false);
        stats->SetCurrentCar(place(setup->playerName, setup->selectedCar, true));
    }
};
CHICANE_COMPONENT(FuzzGrid) {}

}  // namespace chicane

namespace {

using namespace chicane;
using Json = nlohmann::json;

constexpr size_t kChampionships = 4;  // championships played per input
constexpr int kRacesPerChampionship = 8;

const char* const kRaceScene =
    R"({"objects": [{"name": "Race", "components": [{"class": "RaceStats"}, {"class": "FuzzGrid"}]}]})";
const char* const kMenuScene = R"({"objects": []})";

void Frames(Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
}

// The made-up result: positions from the input (any integers), times in grid order, then the
// player's race ends, which is what scores it.
void FinishRace(const std::vector<int>& finish) {
    RaceStats* stats = RaceStats::Instance();
    if (!stats) return;
    const auto& cars = stats->allDrivers();
    for (size_t i = 0; i < cars.size(); ++i) {
        DriverController* car = cars[i].get();
        if (!car) continue;
        car->SetRacePosition(finish.empty() ? static_cast<int>(i) + 1 : finish[i % finish.size()]);
        car->SetTotalTime(90.0f + static_cast<float>(i));
        car->RecordLap(30.0f + 0.25f * static_cast<float>(i));
    }
    if (DriverController* current = stats->currentCar()) current->EndRace(current->totalTime());
}

// The system and the race setup are looked up again after every scene load: content may leave either
// out of the objects kept across scene loads.
void Play(Engine& engine, const std::vector<int>& finish) {
    for (size_t c = 0; c < kChampionships; ++c) {
        Ref<ChampionShipSystem> system = ChampionShipSystem::Instance();
        if (!system || c >= system->championShipData.size()) return;
        std::shared_ptr<ChampionShipData> champ = system->championShipData[c];
        RaceSetup* setup = RaceSetup::Instance();
        if (setup) setup->trackToRace.clear();  // set again only when the track is accepted
        system->ApplyChampionShipToLevelLoad(setup, champ);
        if (!setup || setup->trackToRace != "FuzzRace") {
            // Refused before the track was set; the championship is in play all the same, and the race's
            // next-race control calls the system without checking.
            system->LoadNextTrack();
            Frames(engine, 1);
            continue;
        }
        engine.LoadScene("FuzzRace");
        Frames(engine, 2);
        for (int race = 0; race < kRacesPerChampionship && system; ++race) {
            FinishRace(finish);
            Frames(engine, 1);
            if (!system) return;
            const int loads = engine.sceneLoadCount();
            system->LoadNextTrack();
            Frames(engine, 2);
            if (engine.sceneLoadCount() == loads) break;  // the last track
        }
        if (!system) return;
        system->DebugCurrenChampScores();
        float total = 0;
        for (const auto& team : system->championshipTeams) total += team.TeamPoints(system->championShipDrivers);
        (void)total;
        system->LoadMainMenuScene();
        Frames(engine, 2);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json input = Json::parse(data, data + size, nullptr, false);
    if (!input.is_object()) return 0;  // not a component's fields at all: the scene tests cover bad text
    fuzz::BeginCase();
    Random::Seed(1);
    Json setup = Json::object();
    std::vector<int> finish;
    if (auto it = input.find("raceSetup"); it != input.end()) {
        if (it->is_object()) setup = *it;
        input.erase(it);
    }
    if (auto it = input.find("finish"); it != input.end()) {
        if (it->is_array())
            for (const Json& p : *it)
                if (p.is_number_integer()) finish.push_back(p.get<int>());
        input.erase(it);
    }
    setup["class"] = "RaceSetup";
    input["class"] = "ChampionShipSystem";
    const Json scene = {
        {"objects", Json::array({{{"name", "RaceSetup"},
                                  {"components", Json::array({setup})},
                                  {"children", Json::array({{{"name", "ChampionShipSystem"},
                                                             {"components", Json::array({input})}}})}}})}};
    {
        Engine engine;
        engine.RegisterScene("FuzzStartup", scene.dump());
        engine.RegisterScene("FuzzRace", kRaceScene);
        engine.RegisterScene("FuzzMenu", kMenuScene);
        if (engine.LoadFirstScene("FuzzStartup")) {
            Frames(engine, 1);
            if (ChampionShipSystem* system = ChampionShipSystem::Instance()) {
                system->mainMenuScene = "FuzzMenu";
                for (auto& champ : system->championShipData)
                    if (champ)
                        for (auto& track : champ->championshipTracks) track.sceneName = "FuzzRace";
                Play(engine, finish);
            }
        } else {
            fuzz::RequireLogLine();
        }
    }
    fuzz::EndCase();
    return 0;
}
