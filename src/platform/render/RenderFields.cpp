/*
 * Turns the shader, material and mesh pointers of a record's fields into JSON and back. Content is
 * referred to by name: shaders by their own, materials by file path, built-in meshes by a
 * "Primitives/" name. Materials and meshes without such a name are written as a "runtime:" key,
 * which the Read functions look up in the tables that Write filled, so such a key works only in
 * the same run and while the object lives. Material files are loaded once and shared through a
 * cache. The tables are plain statics without a lock, so calls must not overlap between threads.
 */
#include "platform/render/RenderFields.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace chicane {

// Null is a valid value and clears the pointer; anything else that is not a string fails the read.
bool FieldCodec<std::shared_ptr<Shader>>::Read(const Json& j, std::shared_ptr<Shader>& v, ReadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    if (!j.is_string()) return ctx.Fail("expected a shader name, got " + JsonTypeName(j));
    v = Shader::Find(j.get<std::string>());
    // A missing shader is not fatal: its users switch themselves off and the scene goes on.
    if (!v) Log::Error(ctx.source + ": " + ctx.where + ": no shader named \"" + j.get<std::string>() + "\"");
    return true;
}

Json FieldCodec<std::shared_ptr<Shader>>::Write(const std::shared_ptr<Shader>& v) {
    return v ? Json(v->name()) : Json(nullptr);
}

namespace {

// Records made at run time have no name in the content. When a live object is copied (its fields
// written and read back), they are named by a key valid for this run, so the copy shares them as the
// original does.
template <class T>
struct RuntimeKeys {
    // Weak, so that being written once does not keep a record alive.
    std::map<std::string, std::weak_ptr<T>> byKey;
    // Keyed by bare address, which a new record may get after the old one is freed; KeyFor
    // therefore checks an entry before using it.
    std::map<const T*, std::string> keyOf;
    // Never goes back, so the key of a dead record is not given to another one.
    uint64_t next = 0;

    // Returns the same key for as long as the record lives, so every field that points to it is
    // written alike and the copies share it.
    std::string KeyFor(const std::shared_ptr<T>& v, const char* kind) {
        if (auto it = keyOf.find(v.get()); it != keyOf.end()) {
            auto alive = byKey[it->second].lock();
            // An entry counts only if its key still leads to this very object. A dead record's
            // leftover at the same address locks to null and falls through to a new key.
            if (alive.get() == v.get()) return it->second;
        }
        // The first mesh becomes "runtime:mesh:1", the next "runtime:mesh:2".
        std::string key = std::string("runtime:") + kind + ":" + std::to_string(++next);
        // Forget keys of records that are gone, so the tables stay as small as what is alive.
        std::erase_if(byKey, [&](auto& e) {
            if (!e.second.expired()) return false;
            // An expired weak pointer no longer gives its address, so the reverse entry is found
            // by its key text.
            std::erase_if(keyOf, [&](auto& k) { return k.second == e.first; });
            return true;
        });
        byKey[key] = v;
        keyOf[v.get()] = key;
        return key;
    }
    // Null means either an unknown key or a record that is gone. Looking up with find keeps
    // unknown keys from adding empty entries.
    std::shared_ptr<T> Find(const std::string& key) {
        auto it = byKey.find(key);
        return it == byKey.end() ? nullptr : it->second.lock();
    }
};

RuntimeKeys<Mesh>& MeshKeys() {
    static RuntimeKeys<Mesh> k;
    return k;
}
RuntimeKeys<Material>& MaterialKeys() {
    static RuntimeKeys<Material> k;
    return k;
}

// Applies each key to `m` as it is met, so a failure leaves `m` half filled. Both callers pass a
// fresh material and drop it on failure.
bool ReadMaterialObject(const Json& j, Material& m, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected a material object, got " + JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& val = it.value();
        ReadContext::Scope scope(ctx, key);
        if (key == "shader") {
            std::shared_ptr<Shader> s;
            if (!FieldCodec<std::shared_ptr<Shader>>::Read(val, s, ctx)) return false;
            m.SetShader(s);
            // Only fills an empty name, so an explicit "name" wins whether it is read before or
            // after the shader.
            if (s && m.name.empty()) m.name = s->name();
        } else if (key == "name") {
            if (!FieldCodec<std::string>::Read(val, m.name, ctx)) return false;
        } else if (key == "color") {
            Color c;
            if (!FieldCodec<Color>::Read(val, c, ctx)) return false;
            m.SetColor(c);
        } else if (key == "mainTexture") {
            std::shared_ptr<Texture2D> t;
            if (!FieldCodec<std::shared_ptr<Texture2D>>::Read(val, t, ctx)) return false;
            m.SetMainTexture(t);
        } else if (key == "renderQueue") {
            if (!FieldCodec<int>::Read(val, m.renderQueueOverride, ctx)) return false;
        } else if (key == "keywords") {
            std::vector<std::string> kws;
            if (!FieldCodec<std::vector<std::string>>::Read(val, kws, ctx)) return false;
            // Only switches keywords on; those the list leaves out are not touched.
            for (auto& k : kws) m.EnableKeyword(k);
        } else if (key == "floats" || key == "colors" || key == "vectors" || key == "textures") {
            if (!val.is_object()) return ctx.Fail("expected an object of property values, got " + JsonTypeName(val));
            for (auto p = val.begin(); p != val.end(); ++p) {
                ReadContext::Scope inner(ctx, p.key());
                // The test above lets just four groups in, so the last branch can only be
                // "textures". A fifth group needs a branch of its own here.
                if (key == "floats") {
                    float f = 0;
                    if (!FieldCodec<float>::Read(p.value(), f, ctx)) return false;
                    m.SetFloat(p.key(), f);
                } else if (key == "colors") {
                    Color c;
                    if (!FieldCodec<Color>::Read(p.value(), c, ctx)) return false;
                    m.SetColor(p.key(), c);
                } else if (key == "vectors") {
                    Vector4 x;
                    if (!FieldCodec<Vector4>::Read(p.value(), x, ctx)) return false;
                    m.SetVector(p.key(), x);
                } else {
                    std::shared_ptr<Texture2D> t;
                    if (!FieldCodec<std::shared_ptr<Texture2D>>::Read(p.value(), t, ctx)) return false;
                    m.SetTexture(p.key(), t);
                }
            }
        } else {
            // Unknown keys fail the read, so a misspelt field is reported and not silently lost.
            return ctx.Fail("unknown material field \"" + key + "\"");
        }
    }
    return true;
}

// Material files of the store, shared by every field that names them.
struct MaterialFiles {
    // Strong references: a loaded material stays alive until the program ends, so its address in
    // pathOf cannot pass to another material.
    std::map<std::string, std::shared_ptr<Material>> byPath;
    // The way back from object to path, which Write uses.
    std::map<const Material*, std::string> pathOf;
};
MaterialFiles& Files() {
    static MaterialFiles f;
    return f;
}

}  // namespace

// Accepts four forms: null, a runtime key, the path of a .mat file, or an object with the fields
// written in place. Both kinds of string are told apart by the prefix, so the runtime test has to
// come before the path is resolved.
bool FieldCodec<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& v, ReadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    if (j.is_string() && j.get<std::string>().starts_with("runtime:")) {
        v = MaterialKeys().Find(j.get<std::string>());
        if (!v) return ctx.Fail("the material " + j.get<std::string>() + " no longer exists");
        return true;
    }
    if (j.is_string()) {
        std::string norm, error;
        std::filesystem::path file;
        static const std::vector<std::string> exts = {".mat"};
        if (!Resources::Resolve(j.get<std::string>(), exts, file, norm, error)) return ctx.Fail(error);
        auto& files = Files();
        if (auto it = files.byPath.find(norm); it != files.byPath.end()) {
            // Every field naming this file gets the same object, so a change made through one
            // shows in all.
            v = it->second;
            return true;
        }
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // With exceptions off, bad syntax gives a discarded value. A file that could not be opened
        // ends up there too, as its text is empty.
        Json data = Json::parse(ss.str(), nullptr, false);
        // The file gets its own context, so messages carry its path and not that of the record
        // naming it; the error text is then passed on to the caller's context.
        ReadContext fileCtx;
        fileCtx.source = file.string();
        if (data.is_discarded()) return ctx.Fail(file.string() + ": not valid JSON");
        auto m = std::make_shared<Material>(nullptr);
        if (!ReadMaterialObject(data, *m, fileCtx)) return ctx.Fail(fileCtx.error);
        if (m->name.empty()) m->name = norm;
        // Cached only after a complete read: a broken file is tried again by the next field that
        // names it.
        files.byPath[norm] = m;
        files.pathOf[m.get()] = norm;
        v = m;
        return true;
    }
    // Fields written in place make a new material on each read, shared with no other field.
    auto m = std::make_shared<Material>(nullptr);
    if (!ReadMaterialObject(j, *m, ctx)) return false;
    if (!m->shader()) m->SetShader(Shader::Find("lit"));
    v = m;
    return true;
}

// The path is tried first, so file materials stay tied to their file. Any other material,
// including one read from fields in place, is written as a runtime key and not as its values.
Json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v) {
    if (!v) return nullptr;
    if (auto it = Files().pathOf.find(v.get()); it != Files().pathOf.end()) return it->second;
    return MaterialKeys().KeyFor(v, "material");
}

bool FieldCodec<std::shared_ptr<Mesh>>::Read(const Json& j, std::shared_ptr<Mesh>& v, ReadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    if (!j.is_string()) return ctx.Fail("expected a mesh name like \"Primitives/Cube\", got " + JsonTypeName(j));
    std::string name = j.get<std::string>();
    if (name.starts_with("runtime:")) {
        v = MeshKeys().Find(name);
        if (!v) return ctx.Fail("the mesh " + name + " no longer exists");
        return true;
    }
    constexpr std::string_view kPrefix = "Primitives/";
    // Drops the 11 characters of the prefix, so "Primitives/Cube" asks the builder for "Cube".
    if (name.starts_with(kPrefix)) v = MeshBuilder::Primitive(std::string_view(name).substr(kPrefix.size()));
    if (!v) return ctx.Fail("no mesh named \"" + name + "\" (built-in: Primitives/Cube, Sphere, Cylinder, Plane, Quad)");
    return true;
}

Json FieldCodec<std::shared_ptr<Mesh>>::Write(const std::shared_ptr<Mesh>& v) {
    if (!v) return nullptr;
    // The pointers are compared, not just the names: a mesh made at run time that happens to be
    // called "Cube" is not the built-in one and gets a runtime key.
    if (MeshBuilder::Primitive(v->name) == v) return "Primitives/" + v->name;
    return MeshKeys().KeyFor(v, "mesh");
}

}  // namespace chicane
