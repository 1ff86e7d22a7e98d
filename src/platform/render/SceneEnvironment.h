#pragma once
// A scene's sky, fog and ambient light, set in its scene file. The first enabled one is used; scenes
// without one get the defaults of Environment.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Environment.h"

namespace chicane {

class SceneEnvironment : public Component {
public:
    Environment environment;

    // The environment the cameras render with now: the first enabled SceneEnvironment's (or the
    // defaults), with the sun's direction, colour and shadows taken from the first enabled Light.
    static Environment Current();

    void OnEnable() override;
    void OnDisable() override;
    ~SceneEnvironment() override;
};

}  // namespace chicane
