/*
 * Checks how InstantiateObject::instantiateCar turns a car template into a switched-off car under
 * a parent object, and what it does when there is no template. A driver subclass records its own
 * switch-off, so the finished car still tells whether that came before the attaching. A plain copy
 * of the same template, spawned in the same world, gives the inertia to compare with.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Resources.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/track/LapProgress.h"  // completes the driver controller for a subclass
#include "platform/racing/DriverController.h"
#include "selection/InstantiateObject.h"
#include "support/TestWorld.h"

namespace chicane {

// A driver controller that notes where its car stood when it was switched off.
class ProbeDriver : public DriverController {
public:
    void OnDisable() override {
        // The parent has to be read during the call; once the car hangs under the anchor, the
        // order of the two steps can no longer be seen.
        disabledWhileRoot = gameObject()->transform.parent() == nullptr;
        ++disables;
    }
    bool disabledWhileRoot = false;
    int disables = 0;
};
CHICANE_COMPONENT(ProbeDriver) {}

namespace {

std::shared_ptr<Template> ProbeCar() {
    return Template::FromJson(
        {{"name", "Probe"},
         {"components",
          {{{"class", "ProbeDriver"}}, {{"class", "RigidBody"}, {"mass", 500}, {"size", {1, 1, 3}}}}}},
        "Test/Probe");
}

TEST(InstantiateObject, SpawnsAParkedCopyUnderTheParentWithConstraintsAndScaledInertia) {
    TestWorld world;
    ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Anchor", "transform": {"position": [10, 0, 5],
                                                                          "rotation": [0, 90, 0]}}]})"));
    SceneObject* anchor = world.Find("/Anchor");
    auto tmpl = ProbeCar();
    SceneObject* plain = world.engine().Instantiate(*tmpl);
    const Vector3 plainInertia = plain->GetComponent<RigidBody>()->inertiaTensor();

    SceneObject* car = InstantiateObject::instantiateCar(nullptr, anchor, tmpl, Quaternion::Euler({0, 30, 0}),
                                                         {3, 4, 5}, {0, 0.5f, 0}, 10, 10.0f);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name, "Probe(Clone)");
    EXPECT_EQ(car->transform.parent(), &anchor->transform);
    // The offset counts from the anchor, so neither {3, 4, 5} nor the anchor's own position shows
    // up here.
    EXPECT_EQ(car->transform.localPosition, (Vector3{0, 0.5f, 0}));
    // The anchor is turned by 90 degrees, so a rotation taken as local would read 90 + 30 = 120
    // here.
    EXPECT_NEAR(car->transform.eulerAngles().y, 30.0f, 1e-3f);  // world rotation kept through the parenting

    auto* driver = car->GetComponent<ProbeDriver>();
    EXPECT_FALSE(driver->enabled());
    EXPECT_EQ(driver->disables, 1);
    EXPECT_TRUE(driver->disabledWhileRoot);  // switched off before it was attached

    auto* body = car->GetComponent<RigidBody>();
    EXPECT_EQ(body->GetConstraints(), 10);
    const Vector3 inertia = body->inertiaTensor();
    // The tolerance is relative to the plain value, so it works for any size of tensor.
    EXPECT_NEAR(inertia.x, plainInertia.x * 10, plainInertia.x * 1e-4f);
    EXPECT_NEAR(inertia.y, plainInertia.y * 10, plainInertia.y * 1e-4f);
    EXPECT_NEAR(inertia.z, plainInertia.z * 10, plainInertia.z * 1e-4f);
}

TEST(InstantiateObject, NoTemplateGivesNoCarAndOneLogLine) {
    TestWorld world;
    ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Anchor"}]})"));
    EXPECT_EQ(InstantiateObject::instantiateCar(nullptr, world.Find("/Anchor"), nullptr, {}, {}, {}, 10, 10),
              nullptr);
    EXPECT_EQ(Log::Count("No car template"), 1u);
}

}  // namespace
}  // namespace chicane
