// The race screens through the shipped game: the start-up scene, the track scenes with their in-race
// templates, the computer driving the player's car. What the screens draw is read back from the GUI's
// draw log and compared with what the race statistics and the championship system hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Time.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"
#include "platform/racing/RaceTrack.h"
#include "race/ChampionshipStandingsScreen.h"
#include "race/HudLayout.h"
#include "race/RaceHud.h"
#include "race/RaceMinimap.h"
#include "race/RaceResultsScreen.h"
#include "race/StartLights.h"
#include "shell/MenuManager.h"
#include "shell/ScreenStyle.h"
#include "support/GuiDriver.h"

namespace chicane::testing {
namespace {

// Steps the game frame by frame and, between frames, checks the GUI's draw log against the game's
// own state. The fixture loads the start-up scene, then each test sets up a race or a
// championship, loads a track, waits out the camera's opening flight and steps on until a
// condition holds. The log covers the last GUI pass only, so an action must be followed by a frame
// before its effect can be read. Small helpers turn the flat log into table rows, lamp counts and
// button lists, which the tests compare with values worked out from the statistics and the
// championship system.
constexpr float kDt = 0.1f;  // five physics steps a frame

std::string Fixed3(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// The labels of the last GUI pass in rows: by top edge, each row's texts left to right.
std::vector<std::vector<std::string>> LabelRows(const std::vector<GuiDrawRecord>& log, const Rect& within) {
    // The outer key is the top edge in tenths of a unit, so tiny float differences stay in one
    // row: 119.96 and 120.04 both round to 1200. Both maps are sorted, which gives the order top
    // to bottom and left to right. A second label at the same x in a row replaces the first.
    std::map<long, std::map<float, std::string>> rows;
    for (const auto& r : log)
        if (r.kind == GuiDrawKind::Label && !r.text.empty() && HudLayout::Overlap(r.rect, within))
            rows[std::lround(r.rect.y * 10)][r.rect.x] = r.text;
    std::vector<std::vector<std::string>> out;
    for (auto& [y, cells] : rows) {
        out.emplace_back();
        for (auto& [x, text] : cells) out.back().push_back(text);
    }
    return out;
}

// The first row holding `text`; empty when none does.
std::vector<std::string> RowWith(const std::vector<std::vector<std::string>>& rows, const std::string& text) {
    // A cell must match as a whole, and the topmost match wins. The row is returned as a copy, so
    // it stays valid when the caller rebuilds its rows.
    for (const auto& row : rows)
        for (const auto& cell : row)
            if (cell == text) return row;
    return {};
}

class RaceScreens : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without the
    // start-up scene.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(world.engine().LoadFirstScene("Startup", &error)) << error;
        world.Step();
    }

    // A single race from the settings manager, as the course window starts one.
    void SingleRace(const std::string& track, int laps, int opponents) {
        // The track, laps and field are all written before Load, so the scene comes up with them
        // already in place.
        MenuManager::Instance()->SetTrack(track);
        RaceSetup* setup = RaceSetup::Instance();
        setup->laps = laps;
        setup->numberOfAiCars = opponents;
        Load(track);
    }
    // Returns void because ASSERT macros leave the function with a plain return. A failure
    // therefore ends this helper, not the test that called it.
    void Load(const std::string& track) {
        world.engine().LoadScene(track);
        world.Step(2, kDt);
        ASSERT_EQ(world.engine().activeSceneName(), track);
    }
    // Dereferences the instance unchecked, so call it only once a track scene is loaded.
    RaceStats& Stats() { return *RaceStats::Instance(); }
    DriverController* Player() { return RaceResultsScreen::PlayerCar(Stats()); }
    // The computer drives the player's car, as --autopilot has it.
    void Autopilot() {
        // Before a player's car exists there is nothing to set, and after its finish the flag is
        // left as the game has it.
        if (DriverController* p = Player(); p && !p->raceEnded())
            if (CarInputs* in = p->inputs()) in->SetPlayerPiloted(false);
    }
    // Frames of `dt` until `done` or `seconds` of game time; `each` runs after every frame.
    bool StepUntil(const std::function<bool()>& done, float seconds, float dt = kDt,
                   const std::function<void()>& each = {}) {
        // The limit counts game time, not wall time: at the default 0.1 s a frame, 90 seconds are
        // about 900 frames however fast the machine is. If the condition already holds, no frame
        // is run at all.
        const double end = Time::time() + seconds;
        while (!done() && Time::time() < end) {
            if (autopilot) Autopilot();
            world.Step(1, dt);
            // Also runs after the frame that makes the condition true, so a callback that checks
            // the state before that moment has to test for it itself.
            if (each) each();
        }
        // Asked once more, so a condition met on the very last frame counts as success.
        return done();
    }
    // Returns at once when the camera is not in its opening view, so after a restart a frame must
    // pass first for the new flight to begin.
    bool FlightOver() {
        return StepUntil([] { return !CarCameraRig::initialView(); }, 90);
    }
    bool ResultsUp() {
        return StepUntil(
            [&] { return world.Find("/RaceScreens")->GetComponent<RaceResultsScreen>()->Showing(); }, 600);
    }
    RaceResultsScreen& Results() { return *world.Get<RaceResultsScreen>("/RaceScreens"); }

    // The start lights' lamps drawn in the last pass: {lit, dark}.
    std::pair<int, int> Lamps() {
        // Lamps are recognised by place, size and tint. Boxes at least half as wide as the lights'
        // area are left out, so that a backing panel is not counted.
        const Rect area = HudLayout::For(Screen::width(), Screen::height()).lights;
        int lit = 0, dark = 0;
        for (const auto& r : gui.DrawLog())
            if (r.kind == GuiDrawKind::Box && r.rect.width < area.width * 0.5f &&
                HudLayout::Overlap(r.rect, area)) {
                if (r.tint.r > 0.9f && r.tint.g < 0.2f) ++lit;
                // The two tests cannot both hold. A red of 0.2 counts as dark, while 0.1 falls
                // below the range and counts as neither, so {0, 0} means no lamp was drawn.
                if (r.tint.r < 0.3f && r.tint.r > 0.15f) ++dark;
            }
        return {lit, dark};
    }
    // The buttons of the results or standings screen: those drawn after its title.
    std::vector<std::string> ScreenButtons() {
        // Relies on the log being in drawing order: the in-race buttons drawn before the title are
        // passed over.
        std::vector<std::string> out;
        bool inScreen = false;
        for (const auto& r : gui.DrawLog()) {
            if (r.kind == GuiDrawKind::Label &&
                (r.text == "Race results" || r.text.rfind("Standings - ", 0) == 0 ||
                 r.text.rfind("Final standings - ", 0) == 0)) {
                inScreen = true;
                // A further title starts the list afresh, so the result belongs to the last titled
                // screen in the log.
                out.clear();
            }
            if (inScreen && r.kind == GuiDrawKind::Button) out.push_back(r.text);
        }
        return out;
    }
    // Clicks the first button with this caption after a title, so a button of the same name drawn
    // earlier is not hit. "tandings - " without its first letter matches both "Standings - " and
    // "Final standings - ".
    bool ClickScreenButton(const std::string& text) {
        bool inScreen = false;
        for (const auto& r : gui.DrawLog()) {
            if (r.kind == GuiDrawKind::Label &&
                (r.text == "Race results" || r.text.find("tandings - ") != std::string::npos))
                inScreen = true;
            if (inScreen && r.kind == GuiDrawKind::Button && r.text == text) {
                gui.ClickRect(r.rect);
                // Leaves the loop right after the click, as the click may have the log drawn anew.
                return true;
            }
        }
        return false;
    }
    // An empty result means that no button has the focus, or that the focused one has no caption.
    std::string FocusedButton() {
        for (const auto& r : gui.DrawLog())
            if (r.kind == GuiDrawKind::Button && r.focused) return r.text;
        return {};
    }
    bool HasLabel(const std::string& text) { return gui.Find(GuiDrawKind::Label, text) != nullptr; }

    // Must stay above the GUI driver, which is built from it; members are constructed in the order
    // of declaration and destroyed in reverse.
    TestWorld world;
    GuiDriver gui{world};
    // Off by default, so a test can steer with keys; StepUntil reads it before every frame.
    bool autopilot = false;
};

TEST_F(RaceScreens, FiveLightsHoldTheFieldOneASecondAndTheRaceClockStartsAsTheyGoOutAgainAfterARestart) {
    SingleRace("Track_Harbour", 1, 5);
    ASSERT_TRUE(FlightOver());
    RaceStats& stats = Stats();
    // Taken once the flight is over and later compared index by index, so it relies on
    // allDrivers() keeping its order until the start.
    std::vector<Vector3> grid;
    for (auto& d : stats.allDrivers()) grid.push_back(d->transform().position());
    const double flightEnd = Time::time();
    // The player floors it on the grid: the car still waits for the lights.
    world.PressKey("up");
    std::vector<std::pair<int, double>> lightsOn;  // lamps lit, when
    // Frames of 1/30 s, about 0.033, keep the observed switching times within the 0.05 s tolerance
    // below; steps of 0.1 s would be too coarse.
    StepUntil([&] { return stats.canRace(); }, 10, 1.0f / 30,
              [&] {
                  // On the frame that starts the race the clock and the cars may already be
                  // moving, so the checks stop here.
                  if (stats.canRace()) return;
                  const int lit = Lamps().first;
                  // Only changes are recorded. A frame with no lamp lit, or a lamp going out
                  // early, would add an entry and break the count of five.
                  if (lightsOn.empty() || lightsOn.back().first != lit)
                      lightsOn.emplace_back(lit, Time::time());
                  EXPECT_EQ(stats.raceTime(), 0.0);
                  for (size_t i = 0; i < grid.size(); ++i) {
                      const Vector3 p = stats.allDrivers()[i]->transform().position();
                      // Only movement in the ground plane counts; a change in height is ignored.
                      EXPECT_LT(std::hypot(p.x - grid[i].x, p.z - grid[i].z), 0.05f)
                          << "car " << i << " moved";
                  }
              });
    ASSERT_TRUE(stats.canRace());
    ASSERT_EQ(lightsOn.size(), 5u);
    for (size_t i = 0; i < lightsOn.size(); ++i) {
        EXPECT_EQ(lightsOn[i].first, static_cast<int>(i) + 1);
        if (i > 0) {
            EXPECT_NEAR(lightsOn[i].second - lightsOn[i - 1].second, 1.0, 0.05);
        }
    }
    // Five lights at one second each. The 0.1 s tolerance leaves room for the 0.1 s frames in
    // which the end of the flight was noticed.
    EXPECT_NEAR(stats.raceStartTime() - flightEnd, 5.0, 0.1);
    world.Step(1, 1.0f / 30);
    EXPECT_EQ(Lamps(), std::make_pair(0, 5)) << "all out together";
    world.StepSeconds(2, 1.0f / 30);
    EXPECT_NEAR(stats.raceTime(), 2.0, 0.1);
    EXPECT_EQ(Lamps(), std::make_pair(0, 0)) << "gone once the race is on";
    DriverController* player = Player();
    // Uses the last grid place as the player's own, so it depends on the player being last in
    // allDrivers().
    EXPECT_GT(Distance(player->transform().position(), grid.back()), 2.0f) << "the player is away";
    world.ReleaseKey("up");

    // A full restart flies in again, and the lights count down again.
    world.TapKey("r");
    world.Step(1, 1.0f / 30);
    EXPECT_FALSE(stats.canRace());
    ASSERT_TRUE(FlightOver());
    world.StepSeconds(1.5f, 1.0f / 30);
    // The lamps come on at 0, 1, 2 seconds and so on, so 1.5 seconds after the flight the second
    // is lit and the third is not.
    EXPECT_EQ(Lamps().first, 2);
    EXPECT_EQ(stats.raceTime(), 0.0);
}

TEST_F(RaceScreens, TheHudFollowsTheRaceAndTheResultsEqualTheRacesOrderAndTimes) {
    SingleRace("Track_Harbour", 2, 5);
    autopilot = true;
    ASSERT_TRUE(FlightOver());
    RaceStats& stats = Stats();
    const std::string cars = std::to_string(stats.driverCount());
    std::set<std::string> lapsSeen;
    int framesChecked = 0, mapChecks = 0, finalLapShown = 0;
    const HudLayout layout = HudLayout::For(Screen::width(), Screen::height());
    const RaceMinimap::Frame frame = RaceMinimap::FrameOf(*RaceTrack::Current()->model());
    const Color playerColour = RaceSetup::Instance()->selectedCarColor.front().ToColor();
    // The count from the previous checked frame, which limits the gap check to the one frame where
    // the player's first lap ends.
    int lapsBefore = 0;
    ASSERT_TRUE(StepUntil(
        [&] { return Player()->raceEnded(); }, 400, kDt,
        [&] {
            DriverController* car = stats.currentCar();
            // Skips frames before the start and after the player's finish, when the running HUD
            // values are not expected on screen.
            if (!car || car->raceEnded() || !stats.canRace()) return;
            ++framesChecked;
            // The minimap: one dot a car; the player's, the larger, where the car is, in the player's colour.
            const Rect& m = layout.minimap;
            std::vector<const GuiDrawRecord*> dots;
            for (const auto& r : gui.DrawLog())
                if (r.kind == GuiDrawKind::Box && r.rect.width < m.width * 0.2f &&
                    HudLayout::Overlap(r.rect, m) && r.tint != Color::Black())
                    dots.push_back(&r);
            // A failure leaves only this callback and the race runs on. framesChecked is raised
            // before this point and mapChecks after it, so their equality at the end shows that no
            // frame stopped here.
            ASSERT_EQ(dots.size(), static_cast<size_t>(stats.driverCount()));
            // Relies on the player's dot being drawn last, on top of the others.
            const GuiDrawRecord* mine = dots.back();
            EXPECT_EQ(mine->tint, playerColour);
            EXPECT_GT(mine->rect.width, dots.front()->rect.width);
            // Map gives the place as fractions of the minimap: 0.25 on a map at x 100 and 200 wide
            // puts the dot's centre at 150.
            const Vector2 at = frame.Map(Player()->transform().position());
            EXPECT_NEAR(mine->rect.x + mine->rect.width * 0.5f, m.x + at.x * m.width, 1.5f);
            EXPECT_NEAR(mine->rect.y + mine->rect.height * 0.5f, m.y + at.y * m.height, 1.5f);
            ++mapChecks;
            // On the line: the gap to the car ahead, from the two cars' own crossings.
            if (car->lapsCompleted() == 1 && lapsBefore == 0 && car->racePosition() > 1) {
                for (auto& d : stats.allDrivers())
                    if (d->racePosition() == car->racePosition() - 1) {
                        ASSERT_EQ(d->lapEndTimes().size(), 1u);
                        EXPECT_TRUE(
                            HasLabel("Ahead +" + Fixed3(car->lapEndTimes()[0] - d->lapEndTimes()[0])));
                    }
            }
            lapsBefore = car->lapsCompleted();
            // "Final lap" as the leader starts it.
            double leaderStart = 1e9;
            for (auto& d : stats.allDrivers())
                if (!d->lapEndTimes().empty()) leaderStart = std::min(leaderStart, d->lapEndTimes()[0]);
            if (stats.raceTime() >= leaderStart && stats.raceTime() < leaderStart + 2.5) {
                EXPECT_TRUE(HasLabel("Final lap"));
                ++finalLapShown;
            }
            const std::string position = "P" + std::to_string(car->racePosition()) + "/" + cars;
            // The lap being driven is one more than the laps completed: none completed reads "Lap
            // 1/2".
            const std::string lap = "Lap " + std::to_string(car->lapsCompleted() + 1) + "/2";
            EXPECT_TRUE(HasLabel(position)) << position;
            EXPECT_TRUE(HasLabel(lap)) << lap;
            lapsSeen.insert(lap);
            // Metres per second to km/h without the sign, so reversing at 10 m/s reads 36.
            const std::string speed = std::to_string(std::lround(std::fabs(car->inputs()->carSpeed()) * 3.6));
            EXPECT_TRUE(HasLabel(speed)) << speed;
        }));
    // These counts guard against passing with nothing checked, as the callback returns early on
    // many frames.
    EXPECT_GT(framesChecked, 100);
    EXPECT_EQ(mapChecks, framesChecked);
    EXPECT_GT(finalLapShown, 0);
    EXPECT_EQ(lapsSeen, (std::set<std::string>{"Lap 1/2", "Lap 2/2"}));
    // Mid-race the HUD kept clear of the in-race buttons and the touch controls it shared the screen with.
    for (const auto& r : gui.DrawLog())
        if ((r.kind == GuiDrawKind::Button && !r.text.empty()) || r.kind == GuiDrawKind::Texture) {
            for (const Rect& hud : {layout.strip, layout.speedo})
                EXPECT_FALSE(HudLayout::Overlap(r.rect, hud)) << r.text;
        }

    // The finish: the banner gives the position, and the results come a moment later; the field races
    // on to the end.
    world.Step(1, kDt);
    // Positions start at 1, so index 0 is a filler; the six names suit the player and five
    // opponents.
    const char* ordinals[] = {"", "1st", "2nd", "3rd", "4th", "5th", "6th"};
    EXPECT_TRUE(HasLabel(ordinals[Player()->racePosition()]));
    EXPECT_TRUE(HasLabel("Finished"));
    EXPECT_FALSE(Results().Showing());
    ASSERT_TRUE(ResultsUp());
    EXPECT_FALSE(HasLabel("Lap 2/2"));
    // The results open while others may still be racing. The table is compared only once every car
    // has its final time, after one more frame to draw it.
    ASSERT_TRUE(StepUntil([&] { return stats.allFinished(); }, 300));
    world.Step(1, kDt);

    std::vector<DriverController*> order;
    for (auto& f : stats.finishOrder()) order.push_back(f.get());
    ASSERT_EQ(order.size(), static_cast<size_t>(stats.driverCount()));
    float fastest = 1e9f;
    for (auto* c : order) fastest = std::min(fastest, c->fastestLap());
    const auto rows = LabelRows(gui.DrawLog(), {0, 0, 1e5f, 1e5f});
    // Starting from 0 also demands that at least one other row, such as a title or heading, stands
    // above the winner.
    size_t lastRow = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const DriverController* c = order[i];
        SCOPED_TRACE(c->driverName());
        // The winner's row shows the full time and the others their gap: 125.500 against 123.250
        // gives "+2.250".
        const std::string time = i == 0
                                     ? c->totalTimeText()
                                     : "+" + Fixed3(double(c->totalTime()) - double(order[0]->totalTime()));
        // The whole row has to match, so any extra label at the same height would make the search
        // fail.
        const std::vector<std::string> expected{std::to_string(i + 1), c->driverName(), c->carName(), time,
                                                c->fastestLapText()};
        size_t at = 0;
        while (at < rows.size() && rows[at] != expected) ++at;
        ASSERT_LT(at, rows.size()) << "no results row " << expected[0] << " " << expected[3];
        EXPECT_GT(at, lastRow) << "rows in finishing order";
        lastRow = at;
        for (const auto& r : gui.DrawLog()) {
            if (r.kind == GuiDrawKind::Label && r.text == c->driverName()) {
                // Checked both ways: the player's name must have the highlight colour and every
                // other driver's must not.
                EXPECT_EQ(r.color == ScreenStyle::kHighlight, c->isPlayer())
                    << "only the player's row stands out";
            } else if (r.kind == GuiDrawKind::Label && r.text == c->fastestLapText() &&
                       c->fastestLap() == fastest) {
                EXPECT_EQ(r.color, ScreenStyle::kFastest) << "the fastest lap is marked";
            }
        }
    }
    EXPECT_EQ(ScreenButtons(), (std::vector<std::string>{"Restart", "Main Menu"}))
        << "no Next Race in a single race";

    // Keys move among the screen's own buttons only: the first arrow shows the focus on Restart, then
    // Main Menu, back to Restart, and Return restarts. The lights come back.
    world.TapKey("down");
    EXPECT_EQ(FocusedButton(), "Restart");
    world.TapKey("right");
    EXPECT_EQ(FocusedButton(), "Main Menu");
    world.TapKey("left");
    EXPECT_EQ(FocusedButton(), "Restart");
    world.TapKey("return");
    world.Step(2, kDt);
    EXPECT_FALSE(Results().Showing());
    EXPECT_FALSE(stats.canRace());
    EXPECT_EQ(world.engine().activeSceneName(), "Track_Harbour");
    ASSERT_TRUE(StepUntil([&] { return Lamps().first > 0; }, 90));
}

TEST_F(RaceScreens, ATapOnTheSpeedometerSwitchesToMphAndTheChoiceIsKept) {
    SingleRace("Track_Speedway", 1, 1);
    world.Step(1, kDt);
    // Holds only if no speed unit has been stored before this test.
    ASSERT_TRUE(HasLabel("km/h")) << "km/h until the player chooses";
    gui.ClickRect(HudLayout::For(Screen::width(), Screen::height()).speedo);
    EXPECT_TRUE(HasLabel("mph"));
    // The choice is stored on the tap itself, before the race is left.
    EXPECT_EQ(Prefs::GetString("SpeedUnit"), "mph");
    Load("Track_Harbour");
    world.Step(1, kDt);
    EXPECT_TRUE(HasLabel("mph")) << "the next race reads the stored unit";
}

TEST_F(RaceScreens, ChampionshipResultsAndStandingsShowTheSystemsPointsAfterEveryRaceThroughTheFinal) {
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    ASSERT_NE(system, nullptr);
    auto champ = system->championShipData[0];
    // Taken by reference, so the shortened races go into the championship data itself, before the
    // championship is chosen.
    for (auto& track : champ->championshipTracks) track.laps = 1;
    MenuManager::Instance()->SetPlayerTeam(0);
    MenuManager::Instance()->SetChampionShipToRace(0);
    autopilot = true;
    const size_t tracks = champ->championshipTracks.size();
    // With two races or more, both endings of the loop are run: moving on to the next race and the
    // final standings.
    ASSERT_GE(tracks, 2u);
    Load(RaceSetup::Instance()->trackToRace);

    // Each pass expects its track already loaded: the first by the Load above, the later ones by
    // "Next Race" at the end of the pass before.
    for (size_t k = 0; k < tracks; ++k) {
        SCOPED_TRACE(champ->championshipTracks[k].sceneName);
        ASSERT_EQ(world.engine().activeSceneName(), champ->championshipTracks[k].sceneName);
        ASSERT_TRUE(FlightOver());
        ASSERT_TRUE(ResultsUp());
        world.Step(1, kDt);
        const auto& record = ChampionShipSystem::currentChampionshipScore;
        ASSERT_TRUE(record && record->rScores[k]);
        const ChampionShipSystem::RaceScores& race = *record->rScores[k];

        // The results' points are the race's record.
        auto rows = LabelRows(gui.DrawLog(), {0, 0, 1e5f, 1e5f});
        for (const auto& entry : race.scores) {
            const auto row = RowWith(rows, entry.name);
            ASSERT_FALSE(row.empty()) << entry.name;
            // Points are the last cell of a results row, and are compared in the form NumberText
            // gives them.
            EXPECT_EQ(row.back(), NumberText(entry.points)) << entry.name;
        }
        const auto buttons = ScreenButtons();
        EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "Next Race"), k + 1 < tracks ? 1 : 0);

        // The standings: every driver's total and this race's points, every team's total the sum of its
        // drivers' (as drawn), both as the system holds them.
        ASSERT_TRUE(ClickScreenButton("Standings"));
        world.Step(1, kDt);
        EXPECT_FALSE(HasLabel("Race results"));
        rows = LabelRows(gui.DrawLog(), {0, 0, 1e5f, 1e5f});
        std::map<std::string, float> drawnTeamSums;
        float raceSum = 0, tableSum = 0;
        for (const auto& entry : race.scores) tableSum += entry.points;
        // The championship holds indexes into the system's list of teams, and each team holds
        // indexes into its list of drivers.
        for (int t : champ->championshipTeams) {
            const auto& team = system->championshipTeams[size_t(t)];
            for (int i : team.teamDrivers) {
                const auto& d = system->championShipDrivers[size_t(i)];
                const auto row = RowWith(rows, d.AIcarsDrivers->driverName);
                // A driver's row has five cells. When a team's row lies at the same height its
                // three cells join it, so 5 and 8 are the only sizes accepted.
                ASSERT_EQ(row.size(), 5u + 3u * (row.size() > 5)) << d.AIcarsDrivers->driverName;
                EXPECT_EQ(row[2], team.teamName);
                EXPECT_EQ(row[3], NumberText(d.driverPoints));
                const auto* scored = race.GetDriverByName(d.AIcarsDrivers->driverName);
                // A driver missing from this race's scores must still be listed, with zero points.
                EXPECT_EQ(row[4], "+" + NumberText(scored ? scored->points : 0.0f));
                drawnTeamSums[team.teamName] += std::stof(row[3]);
                raceSum += std::stof(row[4]);
            }
        }
        // Would differ if the race had given points to someone outside the championship's teams.
        EXPECT_FLOAT_EQ(raceSum, tableSum) << "this race's points add up to the race's";
        for (int t : champ->championshipTeams) {
            const auto& team = system->championshipTeams[size_t(t)];
            const std::string total = NumberText(team.TeamPoints(system->championShipDrivers));
            EXPECT_EQ(total, NumberText(drawnTeamSums[team.teamName])) << team.teamName;
            bool drawn = false;
            for (const auto& row : rows)
                for (size_t c = 1; c + 1 < row.size(); ++c)
                    drawn |= row[c] == team.teamName && row[c + 1] == total && (c == 1 || c == 6);
            EXPECT_TRUE(drawn) << team.teamName << " " << total;
        }

        if (k + 1 < tracks) {
            EXPECT_TRUE(HasLabel("Standings - " + champ->ChampionShipName));
            ASSERT_EQ(ScreenButtons().front(), "Next Race");
            world.TapKey("down");  // the focus shows on the standings' first button
            EXPECT_EQ(FocusedButton(), "Next Race");
            world.TapKey("return");
            // Two frames let the next track load before the loop checks the scene's name.
            world.Step(2, kDt);
        } else {
            EXPECT_TRUE(HasLabel("Final standings - " + champ->ChampionShipName));
            // The table is sorted with the leaders first, so its front entries are the champions
            // the screen must name.
            const auto table = ChampionshipStandingsScreen::Current();
            EXPECT_TRUE(HasLabel("Champion: " + table.drivers.front().name));
            EXPECT_TRUE(HasLabel("Champion team: " + table.teams.front().name));
            EXPECT_EQ(ScreenButtons(), (std::vector<std::string>{"Results", "Main Menu"}));
            ASSERT_TRUE(ClickScreenButton("Results"));
            world.Step(1, kDt);
            EXPECT_TRUE(HasLabel("Race results"));
            ASSERT_TRUE(ClickScreenButton("Main Menu"));
            world.Step(2, kDt);
            EXPECT_EQ(world.engine().activeSceneName(), "MainMenu");
            // Going back to the main menu must also end the championship, not just change the
            // scene.
            EXPECT_EQ(ChampionShipSystem::currentChampionShip, nullptr);
        }
    }
}

}  // namespace
}  // namespace chicane::testing
