/*
 * Draws a button whose press flips the active state of a list of scene objects. Start settles the
 * first state, Update watches the key and the `openFor` object, and DrawUI draws the caption.
 * Their changes end in SetOpen, which moves `open` and the targets together.
 */
#include "platform/ui/Foldout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/gui/GUI.h"

namespace chicane {

CHICANE_COMPONENT(Foldout) {
    c.Base<UIElement>()
        .Field("text", &Foldout::text)
        .Field("openText", &Foldout::openText)
        .Field("fontSize", &Foldout::fontSize)
        .Field("targets", &Foldout::targets)
        .Field("open", &Foldout::open)
        .Field("foldOnSmallScreens", &Foldout::foldOnSmallScreens)
        .Field("key", &Foldout::key)
        .Field("openFor", &Foldout::openFor)
        .Call("Toggle", &Foldout::Toggle);
}

void Foldout::SetOpen(bool on) {
    open = on;
    for (const Ref<SceneObject>& t : targets)
        if (SceneObject* o = t.get()) o->SetActive(open);
}

void Foldout::Start() {
    if (foldOnSmallScreens && std::min(Screen::width(), Screen::height()) < kSmallScreenSide) open = false;
    SetOpen(open);
    // Noted here so that an object already active at the start does not count as newly active and
    // undo the fold just made for a small screen.
    openForWasActive_ = openFor && openFor->activeSelf();
}

void Foldout::Update() {
    if (!key.empty() && Input::GetKeyDown(key)) Toggle();
    const bool active = openFor && openFor->activeSelf();
    // Only the step from inactive to active opens it, so the player can fold it again while the
    // object stays active.
    if (active && !openForWasActive_) SetOpen(true);
    openForWasActive_ = active;
}

void Foldout::DrawUI(const Rect& screen, float scale) {
    const GUISkin& skin = GUI::skin();
    style_ = skin.button;
    int size = fontSize > 0 ? fontSize : (skin.button.fontSize > 0 ? skin.button.fontSize : skin.fontSize);
    style_.fontSize = std::max(1, int(std::lround(float(size) * scale)));
    const std::string& caption = open && !openText.empty() ? openText : text;
    if (GUI::Button(screen, caption, style_)) Toggle();
}

}  // namespace chicane
