#pragma once
// A soft dark patch on the ground under a car, drawn at the quality levels that have no sun shadows:
// without it the cars seem to float over the road. The patch follows the ground under the car (banking,
// kerbs, crests, from a ray down each frame) and fades out as the car leaves the ground. CarModel puts one
// on every car it builds; a window-less run neither casts the ray nor draws. The patches of all the cars
// are drawn together, as one mesh.
#include <memory>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class Material;
class MeshRenderer;
class PhysicsBody;
class PhysicsWorld;
class RigidBody;
class SceneObject;

class ContactShadow : public Component {
public:
    Vector2 size{2.0f, 4.5f};  // metres across and along the car
    float strength = 0.6f;     // darkness at the patch's middle, 0 .. 1
    float fadeHeight = 1.2f;   // metres above its resting height at which the patch has gone

    // Where the patch lies for a car whose object stands at `centre` (its wheels' ground level when at
    // rest) facing `forward`: on the ground found below, turned with the car, and how dark it still is
    // (1 on the ground, 0 at `fadeHeight` above it). None when there is no ground within that height.
    struct Placement {
        Vector3 position;
        Quaternion rotation;
        float fade;
    };
    static std::optional<Placement> Place(const PhysicsWorld& world, Vector3 centre, Vector3 forward,
                                          const PhysicsBody* self, float fadeHeight);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Takes a slot in the scene's batch of patches (making the batch first when there is none).
    void Build();

    Ref<RigidBody> body_;  // the car's own, which the ray down passes through
    int slot_ = -1;        // this car's four corners in the batch
    uint64_t batchSerial_ = 0;
    static inline uint64_t serialCounter_ = 0;
};

}  // namespace chicane
