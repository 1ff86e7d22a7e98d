#pragma once
// The base of the menus' slot lists: a list of slots (SlotEntry) made from a slot template object under a
// parent object, one per item, which a derived list fills (PopulateSlots) and wires to its selection.
//
// The template is an object of the scene (usually kept inactive so it is not shown itself); each slot is a
// copy of it placed under `slotParent`. Slot i stands at the template's rectangle moved by `slotSpacing`
// per column and row: column i mod slotsPerRow (x), row i div slotsPerRow (y).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/racing/SlotEntry.h"

namespace chicane {

class Texture2D;

class SlotListBase : public Component {
public:
    // --- content -------------------------------------------------------------------------------------
    Ref<SceneObject> slotParent;    // slots are placed under this object
    Ref<SceneObject> slotTemplate;  // each slot is a copy of this object
    Vector2 slotSpacing{0, 60};     // reference pixels between neighbouring slots (x: columns, y: rows)
    int slotsPerRow = 1;            // slots per row (1: a single column)

    // --- run time ------------------------------------------------------------------------------------
    // The list's slots in order; entries made by PrepareSlots are appended.
    std::vector<Ref<SlotEntry>> slots;

    // Makes sure at least `count` slots exist (copies of the template under the parent, appended to
    // `slots`), shows the first `count` and hides the others. Slots destroyed from outside are dropped
    // first. Does nothing (and logs one line) when the parent or the template is missing.
    void PrepareSlots(int count);
    // Fills the slots; nothing to do in the base.
    virtual void PopulateSlots() {}

protected:
    // The picture at a store path for a slot's image part: none for an empty path, and none with one log
    // line when it cannot be read.
    static std::shared_ptr<Texture2D> LoadPicture(const std::string& storePath);
    // Shows the part named "chosen" of slot `index` and hides that part of every other slot (index -1:
    // of all). Slots without such a part are left alone.
    void MarkChosen(int index);
    // How many of `itemCount` items have a slot to show them: all of them, or the number of slots when
    // there are fewer (then one line is logged, the first time only).
    int SlotsFor(int itemCount);

private:
    void PlaceSlot(SceneObject& slot, int index) const;
    bool reportedMissing_ = false;
    bool reportedShort_ = false;
};

}  // namespace chicane
