// TrackModel: geometry. Road, lines and kerbs on the (banked) road plane; grass run-off to the
// barriers; barrier walls; the ground beyond; scenery. Road, run-off, barriers and a base plane
// also go into the collision meshes.
#include <algorithm>
#include <cmath>

#include "platform/physics/track/TrackModelBuilder.h"

namespace chicane {

namespace {
const Color kRoad{0.24f, 0.24f, 0.26f, 1};
const Color kLine{0.95f, 0.95f, 0.95f, 1};
const Color kKerbRed{0.8f, 0.1f, 0.1f, 1};
const Color kKerbWhite{0.95f, 0.95f, 0.95f, 1};
const Color kGrass{0.28f, 0.52f, 0.22f, 1};
const Color kGround{0.25f, 0.45f, 0.2f, 1};
const Color kBarrier{0.72f, 0.72f, 0.74f, 1};
const Color kTrunk{0.4f, 0.27f, 0.15f, 1};
const Color kRock{0.5f, 0.47f, 0.43f, 1};
constexpr float kCollisionWallHeight = 3.0f;  // m: walls keep in cars that try to climb them

// Repeatable pseudo-random numbers for scenery placement (no global generator involved).
float Random01(uint32_t seed, uint32_t i) {
    uint32_t h = seed * 0x9E3779B9u ^ (i + 0x7F4A7C15u) * 0x85EBCA6Bu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

struct Writer {
    MeshData& mesh;
    CollisionMesh* road;
    CollisionMesh* ground;
    CollisionMesh* barrier;
    // Waypoints the drawn strips use (collision always uses every one). Waypoints lie about 2 m apart
    // so that tight bends and crests are smooth; on straights and gentle bends most of them add
    // triangles and nothing to see. Empty: every waypoint.
    std::vector<char> drawn;

    static void Collide(CollisionMesh* c, Vector3 a, Vector3 b, Vector3 d) {
        if (!c) return;
        uint32_t base = static_cast<uint32_t>(c->vertices.size());
        c->vertices.insert(c->vertices.end(), {a, b, d});
        c->indices.insert(c->indices.end(), {base, base + 1, base + 2});
    }

    // Closed strip joining a[k] and b[k] across, waypoint to waypoint; faces Cross(dir, b - a).
    void Strip(const std::string& material, CollisionMesh* col, const std::vector<Vector3>& a,
               const std::vector<Vector3>& b, const std::vector<Vector3>& dir, Color color, float vScale) {
        const size_t n = a.size();
        MeshData::SubMesh& sub = mesh.Sub(material);
        uint32_t first = static_cast<uint32_t>(mesh.positions.size());
        size_t pairs = 0;
        for (size_t k = 0; k < n; ++k) {
            if (k > 0 && drawn.size() == n && !drawn[k]) continue;
            Vector3 normal = Cross(dir[k], b[k] - a[k]).Normalized();
            float v = static_cast<float>(k) * vScale;
            mesh.AddVertex(a[k], normal, {0, v}, color);
            mesh.AddVertex(b[k], normal, {1, v}, color);
            ++pairs;
        }
        // The seam at the start line gets its own pair so its texture coordinates do not run back.
        Vector3 seamNormal = Cross(dir[0], b[0] - a[0]).Normalized();
        uint32_t seam = mesh.AddVertex(a[0], seamNormal, {0, static_cast<float>(n) * vScale}, color);
        mesh.AddVertex(b[0], seamNormal, {1, static_cast<float>(n) * vScale}, color);
        for (size_t k = 0; k < pairs; ++k) {
            uint32_t a0 = first + static_cast<uint32_t>(2 * k), b0 = a0 + 1;
            uint32_t a1 = k + 1 < pairs ? a0 + 2 : seam, b1 = a1 + 1;
            sub.indices.insert(sub.indices.end(), {a0, a1, b0, b0, a1, b1});
        }
        for (size_t k = 0; k < n; ++k) {
            size_t k1 = (k + 1) % n;
            Collide(col, a[k], a[k1], b[k]);
            Collide(col, b[k], a[k1], b[k1]);
        }
    }

    // Collision only: the same closed strip as Strip, not drawn.
    void CollideStrip(CollisionMesh* col, const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
        const size_t n = a.size();
        for (size_t k = 0; k < n; ++k) {
            size_t k1 = (k + 1) % n;
            Collide(col, a[k], a[k1], b[k]);
            Collide(col, b[k], a[k1], b[k1]);
        }
    }

    // Quad p0..p3 in order around its edge; turned to face `outward`.
    void Quad(const std::string& material, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 outward,
              Color color, CollisionMesh* col = nullptr) {
        Vector3 normal = Cross(p1 - p0, p2 - p0).Normalized();
        if (Dot(normal, outward) < 0) {
            std::swap(p1, p3);
            normal = -normal;
        }
        MeshData::SubMesh& sub = mesh.Sub(material);
        uint32_t i0 = mesh.AddVertex(p0, normal, {0, 0}, color);
        uint32_t i1 = mesh.AddVertex(p1, normal, {1, 0}, color);
        uint32_t i2 = mesh.AddVertex(p2, normal, {1, 1}, color);
        uint32_t i3 = mesh.AddVertex(p3, normal, {0, 1}, color);
        sub.indices.insert(sub.indices.end(), {i0, i1, i2, i0, i2, i3});
        Collide(col, p0, p1, p2);
        Collide(col, p0, p2, p3);
    }

    void Triangle(const std::string& material, Vector3 a, Vector3 b, Vector3 c, Vector3 outward,
                  Color color) {
        Vector3 normal = Cross(b - a, c - a).Normalized();
        if (Dot(normal, outward) < 0) {
            std::swap(b, c);
            normal = -normal;
        }
        MeshData::SubMesh& sub = mesh.Sub(material);
        uint32_t i0 = mesh.AddVertex(a, normal, {0, 0}, color);
        uint32_t i1 = mesh.AddVertex(b, normal, {1, 0}, color);
        uint32_t i2 = mesh.AddVertex(c, normal, {0.5f, 1}, color);
        sub.indices.insert(sub.indices.end(), {i0, i1, i2});
    }

    // Box standing on `base` (centre of its bottom face), turned `yaw` degrees about +Y.
    void Box(const std::string& material, Vector3 base, Vector3 size, float yaw, Color color) {
        Quaternion q = Quaternion::AngleAxis(yaw, Vector3::Up());
        Vector3 h = size * 0.5f;
        Vector3 c = base + Vector3::Up() * h.y;
        auto corner = [&](float sx, float sy, float sz) {
            return c + q * Vector3{sx * h.x, sy * h.y, sz * h.z};
        };
        for (int axis = 0; axis < 3; ++axis) {
            for (float s : {-1.0f, 1.0f}) {
                Vector3 n;
                n[axis] = s;
                Vector3 p[4];
                int u = (axis + 1) % 3, v = (axis + 2) % 3;
                const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
                for (int i = 0; i < 4; ++i) {
                    Vector3 l;
                    l[axis] = s;
                    l[u] = su[i];
                    l[v] = sv[i];
                    p[i] = corner(l.x, l.y, l.z);
                }
                if (axis == 1 && s < 0) continue;  // bottom face stands on the ground, never seen
                Quad(material, p[0], p[1], p[2], p[3], q * n, color);
            }
        }
    }

    void Tree(Vector3 base, float height, float seedValue) {
        Box("trunk", base, {0.35f, height * 0.4f, 0.35f}, seedValue * 90.0f, kTrunk);
        const int sides = 7;
        float r = height * 0.28f;
        Vector3 apex = base + Vector3::Up() * height;
        Vector3 ring = base + Vector3::Up() * (height * 0.3f);
        Color green{0.12f + 0.1f * seedValue, 0.35f + 0.15f * seedValue, 0.12f, 1};
        for (int j = 0; j < sides; ++j) {
            float a0 = 2.0f * kPi * static_cast<float>(j) / sides,
                  a1 = 2.0f * kPi * static_cast<float>(j + 1) / sides;
            Vector3 p0 = ring + Vector3{std::cos(a0) * r, 0, std::sin(a0) * r};
            Vector3 p1 = ring + Vector3{std::cos(a1) * r, 0, std::sin(a1) * r};
            Vector3 mid = (p0 + p1) * 0.5f - ring;
            Triangle("foliage", p0, p1, apex, mid.Normalized() + Vector3::Up() * 0.3f, green);
            Triangle("foliage", p0, p1, ring, -Vector3::Up(), green);
        }
    }
};
}  // namespace

bool TrackModel::Builder::KerbAt(int waypoint, bool left) const {
    const Waypoint& w = model.waypoints_[static_cast<size_t>(waypoint)];
    if (file.autoKerbs && std::fabs(w.curvature) > file.kerbMinCurvature) return true;
    float p = param[static_cast<size_t>(waypoint)];
    for (const TrackFile::KerbSection& k : file.kerbs) {
        if (k.side == (left ? TrackFile::Side::Right : TrackFile::Side::Left)) continue;
        float from = static_cast<float>(k.from), to = static_cast<float>(k.to);
        bool inside = from <= to ? (p >= from && p <= to) : (p >= from || p <= to);
        if (inside) return true;
    }
    return false;
}

void TrackModel::Builder::Geometry() {
    auto& wps = model.waypoints_;
    const size_t n = wps.size();
    MeshData& mesh = model.mesh_;
    model.collision_ = {
        // The barrier's friction scrubs a car's speed along the wall: one that glances off it slides less
        // far and rolls less often (measured: fewer rollovers from 0.3 up; above 1 cars stick to it).
        {"road", file.roadGrip, {}, {}}, {"ground", file.grassGrip, {}, {}}, {"barrier", 0.8f, {}, {}}};
    Writer out{mesh, &model.collision_[0], &model.collision_[1], &model.collision_[2]};
    const float off = file.barrierOffset, thick = 0.3f, margin = 30.0f;
    // The base plane lies below every part of the road and run-off, banked edges included.
    float lowest = model.minHeight_;
    for (const Waypoint& w : wps)
        lowest = std::min(lowest, w.position.y - std::fabs(w.right.y) * (w.width * 0.5f + off));
    const float baseY = lowest - 0.3f;

    std::vector<Vector3> dir(n), a(n), b(n);
    for (size_t k = 0; k < n; ++k) dir[k] = wps[k].direction;
    auto onRoad = [&](size_t k, float lateral, float lift = 0) {
        return wps[k].position + wps[k].right * lateral + wps[k].up * lift;
    };
    auto fill = [&](auto fa, auto fb) {
        for (size_t k = 0; k < n; ++k) a[k] = fa(k), b[k] = fb(k);
    };
    auto half = [&](size_t k) { return wps[k].width * 0.5f; };

    // Drawn waypoints: from each kept one, skip ahead while every rail point in between (centre, road
    // edges, barrier tops) stays within a couple of centimetres of the straight run to the next kept one,
    // and never by more than a few dozen metres (culling cells and per-vertex light stay fine-grained).
    {
        const float kTolerance = 0.02f, kMaxRun = 30.0f;
        const float reach = file.barrierOffset + thick;
        auto rail = [&](size_t k, int r) {
            switch (r) {
                case 0:
                    return wps[k].position;
                case 1:
                    return onRoad(k, -half(k));
                case 2:
                    return onRoad(k, half(k));
                case 3:
                    return onRoad(k, -half(k) - reach) + Vector3::Up() * file.barrierHeight;
                default:
                    return onRoad(k, half(k) + reach) + Vector3::Up() * file.barrierHeight;
            }
        };
        auto runHolds = [&](size_t from, size_t to) {  // to may be n (the start line again)
            size_t end = to % n;
            float span = Distance(wps[from].position, wps[end].position);
            if (span > kMaxRun) return false;
            for (size_t k = from + 1; k < to; ++k) {
                float t = float(k - from) / float(to - from);
                for (int r = 0; r < 5; ++r)
                    if (Distance(rail(k, r), Lerp(rail(from, r), rail(end, r), t)) > kTolerance) return false;
            }
            return true;
        };
        out.drawn.assign(n, 0);
        size_t kept = 0;
        out.drawn[0] = 1;
        while (kept < n) {
            size_t next = kept + 1;
            while (next < n && runHolds(kept, next + 1)) ++next;
            if (next < n) out.drawn[next] = 1;
            kept = next;
        }
    }

    // Road surface and its edge lines.
    fill([&](size_t k) { return onRoad(k, -half(k)); }, [&](size_t k) { return onRoad(k, half(k)); });
    out.Strip("road", out.road, a, b, dir, kRoad, 0.25f);
    fill([&](size_t k) { return onRoad(k, -half(k) + 0.2f, 0.015f); },
         [&](size_t k) { return onRoad(k, -half(k) + 0.35f, 0.015f); });
    out.Strip("line", nullptr, a, b, dir, kLine, 0.25f);
    fill([&](size_t k) { return onRoad(k, half(k) - 0.35f, 0.015f); },
         [&](size_t k) { return onRoad(k, half(k) - 0.2f, 0.015f); });
    out.Strip("line", nullptr, a, b, dir, kLine, 0.25f);
    {
        const Waypoint& w = wps[0];
        Vector3 l = onRoad(0, -half(0), 0.02f), r = onRoad(0, half(0), 0.02f);
        out.Quad("line", l, r, r + w.direction * 0.8f, l + w.direction * 0.8f, w.up, kLine);
    }

    // Run-off between road edge and barrier, on the road's plane.
    fill([&](size_t k) { return onRoad(k, -half(k) - off); }, [&](size_t k) { return onRoad(k, -half(k)); });
    out.Strip("grass", out.ground, a, b, dir, kGrass, 0.25f);
    fill([&](size_t k) { return onRoad(k, half(k)); }, [&](size_t k) { return onRoad(k, half(k) + off); });
    out.Strip("grass", out.ground, a, b, dir, kGrass, 0.25f);

    // Kerbs: red and white blocks, one waypoint long, just above road level.
    const float kw = file.kerbWidth;
    for (size_t k = 0; k < n; ++k) {
        size_t k1 = (k + 1) % n;
        Color c = (k % 2 == 0) ? kKerbRed : kKerbWhite;
        for (bool left : {true, false}) {
            if (!KerbAt(static_cast<int>(k), left)) continue;
            float s = left ? -1.0f : 1.0f;
            Vector3 p0 = onRoad(k, s * half(k), 0.03f), p1 = onRoad(k1, s * half(k1), 0.03f);
            Vector3 p2 = onRoad(k1, s * (half(k1) + kw), 0.03f), p3 = onRoad(k, s * (half(k) + kw), 0.03f);
            out.Quad("kerb", p0, p1, p2, p3, wps[k].up, c, out.road);
        }
    }

    // Barriers: inner face, top and outer face of a wall standing on the run-off's outer edge.
    const float h = file.barrierHeight;
    for (bool left : {true, false}) {
        float s = left ? -1.0f : 1.0f;
        std::vector<Vector3> inner(n), outer(n);
        for (size_t k = 0; k < n; ++k) {
            inner[k] = onRoad(k, s * (half(k) + off));
            outer[k] = inner[k] + flatRight[k] * (s * thick);
        }
        auto up = [&](const std::vector<Vector3>& v) {
            std::vector<Vector3> r(v);
            for (Vector3& p : r) p.y += h;
            return r;
        };
        std::vector<Vector3> innerTop = up(inner), outerTop = up(outer);
        // Strip faces Cross(dir, b - a): the inner face must look back at the road. The collision
        // wall stands taller than the one drawn, so a car that climbs it still stays in.
        std::vector<Vector3> innerWall = inner, outerWall = outer;
        for (Vector3& p : innerWall) p.y += kCollisionWallHeight;
        for (Vector3& p : outerWall) p.y += kCollisionWallHeight;
        if (left) {
            out.Strip("barrier", nullptr, innerTop, inner, dir, kBarrier, 0.25f);
            out.Strip("barrier", nullptr, outerTop, innerTop, dir, kBarrier, 0.25f);
            out.Strip("barrier", nullptr, outer, outerTop, dir, kBarrier, 0.25f);
            out.CollideStrip(out.barrier, innerWall, inner);
            out.CollideStrip(out.barrier, outer, outerWall);
        } else {
            out.Strip("barrier", nullptr, inner, innerTop, dir, kBarrier, 0.25f);
            out.Strip("barrier", nullptr, innerTop, outerTop, dir, kBarrier, 0.25f);
            out.Strip("barrier", nullptr, outerTop, outer, dir, kBarrier, 0.25f);
            out.CollideStrip(out.barrier, inner, innerWall);
            out.CollideStrip(out.barrier, outerWall, outer);
        }
        // Ground beyond the barrier, falling gently away and kept just below any road level it
        // may pass under elsewhere on a twisty layout.
        std::vector<Vector3> far(n), near(n);
        for (size_t k = 0; k < n; ++k) {
            near[k] = outer[k] - Vector3::Up() * 0.05f;
            far[k] = outer[k] + flatRight[k] * (s * margin);
            far[k].y = LerpF(wps[k].position.y, baseY, 0.5f) - 0.1f;
        }
        if (left)
            out.Strip("grass", nullptr, far, near, dir, kGround, 0.25f);
        else
            out.Strip("grass", nullptr, near, far, dir, kGround, 0.25f);
    }

    // Base plane under everything: the infield and a net for anything that leaves the circuit.
    Vector3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
    for (const Waypoint& w : wps) {
        lo.x = std::min(lo.x, w.position.x), lo.z = std::min(lo.z, w.position.z);
        hi.x = std::max(hi.x, w.position.x), hi.z = std::max(hi.z, w.position.z);
    }
    lo = lo - Vector3{300, 0, 300}, hi = hi + Vector3{300, 0, 300};
    out.Quad("ground", {lo.x, baseY, lo.z}, {lo.x, baseY, hi.z}, {hi.x, baseY, hi.z}, {hi.x, baseY, lo.z},
             Vector3::Up(), kGround, out.ground);

    // Scenery.
    const float L = model.length_;
    auto clearOfRoad = [&](Vector3 p, float extra) {
        return DistanceToCentre(p) > 0.5f * file.roadWidth + off + extra;
    };
    uint32_t serial = 0;
    for (const TrackFile::Scenery& s : file.scenery) {
        using Kind = TrackFile::Scenery::Kind;
        std::vector<float> sides;
        if (s.side != TrackFile::Side::Right) sides.push_back(-1);
        if (s.side != TrackFile::Side::Left) sides.push_back(1);
        uint32_t seed = static_cast<uint32_t>(s.seed);
        if (s.kind == Kind::Trees || s.kind == Kind::Rocks) {
            float to = s.to < 0 ? L : std::min(s.to, L);
            for (float d = s.from; d < to; d += s.spacing) {
                for (float side : sides) {
                    uint32_t i = serial++;
                    float along = d + (Random01(seed, i * 3) - 0.5f) * s.spacing * 0.6f;
                    int idx = model.IndexAt(along);
                    const Waypoint& w = wps[static_cast<size_t>(idx)];
                    float lateral = w.width * 0.5f + off + s.offset + Random01(seed, i * 3 + 1) * s.depth;
                    Vector3 p =
                        model.CentreAt(along) + flatRight[static_cast<size_t>(idx)] * (side * lateral);
                    p.y =
                        LerpF(w.position.y, baseY, Clamp01((lateral - w.width * 0.5f - off) / margin) * 0.5f);
                    if (!clearOfRoad(p, 2.5f)) continue;
                    float r = Random01(seed, i * 3 + 2);
                    std::vector<size_t> before;
                    for (const MeshData::SubMesh& sub : mesh.subMeshes) before.push_back(sub.indices.size());
                    if (s.kind == Kind::Trees)
                        out.Tree(p, 7.0f + 6.0f * r, r);
                    else
                        out.Box("rock", p - Vector3::Up() * 0.3f,
                                {1.5f + 2 * r, 1.0f + 1.5f * r, 1.5f + 2.5f * r}, r * 360.0f, kRock);
                    // Trees and rocks are optional: lower quality levels draw only a share of them.
                    float rank = Random01(seed ^ 0x5DEECE6u, i);
                    for (size_t m = 0; m < mesh.subMeshes.size(); ++m) {
                        MeshData::SubMesh& sub = mesh.subMeshes[m];
                        size_t from = (m < before.size() ? before[m] : 0) / 3, to = sub.indices.size() / 3;
                        if (to == from) continue;
                        sub.rank.resize(from, -1.0f);
                        sub.rank.resize(to, rank);
                    }
                }
            }
            continue;
        }
        for (float side : sides) {
            int idx = model.IndexAt(s.at);
            const Waypoint& w = wps[static_cast<size_t>(idx)];
            float yaw = std::atan2(w.direction.x, w.direction.z) * kRad2Deg;
            Vector3 right = flatRight[static_cast<size_t>(idx)];
            float edge = w.width * 0.5f + off + thick + 2.0f;
            if (s.kind == Kind::Stand) {
                // Stepped seating rising away from the road, with a back wall and a roof.
                const int rows = 6;
                for (int row = 0; row < rows; ++row) {
                    Vector3 base = w.position + right * (side * (edge + 0.5f + static_cast<float>(row)));
                    out.Box("stand", base, {1.0f, 0.6f * static_cast<float>(row + 1), s.length}, yaw,
                            s.color);
                }
                Vector3 back = w.position + right * (side * (edge + rows + 0.6f));
                out.Box("stand", back, {0.3f, 0.6f * rows + 3.0f, s.length}, yaw, s.color);
                Vector3 roof =
                    w.position + right * (side * (edge + rows * 0.5f)) + Vector3::Up() * (0.6f * rows + 3.0f);
                out.Box("stand", roof, {static_cast<float>(rows) + 1.5f, 0.2f, s.length + 2.0f}, yaw,
                        s.color);
                continue;
            }
            Vector3 size = s.size;
            if (s.kind == Kind::Tower && s.size == Vector3{12, 10, 12}) size = {4, 22, 4};
            Vector3 base =
                s.position ? *s.position : w.position + right * (side * (edge + s.offset + size.x * 0.5f));
            if (!s.position) base.y = w.position.y;
            out.Box("building", base, size, s.position ? s.rotation : yaw + s.rotation, s.color);
            if (s.position) break;  // a placed item stands once, whatever the side
        }
    }
}

}  // namespace chicane
