/*
 * Turns C++ members and methods into type-erased closures, so that JSON can fill, and the UI can
 * call, a component whose class is known only at run time. CHICANE_COMPONENT registers a class
 * during static initialization; the first lookup then runs its description through a ClassBuilder,
 * which fills the field and call lists. The compiler picks a FieldCodec from each member's type,
 * and the codecs for lists, records and shared pointers recurse into their contents. Reads share a
 * ReadContext, which keeps the first error and gathers object references as deferred steps that
 * must run once the objects exist.
 */
#pragma once
// Content reflection: each component class declares, once and in its own source file, the fields a scene
// file may set (by their own names) and the operations the retained UI may call:
//
//   CHICANE_COMPONENT(MenuManager) {
//       c.Field("keepAcrossScenes", &MenuManager::keepAcrossScenes);
//       c.Call("SetTrack", &MenuManager::SetTrack);
//   }
//
// Records nested in fields (driver profiles, car groups, ...) describe themselves with a static
// `Describe(chicane::RecordFields<T>&)`. Field values are read by FieldCodec<V>; every read failure names
// the file, the place in it and what is wrong.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

using Json = nlohmann::json;
class SceneObject;

// Where a read is and what went wrong. Reference fields are resolved after the whole file is built.
struct ReadContext {
    std::string source;  // file or scene name, for messages
    std::string where;   // place in the file, e.g. objects[2].components[0].laps
    std::string error;   // the first error, complete with source and place
    // Steps added by reference fields, whose target may come later in the file. They hold raw
    // pointers to the fields they fill, so those fields must neither move nor be destroyed before
    // the steps have run, and resolvePath must be set by then.
    std::vector<std::function<bool(ReadContext&)>> deferred;
    std::function<SceneObject*(const std::string& path)> resolvePath;

    // Later errors are dropped, so the message stays with the first cause. It returns false so
    // that a reader can write `return ctx.Fail(...)`, and it copies `where` at once, because the
    // scopes that built the place shorten it again as the reader returns.
    bool Fail(const std::string& what) {
        if (error.empty()) error = source + ": " + (where.empty() ? std::string("(top)") : where) + ": " + what;
        return false;
    }
    // Appends a member name or index to the place while reading a nested value.
    struct Scope {
        ReadContext& ctx;
        size_t len;
        // The length is saved before the part is appended, so the destructor can cut the place
        // back to it. From "objects", the part "[2]" gives "objects[2]" and then "laps" gives
        // "objects[2].laps". Scopes must end in the reverse order of their opening, as nested
        // locals do.
        Scope(ReadContext& c, const std::string& part) : ctx(c), len(c.where.size()) {
            if (!part.empty() && part[0] == '[') ctx.where += part;
            else ctx.where += (ctx.where.empty() ? "" : ".") + part;
        }
        ~Scope() { ctx.where.resize(len); }
    };
};

std::string JsonTypeName(const Json& j);

// Has no general definition, so a member whose type has no codec fails to compile. `Enable` is the
// slot that the enable_if specializations below use to match whole families of types.
template <class V, class Enable = void>
struct FieldCodec;

// ---- records ----------------------------------------------------------------------------------------

template <class T>
struct FieldDef {
    std::string name;
    std::function<bool(T&, const Json&, ReadContext&)> read;
    std::function<Json(const T&)> write;
};

template <class T>
class RecordFields {
public:
    // V and Owner are deduced from the member pointer. For an inherited member, &Derived::x has
    // the type V Base::*, so Owner can be a base of T, and the closures cast to it before applying
    // the pointer.
    template <class V, class Owner>
    RecordFields& Field(const std::string& name, V Owner::*member) {
        fields.push_back({name,
                          [member](T& obj, const Json& j, ReadContext& ctx) {
                              return FieldCodec<V>::Read(j, static_cast<Owner&>(obj).*member, ctx);
                          },
                          [member](const T& obj) { return FieldCodec<V>::Write(static_cast<const Owner&>(obj).*member); }});
        return *this;
    }
    std::vector<FieldDef<T>> fields;
};

template <class T>
concept DescribedRecord = requires(RecordFields<T>& f) { T::Describe(f); };

template <class T>
const std::vector<FieldDef<T>>& RecordFieldList() {
    static const std::vector<FieldDef<T>> list = [] {
        RecordFields<T> f;
        T::Describe(f);
        return f.fields;
    }();
    return list;
}

// Goes by the keys in the JSON, not by the field list: a field that is not mentioned keeps the
// value it has in `out`, while an unknown key is an error. Fields read before a failure stay
// written.
template <class T>
bool ReadRecord(const Json& j, T& out, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected an object, got " + JsonTypeName(j));
    const auto& fields = RecordFieldList<T>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldDef<T>* def = nullptr;
        for (auto& f : fields)
            if (f.name == it.key()) def = &f;
        // Opened before the unknown-field check so that the place in that message ends with the
        // offending key.
        ReadContext::Scope scope(ctx, it.key());
        if (!def) return ctx.Fail("unknown field \"" + it.key() + "\"");
        if (!def->read(out, it.value(), ctx)) return false;
    }
    return true;
}

template <class T>
Json WriteRecord(const T& v) {
    Json j = Json::object();
    for (auto& f : RecordFieldList<T>()) j[f.name] = f.write(v);
    return j;
}

// ---- components ----------------------------------------------------------------------------------

struct ComponentField {
    std::string name;
    std::function<bool(Component&, const Json&, ReadContext&)> read;
    std::function<Json(const Component&)> write;
};
struct ComponentCall {
    std::string name;
    std::function<bool(Component&, const Json& arg, std::string& error)> invoke;
};
struct ComponentClass {
    std::string name;
    // std::type_index has no default constructor, so the type of void fills the slot until
    // Register sets the real one.
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> make;
    std::function<void(ComponentClass&)> describe;
    bool described = false;
    std::vector<ComponentField> fields;
    std::vector<ComponentCall> calls;
    const ComponentField* FindField(std::string_view n) const;
    const ComponentCall* FindCall(std::string_view n) const;
};

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ComponentClass& cls) : cls_(cls) {}

    template <class V, class Owner>
    ClassBuilder& Field(const std::string& name, V Owner::*member) {
        // The cast from Component to T is unchecked, so these closures may only be given a T or an
        // object derived from it. The second cast, to Owner, serves members that T inherits.
        cls_.fields.push_back({name,
                               [member](Component& c, const Json& j, ReadContext& ctx) {
                                   return FieldCodec<V>::Read(j, static_cast<Owner&>(static_cast<T&>(c)).*member, ctx);
                               },
                               [member](const Component& c) {
                                   return FieldCodec<V>::Write(static_cast<const Owner&>(static_cast<const T&>(c)).*member);
                               }});
        return *this;
    }
    // Bindable operation with no argument or one argument (int, float, bool or string).
    template <class Owner>
    ClassBuilder& Call(const std::string& name, void (Owner::*fn)()) {
        cls_.calls.push_back({name, [fn](Component& c, const Json&, std::string&) {
                                  (static_cast<Owner&>(static_cast<T&>(c)).*fn)();
                                  return true;
                              }});
        return *this;
    }
    template <class Owner, class A>
    ClassBuilder& Call(const std::string& name, void (Owner::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        // The argument is read into a plain value first, so a method taking `const std::string&`
        // gets a std::string that lives through the call. The method does not run if the read
        // fails. Passing "x" to an int operation SetTrack gives the error "call SetTrack: (top):
        // expected an integer, got a string".
        cls_.calls.push_back({name, [fn, name](Component& c, const Json& j, std::string& error) {
                                  Arg a{};
                                  ReadContext ctx;
                                  ctx.source = "call " + name;
                                  if (!FieldCodec<Arg>::Read(j, a, ctx)) {
                                      error = ctx.error;
                                      return false;
                                  }
                                  (static_cast<Owner&>(static_cast<T&>(c)).*fn)(a);
                                  return true;
                              }});
        return *this;
    }
    // Takes the fields and operations of a registered base class.
    template <class B>
    ClassBuilder& Base();

private:
    ComponentClass& cls_;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();

    // Keeps the description as a closure without running it; Described runs it at the first
    // lookup. The constant true lets the macro make this call from the initializer of a static
    // variable.
    template <class T>
    bool Register(const std::string& name, void (*describe)(ClassBuilder<T>&)) {
        auto cls = std::make_unique<ComponentClass>();
        cls->name = name;
        cls->type = std::type_index(typeid(T));
        cls->make = [] { return std::unique_ptr<Component>(new T()); };
        cls->describe = [describe](ComponentClass& c) {
            ClassBuilder<T> b(c);
            describe(b);
        };
        Add(std::move(cls));
        return true;
    }

    const ComponentClass* Find(std::string_view name);
    const ComponentClass* Find(std::type_index type);
    std::unique_ptr<Component> Create(std::string_view name);
    const std::string& NameOf(const Component& c);
    std::vector<std::string> Names() const;
    // Calls a bound operation by class and name. False with a message when it does not exist.
    bool Invoke(Component& target, std::string_view op, const Json& arg, std::string& error);

private:
    void Add(std::unique_ptr<ComponentClass> cls);
    ComponentClass* Described(ComponentClass* c);
    // Owns the classes; byType_ holds plain pointers to the same objects. std::less<> lets Find
    // search with a string_view without building a std::string.
    std::map<std::string, std::unique_ptr<ComponentClass>, std::less<>> byName_;
    std::map<std::type_index, ComponentClass*> byType_;
};

// Looking up B runs B's own description first, so its lists are complete, including what B took
// from its own base, whatever the order of registration. If B is not registered, nothing is added.
// FindField and FindCall return the first match, so an entry of T added before Base() wins over
// one of the same name from B.
template <class T>
template <class B>
ClassBuilder<T>& ClassBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    if (const ComponentClass* base = ComponentRegistry::Get().Find(std::type_index(typeid(B)))) {
        for (auto& f : base->fields) {
            auto read = f.read;
            auto write = f.write;
            cls_.fields.push_back({f.name,
                                   [read](Component& c, const Json& j, ReadContext& ctx) {
                                       return read(static_cast<B&>(static_cast<T&>(c)), j, ctx);
                                   },
                                   [write](const Component& c) { return write(static_cast<const B&>(static_cast<const T&>(c))); }});
        }
        // Calls are copied unwrapped, because their closures already start from a Component& and
        // cast it to B, which a T also is.
        for (auto& k : base->calls) cls_.calls.push_back(k);
    }
    return *this;
}

// The describe function is declared first so that its address can be registered, and the macro
// ends in its header so that the braces after it become the body. Class is pasted into
// identifiers, so it must be a plain name without `::`, used where that name is visible.
#define CHICANE_COMPONENT(Class)                                                                         \
    static void chicane_describe_##Class(::chicane::ClassBuilder<Class>& c);                            \
    [[maybe_unused]] static const bool chicane_registered_##Class =                                      \
        ::chicane::ComponentRegistry::Get().Register<Class>(#Class, &chicane_describe_##Class);          \
    static void chicane_describe_##Class([[maybe_unused]] ::chicane::ClassBuilder<Class>& c)

// ---- value codecs ----------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& v, ReadContext& ctx) {
        if (!j.is_boolean()) return ctx.Fail("expected true or false, got " + JsonTypeName(j));
        v = j.get<bool>();
        return true;
    }
    static Json Write(bool v) { return v; }
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static bool Read(const Json& j, I& v, ReadContext& ctx) {
        if (j.is_number_integer()) {
            auto x = j.get<int64_t>();
            // Compares in two steps so that it works for signed and unsigned I. For uint8_t, -1
            // fails the first test and 300 fails the second. The upper bound is compared as
            // uint64_t because the maximum of a uint64_t field would turn into -1 as an int64_t.
            if (x < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
                (x > 0 && static_cast<uint64_t>(x) > static_cast<uint64_t>(std::numeric_limits<I>::max())))
                return ctx.Fail("integer " + std::to_string(x) + " is out of range");
            v = static_cast<I>(x);
            return true;
        }
        if (j.is_number_unsigned()) return ctx.Fail("integer is out of range");
        return ctx.Fail("expected an integer, got " + JsonTypeName(j));
    }
    static Json Write(I v) { return v; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Json& j, E& v, ReadContext& ctx) {
        std::underlying_type_t<E> raw{};
        if (!FieldCodec<std::underlying_type_t<E>>::Read(j, raw, ctx)) return false;
        // Content gives the enumerator's number, not its name; the number is only checked against
        // the range of the underlying type.
        v = static_cast<E>(raw);
        return true;
    }
    static Json Write(E v) { return static_cast<std::underlying_type_t<E>>(v); }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static bool Read(const Json& j, F& v, ReadContext& ctx) {
        if (!j.is_number()) return ctx.Fail("expected a number, got " + JsonTypeName(j));
        double d = j.get<double>();
        if (!std::isfinite(d)) return ctx.Fail("number is not finite");
        v = static_cast<F>(d);
        return true;
    }
    // JSON has no notation for NaN or infinity, so such a value is written as 0.0, which Read
    // accepts again.
    static Json Write(F v) { return std::isfinite(v) ? Json(v) : Json(0.0); }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& v, ReadContext& ctx) {
        if (!j.is_string()) return ctx.Fail("expected a string, got " + JsonTypeName(j));
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Json> {
    static bool Read(const Json& j, Json& v, ReadContext&) {
        v = j;
        return true;
    }
    static Json Write(const Json& v) { return v; }
};

bool ReadFloats(const Json& j, float* out, size_t n, ReadContext& ctx, const char* what);

template <>
struct FieldCodec<Vector2> {
    static bool Read(const Json& j, Vector2& v, ReadContext& ctx) { return ReadFloats(j, &v.x, 2, ctx, "[x, y]"); }
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
    static bool Read(const Json& j, Vector3& v, ReadContext& ctx) { return ReadFloats(j, &v.x, 3, ctx, "[x, y, z]"); }
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vector4> {
    static bool Read(const Json& j, Vector4& v, ReadContext& ctx) { return ReadFloats(j, &v.x, 4, ctx, "[x, y, z, w]"); }
    static Json Write(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldCodec<Rect> {
    static bool Read(const Json& j, Rect& v, ReadContext& ctx) {
        return ReadFloats(j, &v.x, 4, ctx, "[left, top, width, height]");
    }
    static Json Write(const Rect& v) { return Json::array({v.x, v.y, v.width, v.height}); }
};
// Rotations are written as Euler angles in degrees [x, y, z].
template <>
struct FieldCodec<Quaternion> {
    static bool Read(const Json& j, Quaternion& v, ReadContext& ctx);
    static Json Write(const Quaternion& v);
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static bool Read(const Json& j, Color& v, ReadContext& ctx);
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};
// 32-bit colours: [r, g, b, a] bytes 0..255, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color32> {
    static bool Read(const Json& j, Color32& v, ReadContext& ctx);
    static Json Write(const Color32& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static bool Read(const Json& j, std::vector<V>& v, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected a list, got " + JsonTypeName(j));
        // Filled aside so that a bad element leaves `v` as it was. It gets its full size up front
        // and the move below hands over its buffer, so the elements keep their addresses; deferred
        // reference steps that point into them rely on this.
        std::vector<V> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ReadContext::Scope scope(ctx, "[" + std::to_string(i) + "]");
            if (!FieldCodec<V>::Read(j[i], out[i], ctx)) return false;
        }
        v = std::move(out);
        return true;
    }
    static Json Write(const std::vector<V>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldCodec<V>::Write(e));
        return a;
    }
};

template <DescribedRecord T>
struct FieldCodec<T> {
    static bool Read(const Json& j, T& v, ReadContext& ctx) { return ReadRecord(j, v, ctx); }
    static Json Write(const T& v) { return WriteRecord(v); }
};

// Resources (templates, images, clips) are named by their path in the resource store.
template <class T>
concept ResourceType = requires { T::kIsResource; };

bool ReadResourcePath(const Json& j, std::string& path, ReadContext& ctx);
void FailResource(ReadContext& ctx, const std::string& path, const std::string& why);

template <class T>
struct FieldCodec<std::shared_ptr<T>> {
    static bool Read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx);
    static Json Write(const std::shared_ptr<T>& v) {
        if constexpr (ResourceType<T>) {
            return v ? Json(v->path()) : Json(nullptr);
        } else if constexpr (DescribedRecord<T>) {
            return v ? WriteRecord(*v) : Json(nullptr);
        } else {
            return nullptr;
        }
    }
};

// References to other objects are paths in the scene ("/Canvas/FXSlider"); a component reference takes
// the first component of its type on that object.
bool ReadRefPath(const Json& j, std::string& path, ReadContext& ctx);
std::string PathOf(const SceneObject* obj);

template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
        std::string path;
        if (!ReadRefPath(j, path, ctx)) return false;
        if (path.empty()) {
            v = nullptr;
            return true;
        }
        // Only the field's address, the path and the place are kept here; the lookup waits until
        // the objects exist. The strings are captured by value because the locals and the
        // enclosing scopes are gone by then. Until the step runs, `v` keeps its former value.
        Ref<T>* target = &v;
        std::string where = ctx.where;
        ctx.deferred.push_back([target, path, where](ReadContext& c) {
            SceneObject* obj = c.resolvePath ? c.resolvePath(path) : nullptr;
            // By now `where` no longer describes this field, so the place saved at read time is
            // put in for the messages and the former one is restored after success.
            std::string saved = c.where;
            c.where = where;
            if (!obj) return c.Fail("the path \"" + path + "\" names no object");
            if constexpr (std::is_same_v<T, SceneObject>) {
                *target = obj;
            } else {
                T* comp = obj->GetComponent<T>();
                if (!comp) return c.Fail("the object at \"" + path + "\" has no component of the needed type");
                *target = comp;
            }
            c.where = saved;
            return true;
        });
        return true;
    }
    static Json Write(const Ref<T>& v) {
        // A destroyed target tests as none and is written as null, which reads back as none. A
        // component is written as the path of its object, so reading it back finds the first
        // component of that type there.
        if (!v) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) return PathOf(v.get());
        else return PathOf(v->gameObject());
    }
};

// A retained-UI binding: which operation of which component on which object a control calls.
struct Binding {
    Ref<SceneObject> target;
    std::string component;
    std::string call;
    // Kept as JSON because only the operation knows its argument type; it is converted at each
    // Invoke.
    Json arg;
    // Calls it. False (and a log line) when the target or the operation is missing.
    bool Invoke() const;
};
// Reads {"target": "/Path", "component": "Class", "call": "Operation", "arg": value}; the class and the
// operation must exist.
template <>
struct FieldCodec<Binding> {
    static bool Read(const Json& j, Binding& v, ReadContext& ctx);
    static Json Write(const Binding& v);
};

}  // namespace chicane

#include "platform/engine/Resources.h"

namespace chicane {
// Defined down here because it needs Resources::Load from the header included just above. A
// resource is given as a path, with null or an empty path meaning none; a described record is
// given inline as an object, with null meaning none.
template <class T>
bool FieldCodec<std::shared_ptr<T>>::Read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx) {
    if constexpr (ResourceType<T>) {
        std::string path;
        if (!ReadResourcePath(j, path, ctx)) return false;
        if (path.empty()) {
            v = nullptr;
            return true;
        }
        std::string error;
        v = Resources::Load<T>(path, &error);
        if (!v) return ctx.Fail(error);
        return true;
    } else if constexpr (DescribedRecord<T>) {
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        // The record is read in its final heap location, and only the pointer moves into `v`, so
        // deferred reference steps inside it keep valid addresses. If the read fails, `v` keeps
        // its old record.
        auto rec = std::make_shared<T>();
        if (!ReadRecord(j, *rec, ctx)) return false;
        v = std::move(rec);
        return true;
    } else {
        static_assert(ResourceType<T> || DescribedRecord<T>, "field type cannot be read from content");
        return false;
    }
}
}  // namespace chicane
