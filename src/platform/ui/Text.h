#pragma once
// A text element of the retained UI: `text` drawn in its rectangle with its font, size, colour and
// placement. Font sizes are reference pixels and scale with the canvas.
#include <memory>
#include <string>

#include "platform/gui/GUIStyle.h"
#include "platform/ui/UIElement.h"

namespace chicane {

class Text : public UIElement {
public:
    std::string text;
    std::shared_ptr<Font> font;  // null: the GUI skin's font
    int fontSize = 14;
    Color color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;

    void DrawUI(const Rect& screen, float scale) override;

private:
    GUIStyle style_;  // kept between passes so drawing allocates nothing
};

}  // namespace chicane
