// chicane --drive-by-touch: a scripted finger drives the player's car through the touch controls, for
// demonstrations and for checking the touch driving end to end. Once the touch controls are on the car
// it holds the accelerator or the brake pedal (or neither) and tilts the device toward the waypoint the
// car heads for, with speed planned from the track's safe corner speeds.
//
// In a window the finger is a touch-screen finger and the tilt comes from the arrow keys, both sent as
// the window's own events (the mouse stays free for the screen's buttons); headless the finger and the
// tilt go straight to the engine's input.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/app/RunnerExtension.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/racing/RaceTrack.h"
#include "platform/racing/WaypointNavigator.h"
#include "race/AndroidPlayerControl.h"

namespace chicane {
namespace {

enum class Pedal { None, Accelerator, Brake };

class TouchDriveCommand : public RunnerExtension {
public:
    void AddOptions(CLI::App& app) override {
        app.add_flag("--drive-by-touch", on_,
                     "A scripted finger drives the player's car on the touch pedals, steering by tilt");
    }
    bool Configure(RunContext& ctx) override {
        headless_ = ctx.headless;
        return true;
    }
    void AfterFrame(RunContext& ctx) override {
        if (!on_) return;
        headless_ = ctx.headless;  // a window that failed to open runs headless
        AndroidPlayerControl* touch = nullptr;
        DriverController* car = PlayerCar(touch);
        if (!car || !touch || car->raceEnded()) {
            Lift();
            return;
        }
        Report(*car);
        float tilt = 0;
        Pedal pedal = Plan(*car, tilt);
        Press(pedal == Pedal::Accelerator ? touch->r
              : pedal == Pedal::Brake     ? touch->rforward
                                          : Rect{},
              pedal);
        Tilt(tilt);
    }

private:
    static DriverController* PlayerCar(AndroidPlayerControl*& touch) {
        const RaceStats* stats = RaceStats::Instance();
        if (!stats) return nullptr;
        for (const auto& d : stats->allDrivers())
            if (DriverController* c = d.get(); c && c->isPlayer()) {
                touch = c->GetComponent<AndroidPlayerControl>();
                return c;
            }
        return nullptr;
    }

    // One log line per second of racing, so a run can be checked from its log: "touch drive: 5 s after
    // the start, 23.4 m/s, 0 laps".
    void Report(DriverController& car) {
        const RaceStats* stats = RaceStats::Instance();
        CarInputs* in = car.inputs();
        if (!stats || !in || !stats->canRace()) {
            reported_ = -1;
            return;
        }
        const int second = static_cast<int>(stats->raceTime());
        if (second <= reported_) return;
        reported_ = second;
        char line[96];
        std::snprintf(line, sizeof line, "touch drive: %d s after the start, %.1f m/s, %d laps", second,
                      in->carSpeed(), car.lapsCompleted());
        Log::Info(line);
    }

    // Tilt toward the waypoint ahead; the pedal from the speed the road ahead allows.
    static Pedal Plan(DriverController& car, float& tilt) {
        CarInputs* in = car.inputs();
        if (!in) return Pedal::None;
        const Transform& t = car.transform();
        Vector3 aim = t.position() + t.forward() * 10.0f;
        if (SceneObject* marker = car.waypointMarker()) aim = marker->transform.position();
        const Vector3 local = t.InverseTransformDirection(aim - t.position());
        const float angle = std::atan2(local.x, std::max(local.z, 0.1f)) * kRad2Deg;
        tilt = std::clamp(angle / 20.0f, -1.0f, 1.0f);

        float allowed = 60;
        RaceTrack* track = RaceTrack::Current();
        const TrackModel* model = track ? track->model() : nullptr;
        const auto* nav = car.GetComponent<WaypointNavigator>();
        if (model && nav && nav->currentWaypoint() >= 0 && model->WaypointCount() > 0) {
            const auto& wps = model->Waypoints();
            const int n = model->WaypointCount();
            const float here = wps[static_cast<size_t>(nav->currentWaypoint())].distance;
            for (int k = 0; k < n; ++k) {
                const Waypoint& w = wps[static_cast<size_t>((nav->currentWaypoint() + k) % n)];
                float ahead = w.distance - here;
                if (ahead < 0) ahead += model->Length();
                if (ahead > 150) break;
                const float brakeTo = std::sqrt(std::pow(0.8f * w.safeSpeed, 2.0f) + 2 * 5.0f * ahead);
                allowed = std::min(allowed, brakeTo);
            }
        }
        const float speed = in->carSpeed();
        if (speed > allowed + 2) return Pedal::Brake;
        if (speed < allowed) return Pedal::Accelerator;
        return Pedal::None;
    }

    // Puts the finger on the pedal's rectangle (before the controls' first GUI pass it has no size yet).
    void Press(const Rect& r, Pedal pedal) {
        if (pedal != Pedal::None && (r.width <= 0 || r.height <= 0)) pedal = Pedal::None;
        // Something else lifted the finger (in a window, a click elsewhere with the real mouse): put it back.
        if (pedal_ != Pedal::None && Input::touchCount() == 0) pedal_ = Pedal::None;
        const Vector2 gui{r.x + r.width / 2, r.y + r.height / 2};
        if (pedal == pedal_ && (pedal == Pedal::None || gui == pressedAt_)) return;
        Lift();
        if (pedal == Pedal::None) return;
        if (headless_)
            Input::ReportTouch(0, {gui.x, float(Screen::height()) - gui.y}, true);
        else
            Finger(SDL_FINGERDOWN, gui);
        pressedAt_ = gui;
        pedal_ = pedal;
    }

    void Lift() {
        if (pedal_ != Pedal::None) {
            if (headless_)
                Input::ReportTouch(0, {}, false);
            else
                Finger(SDL_FINGERUP, pressedAt_);
            pedal_ = Pedal::None;
        }
        if (!headless_) Key(0);
    }

    // Headless the tilt is set as it is wanted. In a window the tilt is what the arrow keys make of it:
    // the key toward the wanted tilt is held until the tilt gets there.
    void Tilt(float wanted) {
        if (headless_) {
            Input::SetAcceleration({wanted, 0, -1});
            return;
        }
        const float now = Input::acceleration().x;
        int dir = 0;
        if (now < wanted - 0.08f)
            dir = wanted > 0 ? 1 : 0;
        else if (now > wanted + 0.08f)
            dir = wanted < 0 ? -1 : 0;
        else
            dir = std::fabs(wanted) > 0.5f ? (wanted > 0 ? 1 : -1) : 0;
        Key(dir);
    }

    void Key(int dir) {
        if (dir == key_) return;
        auto send = [](SDL_Keycode k, bool down) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = k;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
            SDL_PushEvent(&e);
        };
        if (key_ < 0) send(SDLK_LEFT, false);
        if (key_ > 0) send(SDLK_RIGHT, false);
        if (dir < 0) send(SDLK_LEFT, true);
        if (dir > 0) send(SDLK_RIGHT, true);
        key_ = dir;
    }

    // A finger of the window's touch screen at a GUI point (touch positions are fractions of the
    // window), sent as the window's own event: the mouse stays free for the screen's buttons.
    static void Finger(Uint32 type, Vector2 gui) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = gui.x / float(std::max(1, Screen::width()));
        e.tfinger.y = gui.y / float(std::max(1, Screen::height()));
        e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
        SDL_PushEvent(&e);
    }

    bool on_ = false;
    bool headless_ = true;
    Pedal pedal_ = Pedal::None;
    Vector2 pressedAt_;  // GUI point the finger is on
    int key_ = 0;
    int reported_ = -1;  // the last whole second of racing logged
};

[[maybe_unused]] const bool kCommand =
    RegisterRunnerExtension([] { return std::make_unique<TouchDriveCommand>(); });

}  // namespace
}  // namespace chicane
