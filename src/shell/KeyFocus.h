#pragma once
// Keyboard and gamepad choice among a screen's row of buttons: the arrow keys (the gamepad's d-pad
// presses them) move the choice, left / up to the previous button and right / down to the next, going
// round; Return or space (the gamepad's A) presses the chosen one. Read once a frame (from Update), so a
// key counts once however many GUI passes the frame has.
namespace chicane {

class KeyFocus {
public:
    // This frame's keys over `count` buttons: the index of the button pressed now, or -1.
    int Update(int count);
    // The chosen button (0 when the screen opens).
    int focused() const { return focused_; }
    void Reset() { focused_ = 0; }

private:
    int focused_ = 0;
};

}  // namespace chicane
