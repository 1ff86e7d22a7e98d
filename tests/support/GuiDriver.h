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

    // What is wrong with the layout of one window (windowId; -1 for what is drawn outside windows) in the
    // last pass: two controls that overlap, or a control reaching outside `area` (the window's own rectangle
    // when none is given). A shadowed label's shadow, frames without text (outlines), pictures drawn
    // behind (backdrops), a box around the controls it frames and what a button holds do not count.
    // Empty when the layout is sound.
    std::vector<std::string> LayoutFaults(int windowId, const Rect* area = nullptr) const;

private:
    Vector2 FromBottom(Vector2 p) const;
    TestWorld& world_;
};

// Inline, so that test programs without the GUI module link (only callers need it).
namespace gui_driver_detail {
inline std::string Describe(const GuiDrawRecord& r) {
    return std::string(GuiDrawKindName(r.kind)) + " \"" + r.text + "\" (" + std::to_string(int(r.rect.x)) + ", " +
           std::to_string(int(r.rect.y)) + ", " + std::to_string(int(r.rect.width)) + ", " +
           std::to_string(int(r.rect.height)) + ")";
}
inline bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// A box around a control holds it (a menu's frame), and a button holds the picture and text drawn on it,
// rather than overlapping them.
inline bool Frames(const GuiDrawRecord& outer, const GuiDrawRecord& inner) {
    const Rect &o = outer.rect, &i = inner.rect;
    const bool holder = outer.kind == GuiDrawKind::Box ||
                        (outer.kind == GuiDrawKind::Button &&
                         (inner.kind == GuiDrawKind::Label || inner.kind == GuiDrawKind::Texture));
    return holder && i.x >= o.x && i.y >= o.y && i.x + i.width <= o.x + o.width && i.y + i.height <= o.y + o.height;
}
}  // namespace gui_driver_detail

inline std::vector<std::string> GuiDriver::LayoutFaults(int windowId, const Rect* area) const {
    std::vector<const GuiDrawRecord*> controls;
    Rect bounds{};
    bool haveBounds = area != nullptr;
    if (area) bounds = *area;
    const auto& log = DrawLog();
    for (const auto& r : log) {
        if (r.windowId != windowId) continue;
        if (r.kind == GuiDrawKind::Window) {
            if (!haveBounds) bounds = r.rect, haveBounds = true;
            continue;
        }
        if (r.kind == GuiDrawKind::Box && r.text.empty()) continue;  // an outline around a chosen entry
        if (r.kind == GuiDrawKind::Texture) continue;                  // a backdrop
        if (r.kind == GuiDrawKind::Label || r.kind == GuiDrawKind::Box) {
            // The shadow of a label: the same text drawn 2 pixels right and down of another copy.
            bool shadow = false;
            for (const auto& o : log)
                shadow |= &o != &r && o.kind == r.kind && o.windowId == windowId && o.text == r.text &&
                          o.rect.x + 2 == r.rect.x && o.rect.y + 2 == r.rect.y;
            if (shadow) continue;
        }
        controls.push_back(&r);
    }
    std::vector<std::string> faults;
    for (size_t i = 0; i < controls.size(); ++i) {
        const Rect& a = controls[i]->rect;
        if (haveBounds && (a.x < bounds.x || a.y < bounds.y || a.x + a.width > bounds.x + bounds.width ||
                           a.y + a.height > bounds.y + bounds.height))
            faults.push_back(gui_driver_detail::Describe(*controls[i]) + " reaches outside its area");
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (gui_driver_detail::Overlap(a, controls[j]->rect) &&
                !gui_driver_detail::Frames(*controls[i], *controls[j]) &&
                !gui_driver_detail::Frames(*controls[j], *controls[i]))
                faults.push_back(gui_driver_detail::Describe(*controls[i]) + " overlaps " + gui_driver_detail::Describe(*controls[j]));
    }
    return faults;
}

}  // namespace chicane
