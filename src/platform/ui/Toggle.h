#pragma once
// An on/off check box of the retained UI with a caption. A click, or SetIsOn by code, raises
// onValueChanged with the new state once per change.
#include <string>

#include "platform/gui/GUIStyle.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UIEvent.h"

namespace chicane {

class Toggle : public UIElement {
public:
    std::string text;
    int fontSize = 0;  // reference pixels; 0: the skin's toggle size
    bool interactable = true;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

    void DrawUI(const Rect& screen, float scale) override;
    static void Describe(ClassBuilder<Toggle>& c);

private:
    bool isOn_ = false;
    GUIStyle style_;
};

}  // namespace chicane
