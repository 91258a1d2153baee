// A script function held by a widget as one of its listeners. The binding
// makes them from Lua functions; two callbacks of the same function are the
// same listener, so a widget adds each function once only.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace orv {

template <class... Args>
class ScriptCallback {
public:
    virtual ~ScriptCallback() = default;
    // Errors raised by the script come back as exceptions.
    virtual void Call(Args... args) = 0;
    virtual bool SameFunction(const ScriptCallback& other) const = 0;
};

// A set of listeners in the order they were added.
template <class... Args>
class ScriptListeners {
public:
    using Callback = ScriptCallback<Args...>;
    // False (nothing added) when the same function is already listening.
    bool Add(std::shared_ptr<Callback> callback) {
        if (!callback) return false;
        for (const auto& c : list_)
            if (c->SameFunction(*callback)) return false;
        list_.push_back(std::move(callback));
        return true;
    }
    void Clear() { list_.clear(); }
    std::size_t size() const { return list_.size(); }
    // Calls each listener; a copy, so a listener may add or clear listeners.
    void CallAll(Args... args) const {
        auto copy = list_;
        for (const auto& c : copy) c->Call(args...);
    }

private:
    std::vector<std::shared_ptr<Callback>> list_;
};

}  // namespace orv
