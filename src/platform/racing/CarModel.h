#pragma once
// The car's look, built from a few numbers and the car's spec (its size, wheel places and radius): a
// rounded body lofted through a dozen cross-sections (bevelled shoulders, a falling nose and tail), flared
// arches, bumpers, splitter and diffuser, lights, mirrors, an optional rear wing with end plates and
// optional stripes in the livery's trim colour, a glass cabin with pillars under a painted roof, and four
// wheels with tyres and spoked rims (so their turning shows). Beyond `farDistance` from the camera the
// car shows plainer meshes of the same shape (fewer sections, no mirrors, spokes or exhausts). The meshes go to the mesh renderers already on the car's objects, whose materials the
// template sets, submesh by submesh:
//   child "Body":  0 paint, 1 trim, 2 headlights, 3 brake lights ("BrakeLight")
//   child "Cabin": 0 paint (roof), 1 glass
//   each CarWheel: 0 tyre, 1 rim
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace chicane {

class Mesh;
class MeshRenderer;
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
    float roundness = 1.0f;       // how round the shoulders are (0 boxy .. 1.5 very round)
    int stripes = 0;              // livery stripes in the trim colour: 0 none, 1 twin over the top, 2 along the sides
    bool scoop = false;           // an air scoop on the bonnet

    // m from the camera beyond which the car is drawn as one plain mesh: body, cabin and wheels at rest
    // with their colours baked in, in one draw (and one for the brake lights).
    float farDistance = 20.0f;

    void Awake() override;
    void LateUpdate() override;

private:
    // The meshes of one level of detail.
    struct Look {
        std::shared_ptr<Mesh> body, cabin, wheel;
    };
    Look Make(const VehicleSpec& spec, bool fine) const;
    void Build(const VehicleSpec& spec);
    void Show(bool far);
    // Bakes the far look into the far renderer's mesh from the parts' meshes and colours, when those
    // colours changed since the last bake (a livery painted after the car was made).
    void BakeFar();
    uint64_t PartsVersion();

    Look fine_, far_;
    bool farShown_ = false;
    MeshRenderer* farRenderer_ = nullptr;
    std::shared_ptr<Mesh> farMesh_;
    uint64_t bakedVersion_ = 0;
};

}  // namespace chicane
