/*
 * Runs the on-screen race metrics against a real car in a small world and reads back both their
 * figures and the texts they write. A fixture loads ground, statistics, one car and the metric
 * objects, then registers the car. Tests change the car's damage or velocity, step the world and
 * compare. The metrics follow the current car held by the shared race statistics, so clearing or
 * restarting those statistics affects them too.
 */
#include <gtest/gtest.h>

#include "platform/engine/NumberText.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/ui/Text.h"
#include "race/CarDamagePercentage.h"
#include "race/LongitudinalGForce.h"
#include "race/RaceTestSupport.h"
#include "race/TimeBellowSpeed.h"
#include "race/TimeWheelSpin.h"

namespace chicane::testing {
namespace {

// The Text is appended after the given components, so a metric and the text it writes to share one
// object.
json TextOn(const std::string& name, json components = json::array()) {
    components.push_back({{"class", "Text"}});
    return {{"name", name}, {"components", components}};
}

// The race statistics, one current car "/Car", and the metric objects given.
struct MetricsRace {
    TestWorld world;
    CarParts car;
    // The car's parts are looked up only after the load, and the car is registered last because it
    // must exist by then. The load is checked with EXPECT, since a constructor cannot use the
    // ASSERT macros, which return from the function.
    explicit MetricsRace(std::vector<json> metrics, json carObject = Car("Car")) {
        std::vector<json> objects{Ground(), Stats(), carObject};
        for (auto& m : metrics) objects.push_back(m);
        EXPECT_TRUE(world.Load(Scene(objects)));
        car = PartsOf(world, "/Car");
        RegisterCars(world, {"/Car"});
    }
    // Wraps the single metric in an explicit vector so that the call reaches the constructor above
    // rather than this one again.
    explicit MetricsRace(json metric, json carObject = Car("Car"))
        : MetricsRace(std::vector<json>{std::move(metric)}, std::move(carObject)) {}
    // Sets the total damage, not an addition: 300 followed by 100 leaves the car at 100.
    void SetDamage(float d) { car.inputs->vehicle()->SetDamage(d); }
    std::string TextOf(const std::string& path) { return world.Get<Text>(path)->text; }
};

// Each part names its text by a root path, such as "/Part0", so the meter needs the objects that
// DamageHud adds beside it. Without `withText` the meter's own object has no Text, a case the
// meter treats differently.
json DamageMeter(int parts, bool withText = true, float maxDamage = 1000) {
    json list = json::array();
    for (int i = 0; i < parts; ++i)
        list.push_back(
            {{"name", "Part " + std::to_string(i)}, {"textComponent", "/Part" + std::to_string(i)}});
    json comp = {{"class", "CarDamagePercentage"},
                 {"damageDetail", list},
                 {"maxDamage", maxDamage},
                 {"vehicleSurvivalProbabilityText", "/Survival"}};
    json meter = {{"name", "Damage"}, {"components", json::array({comp})}};
    if (withText) meter["components"].push_back({{"class", "Text"}});
    return meter;
}

std::vector<json> DamageHud(int parts, bool withText = true, float maxDamage = 1000) {
    std::vector<json> out{DamageMeter(parts, withText, maxDamage), TextOn("Survival")};
    for (int i = 0; i < parts; ++i) out.push_back(TextOn("Part" + std::to_string(i)));
    return out;
}

float PartDamageSum(const CarDamagePercentage& m) {
    float sum = 0;
    for (auto& p : m.damageDetail) sum += p.damage;
    return sum;
}

TEST(CarDamagePercentage, AnUndamagedCarShowsFullHealthForEveryPartFromTheFirstFrame) {
    std::vector<json> hud = DamageHud(3);
    // Every text starts as "0", so a "100" on a part can only have been written by the meter.
    for (auto& o : hud)
        for (auto& c : o["components"])
            if (c["class"] == "Text") c["text"] = "0";  // whatever the scene's texts held
    MetricsRace race(hud);
    race.world.Step();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(race.TextOf("/Part" + std::to_string(i)), "100") << i;
    EXPECT_EQ(race.TextOf("/Damage"), "0");
}

TEST(CarDamagePercentage, ARestartOfTheRaceStartsEveryFigureOver) {
    std::vector<json> metrics = DamageHud(2);
    metrics.push_back(TextOn("Slow", json::array({{{"class", "TimeBellowSpeed"}, {"minSpd", 5}}})));
    MetricsRace race(metrics);
    race.world.Step();
    race.SetDamage(300);
    race.world.StepSeconds(1);
    // 300 of the default maximum of 1000 is 30 percent.
    ASSERT_EQ(race.TextOf("/Damage"), "30");
    ASSERT_GT(race.world.Get<TimeBellowSpeed>("/Slow")->ellapsedTime, 0.5f);
    // No frame is stepped between the restart and the checks, so the metrics have to reset during
    // this call and not at their next update.
    RaceStats::Instance()->Restart();  // repairs the car too
    EXPECT_EQ(race.TextOf("/Damage"), "0");
    EXPECT_EQ(race.TextOf("/Part0"), "100");
    EXPECT_EQ(race.TextOf("/Part1"), "100");
    EXPECT_EQ(race.TextOf("/Survival"), "100");
    EXPECT_EQ(race.world.Get<TimeBellowSpeed>("/Slow")->ellapsedTime, 0.0f);
    race.SetDamage(100);  // the parts take new damage from nothing again
    race.world.Step();
    auto* meter = race.world.Get<CarDamagePercentage>("/Damage");
    // 100 of 1000 adds 10 percent, shared by the two parts. Had the earlier 30 survived the
    // restart, the sum would not be 10.
    EXPECT_NEAR(PartDamageSum(*meter), 10.0f, 1e-4f);
}

TEST(CarDamagePercentage, ShowsTheDamageAsAPercentageOfMaxDamageCappedAt100) {
    struct Case {
        float damage, maxDamage, percent;
    } cases[] = {{0, 1000, 0}, {250, 1000, 25}, {2500, 1000, 100}, {300, 600, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(NumberText(c.damage) + " of " + NumberText(c.maxDamage));
        MetricsRace race(DamageHud(2, true, c.maxDamage));
        race.world.Step();
        EXPECT_EQ(race.TextOf("/Damage"), "0");
        race.SetDamage(c.damage);
        race.world.Step();
        auto* meter = race.world.Get<CarDamagePercentage>("/Damage");
        EXPECT_FLOAT_EQ(meter->TotalDamage(), c.percent);
        EXPECT_EQ(race.TextOf("/Damage"), NumberText(meter->TotalDamage()));
    }
}

TEST(CarDamagePercentage, EveryIncreaseLandsOnThePartsAndTheLastPartTakesTheRest) {
    for (int parts : {1, 3, 5}) {
        SCOPED_TRACE(std::to_string(parts) + " parts");
        MetricsRace race(DamageHud(parts));
        auto* meter = race.world.Get<CarDamagePercentage>("/Damage");
        race.world.Step();
        // The repeated 120 is a frame without an increase and must add nothing. The values never
        // fall, so the sum of the parts can be compared with the total at each step: 12 percent,
        // 12, 34.55, 60 and 99.9.
        for (float damage : {120.0f, 120.0f, 345.5f, 600.0f, 999.0f}) {
            race.SetDamage(damage);
            race.world.Step();
            EXPECT_NEAR(PartDamageSum(*meter), meter->TotalDamage(), 1e-3f);
            for (int i = 0; i < parts; ++i) {
                const auto& p = meter->damageDetail[size_t(i)];
                EXPECT_GE(p.damage, 0.0f);
                EXPECT_FLOAT_EQ(p.health, 100 - p.damage);
                EXPECT_EQ(race.TextOf("/Part" + std::to_string(i)), NumberText(p.health));
            }
        }
        // With a single part there is nobody to share with, so the last-part rule gives it the
        // whole 99.9 percent.
        if (parts == 1) {
            EXPECT_FLOAT_EQ(meter->damageDetail[0].damage, 99.9f);
        }
    }
}

TEST(CarDamagePercentage, SurvivalFigureIsThePercentageOverThePartCount) {
    MetricsRace race(DamageHud(4));
    auto* meter = race.world.Get<CarDamagePercentage>("/Damage");
    race.world.Step();
    EXPECT_EQ(meter->vehicleSurvivalProbability, 100.0f);
    race.SetDamage(300);
    race.world.Step();
    // 300 of 1000 is 30 percent, and 30 over four parts gives 7.5. The figure starts at 100 and
    // takes this formula once damage arrives.
    EXPECT_FLOAT_EQ(meter->vehicleSurvivalProbability, 7.5f);
    EXPECT_EQ(race.TextOf("/Survival"), "7.5");
}

TEST(CarDamagePercentage, ARepairLeavesThePartsAndHealthNeverFallsBelowZero) {
    MetricsRace race(DamageHud(1));
    auto* meter = race.world.Get<CarDamagePercentage>("/Damage");
    race.world.Step();
    race.SetDamage(800);
    race.world.Step();
    race.SetDamage(0);  // repaired: the percentage falls, the part keeps its damage
    race.world.Step();
    EXPECT_FLOAT_EQ(meter->damageDetail[0].damage, 80);
    EXPECT_EQ(race.TextOf("/Damage"), "0");
    race.SetDamage(500);
    race.world.Step();
    // The increase is counted from the last percentage, not from the highest one seen. After the
    // repair that is 0, so going to 50 percent adds 50 to the 80 already there. Damage may pass
    // 100, while health stops at zero.
    EXPECT_FLOAT_EQ(meter->damageDetail[0].damage, 130);
    EXPECT_EQ(meter->damageDetail[0].health, 0.0f);
    EXPECT_EQ(race.TextOf("/Part0"), "0");
}

TEST(CarDamagePercentage, WithoutATextOfItsOwnThePartsNeverMove) {
    MetricsRace race(DamageHud(3, false));
    auto* meter = race.world.Get<CarDamagePercentage>("/Damage");
    race.world.Step();
    race.SetDamage(400);
    race.world.Step();
    // The total is still worked out from the car, 400 of 1000; only the spreading over the parts
    // and the survival figure depend on the meter having its own text.
    EXPECT_FLOAT_EQ(meter->TotalDamage(), 40);
    EXPECT_EQ(PartDamageSum(*meter), 0.0f);
    EXPECT_EQ(meter->vehicleSurvivalProbability, 100.0f);
}

TEST(CarDamagePercentage, AnEmptyPartListOrABadMaximumChangesNoPart) {
    {
        // With no parts the survival figure would divide by zero, so it has to stay at its
        // starting 100 while the percentage goes on working.
        MetricsRace race(DamageHud(0));
        race.world.Step();
        race.SetDamage(400);
        race.world.Step();
        EXPECT_EQ(race.TextOf("/Damage"), "40");
        EXPECT_EQ(race.world.Get<CarDamagePercentage>("/Damage")->vehicleSurvivalProbability, 100.0f);
    }
    {
        // A maximum of zero would divide by zero as well. The meter logs it and shows 0 whatever
        // the damage.
        MetricsRace race(DamageHud(2, true, 0));
        race.world.Step();
        EXPECT_TRUE(race.world.LogHas("maxDamage must be above 0"));
        race.SetDamage(400);
        race.world.Step();
        EXPECT_EQ(race.TextOf("/Damage"), "0");
        EXPECT_EQ(PartDamageSum(*race.world.Get<CarDamagePercentage>("/Damage")), 0.0f);
    }
}

TEST(LongitudinalGForce, ReadsTheForwardSpeedChangeTimesTenStepsOverGravity) {
    struct Case {
        const char* what;
        float fixedStep;
        float gravityY;
    } cases[] = {
        {"0.02 s steps, earth gravity", 0.02f, -9.81f},
        {"a long step is limited to one", 0.2f, -9.81f},
        {"light gravity", 0.02f, -1.62f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MetricsRace race(TextOn("G", json::array({{{"class", "LongitudinalGForce"}}})));
        Time::SetFixedDeltaTime(c.fixedStep);
        PhysicsSystem::SetGravity({0, c.gravityY, 0});
        auto* meter = race.world.Get<LongitudinalGForce>("/G");
        race.world.Step();
        // Read after a full frame, so that it matches the speed the meter last stored.
        const float v0 = race.car.inputs->bodyVelocity().z;
        race.car.body->SetVelocity({0, 0, 6});
        race.world.Step();
        const float v1 = race.car.inputs->bodyVelocity().z;
        // Makes sure the push really reached the car; with no change in speed the comparison below
        // would hold for a meter stuck at zero.
        ASSERT_GT(v1 - v0, 3.0f);
        // A step of 0.02 gives a factor of 0.2, while 0.2 would give 2 and is limited to 1. A
        // change of 6 m/s under 9.81 then reads about 0.12 in the first case and 0.61 in the
        // second.
        const float t = std::min(1.0f, 10 * c.fixedStep);
        EXPECT_NEAR(meter->TotalGForce(), (v1 - v0) * t / -c.gravityY, 1e-5f);
        EXPECT_EQ(race.TextOf("/G"), NumberText(meter->TotalGForce()));
        EXPECT_FLOAT_EQ(meter->lastVelocity, v1);
    }
}

TEST(LongitudinalGForce, WithoutGravityOrACurrentCarTheFigureStaysFinite) {
    MetricsRace race(TextOn("G", json::array({{{"class", "LongitudinalGForce"}}})));
    auto* meter = race.world.Get<LongitudinalGForce>("/G");
    // Gravity is the divisor, so zero would give an infinite figure. The meter must read 0 even
    // though the car's speed jumps.
    PhysicsSystem::SetGravity({0, 0, 0});
    race.world.Step();
    race.car.body->SetVelocity({0, 0, 6});
    race.world.Step();
    EXPECT_EQ(meter->TotalGForce(), 0.0f);
    EXPECT_EQ(race.TextOf("/G"), "0");

    PhysicsSystem::SetGravity({0, -9.81f, 0});
    race.car.body->SetVelocity({0, 0, 0});
    race.world.Step();
    const float last = meter->TotalGForce();
    // From here the car speeds up but is no longer the current one, so the last figure has to
    // stand.
    RaceStats::Instance()->SetCurrentCar(nullptr);
    race.car.body->SetVelocity({0, 0, 10});
    race.world.Step(3);
    EXPECT_EQ(meter->TotalGForce(), last);
}

TEST(TimeBellowSpeed, CountsWhileSlowerThanTheThresholdAndRestartsWhenFaster) {
    MetricsRace race(TextOn("Slow", json::array({{{"class", "TimeBellowSpeed"}, {"minSpd", 2.0f}}})));
    auto* meter = race.world.Get<TimeBellowSpeed>("/Slow");
    // Thirty frames of 0.05 s with the car at rest add up to 1.5 s.
    race.world.Step(30, 0.05f);
    EXPECT_NEAR(meter->EllapsedTime(), 1.5f, 1e-4f);
    EXPECT_EQ(race.TextOf("/Slow"), NumberText(meter->EllapsedTime()));
    race.car.body->SetVelocity({0, 0, 10});
    race.world.Step(1, 0.05f);
    EXPECT_EQ(meter->EllapsedTime(), 0.0f);
    EXPECT_EQ(race.TextOf("/Slow"), "0");
    // Without a current car the figure keeps its value.
    race.car.body->SetVelocity({0, 0, 0});
    race.world.Step(4, 0.05f);
    const float held = meter->EllapsedTime();
    EXPECT_GT(held, 0.0f);
    RaceStats::Instance()->SetCurrentCar(nullptr);
    race.world.Step(10, 0.05f);
    EXPECT_EQ(meter->EllapsedTime(), held);
}

// The comparison is strict: a car standing still has a speed of 0, which is not below a threshold
// of 0.
TEST(TimeBellowSpeed, AThresholdOfZeroNeverCounts) {
    MetricsRace race(TextOn("Slow", json::array({{{"class", "TimeBellowSpeed"}, {"minSpd", 0.0f}}})));
    race.world.Step(20);
    EXPECT_EQ(race.world.Get<TimeBellowSpeed>("/Slow")->EllapsedTime(), 0.0f);
}

TEST(TimeWheelSpin, CountsWhileTheLargestWheelFigureIsBelowTheThresholdAndRestartsWhenItIsNot) {
    MetricsRace race(
        TextOn("Grip", json::array({{{"class", "TimeWheelSpin"}, {"minWheelSpinPercentage", 100.0f}}})));
    auto* meter = race.world.Get<TimeWheelSpin>("/Grip");
    race.world.Step(20, 0.05f);
    EXPECT_NEAR(meter->EllapsedTime(), 1.0f, 1e-4f);
    EXPECT_EQ(race.TextOf("/Grip"), NumberText(meter->EllapsedTime()));
    // The threshold is changed on the running component, which shows that it is read again each
    // frame and not stored at the start.
    meter->minWheelSpinPercentage = -1;  // every wheel reads at least this much now
    race.world.Step(1, 0.05f);
    EXPECT_EQ(meter->EllapsedTime(), 0.0f);
}

TEST(TimeWheelSpin, ACarWithoutWheelsCountsEveryFrame) {
    json wheelless = Car("Car");
    wheelless.erase("children");
    // The threshold is so low that no wheel's figure could be below it, so the time can only grow
    // because there are no wheels to compare.
    MetricsRace race(
        TextOn("Grip", json::array({{{"class", "TimeWheelSpin"}, {"minWheelSpinPercentage", -1e30f}}})),
        wheelless);
    race.world.Step(10, 0.05f);
    EXPECT_NEAR(race.world.Get<TimeWheelSpin>("/Grip")->EllapsedTime(), 0.5f, 1e-4f);
}

}  // namespace
}  // namespace chicane::testing
