/*
 * Puts the engine's class-wide state into a known condition, then owns one engine and drives it
 * frame by frame. Because that state is shared, two worlds must not be alive together: making or
 * destroying one resets the other's state.
 */
#include "support/TestWorld.h"

#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Time.h"

namespace chicane {

TestWorld::TestWorld() {
    Log::SetEcho(false);
    Log::Clear();
    Time::Reset();
    Input::Reset();
    Random::ClearScript();
    Random::Seed(12345);
    Screen::SetSize(1280, 720);
    Application::ClearQuit();
    Application::OverridePlatform("");
    Prefs::OpenInMemory();
    // Before the engine is made, so nothing it sets up is wiped.
    ResetAllStaticState();
    engine_ = std::make_unique<Engine>();
}

TestWorld::~TestWorld() {
    // The engine goes first, while the static state its objects may use is still there.
    engine_.reset();
    ResetAllStaticState();
}

bool TestWorld::Load(const std::string& sceneJson, const std::string& name) {
    engine_->RegisterScene(name, sceneJson);
    return engine_->LoadFirstScene(name);
}

void TestWorld::AddScene(const std::string& name, const std::string& sceneJson) {
    engine_->RegisterScene(name, sceneJson);
}

void TestWorld::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine_->Frame(dt);
}

void TestWorld::StepSeconds(float seconds, float dt) {
    // Rounds to the nearest frame, so a quotient of 659.99 still gives 660.
    int frames = static_cast<int>(seconds / dt + 0.5f);
    Step(frames, dt);
}

void TestWorld::TapKey(const std::string& key) {
    PressKey(key);
    Step();
    ReleaseKey(key);
    Step();
}

}  // namespace chicane
