#pragma once
// The root of a retained UI: lays out the UI elements on its object and below it in a reference
// resolution and scales them to the screen, then draws them in its GUI pass (through the immediate-mode
// GUI, so they are clickable headless as in a window). Scaling follows the screen's width and height
// blended by `matchWidthOrHeight` (0 = width only, 1 = height only), on a logarithmic scale so that a
// screen twice as wide and half as high keeps the scale at 1 with the default 0.5.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace chicane {

class UIElement;

class Canvas : public Component {
public:
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per reference pixel for the current screen size.
    float scaleFactor() const;
    // The canvas's size in reference pixels (the screen divided by the scale).
    Vector2 size() const;

    void OnGUI() override;
};

}  // namespace chicane
