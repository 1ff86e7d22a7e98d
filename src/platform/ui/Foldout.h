#pragma once
// A small button of the retained UI that shows and hides other parts of the UI (`targets`, whole
// objects): one tap, click, Return on its focus, or its `key` folds them away or opens them again. Its
// caption is `text` while folded and `openText` while open. With `foldOnSmallScreens` it starts folded
// on a screen whose shorter side is below 600 pixels (a phone), whatever `open` says. With `openFor` set it
// opens by itself when that object turns active (a control inside that has just become available).
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/gui/GUIStyle.h"
#include "platform/ui/UIElement.h"

namespace chicane {

class Foldout : public UIElement {
public:
    std::string text;      // caption while folded
    std::string openText;  // caption while open ("" = the same as text)
    int fontSize = 0;      // reference pixels; 0: the skin's button size
    std::vector<Ref<SceneObject>> targets;
    bool open = true;
    bool foldOnSmallScreens = false;
    std::string key;  // a key that folds and opens ("" = none)
    Ref<SceneObject> openFor;

    static constexpr int kSmallScreenSide = 600;

    void SetOpen(bool on);  // shows or hides the targets
    void Toggle() { SetOpen(!open); }

    void Start() override;
    void Update() override;
    void DrawUI(const Rect& screen, float scale) override;

private:
    GUIStyle style_;
    bool openForWasActive_ = false;
};

}  // namespace chicane
