#pragma once
// The engine: owns the loaded scenes' objects, runs the frame, loads scenes by name at the end of a
// frame, and hosts the subsystems (physics, rendering, GUI, audio) that hook into the frame.
//
// Frame order: input latched; Start for components not yet started; fixed steps while the scaled clock
// has time banked (FixedUpdate on all, then subsystems step physics); Update; routines resume;
// LateUpdate; subsystems render (cameras and their screen effects); the GUI pass (OnGUI on all);
// deferred destroys; then a requested scene load.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace chicane {

class Template;

// A piece of the platform that takes part in the frame. Subsystems are called in creation order.
class EngineSubsystem {
public:
    virtual ~EngineSubsystem() = default;
    virtual void FrameBegin() {}
    virtual void FixedStep(float dt) {}   // after FixedUpdate on all components
    virtual void AfterUpdate() {}         // after Update and routines, before LateUpdate
    virtual void Render() {}              // cameras render, screen effects run
    virtual void GuiBegin() {}
    virtual void GuiEnd() {}
    virtual void FrameEnd() {}            // after deferred destroys
    virtual void SceneUnloaded() {}       // old objects are gone, the new scene not built yet
    virtual void SceneLoaded() {}         // the new scene is built and awake
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this run (null when none exists).
    static Engine* Current();

    // --- Scenes -------------------------------------------------------------------------------------
    // Loads the first scene of a run at once (no OnSceneLoaded). False with a message on failure.
    bool LoadFirstScene(const std::string& name, std::string* error = nullptr);
    // Requests a scene load; it happens at the end of the current frame. A scene that cannot be
    // loaded leaves the current one running and logs why.
    void LoadScene(const std::string& name);
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    const std::string& activeSceneName() const { return activeScene_; }
    int sceneLoadCount() const { return sceneLoads_; }
    // Scenes given as text (tests); looked up before the scene folders.
    void RegisterScene(const std::string& name, std::string jsonText);
    void AddSceneDirectory(const std::filesystem::path& dir);
    // Finds the scene file or registered text; false with a message if there is none.
    bool ReadScene(const std::string& name, std::string& text, std::string& sourceName, std::string& error) const;
    // Whether a scene of that name exists.
    bool SceneExists(const std::string& name) const;

    // --- Objects ------------------------------------------------------------------------------------
    SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    // Instantiates a template: the copy is named "<name>(Clone)"; its components wake at once.
    SceneObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
    SceneObject* Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    // Copies a live object and its hierarchy (fields as registered).
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
    // Destroys at the end of the frame (object with its children, or one component).
    void Destroy(SceneObject* obj);
    void Destroy(Component* c);
    // Destroys now: OnDisable/OnDestroy run and every Ref to it reads as none.
    void DestroyImmediate(SceneObject* obj);
    void DestroyImmediate(Component* c);
    // Marks a root object (or the root of its hierarchy) to survive scene loads.
    void KeepAcrossScenes(SceneObject* obj);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (!o || o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components_)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    if (includeInactive || c->enabled()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (!o || o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
            for (auto& c : o->components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    SceneObject* FindWithTag(const std::string& tag) const;  // first active object with the tag
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    // By name ("Canvas") or path from a root ("/Canvas/FXSlider"); active objects only.
    SceneObject* Find(const std::string& nameOrPath) const;
    SceneObject* FindByPath(const std::string& path, bool includeInactive = true) const;
    // Every live object, in creation order (a copy: destroying while walking it is safe).
    std::vector<SceneObject*> objects() const;
    size_t liveObjectCount() const { return objects_.size() - deadSlots_; }
    size_t liveComponentCount() const;

    // --- Frame --------------------------------------------------------------------------------------
    void Frame(float dt);
    // Runs one more GUI pass (the window runs one per frame; tests may run several).
    void RunGuiPass();
    bool inGuiPass() const { return inGui_; }

    // --- Subsystems ---------------------------------------------------------------------------------
    template <class T>
    T& Service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return *static_cast<T*>(it->second);
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        services_[std::type_index(typeid(T))] = raw;
        subsystems_.push_back(std::move(owned));
        return *raw;
    }
    template <class T>
    T* FindService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Services created at start-up by the program's set-up code (window, renderer, audio).
    static void AddStartupHook(std::function<void(Engine&)> hook);

    // --- Internal (objects and components call these) -----------------------------------------------
    // Takes every object of a built hierarchy (file order, parents first) and wakes its components.
    void Adopt(std::vector<std::unique_ptr<SceneObject>> all, int sceneId);
    void OnComponentAttached(Component* c);
    void OnActiveChanged(SceneObject* obj, bool nowActive);
    void OnComponentEnabledChanged(Component* c);
    void AddRoutine(Component* owner, Routine::Handle h);
    int NewSceneId() { return ++lastSceneId_; }

private:
    // The components a per-frame callback may do something in: indices into dispatch_, ascending, so the
    // callbacks run in creation order. Components added since the last pass join at the next; those found
    // to have only the base's empty callback leave.
    struct Pass {
        std::vector<uint32_t> at;
        size_t seen = 0;  // dispatch_ slots listed so far
        int depth = 0;    // passes of this callback running (a GUI pass may run inside another)
    };
    void Dispatch(Pass& pass, void (Component::*fn)(), uint8_t idleBit);
    void RunStarts();
    void RunRoutines(bool frameBoundary);
    void ProcessDeferredDestroys();
    void ProcessSceneLoad();
    void DestroyNow(SceneObject* obj);
    void DestroyComponentNow(Component* c);
    void AwakeAndEnable(Component* c);
    void CompactDispatch();
    void Unlink(SceneObject* obj);
    void TakeObject(std::unique_ptr<SceneObject> obj);
    void CompactObjects();

    // Objects in creation order. A destroyed object leaves an empty slot (each object knows its slot, so a
    // destroy costs the same in a scene of any size); the slots are closed up at the end of a frame once
    // they are a quarter of the list.
    std::vector<std::unique_ptr<SceneObject>> objects_;
    size_t deadSlots_ = 0;
    std::vector<Component*> dispatch_;
    bool dispatchDirty_ = false;
    Pass fixedUpdatePass_, updatePass_, lateUpdatePass_, guiPass_;
    struct RoutineEntry {
        Ref<Component> owner;
        Routine::Handle handle;
    };
    std::vector<RoutineEntry> routines_;
    std::vector<Ref<SceneObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::string pendingScene_;
    std::string activeScene_;
    int sceneLoads_ = 0;
    int lastSceneId_ = 0;
    int currentSceneId_ = 0;
    bool inGui_ = false;
    bool adopting_ = false;
    std::map<std::string, std::string> registeredScenes_;
    std::vector<std::filesystem::path> sceneDirs_;
    std::map<std::type_index, EngineSubsystem*> services_;
    std::vector<std::unique_ptr<EngineSubsystem>> subsystems_;
};

// Short forms the game code uses; all act on the current engine.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    auto* e = Engine::Current();
    return e ? e->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    auto* e = Engine::Current();
    return e ? e->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}
SceneObject* FindWithTag(const std::string& tag);
void Destroy(SceneObject* obj);
void Destroy(Component* c);
void DestroyImmediate(SceneObject* obj);
void LoadScene(const std::string& name);
void KeepAcrossScenes(SceneObject* obj);
SceneObject* Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
SceneObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);

}  // namespace chicane
