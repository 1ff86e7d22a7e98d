/*
 * Builds a live car from a template and readies it to stand still, one step after another: create,
 * switch off the driver, attach, offset, constrain. It keeps no reference to the result.
 */
#include "selection/InstantiateObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Resources.h"
#include "platform/physics/RigidBody.h"
#include "platform/racing/DriverController.h"

namespace chicane {

CHICANE_COMPONENT(InstantiateObject) {}

SceneObject* InstantiateObject::instantiateCar(SceneObject*, SceneObject* parent,
                                               const std::shared_ptr<Template>& tempObject,
                                               Quaternion rotation, Vector3 position, Vector3 offSet,
                                               int constraint, float intertiaTensorMultiplier) {
    if (!tempObject) {
        Log::Warning("No car template to show");
        return nullptr;
    }
    SceneObject* car = Instantiate(*tempObject, position, rotation);
    if (!car) return nullptr;  // the engine logged why
    if (auto* driver = car->GetComponent<DriverController>()) driver->SetEnabled(false);
    if (parent) car->transform.SetParent(&parent->transform, true);
    // Written after the attachment, so it replaces the world placement that the attachment kept.
    // Under an unrotated, unscaled parent at (10, 0, 0), an offset of (0, 0.1, 0) puts the car at
    // (10, 0.1, 0) whatever `position` was. A caller that needs a certain world position must set
    // it afterwards.
    car->transform.localPosition = offSet;
    if (auto* body = car->GetComponent<RigidBody>()) {
        body->SetConstraints(constraint);
        body->ScaleInertiaTensor(intertiaTensorMultiplier);
    }
    return car;
}

}  // namespace chicane
