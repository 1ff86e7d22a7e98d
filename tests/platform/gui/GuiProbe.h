#pragma once
// A component whose GUI pass runs whatever the test puts in `draw`, and a fixture with one on a fresh
// headless engine.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Component.h"
#include "support/GuiDriver.h"
#include "support/TestWorld.h"

namespace chicane {

class GuiProbe : public Component {
public:
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        probe = world.engine().CreateObject("Probe")->AddComponent<GuiProbe>();
        world.Step();
    }
    TestWorld world;
    GuiDriver gui{world};
    GuiProbe* probe = nullptr;
};

}  // namespace chicane
