#pragma once
// Drives the GUI of a TestWorld as a player would: points are GUI coordinates (pixels from the top-left
// corner, the way GUI rectangles count), a click is the mouse going down in one frame and up in the next,
// and typed text arrives in one frame. Reads back what the last GUI pass drew.
//
// Only the drawing read-back needs the GUI module; the rest uses the engine's input alone.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/GuiSystem.h"
#include "support/TestWorld.h"

namespace chicane {

class GuiDriver {
public:
    explicit GuiDriver(TestWorld& world) : world_(world) {}

    // Each of these steps frames (dt 1/60 s) so the GUI sees the change.
    void MoveMouse(Vector2 p);  // one frame
    void Click(Vector2 p);      // move there, down one frame, up the next
    void ClickRect(const Rect& r) { Click(Center(r)); }
    void Press(Vector2 p);                               // down, one frame
    void Release(Vector2 p);                             // up, one frame
    void Drag(Vector2 from, Vector2 to, int steps = 4);  // press at `from`, move in steps, release at `to`
    void Type(const std::string& utf8);                  // one frame
    void TapKey(const std::string& key) { world_.TapKey(key); }

    static Vector2 Center(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

    // What the last finished GUI pass drew, in drawing order.
    const std::vector<GuiDrawRecord>& DrawLog() const {
        static const std::vector<GuiDrawRecord> none;
        GuiSystem* gui = GuiSystem::Current();
        return gui ? gui->drawLog() : none;
    }
    // The first record of `kind` with exactly `text` (any text when empty); null when none was drawn.
    const GuiDrawRecord* Find(GuiDrawKind kind, std::string_view text = {}) const {
        for (const auto& r : DrawLog())
            if (r.kind == kind && (text.empty() || r.text == text)) return &r;
        return nullptr;
    }
    // Clicks the button captioned `text` that the last pass drew in window `windowId` (-1: outside any
    // window), then runs one more frame. False when no such button was drawn.
    bool ClickButton(std::string_view text, int windowId = -1) {
        for (const auto& r : DrawLog())
            if (r.kind == GuiDrawKind::Button && r.text == text && r.windowId == windowId) {
                const Rect rect = r.rect;  // the clicks' frames draw the log anew
                ClickRect(rect);
                world_.Step();
                return true;
            }
        return false;
    }
    size_t Count(GuiDrawKind kind) const {
        size_t n = 0;
        for (const auto& r : DrawLog()) n += r.kind == kind;
        return n;
    }

private:
    Vector2 FromBottom(Vector2 p) const;
    TestWorld& world_;
};

}  // namespace chicane
