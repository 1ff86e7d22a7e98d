/*
 * Keeps a number within a range and draws it as an immediate-mode slider. Both setters, Awake and
 * dragging go through Set, which reports whether the stored value changed; SetValue alone turns
 * that into an event.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/GUI.h"
#include "platform/gui/GUIFocus.h"

namespace chicane {

CHICANE_COMPONENT(Slider) { Slider::Describe(c); }

void Slider::Describe(ClassBuilder<Slider>& c) {
    c.Base<UIElement>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("interactable", &Slider::interactable)
        .Field("showPercent", &Slider::showPercent)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged);
}

void Slider::Awake() { Set(value_); }  // a scene value outside the range is pulled in, silently

bool Slider::Set(float v) {
    if (!std::isfinite(v)) return false;
    // The ends are sorted because std::clamp needs the lower bound first, and minValue may be the
    // larger one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return false;
    value_ = v;
    return true;
}

void Slider::SetValue(float v) {
    if (Set(v)) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) { Set(v); }

float Slider::normalizedValue() const {
    // Also works for a reversed range: from 10 to 0, a value of 4 gives (4 - 10) / (0 - 10) = 0.6.
    // Equal ends give 0 instead of a division by zero.
    return maxValue != minValue ? Clamp01((value_ - minValue) / (maxValue - minValue)) : 0.0f;
}

void Slider::DrawUI(const Rect& screen, float scale) {
    Color saved = GUI::color;
    if (!interactable) {
        GUI::color = saved * Color{1, 1, 1, 0.45f};
        GUIFocus::SkipNext();  // drawn, but it does nothing: the focus passes it by
    }
    float dragged = GUI::HorizontalSlider(screen, value_, minValue, maxValue);
    GUI::color = saved;
    if (interactable && dragged != value_) SetValue(dragged);
    if (showPercent) {
        GUIStyle style = GUI::skin().label;
        style.fontSize = std::max(1, int(std::lround(14 * scale)));
        style.alignment = TextAnchor::MiddleLeft;
        style.wordWrap = false;
        // At least 24 reference pixels high and centred on the slider: at scale 1 a slider 20 high
        // gets a label starting 2 pixels above it.
        const float h = std::max(screen.height, 24 * scale);
        GUI::Label({screen.x + screen.width + 8 * scale, screen.y + (screen.height - h) / 2, 56 * scale, h},
                   std::to_string(int(std::lround(normalizedValue() * 100))) + " %", style);
    }
}

}  // namespace chicane
