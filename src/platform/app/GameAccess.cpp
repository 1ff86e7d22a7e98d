/*
 * Finds components by class name, then reads, writes or calls them through the component registry
 * with JSON values. Reads and writes share FindField, while Call goes straight to the registry's
 * Invoke.
 */
#include "platform/app/GameAccess.h"

#include <iostream>

namespace chicane::game_access {

Component* FindByClass(Engine& engine, std::string_view cls) {
    for (auto& o : engine.objects())
        for (auto& c : o->components())
            if (c->className() == cls) return c.get();
    return nullptr;
}

static const ComponentField* FindField(Component& c, const std::string& field) {
    // An unregistered class and an unknown field both give null, so SetField reports them with the
    // same message.
    const ComponentClass* info = ComponentRegistry::Get().Find(c.className());
    return info ? info->FindField(field) : nullptr;
}

Json FieldOf(Component& c, const std::string& field) {
    const ComponentField* f = FindField(c, field);
    return f ? f->write(c) : Json();
}

bool SetField(Component& c, const std::string& field, const Json& value, std::string& error) {
    const ComponentField* f = FindField(c, field);
    if (!f) {
        error = c.className() + " has no field " + field;
        return false;
    }
    ReadContext ctx;
    ctx.source = "command line";
    // Object paths in a command-line value all resolve to null.
    ctx.resolvePath = [](const std::string&) -> SceneObject* { return nullptr; };
    if (!f->read(c, value, ctx)) {
        error = ctx.error;
        return false;
    }
    return true;
}

bool Call(Component* c, const std::string& op, const Json& arg, std::string_view who) {
    std::string error;
    // A null component skips Invoke and leaves the error empty, so the message ends at the
    // operation's name.
    if (c && ComponentRegistry::Get().Invoke(*c, op, arg, error)) return true;
    std::cerr << who << ": cannot call " << op << (error.empty() ? "" : ": " + error) << "\n";
    return false;
}

}  // namespace chicane::game_access
