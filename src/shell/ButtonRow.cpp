#include "shell/ButtonRow.h"

#include "platform/engine/Input.h"
#include "platform/gui/GUI.h"
#include "shell/ScreenStyle.h"

namespace chicane {

int ButtonRow::Update(int count) {
    if (count <= 0) return -1;
    if (focused_ >= count) focused_ = count - 1;
    if (Input::GetKeyDown("left") || Input::GetKeyDown("up")) focused_ = (focused_ + count - 1) % count;
    if (Input::GetKeyDown("right") || Input::GetKeyDown("down")) focused_ = (focused_ + 1) % count;
    if (Input::GetKeyDown("return") || Input::GetKeyDown("space")) return focused_;
    return -1;
}

std::string ButtonRow::Draw(const std::vector<std::string>& buttons, const Rect& area, float top,
                            float scale) const {
    float x = area.x + (area.width - Width(buttons.size()) * scale) * 0.5f;
    const int font = ScreenStyle::FontPixels(17, scale);
    std::string clicked;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const bool focused = static_cast<int>(i) == focused_;
        if (GUI::Button({x, top, kWidth * scale, kHeight * scale}, buttons[i], ScreenStyle::Button(font, focused)) &&
            clicked.empty())
            clicked = buttons[i];
        x += (kWidth + kGap) * scale;
    }
    return clicked;
}

}  // namespace chicane
