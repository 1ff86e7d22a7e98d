#pragma once
// Builds objects from content: a scene file ({"objects": [...]}) or a template (one object). Nothing is
// handed to the engine until the whole file has been built and every reference resolved, so a bad file
// leaves the running scene untouched. Errors name the file, the place in it and what is wrong.
//
// Object entry: {"name", "tag", "active", "transform": {"position", "rotation", "scale"},
//                "components": [{"class": "Name", <field>: <value>, ...}], "children": [...],
//                "template": "Cars/Vortex" (build this template here, then apply the entry on top)}
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"

namespace chicane {

class Template;

class SceneLoader {
public:
    // What one load (a scene file, or one template instanced) may build. Content past these is refused
    // with a message naming the file and the template, before anything is built: a few templates that
    // hold copies of each other could otherwise ask for more objects than memory holds.
    static constexpr int kMaxDepth = 64;                       // levels of children, templates' included
    static constexpr int kMaxTemplateNesting = 16;             // templates within templates
    static constexpr uint64_t kMaxObjectsPerLoad = 1'000'000;  // objects one load may create
    static constexpr uint64_t kMaxComponentsPerLoad = 4'000'000;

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
