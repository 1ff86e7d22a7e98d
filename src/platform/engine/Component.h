#pragma once
// The base of every game class. The engine drives components through these callbacks, in this order
// within a frame: Start (once, before the first update), FixedUpdate (per physics step), Update,
// LateUpdate, OnRenderImage (screen effects on a camera), OnGUI (the GUI pass, maybe several times a
// frame). Awake and OnEnable run at creation; OnDisable and OnDestroy at deactivation and destruction;
// OnSceneLoaded after a scene load, on every active component.
// The base FixedUpdate, Update, LateUpdate and OnGUI do nothing; the first call of one tells the engine
// that the class has no such callback, and the engine stops visiting the component in that pass (an
// override must not call the base one).
#include <cstdint>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"

namespace chicane {

class RenderImage;

class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override;

    SceneObject* gameObject() const { return owner_; }
    Transform& transform() const { return owner_->transform; }
    const std::string& name() const { return owner_->name; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_; }
    bool started() const { return started_; }

    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return owner_->GetComponentInChildren<T>(includeInactive);
    }

    // Starts a routine owned by this component; it runs now until its first wait.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    // The registered class name of this component ("" if it was never registered).
    const std::string& className() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { idle_ |= kIdleFixedUpdate; }
    virtual void Update() { idle_ |= kIdleUpdate; }
    virtual void LateUpdate() { idle_ |= kIdleLateUpdate; }
    virtual void OnRenderImage(RenderImage* source, RenderImage* destination);
    virtual void OnGUI() { idle_ |= kIdleOnGUI; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnSceneLoaded() {}
    // True for components that take part in the camera's screen effects (override OnRenderImage).
    virtual bool IsScreenEffect() const { return false; }
    // For a screen effect followed by another: it may leave its result in an image it owns and return
    // that image, which the next effect then reads, instead of copying it into a destination (one
    // full-screen pass less). Null: the camera calls OnRenderImage as usual.
    virtual RenderImage* OnRenderImageInPlace(RenderImage* source) { return nullptr; }

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    // The per-frame callbacks found to be the base's empty ones.
    static constexpr uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4, kIdleOnGUI = 8;
    uint8_t idle_ = 0;
    size_t dispatchIndex_ = 0;
};

}  // namespace chicane
