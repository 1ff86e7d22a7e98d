// The camera's frame step through the real engine, headless: effects run in component order on images
// that hold only their size, and render records load from scene files.
#include <gtest/gtest.h>

#include "GLTestContext.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderImage.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shader.h"
#include "support/TestWorld.h"

namespace chicane {
namespace {

// One call of an effect. The sizes are copied during the call, while the image pointers serve only
// to tell images apart afterwards.
struct EffectCall {
    std::string effect;
    RenderImage* source;
    RenderImage* destination;
    int sw, sh, dw, dh;
};
// Shared by all recording effects, so the order of its entries is the order in which they ran,
// across cameras too. Tests clear it before the frames they want to look at.
std::vector<EffectCall> gCalls;

// Stands in for a real effect: it notes what it was given and passes the image on.
class RecordingEffect : public Component {
public:
    std::string label;
    // Marks the component as one the camera has to run on its image.
    bool IsScreenEffect() const override { return true; }
    void OnRenderImage(RenderImage* s, RenderImage* d) override {
        gCalls.push_back({label, s, d, s->width(), s->height(), d->width(), d->height()});
        // Without this copy the next effect would have nothing to read. It also adds one to the
        // device's blit count, which the first test checks.
        Graphics::Blit(s, d);
    }
};

// Leaves IsScreenEffect alone, so the camera has to pass over it between two effects.
class NotAnEffect : public Component {};

// gtest makes a new fixture for each test, and with it a new world with one camera.
class HeadlessCamera : public ::testing::Test {
protected:
    void SetUp() override {
        // Lets go of a GL context that another test in this program may have left, so that the
        // frames run headless.
        testing::GLTestContext::Release();
        gCalls.clear();
        ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Cam", "components": [{"class": "Camera"}]}]})"));
        cam = world.Get<Camera>("/Cam");
        // A fatal failure in SetUp keeps the test body from running, so the tests may use cam
        // unchecked.
        ASSERT_TRUE(cam);
    }
    RecordingEffect* AddEffect(const std::string& label) {
        auto* e = cam->gameObject()->AddComponent<RecordingEffect>();
        e->label = label;
        return e;
    }
    TestWorld world;
    // Belongs to the world's object; the fixture only borrows it.
    Camera* cam = nullptr;
};

// Follows the images through one frame: the camera image goes through "first" into a second image,
// through "second" back into the camera image, and from there onto the screen.
TEST_F(HeadlessCamera, EffectsRunInComponentOrderEachOnThePreviousResultAndTheLastReachesTheScreen) {
    QualitySettings::SetQualityLevel(0);  // render scale 0.5
    AddEffect("first");
    // This component and the disabled effect sit between the two active ones, so the order also
    // has to hold across gaps.
    cam->gameObject()->AddComponent<NotAnEffect>();
    auto* skipped = AddEffect("disabled");
    skipped->SetEnabled(false);
    AddEffect("second");
    world.Step();
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].effect, "first");
    EXPECT_EQ(gCalls[1].effect, "second");
    EXPECT_EQ(gCalls[1].source, gCalls[0].destination) << "each effect reads what the one before wrote";
    // Half of the 1280 x 720 screen.
    EXPECT_EQ(gCalls[0].sw, 640);
    EXPECT_EQ(gCalls[0].sh, 360) << "the camera image is render-scaled";
    // The last effect writes an image of the camera image's size, which is then stretched onto the screen.
    EXPECT_NE(gCalls[1].destination, &RenderDevice::ScreenImage());
    EXPECT_EQ(gCalls[1].dw, 640);
    EXPECT_EQ(gCalls[1].dh, 360);
    EXPECT_EQ(gCalls[1].destination, gCalls[0].source)
        << "the camera image, read by then, takes the last result: no image more of its size";
    // One blit by each of the two effects and one for the stretch onto the screen. The disabled
    // effect adds none.
    EXPECT_EQ(RenderDevice::Stats().blits, 3) << "headless blits are counted, not drawn";
}

TEST_F(HeadlessCamera, ImagesFollowTheScreenSizeAndTemporariesDoNotGrowFrameByFrame) {
    // Changes a copy of level 5 and stores it back, so that only the render scale differs from the
    // level's own settings.
    QualitySettings::Level full = QualitySettings::level(5);
    full.renderScale = 1;
    QualitySettings::SetLevelSettings(5, full);
    QualitySettings::SetQualityLevel(5);  // full scale
    AddEffect("only");
    world.Step(3);
    // One effect over three frames; the last entry is looked at because the images have settled by
    // then.
    ASSERT_EQ(gCalls.size(), 3u);
    EXPECT_EQ(gCalls[2].sw, 1280);
    EXPECT_EQ(gCalls[2].destination, &RenderDevice::ScreenImage())
        << "at full scale it writes the screen itself";
    // Taken after the first three frames have filled the pool. Ten more must reuse what is there,
    // or the count would grow with every frame.
    int pooled = RenderImage::TemporaryCount();
    world.Step(10);
    EXPECT_EQ(RenderImage::TemporaryCount(), pooled);
    // A new size in the middle of a run: the very next frame must use it for both the image read
    // and the image written.
    Screen::SetSize(800, 600);
    gCalls.clear();
    world.Step();
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].sw, 800);
    EXPECT_EQ(gCalls[0].dh, 600);
}

TEST_F(HeadlessCamera, DisabledCamerasRenderNothingAndDepthOrdersCameras) {
    AddEffect("main");
    auto* other = world.engine().CreateObject("Overlay");
    auto* overlayCam = other->AddComponent<Camera>();
    // Below the depth of the fixture's camera. This camera was created later, so creation order
    // alone would put "main" first.
    overlayCam->depth = -1;
    auto* e = other->AddComponent<RecordingEffect>();
    e->label = "overlay";
    world.Step();
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].effect, "overlay") << "lower depth renders first";
    // Two ways to switch a camera off, by its component and by its whole object. Either must keep
    // it from rendering.
    cam->SetEnabled(false);
    overlayCam->gameObject()->SetActive(false);
    gCalls.clear();
    world.Step();
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(world.engine().FindService<RenderSystem>()->camerasRendered(), 0);
}

TEST(CameraMath, WorldPointsLandWhereALeftHandedCameraSeesThem) {
    testing::GLTestContext::Release();
    TestWorld w;
    auto* obj = w.engine().CreateObject("Cam");
    auto* cam = obj->AddComponent<Camera>();
    obj->transform.SetPosition({0, 1, 0});
    // The point lies straight ahead at the camera's own height, so it lands in the middle of the
    // 1280 x 720 screen whatever the field of view. The z of the result is the distance in front
    // of the camera, here 10.
    Vector3 ahead = cam->WorldToScreenPoint({0, 1, 10});
    EXPECT_NEAR(ahead.x, 640, 0.5f);
    EXPECT_NEAR(ahead.y, 360, 0.5f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({2, 1, 10}).x, 640) << "+X is to the right";
    EXPECT_GT(cam->WorldToScreenPoint({0, 3, 10}).y, 360) << "+Y is up, screen y counts from the bottom";
    // x and y say nothing about whether a point is in view; the sign of z tells front from back.
    EXPECT_LT(cam->WorldToScreenPoint({0, 1, -10}).z, 0) << "behind the camera";
    // A positive turn about +Y takes +Z to +X, so the point on the +X axis is now the one in the
    // middle.
    obj->transform.SetRotation(Quaternion::AngleAxis(90, Vector3::Up()));  // now looking along +X
    EXPECT_NEAR(cam->WorldToScreenPoint({10, 1, 0}).x, 640, 0.5f);
    EXPECT_EQ(Camera::main(), cam);
}

TEST(RenderContent, MeshRenderersLoadPrimitivesAndMaterialsFromSceneFiles) {
    testing::GLTestContext::Release();
    TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Box", "components": [{"class": "MeshRenderer",
        "mesh": "Primitives/Cube", "castShadows": false,
        "materials": [{"shader": "lit", "color": [1, 0, 0], "floats": {"_Glossiness": 0.8},
                       "colors": {"_EmissionColor": "#ff0000"}, "keywords": ["PAINT"]}]}]}]})"));
    auto* r = w.Get<MeshRenderer>("/Box");
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->mesh);
    // The same mesh object, not an equal one: renderers that name a primitive share it.
    EXPECT_EQ(r->mesh, MeshBuilder::Primitive("Cube"));
    EXPECT_FALSE(r->castShadows);
    ASSERT_EQ(r->sharedMaterials.size(), 1u);
    Material& m = *r->sharedMaterials[0];
    EXPECT_EQ(m.shader()->name(), "lit");
    // The three numbers in the file leave out alpha, which becomes 1. The same holds for the hex
    // form checked below.
    EXPECT_EQ(m.color(), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.8f);
    EXPECT_EQ(m.GetColor("_EmissionColor"), (Color{1, 0, 0, 1}));
    EXPECT_TRUE(m.IsKeywordEnabled("PAINT"));
    // The renderer's own instances: first use copies, later uses return the same copies.
    Material* shared = r->sharedMaterials[0].get();
    // The first call makes the renderer's own copy, so a change to it does not reach others using
    // the shared material. The copy starts with the shared material's values, as the colour shows.
    Material* own = r->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(r->material(), own);
    EXPECT_EQ(own->color(), (Color{1, 0, 0, 1}));
}

// The mesh and material here are made in code and have no resource path to load them by again, so
// the copy has to take over the references themselves.
TEST(RenderContent, ACopyOfALiveObjectSharesTheMeshAndMaterialsMadeAtRunTime) {
    testing::GLTestContext::Release();
    TestWorld w;
    auto* car = w.engine().CreateObject("Car");
    auto* r = car->AddComponent<MeshRenderer>();
    MeshBuilder b;
    b.AddBox({}, {2, 1, 4});
    r->mesh = b.Build("body");
    r->SetMaterial(std::make_shared<Material>(Shader::Find("lit")));
    SceneObject* copy = w.engine().Instantiate(*car);
    ASSERT_TRUE(copy);
    auto* rc = copy->GetComponent<MeshRenderer>();
    ASSERT_TRUE(rc);
    EXPECT_EQ(rc->mesh, r->mesh);
    ASSERT_EQ(rc->sharedMaterials.size(), 1u);
    // Compares the pointers: the copy gets the same material, not a second one that looks alike.
    EXPECT_EQ(rc->sharedMaterials[0], r->sharedMaterials[0]);
}

TEST(RenderContent, BadRenderFieldsNameTheirPlaceAndAMissingShaderIsOnlyLogged) {
    testing::GLTestContext::Release();
    TestWorld w;
    // An unknown mesh name fails the load. The log must give both the place in the file and the
    // name, so that the author of a scene can find the entry.
    EXPECT_FALSE(w.Load(R"({"objects": [{"name": "Box", "components": [{"class": "MeshRenderer",
        "mesh": "Primitives/Teapot"}]}]})"));
    EXPECT_TRUE(Log::Contains("objects[0].components[0].mesh"));
    EXPECT_TRUE(Log::Contains("Primitives/Teapot"));
    TestWorld w2;
    // A misspelt field is an error too; passing over it would leave the material quietly without
    // the setting.
    EXPECT_FALSE(w2.Load(R"({"objects": [{"name": "Box", "components": [{"class": "MeshRenderer",
        "materials": [{"shader": "lit", "shine": 1}]}]}]})"));
    EXPECT_TRUE(Log::Contains("unknown material field \"shine\""));
    TestWorld w3;
    // A missing shader, in contrast, lets the scene load, and the log is the only sign of it.
    EXPECT_TRUE(w3.Load(R"({"objects": [{"name": "Box", "components": [{"class": "MeshRenderer",
        "materials": [{"shader": "NoSuchShader"}]}]}]})"));
    EXPECT_TRUE(Log::Contains("no shader named \"NoSuchShader\""));
}

}  // namespace
}  // namespace chicane
