// Scene files: any bytes given as a scene must either be refused with a message or build, wake and run
// a few frames without a fault. Every component class of the game is linked in, so their fields and
// their creation callbacks are exercised too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzGame.h"
#include "platform/engine/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace chicane;
    fuzz::BeginCase();
    {
        Engine engine;
        engine.RegisterScene("Fuzz", std::string(reinterpret_cast<const char*>(data), size));
        if (engine.LoadFirstScene("Fuzz")) {
            for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60);
        } else {
            fuzz::RequireLogLine();
        }
    }
    fuzz::EndCase();
    return 0;
}
