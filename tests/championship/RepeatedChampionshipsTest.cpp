// Starting championship after championship, as a long session from the main menu does: what the race
// setup holds stays the same size, and progression copes with any track index the content holds.
#include <climits>

#include "championship/ChampionshipTestSupport.h"

namespace chicane::testing {
namespace {

json Definitions() {
    return {
        {"championShipDrivers", {Driver("Ana"), Driver("Ben"), Driver("Cleo")}},
        {"championshipTeams",
         {Team("Reds", {0, 1}, {Group("Cars", {"Cars\\Vortex"}), Group("Shared", {"Shared\\Bolt"})},
               {"TestCars/Direct/Rocket"}),
          Team("Blues", {2}, json::array(), {"TestCars/Direct/Meteor"})}},
        {"championShipData",
         {Championship("Cup", {0, 1}, {Track("A", "SceneA", 2), Track("B", "SceneB", 3)}),
          Championship("Blues", {1}, {Track("C", "SceneC", 1)})}},
    };
}

class RepeatedChampionships : public ChampionshipTest {
protected:
    void SetUp() override {
        LoadStartup(Definitions(), {{"CarsForRace", {"TestCars/Direct/Meteor"}}});
    }
    void Apply(size_t championship) {
        System().ApplyChampionShipToLevelLoad(&LevelLoad(), System().championShipData[championship]);
    }
    std::vector<std::string> DirectCars() {
        std::vector<std::string> names;
        for (auto& t : LevelLoad().CarsForRace) names.push_back(t ? t->name() : "<none>");
        return names;
    }
};

// The race setup's own template first, then Reds' once per car group (two), then none for Blues (no
// group); the same after every later start, whichever championship came between.
TEST_F(RepeatedChampionships, DirectTemplatesDoNotPileUp) {
    const std::vector<std::string> cup{"Meteor", "Rocket", "Rocket"};
    Apply(0);
    EXPECT_EQ(DirectCars(), cup);
    for (int i = 0; i < 3; ++i) {
        Apply(1);
        EXPECT_EQ(DirectCars(), std::vector<std::string>{"Meteor"});
        Apply(0);
        EXPECT_EQ(DirectCars(), cup);
    }
    EXPECT_EQ(LevelLoad().carsDrivers.size(), 3u);
    EXPECT_EQ(LevelLoad().preloadedCarsPath.size(), 2u);
    EXPECT_EQ(System().championshipTeams[0].teamDrivers.size(), 3u);  // Ana, Ben and the player, once
}

// A current track from content at the ends of int's range: the race setup is left alone, and the next
// track is refused with a line, not computed past the end.
TEST_F(RepeatedChampionships, ExtremeCurrentTrackIsRefusedByApplyAndNextTrack) {
    for (int track : {INT_MAX, INT_MIN, -1, 2}) {
        SCOPED_TRACE(track);
        System().championShipData[0]->currentTrack = track;
        Log::Clear();
        Apply(0);
        EXPECT_EQ(LevelLoad().trackToRace.rfind("Scene", 0), std::string::npos) << LevelLoad().trackToRace;
        System().LoadNextTrack();
        EXPECT_EQ(System().championShipData[0]->currentTrack, track);
        EXPECT_FALSE(world.engine().sceneLoadPending());
        EXPECT_GE(Log::Lines().size(), 2u);
    }
}

}  // namespace
}  // namespace chicane::testing
