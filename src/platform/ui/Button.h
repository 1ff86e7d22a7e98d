#pragma once
// A push button of the retained UI, drawn with the GUI skin's button style and its `text` caption (child
// text and image elements draw over it). A click raises onClick: the scene's bindings, then the listeners
// added by code (onClick.AddListener; onClick.RemoveAllListeners removes those).
#include <string>

#include "platform/gui/GUIStyle.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UIEvent.h"

namespace chicane {

class Button : public UIElement {
public:
    std::string text;
    int fontSize = 0;          // reference pixels; 0: the skin's button size
    bool interactable = true;  // false: drawn faded, clicks do nothing
    bool chosen = false;       // drawn outlined: the entry of a list the player has chosen
    bool escapeClicks = false; // Escape (and the gamepad's B) clicks it: a menu's way back
    UIEvent<> onClick;

    void Update() override;
    void DrawUI(const Rect& screen, float scale) override;

private:
    GUIStyle style_;
};

}  // namespace chicane
