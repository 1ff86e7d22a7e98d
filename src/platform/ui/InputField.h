#pragma once
// A one-line text field of the retained UI. Typing raises onValueChanged with the new text; Return or a
// click elsewhere ends the editing and raises onEndEdit with the text. SetText by code raises
// onValueChanged when the text changes. `placeholder` shows, greyed, while the text is empty.
#include <string>

#include "platform/gui/GUIStyle.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UIEvent.h"

namespace chicane {

class InputField : public UIElement {
public:
    std::string placeholder;
    int characterLimit = 0;  // characters; 0 = no limit
    int fontSize = 0;        // reference pixels; 0: the skin's text field size
    bool interactable = true;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t) { text_ = t; }

    void DrawUI(const Rect& screen, float scale) override;
    static void Describe(ClassBuilder<InputField>& c);

private:
    std::string text_;
    GUIStyle style_, placeholderStyle_;
};

}  // namespace chicane
