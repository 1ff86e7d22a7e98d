#pragma once
// The car's look, built from a few numbers and the car's spec (its size, wheel places and radius): a
// body with flared arches, bumpers, lights and an optional rear wing, a glass cabin under a painted roof,
// and four wheels. The meshes go to the mesh renderers already on the car's objects, whose materials the
// template sets, submesh by submesh:
//   child "Body":  0 paint, 1 trim, 2 headlights, 3 brake lights ("BrakeLight")
//   child "Cabin": 0 paint (roof), 1 glass
//   each CarWheel: 0 tyre, 1 rim
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace chicane {

struct VehicleSpec;

class CarModel : public Component {
public:
    float clearance = 0.16f;      // body bottom above the ground, m
    float bodyHeight = 0.52f;     // lower body, m
    float noseDrop = 0.22f;       // how far the nose falls below the body's top, m
    float tailDrop = 0.06f;       // how far the tail falls below it, m
    float cabinLength = 0.46f;    // share of the car's length at the cabin's base
    float cabinOffset = -0.06f;   // cabin centre along the car, share of its length (< 0: toward the back)
    float cabinHeight = 0.42f;    // m
    float cabinWidth = 0.86f;     // share of the body's width
    float windscreenRake = 0.5f;  // m the roof's front edge stands back from the cabin's base
    float rearRake = 0.35f;       // m the roof's back edge stands forward of it
    float wing = 0.0f;            // rear wing height above the body, m (0: none)
    float archFlare = 0.06f;      // how far the arches stand out from the body, m

    void Awake() override;

private:
    void Build(const VehicleSpec& spec);
};

}  // namespace chicane
