// TrackModel: geometry. Road, lines, the start line and grid boxes, kerbs on the (banked) road plane;
// grass run-off to the barriers, gravel on the outside of corners; barrier walls with a fence and tyre
// walls; the ground beyond rising into hills; the track's theme (start gantry, billboards, harbour quay,
// canyon walls, woods, stands); scenery. Road, run-off, barriers and a flat base plane go into the
// collision meshes; nothing beyond the barriers collides.
#include <algorithm>
#include <cmath>

#include "platform/physics/track/TrackModelBuilder.h"

namespace chicane {

namespace track_mesh {
const Color kRoad{0.24f, 0.24f, 0.26f, 1};
const Color kLine{0.95f, 0.95f, 0.95f, 1};
const Color kKerbRed{0.8f, 0.1f, 0.1f, 1};
const Color kKerbWhite{0.95f, 0.95f, 0.95f, 1};
const Color kBarrier{0.72f, 0.72f, 0.74f, 1};
const Color kTrunk{0.4f, 0.27f, 0.15f, 1};
const Color kRock{0.5f, 0.47f, 0.43f, 1};
const Color kChequer{0.08f, 0.08f, 0.09f, 1};
const Color kGravel{0.78f, 0.72f, 0.6f, 1};
const Color kTyre{0.07f, 0.07f, 0.075f, 1};
const Color kSteel{0.42f, 0.44f, 0.47f, 1};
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

    // Quad as Quad, with its own texture coordinates at p0 (u0, v0) and p2 (u1, v1).
    void QuadUV(const std::string& material, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 normal,
                Color color, Vector2 uv0, Vector2 uv1) {
        MeshData::SubMesh& sub = mesh.Sub(material);
        uint32_t i0 = mesh.AddVertex(p0, normal, uv0, color);
        uint32_t i1 = mesh.AddVertex(p1, normal, {uv1.x, uv0.y}, color);
        uint32_t i2 = mesh.AddVertex(p2, normal, uv1, color);
        uint32_t i3 = mesh.AddVertex(p3, normal, {uv0.x, uv1.y}, color);
        if (Dot(Cross(p1 - p0, p2 - p0), normal) >= 0)
            sub.indices.insert(sub.indices.end(), {i0, i1, i2, i0, i2, i3});
        else
            sub.indices.insert(sub.indices.end(), {i0, i2, i1, i0, i3, i2});
    }

    // A grandstand beside the road: stepped seating rising away from it (`away`: flat unit vector from
    // the road toward the stand; `edge` metres from `road` to its front), with spectators on every
    // row, a back wall and a roof.
    void Stand(Vector3 road, Vector3 away, float edge, float yaw, float length, Color color) {
        const int rows = 6;
        Vector3 along = Quaternion::AngleAxis(yaw, Vector3::Up()) * Vector3::Forward();
        for (int row = 0; row < rows; ++row) {
            float step = 0.6f * static_cast<float>(row + 1);
            Vector3 base = road + away * (edge + 0.5f + static_cast<float>(row));
            Box("stand", base, {1.0f, step, length}, yaw, color);
            // The spectators: a row of them painted on a sheet at the back of the step, facing the road.
            Vector3 foot = base + away * 0.3f + Vector3::Up() * step;
            Vector3 h = along * (length * 0.5f - 0.3f);
            QuadUV("crowd", foot - h, foot + h, foot + h + Vector3::Up() * 0.9f, foot - h + Vector3::Up() * 0.9f,
                   -away, {1, 1, 1, 1}, {0, 0}, {length / 4.0f, 1});
        }
        Vector3 back = road + away * (edge + rows + 0.6f);
        Box("stand", back, {0.3f, 0.6f * rows + 3.0f, length}, yaw, color);
        Vector3 roof = road + away * (edge + rows * 0.5f) + Vector3::Up() * (0.6f * rows + 3.0f);
        Box("stand", roof, {static_cast<float>(rows) + 1.5f, 0.2f, length + 2.0f}, yaw, color);
        for (float end : {-0.5f, 0.5f})
            Box("building", roof - Vector3::Up() * (0.6f * rows + 3.0f) + along * (length * end) - away * 2.0f,
                {0.25f, 0.6f * rows + 3.0f, 0.25f}, yaw, kSteel);
    }

    // A rounded clump of leaves: a squashed ball of shared, smoothly lit vertices (24 triangles). `drop`:
    // how far below the centre its lowest point lies, a share of radii.y (less: a flatter underside, for
    // a block that sits on another).
    void Blob(Vector3 centre, Vector3 radii, Color color, float turn, const char* material = "foliage",
              uint32_t lumps = 0, float drop = 0.7f) {
        MeshData::SubMesh& sub = mesh.Sub(material);
        const int sides = 6;
        const float rings[2][2] = {{0.45f, 0.92f}, {-0.35f, 0.85f}};  // height, radius (shares of radii)
        uint32_t top = mesh.AddVertex(centre + Vector3{0, radii.y * (lumps ? 0.6f : 1.0f), 0}, Vector3::Up(), {0.5f, 1}, color);
        uint32_t ring[2][sides];
        for (int r = 0; r < 2; ++r)
            for (int j = 0; j < sides; ++j) {
                float a = turn + 2.0f * kPi * (static_cast<float>(j) + 0.5f * static_cast<float>(r)) / sides;
                // Lumpy (rocks): each point pushed in or out a little.
                float k = lumps ? 0.75f + 0.5f * Random01(lumps, static_cast<uint32_t>(r * sides + j)) : 1.0f;
                Vector3 off{std::cos(a) * radii.x * rings[r][1] * k, rings[r][0] * radii.y,
                            std::sin(a) * radii.z * rings[r][1] * k};
                Color c = r == 0 ? color : Color{color.r * 0.8f, color.g * 0.82f, color.b * 0.8f, 1};
                ring[r][j] = mesh.AddVertex(centre + off, Vector3{off.x / radii.x, off.y / radii.y, off.z / radii.z}
                                                              .Normalized(), {0, 0}, c);
            }
        uint32_t bottom = mesh.AddVertex(centre - Vector3{0, radii.y * drop, 0}, -Vector3::Up(), {0.5f, 0},
                                         Color{color.r * 0.65f, color.g * 0.7f, color.b * 0.65f, 1});
        for (int j = 0; j < sides; ++j) {
            int j1 = (j + 1) % sides;
            // Winding: Cross(b - a, c - a) points outward.
            sub.indices.insert(sub.indices.end(), {top, ring[0][j1], ring[0][j]});
            sub.indices.insert(sub.indices.end(), {ring[0][j], ring[0][j1], ring[1][j]});
            sub.indices.insert(sub.indices.end(), {ring[1][j], ring[0][j1], ring[1][j1]});
            sub.indices.insert(sub.indices.end(), {bottom, ring[1][j], ring[1][j1]});
        }
    }

    // A cone of shared vertices around +Y (a fir's tier), open below.
    void Cone(Vector3 base, float radius, float height, Color color, float turn) {
        MeshData::SubMesh& sub = mesh.Sub("foliage");
        const int sides = 7;
        uint32_t apex = mesh.AddVertex(base + Vector3{0, height, 0}, Vector3::Up(), {0.5f, 1}, color);
        uint32_t first = static_cast<uint32_t>(mesh.positions.size());
        const float slope = radius / height;
        for (int j = 0; j < sides; ++j) {
            float a = turn + 2.0f * kPi * static_cast<float>(j) / sides;
            Vector3 out{std::cos(a), 0, std::sin(a)};
            mesh.AddVertex(base + out * radius, (out + Vector3::Up() * slope).Normalized(), {0, 0},
                           Color{color.r * 0.7f, color.g * 0.75f, color.b * 0.7f, 1});
        }
        for (int j = 0; j < sides; ++j) {
            uint32_t a = first + static_cast<uint32_t>(j), b = first + static_cast<uint32_t>((j + 1) % sides);
            sub.indices.insert(sub.indices.end(), {apex, b, a});
        }
    }

    // A tree: a leafy one (a few clumps on a trunk) or a fir (stacked tiers); `seedValue` in [0, 1).
    // A trunk: three sides of a thin prism (no top or bottom to see).
    void Trunk(Vector3 base, float height, float turn) {
        for (int j = 0; j < 3; ++j) {
            float a0 = turn + 2.0944f * static_cast<float>(j), a1 = a0 + 2.0944f;
            Vector3 p0 = base + Vector3{std::cos(a0), 0, std::sin(a0)} * 0.22f;
            Vector3 p1 = base + Vector3{std::cos(a1), 0, std::sin(a1)} * 0.22f;
            Vector3 out{std::cos(a0 + 1.047f), 0, std::sin(a0 + 1.047f)};
            Quad("trunk", p0, p1, p1 + Vector3::Up() * height, p0 + Vector3::Up() * height, out, kTrunk);
        }
    }

    void Tree(Vector3 base, float height, float seedValue, bool fir) {
        Trunk(base, height * (fir ? 0.3f : 0.55f), seedValue * 6.28f);
        const float turn = seedValue * 6.28f;
        if (fir) {
            Color green{0.08f + 0.06f * seedValue, 0.26f + 0.1f * seedValue, 0.12f, 1};
            const float r = height * 0.26f;
            for (int t = 0; t < 3; ++t) {
                float k = static_cast<float>(t);
                Cone(base + Vector3::Up() * (height * (0.2f + 0.24f * k)), r * (1.0f - 0.26f * k),
                     height * (0.45f - 0.05f * k), green, turn + k);
            }
            return;
        }
        Color green{0.16f + 0.14f * seedValue, 0.36f + 0.16f * seedValue, 0.12f + 0.04f * seedValue, 1};
        const float r = height * 0.3f;
        Blob(base + Vector3::Up() * (height * 0.68f), {r, r * 0.8f, r}, green, turn);
        Vector3 side{std::cos(turn) * r * 0.55f, 0, std::sin(turn) * r * 0.55f};
        Blob(base + Vector3::Up() * (height * 0.5f) + side, {r * 0.7f, r * 0.6f, r * 0.7f},
             Color{green.r * 0.9f, green.g * 0.95f, green.b, 1}, turn + 1);
    }
};
// The look of the land around a circuit, by the track's theme.
struct Land {
    Color grass{0.28f, 0.52f, 0.22f, 1};   // run-off
    Color ground{0.25f, 0.45f, 0.2f, 1};   // beyond the barriers and the terrain
    Color hills{0.3f, 0.46f, 0.22f, 1};    // the terrain's colour where it has risen
    float hillHeight = 14;                 // m the land rises at most outside the circuit
    float hillStart = 90;                  // m from the centre line where it starts rising
    float hillRamp = 220;                  // m over which it reaches its full height
    float hillScale = 380;                 // m across one hill
    float firs = 0;                        // share of the trees that are firs
    bool water = false;                    // the far side of the land is a harbour's water
};

Land LandOf(const std::string& theme) {
    Land l;
    if (theme == "harbour") {
        l.grass = {0.3f, 0.48f, 0.24f, 1};
        l.ground = {0.52f, 0.52f, 0.5f, 1};  // the quay's concrete
        l.hills = {0.5f, 0.5f, 0.48f, 1};
        l.hillHeight = 3;
        l.water = true;
    } else if (theme == "canyon") {
        l.grass = {0.66f, 0.55f, 0.36f, 1};
        l.ground = {0.74f, 0.56f, 0.38f, 1};
        l.hills = {0.66f, 0.4f, 0.26f, 1};
        l.hillHeight = 70, l.hillStart = 45, l.hillRamp = 110, l.hillScale = 170;
    } else if (theme == "forest") {
        l.grass = {0.24f, 0.44f, 0.17f, 1};
        l.ground = {0.2f, 0.34f, 0.14f, 1};
        l.hills = {0.16f, 0.3f, 0.12f, 1};
        l.hillHeight = 35, l.hillStart = 70, l.hillRamp = 200;
        l.firs = 0.75f;
    } else if (theme == "speedway") {
        l.hillHeight = 10, l.hillStart = 140;
    }
    return l;
}

// Smooth repeatable noise in [0, 1] over the plane (value noise on a 1-unit lattice).
float LandNoise(float x, float z, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    float tx = x - static_cast<float>(x0), tz = z - static_cast<float>(z0);
    tx = tx * tx * (3 - 2 * tx), tz = tz * tz * (3 - 2 * tz);
    auto at = [&](int i, int j) { return Random01(seed, static_cast<uint32_t>(i * 7919 + j * 104729)); };
    float a = at(x0, z0), b = at(x0 + 1, z0), c = at(x0, z0 + 1), d = at(x0 + 1, z0 + 1);
    return LerpF(LerpF(a, b, tx), LerpF(c, d, tx), tz);
}

// The drawn land: a grid of about 50 m squares over the circuit's surroundings, flat just below the
// base plane near the circuit and rising into hills away from it (gently in the infield). Vertex
// colours go from the ground's colour to the hills' with height. Harbours end in water on one side.
void Terrain(Writer& out, const Land& land, const std::vector<Waypoint>& wps, Vector3 lo, Vector3 hi, float baseY,
             float beyond) {
    const float margin = 900.0f, cell = 50.0f;
    lo = lo - Vector3{margin, 0, margin}, hi = hi + Vector3{margin, 0, margin};
    const int nx = std::max(2, static_cast<int>((hi.x - lo.x) / cell)), nz = std::max(2, static_cast<int>((hi.z - lo.z) / cell));
    // Every fourth waypoint is close enough for distances at this scale.
    std::vector<Vector2> line;
    for (size_t k = 0; k < wps.size(); k += 4) line.push_back({wps[k].position.x, wps[k].position.z});
    const float quay = lo.x + margin - 45.0f;  // harbours: water beyond this x, west of the circuit
    auto height = [&](float x, float z, bool& wet) {
        float best = 1e30f;
        bool inside = false;  // even-odd rule against the centre line
        for (size_t i = 0, j = line.size() - 1; i < line.size(); j = i++) {
            const Vector2 &a = line[i], &b = line[j];
            float dx = a.x - x, dz = a.y - z;
            best = std::min(best, dx * dx + dz * dz);
            if ((a.y > z) != (b.y > z) && x < (b.x - a.x) * (z - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        float d = std::sqrt(best);
        float h = baseY - 0.15f;
        wet = land.water && x < quay;
        if (wet) return baseY - 4.0f;
        if (d < std::max(land.hillStart, beyond + 15.0f)) return h;
        float ramp = Clamp01((d - land.hillStart) / land.hillRamp);
        ramp = ramp * ramp * (3 - 2 * ramp);
        float n = 0.6f * LandNoise(x / land.hillScale, z / land.hillScale, 131) +
                  0.4f * LandNoise(x / (land.hillScale * 0.4f), z / (land.hillScale * 0.4f), 137);
        return h + land.hillHeight * ramp * (0.25f + 0.75f * n) * (inside ? 0.15f : 1.0f);
    };
    std::vector<Vector3> pos(static_cast<size_t>((nx + 1) * (nz + 1)));
    std::vector<char> wet(pos.size());
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            float x = LerpF(lo.x, hi.x, static_cast<float>(i) / nx), z = LerpF(lo.z, hi.z, static_cast<float>(j) / nz);
            bool w = false;
            float y = height(x, z, w);
            pos[static_cast<size_t>(j * (nx + 1) + i)] = {x, y, z};
            wet[static_cast<size_t>(j * (nx + 1) + i)] = w;
        }
    auto at = [&](int i, int j) { return pos[static_cast<size_t>(std::clamp(j, 0, nz) * (nx + 1) + std::clamp(i, 0, nx))]; };
    MeshData& mesh = out.mesh;
    MeshData::SubMesh& sub = mesh.Sub("ground");
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    const float top = std::max(land.hillHeight, 1.0f);
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            Vector3 p = at(i, j);
            Vector3 n = Cross(at(i, j + 1) - at(i, j - 1), at(i + 1, j) - at(i - 1, j)).Normalized();
            if (n.y < 0) n = -n;
            float k = Clamp01((p.y - baseY) / top);
            Color c{LerpF(land.ground.r, land.hills.r, k), LerpF(land.ground.g, land.hills.g, k),
                    LerpF(land.ground.b, land.hills.b, k), 1};
            if (wet[static_cast<size_t>(j * (nx + 1) + i)]) c = {0.35f, 0.33f, 0.3f, 1};
            mesh.AddVertex(p, n, {0, 0}, c);
        }
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            uint32_t a = first + static_cast<uint32_t>(j * (nx + 1) + i), b = a + 1;
            uint32_t c = a + static_cast<uint32_t>(nx + 1), d = c + 1;
            sub.indices.insert(sub.indices.end(), {a, c, b, b, c, d});
        }
    if (land.water) {
        // The harbour basin, from the quay out to the land's edge, in the terrain's squares: fog and light
        // are worked out per vertex, so one huge sheet would take the fog of its far corners everywhere.
        const float edge = quay + 2.0f, y = baseY - 0.9f;
        for (int j = 0; j < nz; ++j)
            for (int i = 0; i < nx; ++i) {
                float x0 = LerpF(lo.x, hi.x, static_cast<float>(i) / nx), x1 = LerpF(lo.x, hi.x, static_cast<float>(i + 1) / nx);
                if (x0 >= edge) continue;
                x1 = std::min(x1, edge);
                float z0 = LerpF(lo.z, hi.z, static_cast<float>(j) / nz), z1 = LerpF(lo.z, hi.z, static_cast<float>(j + 1) / nz);
                out.Quad("water", {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, Vector3::Up(),
                         {0.08f, 0.2f, 0.27f, 1});
            }
    }
}

}  // namespace track_mesh

using namespace track_mesh;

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
    const Land land = LandOf(file.theme);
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
    // Start/finish: a white line with a chequered band behind it, and each grid slot's painted box.
    {
        const Waypoint& w = wps[0];
        auto at = [&](float lateral, float along) {
            return w.position + w.right * lateral + w.direction * along + w.up * 0.02f;
        };
        out.Quad("line", at(-half(0), 0), at(half(0), 0), at(half(0), 0.3f), at(-half(0), 0.3f), w.up, kLine);
        const float sq = 0.5f;
        const int cols = std::max(2, static_cast<int>(w.width / sq));
        const float side = w.width / static_cast<float>(cols);
        for (int row = 0; row < 2; ++row)
            for (int c = 0; c < cols; ++c) {
                float x0 = -half(0) + side * static_cast<float>(c), z0 = -sq * static_cast<float>(row + 1);
                out.Quad("line", at(x0, z0), at(x0 + side, z0), at(x0 + side, z0 + sq), at(x0, z0 + sq), w.up,
                         (row + c) % 2 ? kLine : kChequer);
            }
    }
    for (const Pose& g : model.grid_) {
        Vector3 f = g.rotation * Vector3::Forward(), r = g.rotation * Vector3::Right(), u = g.rotation * Vector3::Up();
        auto at = [&](float lateral, float along) { return g.position + r * lateral + f * along + u * 0.02f; };
        const float front = 2.8f, back = 1.3f, w = 1.35f, t = 0.14f;
        out.Quad("line", at(-w, front - t), at(w, front - t), at(w, front), at(-w, front), u, kLine);
        for (float sgn : {-1.0f, 1.0f})
            out.Quad("line", at(sgn * w - t * 0.5f, back), at(sgn * w + t * 0.5f, back),
                     at(sgn * w + t * 0.5f, front - t), at(sgn * w - t * 0.5f, front - t), u, kLine);
    }

    // Run-off between road edge and barrier, on the road's plane.
    fill([&](size_t k) { return onRoad(k, -half(k) - off); }, [&](size_t k) { return onRoad(k, -half(k)); });
    out.Strip("grass", out.ground, a, b, dir, land.grass, 0.25f);
    fill([&](size_t k) { return onRoad(k, half(k)); }, [&](size_t k) { return onRoad(k, half(k) + off); });
    out.Strip("grass", out.ground, a, b, dir, land.grass, 0.25f);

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

    // Gravel traps on the outside of the corners that have kerbs (drawn over the run-off's grass; the
    // collision and grip stay the run-off's), with a wall of tyres in front of the barrier.
    std::vector<char> trap(n, 0);
    for (size_t k = 0; k < n; ++k) {
        bool outsideLeft = wps[k].curvature > 0;
        trap[k] = KerbAt(static_cast<int>(k), outsideLeft) && std::fabs(wps[k].curvature) > file.kerbMinCurvature;
    }
    {
        // Widen each trap a little before and after the corner, as the cars run wide on its way out.
        std::vector<char> wide(trap);
        const int reach = 6;
        for (size_t k = 0; k < n; ++k)
            if (trap[k])
                for (int d = -reach; d <= reach * 2; ++d)
                    wide[static_cast<size_t>((static_cast<int>(k) + d + static_cast<int>(n)) % static_cast<int>(n))] = 1;
        trap.swap(wide);
    }
    for (size_t k = 0; k < n; ++k) {
        if (!trap[k]) continue;
        size_t k1 = (k + 1) % n;
        // The outside of the bend, where it bends most nearby.
        float c = wps[k].curvature;
        for (int d = 1; d < 12 && std::fabs(c) < file.kerbMinCurvature; ++d) c = wps[(k + n - static_cast<size_t>(d)) % n].curvature;
        float s = c > 0 ? -1.0f : 1.0f;
        Vector3 p0 = onRoad(k, s * (half(k) + kw * 0.5f), 0.015f), p1 = onRoad(k1, s * (half(k1) + kw * 0.5f), 0.015f);
        Vector3 p2 = onRoad(k1, s * (half(k1) + off), 0.015f), p3 = onRoad(k, s * (half(k) + off), 0.015f);
        out.Quad("gravel", p0, p1, p2, p3, wps[k].up, kGravel);
        // Tyres stacked against the barrier: bands of black with a lighter tread every other stack.
        Vector3 b0 = onRoad(k, s * (half(k) + off - 0.05f)), b1 = onRoad(k1, s * (half(k1) + off - 0.05f));
        float th = std::min(file.barrierHeight, 0.9f);
        Color tc = (k / 2) % 2 ? kTyre : Color{0.13f, 0.13f, 0.14f, 1};
        out.Quad("fence", b0, b1, b1 + Vector3::Up() * th, b0 + Vector3::Up() * th, -flatRight[k] * s, tc);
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
            out.Strip("grass", nullptr, far, near, dir, land.ground, 0.25f);
        else
            out.Strip("grass", nullptr, near, far, dir, land.ground, 0.25f);
        // A catch fence along the barrier's top: a rail toward the road and a post every 10 m, each a
        // flat strip facing the road (seen from the road only, they cost a fraction of solid ones).
        for (float lift : {1.75f}) {
            std::vector<Vector3> lo(n), hi(n);
            for (size_t k = 0; k < n; ++k) {
                lo[k] = innerTop[k] + Vector3::Up() * lift;
                hi[k] = lo[k] + Vector3::Up() * 0.07f;
            }
            if (left)
                out.Strip("fence", nullptr, hi, lo, dir, kSteel, 0.25f);
            else
                out.Strip("fence", nullptr, lo, hi, dir, kSteel, 0.25f);
        }
        for (float d = 0; d < model.length_; d += 10.0f) {
            size_t k = static_cast<size_t>(model.IndexAt(d));
            Vector3 foot = (innerTop[k] + outerTop[k]) * 0.5f, along = wps[k].direction * 0.05f;
            Vector3 up = Vector3::Up() * 1.85f;
            out.Quad("fence", foot - along, foot + along, foot + along + up, foot - along + up, -flatRight[k] * s,
                     kSteel);
        }
    }

    // Base plane under everything: the infield and a net for anything that leaves the circuit.
    Vector3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
    for (const Waypoint& w : wps) {
        lo.x = std::min(lo.x, w.position.x), lo.z = std::min(lo.z, w.position.z);
        hi.x = std::max(hi.x, w.position.x), hi.z = std::max(hi.z, w.position.z);
    }
    const Vector3 trackLo = lo, trackHi = hi;
    lo = lo - Vector3{300, 0, 300}, hi = hi + Vector3{300, 0, 300};
    // Collision only: what is drawn there is the terrain, which rises into hills away from the circuit.
    Writer::Collide(out.ground, {lo.x, baseY, lo.z}, {lo.x, baseY, hi.z}, {hi.x, baseY, hi.z});
    Writer::Collide(out.ground, {lo.x, baseY, lo.z}, {hi.x, baseY, hi.z}, {hi.x, baseY, lo.z});
    Terrain(out, land, wps, trackLo, trackHi, baseY, off + thick + margin);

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
                        out.Tree(p, 7.0f + 6.0f * r, r, land.firs > Random01(seed, i * 3 + 7));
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
                out.Stand(w.position, right * side, edge, yaw, s.length, s.color);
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

    Trackside(out, land);
}

// What every circuit has beside its road, and what its theme adds. Nothing of it stands inside the
// barriers, so none of it needs collision.
void TrackModel::Builder::Trackside(Writer& out, const Land& land) {
    auto& wps = model.waypoints_;
    const size_t n = wps.size();
    const float L = model.length_, off = file.barrierOffset, thick = 0.3f;
    auto edgeAt = [&](size_t k) { return wps[k].width * 0.5f + off + thick; };
    auto yawAt = [&](size_t k) { return std::atan2(wps[k].direction.x, wps[k].direction.z) * kRad2Deg; };
    auto clear = [&](Vector3 p, float extra) { return DistanceToCentre(p) > 0.5f * file.roadWidth + off + extra; };
    // Marks the triangles written by `make` as optional scenery of the given rank (see MeshData). These
    // extras are for the richer quality levels: ranks below 0.6 are squeezed into 0.5 .. 0.6, so a
    // density of 0.6 or more draws the same share as before while 0.5 or less draws none of them.
    auto optional = [&](float share, auto make) {
        const float rank = share < 0.6f ? 0.5f + share / 6.0f : share;
        std::vector<size_t> before;
        for (const MeshData::SubMesh& sub : out.mesh.subMeshes) before.push_back(sub.indices.size());
        make();
        for (size_t m = 0; m < out.mesh.subMeshes.size(); ++m) {
            MeshData::SubMesh& sub = out.mesh.subMeshes[m];
            size_t from = (m < before.size() ? before[m] : 0) / 3, to = sub.indices.size() / 3;
            if (to == from) continue;
            sub.rank.resize(from, -1.0f);
            sub.rank.resize(to, rank);
        }
    };

    // The start gantry: a beam over the grid's end on two pillars beyond the barriers, with the five
    // lamp housings of the start lights facing the grid.
    {
        const Waypoint& w = wps[0];
        const size_t k = 0;
        Vector3 right = flatRight[k];
        const float reach = edgeAt(k) + 1.0f, high = 6.5f, yaw = yawAt(k);
        const Color frame{0.16f, 0.17f, 0.2f, 1};
        for (float sgn : {-1.0f, 1.0f})
            out.Box("building", w.position + right * (sgn * reach), {0.8f, high + 0.6f, 0.8f}, yaw, frame);
        Vector3 beam = w.position + Vector3::Up() * high;
        out.Box("building", beam, {reach * 2.0f + 0.8f, 1.1f, 0.7f}, yaw, frame);
        out.Box("building", beam + Vector3::Up() * 1.1f, {w.width * 0.8f, 0.9f, 0.15f}, yaw, {0.9f, 0.9f, 0.92f, 1});
        for (int i = 0; i < 5; ++i) {
            float x = (static_cast<float>(i) - 2.0f) * 0.9f;
            Vector3 p = beam + right * x - w.direction * 0.45f + Vector3::Up() * 0.15f;
            out.Box("building", p, {0.55f, 0.8f, 0.25f}, yaw, {0.05f, 0.05f, 0.06f, 1});
            for (float y : {0.2f, 0.55f})
                out.Box("building", p + Vector3::Up() * y - w.direction * 0.13f, {0.3f, 0.22f, 0.02f}, yaw,
                        {0.35f, 0.05f, 0.04f, 1});
        }
    }

    // Billboards along the straights, angled a little toward the cars coming.
    static const Color boards[] = {{0.85f, 0.1f, 0.1f, 1}, {0.1f, 0.3f, 0.75f, 1}, {0.95f, 0.75f, 0.1f, 1},
                                   {0.1f, 0.55f, 0.3f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.15f, 0.15f, 0.18f, 1}};
    int board = 0;
    for (float d = 120; d < L - 60; d += 170) {
        size_t k = static_cast<size_t>(model.IndexAt(d));
        if (std::fabs(wps[k].curvature) > 0.006f) continue;
        float side = board % 2 ? 1.0f : -1.0f;
        Vector3 right = flatRight[k];
        Vector3 base = wps[k].position + right * (side * (edgeAt(k) + 6.0f));
        if (!clear(base, 4.0f)) continue;  // the board reaches 4 m to each side
        float yaw = yawAt(k) + side * 70.0f;
        Quaternion q = Quaternion::AngleAxis(yaw, Vector3::Up());
        Vector3 face = q * Vector3::Forward(), across = q * Vector3::Right();
        // The board's face looks back along the road, toward the cars coming.
        if (Dot(face, wps[k].direction) > 0) face = -face;
        const Color& c0 = boards[board % 6];
        const Color& c1 = boards[(board * 7 + 3) % 6];
        ++board;
        optional(Random01(29, static_cast<uint32_t>(board)), [&] {
            for (float x : {-3.6f, 3.6f}) out.Box("prop", base + across * x, {0.2f, 2.0f, 0.2f}, yaw, kSteel);
            Vector3 mid = base + Vector3::Up() * 3.25f;
            out.Box("prop", mid, {8.0f, 2.5f, 0.2f}, yaw, {0.9f, 0.9f, 0.9f, 1});
            Vector3 f = mid + face * 0.11f + Vector3::Up() * 1.25f;
            out.Quad("prop", f - across * 3.9f - Vector3::Up() * 0.1f, f + across * 3.9f - Vector3::Up() * 0.1f,
                     f + across * 3.9f - Vector3::Up() * 2.4f, f - across * 3.9f - Vector3::Up() * 2.4f, face, c0);
            Vector3 g = f + face * 0.01f;
            out.Quad("prop", g - across * 3.9f - Vector3::Up() * 1.5f, g + across * 1.2f - Vector3::Up() * 1.5f,
                     g + across * 1.2f - Vector3::Up() * 2.2f, g - across * 3.9f - Vector3::Up() * 2.2f, face, c1);
        });
    }

    uint32_t serial = 0;
    if (file.theme == "harbour") {
        // Cranes along the quay, their booms out over the water, and stacks of containers behind them.
        Vector3 lo{1e30f, 0, 1e30f}, hi{-1e30f, 0, -1e30f};
        for (const Waypoint& w : wps) {
            lo.x = std::min(lo.x, w.position.x), lo.z = std::min(lo.z, w.position.z);
            hi.x = std::max(hi.x, w.position.x), hi.z = std::max(hi.z, w.position.z);
        }
        const float quay = lo.x - 45.0f, y = model.minHeight_ - 0.3f;
        static const Color boxes[] = {{0.7f, 0.2f, 0.12f, 1}, {0.15f, 0.35f, 0.6f, 1}, {0.2f, 0.5f, 0.3f, 1},
                                      {0.85f, 0.6f, 0.15f, 1}, {0.55f, 0.55f, 0.58f, 1}, {0.5f, 0.15f, 0.4f, 1}};
        for (float z = lo.z; z < hi.z; z += 70.0f) {
            const Color crane{0.85f, 0.35f, 0.1f, 1};
            Vector3 c{quay + 8.0f, y, z};
            for (float dx : {-7.0f, 7.0f})
                for (float dz : {-5.0f, 5.0f}) out.Box("prop", c + Vector3{dx, 0, dz}, {1.0f, 26.0f, 1.0f}, 0, crane);
            out.Box("prop", c + Vector3{0, 26, 0}, {16.0f, 2.0f, 12.0f}, 0, crane);
            out.Box("prop", c + Vector3{-14, 28, 0}, {52.0f, 1.6f, 2.0f}, 0, crane);
            out.Box("prop", c + Vector3{6, 28, 0}, {6.0f, 4.0f, 6.0f}, 0, {0.9f, 0.9f, 0.88f, 1});
            for (int i = 0; i < 14; ++i) {
                uint32_t r = serial++;
                Vector3 p{quay + 4.0f + Random01(41, r) * 30.0f, y, z + 16.0f + Random01(43, r) * 40.0f};
                if (!clear(p, 10.0f)) continue;
                int high = 1 + static_cast<int>(Random01(47, r) * 3.0f);
                float yaw = Random01(53, r) < 0.7f ? 0.0f : 90.0f;
                optional(Random01(59, r), [&] {
                    for (int h = 0; h < high; ++h)
                        out.Box("prop", p + Vector3::Up() * (2.6f * static_cast<float>(h)), {2.4f, 2.55f, 6.0f}, yaw,
                                boxes[(r * 5 + static_cast<uint32_t>(h) * 3) % 6]);
                });
            }
        }
    } else if (file.theme == "canyon") {
        // Walls of rock rising where the canyon narrows: leaning slabs of red sandstone along both sides.
        for (float d = 0; d < L; d += 22.0f) {
            for (float side : {-1.0f, 1.0f}) {
                uint32_t r = serial++;
                size_t k = static_cast<size_t>(model.IndexAt(d + Random01(61, r) * 10.0f));
                float lateral = edgeAt(k) + 16.0f + Random01(67, r) * 16.0f;
                Vector3 p = wps[k].position + flatRight[k] * (side * lateral);
                p.y = model.minHeight_ - 1.0f;
                if (!clear(p, 12.0f)) continue;
                float h = 10.0f + Random01(71, r) * 26.0f, t = Random01(73, r);
                Color c{0.62f + 0.1f * t, 0.36f + 0.08f * t, 0.24f + 0.05f * t, 1};
                optional(Random01(79, r), [&] {
                    // A weathered stack: a broad lumpy base with a narrower block on top.
                    // Both have flat undersides (points there read as crystals): the base sunk a little into
                    // the ground, the block sitting on the base's top.
                    Vector3 radii{5.0f + 5.0f * t, h * 0.6f, 4.0f + 4.0f * Random01(83, r)};
                    out.Blob(p + Vector3::Up() * (h * 0.25f), radii, c, t * 6.0f, "rock", 1000 + r, 0.45f);
                    out.Blob(p + Vector3::Up() * (h * 0.735f), {radii.x * 0.6f, h * 0.3f, radii.z * 0.7f},
                             {c.r * 0.92f, c.g * 0.9f, c.b * 0.9f, 1}, t * 3.0f, "rock", 5000 + r, 0.45f);
                });
            }
        }
    } else if (file.theme == "forest") {
        // The woods go on: a deeper belt of trees behind the trackside ones.
        for (float d = 0; d < L; d += 15.0f)
            for (float side : {-1.0f, 1.0f}) {
                uint32_t r = serial++;
                size_t k = static_cast<size_t>(model.IndexAt(d + Random01(89, r) * 10.0f));
                Vector3 p = wps[k].position + flatRight[k] * (side * (edgeAt(k) + 30.0f + Random01(97, r) * 45.0f));
                if (!clear(p, 20.0f)) continue;
                p.y = model.minHeight_ - 0.3f;
                float t = Random01(101, r);
                optional(Random01(103, r), [&] { out.Tree(p, 10.0f + 8.0f * t, t, land.firs > Random01(107, r)); });
            }
    } else if (file.theme == "speedway") {
        // Stands all the way round the outside of the oval, with gaps for the gates.
        float turn = 0;
        for (const Waypoint& w : wps) turn += w.curvature;
        float outside = turn > 0 ? -1.0f : 1.0f;
        for (float d = 0; d < L; d += 52.0f) {
            bool taken = false;
            for (const TrackFile::Scenery& sc : file.scenery)
                if (sc.kind == TrackFile::Scenery::Kind::Stand && std::fabs(sc.at - d) < sc.length * 0.5f + 26.0f &&
                    sc.side != (outside < 0 ? TrackFile::Side::Right : TrackFile::Side::Left))
                    taken = true;
            if (taken) continue;
            size_t k = static_cast<size_t>(model.IndexAt(d));
            Color c = serial++ % 2 ? Color{0.55f, 0.55f, 0.6f, 1} : Color{0.35f, 0.4f, 0.6f, 1};
            out.Stand(wps[k].position, flatRight[k] * outside, edgeAt(k) + 2.0f, yawAt(k), 46.0f, c);
        }
    }
    (void)n;
}

}  // namespace chicane
