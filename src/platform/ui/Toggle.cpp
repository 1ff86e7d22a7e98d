/*
 * Draws a check box from a copy of the skin's toggle style and feeds the state it returns to
 * SetIsOn. That method ignores an unchanged state, so drawing raises no event unless the state
 * flips.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/GUI.h"
#include "platform/gui/GUIFocus.h"

namespace chicane {

CHICANE_COMPONENT(Toggle) { Toggle::Describe(c); }

void Toggle::Describe(ClassBuilder<Toggle>& c) {
    c.Base<UIElement>()
        .Field("text", &Toggle::text)
        .Field("fontSize", &Toggle::fontSize)
        .Field("interactable", &Toggle::interactable)
        .Field("isOn", &Toggle::isOn_)
        .Field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(isOn_);
}

void Toggle::DrawUI(const Rect& screen, float scale) {
    const GUISkin& skin = GUI::skin();
    style_ = skin.toggle;
    int size = fontSize > 0 ? fontSize : (skin.toggle.fontSize > 0 ? skin.toggle.fontSize : skin.fontSize);
    style_.fontSize = std::max(1, int(std::lround(float(size) * scale)));
    // Computed from the skin's own padding, not from the last pass, so the scale does not build
    // up: 20 at scale 1.5 stays 30.
    style_.padding.left = skin.toggle.padding.left * scale;
    Color saved = GUI::color;
    if (!interactable) {
        GUI::color = saved * Color{1, 1, 1, 0.45f};
        GUIFocus::SkipNext();  // drawn, but it does nothing: the focus passes it by
    }
    bool shown = GUI::Toggle(screen, isOn_, text, style_);
    GUI::color = saved;
    // When not interactable the returned state is dropped, so a click changes nothing.
    if (interactable) SetIsOn(shown);
}

}  // namespace chicane
