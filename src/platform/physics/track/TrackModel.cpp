// TrackModel: the centre line, racing line, placements and queries. Geometry is built in
// TrackModel_Mesh.cpp.
#include "platform/physics/track/TrackModel.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/track/TrackModelBuilder.h"

namespace chicane {

namespace {
constexpr float kGravity = 9.81f;
// In m/s, about 342 km/h. Caps the safe speed on straights and stands in for it where the banking
// alone would hold the car.
constexpr float kMaxSafeSpeed = 95.0f;
constexpr float kLineMargin = 1.7f;  // racing line keeps this far inside the road edges

// The slope is 0 at both ends, so width and bank pass through each control point without a kink. A
// quarter of the way along, 0.25 gives about 0.16.
float Smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

// Centripetal Catmull-Rom between p1 and p2 at t in [0, 1].
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
    // The square root of the distance is what makes the spline centripetal: points 16 m apart get
    // a knot gap of 4, points 100 m apart a gap of 10. The floor keeps the divisions below away
    // from zero when two points coincide.
    auto knot = [](Vector3 a, Vector3 b) { return std::max(1e-3f, std::sqrt(Distance(a, b))); };
    float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    // Only the middle interval is drawn: u = 0 lands on p1 and u = 1 on p2, while p0 and p3 just
    // shape the tangents. Three rounds of linear blending follow, each fed by the one before.
    float t = LerpF(t1, t2, u);
    Vector3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
    Vector3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
    Vector3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
    Vector3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
    Vector3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
    return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

// Drops the height, so that headings and clearances are measured in plan view and a climb does not
// count as a bend.
Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

// Signed heading change per metre over a closed polyline, smoothed; > 0 turns right.
std::vector<float> Curvatures(const std::vector<Vector3>& pts) {
    size_t n = pts.size();
    std::vector<float> k(n);
    for (size_t i = 0; i < n; ++i) {
        // Adding n before taking 1 away keeps the unsigned index from wrapping below zero at i =
        // 0.
        Vector3 a = Flat(pts[i] - pts[(i + n - 1) % n]);
        Vector3 b = Flat(pts[(i + 1) % n] - pts[i]);
        // With +Y up, a heading change from +Z to +X gives a positive y in the cross product,
        // hence right is positive. atan2 keeps the sign and also handles turns beyond 90 degrees.
        float turn = std::atan2(Cross(a, b).y, Dot(a, b));
        // Dividing by the mean length of the two segments gives 1/m: a turn of 0.1 rad between 2 m
        // segments is 0.05, a radius of 20 m.
        k[i] = turn / std::max(1e-3f, 0.5f * (a.Length() + b.Length()));
    }
    // Each pass averages five neighbours into a separate array, so no sample reads a value already
    // smoothed in the same pass. A lone spike of 1 ends up with a peak of 0.2 spread over nine
    // samples.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<float> s(n);
        for (size_t i = 0; i < n; ++i) {
            float sum = 0;
            for (size_t d = 0; d < 5; ++d) sum += k[(i + n + d - 2) % n];
            s[i] = sum / 5.0f;
        }
        k.swap(s);
    }
    return k;
}
}  // namespace

// The order matters: CentreLine fills the waypoints, the length and the per-waypoint arrays that
// the later steps read. The two checks come before the racing line, so a refused track does not
// pay for that long iteration.
std::variant<TrackModel, ContentError> TrackModel::Build(const TrackFile& file) {
    TrackModel model;
    Builder b{file, model, {}, {}};
    if (auto e = b.CentreLine()) return *e;
    if (auto e = b.CheckFolds()) return *e;
    if (auto e = b.CheckScenery()) return *e;
    b.RacingLine();
    b.Placements();
    b.Geometry();
    // The mesh grew by doubling: its spare room is given back, since it is kept for the whole race.
    MeshData& m = model.mesh_;
    for (auto* v : {&m.positions, &m.normals}) v->shrink_to_fit();
    m.uvs.shrink_to_fit();
    m.colors.shrink_to_fit();
    for (MeshData::SubMesh& sub : m.subMeshes) sub.indices.shrink_to_fit(), sub.rank.shrink_to_fit();
    return model;
}

std::variant<TrackModel, ContentError> TrackModel::Load(const std::string& path) {
    auto file = TrackFile::Load(path);
    if (auto* e = std::get_if<ContentError>(&file)) return *e;
    return Build(std::get<TrackFile>(file));
}

// Runs after CentreLine, since a row's count depends on the lap length. It only counts, before any
// scenery is built.
std::optional<ContentError> TrackModel::Builder::CheckScenery() const {
    // Rows of trees or rocks place one item per spacing along their stretch of the lap, per side; the
    // other kinds stand once per side. Each item costs its mesh whether or not a quality level draws it.
    const double L = model.length_;
    double total = 0;
    for (size_t i = 0; i < file.scenery.size(); ++i) {
        const TrackFile::Scenery& s = file.scenery[i];
        // An entry with an explicit position counts once, whatever its side.
        const double sides = s.side == TrackFile::Side::Both && !s.position ? 2 : 1;
        double items = sides;
        std::string what = "items";
        if (s.kind == TrackFile::Scenery::Kind::Trees || s.kind == TrackFile::Scenery::Kind::Rocks) {
            const double to = s.to < 0 ? L : std::min<double>(s.to, L);
            // A stretch from 0 to 1500 m at spacing 16 gives 93.75, rounded up to 94 per side, so
            // 188 for both sides. A stretch that ends before it begins counts 0 rather than a
            // negative number that would lower the total.
            items = to > s.from ? std::ceil((to - s.from) / s.spacing) * sides : 0;
            what = s.kind == TrackFile::Scenery::Kind::Trees ? "trees" : "rocks";
        }
        total += items;
        const std::string place = "/scenery/" + std::to_string(i);
        if (items > TrackFile::kMaxSceneryPerEntry)
            return ContentError{file.file, place,
                                "places " + std::to_string(static_cast<long long>(items)) + " " + what +
                                    ", more than the " + std::to_string(TrackFile::kMaxSceneryPerEntry) +
                                    " one entry may place: use a larger spacing or a shorter stretch"};
        // The entry that pushes the sum over the limit is the one named. Four entries of 5000
        // reach exactly 20000 and pass.
        if (total > TrackFile::kMaxSceneryPerTrack)
            return ContentError{file.file, place,
                                "brings the track's scenery to " + std::to_string(static_cast<long long>(total)) +
                                    " items, more than the " + std::to_string(TrackFile::kMaxSceneryPerTrack) +
                                    " a track may place"};
    }
    return std::nullopt;
}

// Samples the spline densely, adds up its length, then walks that length from the start line to
// set evenly spaced waypoints. It also fills param (position in control points) and flatRight (the
// unbanked right vector) for the later steps.
std::optional<ContentError> TrackModel::Builder::CentreLine() {
    const auto& cps = file.points;
    const int n = static_cast<int>(cps.size());
    // Takes indices from before 0 to past the end, as the spline needs both neighbours: -1 is the
    // last point. The added n is needed because % keeps the sign of a negative number.
    auto cp = [&](int i) -> const TrackFile::ControlPoint& {
        return cps[static_cast<size_t>((i % n + n) % n)];
    };
    auto widthOf = [&](int i) { return cp(i).width > 0 ? cp(i).width : file.roadWidth; };

    // Dense polyline, about every half metre, with the control-point parameter of each sample.
    std::vector<Vector3> dense;
    // A value of 2.25 means a quarter of the way from control point 2 to 3.
    std::vector<float> denseParam;
    for (int i = 0; i < n; ++i) {
        // The straight distance sets the sample count: 20 m gives 40 samples, and short segments
        // still get 8. The end of a segment is left out, being the first sample of the next.
        float seg = Distance(cp(i).position, cp(i + 1).position);
        int steps = std::max(8, static_cast<int>(std::ceil(seg / 0.5f)));
        for (int s = 0; s < steps; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(steps);
            dense.push_back(
                CatmullRom(cp(i - 1).position, cp(i).position, cp(i + 1).position, cp(i + 2).position, u));
            denseParam.push_back(static_cast<float>(i) + u);
        }
    }
    const size_t m = dense.size();
    // arc[i] is the distance from the first sample to sample i. The extra last entry includes the
    // closing stretch back to sample 0, so it is the lap length.
    std::vector<double> arc(m + 1, 0.0);
    for (size_t i = 0; i < m; ++i) arc[i + 1] = arc[i] + Distance(dense[i], dense[(i + 1) % m]);
    const double length = arc[m];
    // Written as a negation so that a NaN length is refused too.
    if (!(length > 50.0))
        return ContentError{
            file.file, "/points",
            "the centre line is only " + std::to_string(length) + " m long; a circuit needs at least 50 m"};
    if (length > 30000.0)
        return ContentError{file.file, "/points",
                            "the centre line is " + std::to_string(static_cast<int>(length)) +
                                " m long; a circuit may be at most 30 km"};
    model.length_ = static_cast<float>(length);

    // Start line: at its control point's arc position plus the offset.
    size_t startSample = 0;
    while (startSample < m && denseParam[startSample] < static_cast<float>(file.startPoint)) ++startSample;
    // fmod keeps the sign, so an offset of -30 from the beginning of a 1000 m loop gives -30 and
    // then 970.
    double start = std::fmod(arc[std::min(startSample, m - 1)] + file.startOffset, length);
    if (start < 0) start += length;

    const int count = std::max(3, static_cast<int>(std::lround(length / kWaypointSpacing)));
    // Stretched or shrunk slightly from the nominal spacing so that a whole number of gaps fills
    // the lap, with no odd gap at the line.
    const double spacing = length / count;
    auto sample = [&](double s, float* paramOut) {
        s = std::fmod(s, length);
        if (s < 0) s += length;
        // Finds the first sample beyond s; the one before it begins the stretch that contains s.
        size_t hi = static_cast<size_t>(std::upper_bound(arc.begin(), arc.end(), s) - arc.begin());
        size_t i = std::min(hi == 0 ? 0 : hi - 1, m - 1);
        float f = static_cast<float>((s - arc[i]) / std::max(1e-9, arc[i + 1] - arc[i]));
        if (paramOut) {
            float p0 = denseParam[i];
            // The closing stretch runs up to n, not to the 0 stored for sample 0. With 5 points
            // the parameter goes from just under 5 to 5 instead of sweeping back through the whole
            // lap.
            float p1 = i + 1 < m ? denseParam[i + 1] : static_cast<float>(n);
            *paramOut = LerpF(p0, p1, f);
        }
        return Lerp(dense[i], dense[(i + 1) % m], f);
    };

    auto& wps = model.waypoints_;
    wps.resize(static_cast<size_t>(count));
    param.resize(static_cast<size_t>(count));
    flatRight.resize(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        // Waypoint 0 sits on the start line, and the stored distances count from there.
        double s = start + k * spacing;
        Waypoint& w = wps[static_cast<size_t>(k)];
        w.position = sample(s, &param[static_cast<size_t>(k)]);
        w.distance = static_cast<float>(k * spacing);
        // Taken across 1 m on either side of the waypoint, so it follows the slope as well as the
        // heading.
        w.direction = (sample(s + 1.0, nullptr) - sample(s - 1.0, nullptr)).Normalized();
        float p = param[static_cast<size_t>(k)];
        int i = static_cast<int>(std::floor(p));
        float f = Smoothstep(p - static_cast<float>(i));
        w.width = LerpF(widthOf(i), widthOf(i + 1), f);
        w.bank = LerpF(cp(i).bank, cp(i + 1).bank, f);
        Vector3 right = Cross(Vector3::Up(), w.direction).Normalized();
        // A unit vector has squared length 1, so less than 0.5 means the cross product found no
        // sideways direction, as on a vertical tangent.
        if (right.SqrLength() < 0.5f) right = Vector3::Right();
        flatRight[static_cast<size_t>(k)] = right;
        // Positive bank raises the left edge: the right vector tips down about the tangent.
        w.right = Quaternion::AngleAxis(-w.bank, w.direction) * right;
        // This operand order makes up point out of the road; the reverse would point into the
        // ground.
        w.up = Cross(w.direction, w.right).Normalized();
    }
    std::vector<Vector3> centre(wps.size());
    for (size_t k = 0; k < wps.size(); ++k) centre[k] = wps[k].position;
    // Needs all positions in place, because each curvature reads the waypoints around it.
    std::vector<float> curv = Curvatures(centre);
    model.minHeight_ = 1e30f;
    model.maxHeight_ = -1e30f;
    for (size_t k = 0; k < wps.size(); ++k) {
        wps[k].curvature = curv[k];
        model.minHeight_ = std::min(model.minHeight_, wps[k].position.y);
        model.maxHeight_ = std::max(model.maxHeight_, wps[k].position.y);
    }
    model.name_ = file.name;
    return std::nullopt;
}

int TrackModel::Builder::NearestControlPoint(int waypoint) const {
    int n = static_cast<int>(file.points.size());
    // A parameter close to n rounds to n, which is point 0 again: with 5 points, 4.7 gives 5 and
    // then 0.
    return static_cast<int>(std::lround(param[static_cast<size_t>(waypoint)])) % n;
}

std::optional<ContentError> TrackModel::Builder::CheckFolds() {
    const auto& wps = model.waypoints_;
    for (size_t k = 0; k < wps.size(); ++k) {
        // A 12 m road with barriers 4 m out needs 6 + 4 + 1 = 11 m. On a tighter corner the inner
        // barrier would come too near the centre of the turn and fold over itself.
        float needed = wps[k].width * 0.5f + file.barrierOffset + 1.0f;
        float radius = 1.0f / std::max(1e-6f, std::fabs(wps[k].curvature));
        if (radius < needed) {
            return ContentError{
                file.file, "/points/" + std::to_string(NearestControlPoint(static_cast<int>(k))),
                "the corner near this point has a radius of " + std::to_string(static_cast<int>(radius)) +
                    " m, tighter than the " + std::to_string(static_cast<int>(std::ceil(needed))) +
                    " m the road width and barriers need; move the points apart or "
                    "narrow the road"};
        }
    }
    // Two stretches of road that cross or touch would leave cars driving through walls.
    const int n = static_cast<int>(wps.size());
    // Compares every second waypoint with every second one after it, which cuts the pairs to about
    // a quarter.
    for (int a = 0; a < n; a += 2) {
        for (int b = a + 2; b < n; b += 2) {
            // The shorter way round the loop: with 200 waypoints, 2 and 198 are 4 apart, not 196.
            int gap = std::min(b - a, n - (b - a));
            float along = static_cast<float>(gap) * kWaypointSpacing;
            float clearance = 0.5f * (wps[static_cast<size_t>(a)].width + wps[static_cast<size_t>(b)].width) +
                              2.0f * file.barrierOffset + 1.0f;
            // Waypoints a short way along the same road are near each other by nature. With two 12
            // m widths and a 4 m barrier offset the clearance is 21 m, so pairs less than 42 m
            // apart along the lap are skipped.
            if (along < clearance * 2.0f) continue;
            Vector3 d = wps[static_cast<size_t>(a)].position - wps[static_cast<size_t>(b)].position;
            if (std::fabs(d.y) > 8.0f) continue;  // a bridge over the other stretch
            if (Flat(d).Length() < clearance) {
                return ContentError{
                    file.file, "/points/" + std::to_string(NearestControlPoint(b)),
                    "the road here comes within " + std::to_string(static_cast<int>(Flat(d).Length())) +
                        " m of the road near control point " + std::to_string(NearestControlPoint(a)) +
                        "; stretches of road need room for both roads and their barriers"};
            }
        }
    }
    return std::nullopt;
}

void TrackModel::Builder::RacingLine() {
    auto& wps = model.waypoints_;
    const int n = static_cast<int>(wps.size());
    auto w = [&](int i) -> Waypoint& { return wps[static_cast<size_t>((i % n + n) % n)]; };
    std::vector<Vector3> q(static_cast<size_t>(n));
    // The line starts on the centre and is then moved in place.
    for (int i = 0; i < n; ++i) q[static_cast<size_t>(i)] = w(i).position;
    // Wraps an index round the loop without a division (this loop runs 600 times over every waypoint).
    auto wrap = [n](int i) {
        while (i < 0) i += n;
        while (i >= n) i -= n;
        return static_cast<size_t>(i);
    };
    // The widest stride reaches 32 waypoints away, which can be more than one turn of a very short
    // lap; that is why wrap loops instead of correcting once.
    auto at = [&](int i) -> Vector3& { return q[wrap(i)]; };
    // Smallest-curvature line inside the road: Gauss-Seidel on the discrete bending energy,
    // coarse strides first so whole corners settle quickly, each point kept within the road.
    for (int stride : {16, 8, 4, 2, 1}) {
        for (int iter = 0; iter < 120; ++iter) {
            for (int i = 0; i < n; ++i) {
                Waypoint& p = wps[static_cast<size_t>(i)];
                // The position that minimises the bending energy with the four neighbours held
                // still. Evenly spaced neighbours on a straight line give the point midway between
                // them. Points already moved in this sweep are used at once.
                Vector3 target =
                    ((at(i - stride) + at(i + stride)) * 4.0f - (at(i - 2 * stride) + at(i + 2 * stride))) /
                    6.0f;
                // A 12 m road leaves 4.3 m either side. Below 3.4 m the limit is 0 and the line
                // stays on the centre; a negative limit would make the clamp invalid.
                float limit = std::max(0.0f, p.width * 0.5f - kLineMargin);
                // Only the sideways part of the move is kept, so points cannot slide along the
                // road and bunch up.
                float offset = std::clamp(Dot(target - p.position, p.right), -limit, limit);
                p.racingLine = offset;
                at(i) = p.position + p.right * offset;
            }
        }
    }
    std::vector<float> curv = Curvatures(q);
    for (int i = 0; i < n; ++i) {
        Waypoint& p = w(i);
        p.lineCurvature = curv[static_cast<size_t>(i)];
        float k = std::fabs(p.lineCurvature);
        float mu = kReferenceGrip * file.roadGrip;
        // Banking toward the inside of the turn adds grip: v^2 k = g (sin a + mu cos a) / (cos a - mu sin a).
        float a = p.bank * kDeg2Rad * (p.lineCurvature >= 0 ? 1.0f : -1.0f);
        // At or below zero the banking holds the car at any speed, so the formula no longer
        // applies and the cap is used. On a flat road with mu 1 and a 50 m radius, v2 is 490.5,
        // about 22 m/s.
        float denom = std::cos(a) - mu * std::sin(a);
        float v2 = denom > 1e-3f ? kGravity * (std::sin(a) + mu * std::cos(a)) / (denom * std::max(k, 1e-6f))
                                 : kMaxSafeSpeed * kMaxSafeSpeed;
        // The floor of 25 means at least 5 m/s, and also keeps the root real where an adverse bank
        // makes v2 negative.
        p.safeSpeed = std::min(kMaxSafeSpeed, std::sqrt(std::max(v2, 25.0f)));
    }
}

// Measured in plan to the nearest waypoint, by a scan of the whole lap; squares are compared and a
// single root is taken at the end.
float TrackModel::Builder::DistanceToCentre(Vector3 p) const {
    float best = 1e30f;
    for (const Waypoint& w : model.waypoints_) best = std::min(best, Flat(w.position - p).SqrLength());
    return std::sqrt(best);
}

void TrackModel::Builder::Placements() {
    auto& m = model;
    const float L = m.length_;
    // Grid: staggered columns behind the start line, pole on the left.
    for (int i = 0; i < file.gridSlots; ++i) {
        // With 7 m spacing the slots lie 6, 13, 20 m and so on behind the line. IndexAt and
        // CentreAt wrap the negative distances to the end of the lap.
        float d = -(6.0f + static_cast<float>(i) * file.gridSpacing);
        const Waypoint& w = m.At(m.IndexAt(d));
        // A quarter of the width from the centre: 3 m on a 12 m road, left for even slots and
        // right for odd ones.
        float lateral = (i % 2 == 0 ? -0.25f : 0.25f) * w.width;
        Vector3 c = m.CentreAt(d);
        m.grid_.push_back({c + w.right * lateral, Quaternion::LookRotation(w.direction, w.up)});
    }
    // Trackside cameras: evenly spread, outside the barrier on the outside of the bend.
    const int cams = file.cameras;
    for (int k = 0; k < cams; ++k) {
        // The middle of the camera's own share of the lap: 8 cameras on 1600 m stand at 100, 300
        // and so on, the first covering 0 to 200.
        float d = L * (static_cast<float>(k) + 0.5f) / static_cast<float>(cams);
        int idx = m.IndexAt(d);
        const Waypoint& w = m.At(idx);
        // Positive curvature turns right, so the outside is on the left.
        float side = w.curvature > 0 ? -1.0f : 1.0f;
        float away = w.width * 0.5f + file.barrierOffset + 7.0f;
        // The unbanked vector is used, so that banking does not raise or lower the camera over
        // this distance.
        Vector3 right = flatRight[static_cast<size_t>(idx)];
        Vector3 pos = w.position + right * (side * away) + Vector3::Up() * 6.0f;
        // A smaller distance means the spot is near another stretch of road; the 2 m of slack
        // allows for the bend of its own. The other side is tried next, and failing that the
        // camera hangs 18 m above the road.
        if (DistanceToCentre(pos) < away - 2.0f) {
            pos = w.position - right * (side * away) + Vector3::Up() * 6.0f;
            if (DistanceToCentre(pos) < away - 2.0f) pos = w.position + Vector3::Up() * 18.0f;
        }
        m.cameras_.push_back({pos, w.position + Vector3::Up() * 0.5f, L * static_cast<float>(k) / cams,
                              L * static_cast<float>(k + 1) / cams});
    }
    // The opening flight ends above and behind the last grid slot, looking down the grid.
    float back = 6.0f + static_cast<float>(file.gridSlots) * file.gridSpacing + 12.0f;
    // With 16 slots at 7 m, back is 130 m while the last slot is 111 m behind the line, so the
    // view starts 19 m behind that slot.
    Vector3 from = m.CentreAt(-back) + Vector3::Up() * 7.0f;
    Vector3 look = m.CentreAt(0) + Vector3::Up() * 1.0f;
    m.startMarker_ = {from, Quaternion::LookRotation((look - from).Normalized())};
}

// --- Queries

const Waypoint& TrackModel::At(int index) const {
    // Any index is wrapped onto the loop, so callers may pass i + 1 or i - 1 at the ends.
    int n = WaypointCount();
    return waypoints_[static_cast<size_t>((index % n + n) % n)];
}

int TrackModel::IndexAt(float distance) const {
    float d = std::fmod(distance, length_);
    if (d < 0) d += length_;
    // The waypoints are evenly spaced, so the index follows by proportion without a search.
    // Rounding can reach the waypoint count itself, hence the clamp.
    int i = static_cast<int>(d / length_ * static_cast<float>(WaypointCount()));
    return std::clamp(i, 0, WaypointCount() - 1);
}

Vector3 TrackModel::CentreAt(float distance) const {
    float d = std::fmod(distance, length_);
    if (d < 0) d += length_;
    int i = IndexAt(d);
    const Waypoint& a = At(i);
    const Waypoint& b = At(i + 1);
    float span = length_ / static_cast<float>(WaypointCount());
    // The span is used rather than b.distance, because after the last waypoint b is waypoint 0
    // with distance 0.
    return Lerp(a.position, b.position, std::clamp((d - a.distance) / span, 0.0f, 1.0f));
}

// A negative hint searches the whole lap. Otherwise the search goes from the hint to a local
// minimum, which keeps a car on its own branch where two stretches run close; LapProgress relies
// on this in Update.
int TrackModel::Nearest(Vector3 p, int hint) const {
    auto dist = [&](int i) { return (At(i).position - p).SqrLength(); };
    if (hint < 0) {
        int best = 0;
        float bd = 1e30f;
        for (int i = 0; i < WaypointCount(); ++i)
            if (float d = dist(i); d < bd) bd = d, best = i;
        return best;
    }
    // Walk downhill from the hint; a car moves a few metres per step, so this is short.
    int best = ((hint % WaypointCount()) + WaypointCount()) % WaypointCount();
    float bd = dist(best);
    // At most 64 waypoints are walked, so a hint far from p may give a place that is not the
    // nearest.
    for (int guard = 0; guard < 64; ++guard) {
        float f = dist(best + 1), b = dist(best - 1);
        // A move needs a strictly smaller distance, so the walk cannot swing between two equally
        // near waypoints; a tie between the neighbours goes forward.
        if (f < bd && f <= b) {
            best = (best + 1) % WaypointCount(), bd = f;
        } else if (b < bd) {
            best = (best - 1 + WaypointCount()) % WaypointCount(), bd = b;
        } else {
            break;
        }
    }
    return best;
}

float TrackModel::DistanceAlong(Vector3 p, int index) const {
    const Waypoint& w = At(index);
    float span = length_ / static_cast<float>(WaypointCount());
    // Projects p onto the waypoint's tangent, at most one gap either way, so a poorly matching
    // index cannot throw the distance far off.
    float d = w.distance + std::clamp(Dot(p - w.position, w.direction), -span, span);
    d = std::fmod(d, length_);
    // Just behind the start line the sum is negative: -0.5 on a 1000 m lap becomes 999.5.
    // LapProgress takes the shorter way round to undo this jump.
    return d < 0 ? d + length_ : d;
}

float TrackModel::LateralOffset(Vector3 p, int index) const {
    const Waypoint& w = At(index);
    // Measured along the banked right vector, so on a banked road it follows the surface.
    return Dot(p - w.position, w.right);
}

Pose TrackModel::PoseAt(int index, float lateral) const {
    const Waypoint& w = At(index);
    return {w.position + w.right * lateral, Quaternion::LookRotation(w.direction, w.up)};
}

// Makes one body per collision mesh and adds it to the world. The world is passed references,
// while the returned vector owns the bodies.
std::vector<std::unique_ptr<PhysicsBody>> TrackModel::CreateBodies(PhysicsWorld& world) const {
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    for (const CollisionMesh& c : collision_) {
        auto collider = Collider::TriangleMesh(c.vertices, c.indices);
        // A mesh that yields no collider is left out, so there may be fewer bodies than meshes.
        if (!collider) continue;
        auto body = std::make_unique<PhysicsBody>(collider, 0.0f);
        body->SetFriction(c.friction);
        body->SetPushesSideways(c.surface == "barrier");
        world.Add(*body);
        // Wheels get every surface but the barriers, which take part as plain bodies.
        if (c.surface != "barrier") world.AddWheelSurface(*body);
        bodies.push_back(std::move(body));
    }
    return bodies;
}

}  // namespace chicane
