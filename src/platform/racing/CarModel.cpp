#include "platform/racing/CarModel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/Registry.h"
#include "platform/physics/vehicle/VehicleSpec.h"
#include "platform/racing/CarBody.h"
#include "platform/racing/CarWheel.h"
#include "platform/racing/ContactShadow.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace chicane {

CHICANE_COMPONENT(CarModel) {
    c.Field("clearance", &CarModel::clearance)
        .Field("bodyHeight", &CarModel::bodyHeight)
        .Field("noseDrop", &CarModel::noseDrop)
        .Field("tailDrop", &CarModel::tailDrop)
        .Field("cabinLength", &CarModel::cabinLength)
        .Field("cabinOffset", &CarModel::cabinOffset)
        .Field("cabinHeight", &CarModel::cabinHeight)
        .Field("cabinWidth", &CarModel::cabinWidth)
        .Field("windscreenRake", &CarModel::windscreenRake)
        .Field("rearRake", &CarModel::rearRake)
        .Field("wing", &CarModel::wing)
        .Field("archFlare", &CarModel::archFlare);
}

namespace {
enum BodyPart { kPaint = 0, kTrim = 1, kHeadlight = 2, kBrakeLight = 3 };

// One cross-section of the body: at `z`, from `bottom` to `top`, `half` wide.
struct Section {
    float z, bottom, top, half;
};

// Joins consecutive sections into a closed hull (top, sides, bottom, end caps).
void Loft(MeshBuilder& mb, const std::vector<Section>& s) {
    auto corner = [](const Section& c, float side, bool up) {
        return Vector3{side * c.half, up ? c.top : c.bottom, c.z};
    };
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        const Section &a = s[i], &b = s[i + 1];
        Vector3 mid{0, (a.top + a.bottom + b.top + b.bottom) * 0.25f, (a.z + b.z) * 0.5f};
        auto quad = [&](Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
            Vector3 centre = (p0 + p1 + p2 + p3) * 0.25f;
            mb.AddQuad(p0, p1, p2, p3, centre - mid);
        };
        quad(corner(a, -1, true), corner(a, 1, true), corner(b, 1, true), corner(b, -1, true));
        quad(corner(a, -1, false), corner(a, 1, false), corner(b, 1, false), corner(b, -1, false));
        quad(corner(a, -1, false), corner(a, -1, true), corner(b, -1, true), corner(b, -1, false));
        quad(corner(a, 1, false), corner(a, 1, true), corner(b, 1, true), corner(b, 1, false));
    }
    const Section &f = s.front(), &l = s.back();
    mb.AddQuad(corner(f, -1, false), corner(f, 1, false), corner(f, 1, true), corner(f, -1, true),
               {0, 0, -1});
    mb.AddQuad(corner(l, -1, false), corner(l, 1, false), corner(l, 1, true), corner(l, -1, true), {0, 0, 1});
}

MeshRenderer* RendererOn(SceneObject* car, const char* child) {
    Transform* t = car->transform.Find(child);
    return t ? t->gameObject()->GetComponent<MeshRenderer>() : nullptr;
}
}  // namespace

void CarModel::Awake() {
    CarBody* body = GetComponent<CarBody>();
    VehicleSpec fallback;
    Build(body ? body->vehicleSpec() : fallback);
}

void CarModel::Build(const VehicleSpec& spec) {
    const float length = spec.size.z;
    const float r = spec.wheelRadius, ww = spec.wheelWidth;
    float track = 0;
    for (const Vector3& w : spec.wheelPositions) track = std::max(track, std::fabs(w.x));
    // The body reaches just past the wheel centres: the outer half of each tyre shows below its arch.
    const float half = std::min(spec.size.x * 0.5f, track + 0.03f);
    const float zt = -length * 0.5f, zn = length * 0.5f;
    const float bottom = clearance, top = clearance + bodyHeight;

    MeshBuilder mb;
    mb.SetSubmesh(kPaint);
    Loft(mb, {{zt, bottom + 0.08f, top - tailDrop - 0.05f, half * 0.93f},
              {zt + 0.22f, bottom, top - tailDrop, half},
              {zn - 0.55f, bottom, top - noseDrop * 0.35f, half},
              {zn - 0.18f, bottom, top - noseDrop * 0.85f, half * 0.97f},
              {zn, bottom + 0.06f, top - noseDrop, half * 0.9f}});
    // Arches over the wheels.
    for (const Vector3& w : spec.wheelPositions) {
        float side = w.x < 0 ? -1.0f : 1.0f;
        mb.AddBox({side * (half + archFlare * 0.5f - 0.03f), w.y + r * 0.78f, w.z},
                  {archFlare + 0.06f, 0.1f, 2.3f * r});
    }
    if (wing > 0) mb.AddBox({0, top + wing, zt + 0.22f}, {half * 1.9f, 0.05f, 0.36f});

    mb.SetSubmesh(kTrim);
    mb.AddBox({0, bottom + 0.1f, zn + 0.01f}, {half * 1.82f, 0.16f, 0.12f});
    mb.AddBox({0, bottom + 0.16f, zt - 0.01f}, {half * 1.8f, 0.16f, 0.12f});
    mb.AddBox({0, bottom + 0.26f, zn + 0.005f}, {half * 0.9f, 0.1f, 0.05f});  // grille
    const float skirtFront = spec.wheelPositions[0].z - r * 1.15f,
                skirtBack = spec.wheelPositions[2].z + r * 1.15f;
    if (skirtFront > skirtBack)
        for (float side : {-1.0f, 1.0f})
            mb.AddBox({side * (half + 0.005f), bottom + 0.05f, (skirtFront + skirtBack) * 0.5f},
                      {0.04f, 0.1f, skirtFront - skirtBack});
    if (wing > 0)
        for (float side : {-1.0f, 1.0f})
            mb.AddBox({side * half * 0.6f, top + wing * 0.5f, zt + 0.25f}, {0.05f, wing, 0.1f});

    mb.SetSubmesh(kHeadlight);
    for (float side : {-1.0f, 1.0f})
        mb.AddBox({side * half * 0.62f, top - noseDrop - 0.02f, zn - 0.02f}, {0.34f, 0.09f, 0.08f});
    mb.SetSubmesh(kBrakeLight);
    for (float side : {-1.0f, 1.0f})
        mb.AddBox({side * half * 0.66f, top - tailDrop - 0.13f, zt + 0.02f}, {0.38f, 0.1f, 0.08f});
    if (MeshRenderer* r0 = RendererOn(gameObject(), "Body")) r0->mesh = mb.Build("Body");

    // Cabin: glass with a raked windscreen and rear window, under a painted roof.
    MeshBuilder cb;
    const float cl = std::max(0.5f, cabinLength * length), cz = cabinOffset * length;
    const float bw = half * cabinWidth, tw = bw * 0.82f;
    const float z0 = cz - cl * 0.5f, z1 = cz + cl * 0.5f;
    const float rz0 = z0 + rearRake, rz1 = std::max(rz0 + 0.2f, z1 - windscreenRake);
    const float y0 = top - 0.02f, y1 = top + cabinHeight;
    std::array<Vector3, 4> b{Vector3{-bw, y0, z0}, Vector3{bw, y0, z0}, Vector3{bw, y0, z1},
                             Vector3{-bw, y0, z1}};
    std::array<Vector3, 4> t{Vector3{-tw, y1, rz0}, Vector3{tw, y1, rz0}, Vector3{tw, y1, rz1},
                             Vector3{-tw, y1, rz1}};
    Vector3 centre{0, (y0 + y1) * 0.5f, cz};
    cb.SetSubmesh(1);
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        cb.AddQuad(b[i], b[j], t[j], t[i], (b[i] + b[j] + t[i] + t[j]) * 0.25f - centre);
    }
    cb.SetSubmesh(0);
    cb.AddBox({0, y1 + 0.02f, (rz0 + rz1) * 0.5f}, {tw * 2.04f, 0.045f, (rz1 - rz0) * 1.03f});
    if (MeshRenderer* r1 = RendererOn(gameObject(), "Cabin")) r1->mesh = cb.Build("Cabin");

    // Wheels: a tyre and a rim around the axle (the wheel object's x axis).
    MeshBuilder wb;
    wb.SetSubmesh(0);
    wb.AddCylinder({}, Vector3::Right(), r, ww, 16, true);
    wb.SetSubmesh(1);
    wb.AddCylinder({}, Vector3::Right(), r * 0.62f, ww * 1.04f, 10, false);
    std::shared_ptr<Mesh> wheel = wb.Build("Wheel");
    for (CarWheel* w : gameObject()->GetComponentsInChildren<CarWheel>(true))
        if (auto* mr = w->GetComponent<MeshRenderer>()) mr->mesh = wheel;

    // The patch under the car where the quality level draws no sun shadows.
    ContactShadow* shadow = GetComponent<ContactShadow>();
    if (!shadow) shadow = gameObject()->AddComponent<ContactShadow>();
    shadow->size = {2.0f * half + 0.5f, length + 0.7f};
}

}  // namespace chicane
