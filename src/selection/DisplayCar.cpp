/*
 * These stateless helpers take a car from resource store to display: templates are gathered into
 * the caller's list, and a live copy made from an entry is then parked and painted. Parking and
 * painting are done once per car, while the hold and the brake lights are meant to be repeated by
 * the caller, since the car's own components may set those values again. The list, the car and the
 * race setup stay the caller's.
 */
#include "selection/DisplayCar.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/CarVisuals.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/WaypointNavigator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace chicane {

void DisplayCar::AppendFolder(std::vector<std::shared_ptr<Template>>& list, std::string_view folder) {
    auto found = Resources::LoadAll<Template>(folder);
    list.insert(list.end(), found.begin(), found.end());
}

void DisplayCar::AppendPath(std::vector<std::shared_ptr<Template>>& list, const std::string& path) {
    std::string error;
    auto tmpl = Resources::Load<Template>(path, &error);  // the store reads backslashes as '/'
    if (!tmpl) Log::Warning("No car template at \"" + path + "\": " + error);
    list.push_back(std::move(tmpl));
}

void DisplayCar::Park(SceneObject& car) {
    // The marker is reached only through the driver, so a car without a DriverController skips
    // that step but still has its navigator switched off.
    if (auto* driver = car.GetComponent<DriverController>()) {
        if (SceneObject* marker = driver->waypointMarker()) Destroy(marker);
        driver->SetEnabled(false);
    }
    if (auto* navigator = car.GetComponent<WaypointNavigator>()) navigator->SetEnabled(false);
}

void DisplayCar::Paint(SceneObject& car, const std::vector<std::string>& shaders, Color32 color) {
    const Color paint = color.ToColor();
    for (MeshRenderer* renderer : car.GetComponentsInChildren<MeshRenderer>(false)) {
        for (const auto& material : renderer->materials()) {
            // A renderer may have an empty material slot or a material without a shader; both are
            // passed over before the name is read.
            if (!material || !material->shader()) continue;
            for (const std::string& shader : shaders)
                if (material->shader()->name() == shader) material->SetColor("_Color", paint);
        }
    }
}

void DisplayCar::Hold(CarInputs& inputs) {
    inputs.SetBrake(1.0f);
    // A car without a drivetrain still gets the brake.
    if (CarDrivetrain* drivetrain = inputs.drivetrain()) {
        drivetrain->ChangeGear(1, 0.0f);
        drivetrain->SetGear(1);
        drivetrain->SetWantedGear(1);
    }
}

void DisplayCar::LightBrakes(CarInputs& inputs) {
    if (CarVisuals* visuals = inputs.visuals()) visuals->SetBrakeLight(1.0f);
}

Color32 DisplayCar::KeptColour(RaceSetup& setup) {
    const auto& palette = setup.carAiColors;
    // The first entry is read without a check, so the caller must rule out an empty palette. With
    // a palette of red and blue, a chosen blue is returned as it is, while a chosen green gives
    // red.
    Color32 colour = palette[0];
    if (!setup.selectedCarColor.empty() &&
        std::find(palette.begin(), palette.end(), setup.selectedCarColor[0]) != palette.end())
        colour = setup.selectedCarColor[0];
    // The result is written back only where a choice already has a slot; an empty selectedCarColor
    // stays empty.
    if (!setup.selectedCarColor.empty()) setup.selectedCarColor[0] = colour;
    return colour;
}

std::string DisplayCar::TemplateName(std::string objectName) {
    static constexpr std::string_view kClone = "(Clone)";
    // Each search resumes where the last match was cut out, so suffixes in a row all go:
    // "Car(Clone)(Clone)" is cut at 3 to "Car(Clone)", then at 3 again to "Car".
    for (size_t at = objectName.find(kClone); at != std::string::npos; at = objectName.find(kClone, at))
        objectName.erase(at, kClone.size());
    return objectName;
}

}  // namespace chicane
