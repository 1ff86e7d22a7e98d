#pragma once
// The base of every retained-UI control. A control is a component on a scene object under a Canvas; the
// canvas draws its controls through the immediate-mode GUI in its GUI pass, parents before children and,
// on one object, in component order.
//
// Placement: `rect` is (left, top, width, height) in the canvas's reference pixels, measured from the
// point `anchor` of the parent area (anchor (0, 0) = the parent's top-left corner, (1, 1) = its
// bottom-right corner; a negative left with anchor x 1 counts from the right edge). The parent area is
// the nearest ancestor object that carries a UI element, else the whole canvas. An object has one
// rectangle: its first UI element places it, and further elements on the same object share it.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"

namespace chicane {

class Canvas;

class UIElement : public Component {
public:
    Rect rect{0, 0, 160, 30};
    Vector2 anchor{0, 0};

    // Where the element was drawn in the last GUI pass, in screen pixels from the top-left (empty before).
    const Rect& screenRect() const { return screenRect_; }

    // Called by the canvas in its GUI pass with the element's place on screen and the canvas's scale
    // (screen pixels per reference pixel, for font sizes and borders).
    virtual void DrawUI(const Rect& screen, float scale) {}

private:
    friend class Canvas;
    Rect screenRect_;
};

}  // namespace chicane
