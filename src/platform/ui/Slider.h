#pragma once
// A horizontal slider of the retained UI between minValue (left) and maxValue (right). Dragging it, or
// setting its value by code with SetValue, raises onValueChanged with the new value once per change;
// setting the value it already has raises nothing. With wholeNumbers the value is rounded to integers.
#include "platform/gui/GUIStyle.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UIEvent.h"

namespace chicane {

class Slider : public UIElement {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    bool showPercent = false;  // the value, as a percentage of the range, drawn just right of the slider
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamps to the range (and rounds with wholeNumbers); raises onValueChanged when the value changes.
    // Values that are not finite are ignored.
    void SetValue(float v);
    // The same without raising the event (to show a value that came from elsewhere).
    void SetValueWithoutNotify(float v);
    // The value as a fraction of the range, 0..1.
    float normalizedValue() const;

    void Awake() override;
    void DrawUI(const Rect& screen, float scale) override;
    static void Describe(ClassBuilder<Slider>& c);

private:
    bool Set(float v);
    float value_ = 0;
};

}  // namespace chicane
