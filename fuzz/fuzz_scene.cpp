// Scene files: any bytes given as a scene must either be refused with a message or build, wake and run
// a few frames without a fault. Every component class of the game is linked in, so their fields and
// their creation callbacks are exercised too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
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
    ResetAllStaticState();
    Time::Reset();
    Log::Clear();
    {
        Engine engine;
        engine.RegisterScene("Fuzz", std::string(reinterpret_cast<const char*>(data), size));
        if (engine.LoadFirstScene("Fuzz")) {
            for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60);
        } else if (Log::Lines().empty()) {
            __builtin_trap();  // a refusal must say why
        }
    }
    ResetAllStaticState();
    return 0;
}
