#pragma once
// The car's vehicle: the simulation of one car (engine, gearbox, tyres, aids, damage) built from the car
// template's spec when the car is created, standing where the car's object stands, and attached to the
// car's RigidBody. The other car components (CarInputs, CarDrivetrain, CarWheel, CarDamage) reach the
// vehicle through it; code that places the car's object (a grid, a restart, a display stand) moves the
// vehicle with it.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"
#include "platform/physics/vehicle/VehicleSpec.h"

namespace chicane {

class VehicleSim;
class RigidBody;

class CarBody : public Component {
public:
    // The car's figures as VehicleSpec reads them from JSON (mass, size, torque curve, gear ratios, grip,
    // ...); anything left out keeps VehicleSpec's default. A bad spec is logged and the defaults race.
    Json spec = Json::object();

    // The vehicle, made on first use at the object's world placement. Null once the car is destroyed.
    VehicleSim* vehicle();
    // The figures the vehicle was made from.
    const VehicleSpec& vehicleSpec();

    void Awake() override;
    void OnDestroy() override;

private:
    void Build();

    VehicleSpec spec_;
    std::unique_ptr<VehicleSim> sim_;
    bool built_ = false;
    bool dead_ = false;
};

}  // namespace chicane
