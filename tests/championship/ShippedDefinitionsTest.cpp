// The championship definitions the game ships in its start-up scene: they load without a complaint and
// keep the invariants the championship code relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "championship/ChampionshipTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace chicane::testing {
namespace {

// The folder comes from a macro that the build has to define.
const std::filesystem::path kAssets = CHICANE_ASSET_DIR;

// The start-up scene as shipped, less the components of classes this test program does not link (the
// game shell adds its own to the same scene).
std::string ShippedStartupScene() {
    // If the file cannot be opened the text stays empty and json::parse throws, so the test fails
    // instead of running on an empty scene.
    std::ifstream in(kAssets / "scenes" / "Startup.json");
    std::stringstream ss;
    ss << in.rdbuf();
    json scene = json::parse(ss.str());
    // A std::function, because the lambda has to call itself for child objects. The championship
    // system may sit on a child, so the top level alone would not be enough.
    std::function<void(json&)> strip = [&](json& obj) {
        if (obj.contains("components")) {
            // The kept components are gathered in a new array, which avoids erasing from the list
            // while it is being walked.
            json kept = json::array();
            for (auto& c : obj["components"])
                if (ComponentRegistry::Get().Find(c.value("class", std::string()))) kept.push_back(c);
            obj["components"] = kept;
        }
        if (obj.contains("children"))
            for (auto& child : obj["children"]) strip(child);
    };
    for (auto& obj : scene["objects"]) strip(obj);
    return scene.dump();
}

// Car names a race setup lets the racing side find for computer drivers (or for the player).
std::set<std::string> FindableCars(const RaceSetup& setup, bool forPlayer) {
    std::set<std::string> names;
    for (auto& t : setup.CarsForRace)
        if (t) names.insert(t->name());
    // A group counts only if it is enabled as a whole and also for the side asked about; one
    // enabled for players alone adds nothing for computer drivers.
    for (auto& g : setup.preloadedCarsPath)
        if (g && g->enabled && (forPlayer ? g->enabledForPlayers : g->enabledForAI))
            for (auto& p : g->preloadedCarsPath) names.insert(CarPathGroup::CarNameOf(p));
    return names;
}

// Every template path the definitions name: car-group paths (backslashes) and direct templates.
std::vector<std::string> NamedTemplatePaths(const ChampionShipSystem& sys) {
    // The enabled flags are ignored here on purpose of coverage: a path counts as named even if
    // its group is switched off. Groups and templates must not be null.
    std::vector<std::string> paths;
    for (auto& team : sys.championshipTeams) {
        for (auto& g : team.teamCars.teamCars)
            for (auto& p : g->preloadedCarsPath) paths.push_back(p);
        for (auto& t : team.teamCars.carsArray) paths.push_back(t->path());
    }
    return paths;
}

class ShippedDefinitionsTest : public ChampionshipTest {
protected:
    // The resource roots are set before the scene is loaded, so that direct templates named in it
    // can be found. A failed ASSERT in here keeps the test body from running, so the tests can use
    // both pointers unchecked.
    void SetUp() override {
        // The racing side's car templates, with stand-ins for any not shipped yet.
        Resources::SetRoots({kAssets / "resources", TestResources() / "stand-ins"});
        ASSERT_TRUE(world.Load(ShippedStartupScene(), "Startup")) << PrintToString(Log::Lines());
        world.Step();
        sys = ChampionShipSystem::Instance();
        setup = RaceSetup::Instance();
        ASSERT_NE(sys, nullptr);
        ASSERT_NE(setup, nullptr);
    }
    ChampionShipSystem* sys = nullptr;
    RaceSetup* setup = nullptr;
};

TEST_F(ShippedDefinitionsTest, LoadWithoutALogLineAndLiveAcrossSceneLoads) {
    EXPECT_TRUE(Log::Lines().empty()) << PrintToString(Log::Lines());
    // Only the root is marked to be kept; the championship system survives scene loads because it
    // sits below that root.
    EXPECT_TRUE(world.Find("/RaceSetup")->keepAcrossScenes());
    EXPECT_EQ(sys->gameObject()->transform.root(), &world.Find("/RaceSetup")->transform);
    EXPECT_EQ(sys->mainMenuScene, "MainMenu");
    EXPECT_EQ(sys->championShipPoints.points, (std::vector<float>{25, 18, 15, 12, 10, 8, 6, 4, 2, 1}));
}

TEST_F(ShippedDefinitionsTest, PoolsAndIndicesAreSound) {
    const auto& teams = sys->championshipTeams;
    const auto& drivers = sys->championShipDrivers;

    ASSERT_GE(sys->championShipData.size(), 3u);
    int ownTables = 0;
    std::set<std::string> champNames;
    const std::set<std::string> trackScenes{"Track_Harbour", "Track_Canyon", "Track_Forest",
                                            "Track_Speedway"};
    for (auto& champ : sys->championShipData) {
        SCOPED_TRACE(champ->ChampionShipName);
        // insert().second is false when the value was already in the set, which is how duplicates
        // are found throughout this test.
        EXPECT_TRUE(champNames.insert(champ->ChampionShipName).second) << "championship names are distinct";
        EXPECT_FALSE(champ->championshipTracks.empty());
        EXPECT_EQ(champ->currentTrack, 0);
        for (auto& track : champ->championshipTracks) {
            EXPECT_TRUE(trackScenes.count(track.sceneName)) << track.sceneName;
            EXPECT_FALSE(track.name.empty());
            EXPECT_GE(track.laps, 1);
        }
        EXPECT_FALSE(champ->championshipTeams.empty());
        std::set<int> seen;
        for (int t : champ->championshipTeams) {
            // The sign is tested before the cast, as a negative index would turn into a huge
            // size_t.
            EXPECT_TRUE(t >= 0 && static_cast<size_t>(t) < teams.size()) << "team " << t;
            EXPECT_TRUE(seen.insert(t).second) << "team " << t << " listed twice";
        }
        if (!champ->useGlobalPoints) {
            ++ownTables;
            EXPECT_FALSE(champ->championShipPoints.points.empty());
        }
    }
    EXPECT_GE(ownTables, 1);

    ASSERT_GE(teams.size(), 5u);
    std::set<std::string> teamNames, folders, driverNames;
    // Counts how many rosters name each driver; the loop over the drivers at the end expects
    // exactly one.
    std::vector<int> seats(drivers.size(), 0);
    bool someDirect = false;
    for (auto& team : teams) {
        SCOPED_TRACE(team.teamName);
        EXPECT_TRUE(teamNames.insert(team.teamName).second) << "team names are distinct";
        EXPECT_GE(team.teamDrivers.size(), 2u);
        EXPECT_LE(team.teamDrivers.size(), 3u);
        for (int d : team.teamDrivers) {
            // ASSERT, not EXPECT, because the next line uses the index on seats and a bad one
            // would write out of bounds.
            ASSERT_TRUE(d >= 0 && static_cast<size_t>(d) < drivers.size()) << "driver " << d;
            ++seats[static_cast<size_t>(d)];
        }
        // A group's folder is its own: two teams sharing one would overwrite each other's flags.
        EXPECT_FALSE(team.teamCars.teamCars.empty());
        for (auto& g : team.teamCars.teamCars) {
            ASSERT_NE(g, nullptr);
            EXPECT_TRUE(folders.insert(g->folderName).second) << g->folderName;
            EXPECT_FALSE(g->preloadedCarsPath.empty());
            std::string prefix = g->folderName;
            // Folder names may use forward slashes while car paths use backslashes, so the name is
            // converted before comparing.
            std::replace(prefix.begin(), prefix.end(), '/', '\\');
            for (auto& p : g->preloadedCarsPath) {
                // rfind with position 0 matches only at the start. The added backslash keeps a
                // folder such as A\Red from accepting a path in A\RedTwo.
                EXPECT_EQ(p.rfind(prefix + "\\", 0), 0u) << p << " lies in " << g->folderName;
                EXPECT_FALSE(CarPathGroup::CarNameOf(p).empty()) << p;
            }
        }
        for (auto& t : team.teamCars.carsArray) EXPECT_NE(t, nullptr);
        someDirect = someDirect || !team.teamCars.carsArray.empty();
        EXPECT_TRUE(sys->GetRandomCarTeam(team, true, false).has_value());
    }
    EXPECT_TRUE(someDirect);

    // Every configured driver has a profile, a distinct name and one seat; the player's record is last.
    ASSERT_FALSE(drivers.empty());
    // Written as i + 1 < size to leave out the last record, the player's, which has no configured
    // seat to check.
    for (size_t i = 0; i + 1 < drivers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(drivers[i].imPlayer);
        ASSERT_NE(drivers[i].AIcarsDrivers, nullptr);
        EXPECT_FALSE(drivers[i].AIcarsDrivers->driverName.empty());
        EXPECT_TRUE(driverNames.insert(drivers[i].AIcarsDrivers->driverName).second) << "names are distinct";
        EXPECT_EQ(seats[i], 1);
    }
    EXPECT_TRUE(drivers.back().imPlayer);
}

// Tries each championship with the player in each of its teams. A new world is loaded for each
// pair, because applying changes rosters and the race setup, and one pair must not help or spoil
// the next.
TEST_F(ShippedDefinitionsTest, EveryChampionshipGivesEveryDriverACarTheRacingSideCanFind) {
    const auto& teams = sys->championshipTeams;
    for (size_t c = 0; c < sys->championShipData.size(); ++c) {
        for (int joined : sys->championShipData[c]->championshipTeams) {
            TestWorld fresh;
            ASSERT_TRUE(fresh.Load(ShippedStartupScene(), "Startup"));
            fresh.Step();
            auto* s = ChampionShipSystem::Instance();
            auto* levelLoad = RaceSetup::Instance();
            SCOPED_TRACE(s->championShipData[c]->ChampionShipName + " with the player in " +
                         teams[static_cast<size_t>(joined)].teamName);
            s->playerSelectedTeam = joined;
            s->championshipTeams[static_cast<size_t>(joined)].isPlayerAssignedToTeam = true;
            // Apply twice, as a player who comes back to the same championship does.
            for (int round = 0; round < 2; ++round) {
                // Cleared before each round, so a car left from the first cannot hide that the
                // second chose none.
                levelLoad->selectedCar.clear();
                s->ApplyChampionShipToLevelLoad(levelLoad, s->championShipData[c]);
                EXPECT_TRUE(Log::Lines().empty()) << PrintToString(Log::Lines());
                // Collected after applying, since that is when the race setup receives the groups
                // and templates of the teams taking part.
                auto forAI = FindableCars(*levelLoad, false);
                EXPECT_FALSE(levelLoad->carsDrivers.empty());
                for (auto& profile : levelLoad->carsDrivers)
                    EXPECT_TRUE(forAI.count(profile->car))
                        << profile->driverName << " races " << profile->car;
                EXPECT_FALSE(levelLoad->selectedCar.empty());
                EXPECT_TRUE(FindableCars(*levelLoad, true).count(levelLoad->selectedCar))
                    << levelLoad->selectedCar;
            }
        }
    }
}

TEST_F(ShippedDefinitionsTest, EveryNamedCarTemplateIsShippedByTheRacingSide) {
    const auto shipped = kAssets / "resources";
    if (!std::filesystem::exists(shipped / "Cars") || !std::filesystem::exists(shipped / "TeamCars"))
        GTEST_SKIP() << "the car templates are not in " << shipped << " yet";
    Resources::SetRoots({shipped});
    // Taken by copy, because the path is rewritten below after it has served for loading.
    for (auto path : NamedTemplatePaths(*sys)) {
        std::string error;
        auto tmpl = Resources::Load<Template>(path, &error);
        ASSERT_NE(tmpl, nullptr) << error;
        // Direct templates are named with forward slashes, so they are converted before the car
        // name is taken: TestCars/Direct/Rocket would give Rocket.
        std::replace(path.begin(), path.end(), '/', '\\');
        EXPECT_EQ(tmpl->name(), CarPathGroup::CarNameOf(path)) << "the template's name is the car's name";
    }
}

}  // namespace
}  // namespace chicane::testing
