/*
 * Owns the scene objects and drives them frame by frame: Frame advances the clock, runs the
 * component callbacks and routines, and only then carries out the queued destroys and scene loads.
 * Objects live in objects_ and their components are listed in dispatch_. A removal leaves a null
 * slot in both, so indices held by a running loop stay valid until the lists are compacted. New
 * hierarchies enter through Adopt, which registers everything before the first Awake. The free
 * functions at the end forward to the current engine.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Time.h"

namespace chicane {
namespace {
Engine* g_current = nullptr;
// The list is built on first use, so a static initialiser in another source file can add a hook
// whatever order the initialisers run in.
std::vector<std::function<void(Engine&)>>& StartupHooks() {
    static std::vector<std::function<void(Engine&)>> hooks;
    return hooks;
}
}  // namespace

Engine::Engine() {
    // Set before the hooks run, so that a hook can already reach this engine through Current().
    g_current = this;
    sceneDirs_.push_back(std::filesystem::path(CHICANE_ASSET_DIR) / "scenes");
    for (auto& hook : StartupHooks()) hook(*this);
}

Engine::~Engine() {
    // Tear everything down with the usual callbacks so components can release what they hold.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    // Routines go before the objects, so no suspended routine outlives what it refers to.
    routines_.clear();
    // Roots last-made first; a callback that makes new objects has them torn down in the next round.
    while (liveObjectCount() > 0) {
        size_t before = liveObjectCount();
        for (size_t i = objects_.size(); i-- > 0;)
            if (i < objects_.size() && objects_[i] && !objects_[i]->transform.parent()) DestroyNow(objects_[i].get());
        if (liveObjectCount() == before)  // nothing but children left: cannot happen, but never loop forever
            for (size_t i = objects_.size(); i-- > 0;)
                if (objects_[i]) DestroyNow(objects_[i].get());
        CompactObjects();
    }
    // Subsystems, services and the current engine pointer outlast the objects, because OnDisable
    // and OnDestroy may still use them.
    subsystems_.clear();
    services_.clear();
    // A newer engine may have taken over the pointer in the meantime; then it is left alone.
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

void Engine::AddStartupHook(std::function<void(Engine&)> hook) { StartupHooks().push_back(std::move(hook)); }

// ------------------------------------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, std::string text) { registeredScenes_[name] = std::move(text); }

// Goes in front, so the directory added last is searched first and its scenes hide files of the
// same name in earlier ones.
void Engine::AddSceneDirectory(const std::filesystem::path& dir) { sceneDirs_.insert(sceneDirs_.begin(), dir); }

// Dots and slashes fail the test, so a name like "../x" cannot leave the scene folder. The cast
// matters: isalnum is undefined for negative char values.
static bool ValidSceneName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ')) return false;
    return true;
}

// Registered text wins over a file of the same name and skips the name check, since it never
// touches the disk. On failure only error is filled in.
bool Engine::ReadScene(const std::string& name, std::string& text, std::string& source, std::string& error) const {
    if (auto it = registeredScenes_.find(name); it != registeredScenes_.end()) {
        text = it->second;
        source = "scene " + name;
        return true;
    }
    // Scene names come from content and stored settings: only plain names, never paths.
    if (!ValidSceneName(name)) {
        error = "scene name \"" + name + "\" is not a plain scene name (letters, digits, '_', '-', ' ')";
        return false;
    }
    for (auto& dir : sceneDirs_) {
        auto path = dir / (name + ".json");
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        // A scene file that is a link to a file outside its folder is not the game's content.
        if (!Resources::IsInside(path, dir)) {
            // The refusal ends the search; later directories are not tried for the same name.
            error = "scene \"" + name + "\" is refused: its file " + path.string() + " leads out of the scene folder";
            return false;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
        source = path.string();
        return true;
    }
    error = "no scene named \"" + name + "\"";
    return false;
}

// Reads the whole text but does not build it, so true means the scene can be read, not that it
// will load.
bool Engine::SceneExists(const std::string& name) const {
    std::string t, s, e;
    return ReadScene(name, t, s, e);
}

// Loads at once, unlike LoadScene, and destroys nothing. Components get Awake and OnEnable through
// Adopt, but no OnSceneLoaded. On failure the engine's state is unchanged.
bool Engine::LoadFirstScene(const std::string& name, std::string* errorOut) {
    std::string text, source, error;
    std::vector<std::unique_ptr<SceneObject>> roots;
    if (!ReadScene(name, text, source, error) || !SceneLoader::BuildScene(text, source, roots, error)) {
        Log::Error("Cannot load scene \"" + name + "\": " + error);
        if (errorOut) *errorOut = error;
        return false;
    }
    activeScene_ = name;
    currentSceneId_ = NewSceneId();
    Adopt(std::move(roots), currentSceneId_);
    // Walks a copy of the pointers, so a SceneLoaded that adds a subsystem cannot disturb the
    // loop.
    for (auto* s : [&] {
             std::vector<EngineSubsystem*> v;
             for (auto& u : subsystems_) v.push_back(u.get());
             return v;
         }())
        s->SceneLoaded();
    return true;
}

// Only notes the request; Frame carries it out at its end, and the last request in a frame wins.
// An empty pendingScene_ means no request, so an empty name is stored as a marker and later
// reported as a failed load instead of being lost.
void Engine::LoadScene(const std::string& name) { pendingScene_ = name.empty() ? std::string("\x01") : name; }

void Engine::ProcessSceneLoad() {
    std::string name = pendingScene_ == "\x01" ? std::string() : pendingScene_;
    pendingScene_.clear();
    std::string text, source, error;
    std::vector<std::unique_ptr<SceneObject>> roots;
    // The new scene is fully built before anything old is destroyed, so a failure leaves the
    // running scene as it was.
    if (!ReadScene(name, text, source, error) || !SceneLoader::BuildScene(text, source, roots, error)) {
        Log::Error("Cannot load scene \"" + name + "\": " + error + " (staying in \"" + activeScene_ + "\")");
        return;
    }
    // Old objects go, survivors stay.
    std::vector<SceneObject*> doomed;
    for (auto& o : objects_)
        if (o && !o->transform.parent() && !o->keepAcrossScenes_) doomed.push_back(o.get());
    // Held as Refs because the callbacks of one object may destroy another on the list, whose
    // entry then reads null.
    std::vector<Ref<SceneObject>> refs(doomed.begin(), doomed.end());
    for (auto& r : refs)
        if (r) DestroyNow(r.get());
    CompactObjects();
    for (auto& s : subsystems_) s->SceneUnloaded();

    // Name and id change before Adopt, so Awake already sees the new scene and objects it creates
    // carry the new id.
    activeScene_ = name;
    ++sceneLoads_;
    currentSceneId_ = NewSceneId();
    Adopt(std::move(roots), currentSceneId_);
    for (auto& s : subsystems_) s->SceneLoaded();
    // What only the old scene used (the start-up logo, another track's pictures) leaves memory; a later
    // scene that asks for it again reads it again.
    Resources::UnloadUnused();

    // Every active component of every loaded scene hears of the load, survivors included.
    std::vector<Ref<Component>> all;
    // A copy in Refs, since OnSceneLoaded may destroy components or add new ones to dispatch_.
    all.reserve(dispatch_.size());
    for (auto* c : dispatch_)
        if (c) all.emplace_back(c);
    for (auto& r : all)
        if (auto* c = r.get(); c && c->isActiveAndEnabled()) c->OnSceneLoaded();
}

// ------------------------------------------------------------------------------------------ objects

void Engine::Adopt(std::vector<std::unique_ptr<SceneObject>> all, int sceneId) {
    // `all` holds every object of the new hierarchy in file order (parents before children). Register
    // them all first, so that Awake can find any of them.
    std::vector<SceneObject*> order;
    order.reserve(all.size());
    for (auto& o : all) order.push_back(o.get());
    // Tells parents inside the new hierarchy from ones that were already in the engine.
    std::unordered_set<const SceneObject*> fresh(order.begin(), order.end());
    for (auto& o : all) TakeObject(std::move(o));
    // While adopting_ is set, OnActiveChanged returns early, so setting the active states below
    // fires no callbacks on a half-registered hierarchy. The old value is restored so that a
    // nested call does not end the outer one.
    bool wasAdopting = adopting_;
    adopting_ = true;
    for (auto* o : order) {
        o->engine_ = this;
        o->sceneId_ = sceneId;
        for (auto& c : o->components_) {
            c->dispatchIndex_ = dispatch_.size();
            dispatch_.push_back(c.get());
        }
    }
    for (auto* o : order) {
        Transform* p = o->transform.parent();
        // Only the tops of the new hierarchy are refreshed here. They take the active state of an
        // existing parent, or count as under an active one when they have none.
        if (!p || !fresh.count(p->gameObject())) o->RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
    }
    adopting_ = wasAdopting;
    // Awake may destroy other new components, so the rest are reached through Refs. Each component
    // gets Awake and then OnEnable before the next one gets its Awake.
    std::vector<Ref<Component>> comps;
    for (auto* o : order)
        for (auto& c : o->components_) comps.emplace_back(c.get());
    for (auto& r : comps)
        if (auto* c = r.get()) AwakeAndEnable(c);
}

// Awake runs once in a component's life and waits until its object is active; a disabled component
// still gets it. This can be called repeatedly, as the flags filter out what has already run.
void Engine::AwakeAndEnable(Component* c) {
    if (!c->owner_->activeInHierarchy() || c->destroyed_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    // The state is read again because Awake may have disabled the component or deactivated its
    // object. enabledCalled_ pairs each OnEnable with one OnDisable.
    if (c->IsAlive() && c->enabled_ && !c->enabledCalled_ && c->owner_->activeInHierarchy()) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

// The component joins the end of dispatch_. Start is left to RunStarts in a later step, so Awake
// and OnEnable are the only callbacks made here.
void Engine::OnComponentAttached(Component* c) {
    c->dispatchIndex_ = dispatch_.size();
    dispatch_.push_back(c);
    if (!adopting_) AwakeAndEnable(c);
}

// Handles the components of this one object, not its children. OnDisable goes only to components
// whose OnEnable ran.
void Engine::OnActiveChanged(SceneObject* obj, bool nowActive) {
    if (adopting_) return;
    std::vector<Ref<Component>> comps(obj->components_.size());
    for (size_t i = 0; i < obj->components_.size(); ++i) comps[i] = obj->components_[i].get();
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c) continue;
        if (nowActive) {
            AwakeAndEnable(c);
        } else if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    // Clearing the owner ends the routines for good, even if the object is active again before
    // RunRoutines next looks at them.
    if (!nowActive)
        for (auto& e : routines_)
            if (auto* c = e.owner.get(); c && c->owner_ == obj) e.owner.Reset();
}

void Engine::OnComponentEnabledChanged(Component* c) {
    if (c->enabled_) {
        AwakeAndEnable(c);
    } else if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
}

// A new object has no components yet, so it needs no Adopt; components added later come in through
// OnComponentAttached.
SceneObject* Engine::CreateObject(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<SceneObject>(name);
    SceneObject* raw = obj.get();
    raw->engine_ = this;
    raw->sceneId_ = currentSceneId_;
    TakeObject(std::move(obj));
    if (parent) raw->transform.SetParent(parent, false);
    return raw;
}

SceneObject* Engine::Instantiate(const Template& tmpl, Transform* parent) {
    std::string error;
    std::vector<std::unique_ptr<SceneObject>> roots;
    if (!SceneLoader::BuildTemplate(tmpl, roots, error)) {
        Log::Error("Cannot instantiate \"" + tmpl.path() + "\": " + error);
        return nullptr;
    }
    SceneObject* root = roots.front().get();
    root->name += "(Clone)";
    // Attached before Adopt, so the active state is worked out under the final parent and Awake
    // sees the object in its place.
    if (parent) root->transform.SetParent(parent, false);
    Adopt(std::move(roots), currentSceneId_);
    return root;
}

SceneObject* Engine::Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation, Transform* parent) {
    std::string error;
    std::vector<std::unique_ptr<SceneObject>> roots;
    if (!SceneLoader::BuildTemplate(tmpl, roots, error)) {
        Log::Error("Cannot instantiate \"" + tmpl.path() + "\": " + error);
        return nullptr;
    }
    SceneObject* root = roots.front().get();
    root->name += "(Clone)";
    if (parent) root->transform.SetParent(parent, false);
    // The pose is set after the parent and before Adopt, so Awake and OnEnable already find the
    // object where it was asked for.
    root->transform.SetPosition(position);
    root->transform.SetRotation(rotation);
    Adopt(std::move(roots), currentSceneId_);
    return root;
}

SceneObject* Engine::Instantiate(const SceneObject& original, Transform* parent) {
    std::string error;
    std::vector<std::unique_ptr<SceneObject>> roots;
    if (!SceneLoader::CloneObject(original, roots, error)) {
        Log::Error("Cannot copy \"" + original.name + "\": " + error);
        return nullptr;
    }
    SceneObject* root = roots.front().get();
    root->name = original.name + "(Clone)";
    // Without a given parent the copy becomes a sibling of the original and takes over its
    // position and rotation.
    root->transform.SetParent(parent ? parent : original.transform.parent(), false);
    if (!parent) {
        root->transform.SetPosition(original.transform.position());
        root->transform.SetRotation(original.transform.rotation());
    }
    Adopt(std::move(roots), currentSceneId_);
    return root;
}

// Queued until the end of the frame, so the object stays usable for the rest of it.
// destroyPending_ keeps it from being queued twice.
void Engine::Destroy(SceneObject* obj) {
    if (!obj || obj->destroyPending_) return;
    obj->destroyPending_ = true;
    pendingDestroyObjects_.emplace_back(obj);
}

// A component may be queued more than once; after the first destroy the other Refs read null and
// are skipped.
void Engine::Destroy(Component* c) {
    if (!c) return;
    pendingDestroyComponents_.emplace_back(c);
}

void Engine::DestroyImmediate(SceneObject* obj) {
    if (obj && !obj->destroyed_) DestroyNow(obj);
}

void Engine::DestroyImmediate(Component* c) {
    if (c && !c->destroyed_) DestroyComponentNow(c);
}

// Tears down a whole subtree and frees it, so obj must not be used after the call. destroyed_ is
// set first, which makes DestroyImmediate and the Find functions pass over the object while its
// callbacks run.
void Engine::DestroyNow(SceneObject* obj) {
    Ref<SceneObject> self(obj);
    obj->destroyed_ = true;
    // Children first, deepest last-to-first, so that a parent sees its children go.
    while (!obj->transform.children_.empty()) {
        SceneObject* child = obj->transform.children_.back()->owner_;
        // This child is already being torn down further up the call stack. Detaching it is enough,
        // and without that the loop would never end.
        if (child->destroyed_) {
            obj->transform.RemoveChild(&child->transform);
            continue;
        }
        DestroyNow(child);
    }
    if (!self) return;
    // All components get OnDisable before the first gets OnDestroy. The Refs cover callbacks that
    // destroy a sibling component.
    std::vector<Ref<Component>> comps;
    for (auto& c : obj->components_) comps.emplace_back(c.get());
    for (auto& r : comps)
        if (auto* c = r.get(); c && c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    for (auto& r : comps)
        if (auto* c = r.get(); c && !c->destroyed_) {
            c->destroyed_ = true;
            // A component that never had Awake, because its object was never active, gets no
            // OnDestroy either.
            if (c->awoken_) c->OnDestroy();
        }
    for (auto& c : obj->components_) {
        // The slot is nulled, not erased, because a Dispatch further up the stack may be holding
        // indices into the list.
        if (c->dispatchIndex_ < dispatch_.size() && dispatch_[c->dispatchIndex_] == c.get())
            dispatch_[c->dispatchIndex_] = nullptr;
        dispatchDirty_ = true;
    }
    Unlink(obj);
}

void Engine::Unlink(SceneObject* obj) {
    if (obj->transform.parent_) {
        obj->transform.parent_->RemoveChild(&obj->transform);
        obj->transform.parent_ = nullptr;
    }
    const size_t slot = obj->engineSlot_;
    if (slot < objects_.size() && objects_[slot].get() == obj) {
        // Ownership leaves the list before the object dies, so code run by its destructor finds an
        // empty slot and not a half-destroyed object.
        std::unique_ptr<SceneObject> owned = std::move(objects_[slot]);
        ++deadSlots_;
        owned.reset();  // destroys the object; its Refs read none
    }
}

// The remembered slot lets Unlink find the object without a search; CompactObjects must renumber
// it whenever slots move.
void Engine::TakeObject(std::unique_ptr<SceneObject> obj) {
    obj->engineSlot_ = objects_.size();
    objects_.push_back(std::move(obj));
}

// Must not run while a loop holds indices into objects_, as the objects behind a dead slot move
// down.
void Engine::CompactObjects() {
    if (deadSlots_ == 0) return;
    std::erase(objects_, nullptr);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->engineSlot_ = i;
    deadSlots_ = 0;
}

std::vector<SceneObject*> Engine::objects() const {
    std::vector<SceneObject*> out;
    out.reserve(liveObjectCount());
    for (auto& o : objects_)
        if (o) out.push_back(o.get());
    return out;
}

// Frees the component, so c is dangling afterwards. OnDisable comes before OnDestroy, as in
// DestroyNow.
void Engine::DestroyComponentNow(Component* c) {
    SceneObject* obj = c->owner_;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
    if (c->dispatchIndex_ < dispatch_.size() && dispatch_[c->dispatchIndex_] == c) dispatch_[c->dispatchIndex_] = nullptr;
    dispatchDirty_ = true;
    auto& list = obj->components_;
    // Looked up only after the callbacks, which may have changed the list.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

// The mark goes on the root because a scene load decides survival per root; the whole hierarchy
// around obj survives with it.
void Engine::KeepAcrossScenes(SceneObject* obj) {
    if (!obj) return;
    Transform* root = obj->transform.root();
    root->owner_->keepAcrossScenes_ = true;
}

// Returns the first match in the order the objects were registered, and skips inactive ones.
SceneObject* Engine::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->activeInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
}

SceneObject* Engine::Find(const std::string& nameOrPath) const {
    // A slash makes it a path from a root object. FindByPath checks only that the root is active,
    // so the object found is checked here.
    if (nameOrPath.find('/') != std::string::npos) {
        SceneObject* o = FindByPath(nameOrPath, false);
        return (o && o->activeInHierarchy()) ? o : nullptr;
    }
    for (auto& o : objects_)
        if (o && !o->destroyed_ && o->activeInHierarchy() && o->name == nameOrPath) return o.get();
    return nullptr;
}

SceneObject* Engine::FindByPath(const std::string& path, bool includeInactive) const {
    std::string_view p = path;
    while (!p.empty() && p.front() == '/') p.remove_prefix(1);
    // "/Cars/Red/Body" gives the root name "Cars" and the rest "Red/Body". Roots may share a name,
    // so each match is tried until one contains the rest.
    size_t slash = p.find('/');
    std::string rootName(p.substr(0, slash));
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
    for (auto& o : objects_) {
        if (!o || o->destroyed_ || o->transform.parent() || o->name != rootName) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (Transform* t = o->transform.Find(rest)) return t->gameObject();
    }
    return nullptr;
}

// Counts inactive and disabled components too, and those still waiting for their deferred destroy.
size_t Engine::liveComponentCount() const {
    size_t n = 0;
    for (auto& o : objects_)
        if (o) n += o->components_.size();
    return n;
}

// -------------------------------------------------------------------------------------------- frame

void Engine::Dispatch(Pass& pass, void (Component::*fn)(), uint8_t idleBit) {
    // pass.at holds the dispatch_ slots this callback still has to visit, and pass.seen how far
    // dispatch_ has been taken into it. A component whose base callback ran has set its idle bit,
    // and the next pass drops its slot.
    constexpr uint32_t kLeft = UINT32_MAX;
    // A callback may start the same pass again. Only the outermost call changes pass.at, so the
    // outer loop's positions stay valid.
    const bool outermost = pass.depth++ == 0;
    if (outermost)
        for (; pass.seen < dispatch_.size(); ++pass.seen) pass.at.push_back(static_cast<uint32_t>(pass.seen));
    // Index loop over the list as it stands: components added during the pass have not started anyway.
    bool left = false;
    const size_t n = pass.at.size();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t i = pass.at[k];
        if (i == kLeft) continue;
        Component* c = dispatch_[i];
        if (!c || (c->idle_ & idleBit)) {
            // Gone, or its callback is the empty one: not visited again (the slot is not read after the call,
            // as the callback may destroy the component).
            if (outermost) pass.at[k] = kLeft, left = true;
            continue;
        }
        if (c->started_ && c->enabled_ && c->owner_->activeInHierarchy_ && !c->destroyed_) (c->*fn)();
    }
    if (left) std::erase(pass.at, kLeft);
    --pass.depth;
}

// Runs before the fixed steps and Update, and those skip a component until started_ is set, so
// Start always comes first.
void Engine::RunStarts() {
    // The count is fixed up front: components added by a Start wait for the next frame. Slots are
    // read by index because the list may grow meanwhile.
    size_t n = dispatch_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = dispatch_[i];
        if (c && !c->started_ && c->awoken_ && c->enabled_ && c->owner_->activeInHierarchy_ && !c->destroyed_) {
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::AddRoutine(Component* owner, Routine::Handle h) {
    if (!h) {  // stop every routine of this owner
        // Only the owner is cleared and RunRoutines destroys the handle later, because the caller
        // may itself be inside one of these routines.
        for (auto& e : routines_)
            if (e.owner.get() == owner) e.owner.Reset();
        return;
    }
    // Run at once until the first wait.
    auto& st = Time::state();
    // A routine that finishes without waiting is destroyed here and never enters the list.
    if (Routine::Step(h, st.time, st.unscaledTime, false)) {
        h.destroy();
        return;
    }
    routines_.push_back({Ref<Component>(owner), h});
}

void Engine::RunRoutines(bool frameBoundary) {
    auto& st = Time::state();
    // Routines started during this pass are appended; they already ran to their first wait.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        auto& e = routines_[i];
        if (!e.handle) continue;
        Component* c = e.owner.get();
        if (!c || !c->isActiveAndEnabled()) {
            // A gone owner or an inactive object ends the routine. A component that is merely
            // disabled keeps it, paused until it is enabled again.
            if (!c || c->destroyed_ || !c->owner_->activeInHierarchy()) {
                e.handle.destroy();
                e.handle = {};
            }
            continue;
        }
        // The handle is copied and the entry indexed afresh afterwards, since Step may start
        // routines and so move the list, leaving e dangling.
        auto h = e.handle;
        if (Routine::Step(h, st.time, st.unscaledTime, frameBoundary)) {
            h.destroy();
            routines_[i].handle = {};
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void Engine::Frame(float dt) {
    // The negated comparison also catches NaN, which a plain dt < 0 would let through.
    if (!(dt >= 0) || dt > 10.0f) dt = 0;  // a broken delta never reaches the game
    auto& st = Time::state();
    Input::BeginFrame();
    st.unscaledDelta = dt;
    st.unscaledTime += dt;
    // With timeScale 0 the scaled clock stands still and banks no time for fixed steps, while
    // Update and the unscaled clock go on.
    st.delta = dt * st.timeScale;
    st.time += st.delta;
    st.frames++;
    for (auto& s : subsystems_) s->FrameBegin();

    RunStarts();

    // Fixed steps on the scaled clock; at most 8 per frame so a slow frame cannot snowball.
    st.banked += st.delta;
    int steps = 0;
    // With fixedDelta 0.02 and 0.05 banked, two steps run and 0.01 stays for the next frame. The
    // small tolerance absorbs rounding error, and a zero fixedDelta runs no steps instead of
    // looping forever.
    while (st.banked + 1e-9 >= st.fixedDelta && st.fixedDelta > 0) {
        st.banked -= st.fixedDelta;
        // A one-second frame at 0.02 runs eight steps; the ninth turn drops the remaining banked
        // time.
        if (++steps > 8) {
            st.banked = 0;
            break;
        }
        st.fixedTime += st.fixedDelta;
        st.inFixedStep = true;
        Dispatch(fixedUpdatePass_, &Component::FixedUpdate, Component::kIdleFixedUpdate);
        for (auto& s : subsystems_) s->FixedStep(st.fixedDelta);
        st.inFixedStep = false;
    }

    Dispatch(updatePass_, &Component::Update, Component::kIdleUpdate);
    RunRoutines(true);
    for (auto& s : subsystems_) s->AfterUpdate();
    Dispatch(lateUpdatePass_, &Component::LateUpdate, Component::kIdleLateUpdate);
    for (auto& s : subsystems_) s->Render();
    RunGuiPass();

    // Structural changes wait until every pass is over. Destroys come before the scene load, and
    // CompactDispatch has to follow both because they empty slots.
    ProcessDeferredDestroys();
    if (!pendingScene_.empty()) ProcessSceneLoad();
    if (dispatchDirty_) CompactDispatch();
    // Compacts once a quarter of the slots are dead, for example 25 of 100, so that single
    // destroys do not renumber the whole list each time.
    if (deadSlots_ * 4 >= objects_.size()) CompactObjects();
    for (auto& s : subsystems_) s->FrameEnd();
}

void Engine::RunGuiPass() {
    inGui_ = true;
    for (auto& s : subsystems_) s->GuiBegin();
    Dispatch(guiPass_, &Component::OnGUI, Component::kIdleOnGUI);
    for (auto& s : subsystems_) s->GuiEnd();
    inGui_ = false;
}

void Engine::ProcessDeferredDestroys() {
    // Destroys requested while processing are handled in the same pass.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        // The queue is moved out first because the callbacks may add to it; the outer loop picks
        // up the additions. Components go before objects.
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (auto& r : comps)
            if (auto* c = r.get(); c && !c->destroyed_) DestroyComponentNow(c);
        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        for (auto& r : objs)
            if (auto* o = r.get(); o && !o->destroyed_) DestroyNow(o);
    }
}

// Keeps the relative order, so callbacks still run in the order components were registered. It
// must not be called during a pass, whose stored slots would then point at other components.
void Engine::CompactDispatch() {
    std::erase(dispatch_, nullptr);
    for (size_t i = 0; i < dispatch_.size(); ++i) dispatch_[i]->dispatchIndex_ = i;
    dispatchDirty_ = false;
    // The slots moved: every pass lists them afresh (the idle marks keep the empty callbacks out).
    for (Pass* p : {&fixedUpdatePass_, &updatePass_, &lateUpdatePass_, &guiPass_}) {
        p->at.clear();
        p->seen = 0;
    }
}

// ------------------------------------------------------------------------------------- short forms

SceneObject* FindWithTag(const std::string& tag) {
    // With no engine alive, the short forms return null or do nothing.
    auto* e = Engine::Current();
    return e ? e->FindWithTag(tag) : nullptr;
}
void Destroy(SceneObject* obj) {
    if (auto* e = Engine::Current()) e->Destroy(obj);
}
void Destroy(Component* c) {
    if (auto* e = Engine::Current()) e->Destroy(c);
}
void DestroyImmediate(SceneObject* obj) {
    if (auto* e = Engine::Current()) e->DestroyImmediate(obj);
}
void LoadScene(const std::string& name) {
    if (auto* e = Engine::Current()) e->LoadScene(name);
}
void KeepAcrossScenes(SceneObject* obj) {
    if (auto* e = Engine::Current()) e->KeepAcrossScenes(obj);
}
SceneObject* Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation, Transform* parent) {
    auto* e = Engine::Current();
    return e ? e->Instantiate(tmpl, position, rotation, parent) : nullptr;
}
SceneObject* Instantiate(const Template& tmpl, Transform* parent) {
    auto* e = Engine::Current();
    return e ? e->Instantiate(tmpl, parent) : nullptr;
}
SceneObject* CreateObject(const std::string& name, Transform* parent) {
    auto* e = Engine::Current();
    return e ? e->CreateObject(name, parent) : nullptr;
}

}  // namespace chicane
