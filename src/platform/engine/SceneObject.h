#pragma once
// Scene objects: a name, a tag, an active flag, a transform and the components on it. Scenes own their
// objects; objects own their components. Children are placed relative to their parent.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class Component;
class SceneObject;
class Engine;

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}
    SceneObject* gameObject() const { return owner_; }

    // Placement relative to the parent (or the world when there is none).
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1, 1, 1};

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 localEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation = Quaternion::Euler(e); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion r) {
        SetPosition(p);
        SetRotation(r);
    }

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }

    Matrix4 localToWorldMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vector3 eulerDegrees) { localRotation = localRotation * Quaternion::Euler(eulerDegrees); }
    void LookAt(Vector3 worldTarget, Vector3 up = Vector3::Up());

    Transform* parent() const { return parent_; }
    // Re-parents this transform. With worldPositionStays the world placement is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const {
        return (i >= 0 && i < childCount()) ? children_[static_cast<size_t>(i)] : nullptr;
    }
    // Finds a descendant by a path of names ("Body/Wheel FL").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;  // true for itself too

private:
    friend class SceneObject;
    friend class Engine;
    // Takes a child out of the list, looking from the end: children mostly go last first.
    void RemoveChild(Transform* child);
    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

class SceneObject : public EngineObject {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    std::string name;
    std::string tag;
    Transform transform{this};

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Adds a component at run time: it wakes at once (Awake, OnEnable) and starts at the next frame.
    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(std::string_view className);  // by registered class name; null if unknown

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first over this object and its descendants (inactive ones only when asked).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const SceneObject* o) {
            if (!found) found = o->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](const SceneObject* o) {
            for (auto* c : o->GetComponents<T>()) out.push_back(c);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The engine this object lives in (null for a detached object being built).
    Engine* engine() const { return engine_; }
    bool keepAcrossScenes() const { return keepAcrossScenes_; }
    bool destroyPending() const { return destroyPending_; }
    // The scene the object came from (0 = created at run time).
    int sceneId() const { return sceneId_; }

    void AttachComponent(std::unique_ptr<Component> c);

private:
    friend class Engine;
    friend class Transform;
    // Calls f on this object and its descendants, depth-first, until f returns false.
    template <class F>
    void VisitHierarchy(bool includeInactive, F&& f) const {
        Walk(this, includeInactive, f);
    }
    template <class F>
    static bool Walk(const SceneObject* o, bool includeInactive, F& f) {
        if (!includeInactive && !o->activeInHierarchy_) return true;
        if (!f(o)) return false;
        for (auto* child : o->transform.children_)
            if (!Walk(child->owner_, includeInactive, f)) return false;
        return true;
    }
    void RefreshActive(bool parentActive);

    std::vector<std::unique_ptr<Component>> components_;
    Engine* engine_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keepAcrossScenes_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    int sceneId_ = 0;
    size_t engineSlot_ = 0;  // its place in the engine's object list
};

}  // namespace chicane
