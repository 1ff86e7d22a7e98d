#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/ui/UIElement.h"

namespace chicane {

CHICANE_COMPONENT(Canvas) {
    c.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::scaleFactor() const {
    float rw = referenceResolution.x > 0 ? referenceResolution.x : 1280.0f;
    float rh = referenceResolution.y > 0 ? referenceResolution.y : 720.0f;
    float m = Clamp01(matchWidthOrHeight);
    float lw = std::log2(float(Screen::width()) / rw), lh = std::log2(float(Screen::height()) / rh);
    return std::exp2(LerpF(lw, lh, m));
}

Vector2 Canvas::size() const {
    float s = scaleFactor();
    return {float(Screen::width()) / s, float(Screen::height()) / s};
}

namespace {
struct Pending {
    Ref<UIElement> element;
    Rect screen;
};

// Depth-first over the canvas's hierarchy: each object's first element places it within its parent's area.
void Collect(const Transform& t, const Rect& area, float scale, bool isRoot, std::vector<Pending>& out) {
    SceneObject* obj = t.gameObject();
    if (!obj->activeInHierarchy()) return;
    if (!isRoot && obj->GetComponent<Canvas>()) return;  // a nested canvas draws itself
    Rect here = area;
    bool placed = false;
    for (auto& comp : obj->components()) {
        auto* e = dynamic_cast<UIElement*>(comp.get());
        if (!e) continue;
        if (!placed) {
            here = {area.x + e->anchor.x * area.width + e->rect.x * scale,
                    area.y + e->anchor.y * area.height + e->rect.y * scale,
                    std::max(0.0f, e->rect.width * scale), std::max(0.0f, e->rect.height * scale)};
            placed = true;
        }
        if (e->enabled()) out.push_back({Ref<UIElement>(e), here});
    }
    for (const Transform* child : t.children()) Collect(*child, here, scale, false, out);
}
}  // namespace

void Canvas::OnGUI() {
    float scale = scaleFactor();
    std::vector<Pending> order;
    Collect(transform(), Rect{0, 0, float(Screen::width()), float(Screen::height())}, scale, true, order);
    // A control's event may change the UI (or destroy parts of it): draw from the list made beforehand,
    // skipping what has gone since.
    for (auto& p : order) {
        UIElement* e = p.element.get();
        if (!e || !e->isActiveAndEnabled()) continue;
        e->screenRect_ = p.screen;
        e->DrawUI(p.screen, scale);
    }
}

}  // namespace chicane
