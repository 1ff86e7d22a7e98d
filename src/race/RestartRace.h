#pragma once
// Restart keys of a race, each acting in the frame it is released, in this order:
//   R      full restart: the grid placer removes the cars and places them afresh, the statistics start
//          over, and the camera's opening flight begins again (initial view set);
//   space  one log line per driver of the race, in list order: "<car name>  <grid position> <race position>";
//   Y      soft restart: every car goes back to a grid point with no motion, and the statistics start over
//          with the cars kept; the initial view is left alone.
// With fewer grid points than cars the soft restart places the cars that have a point, leaves the others
// where they are and says so in one log line.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class GridPlacer;

class RestartRace : public Component {
public:
    Ref<GridPlacer> placeCars;  // the first grid placer in the scene, found before the first frame

    void Start() override;
    void Update() override;

    void FullRestart();
    void ListDrivers();
    void SoftRestart();
};

}  // namespace chicane
