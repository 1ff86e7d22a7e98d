#pragma once
// Anywhere in a track scene: while `key` is held (a tap shorter than a frame included), puts the current
// car back on its wheels; a failed
// attempt (the car still moves too fast) is tried again in the same frame and then every frame until one
// succeeds, even after the key is released. Without a current car it does nothing and keeps its result.
#include <string>

#include "platform/engine/Component.h"

namespace chicane {

class KeyPressFlipCurrentCar : public Component {
public:
    std::string key = "r";  // key name
    bool fliped = true;     // the last attempt succeeded (true when none was made)

    void Update() override;
};

}  // namespace chicane
