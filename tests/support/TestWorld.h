#pragma once
// A real engine, headless, for tests: builds scenes from JSON text, steps frames with a chosen delta,
// presses keys and touches, and reads the log. Every construction starts from clean class-wide state,
// an empty in-memory preference store, a 1280x720 screen and a fresh clock.
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"

namespace chicane {

class TestWorld {
public:
    TestWorld();
    ~TestWorld();

    Engine& engine() { return *engine_; }

    // Registers a scene given as text and makes it the first scene. False (with the reason in the log).
    bool Load(const std::string& sceneJson, const std::string& name = "TestScene");
    // Registers more scenes for scene loads.
    void AddScene(const std::string& name, const std::string& sceneJson);

    void Step(int frames = 1, float dt = 1.0f / 60.0f);
    void StepSeconds(float seconds, float dt = 1.0f / 60.0f);

    void PressKey(const std::string& key) { Input::ReportKey(key, true); }
    void ReleaseKey(const std::string& key) { Input::ReportKey(key, false); }
    // Press in one frame, release in the next.
    void TapKey(const std::string& key);
    // Finger positions are from the bottom-left, as touches count them.
    void TouchDown(int finger, Vector2 fromBottom) { Input::ReportTouch(finger, fromBottom, true); }
    void TouchUp(int finger, Vector2 fromBottom) { Input::ReportTouch(finger, fromBottom, false); }

    SceneObject* Find(const std::string& path) const { return engine_->FindByPath(path, true); }
    template <class T>
    T* Get(const std::string& path) const {
        SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    bool LogHas(const std::string& fragment) const { return Log::Contains(fragment); }

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace chicane
