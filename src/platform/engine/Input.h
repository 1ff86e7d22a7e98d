#pragma once
// Keyboard, touches and device acceleration as the game reads them, one state per frame. Backends (the
// window, tests) report changes between frames; the engine latches them at the start of each frame.
// Keys are named: "escape", "return", "space", "a".."z", "0".."9", "up", "down", "left", "right",
// "left shift", "right shift", "tab", "backspace", ...
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/engine/Math.h"

namespace chicane {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
// Where the player's last input came from: keys (and the mouse), a gamepad ("pad ..." keys), a touch screen.
enum class InputDevice { Keyboard, Gamepad, Touch };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels, x from the left edge, y from the BOTTOM edge
    Vector2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool GetKey(std::string_view key);      // held
    static bool GetKeyDown(std::string_view key);  // went down this frame
    static bool GetKeyUp(std::string_view key);    // went up this frame
    static bool anyKeyDown();

    static int touchCount();
    static Touch GetTouch(int index);  // index outside [0, touchCount) gives a default touch
    static const std::vector<Touch>& touches();
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool on);

    static Vector3 acceleration();  // device tilt in g; x is left/right tilt
    static Vector2 mousePosition(); // pixels from the bottom-left, like touches
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static float mouseWheel();
    static const std::string& inputString();  // text typed this frame
    static InputDevice lastDevice();

    // Backend side: report changes; they take effect at the next frame start.
    static void ReportKey(std::string_view key, bool down);
    static void ReportText(std::string_view utf8);
    // Touches are reported by finger: a new finger begins, an existing one moves, release ends it.
    static void ReportTouch(int fingerId, Vector2 positionFromBottom, bool down);
    static void ReportMouse(Vector2 positionFromBottom, int button, bool down);
    static void ReportMouseMove(Vector2 positionFromBottom);
    static void ReportWheel(float delta);
    static void SetAcceleration(Vector3 g);
    // When set, the mouse's left button is also reported as finger 0 (desktop: the mouse is a finger).
    static void SetMouseIsTouch(bool on);

    static void BeginFrame();  // called by the engine at the start of each frame
    static void Reset();       // forget everything (tests)
};

// The screen (or window drawable) size in pixels. Headless runs use a fixed size (default 1280x720).
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int w, int h);
    static float dpi();
};

// The running program: quitting, the host platform.
class Application {
public:
    static void Quit();
    static bool quitRequested();
    static void ClearQuit();
    // "Linux", "macOS", "Windows", "Android", ... of the machine the game runs on.
    static std::string platform();
    static bool isMobilePlatform();
    // Tests may pretend to be another host.
    static void OverridePlatform(std::string name);
    // Whether the window lost the keyboard focus since the last frame (another window came to the front);
    // the window reports it, and it takes effect at the next frame start, as input does.
    static bool lostFocus();
    static void ReportFocusLost();
};

}  // namespace chicane
