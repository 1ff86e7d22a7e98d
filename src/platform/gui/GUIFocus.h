#pragma once
// The focus of keys and gamepad over the immediate-mode GUI. Every button, toggle, text field and slider
// drawn in a GUI pass can take it, in drawing order, with nothing asked of the screen that draws them:
//
//   Tab / Shift+Tab          next / previous control in drawing order (gamepad: right / left shoulder)
//   arrows, d-pad, stick     the nearest control in that direction (left/right move a focused slider)
//   Return, gamepad A        choose the focused control (press a button, flip a toggle, edit a field)
//
// The focused control is drawn highlighted. A pointer that moves, clicks or touches hides the highlight;
// the next arrow, Tab or A shows it again where it was (without moving it or choosing anything); the GUI
// starts that way, hidden until the first of those. Escape and the gamepad's B (which presses "escape")
// stay with the screens: each screen says what going back means. When the focused control is no longer drawn, the first control drawn takes the focus.
namespace chicane {

class GUIFocus {
public:
    // Whether the highlight is shown: Return chooses the focused control. A screen with a Return of its own
    // leaves it to the GUI while this is true.
    static bool shown();
    // For this frame, left and right (keys, d-pad, stick) belong to the game and move no focus (a showroom
    // browsing cars with them). Call it before or during the frame's GUI pass.
    static void LeaveLeftRightToGame();
    // For this frame, every key belongs to the game (a car is being driven): the focus neither moves nor
    // chooses, and no highlight is drawn.
    static void LeaveKeysToGame();
    // Controls drawn between these take the focus alone while any of them is drawn (a menu over a screen).
    // Of several such groups drawn at once, those of the highest `layer` win: a screen's own group is
    // layer 0, a menu opened over whole screens (pause menu, controls) layer 1.
    static void BeginModal(int layer = 0);
    static void EndModal();
    // The next control drawn takes the focus (a menu that opens puts it on its first choice).
    static void FocusNext();
    // The next control drawn cannot take the focus (one that is drawn but does nothing, faded).
    static void SkipNext();
    // Shows or hides the highlight, as a key or a pointer would.
    static void SetShown(bool on);
};

}  // namespace chicane
