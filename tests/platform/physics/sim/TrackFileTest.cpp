/*
 * Feeds track descriptions as JSON text through parsing and building, and checks what comes out.
 * Broken input must give a ContentError with the file, the place and a reason, while a minimal
 * track must build with defaults. The last test does the same for scenery limits, inside a memory
 * cap. BuildText joins the two stages for all of them.
 */
#include <gtest/gtest.h>

#include "platform/physics/sim/SimTestSupport.h"
#include "platform/physics/track/TrackFile.h"
#include "support/MemoryLimit.h"

using namespace chicane;

namespace {
// A square of four points 200 m apart: the smallest useful circuit.
const char* kSquare = R"({"points": [[0,0,0], [0,0,200], [200,0,200], [200,0,0]], "roadWidth": 10})";

// Errors from parsing and from building come back in the same form, so a case need not say which
// stage refuses it. The path is only a label here, as the text is already in memory.
std::variant<TrackModel, ContentError> BuildText(const std::string& text) {
    auto file = TrackFile::Parse(text, "tracks/Test.json");
    if (auto* e = std::get_if<ContentError>(&file)) return *e;
    return TrackModel::Build(std::get<TrackFile>(file));
}
}  // namespace

TEST(TrackFile, BadTracksGiveTheFileThePlaceAndTheReason) {
    struct Case {
        std::string text;
        const char* place;
        const char* reason;
    };
    // For broken JSON the place is a line and column, otherwise a path into the document. The
    // first text has 21 characters, so column 22 is just past its end; in the 1e999 case, column
    // 40 is where that number begins.
    const Case cases[] = {
        {"{\"points\": [[0,0,0], ", "line 1, column 22", "not valid JSON"},
        {"", "line 1, column 1", "not valid JSON"},
        {"{\"name\": \"T\"}", "/points", "missing"},
        {"{\"points\": [[0,0,0], [0,0,100]]}", "/points", "at least 3"},
        {"{\"points\": {}}", "/points", "array"},
        {"{\"points\": [[0,0,0], [0,0,100], [100,0,1e999]]}", "line 1, column 40", "not finite"},
        {"{\"points\": [[0,0,0], [0,0,100], [100,\"high\",100]]}", "/points/2/1", "expected a number"},
        {"{\"points\": [[0,0,0], [0,0,100], [100,0]]}", "/points/2", "[x, y, z]"},
        {"{\"roadWidth\": 0, \"points\": [[0,0,0], [0,0,100], [100,0,100]]}", "/roadWidth", "above 0"},
        {"{\"roadWidth\": -4, \"points\": [[0,0,0], [0,0,100], [100,0,100]]}", "/roadWidth", "above 0"},
        {"{\"points\": [[0,0,0], {\"position\": [0,0,100], \"width\": 0}, [100,0,100]]}", "/points/1/width",
         "above 0"},
        {"{\"points\": [[0,0,0], {\"width\": 8}, [100,0,100]]}", "/points/1/position", "missing"},
        {"{\"points\": [[0,0,0], [0,0,0.2], [100,0,100]]}", "/points/1", "previous control point"},
        {"{\"points\": [[0,0,0], [0,0,100], [100,0,100]], \"grid\": {\"slots\": 4}}", "/grid/slots",
         "out of range"},
        {"{\"points\": [[0,0,0], [0,0,100], [100,0,100]], \"theme\": \"moon\"}", "/theme", "expected"},
        {"{\"points\": [[0,0,0], [0,0,100], [100,0,100]], \"scenery\": [{\"kind\": \"ufo\"}]}",
         "/scenery/0/kind", "expected"},
        {"{\"points\": [[0,0,0], [0,0,100], [100,0,100]], \"kerbs\": {\"sections\": [{\"from\": 9}]}}",
         "/kerbs/sections/0/from", "out of range"},
        {"{\"points\": [[0,0,0], [0,0,100], [1e20,0,100]]}", "/points/2", "100 km"},
        {"{\"points\": [[0,0,0], [100,0,0], [200,0,0]]}", "/points/", "radius"},  // folds back on itself
        // Valid JSON, but a hairpin far tighter than the road and its barriers allow.
        {"{\"roadWidth\": 14, \"points\": [[0,0,0], [0,0,300], [8,0,300], [8,0,0]]}", "/points/", "radius"},
    };
    for (const Case& c : cases) {
        auto r = BuildText(c.text);
        ASSERT_TRUE(std::holds_alternative<ContentError>(r)) << c.text;
        const ContentError& e = std::get<ContentError>(r);
        EXPECT_EQ(e.file, "tracks/Test.json");
        // rfind with position 0 tests for a prefix, so "/points/" accepts whichever point the
        // radius check names, and "/points" also accepts a longer path.
        EXPECT_EQ(e.place.rfind(c.place, 0), 0u) << c.text << " -> " << e.place;
        EXPECT_NE(e.reason.find(c.reason), std::string::npos) << c.text << " -> " << e.reason;
        EXPECT_EQ(e.Message().rfind("tracks/Test.json: ", 0), 0u);
    }
    // A file that cannot be opened is reported as a ContentError too, under the path that was
    // asked for.
    auto missing = TrackModel::Load("/no/such/track.json");
    ASSERT_TRUE(std::holds_alternative<ContentError>(missing));
    EXPECT_EQ(std::get<ContentError>(missing).file, "/no/such/track.json");
}

TEST(TrackFile, AMinimalFileBuildsWithDefaults) {
    auto r = BuildText(kSquare);
    // The streamed message is evaluated only when the assertion fails, so std::get does not throw
    // for a track that built.
    ASSERT_TRUE(std::holds_alternative<TrackModel>(r)) << std::get<ContentError>(r).Message();
    const TrackModel& t = std::get<TrackModel>(r);
    // The text gives no name, so the label passed to Parse stands in for it.
    EXPECT_EQ(t.Name(), "tracks/Test.json");
    // The straight sides add up to 4 * 200 = 800 m; the range leaves room for the built curve to
    // differ from them.
    EXPECT_GT(t.Length(), 600.0f);
    EXPECT_LT(t.Length(), 900.0f);
    EXPECT_EQ(t.GridPoints().size(), 16u);
    EXPECT_FLOAT_EQ(t.At(0).width, 10.0f);
}

namespace {
// A 29 km square circuit with the given scenery entries.
std::string LongTrack(const std::string& scenery) {
    return R"({"points": [[0,0,0], [0,0,6900], [6900,0,6900], [6900,0,0]], "roadWidth": 12, "scenery": [)" + scenery +
           "]}";
}
// The spacing is written with six decimals, 12 becoming 12.000000, which is still a valid JSON
// number.
std::string Trees(float spacing, const char* side = "both") {
    return R"({"kind": "trees", "side": ")" + std::string(side) + R"(", "spacing": )" + std::to_string(spacing) + "}";
}
}  // namespace

// Scenery costs memory per item whether or not a quality level draws it: a track asks for a bounded amount,
// per entry and in all, and a refusal names the file and the entry. Built under an address-space cap, so
// that a track asking for millions of trees fails here rather than taking the machine.
TEST(TrackFile, SceneryIsBoundedPerEntryAndPerTrackAndARefusalNamesTheEntry) {
    std::string tenEntries;
    // At 12 m on both sides of 29 km, one row is about 4800 trees, under the 5000 for an entry.
    // Four rows make about 19300 and fit in 20000; the fifth goes over, hence the place /scenery/4
    // below.
    for (int i = 0; i < 10; ++i) tenEntries += std::string(i ? "," : "") + Trees(12);
    // Each entry places two buildings, so the first 10000 reach exactly 20000, which is still
    // allowed. The last one, index 10000, brings the total to 20002 and is the one named.
    std::string tenThousandBuildings;
    for (int i = 0; i < 10001; ++i)
        tenThousandBuildings += std::string(i ? "," : "") + R"({"kind": "building", "side": "both", "at": 5})";
    struct Case {
        std::string what, text, place, reason;  // place and reason empty: the track builds
    } cases[] = {
        {"trees every metre on both sides of 29 km", LongTrack(Trees(1)), "/scenery/0", "trees, more than the 5000 one entry may place"},
        {"ten rows each under the limit", LongTrack(tenEntries), "/scenery/4",
         "items, more than the 20000 a track may place"},
        {"ten thousand buildings on both sides", LongTrack(tenThousandBuildings), "/scenery/10000", "20002 items"},
        {"rows at the limits", LongTrack(Trees(12) + "," + Trees(12) + "," + Trees(12) + "," + Trees(12)), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lambda reports through its return value, read below as an exit code: 0 is as
        // expected, 10 a track refused that should build, 11 one built that should be refused, 12
        // a refusal with the wrong file, place or reason.
        LimitedRun r = RunWithMemoryLimit(768, [&] {
            auto built = BuildText(c.text);
            if (c.place.empty()) return std::holds_alternative<TrackModel>(built) ? 0 : 10;
            auto* e = std::get_if<ContentError>(&built);
            if (!e) return 11;
            return e->file == "tracks/Test.json" && e->place == c.place && e->reason.find(c.reason) != std::string::npos ? 0 : 12;
        });
        EXPECT_EQ(r.signal, 0) << "crashed or ran out of memory";
        EXPECT_EQ(r.exitCode, 0);
    }
}
