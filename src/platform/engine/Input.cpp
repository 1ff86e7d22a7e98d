/*
 * Turns input reports that arrive at any moment between frames into one state per frame. The
 * Report functions append to pending queues, and BeginFrame replays them in arrival order into the
 * held, went-down, went-up and touch state that the getters read. Pointer position and tilt skip
 * the queue and change at once. Screen size, the quit flag and the platform override are separate
 * globals, so Input::Reset leaves them alone.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <map>

namespace chicane {
namespace {
struct KeyEvent {
    std::string key;
    bool down;
};
// A press and a move look the same here (down is true for both); BeginFrame tells them apart by
// whether the finger is already live.
struct FingerEvent {
    int finger;
    Vector2 pos;
    bool down;
};
struct InputState {
    std::unordered_set<std::string> held, wentDown, wentUp;
    std::vector<KeyEvent> pendingKeys;
    std::string pendingText, text;
    std::vector<FingerEvent> pendingFingers;
    std::map<int, Touch> fingers;  // live fingers by id
    std::vector<Touch> touches;
    bool multiTouch = true;
    Vector3 accel{0, 0, -1};
    Vector2 mouse;
    bool mouseHeld[3] = {}, mouseDown[3] = {}, mouseUp[3] = {};
    std::vector<std::pair<int, bool>> pendingMouse;
    float pendingWheel = 0, wheel = 0;
    bool mouseIsTouch = false;
    bool pendingFocusLost = false, focusLost = false;
    InputDevice device = InputDevice::Keyboard;
};
// Built on first use, so a report made during static initialisation still finds a constructed
// state.
InputState& S() {
    static InputState s;
    return s;
}
struct ScreenState {
    int w = 1280, h = 720;
};
ScreenState g_screen;
bool g_quit = false;
std::string g_platformOverride;
}  // namespace

bool Input::GetKey(std::string_view k) { return S().held.count(std::string(k)) > 0; }
bool Input::GetKeyDown(std::string_view k) { return S().wentDown.count(std::string(k)) > 0; }
bool Input::GetKeyUp(std::string_view k) { return S().wentUp.count(std::string(k)) > 0; }
bool Input::anyKeyDown() { return !S().wentDown.empty(); }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
    auto& t = S().touches;
    return (i >= 0 && i < static_cast<int>(t.size())) ? t[static_cast<size_t>(i)] : Touch{};
}
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool on) { S().multiTouch = on; }
Vector3 Input::acceleration() { return S().accel; }
Vector2 Input::mousePosition() { return S().mouse; }
// The range check keeps the index inside the three-element arrays; any other button reads as not
// held.
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouseUp[b]; }
float Input::mouseWheel() { return S().wheel; }
const std::string& Input::inputString() { return S().text; }
InputDevice Input::lastDevice() { return S().device; }

// Events are queued rather than merged, so a press and release between two frames both reach
// BeginFrame, in order.
void Input::ReportKey(std::string_view key, bool down) { S().pendingKeys.push_back({std::string(key), down}); }
void Input::ReportText(std::string_view utf8) { S().pendingText += utf8; }
void Input::ReportTouch(int finger, Vector2 pos, bool down) { S().pendingFingers.push_back({finger, pos, down}); }
void Input::ReportMouse(Vector2 pos, int button, bool down) {
    auto& s = S();
    s.mouse = pos;
    if (button >= 0 && button < 3) s.pendingMouse.push_back({button, down});
    if (button == 0 && s.mouseIsTouch) ReportTouch(-1, pos, down);
}
void Input::ReportMouseMove(Vector2 pos) {
    auto& s = S();
    s.mouse = pos;
    if (s.mouseIsTouch && s.mouseHeld[0]) ReportTouch(-1, pos, true);
}
// Adds up: two reports of 1 before a frame read as 2 in that frame.
void Input::ReportWheel(float d) { S().pendingWheel += d; }
void Input::SetAcceleration(Vector3 g) { S().accel = g; }
void Input::SetMouseIsTouch(bool on) { S().mouseIsTouch = on; }

// Must run once per frame before game code reads input; a second call in the same frame would wipe
// the went-down and went-up sets.
void Input::BeginFrame() {
    auto& s = S();
    s.focusLost = s.pendingFocusLost;
    s.pendingFocusLost = false;
    s.wentDown.clear();
    s.wentUp.clear();
    for (auto& e : s.pendingKeys) {
        // Checked against the state as updated by earlier events in this loop. Down, down, up
        // within one frame gives one entry each in wentDown and wentUp, and the key ends not held;
        // repeated downs of a held key do nothing.
        bool isHeld = s.held.count(e.key) > 0;
        if (e.down && !isHeld) {
            s.held.insert(e.key);
            s.wentDown.insert(e.key);
            s.device = e.key.rfind("pad ", 0) == 0 ? InputDevice::Gamepad : InputDevice::Keyboard;
        } else if (!e.down && isHeld) {
            s.held.erase(e.key);
            s.wentUp.insert(e.key);
        }
    }
    s.pendingKeys.clear();
    s.text = std::move(s.pendingText);
    // A moved-from string has unspecified content, so it is cleared before new text is appended.
    s.pendingText.clear();
    for (int b = 0; b < 3; ++b) s.mouseDown[b] = s.mouseUp[b] = false;
    for (auto [b, down] : s.pendingMouse) {
        if (down && !s.mouseHeld[b]) s.mouseDown[b] = true;
        if (!down && s.mouseHeld[b]) s.mouseUp[b] = true;
        s.mouseHeld[b] = down;
    }
    s.pendingMouse.clear();
    s.wheel = s.pendingWheel;
    s.pendingWheel = 0;

    // Fingers: drop those that ended last frame, then apply this frame's reports.
    for (auto it = s.fingers.begin(); it != s.fingers.end();) {
        // An ended touch stays listed for one full frame so the game can see it, and is dropped
        // here at the next.
        if (it->second.phase == TouchPhase::Ended || it->second.phase == TouchPhase::Canceled)
            it = s.fingers.erase(it);
        else {
            it->second.phase = TouchPhase::Stationary;
            it->second.deltaPosition = {};
            ++it;
        }
    }
    for (auto& e : s.pendingFingers) {
        auto it = s.fingers.find(e.finger);
        if (e.down) {
            // A finger that lifted and pressed again between frames starts a new touch, replacing
            // the ended one.
            if (it == s.fingers.end() || it->second.phase == TouchPhase::Ended) {
                // The mouse's finger (-1) is the keyboard player's pointer, not a touch screen.
                s.device = e.finger >= 0 ? InputDevice::Touch : InputDevice::Keyboard;
                s.fingers[e.finger] = Touch{e.finger, e.pos, {}, TouchPhase::Began};
            } else {
                // Moves within a frame accumulate: x going from 10 to 14 to 19 gives a delta of 4
                // + 5 = 9.
                it->second.deltaPosition = it->second.deltaPosition + (e.pos - it->second.position);
                it->second.position = e.pos;
                // A touch that begins and moves in the same frame stays Began, or the game would
                // miss its start.
                if (it->second.phase != TouchPhase::Began) it->second.phase = TouchPhase::Moved;
            }
        } else if (it != s.fingers.end()) {
            it->second.position = e.pos;
            it->second.phase = TouchPhase::Ended;
        }
    }
    s.pendingFingers.clear();
    s.touches.clear();
    for (auto& [id, t] : s.fingers) {
        Touch copy = t;
        // Kept as -1 internally so that it cannot collide with a real finger 0.
        if (copy.fingerId < 0) copy.fingerId = 0;  // the mouse finger
        s.touches.push_back(copy);
        // The map is ordered by id, so with multi-touch off only the lowest live id is listed; the
        // others are still tracked.
        if (!s.multiTouch) break;
    }
}

void Input::Reset() {
    S() = InputState{};
}

int Screen::width() { return g_screen.w; }
int Screen::height() { return g_screen.h; }
void Screen::SetSize(int w, int h) {
    // At least 1 in each direction, so an aspect ratio never divides by zero.
    g_screen.w = std::max(1, w);
    g_screen.h = std::max(1, h);
}
float Screen::dpi() { return 96.0f; }

// Only raises a flag; the running loop has to poll quitRequested, and the flag stays up until
// ClearQuit.
void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }
void Application::ClearQuit() { g_quit = false; }
std::string Application::platform() {
    if (!g_platformOverride.empty()) return g_platformOverride;
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
    return "macOS";
#elif defined(_WIN32)
    return "Windows";
#else
    return "Linux";
#endif
}
bool Application::isMobilePlatform() {
    // Asks platform() rather than the build macros, so an override changes this answer too.
    auto p = platform();
    return p == "Android" || p == "iOS";
}
bool Application::lostFocus() { return S().focusLost; }
void Application::ReportFocusLost() { S().pendingFocusLost = true; }
void Application::OverridePlatform(std::string name) { g_platformOverride = std::move(name); }

}  // namespace chicane
