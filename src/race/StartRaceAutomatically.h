#pragma once
// The spot where the camera's opening flight ends: the first frame the camera rig comes closer than
// kTriggerDistance to this object, the shared initial-view flag is cleared (the racing package then counts
// down and starts the race). It fires once per opening flight: a full restart's new flight re-arms it, so
// the restarted race starts too.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class CarCameraRig;

class StartRaceAutomatically : public Component {
public:
    Ref<CarCameraRig> carCamera;  // from content; when empty, the first camera rig in the scene

    static constexpr float kTriggerDistance = 10.0f;  // scene units; strictly closer than this fires

    void Start() override;
    void Update() override;

private:
    // Fires once per opening flight: after firing it waits until a new flight (a full restart sets the
    // initial view again and the camera starts its flight over, away from the marker) before it can fire
    // again, so a restarted race starts too, and a restart's flight is not cut short.
    bool armed_ = true;
};

}  // namespace chicane
