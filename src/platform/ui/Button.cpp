/*
 * Draws the button through the immediate-mode GUI each time `DrawUI` runs and turns a press into
 * onClick. `Update` raises the same event from the Escape key, independently of drawing.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/gui/GUI.h"
#include "platform/gui/GUIFocus.h"

namespace chicane {

CHICANE_COMPONENT(Button) {
    c.Base<UIElement>()
        .Field("text", &Button::text)
        .Field("fontSize", &Button::fontSize)
        .Field("interactable", &Button::interactable)
        .Field("chosen", &Button::chosen)
        .Field("escapeClicks", &Button::escapeClicks)
        .Field("onClick", &Button::onClick);
}

void Button::Update() {
    if (escapeClicks && interactable && Input::GetKeyDown("escape")) onClick.Invoke();
}

void Button::DrawUI(const Rect& screen, float scale) {
    const GUISkin& skin = GUI::skin();
    // Copied, so that scaling the font leaves the shared skin alone.
    style_ = skin.button;
    int size = fontSize > 0 ? fontSize : (skin.button.fontSize > 0 ? skin.button.fontSize : skin.fontSize);
    // At least 1, however small the scale.
    style_.fontSize = std::max(1, int(std::lround(float(size) * scale)));
    Color saved = GUI::color;
    if (!interactable) {
        GUI::color = saved * Color{1, 1, 1, 0.45f};
        GUIFocus::SkipNext();  // drawn, but it does nothing: the focus passes it by
    }
    bool pressed = GUI::Button(screen, text, style_);
    GUI::color = saved;
    if (chosen) GUI::Outline(screen, GUI::kChosenColour, std::max(2.0f, 3.0f * scale));
    // Comes last, with the GUI colour already restored, because a listener may change the UI or
    // destroy this button.
    if (pressed && interactable) onClick.Invoke();
}

}  // namespace chicane
