// Car specs: refused with file, place and reason, or read into a spec that a car can be built from.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/physics/vehicle/VehicleSpec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace chicane;
    auto spec = VehicleSpec::FromJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (auto* err = std::get_if<ContentError>(&spec)) {
        if (err->reason.empty()) __builtin_trap();
        return 0;
    }
    PhysicsWorld world;
    VehicleSim car(world, std::get<VehicleSpec>(spec));
    car.SetThrottle(1);
    for (int i = 0; i < 20; ++i) world.Step();
    return 0;
}
