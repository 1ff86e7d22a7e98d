/*
 * Builds object hierarchies from JSON scene text or templates, and describes live objects as JSON
 * so that they can be cloned. Each load uses one Builder, which holds the message context, the
 * running counts and the roots made so far. Objects are built depth first, with templates expanded
 * in place; work that readers deferred runs in Finish, once the whole hierarchy exists. Results
 * gather in a local list that replaces the caller's list on success only. Cloning takes the same
 * road: describe, wrap as a template, build.
 */
#include "platform/engine/SceneLoader.h"

#include <map>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Resources.h"

namespace chicane {

void SetSerializeRoot(const SceneObject* root);

namespace {

// How much one object entry builds, its children and the templates it places included (counted no
// deeper than the depth limits, where the build itself stops with a message).
struct Size {
    uint64_t objects = 0, components = 0;
};

// Templates that place each other several times multiply their counts, and a wrapped sum could
// look small enough to pass a limit. The test subtracts first so that it cannot overflow itself:
// for a = UINT64_MAX - 1 and b = 2 it holds and the result is UINT64_MAX.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// State of a single load. Finish stores a callback that captures `this`, so a Builder must stay
// where it is while deferred work runs.
struct Builder {
    ReadContext ctx;
    // Owns the objects in one flat list, children as well as roots; the hierarchy itself is made
    // of transform links. Growing the list moves the pointers, not the objects, so raw SceneObject
    // pointers stay good.
    std::vector<std::unique_ptr<SceneObject>>* out;
    std::vector<SceneObject*> roots;  // roots of this file, for path resolution
    int templateDepth = 0;
    uint64_t objectsMade = 0, componentsMade = 0;
    // The keys are raw pointers, kept valid by the resource cache after the local shared_ptr is
    // gone. The cache must therefore not be emptied during a load.
    std::map<const Template*, Size> templateSizes;  // each template counted once per load

    // Counts without building; templates are counted once and reused, so this costs what the files hold.
    Size Measure(const Json& j, int depth, int nesting) {
        Size s;
        if (depth > SceneLoader::kMaxDepth || nesting > SceneLoader::kMaxTemplateNesting || !j.is_object()) return s;
        if (auto t = j.find("template"); t != j.end() && t->is_string()) {
            std::string error;
            if (auto tmpl = Resources::Load<Template>(t->get<std::string>(), &error)) {
                // The entry goes in at zero before the recursion, so a template that holds itself
                // finds it and the count ends; the build then stops such a template at its own
                // limits. References into a map survive the inserts made by nested calls.
                auto [it, fresh] = templateSizes.try_emplace(tmpl.get());
                if (fresh) it->second = Measure(tmpl->data(), depth, nesting + 1);
                // Starts from the template's own size, and the entry's components and children
                // come on top, just as BuildObject adds them. A template of 3 objects placed with
                // 2 plain children counts as 5.
                s = it->second;
            }
        } else {
            s.objects = 1;
        }
        if (auto c = j.find("components"); c != j.end() && c->is_array())
            s.components = SaturatingAdd(s.components, c->size());
        if (auto k = j.find("children"); k != j.end() && k->is_array())
            for (const Json& child : *k) {
                Size cs = Measure(child, depth + 1, nesting);
                s.objects = SaturatingAdd(s.objects, cs.objects);
                s.components = SaturatingAdd(s.components, cs.components);
            }
        return s;
    }

    // Counts before comparing, so exactly kMaxObjectsPerLoad objects are allowed. It also covers
    // plain entries, which the check made ahead for templates does not see.
    bool CountObject() {
        if (++objectsMade <= SceneLoader::kMaxObjectsPerLoad) return true;
        return ctx.Fail("more than " + std::to_string(SceneLoader::kMaxObjectsPerLoad) + " objects in one load");
    }

    // Paths that start with "./" are looked up from the first root of this load, others by root
    // name, first in this load and then in the running engine. Gives null when nothing matches.
    SceneObject* ResolvePath(const std::string& path) {
        std::string_view p = path;
        bool relative = p.starts_with("./") || p == ".";
        if (relative) {
            if (roots.empty()) return nullptr;
            // "./Body/Wheel" loses two characters and leaves "Body/Wheel"; "." has just one to
            // lose, hence the min.
            p.remove_prefix(std::min<size_t>(p.size(), 2));
            Transform* t = roots.front()->transform.Find(p);
            return t ? t->gameObject() : nullptr;
        }
        while (!p.empty() && p.front() == '/') p.remove_prefix(1);
        // "/Car/Body/Wheel" splits into root "Car" and rest "Body/Wheel". With no slash the whole
        // text is the root name and the rest is empty.
        size_t slash = p.find('/');
        std::string rootName(p.substr(0, slash));
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
        // Roots may share a name, so a root that lacks the rest of the path does not end the
        // search.
        for (auto* r : roots)
            if (r->name == rootName)
                if (Transform* t = r->transform.Find(rest)) return t->gameObject();
        // Objects already running (those kept across scenes, or the scene a template lands in).
        if (auto* e = Engine::Current()) return e->FindByPath(path, true);
        return nullptr;
    }

    // Fields that are not given keep their present value, so an entry that places a template can
    // move it without restating its rotation or scale.
    bool ReadTransform(const Json& j, SceneObject& obj) {
        if (!j.is_object()) return ctx.Fail("expected an object, got " + JsonTypeName(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            ReadContext::Scope s(ctx, it.key());
            if (it.key() == "position") {
                if (!FieldCodec<Vector3>::Read(it.value(), obj.transform.localPosition, ctx)) return false;
            } else if (it.key() == "rotation") {
                if (!FieldCodec<Quaternion>::Read(it.value(), obj.transform.localRotation, ctx)) return false;
            } else if (it.key() == "scale") {
                if (!FieldCodec<Vector3>::Read(it.value(), obj.transform.localScale, ctx)) return false;
            } else {
                return ctx.Fail("unknown field \"" + it.key() + "\" (position, rotation, scale)");
            }
        }
        return true;
    }

    // The component is filled while still detached and attached only after every field was read,
    // so the object never receives a half-read one.
    bool ReadComponent(const Json& j, SceneObject& obj) {
        if (!j.is_object()) return ctx.Fail("expected a component object, got " + JsonTypeName(j));
        if (++componentsMade > SceneLoader::kMaxComponentsPerLoad)
            return ctx.Fail("more than " + std::to_string(SceneLoader::kMaxComponentsPerLoad) + " components in one load");
        auto cls = j.find("class");
        if (cls == j.end() || !cls->is_string()) return ctx.Fail("a component needs \"class\": \"<ClassName>\"");
        std::string name = cls->get<std::string>();
        const ComponentClass* info = ComponentRegistry::Get().Find(name);
        if (!info) return ctx.Fail("unknown component class \"" + name + "\"");
        auto comp = info->make();
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "class") continue;
            ReadContext::Scope s(ctx, it.key());
            const ComponentField* f = info->FindField(it.key());
            // An unknown key is an error, so a misspelled field does not quietly leave its default
            // in place.
            if (!f) return ctx.Fail("unknown field \"" + it.key() + "\" of " + name);
            if (!f->read(*comp, it.value(), ctx)) return false;
        }
        obj.AttachComponent(std::move(comp));
        return true;
    }

    // `depth` is 1 for a root. Depth is bounded so that building, finding and destroying a hierarchy
    // never recurse without limit.
    SceneObject* BuildObject(const Json& j, Transform* parent, int depth) {
        if (!j.is_object()) {
            ctx.Fail("expected an object description, got " + JsonTypeName(j));
            return nullptr;
        }
        if (depth > SceneLoader::kMaxDepth) {
            ctx.Fail("objects nest more than " + std::to_string(SceneLoader::kMaxDepth) +
                     " levels deep (children within children)");
            return nullptr;
        }
        // Null from here on means that a message was recorded and the load is over. Objects
        // already made stay in `out`, and the caller discards them with its local list.
        SceneObject* obj = nullptr;
        if (auto t = j.find("template"); t != j.end()) {
            ReadContext::Scope s(ctx, "template");
            std::string path, error;
            if (!t->is_string()) {
                ctx.Fail("expected a template path, got " + JsonTypeName(*t));
                return nullptr;
            }
            // Measures nesting, not the number of templates: it goes down again once the
            // template's object is built, so siblings do not add up. Failure paths leave it
            // raised, which does no harm since the load ends there.
            if (++templateDepth > SceneLoader::kMaxTemplateNesting) {
                ctx.Fail("templates nest too deeply (a template that holds itself?)");
                return nullptr;
            }
            auto tmpl = Resources::Load<Template>(t->get<std::string>(), &error);
            if (!tmpl) {
                ctx.Fail(error);
                return nullptr;
            }
            // Templates may hold copies of other templates: count what this one builds before building it.
            auto [known, fresh] = templateSizes.try_emplace(tmpl.get());
            // Measured once per template, at the depth where it is first met; later uses take the
            // stored size.
            if (fresh) known->second = Measure(tmpl->data(), depth, templateDepth);
            const Size size = known->second;
            // Refuses before anything is made: with 10 objects left under the limit, a template of
            // 11 fails here instead of after 10 builds. The sums saturate for the same reason as
            // in Measure.
            const bool tooMany = SaturatingAdd(objectsMade, size.objects) > SceneLoader::kMaxObjectsPerLoad;
            if (tooMany || SaturatingAdd(componentsMade, size.components) > SceneLoader::kMaxComponentsPerLoad) {
                // Reports the limit that was broken, objects first if both were. A saturated count
                // is a lower bound, hence "more than" in the message.
                const uint64_t n = tooMany ? size.objects : size.components;
                const uint64_t limit = tooMany ? SceneLoader::kMaxObjectsPerLoad : SceneLoader::kMaxComponentsPerLoad;
                ctx.Fail("template \"" + tmpl->path() + "\" would create " +
                         (n == UINT64_MAX ? "more than " : "") + std::to_string(n) +
                         (tooMany ? " objects" : " components") + ", more than the " + std::to_string(limit) +
                         " one load may create");
                return nullptr;
            }
            // Build the template's object in place, reading its own entries with its own file name.
            std::string savedSource = ctx.source, savedWhere = ctx.where;
            ctx.source = tmpl->source();
            ctx.where.clear();
            // The template's root takes the place of this entry, so it gets the same parent and
            // the same depth. The inner call counts it and, without a parent, records it as a
            // root.
            obj = BuildObject(tmpl->data(), parent, depth);
            if (!obj) return nullptr;
            // Put back before the entry's own fields are read, so that their faults are reported
            // against the file that holds the entry.
            ctx.source = savedSource;
            ctx.where = savedWhere;
            --templateDepth;
        } else {
            if (!CountObject()) return nullptr;
            out->push_back(std::make_unique<SceneObject>());
            obj = out->back().get();
            if (parent) obj->transform.SetParent(parent, false);
            else roots.push_back(obj);
        }
        // Runs after the template is built, so the entry's name, tag, active state and transform
        // override the template's, while components and children are added to those it brought: 2
        // components in the template and 1 here make 3.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            if (key == "template") continue;
            ReadContext::Scope s(ctx, key);
            if (key == "name") {
                if (!FieldCodec<std::string>::Read(v, obj->name, ctx)) return nullptr;
            } else if (key == "tag") {
                if (!FieldCodec<std::string>::Read(v, obj->tag, ctx)) return nullptr;
            } else if (key == "active") {
                bool a = true;
                if (!FieldCodec<bool>::Read(v, a, ctx)) return nullptr;
                obj->SetActive(a);
            } else if (key == "transform") {
                if (!ReadTransform(v, *obj)) return nullptr;
            } else if (key == "components") {
                if (!v.is_array()) {
                    ctx.Fail("expected a list of components, got " + JsonTypeName(v));
                    return nullptr;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    ReadContext::Scope si(ctx, "[" + std::to_string(i) + "]");
                    if (!ReadComponent(v[i], *obj)) return nullptr;
                }
            } else if (key == "children") {
                if (!v.is_array()) {
                    ctx.Fail("expected a list of objects, got " + JsonTypeName(v));
                    return nullptr;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    ReadContext::Scope si(ctx, "[" + std::to_string(i) + "]");
                    // The depth carries on through templates, so a template placed at level 4 has
                    // its own children at level 5 and cannot start again from 1.
                    if (!BuildObject(v[i], &obj->transform, depth + 1)) return nullptr;
                }
            } else {
                ctx.Fail("unknown field \"" + key + "\" (name, tag, active, transform, components, children, template)");
                return nullptr;
            }
        }
        return obj;
    }

    // Runs after the last object is built, so a path may name an object that stands later in the
    // file. The first deferred step that fails stops the rest.
    bool Finish() {
        ctx.resolvePath = [this](const std::string& p) { return ResolvePath(p); };
        for (auto& d : ctx.deferred)
            if (!d(ctx)) return false;
        return true;
    }
};

bool ParseText(const std::string& text, const std::string& source, Json& out, std::string& error) {
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        // Tell the line and column of the fault, which is what a person editing the file needs.
        std::string what = e.what();
        // The library's text starts with its own error tag and position; what follows "syntax
        // error" is kept, as the position is already given in front.
        auto pos = what.find("syntax error");
        error = source + ": " + JsonLineColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": invalid JSON" +
                (pos != std::string::npos ? " (" + what.substr(pos) + ")" : "");
        return false;
    } catch (const Json::exception&) {
        // The one other fault of the parser: a number too large for a double.
        error = source + ": " + JsonLineColumn(text, JsonFirstOverflow(text)) +
                ": invalid JSON (a number too large to hold)";
        return false;
    }
}

}  // namespace

// On failure `out` is untouched and the objects built so far are destroyed with `built`. On
// success its former content is replaced, not extended.
bool SceneLoader::BuildScene(const std::string& text, const std::string& source,
                             std::vector<std::unique_ptr<SceneObject>>& out, std::string& error) {
    Json doc;
    if (!ParseText(text, source, doc, error)) return false;
    std::vector<std::unique_ptr<SceneObject>> built;
    Builder b;
    b.out = &built;
    b.ctx.source = source;
    if (!doc.is_object()) {
        b.ctx.Fail("a scene file is an object with \"objects\": [...]");
        error = b.ctx.error;
        return false;
    }
    // "comment" is accepted at the top level and ignored; object entries do not accept it.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment") {
            b.ctx.Fail("unknown field \"" + it.key() + "\" (objects)");
            error = b.ctx.error;
            return false;
        }
    auto objs = doc.find("objects");
    if (objs == doc.end() || !objs->is_array()) {
        b.ctx.Fail("a scene file needs \"objects\": [...]");
        error = b.ctx.error;
        return false;
    }
    // One Builder serves every entry, so the limits count for the whole scene and paths can reach
    // from one root to another. An empty list is valid and gives an empty scene.
    for (size_t i = 0; i < objs->size(); ++i) {
        ReadContext::Scope s(b.ctx, "objects[" + std::to_string(i) + "]");
        if (!b.BuildObject((*objs)[i], nullptr, 1)) {
            error = b.ctx.error;
            return false;
        }
    }
    if (!b.Finish()) {
        error = b.ctx.error;
        return false;
    }
    out = std::move(built);
    return true;
}

// Uses a fresh Builder, so the counts start at zero for each call. The template's object is the
// only root, which makes "./" paths resolve inside this copy and not in another one.
bool SceneLoader::BuildTemplate(const Template& tmpl, std::vector<std::unique_ptr<SceneObject>>& out,
                                std::string& error) {
    std::vector<std::unique_ptr<SceneObject>> built;
    Builder b;
    b.out = &built;
    b.ctx.source = tmpl.source();
    if (!b.BuildObject(tmpl.data(), nullptr, 1) || !b.Finish()) {
        error = b.ctx.error;
        return false;
    }
    out = std::move(built);
    return true;
}

// Writes the keys that BuildObject reads. Templates leave no trace: what they built is written out
// in full. Tag and active state are written only when set or off; otherwise a new object's own
// defaults apply.
Json SceneLoader::Describe(const SceneObject& obj) {
    Json j;
    j["name"] = obj.name;
    if (!obj.tag.empty()) j["tag"] = obj.tag;
    if (!obj.activeSelf()) j["active"] = false;
    // Local values, so the copy of a child, which is built as a root, carries its offset from the
    // old parent.
    j["transform"] = {{"position", FieldCodec<Vector3>::Write(obj.transform.localPosition)},
                      {"rotation", FieldCodec<Quaternion>::Write(obj.transform.localRotation)},
                      {"scale", FieldCodec<Vector3>::Write(obj.transform.localScale)}};
    Json comps = Json::array();
    for (auto& c : obj.components()) {
        // Looks up the dynamic type, so a component held through its base class is found under its
        // real class.
        const ComponentClass* info = ComponentRegistry::Get().Find(std::type_index(typeid(*c)));
        if (!info) continue;  // made by code only: nothing to copy it from
        Json cj;
        cj["class"] = info->name;
        // Only registered fields are written; other state of the component does not reach a copy.
        for (auto& f : info->fields) cj[f.name] = f.write(*c);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json kids = Json::array();
    for (auto* t : obj.transform.children()) kids.push_back(Describe(*t->gameObject()));
    if (!kids.empty()) j["children"] = std::move(kids);
    return j;
}

// The copy passes through the same limits as a file, so a hierarchy that is too deep or too large
// fails with a message.
bool SceneLoader::CloneObject(const SceneObject& original, std::vector<std::unique_ptr<SceneObject>>& out,
                              std::string& error) {
    // The root is set just for the time of Describe, whose field writers run in between, and is
    // cleared before the build.
    SetSerializeRoot(&original);
    Json j = Describe(original);
    SetSerializeRoot(nullptr);
    // There is no file behind this template, so the object's name becomes its source and appears
    // in error messages. It is made directly and never enters the resource cache.
    auto tmpl = Template::FromJson(std::move(j), original.name);
    return BuildTemplate(*tmpl, out, error);
}

}  // namespace chicane
