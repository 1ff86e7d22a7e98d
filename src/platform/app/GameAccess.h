#pragma once
// The command-line runs (race, championship, soak) drive the game's own classes, which the platform
// does not include: they are reached by registered class name, their fields and operations through the
// content registry.
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"

namespace chicane::game_access {

// The first component of that registered class among the engine's objects, or none.
Component* FindByClass(Engine& engine, std::string_view cls);
// A registered field's value as content writes it (null when the class has no such field).
Json FieldOf(Component& c, const std::string& field);
// Sets a registered field as content would. False with the reason.
bool SetField(Component& c, const std::string& field, const Json& value, std::string& error);
// Calls a bound operation; a failure is said on stderr after `who` ("chicane: ...").
bool Call(Component* c, const std::string& op, const Json& arg = nullptr, std::string_view who = "chicane");

}  // namespace chicane::game_access
