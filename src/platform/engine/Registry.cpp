/*
 * Implements the parts of content reflection that need no templates: JSON readers for number
 * groups, colours and paths, the writing of scene paths, UI bindings, and the component registry's
 * lookups. A binding is checked against the registry when it is read; when it fires, it finds the
 * component on its target and goes through ComponentRegistry::Invoke to the closure stored for the
 * operation. Both Find overloads run a class's description on first use, so the field and call
 * lists are filled before a caller sees them.
 */
#include "platform/engine/Registry.h"

#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace chicane {

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "an unknown value";
    }
}

// Writes n consecutive floats starting at `out`, so callers pass the address of a struct's first
// member and rely on the members lying side by side in that order. Elements before a bad one are
// already stored when it returns false.
bool ReadFloats(const Json& j, float* out, size_t n, ReadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != n) return ctx.Fail(std::string("expected ") + what + ", got " + JsonTypeName(j));
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return ctx.Fail(std::string("expected ") + what + " of numbers");
        double d = j[i].get<double>();
        if (!std::isfinite(d)) return ctx.Fail("number is not finite");
        out[i] = static_cast<float>(d);
    }
    return true;
}

bool FieldCodec<Quaternion>::Read(const Json& j, Quaternion& v, ReadContext& ctx) {
    Vector3 e;
    if (!ReadFloats(j, &e.x, 3, ctx, "[x, y, z] angles in degrees")) return false;
    v = Quaternion::Euler(e);
    return true;
}
Json FieldCodec<Quaternion>::Write(const Quaternion& q) {
    Vector3 e = q.EulerAngles();
    return Json::array({e.x, e.y, e.z});
}

// Takes '#' and two digits per byte, and sets count to 3 or 4. "#ff8000" has size 7, so count is 3
// and out gets 255, 128, 0. The callers preset the fourth byte to 255, which keeps a colour
// without alpha opaque.
static bool ParseHex(const std::string& s, uint8_t* out, size_t& count) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    count = (s.size() - 1) / 2;
    for (size_t i = 0; i < count; ++i) {
        unsigned v;
        if (std::sscanf(s.c_str() + 1 + 2 * i, "%2x", &v) != 1) return false;
        out[i] = static_cast<uint8_t>(v);
    }
    return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& v, ReadContext& ctx) {
    if (j.is_string()) {
        uint8_t b[4] = {0, 0, 0, 255};
        size_t n = 0;
        if (!ParseHex(j.get<std::string>(), b, n)) return ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        v = Color32{b[0], b[1], b[2], b[3]}.ToColor();
        return true;
    }
    if (j.is_array() && j.size() == 3) {
        if (!ReadFloats(j, &v.r, 3, ctx, "[r, g, b]")) return false;
        v.a = 1;
        return true;
    }
    return ReadFloats(j, &v.r, 4, ctx, "[r, g, b, a]");
}

bool FieldCodec<Color32>::Read(const Json& j, Color32& v, ReadContext& ctx) {
    if (j.is_string()) {
        uint8_t b[4] = {0, 0, 0, 255};
        size_t n = 0;
        if (!ParseHex(j.get<std::string>(), b, n)) return ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        v = {b[0], b[1], b[2], b[3]};
        return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return ctx.Fail("expected [r, g, b, a] bytes, got " + JsonTypeName(j));
    uint8_t b[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < j.size(); ++i) {
        // The range is checked on the 64-bit value, before the cast to a byte could wrap 256 to 0.
        // A value such as 1.0 is refused too, because it parses as a float.
        if (!j[i].is_number_integer() || j[i].get<int64_t>() < 0 || j[i].get<int64_t>() > 255)
            return ctx.Fail("colour bytes must be integers 0..255");
        b[i] = static_cast<uint8_t>(j[i].get<int64_t>());
    }
    v = {b[0], b[1], b[2], b[3]};
    return true;
}

bool ReadResourcePath(const Json& j, std::string& path, ReadContext& ctx) {
    if (j.is_null()) {
        path.clear();
        return true;
    }
    if (!j.is_string()) return ctx.Fail("expected a resource path, got " + JsonTypeName(j));
    path = j.get<std::string>();
    return true;
}

bool ReadRefPath(const Json& j, std::string& path, ReadContext& ctx) {
    if (j.is_null()) {
        path.clear();
        return true;
    }
    if (!j.is_string()) return ctx.Fail("expected an object path like \"/Canvas/Slider\", got " + JsonTypeName(j));
    path = j.get<std::string>();
    return true;
}

namespace {
// The object that paths are written relative to, one per thread; null gives full paths. It stays
// in force until SetSerializeRoot is called again on the same thread.
thread_local const SceneObject* g_serializeRoot = nullptr;
}
void SetSerializeRoot(const SceneObject* root) { g_serializeRoot = root; }

// Climbs from the object through its parents collecting names, then joins them in reverse. A
// Slider under a top-level Canvas gives "/Canvas/Slider"; with Canvas as the serialize root it
// gives "./Slider", and Canvas itself gives ".". An object outside the root gets its full path,
// and null gives an empty string.
std::string PathOf(const SceneObject* obj) {
    if (!obj) return {};
    std::vector<std::string> names;
    const Transform* t = &obj->transform;
    bool relative = false;
    for (; t; t = t->parent()) {
        if (g_serializeRoot && t->gameObject() == g_serializeRoot) {
            relative = true;
            break;
        }
        names.push_back(t->gameObject()->name);
    }
    std::string p = relative ? "." : "";
    for (auto it = names.rbegin(); it != names.rend(); ++it) p += "/" + *it;
    return p;
}

bool FieldCodec<Binding>::Read(const Json& j, Binding& v, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected a binding {\"target\", \"component\", \"call\", \"arg\"}, got " + JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        ReadContext::Scope s(ctx, it.key());
        const std::string& k = it.key();
        if (k == "target") {
            if (!FieldCodec<Ref<SceneObject>>::Read(it.value(), v.target, ctx)) return false;
        } else if (k == "component") {
            if (!FieldCodec<std::string>::Read(it.value(), v.component, ctx)) return false;
        } else if (k == "call") {
            if (!FieldCodec<std::string>::Read(it.value(), v.call, ctx)) return false;
        } else if (k == "arg") {
            v.arg = it.value();
        } else {
            return ctx.Fail("unknown field \"" + k + "\" (target, component, call, arg)");
        }
    }
    // Checked after the loop because the operation can only be looked up once the class is known,
    // and the two arrive as separate keys. The target is not resolved yet, so whether it carries
    // this component only shows in Invoke.
    const ComponentClass* cls = ComponentRegistry::Get().Find(v.component);
    if (!cls) return ctx.Fail("unknown component class \"" + v.component + "\"");
    if (!cls->FindCall(v.call)) return ctx.Fail(v.component + " has no operation \"" + v.call + "\"");
    return true;
}

Json FieldCodec<Binding>::Write(const Binding& v) {
    return {{"target", FieldCodec<Ref<SceneObject>>::Write(v.target)}, {"component", v.component}, {"call", v.call}, {"arg", v.arg}};
}

bool Binding::Invoke() const {
    SceneObject* obj = target.get();
    if (!obj) {
        Log::Warning("UI binding to \"" + component + "." + call + "\": its target object is gone");
        return false;
    }
    for (auto& c : obj->components()) {
        // Only the first component of the class is tried: if its call fails, the error is logged
        // and a second one of the same class is not reached.
        if (c->className() != component) continue;
        std::string error;
        if (ComponentRegistry::Get().Invoke(*c, call, arg, error)) return true;
        Log::Error("UI binding " + component + "." + call + ": " + error);
        return false;
    }
    Log::Warning("UI binding: object \"" + obj->name + "\" has no component " + component);
    return false;
}

// ---------------------------------------------------------------------------------------- registry

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry r;
    return r;
}

const ComponentField* ComponentClass::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const ComponentCall* ComponentClass::FindCall(std::string_view n) const {
    for (auto& c : calls)
        if (c.name == n) return &c;
    return nullptr;
}

void ComponentRegistry::Add(std::unique_ptr<ComponentClass> cls) {
    // The raw pointer is taken before the move empties `cls`; the ComponentClass stays at the same
    // heap address once byName_ owns it.
    byType_[cls->type] = cls.get();
    byName_[cls->name] = std::move(cls);
}

// Runs a description on first lookup and not at registration, when a base class that
// ClassBuilder::Base asks for may not be registered yet. The flag is set before the call so that a
// lookup of the same class from inside its description does not run it again.
ComponentClass* ComponentRegistry::Described(ComponentClass* c) {
    if (c && !c->described) {
        c->described = true;
        c->describe(*c);
    }
    return c;
}

const ComponentClass* ComponentRegistry::Find(std::string_view name) {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : Described(it->second.get());
}

const ComponentClass* ComponentRegistry::Find(std::type_index type) {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : Described(it->second);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    const ComponentClass* c = Find(name);
    return c ? c->make() : nullptr;
}

// Reads the map directly, so asking for a name does not trigger the class's description. An
// unregistered class gets a static empty string, which keeps the returned reference valid.
const std::string& ComponentRegistry::NameOf(const Component& c) {
    static const std::string none;
    auto it = byType_.find(std::type_index(typeid(c)));
    return it == byType_.end() ? none : it->second->name;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, c] : byName_) out.push_back(n);
    return out;
}

bool ComponentRegistry::Invoke(Component& target, std::string_view op, const Json& arg, std::string& error) {
    // Looks up the object's runtime class, not the declared Component, so the closure found below
    // casts to a type the object really has.
    const ComponentClass* c = Find(std::type_index(typeid(target)));
    if (!c) {
        error = "the component is not a registered class";
        return false;
    }
    const ComponentCall* call = c->FindCall(op);
    if (!call) {
        error = c->name + " has no operation \"" + std::string(op) + "\"";
        return false;
    }
    return call->invoke(target, arg, error);
}

}  // namespace chicane
