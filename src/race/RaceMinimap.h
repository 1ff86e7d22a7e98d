#pragma once
// The minimap: the track's centre line, drawn once from the track data into a picture, and a dot per car
// at its real position, the player's larger and in the player's colour (the race setup's first car
// colour). Placed by HudLayout at the right edge; hidden while the results are up.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class RaceResultsScreen;
class Texture2D;
class TrackModel;

class RaceMinimap : public Component {
public:
    int pictureSize = 256;  // content: pixels of the drawn centre line's picture (square)

    // The map's frame of the track: the centre line's bounds, squared and with a margin, so that a point
    // maps to (0..1, 0..1) from the top-left with north (+z) up.
    struct Frame {
        float minX = 0, minZ = 0, side = 1;
        Vector2 Map(Vector3 world) const;  // 0..1 across the map, y down
    };
    static Frame FrameOf(const TrackModel& track);
    // The centre line as a picture of `size` pixels (line opaque, the rest transparent).
    static std::shared_ptr<Texture2D> DrawCentreLine(const TrackModel& track, const Frame& frame, int size);

    void Start() override;
    void OnGUI() override;

private:
    Ref<RaceResultsScreen> results_;
    std::shared_ptr<Texture2D> picture_;
    Frame frame_;
    bool drawn_ = false;
};

}  // namespace chicane
