#pragma once
// Turns SDL's events into the engine's input state: keys by name, the mouse as a single touch (y counted
// from the bottom edge), real multi-touch, the accelerometer where a sensor exists, and otherwise a device
// tilt emulated from the left/right keys and a gamepad's left stick, eased so steering by tilt works on a
// desktop. Game controllers are opened and closed as they are plugged in and out.
//
// Gamepads reach the game as keys (the car's keyboard controls read them) and as tilt: the left stick
// tilts, the triggers hold the throttle and brake keys, and buttons press the keys in GamepadBindings.
// The analog values are also kept in gamepad() for controls that want them. Every button also holds a
// key of its own ("pad a", "pad b", "pad x", "pad y", "pad back", "pad start", "pad up", "pad down",
// "pad left", "pad right", "pad left shoulder", "pad right shoulder"), and the left stick pushed past
// stickKeyThreshold holds "pad stick up", "pad stick down", "pad stick left", "pad stick right", the
// triggers past triggerThreshold "pad right trigger" and "pad left trigger": the GUI's focus moves and
// chooses with them, and they tell the game a gamepad is in use. Plugging a controller in or out logs one line and shows it on
// screen for a few seconds.
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace chicane {

// Which key each gamepad control presses. Empty names press nothing.
struct GamepadBindings {
    std::string throttle = "up";       // right trigger
    std::string brake = "down";        // left trigger
    std::string steerLeft = "left";    // left stick, beyond stickKeyThreshold
    std::string steerRight = "right";
    std::string shiftUp = "left shift";   // right shoulder
    std::string shiftDown = "left ctrl";  // left shoulder
    std::string handbrake = "q";          // A
    std::string camera = "v";             // Y: next camera view
    std::string pause = "escape";         // Start
    std::string back = "escape";          // B: back out of a menu (pauses a race, as Start does)
    float triggerThreshold = 0.25f;    // 0..1 trigger travel that holds the key
    float stickKeyThreshold = 0.5f;
    float stickDeadZone = 0.15f;
};

class WindowInput {
public:
    WindowInput();
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // Opens the accelerometer and the controllers already plugged in (SDL must be initialised with
    // video, game controller and sensor).
    void Open();
    void Close();

    // Window size in points and drawable size in pixels: mouse positions are scaled from one to the other.
    void SetSizes(int windowW, int windowH, int drawableW, int drawableH);
    // Feeds one event to the engine's input. Returns true if it was an input event.
    bool Handle(const SDL_Event& e);
    // Once per frame after the events: eases the emulated tilt, reads the accelerometer and the sticks.
    void Update(float dt);
    // Releases every held key and finger (the window lost focus: nothing may stay held).
    void ReleaseAll();

    GamepadBindings bindings;
    // Tilt emulation: how fast the emulated tilt moves toward its target, in g per second (toward the
    // centre it returns twice as fast).
    float tiltRate = 4.0f;

    struct Gamepad {
        bool connected = false;
        float steer = 0;     // left stick x, -1 left .. 1 right, dead zone applied
        float stickY = 0;    // left stick y, -1 up .. 1 down, dead zone applied
        float throttle = 0;  // right trigger 0..1
        float brake = 0;     // left trigger 0..1
    };
    const Gamepad& gamepad() const { return pad_; }
    bool hasAccelerometer() const { return sensor_ != nullptr; }
    float emulatedTilt() const { return tilt_; }
    int controllerCount() const { return int(controllers_.size()); }

    // The engine's name of an SDL key ("a", "7", "escape", "left shift", "up", "f5", ...); "" if unnamed.
    static std::string KeyName(SDL_Keycode key);

private:
    // Several sources (keyboard, gamepad buttons, sticks) may hold the same key: the engine sees it go
    // down when the first source presses it and up when the last lets go.
    enum Source : unsigned { kKeyboard = 1, kPadButton = 2, kPadAxis = 4 };
    void Key(const std::string& name, bool down, Source source);
    void SetAxisKey(const std::string& name, bool& state, bool on);
    void ControllerButton(int button, bool down);
    Vector2 FromBottom(float x, float y) const;  // window points (y from the top) to pixels from the bottom
    int FingerId(SDL_FingerID id, bool allocate);

    int winW_ = 1280, winH_ = 720, pixW_ = 1280, pixH_ = 720;
    SDL_Sensor* sensor_ = nullptr;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<std::string, unsigned> held_;  // key name -> sources holding it
    Gamepad pad_;
    bool padThrottleKey_ = false, padBrakeKey_ = false, padLeftKey_ = false, padRightKey_ = false;
    bool stickUp_ = false, stickDown_ = false, stickLeft_ = false, stickRight_ = false;
    bool triggerLeft_ = false, triggerRight_ = false;
    void Note(const std::string& line);
    bool keyLeft_ = false, keyRight_ = false;
    float tilt_ = 0;
    bool realTouch_ = false;
};

}  // namespace chicane
