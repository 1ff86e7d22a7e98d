#pragma once
// The six graphics quality levels, from "Fastest" (index 0) to "Fantastic" (index 5). Each level is a set
// of real settings that the renderer and the track builders read every frame or when they build.
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace chicane {

class QualitySettings {
public:
    struct Level {
        std::string name;
        float renderScale;     // the 3D image's size relative to the window (0.5 .. 1); the result is stretched
        int antiAliasing;      // samples per pixel of the 3D image (1 = off)
        bool shadows;          // sun shadows
        int shadowResolution;  // shadow map side in pixels
        bool softShadows;      // filtered shadow edges (four depth compares per pixel instead of one)
        float shadowDistance;  // metres in front of the camera that shadows cover
        float sceneryDensity;  // share of optional scenery (trees, buildings, crowds) to place, 0 .. 1
        float drawDistance;    // metres; objects beyond are not drawn and the far plane is clamped to it
        bool pixelLighting;    // highlights and reflections worked out per pixel, not per vertex
        // The least render scale a slow machine may fall back to, to hold its frame rate in the window
        // (0, or at least renderScale: always renderScale).
        float minRenderScale = 0;
        // Trackside detail: catch fences, tyre walls, gravel traps and the crowds in the stands. The levels
        // below "Good" leave it out to keep their triangles and draws near what a plain circuit costs.
        bool tracksideDetail = true;
    };

    static constexpr int kLevelCount = 6;
    // The names in index order: "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic".
    static const std::vector<std::string>& names();
    static const Level& level(int index);  // index clamped into 0 .. 5

    static int GetQualityLevel();
    static const Level& Current() { return level(GetQualityLevel()); }
    static const std::string& CurrentName() { return Current().name; }
    // Out-of-range indices are clamped. `applyExpensiveChanges` is accepted for the callers' sake: the
    // renderer picks the new settings up at its next frame either way (antialiasing and render-scale
    // images are remade then).
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    // One step up or down; nothing happens at either end.
    static void IncreaseLevel(bool applyExpensiveChanges = false);
    static void DecreaseLevel(bool applyExpensiveChanges = false);

    // Changes what a level means (tools that compare settings). Reset() restores the shipped levels.
    static void SetLevelSettings(int index, const Level& settings);

    // Raised after the level changed, with the new index (builders may re-place scenery).
    static Event<int>& Changed();
    // Back to the default level ("Good") and the shipped settings, without raising Changed (tests).
    static void Reset();
    static constexpr int kDefaultLevel = 3;
};

}  // namespace chicane
