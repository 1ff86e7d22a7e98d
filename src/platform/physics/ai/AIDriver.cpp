#include "platform/physics/ai/AIDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/vehicle/VehicleSim.h"

namespace chicane {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.225f;
constexpr float kMaxSpeed = 95.0f;

double Wrap(double d, double length) {
    d = std::fmod(d, length);
    if (d > 0.5 * length) d -= length;
    if (d < -0.5 * length) d += length;
    return d;
}
}  // namespace

AIDriver::AIDriver(const VehicleSim& car, const TrackModel& track, Settings settings)
    : car_(&car), track_(&track), settings_(settings), rng_(settings.seed * 2654435761u + 12345u) {
    settings_.skill = Clamp01(settings_.skill);
    BuildSpeedProfile();
}

void AIDriver::SetSkill(float skill) {
    settings_.skill = Clamp01(skill);
    BuildSpeedProfile();
}

float AIDriver::Random() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void AIDriver::BuildSpeedProfile() {
    const VehicleSpec& s = car_->Spec();
    const float skill = settings_.skill;
    // Share of the tyres' grip the driver dares to use in corners and under braking.
    uint32_t h = settings_.seed * 747796405u + 2891336453u;
    float habit = 1.0f + (static_cast<float>((h >> 8) & 0xFFFF) / 65535.0f - 0.5f) * 0.02f;
    float mu = s.grip * (0.75f + 0.12f * skill) * habit;
    float brakeMu = s.grip * (0.70f + 0.14f * skill);
    float brakeLimit = s.brakeTorque / (s.wheelRadius * s.mass);
    float decel = std::min(brakeMu * kGravity, brakeLimit * 0.9f);
    // Downforce adds grip with speed: extra load per unit weight = k v^2.
    float k = 0.5f * kAirDensity * s.downforceCoefficient / (s.mass * kGravity);

    const int n = track_->WaypointCount();
    const float ds = track_->Length() / static_cast<float>(n);
    speedProfile_.assign(static_cast<size_t>(n), kMaxSpeed);
    for (int i = 0; i < n; ++i) {
        const chicane::Waypoint& w = track_->At(i);
        // Over a crest the road falls away and the tyres carry less load: vertical curvature < 0.
        float crest = (track_->At(i + 3).direction.y - track_->At(i - 3).direction.y) / (6.0f * ds);
        float curv = std::fabs(w.lineCurvature) - mu * std::min(0.0f, crest);
        if (curv < 1e-5f) continue;
        float radius = 1.0f / curv;
        float a = w.bank * kDeg2Rad * (w.lineCurvature >= 0 ? 1.0f : -1.0f);
        float denom = std::cos(a) - mu * std::sin(a);
        if (denom <= 1e-3f) continue;
        float grip = kGravity * radius * (std::sin(a) + mu * std::cos(a)) / denom;  // v^2 without downforce
        float gain = 1.0f - grip * k * mu / std::max(0.1f, std::sin(a) + mu * std::cos(a));
        float v2 = gain > 0.2f ? grip / gain : grip / 0.2f;
        speedProfile_[static_cast<size_t>(i)] = std::min(kMaxSpeed, std::sqrt(v2));
    }
    // Brake in time: no waypoint may ask for more than the car can shed before the next. In a
    // bend part of the grip holds the car on its line, so less is left for braking there, and
    // downhill gravity takes some of the brakes' work away.
    const float latLimit = mu * kGravity;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = n - 1; i >= 0; --i) {
            float next = speedProfile_[static_cast<size_t>((i + 1) % n)];
            float& v = speedProfile_[static_cast<size_t>(i)];
            float lat = next * next * std::fabs(track_->At(i).lineCurvature) / latLimit;
            float share = std::sqrt(std::max(0.15f, 1.0f - lat * lat));
            float slope = track_->At(i).direction.y;
            float available = std::max(0.3f * decel, decel * share + kGravity * slope);
            v = std::min(v, std::sqrt(next * next + 2.0f * available * ds));
        }
    }
}

float AIDriver::SteerToward(Vector3 target) const {
    Vector3 local = car_->WorldToLocalDirection(target - car_->Position());
    float d2 = std::max(1.0f, local.x * local.x + local.z * local.z);
    float curvature = 2.0f * local.x / d2;  // pure pursuit: the arc through the target
    float angle = std::atan(curvature * car_->Spec().Wheelbase()) * kRad2Deg;
    if (local.z < 0) angle = local.x >= 0 ? car_->Spec().steeringLock : -car_->Spec().steeringLock;
    return std::clamp(angle / car_->Spec().steeringLock, -1.0f, 1.0f);
}

bool AIDriver::InQueue(std::span<const Opponent> others, int self, double myProgress) const {
    const float lateral = track_->LateralOffset(car_->Position(), waypoint_);
    for (int j = 0; j < static_cast<int>(others.size()); ++j) {
        if (j == self) continue;
        const Opponent& o = others[static_cast<size_t>(j)];
        // Just ahead on the same lap, in the way, and itself held up (not a car driving off). A finished
        // car may be parked for good: it is no queue to wait in.
        const double along = o.progress - myProgress;
        if (!o.finished && along > 0 && along < 10 && std::fabs(o.lateral - lateral) < 2.6f && o.velocity.SqrLength() < 4.0f * 4.0f &&
            (o.position - car_->Position()).SqrLength() < 12.0f * 12.0f)
            return true;
    }
    return false;
}

AIDriver::Controls AIDriver::Drive(float dt, std::span<const Opponent> others, int self, double myProgress,
                                   bool racing) {
    Controls c;
    const TrackModel& track = *track_;
    const Vector3 pos = car_->Position();
    FollowWaypoint(pos);
    const chicane::Waypoint& w = track.At(waypoint_);
    const float lateral = track.LateralOffset(pos, waypoint_);
    const float halfWidth = w.width * 0.5f;
    const float height = Dot(pos - w.position, w.up);
    if (std::fabs(lateral) < halfWidth + 0.5f && std::fabs(height) < 2.5f) lastGood_ = waypoint_;
    const Vector3 local = car_->LocalVelocity();
    const float speed = std::fabs(local.z);

    if (!racing) {
        c.brake = 1;
        return c;
    }

    // --- Progress and hazards
    // Waiting in a queue of cars is not being stuck: a crowded first corner holds up the back of a big
    // field for a while, and neither a rescue nor reversing out would help there. The car at the head
    // of a queue that does not move is still stuck, and its rescue frees the rest.
    const bool queued = InQueue(others, self, myProgress);
    if (myProgress > bestProgress_ + 2.0) {
        bestProgress_ = myProgress;
        stuckTime_ = 0;
    } else if (!queued) {
        stuckTime_ += dt;
    }
    bool off = std::fabs(lateral) > halfWidth + 14.0f || height < -4.0f;
    offTrackTime_ = off ? offTrackTime_ + dt : 0.0f;
    upsideDownTime_ = car_->Up().y < 0.3f ? upsideDownTime_ + dt : 0.0f;
    bool wrongWay = Dot(car_->Forward(), w.direction) < -0.5f && local.z > 2.0f;
    wrongWayTime_ = wrongWay ? wrongWayTime_ + dt : std::max(0.0f, wrongWayTime_ - dt);
    if (stuckTime_ > settings_.rescueAfter || offTrackTime_ > 1.5f || upsideDownTime_ > 2.0f ||
        wrongWayTime_ > 4.0f)
        needsRescue_ = true;

    // --- Where to go: the racing line ahead, moved aside for traffic
    const float spacing = track.Length() / static_cast<float>(track.WaypointCount());
    const float lookAhead = std::clamp(5.0f + 0.5f * speed, 7.0f, 40.0f);
    const int ahead = waypoint_ + static_cast<int>(lookAhead / spacing + 0.5f);
    const chicane::Waypoint& tw = track.At(ahead);

    jitterTimer_ -= dt;
    if (jitterTimer_ <= 0) {
        jitterTimer_ = 3.0f + 3.0f * Random();
        jitterTarget_ = (Random() - 0.5f) * 0.8f;
    }
    lineJitter_ = MoveTowards(lineJitter_, jitterTarget_, 0.2f * dt);

    const double length = track.Length();
    float wantAvoid = 0, speedCap = kMaxSpeed;
    double nearestAhead = 1e9;
    for (int j = 0; j < static_cast<int>(others.size()); ++j) {
        if (j == self) continue;
        const Opponent& o = others[static_cast<size_t>(j)];
        if ((o.position - pos).SqrLength() > 50.0f * 50.0f) continue;
        double gap = o.progress - myProgress;
        double along = Wrap(gap, length);
        float theirLateral = o.lateral;
        float latGap = theirLateral - lateral;
        float theirSpeed = Dot(o.velocity, w.direction);
        if (along > 0 && along < 30 && along < nearestAhead) {
            if (std::fabs(latGap) < 2.6f && (speed - theirSpeed > -1.0f || along < 8)) {
                nearestAhead = along;
                // Pass on the side with more room.
                float side = (halfWidth - theirLateral) > (theirLateral + halfWidth) ? 1.0f : -1.0f;
                float pass = std::clamp(theirLateral + side * 3.0f, -halfWidth + 1.2f, halfWidth - 1.2f);
                wantAvoid = pass - tw.racingLine;
                if (along < 14 && std::fabs(latGap) < 2.0f)
                    speedCap = std::min(speedCap,
                                        std::max(0.0f, theirSpeed + static_cast<float>(along - 7.0) * 0.6f));
            }
        } else if (along < 0 && along > -20 && gap - along > 0.5 * length && std::fabs(latGap) < 3.0f) {
            // A car a lap ahead is about to lap this one: move off its line and ease off a little.
            wantAvoid += (latGap > 0 ? -1.5f : 1.5f);
            speedCap = std::min(speedCap, speed * 0.98f + 0.5f);
        }
        if (std::fabs(along) < 5 && std::fabs(latGap) < 2.2f)  // alongside: keep a car's width apart
            wantAvoid += (latGap > 0 ? -1.0f : 1.0f) * (2.2f - std::fabs(latGap));
    }
    avoidOffset_ = MoveTowards(avoidOffset_, std::clamp(wantAvoid, -halfWidth, halfWidth), 3.0f * dt);

    float targetLateral = tw.racingLine + avoidOffset_ + lineJitter_;
    float edge = std::max(0.0f, tw.width * 0.5f - 1.2f);
    targetLateral = std::clamp(targetLateral, -edge, edge);
    const Vector3 target = tw.position + tw.right * targetLateral;

    // --- Stuck: reverse out, nose toward the line
    if (reverseTimer_ > 0) {
        reverseTimer_ -= dt;
        c.wantedGear = 0;
        c.throttle = 0.6f;
        c.steering = -SteerToward(target);
        return c;
    }
    slowTime_ = (speed < 1.0f && stuckTime_ > 0.5f && !queued) ? slowTime_ + dt : 0.0f;
    if (slowTime_ > 1.2f) {
        slowTime_ = 0;
        reverseTimer_ = 1.6f;
    }

    c.steering = SteerToward(target);
    // Damp the yaw: steer against a rotation faster than the path asks for (catches slides).
    {
        Vector3 toTarget = car_->WorldToLocalDirection(target - pos);
        float d2 = std::max(1.0f, toTarget.x * toTarget.x + toTarget.z * toTarget.z);
        float wantYaw = speed * 2.0f * toTarget.x / d2;
        float yaw = Dot(car_->Body().AngularVelocity(), car_->Up());
        if (local.z > 3.0f) c.steering = std::clamp(c.steering + (wantYaw - yaw) * 0.35f, -1.0f, 1.0f);
    }
    // Past the front tyres' peak slip angle more lock only scrubs speed: hold it near the peak.
    float frontSlide = std::max(car_->Wheel(0).unitAngle, car_->Wheel(1).unitAngle);
    if (frontSlide > 1.0f) c.steering /= frontSlide;

    // --- Speed: the profile just ahead, a little less when off the racing line in a bend
    float vt = std::min(speedProfile_[static_cast<size_t>((waypoint_ + 1) % track.WaypointCount())],
                        speedProfile_[static_cast<size_t>((waypoint_ + 2) % track.WaypointCount())]);
    float lineError = std::fabs(lateral - w.racingLine);
    vt /= std::sqrt(1.0f + lineError * std::fabs(w.lineCurvature) * 2.0f);
    // Running wide of the line in a bend: slow a little until the car is back on it.
    float wide = (lateral - w.racingLine) * (w.lineCurvature > 0 ? -1.0f : 1.0f);
    if (wide > 1.0f && std::fabs(w.lineCurvature) > 0.002f)
        vt *= std::max(0.85f, 1.0f - 0.03f * (wide - 1.0f));
    if (frontSlide > 1.1f) vt = std::min(vt, speed - 1.0f);
    vt = std::min(vt, speedCap);
    float error = vt - speed;
    if (error > 0) {
        c.throttle = std::clamp(0.35f + error * 0.45f, 0.0f, 1.0f);
    } else if (error > -1.5f) {
        c.throttle = std::clamp(0.3f + error * 0.2f, 0.0f, 0.3f);
    } else {
        c.brake = std::clamp(0.1f - error * 0.15f, 0.0f, 1.0f);
        // Trail off the brakes while the tail is at its limit, or the car spins.
        float tail = std::max(car_->Wheel(2).unitAngle, car_->Wheel(3).unitAngle);
        if (tail > 0.8f) c.brake *= std::clamp(1.6f - tail, 0.25f, 1.0f);
    }
    // A sliding tail: ease off so the rear tyres can grip again.
    float rearSlide = std::max(car_->Wheel(2).unitAngle, car_->Wheel(3).unitAngle);
    if (rearSlide > 1.1f) c.throttle *= std::max(0.0f, 1.0f - (rearSlide - 1.1f) * 2.0f);
    c.wantedGear = 2;
    return c;
}

void AIDriver::Apply(const Controls& c, VehicleSim& car) {
    car.SetThrottle(c.throttle);
    car.SetBrake(c.brake);
    car.SetHandbrake(c.handbrake);
    car.SetSteering(c.steering);
    car.SetAutomatic(true);
    // Only steer the gearbox between reverse and forward; among forward gears it shifts itself.
    bool wantReverse = c.wantedGear == 0;
    bool inReverse = car.WantedGear() == 0;
    if (wantReverse != inReverse || car.WantedGear() == 1) car.SetWantedGear(c.wantedGear);
}

Pose AIDriver::RescuePose(std::span<const Opponent> others, int self) const {
    // Put back where the last rescue put it, the car was stuck there again: what holds it (a pile-up) is
    // still in the way behind the spot, so look for room past it instead.
    const int n = track_->WaypointCount();
    const int sinceLast = ((lastGood_ - lastRescueAt_) % n + n) % n;
    const bool again = lastRescueAt_ >= 0 && (sinceLast < 30 || sinceLast > n - 30);
    return ClearPoseNear(*track_, lastGood_, others, self, again ? 1 : -1);
}

Pose AIDriver::ClearPoseNear(const TrackModel& track, int waypoint, std::span<const Opponent> others,
                             int self, int direction) {
    for (int back = 0; back < 40; back += 4) {
        int index = waypoint + direction * back;
        const chicane::Waypoint& w = track.At(index);
        for (float lateral : {w.racingLine, w.racingLine - 3.5f, w.racingLine + 3.5f, 0.0f}) {
            lateral = std::clamp(lateral, -w.width * 0.5f + 1.2f, w.width * 0.5f - 1.2f);
            Pose p = track.PoseAt(index, lateral);
            bool clear = true;
            for (int j = 0; j < static_cast<int>(others.size()) && clear; ++j)
                if (j != self &&
                    (others[static_cast<size_t>(j)].position - p.position).SqrLength() < 6.0f * 6.0f)
                    clear = false;
            if (clear) return p;
        }
    }
    return track.PoseAt(waypoint, track.At(waypoint).racingLine);
}

AIDriver::Controls AIDriver::PullOver(float dt) {
    Controls c;
    const TrackModel& track = *track_;
    const Vector3 pos = car_->Position();
    FollowWaypoint(pos);
    const chicane::Waypoint& w = track.At(waypoint_);
    const float lateral = track.LateralOffset(pos, waypoint_);
    const Vector3 local = car_->LocalVelocity();
    const float speed = std::fabs(local.z);
    if (pullSide_ == 0) {
        pullSide_ = lateral >= w.racingLine ? 1.0f : -1.0f;
        pullLateral_ = lateral;
    }
    // The path drifts across to the verge at a walking pace, so even a fast car eases over.
    const float verge = pullSide_ * std::max(0.0f, w.width * 0.5f - 1.6f);
    pullLateral_ = MoveTowards(pullLateral_, verge, 1.5f * dt);

    const float spacing = track.Length() / static_cast<float>(track.WaypointCount());
    const float lookAhead = std::clamp(5.0f + 0.5f * speed, 7.0f, 40.0f);
    const chicane::Waypoint& tw = track.At(waypoint_ + static_cast<int>(lookAhead / spacing + 0.5f));
    const float edge = std::max(0.0f, tw.width * 0.5f - 1.6f);
    const Vector3 target = tw.position + tw.right * std::clamp(pullLateral_, -edge, edge);
    c.steering = SteerToward(target);
    {
        // Damp the yaw as when racing.
        Vector3 toTarget = car_->Rotation().Inverse() * (target - pos);
        float d2 = std::max(1.0f, toTarget.x * toTarget.x + toTarget.z * toTarget.z);
        float wantYaw = speed * 2.0f * toTarget.x / d2;
        float yaw = Dot(car_->Body().AngularVelocity(), car_->Up());
        if (local.z > 3.0f) c.steering = std::clamp(c.steering + (wantYaw - yaw) * 0.35f, -1.0f, 1.0f);
    }

    const bool atVerge = pullLateral_ == verge && std::fabs(lateral - verge) < 1.2f;
    if (speed < 0.5f && atVerge) {
        c.steering = 0;
        c.brake = 1;
        c.handbrake = 1;
        return c;
    }
    const float wanted = atVerge ? 0.0f : std::min(10.0f, TargetSpeed(waypoint_));
    if (speed > wanted + 1.0f)
        c.brake = std::clamp(0.1f + (speed - wanted) * 0.015f, 0.0f, 0.5f);
    else if (speed < wanted - 1.0f)
        c.throttle = 0.25f;
    return c;
}

void AIDriver::OnRescued() {
    needsRescue_ = false;
    lastRescueAt_ = lastGood_;
    started_ = false;
    bestProgress_ = -1e30;
    stuckTime_ = slowTime_ = reverseTimer_ = offTrackTime_ = upsideDownTime_ = wrongWayTime_ = 0;
    avoidOffset_ = 0;
}

}  // namespace chicane
