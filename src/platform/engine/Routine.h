#pragma once
// Resumable routines: a component starts one with StartRoutine(); it runs at once until its first wait and
// then resumes in the frame's update step once its wait is over. Waits count on the scaled clock (a
// paused game holds them), except WaitRealtime. A routine ends with its owner's object being destroyed
// or deactivated.
//
//   Routine FadeIn() { for (;;) { alpha += 0.1f; co_await WaitForSeconds(0.1f); } }
#include <coroutine>
#include <exception>
#include <utility>

namespace chicane {

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Scaled, Realtime, NextFrame, Child };
        Wait wait = Wait::None;
        double until = 0;
        std::coroutine_handle<promise_type> child;
        ~promise_type() {
            if (child) child.destroy();
        }
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine from a routine runs it to its end first.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> parent) {
        parent.promise().wait = promise_type::Wait::Child;
        parent.promise().child = Release();
    }
    void await_resume() const noexcept {}

    // Advances a routine (and any child it waits on) as far as it can at this moment. Returns true when
    // it has finished.
    static bool Step(Handle h, double scaledNow, double realNow, bool frameBoundary);

private:
    Handle h_;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return seconds <= 0; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    float seconds;
    bool await_ready() const noexcept { return seconds <= 0; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = Routine::promise_type::Wait::NextFrame; }
    void await_resume() const noexcept {}
};

}  // namespace chicane
