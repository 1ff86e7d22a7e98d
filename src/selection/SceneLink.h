#pragma once
// A menu's way to another menu scene for its retained-UI controls (the main menu's garage button, the
// garage's race-variant button): Open() loads `sceneName` in place of the current scene.
#include <string>

#include "platform/engine/Component.h"

namespace chicane {

class SceneLink : public Component {
public:
    std::string sceneName;

    // Loads `sceneName` at the end of the frame (an unknown scene is logged and the menu stays).
    void Open();
};

}  // namespace chicane
