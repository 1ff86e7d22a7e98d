#pragma once
// The sun: a directional light shining along its object's forward direction. The first enabled light
// lights the scene; without one the scene environment's sun is used.
#include <vector>

#include "platform/engine/Component.h"

namespace chicane {

class Light : public Component {
public:
    Color color{1.0f, 0.95f, 0.86f, 1};
    float intensity = 1.05f;
    bool shadows = true;
    float shadowStrength = 0.8f;  // 0 no shadows .. 1 only ambient light in shadow

    // The light that lights the scene (first enabled one), or nullptr.
    static Light* sun();

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;
};

}  // namespace chicane
