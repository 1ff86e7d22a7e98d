/*
 * Keeps enabled lights in one shared list in the order they were enabled, so sun() is the one
 * enabled longest; a light switched off and on again goes to the back.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/engine/Registry.h"

namespace chicane {

CHICANE_COMPONENT(Light) {
    c.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength);
}

namespace {
std::vector<Light*>& Enabled() {
    static std::vector<Light*> list;
    return list;
}
}  // namespace

Light* Light::sun() { return Enabled().empty() ? nullptr : Enabled().front(); }

void Light::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void Light::OnDisable() { std::erase(Enabled(), this); }

// Also covers destruction without OnDisable, which would leave a dangling pointer.
Light::~Light() { std::erase(Enabled(), this); }

}  // namespace chicane
