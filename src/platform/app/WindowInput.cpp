/*
 * Turns SDL keyboard, mouse, touch, gamepad and sensor data into the engine's Input reports.
 * Handle takes events as they come, while Update polls the gamepad axes once per pump and sets the
 * acceleration. Key presses from all devices meet in Key, which remembers who holds each name, so
 * one name can be held from several sources at once. The acceleration comes from the browser page,
 * an accelerometer, or a tilt made up from stick and keys, in that order of preference. SetSizes
 * must be kept up to date, as mouse and touch positions are converted to drawable pixels measured
 * from the bottom left.
 */
#include "platform/app/WindowInput.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/gui/GUI.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
// In a browser the device's orientation reaches the game from the page (its deviceorientation events,
// after the permission some phones ask for): gravity in g along the screen's axes as shown, x to the
// right, the same reading the accelerometer gives natively. None until the page sends one.
bool pageTilt = false;
chicane::Vector3 pageGravity{0, 0, -1};
}  // namespace

// Called from the page's script, hence the C name and the attribute that keeps the linker from
// dropping it. A reading with a NaN or infinite part is ignored, and the previous one stays in
// force.
extern "C" EMSCRIPTEN_KEEPALIVE void chicane_page_tilt(float x, float y, float z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    pageTilt = true;
    pageGravity = {x, y, z};
}
#endif

namespace chicane {

WindowInput::WindowInput() = default;

WindowInput::~WindowInput() { Close(); }

// Expects SDL's subsystems to be running. Finding no sensor or controller is not an error: Update
// then makes up the tilt, and controllers can still arrive as events.
void WindowInput::Open() {
    // A mouse is one finger; real touches arrive as touches only (no mouse copies of them).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    Input::SetMouseIsTouch(true);
    // Takes the first accelerometer that can actually be opened; one that fails is passed over.
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            sensor_ = SDL_SensorOpen(i);
            if (sensor_) {
                Log::Info(std::string("Input: accelerometer ") + SDL_SensorGetName(sensor_));
                break;
            }
        }
    // Controllers are stored under their instance id, which stays the same while they are
    // connected. Device indexes like `i` shift when another device comes or goes.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* c = SDL_GameControllerOpen(i))
                controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
}

// Releases held keys and fingers first, so the engine is not left with a press that nothing will
// end. Calling it again finds nothing to close.
void WindowInput::Close() {
    ReleaseAll();
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
    controllers_.clear();
    if (sensor_) SDL_SensorClose(sensor_);
    sensor_ = nullptr;
}

// A minimum of 1 keeps FromBottom from dividing by zero, for example when a window reports a size
// of 0.
void WindowInput::SetSizes(int windowW, int windowH, int drawableW, int drawableH) {
    winW_ = std::max(1, windowW);
    winH_ = std::max(1, windowH);
    pixW_ = std::max(1, drawableW);
    pixH_ = std::max(1, drawableH);
}

// Scales window points to drawable pixels and flips y, since SDL counts from the top. With a
// 1280x720 window and 2560x1440 pixels, (100, 50) becomes (200, 1340).
Vector2 WindowInput::FromBottom(float x, float y) const {
    float sx = float(pixW_) / float(winW_), sy = float(pixH_) / float(winH_);
    return {x * sx, float(pixH_) - y * sy};
}

// Each name has a bit mask of the sources holding it, and the engine hears about it only when the
// mask leaves or returns to zero. If keyboard and pad button both hold a name, letting go of one
// changes the mask but reports nothing; the second release reports the key up. An empty name, such
// as an unknown key, is ignored.
void WindowInput::Key(const std::string& name, bool down, Source source) {
    if (name.empty()) return;
    unsigned& mask = held_[name];
    unsigned before = mask;
    mask = down ? (mask | source) : (mask & ~unsigned(source));
    if (!before && mask) Input::ReportKey(name, true);
    if (before && !mask) Input::ReportKey(name, false);
    // Removing empty masks keeps held_ a list of names really held, which ReleaseAll relies on. It
    // comes last because `mask` refers into the entry.
    if (!mask) held_.erase(name);
}

// Turns a level polled on each Update into single presses and releases, by acting only when it
// differs from `state`.
void WindowInput::SetAxisKey(const std::string& name, bool& state, bool on) {
    if (state == on) return;
    state = on;
    Key(name, on, kPadAxis);
}

// Ends every press and touch the engine was told of through held_ and fingers_.
void WindowInput::ReleaseAll() {
    for (auto& [name, mask] : held_) Input::ReportKey(name, false);
    held_.clear();
    for (auto& [sdlId, id] : fingers_) Input::ReportTouch(id, {0, 0}, false);
    fingers_.clear();
    // These flags must fall together with held_. If one stayed true, SetAxisKey would see no
    // change and would not press its key again.
    keyLeft_ = keyRight_ = false;
    padThrottleKey_ = padBrakeKey_ = padLeftKey_ = padRightKey_ = false;
    stickUp_ = stickDown_ = stickLeft_ = stickRight_ = triggerLeft_ = triggerRight_ = false;
}

// Maps SDL's arbitrary finger ids to small numbers. With 0 and 2 in use, a new finger gets 1.
// Without `allocate`, an unknown finger gives -1.
int WindowInput::FingerId(SDL_FingerID id, bool allocate) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    // The lowest id no finger on the screen has, as touch screens number their fingers.
    int next = 0;
    for (bool taken = true; taken; ++next) {
        taken = false;
        for (auto& [k, v] : fingers_) taken |= v == next;
        if (!taken) break;
    }
    fingers_[id] = next;
    return next;
}

namespace {
// Fixed names for the physical buttons, independent of the bindings. A button not listed gives an
// empty name, which Key drops.
const char* PadButtonKey(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "pad a";
        case SDL_CONTROLLER_BUTTON_B: return "pad b";
        case SDL_CONTROLLER_BUTTON_X: return "pad x";
        case SDL_CONTROLLER_BUTTON_Y: return "pad y";
        case SDL_CONTROLLER_BUTTON_BACK: return "pad back";
        case SDL_CONTROLLER_BUTTON_START: return "pad start";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "pad up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "pad down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "pad left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "pad right";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "pad left shoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "pad right shoulder";
        default: return "";
    }
}
}  // namespace

void WindowInput::Note(const std::string& line) {
    Log::Info(line);
    GUI::ShowNotice(line);
}

// One button reports up to two names: the action bound to it and its own fixed name. Shoulder,
// stick and other buttons without a case here can still have the fixed name alone.
void WindowInput::ControllerButton(int button, bool down) {
    const GamepadBindings& b = bindings;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: Key(b.shiftUp, down, kPadButton); break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: Key(b.shiftDown, down, kPadButton); break;
        case SDL_CONTROLLER_BUTTON_A: Key(b.handbrake, down, kPadButton); break;
        case SDL_CONTROLLER_BUTTON_Y: Key(b.camera, down, kPadButton); break;
        case SDL_CONTROLLER_BUTTON_START: Key(b.pause, down, kPadButton); break;
        case SDL_CONTROLLER_BUTTON_B: Key(b.back, down, kPadButton); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Key(b.steerLeft, down, kPadButton); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Key(b.steerRight, down, kPadButton); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: Key(b.throttle, down, kPadButton); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Key(b.brake, down, kPadButton); break;
        default: break;
    }
    Key(PadButtonKey(button), down, kPadButton);  // last, so the gamepad counts as the device in use
}

bool WindowInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so holding a key counts as one press.
            if (e.key.repeat) return true;
            bool down = e.type == SDL_KEYDOWN;
            std::string name = KeyName(e.key.keysym.sym);
            // Kept apart from held_ because Update steers the made-up tilt with them, whatever the
            // bindings say.
            if (name == "left" || name == "a") keyLeft_ = down;
            if (name == "right" || name == "d") keyRight_ = down;
            Key(name, down, kKeyboard);
            return true;
        }
        case SDL_TEXTINPUT: Input::ReportText(e.text.text); return true;
        case SDL_MOUSEMOTION: Input::ReportMouseMove(FromBottom(float(e.motion.x), float(e.motion.y))); return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL numbers buttons 1 left, 2 middle, 3 right; the engine 0, 2, 1 as desktop games do.
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            Input::ReportMouse(FromBottom(float(e.button.x), float(e.button.y)), button, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEWHEEL: Input::ReportWheel(float(e.wheel.y)); return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!realTouch_) {
                realTouch_ = true;
                Input::SetMouseIsTouch(false);  // a real touch screen: the mouse finger would double up
                Input::SetMultiTouchEnabled(true);
            }
            bool up = e.type == SDL_FINGERUP;
            // Lifting a finger never hands out a new number. One that ReleaseAll has already ended
            // gives -1 here and is not reported twice, while a motion of such a finger starts a
            // new touch.
            int id = FingerId(e.tfinger.fingerId, !up);
            if (id < 0) return true;
            // SDL gives touch positions as fractions of the window with y from the top: y = 0.25
            // on 1440 pixels becomes 1080 from the bottom.
            Vector2 p{e.tfinger.x * float(pixW_), (1.0f - e.tfinger.y) * float(pixH_)};
            Input::ReportTouch(id, p, !up);
            // Erased after the report, which frees the number for the next finger.
            if (up) fingers_.erase(e.tfinger.fingerId);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // SDL also announces the controllers that Open() found already: those are opened once.
            SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
            // In this event `which` is a device index, so the instance id is looked up first. A
            // negative id means the lookup failed, and opening is then still tried.
            if (instance >= 0 && controllers_.count(instance)) return true;
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
                const char* name = SDL_GameControllerName(c);
                Note(std::string("Gamepad connected: ") + (name ? name : "game controller"));
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Here `which` is already the instance id, unlike in the event for an added
            // controller.
            auto it = controllers_.find(e.cdevice.which);
            if (it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
                Note("Gamepad disconnected");
                // Nothing may stay held by a controller that is gone (the others press theirs again).
                for (auto held = held_; auto& [name, mask] : held) {
                    // The loop walks a copy because Key erases from held_. Only the gamepad bits
                    // are taken away, so a key that the keyboard also holds stays down.
                    if (mask & kPadButton) Key(name, false, kPadButton);
                    if (mask & kPadAxis) Key(name, false, kPadAxis);
                }
                // With the flags cleared, the next Update presses the axis keys again if a
                // remaining controller is still pushed.
                padThrottleKey_ = padBrakeKey_ = padLeftKey_ = padRightKey_ = false;
                stickUp_ = stickDown_ = stickLeft_ = stickRight_ = triggerLeft_ = triggerRight_ = false;
                pad_ = {};
                pad_.connected = !controllers_.empty();
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            ControllerButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        default: return false;
    }
}

// Rebuilds the gamepad state from nothing, derives keys from it, then reports one acceleration.
// With no controller the axes are all 0.
void WindowInput::Update(float dt) {
    // Gamepad axes: the first controller that is pushed wins.
    pad_ = {};
    pad_.connected = !controllers_.empty();
    for (auto& entry : controllers_) {
        SDL_GameController* c = entry.second;  // named, not a structured binding: lambdas capture it
        // SDL's axes run from -32768 to 32767, so the lowest value lands just under -1; the clamps
        // below cut that off.
        auto axis = [c](SDL_GameControllerAxis a) { return float(SDL_GameControllerGetAxis(c, a)) / 32767.0f; };
        float x = std::clamp(axis(SDL_CONTROLLER_AXIS_LEFTX), -1.0f, 1.0f);
        float dz = bindings.stickDeadZone;
        // Beyond the dead zone the rest is stretched back to the full range, so the value starts
        // at 0 instead of jumping. With a dead zone of 0.2, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and
        // 1 stays 1. The dead zone must be below 1.
        x = std::fabs(x) < dz ? 0.0f : (x - std::copysign(dz, x)) / (1.0f - dz);
        // The larger deflection replaces the smaller; on a tie the controller seen earlier keeps
        // its value.
        if (std::fabs(x) > std::fabs(pad_.steer)) pad_.steer = x;
        float y = std::clamp(axis(SDL_CONTROLLER_AXIS_LEFTY), -1.0f, 1.0f);
        y = std::fabs(y) < dz ? 0.0f : (y - std::copysign(dz, y)) / (1.0f - dz);
        if (std::fabs(y) > std::fabs(pad_.stickY)) pad_.stickY = y;
        pad_.throttle = std::max(pad_.throttle, std::clamp(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0.0f, 1.0f));
        pad_.brake = std::max(pad_.brake, std::clamp(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0.0f, 1.0f));
    }
    // Each axis drives a bound action and, further down, a fixed "pad ..." name. Both use the same
    // threshold but separate flags, so each name gets its own press and release.
    SetAxisKey(bindings.throttle, padThrottleKey_, pad_.throttle > bindings.triggerThreshold);
    SetAxisKey(bindings.brake, padBrakeKey_, pad_.brake > bindings.triggerThreshold);
    SetAxisKey(bindings.steerLeft, padLeftKey_, pad_.steer < -bindings.stickKeyThreshold);
    SetAxisKey(bindings.steerRight, padRightKey_, pad_.steer > bindings.stickKeyThreshold);
    SetAxisKey("pad stick left", stickLeft_, pad_.steer < -bindings.stickKeyThreshold);
    SetAxisKey("pad stick right", stickRight_, pad_.steer > bindings.stickKeyThreshold);
    // SDL's stick y grows downwards, so a negative value is up.
    SetAxisKey("pad stick up", stickUp_, pad_.stickY < -bindings.stickKeyThreshold);
    SetAxisKey("pad stick down", stickDown_, pad_.stickY > bindings.stickKeyThreshold);
    SetAxisKey("pad right trigger", triggerRight_, pad_.throttle > bindings.triggerThreshold);
    SetAxisKey("pad left trigger", triggerLeft_, pad_.brake > bindings.triggerThreshold);

#ifdef __EMSCRIPTEN__
    // Once the page has sent a reading, it takes the place of both the sensor and the made-up
    // tilt.
    if (pageTilt) {
        Input::SetAcceleration(pageGravity);
        return;
    }
#endif
    if (sensor_) {
        float g[3] = {0, 0, 0};
        // If a read fails, nothing is reported this time. The made-up tilt below stays unused as
        // long as a sensor is open.
        if (SDL_SensorGetData(sensor_, g, 3) == 0) {
            // Device axes in m/s^2 to g, turned so +x is the tilt to the right of the screen as shown.
            Vector3 a{g[0] / SDL_STANDARD_GRAVITY, g[1] / SDL_STANDARD_GRAVITY, g[2] / SDL_STANDARD_GRAVITY};
            SDL_DisplayOrientation o = SDL_GetDisplayOrientation(0);
            // The sensor's axes are fixed to the device, so x and y swap when the screen is shown
            // sideways, with opposite signs for the two landscape directions.
            if (o == SDL_ORIENTATION_LANDSCAPE) a = {-a.y, a.x, a.z};
            else if (o == SDL_ORIENTATION_LANDSCAPE_FLIPPED) a = {a.y, -a.x, a.z};
            // An accelerometer at rest measures the push against gravity, so the signs are turned
            // to get gravity itself. Lying flat with the screen up, z reads about +1 g and is
            // reported as -1.
            Input::SetAcceleration({-a.x, -a.y, -a.z});
        }
        return;
    }
    // No accelerometer: tilt from the stick when it is pushed, else from the keys, eased so steering
    // by tilt builds up and settles instead of jumping.
    float target = pad_.steer != 0 ? pad_.steer : float(int(keyRight_) - int(keyLeft_));
    // Going back towards the middle or across to the other side runs at double rate. From 0.6, a
    // target of 0 or -1 is approached twice as fast as a target of 1.
    float rate = (std::fabs(target) < std::fabs(tilt_) || target * tilt_ < 0) ? tiltRate * 2 : tiltRate;
    // A negative dt counts as 0, so it cannot push the tilt away from its target.
    tilt_ = MoveTowards(tilt_, target, rate * std::max(dt, 0.0f));
    // The z of -1 matches a device lying flat, with the tilt added along x.
    Input::SetAcceleration({tilt_, 0, -1});
}

// Gives the engine's name for an SDL keycode, or an empty string, which Key ignores. Keycodes
// follow the keyboard layout, so the name is that of the character, not of the key's position.
std::string WindowInput::KeyName(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('a' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, char('0' + (k - SDLK_0)));
    // The codes of each range are consecutive, so the distance from the first gives the number: F5
    // is 4 after F1 and becomes "f5".
    if (k >= SDLK_F1 && k <= SDLK_F12) return "f" + std::to_string(1 + (k - SDLK_F1));
    // Keypad digits get brackets to tell them from the top row. SDL places keypad 0 after 9, so it
    // has its own case below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return "[" + std::to_string(1 + (k - SDLK_KP_1)) + "]";
    switch (k) {
        case SDLK_ESCAPE: return "escape";
        case SDLK_RETURN: return "return";
        case SDLK_KP_ENTER: return "enter";
        case SDLK_SPACE: return "space";
        case SDLK_TAB: return "tab";
        case SDLK_BACKSPACE: return "backspace";
        case SDLK_DELETE: return "delete";
        case SDLK_INSERT: return "insert";
        case SDLK_HOME: return "home";
        case SDLK_END: return "end";
        case SDLK_PAGEUP: return "page up";
        case SDLK_PAGEDOWN: return "page down";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_LSHIFT: return "left shift";
        case SDLK_RSHIFT: return "right shift";
        case SDLK_LCTRL: return "left ctrl";
        case SDLK_RCTRL: return "right ctrl";
        case SDLK_LALT: return "left alt";
        case SDLK_RALT: return "right alt";
        case SDLK_KP_0: return "[0]";
        case SDLK_MINUS: return "-";
        case SDLK_EQUALS: return "=";
        case SDLK_COMMA: return ",";
        case SDLK_PERIOD: return ".";
        case SDLK_SLASH: return "/";
        case SDLK_AC_BACK: return "escape";  // a phone's back button pauses, as escape does
        default: return "";
    }
}

}  // namespace chicane
