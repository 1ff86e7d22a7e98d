/*
 * Moves a wrapping choice by this frame's arrow keys, then reports a press, so both together press
 * the new button.
 */
#include "shell/KeyFocus.h"

#include "platform/engine/Input.h"

namespace chicane {

int KeyFocus::Update(int count) {
    if (count <= 0) return -1;
    if (focused_ >= count) focused_ = count - 1;
    // Adding count avoids a negative remainder: 0 of 3 goes to 2.
    if (Input::GetKeyDown("left") || Input::GetKeyDown("up")) focused_ = (focused_ + count - 1) % count;
    if (Input::GetKeyDown("right") || Input::GetKeyDown("down")) focused_ = (focused_ + 1) % count;
    if (Input::GetKeyDown("return") || Input::GetKeyDown("space")) return focused_;
    return -1;
}

}  // namespace chicane
