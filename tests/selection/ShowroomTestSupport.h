#pragma once
// The selection screen in a test world: a scene with the race setup (and, for championships, the
// championship system), the showroom anchor with ChooseCar offering the courses "Course A" (TrackA) and
// "Course B" (TrackB), and steps that take the screen to each of its states the way a player does.
#include <memory>
#include <string>

#include "platform/render/Texture2D.h"
#include "selection/ChooseCar.h"
#include "selection/SelectionTestSupport.h"

namespace chicane::testing {

class ShowroomTest : public SelectionTest {
public:
    // Loads the screen (not yet started). Arrow buttons: left at (0.1, 0.6) and right at (0.9, 0.6)
    // of the screen, 64 pixels square; course pictures, one per course.
    void Load(bool championship, const json& chooseFields = json::object(),
              const json& setupFields = json::object(), const json& systemFields = json::object());
    ChooseCar& Screen() { return *world().Get<ChooseCar>("/Showroom"); }
    ChampionShipSystem& System();
    // The display car's object name ("" when there is none).
    std::string Shown() { return Screen().tempObj ? Screen().tempObj->name : std::string(); }

    // A click on the button drawn with `text` (in window `windowId`, -1 outside windows), then one frame
    // so the GUI shows the new state. False when no such button was drawn in the last pass.
    bool ClickButton(const std::string& text, int windowId = -1);
    // A click on the control drawn at `local` in window `windowId`, then one frame.
    bool ClickInWindow(int windowId, const Rect& local);
    // A click on the picture of picker entry k in a window.
    bool ClickPicture(int windowId, int k);
    // Press and release of a key, then one frame.
    void Release(const std::string& key);

    // The states, reached as a player reaches them.
    void ToRaceType();        // championship system present: state 0, race type 0
    void ToTeams();           // state 3, race type 2
    void ToTeamShowroom();    // state 1, race type 2, team 0's cars
    void ToSingleShowroom();  // no championship system: state 1, race type 1, car 0 shown
    void ToCourses();         // state 2, race type 1, Alpha confirmed
    void ToChampionships();   // state 2, race type 2, Golf confirmed

    std::shared_ptr<Texture2D> left_ = std::make_shared<Texture2D>(8, 8);
    std::shared_ptr<Texture2D> right_ = std::make_shared<Texture2D>(8, 8);
    std::vector<std::shared_ptr<Texture2D>> courses_;
};

}  // namespace chicane::testing
