/*
 * Turns each focus call into a change to the focus state of the current GUI context; without such
 * a context, setters do nothing and shown() returns false.
 */
#include "platform/gui/GUIFocus.h"

#include "platform/gui/GuiContext.h"
#include "platform/gui/GuiSystem.h"

#include <algorithm>

namespace chicane {

namespace {
GuiContext::FocusState* State() {
    GuiContext* g = GuiSystem::ContextOfCurrent();
    return g ? &g->focus : nullptr;
}
}  // namespace

bool GUIFocus::shown() {
    GuiContext::FocusState* f = State();
    return f && f->shown && !f->leaveAll;
}

void GUIFocus::LeaveLeftRightToGame() {
    if (GuiContext::FocusState* f = State()) f->leaveLeftRight = true;
}

void GUIFocus::LeaveKeysToGame() {
    if (GuiContext::FocusState* f = State()) f->leaveAll = true;
}

void GUIFocus::BeginModal(int layer) {
    // Stored one higher than asked, with negatives raised to 0 first: layer 0 becomes 1, layer 1
    // becomes 2, so an entry is at least 1.
    if (GuiContext::FocusState* f = State()) f->modalLayers.push_back(std::max(0, layer) + 1);
}

void GUIFocus::EndModal() {
    // An EndModal with no open group is ignored, since popping an empty stack is undefined.
    if (GuiContext::FocusState* f = State(); f && !f->modalLayers.empty()) f->modalLayers.pop_back();
}

void GUIFocus::FocusNext() {
    if (GuiContext::FocusState* f = State()) f->grabNext = true;
}

void GUIFocus::SkipNext() {
    if (GuiContext::FocusState* f = State()) f->skipNext = true;
}

void GUIFocus::SetShown(bool on) {
    if (GuiContext::FocusState* f = State()) f->shown = on;
}

}  // namespace chicane
