/*
 * Taps keys and clicks the GUI in a small loaded scene and checks what the race camera's controls
 * do to the view, the current car, the driving aids and the drawn icons. Each test builds its own
 * CameraRace, which loads two cars and steps once before any input. A test then lets a frame or a
 * GUI pass run and reads the result from the rig, the Camera, RaceStats or a car's CarInputs. The
 * current car in RaceStats links them: the aid keys, icons and toggle act on whichever car it
 * names.
 */
#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"
#include "race/CameraControll.h"
#include "race/TouchLayout.h"
#include "race/RaceTestSupport.h"
#include "support/GuiDriver.h"

namespace chicane::testing {
namespace {

// Adds three image paths for each of four aids: enabled, disabled and acting. The field prefix and
// the texture name can differ, so tcl yields tclIcon = Textures/Aids/TCSOn, tclIconoff =
// Textures/Aids/TCSOff and tclIcontrig = Textures/Aids/TCSActive.
json AidIcons(json comp) {
    const char* aids[][2] = {{"abs", "ABS"}, {"tcl", "TCS"}, {"esp", "ESC"}, {"steerHelp", "SteeringHelp"}};
    for (auto& a : aids) {
        comp[std::string(a[0]) + "Icon"] = std::string("Textures/Aids/") + a[1] + "On";
        comp[std::string(a[0]) + "Iconoff"] = std::string("Textures/Aids/") + a[1] + "Off";
        comp[std::string(a[0]) + "Icontrig"] = std::string("Textures/Aids/") + a[1] + "Active";
    }
    return comp;
}

// The race camera with its rig and the controls, over the player's car "/Player" and a computer car
// "/Rival"; the rival is the current car at the start.
struct CameraRace {
    // Must stay declared before gui, whose initializer uses it: members are built in declaration
    // order.
    TestWorld world;
    GuiDriver gui{world};
    CameraControll* controls = nullptr;
    CarCameraRig* rig = nullptr;
    Camera* camera = nullptr;
    DriverController *player = nullptr, *rival = nullptr;
    explicit CameraRace(json controlFields = json::object()) {
        json comp = AidIcons({{"class", "CameraControll"}});
        comp.update(controlFields);
        json cam = {
            {"name", "RaceCamera"},
            {"components",
             json::array({{{"class", "Camera"}, {"fieldOfView", 70}}, {{"class", "CarCameraRig"}}, comp})}};
        EXPECT_TRUE(world.Load(Scene(
            {Ground(), Stats(), Car("Player"), Car("Rival", {6, 0, 0}, json::array(), true, false), cam})));
        player = world.Get<DriverController>("/Player");
        rival = world.Get<DriverController>("/Rival");
        player->SetPlayer(true);
        RegisterCars(world, {"/Rival", "/Player"});
        controls = world.Get<CameraControll>("/RaceCamera");
        rig = world.Get<CarCameraRig>("/RaceCamera");
        camera = world.Get<Camera>("/RaceCamera");
        world.Step();
    }
    DriverController* current() { return RaceStats::Instance()->currentCar(); }
    void Tap(const std::string& key) { world.TapKey(key); }
};

// With two cars the C key is a cycle of length two: rival, player, rival. V leaves the field of
// view at 70, while a change of car sets it to 50.
TEST(CameraControll, CameraKeysCycleTheViewChangeTheCarAndComeBackToThePlayer) {
    CameraRace r;
    const int view = r.rig->currentView();
    r.Tap("v");
    EXPECT_EQ(r.rig->currentView(), (view + 1) % CarCameraRig::kViewCount);
    EXPECT_EQ(r.camera->fieldOfView, 70);

    r.Tap("c");
    EXPECT_EQ(r.current(), r.player);
    EXPECT_EQ(r.camera->fieldOfView, 50);
    r.Tap("c");
    EXPECT_EQ(r.current(), r.rival);

    // Put back to 70, so the 50 read after B must come from B and not from the C taps.
    r.camera->fieldOfView = 70;
    r.Tap("b");
    EXPECT_EQ(r.current(), r.player);
    EXPECT_EQ(r.camera->fieldOfView, 50);
}

TEST(CameraControll, XSwitchesTheRoadCameraOnWithFieldOfView50AndOffAgain) {
    CameraRace r;
    EXPECT_FALSE(r.rig->roadCamera());
    r.Tap("x");
    EXPECT_TRUE(r.rig->roadCamera());
    EXPECT_TRUE(r.controls->roadcamera);
    EXPECT_EQ(r.camera->fieldOfView, 50);
    // Without this the field of view would still be 50, and the check after the second X could not
    // tell whether switching off writes it.
    r.camera->fieldOfView = 70;
    r.Tap("x");
    EXPECT_FALSE(r.rig->roadCamera());
    EXPECT_FALSE(r.controls->roadcamera);
    EXPECT_EQ(r.camera->fieldOfView, 70);
}

TEST(CameraControll, AidKeysInvertTheCurrentCarsFlagsAndBAlsoTurnsTheCameraToThePlayer) {
    CameraRace r;
    CarInputs* rival = r.rival->inputs();
    CarInputs* player = r.player->inputs();
    const bool tcl = rival->tclEnabled(), esc = rival->escEnabled(), help = rival->steeringHelpEnabled();
    r.Tap("t");
    r.Tap("e");
    r.Tap("h");
    EXPECT_EQ(rival->tclEnabled(), !tcl);
    EXPECT_EQ(rival->escEnabled(), !esc);
    EXPECT_EQ(rival->steeringHelpEnabled(), !help);

    // B first brings the camera back to the player's car, then toggles the ABS of the car now current.
    const bool rivalAbs = rival->absEnabled(), playerAbs = player->absEnabled();
    r.Tap("b");
    EXPECT_EQ(r.current(), r.player);
    EXPECT_EQ(player->absEnabled(), !playerAbs);
    EXPECT_EQ(rival->absEnabled(), rivalAbs);
}

TEST(CameraControll, WhilePausedNoKeyActs) {
    CameraRace r;
    CarInputs* rival = r.rival->inputs();
    const bool tcl = rival->tclEnabled(), abs = rival->absEnabled();
    const int view = r.rig->currentView();
    // A time scale of 0 is the pause; the taps are still sent, so unchanged values show that the
    // keys are ignored.
    Time::SetTimeScale(0);
    for (const char* key : {"v", "c", "b", "x", "t", "e", "h"}) r.Tap(key);
    EXPECT_EQ(r.rig->currentView(), view);
    EXPECT_EQ(r.current(), r.rival);
    EXPECT_FALSE(r.rig->roadCamera());
    EXPECT_EQ(rival->tclEnabled(), tcl);
    EXPECT_EQ(rival->absEnabled(), abs);
    EXPECT_EQ(r.camera->fieldOfView, 70);
}

TEST(CameraControll, WithoutACurrentCarTheCameraKeysStillWork) {
    CameraRace r;
    // V needs only the rig, but T has no car to act on here; the test passes only if that tap does
    // no harm and the view has still moved on by one.
    RaceStats::Instance()->SetCurrentCar(nullptr);
    const int view = r.rig->currentView();
    r.Tap("v");
    r.Tap("t");
    EXPECT_EQ(r.rig->currentView(), (view + 1) % CarCameraRig::kViewCount);
}

TEST(CameraControll, TheIconsAreOffByDefaultAndTheDigitalInputIsNeverWritten) {
    CameraRace r;
    // Set to true because a false written by a hidden toggle would then show up.
    r.rival->inputs()->SetDigitalInput(true);
    r.world.Step();
    EXPECT_EQ(r.gui.Find(GuiDrawKind::Toggle), nullptr);
    EXPECT_EQ(r.gui.Count(GuiDrawKind::Label), 0u);
    EXPECT_TRUE(r.rival->inputs()->GetDigitalInput());
}

TEST(CameraControll, ShownIconsPickEnabledDisabledOrActingImagesAtTheirPlaces) {
    CameraRace r(json{{"disableGUI", false}});
    CarInputs* in = r.rival->inputs();
    VehicleSim* sim = in->vehicle();
    // ABS on; stability control off; steering help off but acting; traction control on and acting.
    sim->Abs() = {true, false};
    sim->StabilityControl() = {false, false};
    // Each pair is {enabled, acting}. Acting wins over enabled: {false, true} still shows the
    // Icontrig image, and the enabled flag matters only when the second value is false.
    sim->SteeringHelp() = {false, true};
    sim->TractionControl() = {true, true};
    // Only the GUI pass runs, so the states set by hand are drawn before another simulation step
    // can change them.
    r.world.engine().RunGuiPass();

    const GuiDrawRecord* toggle = r.gui.Find(GuiDrawKind::Toggle, "Digital input");
    ASSERT_NE(toggle, nullptr);
    const TouchLayout layout = TouchLayout::For(1280, 720, false);
    EXPECT_EQ(toggle->rect, layout.digitalInput);
    std::vector<const GuiDrawRecord*> labels;
    for (const auto& rec : r.gui.DrawLog())
        if (rec.kind == GuiDrawKind::Label) labels.push_back(&rec);
    ASSERT_EQ(labels.size(), 4u);
    const auto& rects = layout.aids;
    // Listed in drawing order: ABS, stability control, steering help, traction control. It differs
    // from the order in AidIcons and must match layout.aids index by index.
    const Texture* images[] = {r.controls->absIcon.get(), r.controls->espIconoff.get(),
                               r.controls->steerHelpIcontrig.get(), r.controls->tclIcontrig.get()};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[size_t(i)]->rect, rects[size_t(i)]);
        ASSERT_NE(images[i], nullptr);
        EXPECT_EQ(labels[size_t(i)]->texture, images[i]);
    }
}

TEST(CameraControll, TheDigitalInputToggleWritesTheCurrentCarsSetting) {
    CameraRace r(json{{"disableGUI", false}});
    ASSERT_FALSE(r.rival->inputs()->GetDigitalInput());
    r.gui.ClickRect(TouchLayout::For(1280, 720, false).digitalInput);
    EXPECT_TRUE(r.rival->inputs()->GetDigitalInput());
    r.gui.ClickRect(TouchLayout::For(1280, 720, false).digitalInput);
    EXPECT_FALSE(r.rival->inputs()->GetDigitalInput());
}

}  // namespace
}  // namespace chicane::testing
