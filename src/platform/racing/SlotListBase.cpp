/*
 * Keeps a pool of slot objects that grows on demand and is hidden, not destroyed, when fewer are
 * needed. PrepareSlots creates and places the slots, SlotsFor then limits a fill to those that
 * exist, and MarkChosen shows the selection. All three work on `slots` by index, so an entry's
 * position in the vector is its item number.
 */
#include "platform/racing/SlotListBase.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Resources.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/UIElement.h"

namespace chicane {

// PopulateSlots is registered through a pointer to a virtual method, so a call through it reaches
// the derived list's override.
CHICANE_COMPONENT(SlotListBase) {
    c.Field("slotParent", &SlotListBase::slotParent)
        .Field("slotTemplate", &SlotListBase::slotTemplate)
        .Field("slotSpacing", &SlotListBase::slotSpacing)
        .Field("slotsPerRow", &SlotListBase::slotsPerRow)
        .Call("PopulateSlots", &SlotListBase::PopulateSlots);
}

void SlotListBase::PrepareSlots(int count) {
    Engine* engine = gameObject()->engine();
    if (!slotParent || !slotTemplate || !engine) {
        if (!reportedMissing_)
            Log::Warning("Slot list \"" + name() + "\": no " +
                         (slotParent ? "slot template" : "slot parent") + " set, so no slots can be made");
        reportedMissing_ = true;
        return;
    }
    // Dead references go first: they would count as usable slots below, and the last loop
    // dereferences every entry unchecked.
    std::erase_if(slots, [](const Ref<SlotEntry>& s) { return !s; });
    while (static_cast<int>(slots.size()) < count) {
        SceneObject* copy = engine->Instantiate(*slotTemplate, &slotParent->transform);
        if (!copy) return;  // the engine logged why
        SlotEntry* entry = copy->GetComponent<SlotEntry>();
        if (!entry) entry = copy->AddComponent<SlotEntry>();
        // The size before the append is the new slot's index, so placing must come before
        // emplace_back.
        PlaceSlot(*copy, static_cast<int>(slots.size()));
        slots.emplace_back(entry);
    }
    for (size_t i = 0; i < slots.size(); ++i) slots[i]->gameObject()->SetActive(static_cast<int>(i) < count);
}

int SlotListBase::SlotsFor(int itemCount) {
    std::erase_if(slots, [](const Ref<SlotEntry>& s) { return !s; });
    int available = static_cast<int>(slots.size());
    // With 5 items and 3 slots the result is 3; with 2 items it is 2, and the spare slot is not
    // counted.
    if (available >= itemCount) return itemCount;
    if (!reportedShort_)
        Log::Warning("Slot list \"" + name() + "\": " + std::to_string(itemCount) + " items but only " +
                     std::to_string(available) + " slots; the rest are not shown");
    reportedShort_ = true;
    return available;
}

void SlotListBase::MarkChosen(int index) {
    for (size_t i = 0; i < slots.size(); ++i) {
        SlotEntry* slot = slots[i].get();
        // A destroyed slot is skipped but keeps its index, so the slots after it still match their
        // items.
        SceneObject* mark = slot ? slot->GetPart("chosen") : nullptr;
        const bool shown = static_cast<int>(i) == index;
        if (mark && mark->activeSelf() != shown) mark->SetActive(shown);
    }
}

std::shared_ptr<Texture2D> SlotListBase::LoadPicture(const std::string& storePath) {
    if (storePath.empty()) return nullptr;
    std::string error;
    auto image = Resources::Load<Texture2D>(storePath, &error);
    if (!image) Log::Warning("Slot picture \"" + storePath + "\" not shown: " + error);
    return image;
}

void SlotListBase::PlaceSlot(SceneObject& slot, int index) const {
    auto* element = slot.GetComponent<UIElement>();
    auto* model = slotTemplate->GetComponent<UIElement>();
    if (!element || !model) return;
    // At least 1, since the value divides below. With 3 per row and spacing (100, 60), index 7 is
    // column 1, row 2: moved by 100 and 120.
    int perRow = std::max(1, slotsPerRow);
    element->rect = model->rect;
    element->rect.x += slotSpacing.x * float(index % perRow);
    element->rect.y += slotSpacing.y * float(index / perRow);
}

}  // namespace chicane
