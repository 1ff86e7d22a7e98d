#pragma once
// The track file: what an author writes to describe a circuit (JSON). A closed centre line of
// control points with height, optional width and banking per point, kerbs, barriers, scenery,
// the start line and the grid. TrackModel turns it into geometry, waypoints and placements.
//
// {
//   "name": "Harbour",
//   "roadWidth": 12,                       // metres, default for every point
//   "points": [[x, y, z], {"position": [x, y, z], "width": 10, "bank": 8}, ...],  // >= 3, closed
//   "start": {"point": 0, "offset": 0},    // start line: at control point + metres along the lap
//   "kerbs": {"auto": true, "width": 1.2, "minCurvature": 0.015,
//             "sections": [{"from": 3, "to": 5, "side": "left"}]},   // control-point ranges
//   "barriers": {"offset": 4, "height": 1.1},   // distance beyond the road edge
//   "surface": {"roadGrip": 1.0, "grassGrip": 0.6},
//   "grid": {"slots": 16, "spacing": 7},
//   "cameras": 8,
//   "theme": "harbour",                    // the land and its trackside: "harbour", "canyon", "forest",
//                                          // "speedway", or "" (open parkland)
//   "scenery": [{"kind": "trees", "side": "both", "from": 0, "to": 1500, "spacing": 16,
//                "offset": 8, "depth": 25, "seed": 3},
//               {"kind": "building", "position": [x, y, z], "size": [w, h, d], "rotation": 30},
//               {"kind": "stand", "at": 40, "side": "left", "length": 60}]
// }
// Bank is in degrees; positive raises the road's left edge (for right-hand corners).
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/ContentError.h"

namespace chicane {

struct TrackFile {
    enum class Side { Left, Right, Both };

    // Scenery a track may ask for (a tree or rock of a row, a building, stand or tower on one side each
    // count as one item); a track asking for more is refused, naming the entry.
    static constexpr int kMaxSceneryPerEntry = 5000;
    static constexpr int kMaxSceneryPerTrack = 20000;

    struct ControlPoint {
        Vector3 position;
        float width = 0;  // 0: the track's road width
        float bank = 0;   // degrees
    };
    struct KerbSection {
        int from = 0, to = 0;  // control point indices, inclusive; may wrap past the last point
        Side side = Side::Both;
    };
    struct Scenery {
        enum class Kind { Trees, Rocks, Building, Stand, Tower };
        Kind kind = Kind::Trees;
        Side side = Side::Both;
        // Rows along the lap (trees, rocks): from/to distance, spacing, offset beyond the
        // barrier and a random depth behind that; `seed` makes the placement repeatable.
        float from = 0, to = -1;  // -1: to the end of the lap
        float spacing = 16;
        float offset = 6;
        float depth = 20;
        int seed = 1;
        // Single items (building, stand, tower): at a position, or at a distance along the lap.
        std::optional<Vector3> position;
        float at = 0;
        Vector3 size{12, 10, 12};
        float length = 50;   // stand length along the road
        float rotation = 0;  // degrees about +Y
        Color color{0.7f, 0.7f, 0.72f, 1};
    };

    std::string file;  // where it came from, for messages
    std::string name;
    float roadWidth = 12;
    std::vector<ControlPoint> points;
    int startPoint = 0;
    float startOffset = 0;

    bool autoKerbs = true;
    float kerbWidth = 1.2f;
    float kerbMinCurvature = 0.015f;  // 1/m: corners tighter than ~65 m radius get kerbs
    std::vector<KerbSection> kerbs;

    float barrierOffset = 4;
    float barrierHeight = 1.1f;

    float roadGrip = 1.0f;
    float grassGrip = 0.6f;

    int gridSlots = 16;
    float gridSpacing = 7;
    int cameras = 8;
    std::string theme;  // "", "harbour", "canyon", "forest" or "speedway"
    std::vector<Scenery> scenery;

    // Parses and checks a track. Errors name `file`, the JSON place and the reason.
    static std::variant<TrackFile, ContentError> Parse(const std::string& text, const std::string& file);
    static std::variant<TrackFile, ContentError> Load(const std::string& path);
};

}  // namespace chicane
