/*
 * Passes the stored text through the immediate-mode text field and compares what comes back with
 * what went in. A real edit is stored and raised through onValueChanged; onEndEdit follows, so its
 * listeners get the updated text. A field that is not interactable is drawn as a box and returns
 * before any of this.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/GUI.h"

namespace chicane {

CHICANE_COMPONENT(InputField) { InputField::Describe(c); }

void InputField::Describe(ClassBuilder<InputField>& c) {
    c.Base<UIElement>()
        .Field("text", &InputField::text_)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("fontSize", &InputField::fontSize)
        .Field("interactable", &InputField::interactable)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit);
}

void InputField::SetText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    onValueChanged.Invoke(text_);
}

void InputField::DrawUI(const Rect& screen, float scale) {
    const GUISkin& skin = GUI::skin();
    style_ = skin.textField;
    int size =
        fontSize > 0 ? fontSize : (skin.textField.fontSize > 0 ? skin.textField.fontSize : skin.fontSize);
    style_.fontSize = std::max(1, int(std::lround(float(size) * scale)));
    if (!interactable) {
        placeholderStyle_ = style_;
        GUI::Box(screen, text_, placeholderStyle_);
        return;
    }
    bool ended = false;
    std::string typed = GUI::TextField(screen, text_, characterLimit, style_, &ended);
    // A text longer than the limit (a stored one, or set by code) is shown cut to the limit; only typing
    // changes it, so the whole text is kept until the player edits it.
    auto characters = [](const std::string& t) {
        // Counts UTF-8 characters by leaving out continuation bytes (10xxxxxx), so a two-byte
        // letter counts once.
        return std::count_if(t.begin(), t.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    // With a limit of 5 and "Harbour" stored, a returned "Harbo" is a prefix of exactly 5
    // characters and counts as cut, so the stored text stays. "Harb" has 4 and is stored as an
    // edit.
    const bool onlyCut = characterLimit > 0 && typed.size() < text_.size() && text_.compare(0, typed.size(), typed) == 0 &&
                         characters(typed) == characterLimit;
    if (typed != text_ && !onlyCut) {
        text_ = typed;
        onValueChanged.Invoke(text_);
    }
    // Tested after the edit is stored, so the placeholder goes in the same pass as the first
    // character arrives.
    if (text_.empty() && !placeholder.empty()) {
        placeholderStyle_ = style_;
        placeholderStyle_.normal.fill = {0, 0, 0, 0};
        placeholderStyle_.borderWidth = 0;
        placeholderStyle_.normal.textColor = {0.6f, 0.62f, 0.66f, 1};
        GUI::Label(screen, placeholder, placeholderStyle_);
    }
    if (ended) onEndEdit.Invoke(text_);
}

}  // namespace chicane
