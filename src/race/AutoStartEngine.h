#pragma once
// On a car: asks the car's drivetrain to start the engine when the scene starts, and nothing after.
#include "platform/engine/Component.h"

namespace chicane {

class AutoStartEngine : public Component {
public:
    void Start() override;
};

}  // namespace chicane
