#include "platform/racing/CarModel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/physics/vehicle/VehicleSpec.h"
#include "platform/racing/CarBody.h"
#include "platform/racing/CarWheel.h"
#include "platform/racing/ContactShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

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
        .Field("archFlare", &CarModel::archFlare)
        .Field("roundness", &CarModel::roundness)
        .Field("stripes", &CarModel::stripes)
        .Field("scoop", &CarModel::scoop);
}

namespace {
enum BodyPart { kPaint = 0, kTrim = 1, kHeadlight = 2, kBrakeLight = 3 };

// One cross-section of the body: at `z`, from `bottom` to `top`, `half` wide.
struct Section {
    float z, bottom, top, half;
};

// The outline of a cross-section, once round: a bevelled rounded box, slightly narrower at the top
// (tumblehome), as points with their outward normals in the section's plane, from the bottom's middle
// up the right side, over the top and down the left.
struct Ring {
    std::vector<Vector2> p, n;
};

Ring Outline(const Section& s, float roundness, int arc) {
    const float h = s.top - s.bottom;
    const float rb = std::min(0.06f, h * 0.2f);
    const float rt = std::clamp(roundness, 0.0f, 1.5f) * std::min(h * 0.42f, s.half * 0.35f);
    const float th = s.half * 0.95f;  // half width at the shoulders' top
    Ring right;
    auto add = [&](float x, float y, float nx, float ny) {
        right.p.push_back({x, y});
        float l = std::sqrt(nx * nx + ny * ny);
        right.n.push_back({nx / l, ny / l});
    };
    add(0, s.bottom, 0, -1);
    add(s.half - rb, s.bottom, 0.2f, -1);
    add(s.half, s.bottom + rb, 1, -0.2f);
    add(s.half, s.bottom + h * 0.55f, 1, 0);
    for (int i = 0; i <= arc; ++i) {
        float a = 0.5f * kPi * static_cast<float>(i) / arc;
        float ca = std::cos(a), sa = std::sin(a);
        add(th - rt + rt * ca, s.top - rt + rt * sa, ca + 0.08f, sa);
    }
    add(0, s.top, 0, 1);
    Ring ring = right;
    for (int i = static_cast<int>(right.p.size()) - 2; i >= 1; --i) {
        ring.p.push_back({-right.p[size_t(i)].x, right.p[size_t(i)].y});
        ring.n.push_back({-right.n[size_t(i)].x, right.n[size_t(i)].y});
    }
    return ring;
}

// Joins consecutive sections into a closed hull shaded round, with flat end caps.
void Loft(MeshBuilder& mb, const std::vector<Section>& s, float roundness, int arc = 2) {
    std::vector<Ring> rings;
    for (const Section& c : s) rings.push_back(Outline(c, roundness, arc));
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        const Ring &a = rings[i], &b = rings[i + 1];
        const size_t m = a.p.size();
        for (size_t k = 0; k < m; ++k) {
            size_t k1 = (k + 1) % m;
            Vector3 p0{a.p[k].x, a.p[k].y, s[i].z}, p1{a.p[k1].x, a.p[k1].y, s[i].z};
            Vector3 p2{b.p[k1].x, b.p[k1].y, s[i + 1].z}, p3{b.p[k].x, b.p[k].y, s[i + 1].z};
            // Normals lean forward or back where the hull narrows or falls along its length.
            auto normal = [&](Vector2 n2, Vector3 from, Vector3 to) {
                Vector3 n{n2.x, n2.y, 0}, t = (to - from).Normalized();
                return (n - t * Dot(n, t)).Normalized();
            };
            mb.AddSmoothQuad(p0, p1, p2, p3, normal(a.n[k], p0, p3), normal(a.n[k1], p1, p2),
                             normal(b.n[k1], p1, p2), normal(b.n[k], p0, p3));
        }
    }
    for (int end = 0; end < 2; ++end) {
        const Ring& r = end == 0 ? rings.front() : rings.back();
        float z = end == 0 ? s.front().z : s.back().z;
        Vector3 facing{0, 0, end == 0 ? -1.0f : 1.0f};
        Vector3 centre{0, (s[end == 0 ? 0 : s.size() - 1].top + s[end == 0 ? 0 : s.size() - 1].bottom) * 0.5f, z};
        for (size_t k = 0; k < r.p.size(); ++k) {
            size_t k1 = (k + 1) % r.p.size();
            mb.AddTriangle(centre, {r.p[k].x, r.p[k].y, z}, {r.p[k1].x, r.p[k1].y, z}, facing);
        }
    }
}

MeshRenderer* RendererOn(SceneObject* car, const char* child) {
    Transform* t = car->transform.Find(child);
    return t ? t->gameObject()->GetComponent<MeshRenderer>() : nullptr;
}
}  // namespace

void CarModel::Show(bool far) {
    if (far) BakeFar();
    if (far == farShown_) return;
    farShown_ = far;
    // Near: the detailed parts, each with its own materials. Far: the one baked mesh in their place.
    if (MeshRenderer* r = RendererOn(gameObject(), "Body")) r->SetEnabled(!far);
    if (MeshRenderer* r = RendererOn(gameObject(), "Cabin")) r->SetEnabled(!far);
    for (CarWheel* w : gameObject()->GetComponentsInChildren<CarWheel>(true))
        if (auto* mr = w->GetComponent<MeshRenderer>()) mr->SetEnabled(!far);
    if (farRenderer_) farRenderer_->SetEnabled(far);
}

uint64_t CarModel::PartsVersion() {
    // Every material change bumps its version, so a sum over the parts tells a repaint.
    uint64_t v = 1;
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true)) {
        if (r == farRenderer_) continue;
        for (const auto& m : r->sharedMaterials)
            if (m) v += m->version() + m->serial() * 7919;
    }
    return v;
}

void CarModel::BakeFar() {
    if (!farRenderer_ || !far_.body) return;
    const uint64_t version = PartsVersion();
    if (version == bakedVersion_ && farMesh_) return;
    bakedVersion_ = version;

    struct Part {
        MeshRenderer* renderer;
        Mesh* mesh;
        Matrix4 toCar;
    };
    std::vector<Part> parts;
    const Transform& root = transform();
    const Matrix4 fromWorld = root.localToWorldMatrix().Inverse();
    if (MeshRenderer* r = RendererOn(gameObject(), "Body"))
        parts.push_back({r, far_.body.get(), fromWorld * r->transform().localToWorldMatrix()});
    if (MeshRenderer* r = RendererOn(gameObject(), "Cabin"))
        parts.push_back({r, far_.cabin.get(), fromWorld * r->transform().localToWorldMatrix()});
    // Wheels at rest: upright and unsteered where they stand now.
    for (CarWheel* w : gameObject()->GetComponentsInChildren<CarWheel>(true))
        if (auto* mr = w->GetComponent<MeshRenderer>())
            parts.push_back({mr, far_.wheel.get(),
                             Matrix4::TRS(root.InverseTransformPoint(w->transform().position()), Quaternion::Identity(),
                                          {1, 1, 1})});

    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uvs;
    std::vector<Color32> colors;
    std::vector<uint32_t> plain, brake;
    std::shared_ptr<Material> brakeMaterial;
    for (const Part& part : parts) {
        if (!part.mesh) continue;
        const Mesh& m = *part.mesh;
        const auto& materials = part.renderer->materials();
        const auto base = uint32_t(positions.size());
        for (size_t i = 0; i < m.vertices().size(); ++i) {
            positions.push_back(part.toCar.MultiplyPoint(m.vertices()[i]));
            Vector3 n = i < m.normals().size() ? part.toCar.MultiplyVector(m.normals()[i]) : Vector3::Up();
            normals.push_back(n.SqrLength() > 0 ? n.Normalized() : Vector3::Up());
            uvs.push_back(i < m.uv().size() ? m.uv()[i] : Vector2{});
            colors.push_back(i < m.colors().size() ? m.colors()[i] : Color32{});
        }
        // Each submesh's vertices take its material's colour (lights also their glow); a vertex two
        // submeshes share keeps the first one's.
        std::vector<bool> tinted(m.vertices().size(), false);
        for (int sub = 0; sub < std::min(m.subMeshCount(), int(materials.size())); ++sub) {
            const std::shared_ptr<Material>& mat = materials[size_t(sub)];
            if (!mat) continue;
            const std::vector<uint32_t>& tris = m.GetTriangles(sub);
            const bool isBrake = mat->name == "BrakeLight";
            if (isBrake && !brakeMaterial) brakeMaterial = mat;
            Color tint = mat->color();
            if (mat->HasProperty("_EmissionColor")) {
                const Color glow = mat->GetColor("_EmissionColor");
                tint = {tint.r + glow.r, tint.g + glow.g, tint.b + glow.b, 1};
            }
            for (uint32_t index : tris) {
                if (index >= tinted.size()) continue;
                (isBrake ? brake : plain).push_back(base + index);
                if (isBrake || tinted[index]) continue;
                tinted[index] = true;
                Color c = colors[base + index].ToColor();
                colors[base + index] = Color32::FromColor({c.r * tint.r, c.g * tint.g, c.b * tint.b, 1});
            }
        }
    }
    if (!farMesh_) farMesh_ = std::make_shared<Mesh>();
    farMesh_->name = gameObject()->name + " (far)";
    farMesh_->SetVertices(std::move(positions));
    farMesh_->SetNormals(std::move(normals));
    farMesh_->SetUVs(std::move(uvs));
    farMesh_->SetColors(std::move(colors));
    farMesh_->SetSubMeshCount(2);
    farMesh_->SetTriangles(std::move(plain), 0);
    farMesh_->SetTriangles(std::move(brake), 1);
    farMesh_->RecalculateBounds();
    farRenderer_->mesh = farMesh_;
    if (farRenderer_->sharedMaterials.size() < 2) farRenderer_->sharedMaterials.resize(2);
    farRenderer_->sharedMaterials[1] = brakeMaterial;
}

void CarModel::LateUpdate() {
    // Cars away from the camera are drawn as one plain mesh: their details would cover a few pixels,
    // and every draw and triangle costs a software renderer.
    Camera* cam = Camera::main();
    if (!cam || !fine_.body) return;
    float d = Distance(cam->transform().position(), transform().position());
    Show(farShown_ ? d > farDistance - 3.0f : d > farDistance);
}

void CarModel::Awake() {
    CarBody* body = GetComponent<CarBody>();
    VehicleSpec fallback;
    Build(body ? body->vehicleSpec() : fallback);
}

CarModel::Look CarModel::Make(const VehicleSpec& spec, bool fine) const {
    Look look;
    const float length = spec.size.z;
    const float r = spec.wheelRadius, ww = spec.wheelWidth;
    float track = 0;
    for (const Vector3& w : spec.wheelPositions) track = std::max(track, std::fabs(w.x));
    // The body reaches just past the wheel centres: the outer half of each tyre shows below its arch.
    const float half = std::min(spec.size.x * 0.5f, track + 0.03f);
    const float zt = -length * 0.5f, zn = length * 0.5f;
    const float bottom = clearance, top = clearance + bodyHeight;
    const float cl = std::max(0.5f, cabinLength * length), cz = cabinOffset * length;

    // The body's profile along its length (t: 0 tail .. 1 nose): the top falls toward both ends, the
    // ends are narrower and lifted off the ground.
    auto smooth = [](float x) {
        x = std::clamp(x, 0.0f, 1.0f);
        return x * x * (3 - 2 * x);
    };
    auto sectionAt = [&](float t) {
        float z = LerpF(zt, zn, t);
        float y = top;
        if (t < 0.3f) y -= (tailDrop + 0.05f) * (1 - smooth(t / 0.3f));
        const float cowl = std::clamp((cz + cl * 0.5f - zt) / length, 0.45f, 0.75f);
        if (t > cowl) y -= noseDrop * std::pow((t - cowl) / (1 - cowl), 1.4f);
        float w = half * (1 - 0.07f * (1 - smooth(t / 0.12f)) - 0.1f * smooth((t - 0.82f) / 0.18f));
        float b = bottom + 0.08f * (1 - smooth(t / 0.08f)) + 0.07f * smooth((t - 0.9f) / 0.1f);
        return Section{z, b, y, w};
    };
    static const std::vector<float> kFine = {0, 0.025f, 0.08f, 0.16f, 0.27f, 0.4f, 0.52f, 0.63f, 0.73f, 0.82f, 0.9f, 0.96f, 1};
    static const std::vector<float> kCoarse = {0, 0.06f, 0.25f, 0.52f, 0.73f, 0.9f, 1};
    std::vector<Section> sections;
    for (float t : fine ? kFine : kCoarse) sections.push_back(sectionAt(t));
    auto topAt = [&](float z) { return sectionAt((z - zt) / length).top; };

    MeshBuilder mb;
    mb.SetSubmesh(kPaint);
    Loft(mb, sections, roundness, fine ? 2 : 1);
    // Arches over the wheels: a flared lip following the tyre's curve.
    for (const Vector3& w : spec.wheelPositions) {
        float side = w.x < 0 ? -1.0f : 1.0f;
        const int seg = fine ? 5 : 3;
        const float ar = r * 1.16f, x0 = side * (half - 0.02f), x1 = side * (half + archFlare);
        for (int i = 0; i < seg; ++i) {
            float a0 = kPi * static_cast<float>(i) / seg, a1 = kPi * static_cast<float>(i + 1) / seg;
            Vector3 d0{0, std::sin(a0), std::cos(a0)}, d1{0, std::sin(a1), std::cos(a1)};
            Vector3 c{0, w.y, w.z};
            Vector3 i0 = c + d0 * ar + Vector3{x0, 0, 0}, i1 = c + d1 * ar + Vector3{x0, 0, 0};
            Vector3 o0 = c + d0 * ar + Vector3{x1, 0, 0}, o1 = c + d1 * ar + Vector3{x1, 0, 0};
            Vector3 u0 = c + d0 * (ar + 0.07f) + Vector3{x0, 0, 0}, u1 = c + d1 * (ar + 0.07f) + Vector3{x0, 0, 0};
            mb.AddSmoothQuad(i0, i1, o1, o0, -d0, -d1, -d1, -d0);  // the arch's underside, over the tyre
            mb.AddSmoothQuad(o0, o1, u1, u0, d0 + Vector3{side, 0, 0}, d1 + Vector3{side, 0, 0},
                             d1 + Vector3{side * 0.5f, 0, 0}, d0 + Vector3{side * 0.5f, 0, 0});
        }
    }
    if (scoop) {
        float z = LerpF(cz + cl * 0.5f, zn, 0.35f);
        mb.AddTaperedBox({0, topAt(z) + 0.04f, z}, {half * 0.55f, 0.1f, 0.6f}, 0.15f, 0.3f);
    }
    // Mirrors on short stalks at the cabin's front corners.
    const float bw = half * cabinWidth;
    const float mz = cz + cl * 0.5f - windscreenRake * 0.35f;
    for (float side : {-1.0f, 1.0f}) {
        if (!fine) break;
        mb.AddBox({side * (bw + 0.11f), top + 0.08f, mz}, {0.13f, 0.1f, 0.15f});
        mb.AddBox({side * (bw + 0.02f), top + 0.03f, mz}, {0.12f, 0.07f, 0.08f});
    }
    if (wing > 0) {
        // The wing: a slightly tilted blade between two end plates.
        Quaternion tilt = Quaternion::AngleAxis(-8.0f, Vector3::Right());
        mb.AddBox({0, top + wing, zt + 0.22f}, {half * 1.9f, 0.04f, 0.36f}, tilt);
    }

    mb.SetSubmesh(kTrim);
    mb.AddBox({0, bottom + 0.09f, zn + 0.01f}, {half * 1.8f, 0.16f, 0.12f});   // front bumper
    mb.AddBox({0, bottom + 0.02f, zn - 0.06f}, {half * 1.85f, 0.03f, 0.3f});   // splitter
    mb.AddBox({0, bottom + 0.14f, zt - 0.01f}, {half * 1.78f, 0.16f, 0.12f});  // rear bumper
    mb.AddBox({0, bottom + 0.04f, zt + 0.08f}, {half * 1.4f, 0.06f, 0.2f});    // diffuser
    const float grilleY = sectionAt(0.99f).top - 0.5f * (sectionAt(0.99f).top - sectionAt(0.99f).bottom);
    mb.AddBox({0, grilleY, zn + 0.005f}, {half * 0.9f, 0.1f, 0.05f});  // grille
    for (float side : {-1.0f, 1.0f})  // exhaust pipes
        if (fine) mb.AddCylinder({side * half * 0.55f, bottom + 0.1f, zt - 0.02f}, Vector3::Forward(), 0.04f, 0.14f, 8);
    const float skirtFront = spec.wheelPositions[0].z - r * 1.2f, skirtBack = spec.wheelPositions[2].z + r * 1.2f;
    if (skirtFront > skirtBack)
        for (float side : {-1.0f, 1.0f})
            mb.AddBox({side * (half + 0.005f), bottom + 0.05f, (skirtFront + skirtBack) * 0.5f},
                      {0.04f, 0.1f, skirtFront - skirtBack});
    for (float side : {-1.0f, 1.0f})  // mirror glass backs
        if (fine) mb.AddBox({side * (bw + 0.11f), top + 0.08f, mz - 0.076f}, {0.11f, 0.08f, 0.005f});
    if (wing > 0)
        for (float side : {-1.0f, 1.0f}) {
            mb.AddBox({side * half * 0.6f, top + wing * 0.5f, zt + 0.25f}, {0.05f, wing, 0.1f});
            mb.AddBox({side * half * 0.96f, top + wing, zt + 0.22f}, {0.03f, 0.16f, 0.42f});  // end plates
        }
    // Stripes in the livery's trim colour, laid just over the paint.
    auto stripe = [&](float x0, float x1, float z0, float z1) {
        const int steps = fine ? 6 : 2;
        for (int i = 0; i < steps; ++i) {
            float za = LerpF(z0, z1, static_cast<float>(i) / steps), zb = LerpF(z0, z1, static_cast<float>(i + 1) / steps);
            float ya = topAt(za) + 0.006f, yb = topAt(zb) + 0.006f;
            mb.AddQuad({x0, ya, za}, {x1, ya, za}, {x1, yb, zb}, {x0, yb, zb}, Vector3::Up());
        }
    };
    const float cabinBack = cz - cl * 0.5f, cabinFront = cz + cl * 0.5f;
    if (stripes == 1)
        for (float side : {-1.0f, 1.0f}) {
            stripe(side * half * 0.1f, side * half * 0.28f, cabinFront, zn - 0.02f);
            stripe(side * half * 0.1f, side * half * 0.28f, zt + 0.02f, cabinBack);
        }
    if (stripes == 2)
        for (float side : {-1.0f, 1.0f}) {
            float y = bottom + bodyHeight * 0.5f;
            mb.AddQuad({side * (half + 0.004f), y, zt + 0.3f}, {side * (half + 0.004f), y, zn - 0.4f},
                       {side * (half + 0.004f), y + 0.1f, zn - 0.4f}, {side * (half + 0.004f), y + 0.1f, zt + 0.3f},
                       {side, 0, 0});
        }

    mb.SetSubmesh(kHeadlight);
    const Section nose = sectionAt(0.97f);
    for (float side : {-1.0f, 1.0f})
        mb.AddBox({side * nose.half * 0.6f, nose.top - 0.03f, nose.z - 0.02f}, {nose.half * 0.55f, 0.1f, 0.26f},
                  Quaternion::AngleAxis(side * 10.0f, Vector3::Up()));
    mb.SetSubmesh(kBrakeLight);
    const Section tail = sectionAt(0.02f);
    for (float side : {-1.0f, 1.0f})
        mb.AddBox({side * tail.half * 0.64f, tail.top - 0.07f, zt + 0.03f}, {tail.half * 0.55f, 0.08f, 0.08f});
    mb.AddBox({0, tail.top - 0.07f, zt + 0.025f}, {tail.half * 0.5f, 0.025f, 0.06f});  // the light bar between
    look.body = mb.Build(fine ? "Body" : "Body (far)");

    // Cabin: glass with a raked windscreen and rear window, painted pillars, under a rounded roof.
    MeshBuilder cb;
    const float tw = bw * 0.82f;
    const float z0 = cabinBack, z1 = cabinFront;
    const float rz0 = z0 + rearRake, rz1 = std::max(rz0 + 0.2f, z1 - windscreenRake);
    const float y0 = top - 0.02f, y1 = top + cabinHeight;
    std::array<Vector3, 4> b{Vector3{-bw, y0, z0}, Vector3{bw, y0, z0}, Vector3{bw, y0, z1}, Vector3{-bw, y0, z1}};
    std::array<Vector3, 4> t{Vector3{-tw, y1, rz0}, Vector3{tw, y1, rz0}, Vector3{tw, y1, rz1}, Vector3{-tw, y1, rz1}};
    Vector3 centre{0, (y0 + y1) * 0.5f, cz};
    cb.SetSubmesh(1);
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        cb.AddQuad(b[i], b[j], t[j], t[i], (b[i] + b[j] + t[i] + t[j]) * 0.25f - centre);
    }
    cb.SetSubmesh(0);
    // Pillars: at the windscreen's and rear window's edges, and one between the side windows.
    auto pillar = [&](Vector3 lo, Vector3 hi, Vector3 out, float width) {
        Vector3 up = (hi - lo).Normalized();
        Vector3 across = Cross(up, out).Normalized() * (width * 0.5f);
        Vector3 o = out * 0.012f;
        cb.AddQuad(lo - across + o, lo + across + o, hi + across + o, hi - across + o, out);
    };
    for (int side = 0; side < 2 && fine; ++side) {
        float sx = side == 0 ? -1.0f : 1.0f;
        int front = side == 0 ? 3 : 2, back = side == 0 ? 0 : 1;
        Vector3 outSide{sx, 0.25f, 0};
        pillar(b[front], t[front], (outSide + Vector3{0, 0, 0.6f}).Normalized(), 0.09f);
        pillar(b[back], t[back], (outSide + Vector3{0, 0, -0.6f}).Normalized(), 0.16f);
        Vector3 midLo = (b[front] + b[back]) * 0.5f, midHi = (t[front] + t[back]) * 0.5f;
        pillar(midLo, midHi, outSide.Normalized(), 0.08f);
    }
    // The roof: a shallow dome over the glass.
    {
        const float rl = (rz1 - rz0) * 1.03f, rzc = (rz0 + rz1) * 0.5f, ry = y1 + 0.005f;
        std::vector<Section> roof;
        for (float k : {-0.5f, 0.0f, 0.5f})
            roof.push_back({rzc + k * rl, ry, ry + 0.045f * (1.0f - std::fabs(k)) + 0.02f, tw * 1.03f});
        Loft(cb, roof, 1.4f, fine ? 2 : 1);
    }
    look.cabin = cb.Build(fine ? "Cabin" : "Cabin (far)");

    // Wheels: a tyre and a rim with spokes around the axle (the wheel object's x axis); the spokes show the
    // wheel turning.
    MeshBuilder wb;
    wb.SetSubmesh(0);
    wb.AddCylinder({}, Vector3::Right(), r, ww, fine ? 14 : 9, true);
    wb.SetSubmesh(1);
    wb.SetColor(Color{0.35f, 0.35f, 0.37f, 1});  // the rim's barrel, darker than its face
    wb.AddCylinder({}, Vector3::Right(), r * 0.66f, ww * 1.02f, fine ? 10 : 6, true);
    wb.SetColor(Color{1, 1, 1, 1});
    // Five spokes on each face, flat on it (the same wheel turns either face outward).
    for (float side : {-1.0f, 1.0f}) {
        if (!fine) break;
        float x = side * ww * 0.515f;
        for (int i = 0; i < 5; ++i) {
            Quaternion q = Quaternion::AngleAxis(72.0f * static_cast<float>(i), Vector3::Right());
            Vector3 a = q * Vector3{0, r * 0.1f, -r * 0.07f}, b = q * Vector3{0, r * 0.1f, r * 0.07f};
            Vector3 c = q * Vector3{0, r * 0.64f, r * 0.05f}, d = q * Vector3{0, r * 0.64f, -r * 0.05f};
            Vector3 o{x, 0, 0};
            wb.AddQuad(o + a, o + b, o + c, o + d, {side, 0, 0});
        }
    }
    look.wheel = wb.Build(fine ? "Wheel" : "Wheel (far)");
    return look;
}

void CarModel::Build(const VehicleSpec& spec) {
    fine_ = Make(spec, true);
    far_ = Make(spec, false);
    if (MeshRenderer* r = RendererOn(gameObject(), "Body")) r->mesh = fine_.body;
    if (MeshRenderer* r = RendererOn(gameObject(), "Cabin")) r->mesh = fine_.cabin;
    for (CarWheel* w : gameObject()->GetComponentsInChildren<CarWheel>(true))
        if (auto* mr = w->GetComponent<MeshRenderer>()) mr->mesh = fine_.wheel;
    // The far look's renderer: one plain lit material with the colours in the vertices (a repaint of
    // the car's paint does not reach it: it is baked again instead), and the body's brake lights.
    if (SceneObject* far = CreateObject("Far", &transform())) {
        farRenderer_ = far->AddComponent<MeshRenderer>();
        auto plain = std::make_shared<Material>(Shader::Find("lit"));
        plain->name = "Far";
        plain->SetFloat("_Glossiness", 0.6f);
        plain->SetFloat("_Specular", 0.4f);
        plain->SetFloat("_Reflect", 0.15f);
        farRenderer_->sharedMaterials = {plain, nullptr};
        farRenderer_->SetEnabled(false);
        BakeFar();
    }
    farShown_ = false;
    float track = 0;
    for (const Vector3& w : spec.wheelPositions) track = std::max(track, std::fabs(w.x));
    const float half = std::min(spec.size.x * 0.5f, track + 0.03f);
    const float length = spec.size.z;
    // The patch under the car where the quality level draws no sun shadows.
    ContactShadow* shadow = GetComponent<ContactShadow>();
    if (!shadow) shadow = gameObject()->AddComponent<ContactShadow>();
    shadow->size = {2.0f * half + 0.5f, length + 0.7f};
}

}  // namespace chicane
