#pragma once
// Where the game is heard from: put one on the race camera. Spatial sources are heard relative to the
// last active listener's position and orientation, updated at the end of every frame.
#include "platform/engine/Component.h"

namespace chicane {

class AudioListener : public Component {
public:
    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }

private:
    void Place();
};

}  // namespace chicane
