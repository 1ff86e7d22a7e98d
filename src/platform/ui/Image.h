#pragma once
// A picture of the retained UI: `sprite` drawn over its rectangle and multiplied by `color`; without a
// sprite, the rectangle filled with `color` (a panel).
#include <memory>

#include "platform/gui/GUIStyle.h"
#include "platform/ui/UIElement.h"

namespace chicane {

class Texture2D;

class Image : public UIElement {
public:
    std::shared_ptr<Texture2D> sprite;
    Color color{1, 1, 1, 1};
    bool preserveAspect = false;  // fit the picture inside the rectangle instead of stretching it

    void DrawUI(const Rect& screen, float scale) override;

private:
    GUIStyle panel_;
};

}  // namespace chicane
