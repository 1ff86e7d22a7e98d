// The selection screen's flow: every transition of the race-type / screen state machine, driven by GUI
// clicks and key releases.
#include <gtest/gtest.h>

#include <functional>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Engine.h"
#include "platform/racing/RaceSetup.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "selection/ShowroomTestSupport.h"

namespace chicane::testing {
namespace {

// The material colour as the renderer holds it, so a row can tell whether a chosen swatch reached
// the car and not just the race setup. Nothing is checked on the way: call it only while a display
// car with a "Body" child is shown, or a null pointer is followed.
Color BodyPaint(ChooseCar& screen) {
    return screen.tempObj->transform.Find("Body")
        ->gameObject()
        ->GetComponent<MeshRenderer>()
        ->materials()[0]
        ->color();
}

using ChooseCarFlowTest = ShowroomTest;

// Each row puts the screen in a start state with `from`, causes one transition with `trigger`, and
// then compares the three state values before its own `check` looks at side effects. A new
// transition needs only a new row.
TEST_F(ChooseCarFlowTest, EveryTransitionOfTheScreensStateMachine) {
    struct Row {
        const char* what;
        // std::function takes either a pointer to a fixture member, such as &T::ToTeams, or a
        // lambda, and calls both with the fixture as the argument. That is why the lambdas receive
        // `t` and capture nothing.
        std::function<void(ChooseCarFlowTest&)> from;
        std::function<void(ChooseCarFlowTest&)> trigger;
        // Expected menuSelection and typeOfRaceSelected. States as the rows use them: 0 race type,
        // 3 team choice, 1 showroom, 2 course or championship choice. Race types: 0 none, 1 single
        // race, 2 championship.
        int state, raceType;
        bool confirmed;
        std::function<void(ChooseCarFlowTest&)> check;
    };
    using T = ChooseCarFlowTest;
    const Row rows[] = {
        {"0 -> Single Race", &T::ToRaceType, [](T& t) { ASSERT_TRUE(t.ClickButton("Single Race", 0)); }, 1, 1,
         false,
         [](T& t) {
             EXPECT_EQ(Names(t.Screen().tempCars), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
             EXPECT_EQ(t.Shown(), "Alpha(Clone)");
         }},
        {"0 -> Championships", &T::ToRaceType, [](T& t) { ASSERT_TRUE(t.ClickButton("Championships", 0)); },
         3, 2, false, [](T& t) { EXPECT_NE(FindWindow(t.gui(), 5), nullptr); }},
        {"0 without a championship system: the GUI pass", [](T& t) { t.Load(false); },
         [](T& t) { t.world().Step(); }, 1, 1, false,
         [](T& t) { EXPECT_EQ(FindWindow(t.gui(), 0), nullptr); }},
        {"3 -> team picture", &T::ToTeams, [](T& t) { ASSERT_TRUE(t.ClickPicture(5, 1)); }, 3, 2, false,
         [](T& t) { EXPECT_EQ(t.Screen().teamSelectedByPlayer, 1); }},
        {"3 -> Continue", &T::ToTeams,
         [](T& t) {
             // Picking team 1 first tells the player's choice apart from the default: team 1
             // offers only India, while team 0, used by the Return row below, offers Golf and
             // Hotel.
             ASSERT_TRUE(t.ClickPicture(5, 1));
             ASSERT_TRUE(t.ClickButton("Continue", 5));
         },
         1, 2, false,
         [](T& t) {
             EXPECT_EQ(Names(t.Screen().tempCars), (std::vector<std::string>{"India"}));
             EXPECT_EQ(t.Shown(), "India(Clone)");
             EXPECT_TRUE(t.System().championshipTeams[1].isPlayerAssignedToTeam);
             EXPECT_FALSE(t.System().championshipTeams[0].isPlayerAssignedToTeam);
         }},
        {"3 -> Return", &T::ToTeams, [](T& t) { t.Release("return"); }, 1, 2, false,
         [](T& t) {
             EXPECT_EQ(Names(t.Screen().tempCars), (std::vector<std::string>{"Golf", "Hotel"}));
             EXPECT_EQ(t.Shown(), "Golf(Clone)");
             EXPECT_TRUE(t.System().championshipTeams[0].isPlayerAssignedToTeam);
         }},
        {"3 -> Escape", &T::ToTeams,
         [](T& t) {
             // Set by hand so that the check means something: had the flag never been true, it
             // would be false afterwards even if Escape cleared nothing.
             t.System().championshipTeams[0].isPlayerAssignedToTeam = true;
             t.Release("escape");
         },
         0, 0, false,
         [](T& t) {
             EXPECT_FALSE(t.System().championshipTeams[0].isPlayerAssignedToTeam);
             EXPECT_NE(FindWindow(t.gui(), 0), nullptr);  // the race-type window again
         }},
        {"1 -> previous button", &T::ToSingleShowroom,
         [](T& t) {
             // The swatches lie side by side, 35 wide, from x = 10, so the swatch with index i
             // starts at 35 * i + 10. Here 35 * 2 + 10 = 80, which is kPalette[2].
             ASSERT_TRUE(t.ClickInWindow(1, {35 * 2 + 10, 55, 35, 35}));  // a swatch first
             ASSERT_TRUE(t.ClickButton(""));                              // the left arrow is drawn first
         },
         1, 1, false,
         [](T& t) {
             // Alpha is entry 0 of three, so one step back wraps to entry 2, Charlie.
             EXPECT_EQ(t.Shown(), "Charlie(Clone)");
             EXPECT_EQ(t.TheRaceSetup().selectedCarColor[0], kPalette[2]);  // the chosen colour stays
             EXPECT_EQ(BodyPaint(t.Screen()), kPalette[2].ToColor());
         }},
        {"1 -> next button", &T::ToSingleShowroom,
         [](T& t) {
             // The arrows can't be told apart by a label, so this one is looked up by its texture
             // in the last frame's draw log and clicked where it was drawn. If no button matches,
             // nothing is clicked and the check fails, because Alpha is still shown.
             for (const auto& r : t.gui().DrawLog())
                 if (r.kind == GuiDrawKind::Button && r.texture == t.right_.get()) t.gui().ClickRect(r.rect);
             t.world().Step();
         },
         1, 1, false, [](T& t) { EXPECT_EQ(t.Shown(), "Bravo(Clone)"); }},
        {"1 -> right arrow key", &T::ToSingleShowroom, [](T& t) { t.Release("right"); }, 1, 1, false,
         [](T& t) { EXPECT_EQ(t.Shown(), "Bravo(Clone)"); }},
        {"1 -> left arrow key", &T::ToSingleShowroom, [](T& t) { t.Release("left"); }, 1, 1, false,
         [](T& t) { EXPECT_EQ(t.Shown(), "Charlie(Clone)"); }},
        {"1 -> swatch", &T::ToSingleShowroom,
         [](T& t) {
             ASSERT_TRUE(t.ClickInWindow(1, {35 * 2 + 10, 55, 35, 35}));
         },
         1, 1, false,
         [](T& t) {
             EXPECT_EQ(t.TheRaceSetup().selectedCarColor[0], kPalette[2]);
             EXPECT_EQ(BodyPaint(t.Screen()), kPalette[2].ToColor());
         }},
        {"1 -> Continue", &T::ToSingleShowroom,
         [](T& t) {
             // Moves off the first car, so that "Bravo" in the race setup can only come from the
             // car on show and not from a default of entry 0.
             t.Release("right");
             ASSERT_TRUE(t.ClickButton("Continue"));
         },
         2, 1, true, [](T& t) { EXPECT_EQ(t.TheRaceSetup().selectedCar, "Bravo"); }},
        {"1 -> Return", &T::ToTeamShowroom, [](T& t) { t.Release("return"); }, 2, 2, true,
         [](T& t) { EXPECT_EQ(t.TheRaceSetup().selectedCar, "Golf"); }},
        {"1, championship -> Escape", &T::ToTeamShowroom, [](T& t) { t.Release("escape"); }, 3, 2, false,
         // leaving the team's showroom leaves the team
         [](T& t) { EXPECT_FALSE(t.System().championshipTeams[0].isPlayerAssignedToTeam); }},
        {"1, single race -> Escape", &T::ToSingleShowroom, [](T& t) { t.Release("escape"); }, 1, 0, false,
         // state 0 with no championship system: the same frame's GUI pass moves on to the showroom
         [](T& t) { EXPECT_EQ(FindWindow(t.gui(), 0), nullptr); }},
        {"2, single race -> course picture", &T::ToCourses, [](T& t) { ASSERT_TRUE(t.ClickPicture(4, 1)); },
         2, 1, true,
         [](T& t) {
             EXPECT_EQ(t.Screen().trackIndex, 1);
             EXPECT_EQ(t.TheRaceSetup().trackToRace, "TrackB");
         }},
        {"2, single race -> Race!", &T::ToCourses,
         [](T& t) {
             // Without this click Race! would start TrackA, the course at index 0, and the row
             // could not show that the picked course is the one loaded.
             ASSERT_TRUE(t.ClickPicture(4, 1));
             ASSERT_TRUE(t.ClickButton("Race!", 4));
         },
         2, 1, true, [](T& t) { EXPECT_EQ(t.world().engine().activeSceneName(), "TrackB"); }},
        {"2, championship -> championship picture", &T::ToChampionships,
         [](T& t) { ASSERT_TRUE(t.ClickPicture(6, 1)); }, 2, 2, true,
         [](T& t) { EXPECT_EQ(t.Screen().championshipIndex, 1); }},
        {"2, championship -> Race!", &T::ToChampionships,
         [](T& t) {
             ASSERT_TRUE(t.ClickPicture(6, 1));
             ASSERT_TRUE(t.ClickButton("Race!", 6));
         },
         2, 2, true,
         [](T& t) {
             // Race! has three effects here: the chosen entry becomes the current championship,
             // the race setup gets 4 laps, and TrackB is loaded.
             EXPECT_EQ(ChampionShipSystem::currentChampionShip, t.System().championShipData[1]);
             EXPECT_EQ(t.TheRaceSetup().laps, 4);
             EXPECT_EQ(t.world().engine().activeSceneName(), "TrackB");
         }},
        {"2 -> Escape", &T::ToCourses, [](T& t) { t.Release("escape"); }, 1, 1, false,
         [](T& t) { EXPECT_NE(FindWindow(t.gui(), 2), nullptr); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Every row begins with a new world, so a team flag, a colour or a car index left by one
        // row can't decide the result of the next.
        Fresh();
        row.from(*this);
        // An ASSERT inside a lambda or a fixture step returns from that function only. Without
        // this test the row would go on from a state it never reached. A fatal failure ends the
        // whole table, while a failed EXPECT lets the later rows run.
        if (HasFatalFailure()) return;
        row.trigger(*this);
        if (HasFatalFailure()) return;
        // The Race! rows have left the selection scene by now, so there is no screen to read; the
        // state values written in those rows are not compared.
        if (world().engine().activeSceneName() == "TestScene") {
            EXPECT_EQ(Screen().menuSelection, row.state);
            EXPECT_EQ(Screen().typeOfRaceSelected, row.raceType);
            EXPECT_EQ(Screen().carChoosen, row.confirmed);
        }
        row.check(*this);
    }
}

// The move from state 0 to the showroom happens in the GUI pass of the first frame, too late for
// that frame to put up a car. State 1 with nothing shown is therefore a valid condition for one
// frame, and code that reads the display car has to allow for it.
TEST_F(ChooseCarFlowTest, WithoutAChampionshipSystemTheFirstCarAppearsInTheSecondFrame) {
    Load(false);
    world().Step();
    EXPECT_EQ(Screen().menuSelection, 1);
    EXPECT_EQ(Shown(), "");
    world().Step();
    EXPECT_EQ(Shown(), "Alpha(Clone)");
}

// Both keys are handled in the one frame, and the result carries a trace of each: race type 0 from
// Escape, the showroom with team 0's first car from Return. The keys are worked by hand because
// both releases must fall before the same Step.
TEST_F(ChooseCarFlowTest, EscapeAndReturnInOneFrameOfTeamChoiceLeaveTheShowroomWithNoRaceType) {
    ToTeams();
    world().PressKey("escape");
    world().PressKey("return");
    world().Step();
    world().ReleaseKey("escape");
    world().ReleaseKey("return");
    world().Step();
    EXPECT_EQ(Screen().menuSelection, 1);
    EXPECT_EQ(Screen().typeOfRaceSelected, 0);
    EXPECT_EQ(Shown(), "Golf(Clone)");
}

// Escape leaves race type 0 behind, and confirming the car does not set it back to 1. The choice
// after the showroom must therefore treat 0 like a single race: window 4 offers the courses, and
// Race! without a picked picture starts TrackA.
TEST_F(ChooseCarFlowTest, ASingleRaceConfirmedAgainAfterEscapeIsStillOfferedTheCourses) {
    ToSingleShowroom();
    Release("escape");  // race type 0; the GUI pass returns to the showroom
    ASSERT_EQ(Screen().typeOfRaceSelected, 0);
    Release("return");
    world().Step();
    EXPECT_EQ(Screen().menuSelection, 2);
    EXPECT_EQ(Screen().typeOfRaceSelected, 0);
    ASSERT_NE(FindWindow(gui(), 4), nullptr);
    EXPECT_EQ(FindWindow(gui(), 4)->text, "Select Course");
    ASSERT_TRUE(ClickButton("Race!", 4));
    EXPECT_EQ(world().engine().activeSceneName(), "TrackA");
}

// Two records of the team change at different times. The team's own isPlayerAssignedToTeam flag is
// set on leaving the team window, but playerSelectedTeam stays 0 through the picture click and
// that Continue. It becomes 1 only after the showroom's Continue has brought up the championship
// window.
TEST_F(ChooseCarFlowTest, ThePlayersTeamReachesTheSystemOnlyWhileTheChampionshipWindowIsShown) {
    ToTeams();
    ASSERT_TRUE(ClickPicture(5, 1));
    EXPECT_EQ(System().playerSelectedTeam, 0);
    ASSERT_TRUE(ClickButton("Continue", 5));
    EXPECT_EQ(System().playerSelectedTeam, 0);
    ASSERT_TRUE(ClickButton("Continue"));
    EXPECT_EQ(System().playerSelectedTeam, 1);
}

}  // namespace
}  // namespace chicane::testing
