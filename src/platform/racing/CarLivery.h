#pragma once
// A team's colours on a car: the trim (bumpers, grille, wing posts) and the rims take the team's
// colours, painted on the car's own materials named "Trim" and "Rim" when the car is made. Team car
// templates add it to the car they are built on.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace chicane {

class CarLivery : public Component {
public:
    Color trimColor{0.08f, 0.08f, 0.09f, 1.0f};
    Color rimColor{0.75f, 0.76f, 0.78f, 1.0f};

    void Awake() override;
};

}  // namespace chicane
