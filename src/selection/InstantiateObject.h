#pragma once
// Turns a car template into a parked display car for the showroom and the garage: a live copy whose
// computer driver is switched off, placed under a parent at an offset, its physics body held by
// constraint flags and made harder to turn.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace chicane {

class Template;

class InstantiateObject : public Component {
public:
    // Creates a copy of `tempObject` ("<name>(Clone)") at world `position` and `rotation`, disables its
    // DriverController, attaches it to `parent` keeping its world placement, sets its local position to
    // `offSet`, sets its RigidBody's constraint flags to `constraint` (2/4/8 hold position x/y/z,
    // 16/32/64 hold rotation x/y/z) and multiplies its inertia tensor by `intertiaTensorMultiplier`.
    // `tempObj` plays no part. Returns the copy, owned by the scene (the caller destroys it); null, with a
    // log line, when there is no template or it cannot be built. Parts the copy lacks are skipped.
    static SceneObject* instantiateCar(SceneObject* tempObj, SceneObject* parent,
                                       const std::shared_ptr<Template>& tempObject, Quaternion rotation,
                                       Vector3 position, Vector3 offSet, int constraint,
                                       float intertiaTensorMultiplier);
};

}  // namespace chicane
