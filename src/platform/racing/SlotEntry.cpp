/*
 * Finds a slot's parts by name in its object tree and writes text or pictures into them. The typed
 * getters and setters all go through GetPart, and a missing part or component comes back as null
 * or false. Nothing is cached, so each call walks the tree again.
 */
#include "platform/racing/SlotEntry.h"

#include "platform/engine/Registry.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace chicane {

CHICANE_COMPONENT(SlotEntry) {}

namespace {
// A child's whole subtree is searched before its next sibling, so with duplicate names the earlier
// branch wins even where its match lies deeper.
SceneObject* FindByName(const Transform& t, std::string_view name) {
    if (t.gameObject()->name == name) return t.gameObject();
    for (const Transform* child : t.children())
        if (SceneObject* found = FindByName(*child, name)) return found;
    return nullptr;
}
}  // namespace

SceneObject* SlotEntry::GetPart(std::string_view partName) const { return FindByName(transform(), partName); }

Text* SlotEntry::GetTextPart(std::string_view partName) const {
    SceneObject* part = GetPart(partName);
    return part ? part->GetComponent<Text>() : nullptr;
}

Image* SlotEntry::GetImagePart(std::string_view partName) const {
    SceneObject* part = GetPart(partName);
    return part ? part->GetComponent<Image>() : nullptr;
}

bool SlotEntry::SetText(std::string_view partName, const std::string& text) const {
    Text* part = GetTextPart(partName);
    if (!part) return false;
    part->text = text;
    return true;
}

bool SlotEntry::SetImage(std::string_view partName, std::shared_ptr<Texture2D> image) const {
    Image* part = GetImagePart(partName);
    if (!part) return false;
    part->sprite = std::move(image);
    return true;
}

Button* SlotEntry::button() const { return GetComponent<Button>(); }

bool SlotEntry::SetOnlyClickListener(std::function<void()> onClick) const {
    Button* b = button();
    if (!b) return false;
    // Without this, wiring a reused slot again would stack listeners and one click would run
    // several callbacks.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(onClick));
    return true;
}

}  // namespace chicane
