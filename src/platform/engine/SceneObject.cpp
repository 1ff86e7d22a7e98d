/*
 * Keeps the transform tree and the components of scene objects. World placement is not stored: the
 * getters walk up the parent chain on each call, and the setters turn a world value into a local
 * one, so moving a parent moves its descendants with no further work. Parent pointers and child
 * lists change together in SetParent and the destructor. Active state runs the other way, down
 * from parent to children through RefreshActive, which tells the engine of each change.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"

namespace chicane {

// ---------------------------------------------------------------- Transform

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation).Normalized() : localRotation;
}

void Transform::SetRotation(Quaternion world) {
    localRotation = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world.Normalized();
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Scale(parent_->lossyScale(), localScale) : localScale;
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = Matrix4::TRS(localPosition, localRotation, localScale);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// Scales, rotates, then moves, and hands the result up to the parent. Unrotated at (10, 0, 0) with
// scale 2, the point (1, 0, 0) becomes (12, 0, 0).
Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 v = localRotation * Scale(p, localScale) + localPosition;
    return parent_ ? parent_->TransformPoint(v) : v;
}

Vector3 Transform::InverseTransformPoint(Vector3 w) const {
    // The outermost parent is undone first, then this transform's steps in reverse order.
    Vector3 p = parent_ ? parent_->InverseTransformPoint(w) : w;
    Vector3 v = localRotation.Inverse() * (p - localPosition);
    // An axis scaled to zero has no inverse; it gives 0 instead of infinity.
    auto div = [](float a, float s) { return std::fabs(s) > 1e-12f ? a / s : 0.0f; };
    return {div(v.x, localScale.x), div(v.y, localScale.y), div(v.z, localScale.z)};
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (d.SqrLength() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    // Hanging a transform under its own descendant would close a loop, and the walks up the parent
    // chain would not end.
    if (p == parent_ || p == this || (p && p->IsChildOf(this))) return;
    // Both must be read before parent_ changes, since they are computed through it.
    Vector3 wp = position();
    Quaternion wr = rotation();
    if (parent_) parent_->RemoveChild(this);
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
    }
    owner_->RefreshActive(p ? p->owner_->activeInHierarchy() : true);
}

void Transform::RemoveChild(Transform* child) {
    auto it = std::find(children_.rbegin(), children_.rend(), child);
    // A reverse iterator's base() lies one past its element, so one more step is needed to erase
    // the child itself.
    if (it != children_.rend()) children_.erase(std::next(it).base());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// An empty path gives this transform. Among children of the same name the first is taken, with no
// going back if the rest of the path fails there.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        for (auto* c : cur->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// ---------------------------------------------------------------- SceneObject

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}

SceneObject::~SceneObject() {
    MarkDead();
    // Components go first (they may still look at their object), then the hierarchy links.
    components_.clear();
    if (transform.parent_) transform.parent_->RemoveChild(&transform);
    // Children are not destroyed with their parent; they become roots and keep their local values.
    for (auto* c : transform.children_) c->parent_ = nullptr;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(transform.parent_ ? transform.parent_->owner_->activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    bool changed = now != activeInHierarchy_;
    // Stored before the engine is told, so whatever reacts to the change already reads the new
    // state.
    activeInHierarchy_ = now;
    if (changed && engine_) engine_->OnActiveChanged(this, now);
    for (auto* c : transform.children_) c->owner_->RefreshActive(now);
}

Component* SceneObject::AddComponent(std::string_view className) {
    auto c = ComponentRegistry::Get().Create(className);
    if (!c) return nullptr;
    Component* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (engine_) engine_->OnComponentAttached(raw);
}

}  // namespace chicane
