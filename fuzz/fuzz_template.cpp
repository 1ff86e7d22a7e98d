// Object templates (car templates and the like): refused with a message, or instantiated and run.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace chicane;
    static bool once = [] {
        Log::SetEcho(false);
        Prefs::OpenInMemory();
        return true;
    }();
    (void)once;
    auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return 0;  // the file reader refuses these (tested)
    ResetAllStaticState();
    Time::Reset();
    {
        Engine engine;
        engine.RegisterScene("Empty", R"({"objects": []})");
        engine.LoadFirstScene("Empty");
        auto tmpl = Template::FromJson(std::move(doc), "Fuzz/Template");
        Log::Clear();
        if (engine.Instantiate(*tmpl)) {
            for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60);
        } else if (Log::Lines().empty()) {
            __builtin_trap();
        }
    }
    ResetAllStaticState();
    return 0;
}
