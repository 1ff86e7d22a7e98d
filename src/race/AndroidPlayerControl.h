#pragma once
// Touch driving for the player's car: an accelerator and a brake pedal in the lower right corner, shift
// paddles (up above down) at the left edge, and steering by tilting the device, or, in the race setup's
// steering-buttons scheme, by two on-screen buttons (left, right) placed by TouchLayout. The buttons
// steer only in frames in which one is held (and the frame one is let go), so the keyboard and the
// gamepad steer too whatever the scheme; likewise the handbrake is let go only in frames with a finger on
// the screen, so the handbrake key holds. Pedals are on or off
// (0 or 1). With an automatic gearbox the pedals also drive backwards (holding the brake at standstill
// selects reverse, where the pedals swap roles) and the car is held in neutral until the race starts;
// after the start the accelerator takes it out of neutral into first gear.
//
// Rectangles are GUI coordinates (pixels from the top-left corner), recomputed from the screen size in
// every GUI pass; touches count from the bottom edge and are turned into GUI coordinates. A touch lies in
// a rectangle when left <= x < left + width and top <= y < top + height. Before the first GUI pass every
// rectangle is empty, so no touch counts.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class CarInputs;
class CarDrivetrain;
class Texture2D;

class AndroidPlayerControl : public Component {
public:
    Ref<CarInputs> carInputs;       // the car's input channel (same object), found before the first frame
    Ref<CarDrivetrain> drivetrain;  // the car's drivetrain (same object), found before the first frame
    // The control images, loaded before the first frame; a missing one leaves its area undrawn (its touch
    // area still works).
    std::shared_ptr<Texture2D> accelIcon, brakeIcon, pedalUpIcon, pedalDwnIcon;
    Rect r;         // accelerator
    Rect rforward;  // brake
    Rect up;        // shift-up paddle
    Rect down;      // shift-down paddle
    Rect steerLeft, steerRight;    // steering buttons (empty in the tilt scheme)
    bool steeringButtons = false;  // the steering-buttons scheme, from the race setup before the first frame
    // Game-clock time (s) the paddle window last started; a paddle acts when more than kPaddleWindow
    // seconds have passed since.
    float nextActionTime = 0;

    // Compared with the float time difference in double precision, so a shift at exactly 0.3 s acts.
    static constexpr double kPaddleWindow = 0.3;
    // Below this speed (m/s) the pedals may move an automatic gearbox into or out of reverse.
    static constexpr float kStandstill = 1.0f;
    // An automatic gearbox is held in neutral before the start and put in first gear, on every touch,
    // for this long after it (s).
    static constexpr float kFirstGearSeconds = 1.0f;

    void Start() override;   // finds the car's parts, loads the images, switches multi-touch on
    void Update() override;  // touches to pedals, gears and paddles; tilt or buttons to steering
    void OnGUI() override;   // sets the rectangles and draws the images (and the steering buttons)

private:
    void DriveFromTouches(CarInputs& inputs);
    bool steeringByButtons_ = false;  // a steering button was held in the last frame
};

}  // namespace chicane
