#pragma once
// Builds objects from content: a scene file ({"objects": [...]}) or a template (one object). Nothing is
// handed to the engine until the whole file has been built and every reference resolved, so a bad file
// leaves the running scene untouched. Errors name the file, the place in it and what is wrong.
//
// Object entry: {"name", "tag", "active", "transform": {"position", "rotation", "scale"},
//                "components": [{"class": "Name", <field>: <value>, ...}], "children": [...],
//                "template": "Cars/Vortex" (build this template here, then apply the entry on top)}
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"

namespace chicane {

class Template;

class SceneLoader {
public:
    // `out` receives every object in file order, parents before children.
    static bool BuildScene(const std::string& text, const std::string& source,
                           std::vector<std::unique_ptr<SceneObject>>& out, std::string& error);
    static bool BuildTemplate(const Template& tmpl, std::vector<std::unique_ptr<SceneObject>>& out, std::string& error);
    static bool CloneObject(const SceneObject& original, std::vector<std::unique_ptr<SceneObject>>& out,
                            std::string& error);
    // The description of a live object, as a template would hold it.
    static nlohmann::json Describe(const SceneObject& obj);
};

}  // namespace chicane
