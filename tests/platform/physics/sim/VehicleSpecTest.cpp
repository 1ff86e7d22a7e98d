/*
 * Loads every car the test support names and checks that they really differ, then tests the torque
 * lookup on a small hand-made curve, then feeds broken JSON to the parser. FromJson and Load
 * return either a spec or a ContentError holding the file, the place and the reason, so the last
 * test looks at the returned value and expects no exception.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/physics/sim/SimTestSupport.h"

using namespace chicane;

TEST(VehicleSpec, TheGameCarsLoadAndDifferInMassPowerGearsGripAndSize) {
    std::set<float> masses, torques, grips, lengths;
    std::set<size_t> gears;
    std::set<std::string> names;
    for (const char* file : test::kCarNames) {
        VehicleSpec s = test::LoadCar(file);
        EXPECT_EQ(s.name, file);
        names.insert(s.name);
        masses.insert(s.mass);
        torques.insert(s.PeakTorque());
        grips.insert(s.grip);
        lengths.insert(s.size.z);
        gears.insert(s.gearRatios.size());
    }
    // Names, masses and peak torques must be unique for each of the six cars. Grip, length and
    // gear count may repeat, so they only have a lower bound.
    EXPECT_EQ(names.size(), 6u);
    EXPECT_EQ(masses.size(), 6u);
    EXPECT_EQ(torques.size(), 6u);
    EXPECT_GE(grips.size(), 4u);
    EXPECT_GE(lengths.size(), 5u);
    EXPECT_GE(gears.size(), 2u);
}

TEST(VehicleSpec, TorqueCurveInterpolatesAndIsFlatBeyondItsEnds) {
    VehicleSpec s;
    s.torqueCurve = {{1000, 100}, {3000, 300}};
    // 2000 lies halfway between the points at 1000 and 3000, so the result is 100 + 0.5 * 200 =
    // 200. Below the first point and above the last, the nearest end's torque holds.
    EXPECT_FLOAT_EQ(s.TorqueAt(2000), 200);
    EXPECT_FLOAT_EQ(s.TorqueAt(500), 100);
    EXPECT_FLOAT_EQ(s.TorqueAt(9000), 300);
    EXPECT_FLOAT_EQ(s.PeakTorque(), 300);
}

TEST(VehicleSpec, BadFilesNameThePlaceAndTheReason) {
    struct Case {
        const char* text;
        const char* place;
        const char* reason;  // a part of the reason
    };
    // Text that cannot be read as JSON is placed by line and column: the first entry has 14
    // characters, so its error sits at column 15, just past the end. Faults in readable JSON are
    // placed by a path with indices from 0, so /engine/torqueCurve/1/0 is the 900 that follows
    // 1000.
    const Case cases[] = {
        {"{\"name\": \"X\", ", "line 1, column 15", "not valid JSON"},
        {"[1, 2]", "/", "expected an object"},
        {"{\"mass\": -5}", "/mass", "out of range"},
        {"{\"mass\": 1e999}", "line 1, column 10", "not finite"},
        {"{\"mass\": \"heavy\"}", "/mass", "expected a number"},
        {"{\"engine\": 3}", "/engine", "expected an object"},
        {"{\"engine\": {\"torqueCurve\": [[1000, 100], [900, 120]]}}", "/engine/torqueCurve/1/0", "rise"},
        {"{\"gearbox\": {\"ratios\": [3, 0, 3, 2]}}", "/gearbox/ratios/0", "reverse"},
        {"{\"gearbox\": {\"ratios\": [-3, 0, 2, 3]}}", "/gearbox/ratios/3", "fall"},
        {"{\"gearbox\": {\"drive\": \"sideways\"}}", "/gearbox/drive", "rear"},
        {"{\"wheels\": {\"positions\": [[0, 0, 0]]}}", "/wheels/positions", "four"},
        {"{\"size\": [1, 0, 4]}", "/size", "longer than 0"},
    };
    for (const Case& c : cases) {
        auto r = VehicleSpec::FromJson(c.text, "Cars/Bad.json");
        // A fatal check, because std::get below would throw if the text had been accepted.
        ASSERT_TRUE(std::holds_alternative<ContentError>(r)) << c.text;
        const ContentError& e = std::get<ContentError>(r);
        EXPECT_EQ(e.file, "Cars/Bad.json");
        EXPECT_EQ(e.place, c.place) << c.text;
        EXPECT_NE(e.reason.find(c.reason), std::string::npos) << c.text << " -> " << e.reason;
    }
    // A file that cannot be opened comes back as the same error type, with its path in the
    // message.
    auto missing = VehicleSpec::Load("/no/such/car.json");
    ASSERT_TRUE(std::holds_alternative<ContentError>(missing));
    EXPECT_NE(std::get<ContentError>(missing).Message().find("/no/such/car.json"), std::string::npos);
}
