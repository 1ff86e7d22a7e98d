/*
 * Recolours the car's trim and rims once, in Awake, so changing the colour fields later has no
 * effect by itself.
 */
#include "platform/racing/CarLivery.h"

#include "platform/engine/Registry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace chicane {

CHICANE_COMPONENT(CarLivery) {
    c.Field("trimColor", &CarLivery::trimColor).Field("rimColor", &CarLivery::rimColor);
}

void CarLivery::Awake() {
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true))
        for (auto& m : r->materials()) {
            if (!m) continue;
            // Names must match exactly, including case; other materials keep their colour.
            if (m->name == "Trim")
                m->SetColor(trimColor);
            else if (m->name == "Rim")
                m->SetColor(rimColor);
        }
}

}  // namespace chicane
