/*
 * Loads each shipped track scene unchanged and follows it from the first frame to a restarted
 * race. The order matters: the wiring of camera, marker and drivers is checked before the flight,
 * the touch controls and HUD after it, and the restart comes last because it puts the scene back
 * into its opening flight. The static CarCameraRig::initialView() and the RaceStats instance tell
 * which phase the race is in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/racing/CarCameraRig.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Text.h"
#include "race/AndroidPlayerControl.h"
#include "race/AutoStartEngine.h"
#include "race/CameraControll.h"
#include "race/CarDamagePercentage.h"
#include "race/GiveBackCarControl.h"
#include "race/InitialRace.h"
#include "race/RaceTestSupport.h"
#include "race/StartRaceAutomatically.h"
#include "race/TimeBellowSpeed.h"
#include "support/GuiDriver.h"

namespace chicane::testing {
namespace {

// A scene that cannot be opened gives an empty string and no failure here; the test's assertion on
// Load comes after it.
std::string ReadScene(const std::string& name) {
    std::ifstream in(std::filesystem::path(CHICANE_ASSET_DIR) / "scenes" / (name + ".json"));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ShippedTrackScene : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedTrackScene, TheRaceStartsWhenTheOpeningFlightReachesTheMarkerAndTheTouchControlsFollow) {
    TestWorld world;
    GuiDriver gui(world);
    ASSERT_TRUE(world.Load(ReadScene(GetParam()), GetParam()));
    // One frame runs before the checks, so components have started and the GUI has been drawn for
    // the draw log.
    world.Step();

    SceneObject* camera = world.Find("/Main Camera");
    ASSERT_NE(camera, nullptr);
    auto* rig = camera->GetComponent<CarCameraRig>();
    ASSERT_NE(camera->GetComponent<InitialRace>(), nullptr);
    auto* controls = camera->GetComponent<CameraControll>();
    ASSERT_NE(controls, nullptr);
    EXPECT_FALSE(controls->disableGUI);
    // Four aids with three pictures each. The list holds the addresses of the twelve references,
    // so a failure concerns a picture the scene did not assign.
    for (const auto* icon :
         {&controls->absIcon, &controls->absIconoff, &controls->absIcontrig, &controls->tclIcon,
          &controls->tclIconoff, &controls->tclIcontrig, &controls->espIcon, &controls->espIconoff,
          &controls->espIcontrig, &controls->steerHelpIcon, &controls->steerHelpIconoff,
          &controls->steerHelpIcontrig})
        EXPECT_NE(icon->get(), nullptr);
    auto* trigger = world.Get<StartRaceAutomatically>("/StartMarker");
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->carCamera.get(), rig);

    RaceStats* stats = RaceStats::Instance();
    ASSERT_NE(stats, nullptr);
    ASSERT_GT(stats->driverCount(), 1);
    for (auto& d : stats->allDrivers()) {
        EXPECT_NE(d->GetComponent<GiveBackCarControl>(), nullptr);
        EXPECT_NE(d->GetComponent<AutoStartEngine>(), nullptr);
    }
    EXPECT_NE(gui.Find(GuiDrawKind::Button, "Cam"), nullptr);
    size_t icons = 0;
    // The comparison yields a bool, which adds 1 for each label drawn with a texture.
    for (const auto& rec : gui.DrawLog()) icons += rec.kind == GuiDrawKind::Label && rec.texture != nullptr;
    EXPECT_EQ(icons, 4u) << "the four aid icons";

    // The opening flight: held until the camera comes within ten units of the marker.
    const SceneObject* marker = world.Find("/StartMarker");
    // Stays negative unless the loop sees the flight end, which the check for at least 0 relies
    // on.
    float distanceAtStart = -1;
    for (int frame = 0; frame < 30 * 60 && CarCameraRig::initialView(); ++frame) {
        EXPECT_FALSE(stats->canRace());
        // Measured before the step, so the value kept is the distance going into the frame that
        // ended the flight. With a trigger distance of 10, a camera that moves from 10.6 to 9.8 in
        // that frame leaves 10.6, which is why the limit below adds one unit.
        const float d = Distance(rig->transform().position(), marker->transform.position());
        world.Step(1, 1.0f / 30);
        if (!CarCameraRig::initialView()) distanceAtStart = d;
    }
    ASSERT_FALSE(CarCameraRig::initialView()) << "the flight never reached the marker";
    EXPECT_GE(distanceAtStart, 0.0f);
    EXPECT_LT(distanceAtStart, StartRaceAutomatically::kTriggerDistance + 1.0f);

    DriverController* player = stats->currentCar();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlayer());
    EXPECT_NE(player->GetComponent<AndroidPlayerControl>(), nullptr);
    // One second more than the countdown, so the start does not depend on the exact frame in which
    // it runs out.
    world.StepSeconds(stats->countdownSeconds + 1, 1.0f / 30);
    EXPECT_TRUE(stats->canRace()) << "the start lights' countdown after the flight";
    // Two pedals, two paddles and one minimap make 5.
    EXPECT_EQ(gui.Count(GuiDrawKind::Texture), 5u) << "pedals, paddles and the minimap";

    // The HUD of the metrics follows the current car.
    auto* damage = world.Get<CarDamagePercentage>("/RaceHud/Canvas/Metrics/DamageValue");
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->damageDetail.size(), 4u);
    EXPECT_TRUE(damage->hasText);
    EXPECT_NE(world.Get<TimeBellowSpeed>("/RaceHud/Canvas/Metrics/SlowTimeValue"), nullptr);
    EXPECT_EQ(world.Get<Text>("/RaceHud/Canvas/Metrics/SurvivalValue")->text, "100");
    EXPECT_EQ(world.Get<Text>("/RaceHud/Canvas/Metrics/DamageLabel")->text, "Damage %");

    // A full restart (R) flies the camera in again, and the restarted race starts as the first did.
    world.PressKey("r");
    // The key is down for exactly one frame and up in the next, so one press is seen. After both
    // frames the scene must be back in its opening flight.
    world.Step(1, 1.0f / 30);
    world.ReleaseKey("r");
    world.Step(1, 1.0f / 30);
    EXPECT_TRUE(CarCameraRig::initialView());
    // The same limit of 1800 frames as for the first flight. The check after the loop tells an
    // ended flight from one that ran out of time.
    for (int frame = 0; frame < 30 * 60 && CarCameraRig::initialView(); ++frame) world.Step(1, 1.0f / 30);
    EXPECT_FALSE(CarCameraRig::initialView()) << "the restarted race never started";
    world.StepSeconds(stats->countdownSeconds + 1, 1.0f / 30);
    EXPECT_TRUE(stats->canRace());
}

// The names drop the six characters of "Track_", so "Track_Harbour" runs as "Harbour". A track
// added here needs that prefix, and its remaining name must be unique.
INSTANTIATE_TEST_SUITE_P(Tracks, ShippedTrackScene,
                         ::testing::Values("Track_Harbour", "Track_Canyon", "Track_Forest", "Track_Speedway"),
                         [](const auto& info) { return std::string(info.param).substr(6); });

}  // namespace
}  // namespace chicane::testing
