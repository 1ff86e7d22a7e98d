// The menu's slot lists of championships, teams and tracks, on the retained UI.
#include <gtest/gtest.h>

#include "championship/ChampionShipSlotManager.h"
#include "championship/ChampionShipSystem.h"
#include "championship/TeamSlotManager.h"
#include "championship/TrackSlotManager.h"
#include "platform/racing/RaceSetup.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "selection/GarageCarSelectionManager.h"
#include "selection/SelectionTestSupport.h"
#include "shell/MenuManager.h"

namespace chicane::testing {
namespace {

// A list object under the canvas with its own inactive slot template: a button with a text part and a
// "logo" picture part.
json ListObject(const std::string& name, const std::string& cls, const std::string& textPart,
                json fields = json::object(), bool withTemplate = true) {
    // Each list is its own slotParent, so its slots become children of the list object. Spacing of
    // (0, 50) puts every slot 50 below the one before.
    json list = {{"class", cls}, {"slotParent", "/Canvas/" + name}, {"slotSpacing", {0, 50}}};
    // Without this field the list knows of no template, although the Template child is still in
    // the scene.
    if (withTemplate) list["slotTemplate"] = "/Canvas/" + name + "/Template";
    // Merged after the defaults, so a test's field wins over the one set above.
    list.update(fields);
    json slot = {
        {"name", "Template"},
        {"active", false},
        {"components", json::array({{{"class", "Button"}, {"rect", {0, 0, 300, 44}}}})},
        {"children",
         json::array({{{"name", textPart},
                       {"components", json::array({{{"class", "Text"}, {"rect", {50, 0, 250, 44}}}})}},
                      {{"name", "logo"},
                       {"components", json::array({{{"class", "Image"}, {"rect", {0, 0, 44, 44}}}})}}})}};
    return {{"name", name}, {"components", json::array({list})}, {"children", json::array({slot})}};
}

// Loads a menu with all three slot lists on one canvas, with or without a championship system and
// a garage. The lists share the race setup and the menu and championship singletons, so the tests
// press a slot in one list and read the result there.
class SlotListTest : public SelectionTest {
public:
    void LoadMenu(bool championship, const json& teamFields = json::object(),
                  const json& trackFields = json::object(), bool garage = false, bool withTemplates = true) {
        json tracks = {{"tracks",
                        {{{"name", "Course A"}, {"sceneName", "TrackA"}},
                         {{"name", "Course B"}, {"sceneName", "TrackB"}}}}};
        // The check is needed because json::update throws when it is given anything but an object.
        if (trackFields.is_object()) tracks.update(trackFields);
        // The null in place of the system's fields gives a scene without a championship system,
        // which is how the lists tell single races from championships.
        std::vector<json> objects{
            RaceSetupObject(json::object(), championship ? ChampionshipSystemFields() : json(nullptr)),
            SettingsObject(),
            {{"name", "Canvas"},
             {"components", json::array({{{"class", "Canvas"}}})},
             {"children",
              json::array({ListObject("Champs", "ChampionShipSlotManager", "champname", json::object(),
                                      withTemplates),
                           ListObject("Teams", "TeamSlotManager", "teamname", teamFields, withTemplates),
                           ListObject("Tracks", "TrackSlotManager", "trackname", tracks, withTemplates)})}}};
        if (garage)
            objects.push_back({{"name", "Garage"},
                               {"components", json::array({{{"class", "GarageCarSelectionManager"}}})}});
        ASSERT_TRUE(LoadScene(objects));
        // The first frame starts the lists, which build and fill their slots. Tests may read slots
        // as soon as LoadMenu returns.
        world().Step();
    }
    template <class T>
    T& List(const std::string& name) {
        // The result is dereferenced unchecked, so the named list must be in the loaded scene.
        return *world().Get<T>("/Canvas/" + name);
    }
    std::vector<std::string> Texts(SlotListBase& list, const std::string& part) {
        std::vector<std::string> out;
        // Looks at the slot's own active flag and not at its parents', so the texts of a list that
        // has hidden itself can still be read.
        for (auto& slot : list.slots)
            if (slot->gameObject()->activeSelf()) out.push_back(slot->GetTextPart(part)->text);
        return out;
    }
};

TEST_F(SlotListTest, EachListShowsItsItemsOnePerSlot) {
    LoadMenu(true, {{"disableMeAtStart", true}});
    EXPECT_EQ(Texts(List<ChampionShipSlotManager>("Champs"), "champname"),
              (std::vector<std::string>{"Coastal", "Night"}));
    // Built and filled before it hid itself, so it is complete when the menu shows it.
    EXPECT_EQ(Texts(List<TeamSlotManager>("Teams"), "teamname"), (std::vector<std::string>{"Red", "Blue"}));
    EXPECT_EQ(Texts(List<TrackSlotManager>("Tracks"), "trackname"),
              (std::vector<std::string>{"Course A", "Course B"}));
    auto& teams = List<TeamSlotManager>("Teams");
    // The template's rectangle (0, 0, 300, 44) moved by one spacing of (0, 50).
    EXPECT_EQ(teams.slots[1]->GetComponent<Button>()->rect, (Rect{0, 50, 300, 44}));
    EXPECT_EQ(teams.slots[0]->gameObject()->name, "Template(Clone)");
}

// The track list shows only without a championship system, the championship list only with one.
// The team list needs the system too, and its disableMeAtStart flag can hide it even then.
TEST_F(SlotListTest, ListsHideThemselvesByChampionshipPresenceAndTheirOwnFlag) {
    struct Case {
        const char* what;
        bool championship, disableTeams;
        bool champs, teams, tracks;
    };
    const Case cases[] = {{"single races", false, false, false, false, true},
                          {"championships", true, false, true, true, false},
                          {"championships, team list hidden at start", true, true, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        LoadMenu(c.championship, {{"disableMeAtStart", c.disableTeams}});
        EXPECT_EQ(world().Find("/Canvas/Champs")->activeSelf(), c.champs);
        EXPECT_EQ(world().Find("/Canvas/Teams")->activeSelf(), c.teams);
        EXPECT_EQ(world().Find("/Canvas/Tracks")->activeSelf(), c.tracks);
    }
}

// The lists were already filled once by LoadMenu, so the teams are filled three times in all. If
// filling added listeners without dropping the old ones, the count would be 3 and one press would
// act three times.
TEST_F(SlotListTest, RepopulatingLeavesEachButtonOneListenerForItsOwnIndex) {
    LoadMenu(true);
    auto& teams = List<TeamSlotManager>("Teams");
    teams.PopulateSlots();
    teams.PopulateSlots();
    auto& champs = List<ChampionShipSlotManager>("Champs");
    champs.PopulateSlots();
    // Team 1 is pressed first, so the press of team 0 has to change the selection back and cannot
    // pass by finding a 0 already there.
    for (int i : {1, 0}) {
        Button* b = teams.slots[size_t(i)]->button();
        EXPECT_EQ(b->onClick.listenerCount(), 1u);
        b->onClick.Invoke();
        EXPECT_EQ(MenuManager::Instance()->teamSelectedByPlayer, i);
        EXPECT_EQ(ChampionShipSystem::Instance()->playerSelectedTeam, i);
    }
    Button* night = champs.slots[1]->button();
    EXPECT_EQ(night->onClick.listenerCount(), 1u);
    night->onClick.Invoke();
    // The second slot must pick the second championship, and the press also sets the track to
    // race.
    EXPECT_EQ(ChampionShipSystem::currentChampionShip, ChampionShipSystem::Instance()->championShipData[1]);
    EXPECT_EQ(TheRaceSetup().trackToRace, "TrackB");
}

// The first half goes through a real click on the slot. The second half calls SetTrackToRace
// directly, with a championship in play that has to be left.
TEST_F(SlotListTest, TouchingATrackSlotSetsTheTrackAndLeavesTheChampionship) {
    LoadMenu(false);
    auto& tracks = List<TrackSlotManager>("Tracks");
    world().Step();  // one GUI pass places the slots on screen
    gui().ClickRect(tracks.slots[1]->GetComponent<Button>()->screenRect());
    EXPECT_EQ(TheRaceSetup().trackToRace, "TrackB");
    // This pointer keeps the data alive after currentChampionShip is cleared, so its track can
    // still be read. Starting at track 1 of 2 makes the return to 0 visible.
    auto inPlay = std::make_shared<ChampionShipData>();
    ChampionShipSystem::currentChampionShip = inPlay;
    inPlay->championshipTracks.resize(2);
    inPlay->currentTrack = 1;
    tracks.SetTrackToRace("TrackA");
    EXPECT_EQ(TheRaceSetup().trackToRace, "TrackA");
    EXPECT_EQ(ChampionShipSystem::currentChampionShip, nullptr);
    EXPECT_EQ(inPlay->currentTrack, 0);
}

// Run with and without a garage, because the car must be set in the race setup either way. The
// garage only adds the display.
TEST_F(SlotListTest, PickingATeamGivesThePlayerItsFirstCarAndShowsItInTheGarage) {
    for (bool garage : {false, true}) {
        SCOPED_TRACE(garage ? "with a garage" : "without a garage");
        Fresh();
        LoadMenu(true, json::object(), json::object(), garage);
        auto& teams = List<TeamSlotManager>("Teams");
        // The list's link to the garage must be empty when the scene has none, and picking a team
        // has to cope with that.
        EXPECT_EQ(static_cast<bool>(teams.carManager), garage);
        teams.slots[1]->button()->onClick.Invoke();
        EXPECT_EQ(MenuManager::Instance()->teamSelectedByPlayer, 1);
        EXPECT_EQ(TheRaceSetup().selectedCar, "India");  // the team's first car, garage or not
        if (garage) {
            auto* g = world().Get<GarageCarSelectionManager>("/Garage");
            // The garage's choice is narrowed to the picked team's car, and the car on display is
            // a clone, as the name's suffix shows.
            EXPECT_EQ(Names(g->tempCars), (std::vector<std::string>{"India"}));
            ASSERT_TRUE(g->tempObj);
            EXPECT_EQ(g->tempObj->name, "India(Clone)");
        }
    }
}

TEST_F(SlotListTest, SlotsWithoutSomePartsStillWorkAndPicturesShowWhenGiven) {
    auto logo = std::make_shared<Texture2D>(4, 4);
    LoadMenu(false);
    auto& tracks = List<TrackSlotManager>("Tracks");
    // Only the first track gets a picture, and only the second slot loses its text, so each slot
    // lacks a different thing.
    tracks.tracks[0].logo = logo;
    Destroy(tracks.slots[1]->GetPart("trackname"));
    // Destroy is not immediate, unlike DestroyImmediate. This frame lets the text part go before
    // the slots are filled again.
    world().Step();
    tracks.PopulateSlots();
    EXPECT_EQ(tracks.slots[0]->GetImagePart("logo")->sprite, logo);
    EXPECT_EQ(tracks.slots[1]->GetTextPart("trackname"), nullptr);
    // A missing caption must not keep the slot's button from getting its listener.
    EXPECT_EQ(tracks.slots[1]->button()->onClick.listenerCount(), 1u);
}

// The menu's first frame has already tried to build and fill the team list without a template. The
// calls below repeat both steps, so a count of 1 shows that repeats stay silent.
TEST_F(SlotListTest, AListWithoutASlotTemplateMakesNoSlotsAndLogsOnce) {
    LoadMenu(true, json::object(), json::object(), false, /*withTemplates=*/false);
    auto& teams = List<TeamSlotManager>("Teams");
    teams.PrepareSlots(2);
    teams.PopulateSlots();
    EXPECT_TRUE(teams.slots.empty());
    EXPECT_EQ(Log::Count("Slot list \"Teams\": no slot template"), 1u);
    EXPECT_EQ(Log::Count("Slot list \"Teams\": 2 items but only 0 slots"), 1u);
}

}  // namespace
}  // namespace chicane::testing
