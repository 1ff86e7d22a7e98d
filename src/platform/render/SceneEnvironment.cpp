/*
 * Keeps a process-wide list of the enabled scene environments in the order they were enabled. The
 * current environment is a copy of the front one's, overlaid with the sun light's values.
 */
#include "platform/render/SceneEnvironment.h"

#include <algorithm>

#include "platform/engine/Registry.h"
#include "platform/render/Light.h"

namespace chicane {

CHICANE_COMPONENT(SceneEnvironment) { c.Field("environment", &SceneEnvironment::environment); }

namespace {
std::vector<SceneEnvironment*>& Enabled() {
    static std::vector<SceneEnvironment*> list;
    return list;
}
}  // namespace

Environment SceneEnvironment::Current() {
    Environment env = Enabled().empty() ? Environment{} : Enabled().front()->environment;
    // Without a sun the environment's own sun fields stand.
    if (Light* l = Light::sun()) {
        env.sunDirection = l->transform().forward();
        env.sunColor = l->color;
        env.sunIntensity = l->intensity;
        env.shadowStrength = l->shadows ? l->shadowStrength : 0.0f;
    }
    return env;
}

void SceneEnvironment::OnEnable() {
    // Enabling again while listed changes nothing; after a disable it joins at the back.
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void SceneEnvironment::OnDisable() { std::erase(Enabled(), this); }

// Covers destruction while still enabled, which would leave a dangling pointer.
SceneEnvironment::~SceneEnvironment() { std::erase(Enabled(), this); }

}  // namespace chicane
