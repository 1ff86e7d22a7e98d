/*
 * Turns the JSON text of a car into a checked set of driving figures, and works out torque and
 * wheelbase from them. Loading reads the file and hands its text to the parser, which starts from
 * the built-in defaults, overwrites what the sections give and reports failures through one shared
 * reader. Cross-checks run only while that reader is still Ok, so they compare fields and index
 * arrays that have already passed their own tests. The rules enforced here, such as strictly
 * rising rpm, are what the torque lookup leans on.
 */
#include "platform/physics/vehicle/VehicleSpec.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/physics/JsonReader.h"

namespace chicane {

// Looking at the curve points alone is enough, because straight lines between them can't rise
// above the higher end. An empty curve gives 0.
float VehicleSpec::PeakTorque() const {
    float peak = 0;
    for (const TorquePoint& p : torqueCurve) peak = std::max(peak, p.torque);
    return peak;
}

float VehicleSpec::TorqueAt(float rpm) const {
    if (torqueCurve.empty()) return 0;
    // At or below the first point the torque stays flat, which also leaves the loop with rpm above
    // the first point.
    if (rpm <= torqueCurve.front().rpm) return torqueCurve.front().torque;
    for (size_t i = 1; i < torqueCurve.size(); ++i) {
        const TorquePoint& a = torqueCurve[i - 1];
        const TorquePoint& b = torqueCurve[i];
        // The first point at or above rpm closes the segment. With the default curve, 3250 rpm
        // lies halfway between 2500 and 4000, so the result is halfway between 245 and 275: 260.
        // The division needs b.rpm above a.rpm, which FromJson enforces.
        if (rpm <= b.rpm) return LerpF(a.torque, b.torque, (rpm - a.rpm) / (b.rpm - a.rpm));
    }
    return torqueCurve.back().torque;
}

// Distance between the midpoints of the front and rear axles along Z: 1.32 - (-1.28) = 2.6 m by
// default. The floor of 0.5 keeps the result positive even when the axles coincide or are swapped.
float VehicleSpec::Wheelbase() const {
    return std::max(0.5f, 0.5f * (wheelPositions[0].z + wheelPositions[1].z) -
                              0.5f * (wheelPositions[2].z + wheelPositions[3].z));
}

std::variant<VehicleSpec, ContentError> VehicleSpec::FromJson(const std::string& text,
                                                              const std::string& file) {
    JsonReader r(file);
    auto doc = r.Parse(text);
    if (!doc) return *r.Error();
    const nlohmann::json& j = *doc;
    // Text such as [] or 5 is valid JSON but has no named fields, so it is refused before any
    // lookup by key.
    if (!j.is_object()) return ContentError{file, "/", "expected an object with the car's fields"};

    VehicleSpec s;
    // Returns null both for a section left out, which keeps its defaults, and after an earlier
    // failure, which skips the remaining blocks. A section of the wrong type is recorded as an
    // error as well.
    auto section = [&](const char* key) -> const nlohmann::json* {
        auto it = j.find(key);
        if (it == j.end() || !r.Ok()) return nullptr;
        if (!it->is_object()) {
            r.Fail(std::string("/") + key, "expected an object");
            return nullptr;
        }
        return &*it;
    };
    r.String(j, "", "name", s.name);
    // The name starts as "Coupe", so this catches a name given as empty, not one left out.
    if (r.Ok() && s.name.empty()) r.Fail("/name", "the car needs a name");
    r.Float(j, "", "mass", s.mass, 50.0f, 100000.0f);
    r.Vec3(j, "", "size", s.size);
    r.Vec3(j, "", "bodyCentre", s.bodyCentre);
    r.Vec3(j, "", "centreOfMass", s.centreOfMass);
    r.Float(j, "", "inertiaScale", s.inertiaScale, 0.01f, 100.0f);
    if (r.Ok() && (s.size.x <= 0 || s.size.y <= 0 || s.size.z <= 0))
        r.Fail("/size", "every side of the body must be longer than 0");

    if (const nlohmann::json* w = section("wheels")) {
        if (auto p = w->find("positions"); p != w->end()) {
            if (!p->is_array() || p->size() != 4)
                r.Fail("/wheels/positions",
                       "expected four wheel centres: front left, front right, rear left, rear right");
            // The Ok test in the loop condition matters: after the shape check above fails, it
            // stops p from being indexed as if it held four entries.
            for (size_t i = 0; r.Ok() && i < 4; ++i)
                r.Vec3Value((*p)[i], "/wheels/positions/" + std::to_string(i), s.wheelPositions[i]);
        }
        r.Float(*w, "/wheels", "radius", s.wheelRadius, 0.05f, 3.0f);
        r.Float(*w, "/wheels", "width", s.wheelWidth, 0.01f, 3.0f);
    }
    // Wheelbase() never returns less than 0.5, so a result equal to 0.5 means the axles are that
    // close, or reversed.
    if (r.Ok() && s.Wheelbase() <= 0.5f)
        r.Fail("/wheels/positions", "front wheels must be ahead of the rear wheels");

    if (const nlohmann::json* p = section("suspension")) {
        r.Float(*p, "/suspension", "restLength", s.suspensionRestLength, 0.02f, 3.0f);
        r.Float(*p, "/suspension", "travel", s.suspensionTravel, 0.01f, 3.0f);
        r.Float(*p, "/suspension", "stiffness", s.suspensionStiffness, 1.0f, 1000.0f);
        r.Float(*p, "/suspension", "compression", s.suspensionCompression, 0.0f, 100.0f);
        r.Float(*p, "/suspension", "relaxation", s.suspensionRelaxation, 0.0f, 100.0f);
        r.Float(*p, "/suspension", "rollInfluence", s.rollInfluence, 0.0f, 1.0f);
    }

    if (const nlohmann::json* e = section("engine")) {
        if (auto c = e->find("torqueCurve"); c != e->end()) {
            if (!c->is_array() || c->size() < 2) {
                r.Fail("/engine/torqueCurve", "expected at least two [rpm, torque] points");
            } else {
                // The given points replace the default curve rather than extend it, so it is
                // cleared only once the array's shape has been accepted.
                s.torqueCurve.clear();
                for (size_t i = 0; r.Ok() && i < c->size(); ++i) {
                    std::string place = "/engine/torqueCurve/" + std::to_string(i);
                    const auto& pt = (*c)[i];
                    if (!pt.is_array() || pt.size() != 2) {
                        r.Fail(place, "expected [rpm, torque]");
                        break;
                    }
                    TorquePoint tp;
                    r.FloatValue(pt[0], place + "/0", tp.rpm, 0.0f, 30000.0f);
                    r.FloatValue(pt[1], place + "/1", tp.torque, 0.0f, 100000.0f);
                    // Equal rpm is refused too, since two points at the same rpm would make
                    // TorqueAt divide by zero. The first point has nothing to be compared with.
                    if (r.Ok() && !s.torqueCurve.empty() && tp.rpm <= s.torqueCurve.back().rpm)
                        r.Fail(place + "/0", "rpm must rise from point to point");
                    s.torqueCurve.push_back(tp);
                }
            }
        }
        r.Float(*e, "/engine", "idleRpm", s.idleRpm, 100.0f, 30000.0f);
        r.Float(*e, "/engine", "redlineRpm", s.redlineRpm, 500.0f, 30000.0f);
        r.Float(*e, "/engine", "upshiftRpm", s.upshiftRpm, 100.0f, 30000.0f);
        r.Float(*e, "/engine", "downshiftRpm", s.downshiftRpm, 100.0f, 30000.0f);
        r.Float(*e, "/engine", "engineBraking", s.engineBraking, 0.0f, 1.0f);
        // These checks mix given values with defaults. A spec that sets only redlineRpm to 6000
        // fails the next one, because the default upshiftRpm of 6500 is then above the redline.
        if (r.Ok() && s.redlineRpm <= s.idleRpm) r.Fail("/engine/redlineRpm", "must be above idleRpm");
        if (r.Ok() && (s.upshiftRpm > s.redlineRpm || s.downshiftRpm >= s.upshiftRpm))
            r.Fail("/engine/upshiftRpm", "need downshiftRpm < upshiftRpm <= redlineRpm");
        // Each point may have a torque of 0, so a curve of nothing but zeros gets this far and is
        // caught here.
        if (r.Ok() && s.PeakTorque() <= 0) r.Fail("/engine/torqueCurve", "the engine gives no torque");
    }

    if (const nlohmann::json* g = section("gearbox")) {
        if (auto ratios = g->find("ratios"); ratios != g->end()) {
            // Three is the least that leaves one forward gear, as ForwardGears() is the size minus
            // 2.
            if (!ratios->is_array() || ratios->size() < 3) {
                r.Fail("/gearbox/ratios", "expected [reverse, neutral, first, ...]: at least three ratios");
            } else {
                s.gearRatios.clear();
                for (size_t i = 0; r.Ok() && i < ratios->size(); ++i) {
                    float v = 0;
                    // The range takes both signs because the sign depends on the slot, which is
                    // checked after the whole list has been read.
                    r.FloatValue((*ratios)[i], "/gearbox/ratios/" + std::to_string(i), v, -50.0f, 50.0f);
                    s.gearRatios.push_back(v);
                }
                std::string at = "/gearbox/ratios/";
                if (r.Ok() && s.gearRatios[0] >= 0) r.Fail(at + "0", "reverse needs a negative ratio");
                if (r.Ok() && s.gearRatios[1] != 0) r.Fail(at + "1", "neutral must be 0");
                // First gear, at index 2, is not compared with its neighbour: that is neutral, and
                // any positive ratio would count as a rise from 0. From index 3 on, 3.3 then 2.15
                // passes, while 3.3 then 3.3 fails.
                for (size_t i = 2; r.Ok() && i < s.gearRatios.size(); ++i)
                    if (s.gearRatios[i] <= 0 || (i > 2 && s.gearRatios[i] >= s.gearRatios[i - 1]))
                        r.Fail(at + std::to_string(i),
                               "forward ratios must be positive and fall gear by gear");
            }
        }
        r.Float(*g, "/gearbox", "finalDrive", s.finalDrive, 0.1f, 50.0f);
        r.Float(*g, "/gearbox", "shiftTime", s.shiftTime, 0.0f, 5.0f);
        r.Float(*g, "/gearbox", "efficiency", s.drivetrainEfficiency, 0.1f, 1.0f);
        std::string drive;
        r.String(*g, "/gearbox", "drive", drive);
        // An empty string here leaves the default drive in place.
        if (r.Ok() && !drive.empty()) {
            if (drive == "rear")
                s.drive = Drive::Rear;
            else if (drive == "front")
                s.drive = Drive::Front;
            else if (drive == "all")
                s.drive = Drive::All;
            else
                r.Fail("/gearbox/drive", "expected \"rear\", \"front\" or \"all\"");
        }
    }

    if (const nlohmann::json* t = section("tyres")) {
        r.Float(*t, "/tyres", "grip", s.grip, 0.05f, 5.0f);
        r.Float(*t, "/tyres", "peakSlipAngle", s.peakSlipAngle, 0.5f, 45.0f);
        r.Float(*t, "/tyres", "rearGrip", s.rearGrip, 0.5f, 2.0f);
    }
    if (const nlohmann::json* b = section("brakes")) {
        r.Float(*b, "/brakes", "torque", s.brakeTorque, 0.0f, 1e6f);
        // The bias is a fraction: the defaults put 5200 x 0.72 = 3744 N m on the front axle and
        // leave 1456 for the rear.
        r.Float(*b, "/brakes", "bias", s.brakeBias, 0.0f, 1.0f);
        r.Float(*b, "/brakes", "handbrakeTorque", s.handbrakeTorque, 0.0f, 1e6f);
    }
    if (const nlohmann::json* st = section("steering")) {
        r.Float(*st, "/steering", "lock", s.steeringLock, 1.0f, 80.0f);
        r.Float(*st, "/steering", "rate", s.steeringRate, 0.1f, 100.0f);
    }
    if (const nlohmann::json* a = section("aero")) {
        r.Float(*a, "/aero", "drag", s.dragCoefficient, 0.0f, 5.0f);
        r.Float(*a, "/aero", "frontalArea", s.frontalArea, 0.0f, 50.0f);
        r.Float(*a, "/aero", "downforce", s.downforceCoefficient, 0.0f, 20.0f);
        r.Float(*a, "/aero", "rollingResistance", s.rollingResistance, 0.0f, 1.0f);
    }
    if (const nlohmann::json* d = section("damage")) {
        r.Float(*d, "/damage", "threshold", s.damageThreshold, 0.0f, 1e9f);
        r.Float(*d, "/damage", "perImpulse", s.damagePerImpulse, 0.0f, 1e3f);
    }
    // On failure the partly filled spec is dropped, so a caller gets either a fully checked spec
    // or an error.
    if (!r.Ok()) return *r.Error();
    return s;
}

std::variant<VehicleSpec, ContentError> VehicleSpec::Load(const std::string& path) {
    ContentError error;
    auto text = ReadTextFile(path, &error);
    if (!text) return error;
    return FromJson(*text, path);
}

}  // namespace chicane
