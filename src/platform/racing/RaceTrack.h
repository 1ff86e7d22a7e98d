#pragma once
// The circuit of a track scene, built from its track file (assets/tracks/<trackFile>.json) when the scene
// starts: the road, kerbs, barriers, ground and scenery as meshes, their static collision in the physics
// world, the waypoints the drivers and the race statistics follow, the grid points (as children of the
// grid-positions object, pole first), the trackside cameras (children of a "Trackside Cameras" object)
// and the start marker, where the camera's opening flight ends.
//
// A track file that cannot be read or built is reported in the log (file, place, reason); the scene then
// has no circuit and no race starts in it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class PhysicsBody;
class TrackModel;

class RaceTrack : public Component {
public:
    static constexpr float kCellSize = 175.0f;  // metres: side of the cells the circuit is drawn in
    static constexpr float kLandCellSize = 700.0f;  // metres: the same for the land around it
    // --- content -------------------------------------------------------------------------------------
    std::string trackFile;           // name of the track file, e.g. "Track_Harbour" (a plain name)
    Ref<SceneObject> gridPositions;  // receives the grid points as children; made when not given
    Ref<SceneObject> startMarker;    // placed where the opening flight ends; made when not given
    bool drawScenery = true;         // false leaves out the meshes (collision and placements stay)

    // The track of the loaded scenes (the first found), or none.
    static RaceTrack* Current();
    // The folder track files are read from (default assets/tracks). A file there that is a link out of
    // the folder is refused, as scene files and resources are.
    static void SetTrackDirectory(std::filesystem::path dir);
    static std::filesystem::path TrackDirectory();
    // Starts building the circuit of track file `name` (a plain name) on a thread of its own, for the
    // next RaceTrack that builds that file, so that a race known before the window opens finds its circuit
    // ready when its scene loads. The circuit is the same either way; one asked for in vain (another file
    // is built, or none) is dropped at the next build.
    static void BuildAhead(const std::string& name);

    // The circuit; none when the file failed. Built on first use (the scene's creation builds it).
    const TrackModel* model();
    // The trackside camera objects, in lap order.
    const std::vector<Ref<SceneObject>>& tracksideCameras() const { return cameras_; }

    void Awake() override;
    void OnDestroy() override;
    ~RaceTrack() override;

private:
    void Build();
    void BuildMeshes();
    void BuildPlacements();

    std::unique_ptr<TrackModel> model_;
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::vector<Ref<SceneObject>> cameras_;
    Ref<SceneObject> circuit_;  // the drawn circuit, made again when the scenery density changes
    float density_ = 1.0f;      // the scenery density it was made with
    bool detail_ = true;        // whether it was made with the trackside detail
    bool built_ = false;
};

}  // namespace chicane
