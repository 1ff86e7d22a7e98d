#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"

namespace chicane {

Component::~Component() { MarkDead(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_ && owner_->engine()) owner_->engine()->OnComponentEnabledChanged(this);
}

void Component::StartRoutine(Routine routine) {
    auto h = routine.Release();
    if (!h) return;
    Engine* e = owner_ ? owner_->engine() : nullptr;
    if (!e || !isActiveAndEnabled()) {
        h.destroy();  // an inactive component cannot run routines
        return;
    }
    e->AddRoutine(this, h);
}

void Component::StopAllRoutines() {
    // Routines are dropped by the engine when their owner is gone; here we mark them by killing the
    // owner reference in the engine's list.
    if (owner_ && owner_->engine()) owner_->engine()->AddRoutine(this, {});
}

const std::string& Component::className() const { return ComponentRegistry::Get().NameOf(*this); }

void Component::OnRenderImage(RenderImage*, RenderImage*) {}

}  // namespace chicane
