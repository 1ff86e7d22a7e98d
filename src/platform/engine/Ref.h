#pragma once
// Weak handles to scene objects and components. A Ref reads as none once its target is destroyed, so no
// reference between objects can dangle. Code tests a Ref the way the game tests "exists".
#include <memory>
#include <type_traits>

namespace chicane {

// Base of everything a Ref can point at. The liveness token is shared with every Ref to this object and
// cleared when the object is destroyed.
class EngineObject {
public:
    EngineObject() : alive_(std::make_shared<bool>(true)) {}
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;
    virtual ~EngineObject() { *alive_ = false; }
    bool IsAlive() const { return *alive_; }
    const std::shared_ptr<bool>& LivenessToken() const { return alive_; }

protected:
    void MarkDead() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    T* get() const { return (ptr_ && token_ && *token_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void Reset(T* target = nullptr) {
        ptr_ = target;
        token_ = target ? static_cast<const EngineObject*>(target)->LivenessToken() : nullptr;
    }
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> token_;
};

}  // namespace chicane
