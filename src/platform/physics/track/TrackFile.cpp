/*
 * Turns the JSON text of a track into a TrackFile, or into a ContentError naming the place that
 * broke a rule. One JsonReader is handed to the helpers and carries the failure state, so once
 * something fails the remaining object sections and the scenery are skipped and Parse returns the
 * reader's error. The control points are read first because the start line and the kerb sections
 * bound their indices by the number of points. Checks that need the length or shape of the lap are
 * left to TrackModel, which builds from the result.
 */
#include "platform/physics/track/TrackFile.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/physics/JsonReader.h"

namespace chicane {

namespace {
using json = nlohmann::json;

bool ReadSide(JsonReader& r, const json& j, const std::string& place, TrackFile::Side& out) {
    std::string side;
    r.String(j, place, "side", side);
    // An empty side leaves out as the caller set it, which is Both for a fresh Scenery or
    // KerbSection.
    if (!r.Ok() || side.empty()) return r.Ok();
    if (side == "left")
        out = TrackFile::Side::Left;
    else if (side == "right")
        out = TrackFile::Side::Right;
    else if (side == "both")
        out = TrackFile::Side::Both;
    else
        r.Fail(place + "/side", "expected \"left\", \"right\" or \"both\"");
    return r.Ok();
}

void ReadPoints(JsonReader& r, const json& j, TrackFile& t) {
    auto it = j.find("points");
    if (it == j.end())
        return r.Fail("/points", "missing: the track needs a closed centre line of control points");
    if (!it->is_array()) return r.Fail("/points", "expected an array of control points");
    if (it->size() < 3)
        return r.Fail("/points", "needs at least 3 control points for a closed centre line, has " +
                                     std::to_string(it->size()));
    // Stops at the first failure, so one bad point yields one message about that point.
    for (size_t i = 0; i < it->size() && r.Ok(); ++i) {
        const json& p = (*it)[i];
        std::string place = "/points/" + std::to_string(i);
        TrackFile::ControlPoint cp;
        // The short form keeps width 0 and bank 0; TrackModel reads width 0 as the track's road
        // width.
        if (p.is_array()) {
            r.Vec3Value(p, place, cp.position);
        } else if (p.is_object()) {
            auto pos = p.find("position");
            if (pos == p.end()) return r.Fail(place + "/position", "missing: expected [x, y, z]");
            r.Vec3Value(*pos, place + "/position", cp.position);
            r.Float(p, place, "width", cp.width, 0.0f, 200.0f, true);
            r.Float(p, place, "bank", cp.bank, -60.0f, 60.0f);
        } else {
            return r.Fail(place, "expected [x, y, z] or {\"position\": [x, y, z], ...}");
        }
        // Each coordinate is bounded on its own. At 100000 a float still resolves about 0.008 m,
        // and the precision gets coarser beyond that.
        for (int axis = 0; axis < 3 && r.Ok(); ++axis)
            if (std::fabs(cp.position[axis]) > 100000.0f)
                r.Fail(place, "lies more than 100 km from the origin; keep the circuit near it");
        // Each earlier pass pushed one point, so back() is point i - 1. The distance includes
        // height.
        if (r.Ok() && i > 0 && Distance(cp.position, t.points.back().position) < 0.5f)
            return r.Fail(place, "lies on the previous control point; points must be at least 0.5 m apart");
        t.points.push_back(cp);
    }
    // Ok here means at least three points were pushed, so front() and back() exist. The pair
    // checked is the closing one, which the loop above never compares.
    if (r.Ok() && Distance(t.points.front().position, t.points.back().position) < 0.5f)
        r.Fail("/points/" + std::to_string(t.points.size() - 1),
               "repeats the first point; the line closes by itself, leave the last point out");
}

void ReadScenery(JsonReader& r, const json& j, TrackFile& t) {
    auto it = j.find("scenery");
    if (it == j.end()) return;
    if (!it->is_array()) return r.Fail("/scenery", "expected an array of scenery entries");
    for (size_t i = 0; i < it->size() && r.Ok(); ++i) {
        const json& e = (*it)[i];
        std::string place = "/scenery/" + std::to_string(i);
        if (!e.is_object()) return r.Fail(place, "expected an object");
        TrackFile::Scenery s;
        std::string kind;
        r.String(e, place, "kind", kind);
        // The kind is required: an empty one matches no name and ends in the error below.
        if (kind == "trees")
            s.kind = TrackFile::Scenery::Kind::Trees;
        else if (kind == "rocks")
            s.kind = TrackFile::Scenery::Kind::Rocks;
        else if (kind == "building")
            s.kind = TrackFile::Scenery::Kind::Building;
        else if (kind == "stand")
            s.kind = TrackFile::Scenery::Kind::Stand;
        else if (kind == "tower")
            s.kind = TrackFile::Scenery::Kind::Tower;
        else
            return r.Fail(place + "/kind",
                          "expected \"trees\", \"rocks\", \"building\", \"stand\" or \"tower\"");
        ReadSide(r, e, place, s.side);
        // The lap length is unknown here, so from and to get no upper limit; TrackModel's
        // CheckScenery cuts to at the end of the lap and takes a negative one as the whole rest of
        // it.
        r.Float(e, place, "from", s.from, 0.0f);
        r.Float(e, place, "to", s.to, -1.0f);
        // CheckScenery divides by the spacing, so it must stay above 0.
        r.Float(e, place, "spacing", s.spacing, 1.0f, 1e4f);
        r.Float(e, place, "offset", s.offset, 0.0f, 1e4f);
        r.Float(e, place, "depth", s.depth, 0.0f, 1e4f);
        r.Int(e, place, "seed", s.seed, 0, 1 << 30);
        // Set only when the key is present, because having a position changes the meaning of the
        // entry: it is then one item at that place, even if its side is Both.
        if (auto p = e.find("position"); p != e.end() && r.Ok()) {
            Vector3 v;
            if (r.Vec3Value(*p, place + "/position", v)) s.position = v;
        }
        r.Float(e, place, "at", s.at, 0.0f);
        r.Vec3(e, place, "size", s.size);
        if (r.Ok() && (s.size.x <= 0 || s.size.y <= 0 || s.size.z <= 0))
            r.Fail(place + "/size", "every side must be longer than 0");
        r.Float(e, place, "length", s.length, 1.0f, 1e4f);
        r.Float(e, place, "rotation", s.rotation, -360.0f, 360.0f);
        // Colour parts outside 0 to 1 are clamped rather than refused: [1.5, 0.2, -1] becomes (1,
        // 0.2, 0), with alpha fixed at 1.
        if (auto c = e.find("color"); c != e.end() && r.Ok()) {
            Vector3 v;
            if (r.Vec3Value(*c, place + "/color", v)) s.color = {Clamp01(v.x), Clamp01(v.y), Clamp01(v.z), 1};
        }
        t.scenery.push_back(s);
    }
}
}  // namespace

std::variant<TrackFile, ContentError> TrackFile::Parse(const std::string& text, const std::string& file) {
    JsonReader r(file);
    auto doc = r.Parse(text);
    if (!doc) return *r.Error();
    const json& j = *doc;
    if (!j.is_object()) return ContentError{file, "/", "expected an object describing the track"};

    TrackFile t;
    t.file = file;
    r.String(j, "", "name", t.name);
    r.Float(j, "", "roadWidth", t.roadWidth, 0.0f, 200.0f, true);
    ReadPoints(r, j, t);

    // Gives the section under key, or null if it is absent, is not an object, or an earlier read
    // failed. Only the wrong type records a new error; an absent section keeps the defaults of
    // TrackFile.
    auto object = [&](const char* key) -> const json* {
        auto it = j.find(key);
        if (it == j.end() || !r.Ok()) return nullptr;
        if (!it->is_object()) {
            r.Fail(std::string("/") + key, "expected an object");
            return nullptr;
        }
        return &*it;
    };
    if (const json* s = object("start")) {
        // object() gives a section only while the reader is Ok, so there are at least three points
        // here and the upper bound is valid: 5 points allow 0 to 4.
        r.Int(*s, "/start", "point", t.startPoint, 0, static_cast<int>(t.points.size()) - 1);
        // May be negative or longer than the lap; CentreLine wraps the start line round the loop.
        r.Float(*s, "/start", "offset", t.startOffset, -1e5f, 1e5f);
    }
    if (const json* k = object("kerbs")) {
        r.Bool(*k, "/kerbs", "auto", t.autoKerbs);
        r.Float(*k, "/kerbs", "width", t.kerbWidth, 0.0f, 10.0f, true);
        r.Float(*k, "/kerbs", "minCurvature", t.kerbMinCurvature, 0.0f, 10.0f, true);
        if (auto sec = k->find("sections"); sec != k->end() && r.Ok()) {
            if (!sec->is_array()) r.Fail("/kerbs/sections", "expected an array");
            // Ok is tested before the size, so a value that is not an array is never walked.
            for (size_t i = 0; r.Ok() && i < sec->size(); ++i) {
                std::string place = "/kerbs/sections/" + std::to_string(i);
                const json& e = (*sec)[i];
                if (!e.is_object()) {
                    r.Fail(place, "expected {\"from\": point, \"to\": point, \"side\": ...}");
                    break;
                }
                KerbSection ks;
                int last = static_cast<int>(t.points.size()) - 1;
                // Nothing demands from <= to: a section from the last point to point 1 runs over
                // the closing stretch.
                r.Int(e, place, "from", ks.from, 0, last);
                r.Int(e, place, "to", ks.to, 0, last);
                ReadSide(r, e, place, ks.side);
                t.kerbs.push_back(ks);
            }
        }
    }
    if (const json* b = object("barriers")) {
        r.Float(*b, "/barriers", "offset", t.barrierOffset, 0.5f, 100.0f);
        r.Float(*b, "/barriers", "height", t.barrierHeight, 0.2f, 20.0f);
    }
    if (const json* s = object("surface")) {
        r.Float(*s, "/surface", "roadGrip", t.roadGrip, 0.05f, 5.0f);
        r.Float(*s, "/surface", "grassGrip", t.grassGrip, 0.05f, 5.0f);
    }
    if (const json* g = object("grid")) {
        r.Int(*g, "/grid", "slots", t.gridSlots, 12, 64);
        r.Float(*g, "/grid", "spacing", t.gridSpacing, 4.0f, 50.0f);
    }
    r.Int(j, "", "cameras", t.cameras, 4, 64);
    r.String(j, "", "theme", t.theme);
    if (r.Ok() && !(t.theme.empty() || t.theme == "harbour" || t.theme == "canyon" || t.theme == "forest" ||
                    t.theme == "speedway"))
        r.Fail("/theme", "expected \"harbour\", \"canyon\", \"forest\", \"speedway\" or \"\"");
    if (r.Ok()) ReadScenery(r, j, t);
    // The single exit for failures recorded since the root was accepted, so a half-filled track
    // never reaches the caller.
    if (!r.Ok()) return *r.Error();
    if (t.name.empty()) t.name = file;
    return t;
}

// The path also serves as the file name in messages, and as the track's name if the JSON gives
// none.
std::variant<TrackFile, ContentError> TrackFile::Load(const std::string& path) {
    ContentError error;
    auto text = ReadTextFile(path, &error);
    if (!text) return error;
    return Parse(*text, path);
}

}  // namespace chicane
