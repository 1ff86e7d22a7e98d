// A car away from the camera is drawn as one baked mesh in place of its parts: the parts come back near
// the camera, the baked colours follow a repaint, and the brake lights still light when the car brakes.
#include <gtest/gtest.h>

#include "RacingTestSupport.h"
#include "platform/racing/CarVisuals.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace chicane::testing {
namespace {

MeshRenderer* Part(SceneObject* car, const char* name) {
    Transform* t = car->transform.Find(name);
    return t ? t->gameObject()->GetComponent<MeshRenderer>() : nullptr;
}

// The most saturated red among the baked vertex colours (red minus the larger of green and blue).
int Reddest(const Mesh& mesh) {
    int best = -255;
    for (const Color32& c : mesh.colors()) best = std::max(best, int(c.r) - std::max(int(c.g), int(c.b)));
    return best;
}

TEST(CarFarLook, AFarCarIsOneBakedMeshThatFollowsItsPaintAndBrakeLights) {
    TestWorld world;
    ASSERT_TRUE(world.Load(FlatGroundScene()));
    SceneObject* car = SpawnCar("Falcon", {0, 0, 0});
    ASSERT_TRUE(car);
    SceneObject* eye = world.engine().CreateObject("Eye");
    eye->AddComponent<Camera>();
    MeshRenderer* body = Part(car, "Body");
    MeshRenderer* wheel = Part(car, "Wheel FL");
    MeshRenderer* far = Part(car, "Far");
    ASSERT_TRUE(body && wheel && far);

    struct Case {
        float distance;
        bool farShown;
    };
    for (Case c : {Case{5, false}, Case{60, true}, Case{10, false}}) {
        SCOPED_TRACE(c.distance);
        eye->transform.SetPosition({0, 2, -c.distance});
        world.Step(2);
        EXPECT_EQ(far->isActiveAndEnabled(), c.farShown);
        EXPECT_EQ(body->isActiveAndEnabled(), !c.farShown);
        EXPECT_EQ(wheel->isActiveAndEnabled(), !c.farShown);
    }

    // Far again, then repainted green: the baked colours turn from the template's red to green.
    eye->transform.SetPosition({0, 2, -60});
    world.Step(2);
    ASSERT_TRUE(far->mesh);
    EXPECT_GT(Reddest(*far->mesh), 80) << "the template's red paint";
    car->GetComponent<CarVisuals>()->Paint(Color32{20, 200, 40, 255}, {"CarPaint"});
    world.Step(2);
    EXPECT_LT(Reddest(*far->mesh), 80) << "baked again after the repaint";

    // The far mesh's brake lights are the body's own: braking lights them in both looks.
    ASSERT_EQ(far->sharedMaterials.size(), 2u);
    Material* brake = far->sharedMaterials[1].get();
    ASSERT_TRUE(brake);
    bool shared = false;
    for (const auto& m : body->materials()) shared = shared || m.get() == brake;
    EXPECT_TRUE(shared);
    car->GetComponent<CarVisuals>()->SetBrakeLight(1.0f);
    EXPECT_GT(brake->GetColor("_EmissionColor").r, 0.5f);
}

}  // namespace
}  // namespace chicane::testing
