#pragma once
// The event of a retained-UI control (a button's click, a slider's value change). It calls, in order:
//   1. the bindings set in the scene file, each naming an operation of a component
//      ({"target": "/Menu", "component": "MainMenuUIMAnager", "call": "SetTrack", "arg": "Track_Harbour"});
//      a binding without "arg" on an event with a value passes the control's value (a slider's float,
//      a toggle's bool, a field's text) to the operation;
//   2. the listeners added by code, in the order they were added.
// RemoveAllListeners removes the code's listeners only; the scene's bindings stay. Listeners and bindings
// run on a snapshot, so changes made while the event runs take effect from the next time.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Registry.h"

namespace chicane {

template <class... Args>
class UIEvent {
    static_assert(sizeof...(Args) <= 1, "a UI event passes at most one value");

public:
    ListenerId AddListener(std::function<void(Args...)> fn) { return listeners_.Add(std::move(fn)); }
    void RemoveListener(ListenerId id) { listeners_.Remove(id); }
    void RemoveAllListeners() { listeners_.Clear(); }
    // Listeners added by code (bindings not counted).
    size_t listenerCount() const { return listeners_.Count(); }

    void Invoke(Args... args) const {
        auto calls = bindings;
        for (auto& b : calls) {
            if constexpr (sizeof...(Args) == 1) {
                if (b.arg.is_null()) {
                    Binding withValue = b;
                    ((withValue.arg = ValueJson(args)), ...);
                    withValue.Invoke();
                    continue;
                }
            }
            b.Invoke();
        }
        listeners_.Raise(args...);
    }

    std::vector<Binding> bindings;  // from the scene file

private:
    // A whole-number float goes out as an integer, so it can also reach an operation that takes an int.
    static Json ValueJson(float v) {
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 2147483648.0f)
            return Json(static_cast<int64_t>(v));
        return Json(v);
    }
    template <class V>
    static Json ValueJson(const V& v) {
        return Json(v);
    }

    Event<Args...> listeners_;
};

// An event field reads one binding or a list of them.
template <class... Args>
struct FieldCodec<UIEvent<Args...>> {
    static bool Read(const Json& j, UIEvent<Args...>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v.bindings.clear();
            return true;
        }
        if (j.is_object()) {
            v.bindings.assign(1, Binding{});
            return FieldCodec<Binding>::Read(j, v.bindings[0], ctx);
        }
        return FieldCodec<std::vector<Binding>>::Read(j, v.bindings, ctx);
    }
    static Json Write(const UIEvent<Args...>& v) {
        return FieldCodec<std::vector<Binding>>::Write(v.bindings);
    }
};

}  // namespace chicane
