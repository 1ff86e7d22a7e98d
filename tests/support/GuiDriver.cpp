#include "support/GuiDriver.h"

namespace chicane {

namespace {
std::string Describe(const GuiDrawRecord& r) {
    return std::string(GuiDrawKindName(r.kind)) + " \"" + r.text + "\" (" + std::to_string(int(r.rect.x)) + ", " +
           std::to_string(int(r.rect.y)) + ", " + std::to_string(int(r.rect.width)) + ", " +
           std::to_string(int(r.rect.height)) + ")";
}
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

std::vector<std::string> GuiDriver::LayoutFaults(int windowId, const Rect* area) const {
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
            faults.push_back(Describe(*controls[i]) + " reaches outside its area");
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (Overlap(a, controls[j]->rect))
                faults.push_back(Describe(*controls[i]) + " overlaps " + Describe(*controls[j]));
    }
    return faults;
}

Vector2 GuiDriver::FromBottom(Vector2 p) const { return {p.x, float(Screen::height()) - p.y}; }

void GuiDriver::MoveMouse(Vector2 p) {
    Input::ReportMouseMove(FromBottom(p));
    world_.Step();
}

void GuiDriver::Press(Vector2 p) {
    Input::ReportMouse(FromBottom(p), 0, true);
    world_.Step();
}

void GuiDriver::Release(Vector2 p) {
    Input::ReportMouse(FromBottom(p), 0, false);
    world_.Step();
}

void GuiDriver::Click(Vector2 p) {
    MoveMouse(p);
    Press(p);
    Release(p);
}

void GuiDriver::Drag(Vector2 from, Vector2 to, int steps) {
    MoveMouse(from);
    Press(from);
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        float t = float(i) / float(steps);
        MoveMouse({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    Release(to);
}

void GuiDriver::Type(const std::string& utf8) {
    Input::ReportText(utf8);
    world_.Step();
}

}  // namespace chicane
