#pragma once
// What the showroom and the garage do alike to the car they show: gather car templates from the resource
// store, park the car (no computer driver, no waypoint following, no waypoint marker), paint it, and hold
// it braked in neutral with its brake lights on.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace chicane {

class CarInputs;
class RaceSetup;
class SceneObject;
class Template;

class DisplayCar {
public:
    // Appends every template under a resource folder, in the store's (path) order.
    static void AppendFolder(std::vector<std::shared_ptr<Template>>& list, std::string_view folder);
    // Appends the single template at a store path written with backslashes or slashes. A path that finds
    // none appends an empty entry, keeping its place in the list, and logs one line naming the path.
    static void AppendPath(std::vector<std::shared_ptr<Template>>& list, const std::string& path);

    // Destroys (at the end of the frame) the marker object of the car's waypoint, then switches off the
    // car's DriverController and WaypointNavigator.
    static void Park(SceneObject& car);
    // Every own material of the mesh renderers of the car and its active children whose shader is named
    // (exactly) in `shaders` takes `color` as "_Color"; other materials keep their colour.
    static void Paint(SceneObject& car, const std::vector<std::string>& shaders, Color32 color);
    // Full brake, and the drivetrain asked for gear 1 (neutral) at once: change toward it with shift time
    // 0, set it, and make it the wanted gear.
    static void Hold(CarInputs& inputs);
    // Brake lights at full brake.
    static void LightBrakes(CarInputs& inputs);
    // The colour a newly shown car takes: the one the player chose (selectedCarColor[0]) while it is one
    // of the palette's (carAiColors), else the palette's first, which then becomes the chosen one. The
    // palette must not be empty.
    static Color32 KeptColour(RaceSetup& setup);
    // The template name of a car copy: its object's name with every "(Clone)" removed.
    static std::string TemplateName(std::string objectName);
};

}  // namespace chicane
