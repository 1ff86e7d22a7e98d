#pragma once
// Listener lists called synchronously in subscription order. Listeners are identified either by the id
// Add returns or by (owner, operation name), so "remove, then add again" subscribes exactly once. A raise
// walks a snapshot: listeners added or removed during a raise take effect from the next raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace chicane {

using ListenerId = uint64_t;

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    ListenerId Add(Fn fn) { return AddKeyed(nullptr, {}, std::move(fn)); }
    ListenerId Add(const void* owner, std::string op, Fn fn) { return AddKeyed(owner, std::move(op), std::move(fn)); }

    void Remove(ListenerId id) {
        std::erase_if(listeners_, [&](const auto& l) {
            if (l->id != id) return false;
            l->removed = true;
            return true;
        });
    }
    // Removes one subscription of (owner, op), the most recent, as a listener list's "-=" does.
    void Remove(const void* owner, const std::string& op) {
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
            if ((*it)->owner == owner && (*it)->op == op) {
                (*it)->removed = true;
                listeners_.erase(std::next(it).base());
                return;
            }
        }
    }
    void RemoveAllOf(const void* owner) {
        std::erase_if(listeners_, [&](const auto& l) {
            if (l->owner != owner) return false;
            l->removed = true;
            return true;
        });
    }
    void Clear() {
        for (auto& l : listeners_) l->removed = true;
        listeners_.clear();
    }

    void Raise(Args... args) const {
        auto snapshot = listeners_;  // shared pointers: cheap copy, and stable while listeners change the list
        for (auto& l : snapshot) l->fn(args...);
    }

    size_t Count() const { return listeners_.size(); }
    size_t Count(const void* owner, const std::string& op) const {
        size_t n = 0;
        for (auto& l : listeners_) n += (l->owner == owner && l->op == op);
        return n;
    }

private:
    struct Listener {
        ListenerId id;
        const void* owner;
        std::string op;
        Fn fn;
        bool removed = false;
    };
    ListenerId AddKeyed(const void* owner, std::string op, Fn fn) {
        auto l = std::make_shared<Listener>(Listener{++nextId_, owner, std::move(op), std::move(fn)});
        listeners_.push_back(l);
        return l->id;
    }
    std::vector<std::shared_ptr<Listener>> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace chicane
