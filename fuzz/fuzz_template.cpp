// Object templates (car templates and the like): refused with a message, or instantiated and run.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace chicane;
    auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return 0;  // the file reader refuses these (tested)
    fuzz::BeginCase();
    {
        Engine engine;
        engine.RegisterScene("Empty", R"({"objects": []})");
        engine.LoadFirstScene("Empty");
        auto tmpl = Template::FromJson(std::move(doc), "Fuzz/Template");
        Log::Clear();
        if (engine.Instantiate(*tmpl)) {
            for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60);
        } else {
            fuzz::RequireLogLine();
        }
    }
    fuzz::EndCase();
    return 0;
}
