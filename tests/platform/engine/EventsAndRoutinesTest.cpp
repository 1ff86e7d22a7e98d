// Identified listeners, raise over a snapshot, and routines on the scaled clock.
#include <gtest/gtest.h>

#include "platform/engine/Event.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

using namespace chicane;

// The owner's address and the name together identify a listener. The first pass removes nothing,
// the next two each remove the listener added before, so three adds leave one.
TEST(Events, RemoveThenAddSubscribesExactlyOnce) {
    Event<int> e;
    int owner = 0, calls = 0;
    for (int i = 0; i < 3; ++i) {
        e.Remove(&owner, "OnChanged");
        e.Add(&owner, "OnChanged", [&](int) { ++calls; });
    }
    e.Raise(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e.Count(&owner, "OnChanged"), 1u);
}

TEST(Events, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Event<> e;
    std::vector<std::string> order;
    // Declared before the first listener because that lambda captures it by reference; the real id
    // is filled in below, before the first Raise.
    ListenerId second = 0;
    e.Add([&] {
        order.push_back("first");
        e.Remove(second);                              // still called this time
        e.Add([&] { order.push_back("late"); });     // not called this time
    });
    second = e.Add([&] { order.push_back("second"); });
    e.Raise();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    order.clear();
    // The first listener runs again here and adds another "late", which again waits for the next
    // raise, so only the one added earlier is called.
    e.Raise();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "late"}));
}

namespace {
// The value of stage shows how far the routine got: 1 in the first wait, 2 in Sub's wait, 3 while
// Sub waits a frame, 4 once both are done.
class Waiter : public Component {
public:
    int stage = 0;
    void Start() override { StartRoutine(Run()); }
    Routine Run() {
        stage = 1;
        co_await WaitForSeconds(1.0f);
        stage = 2;
        co_await Sub();
        stage = 4;
    }
    Routine Sub() {
        co_await WaitForSeconds(0.5f);
        stage = 3;
        co_await NextFrame{};
    }
};
CHICANE_COMPONENT(Waiter) {}
}  // namespace

TEST(Routines, WaitOnTheScaledClockSoAPausedGameHoldsThem) {
    TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "W", "components": [{"class": "Waiter"}]}]})"));
    auto* c = w.Get<Waiter>("/W");
    // The first step calls Start, which runs the routine up to its first wait.
    w.Step();
    EXPECT_EQ(c->stage, 1);
    Time::SetTimeScale(0);
    w.StepSeconds(5);
    EXPECT_EQ(c->stage, 1) << "a paused clock holds the wait";
    Time::SetTimeScale(1);
    int frames = 0;
    // The limit of 100 makes a wait that never ends fail instead of hang. One second is about 60
    // steps of 1/60 s, and the 0.02 s tolerance allows for one step of rounding.
    while (c->stage == 1 && frames < 100) {
        w.Step();
        ++frames;
    }
    EXPECT_NEAR(frames * (1.0f / 60), 1.0f, 0.02f) << "the paused seconds did not count";
    EXPECT_EQ(c->stage, 2);
    frames = 0;
    while (c->stage == 2 && frames < 100) {
        w.Step();
        ++frames;
    }
    EXPECT_NEAR(frames * (1.0f / 60), 0.5f, 0.02f);
    EXPECT_EQ(c->stage, 3);  // the nested routine runs first, then waits a frame
    w.Step();
    EXPECT_EQ(c->stage, 4);
}

TEST(Routines, EndWithTheirObject) {
    TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "W", "components": [{"class": "Waiter"}]}]})"));
    w.Step();
    Ref<Waiter> c = w.Get<Waiter>("/W");
    w.Find("/W")->SetActive(false);
    // Two seconds is longer than the one-second wait, so stage would reach 2 if the inactive
    // object's routine still ran.
    w.StepSeconds(2);
    EXPECT_EQ(c->stage, 1);
    w.engine().DestroyImmediate(w.Find("/W"));
    w.StepSeconds(2);  // nothing resumes into the destroyed component (ASan would say)
    EXPECT_FALSE(c);
}
