// Base of everything the engine can destroy and that outside code (native or
// Lua) may refer to: scene objects, components, textures.
//
// Ownership stays inside the engine. Outside code holds a Ref<T>, a weak
// handle that reads as empty once the object is destroyed. Every object has a
// process-unique id, so a binding layer can map an object to one userdata.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
// Shared between an object and its weak handles; the object clears the
// pointer when it dies. Main thread only.
struct ObjectLife {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t GetInstanceID() const { return id_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // True from the call of Destroy until the object is gone.
    bool IsDestroying() const { return destroying_; }

    // Marks the object for destruction at the end of the current frame
    // (at once when no frame is running). Safe to call twice or on null.
    static void Destroy(Object* object);

    std::shared_ptr<const detail::ObjectLife> life() const { return life_; }
    // A token that expires when the object is deleted, for weak observers
    // that can only hold a std::weak_ptr (the Lua binding's userdata). Made
    // on first request, so objects never seen by scripts pay nothing.
    std::weak_ptr<void> AliveToken() const {
        if (!alive_) alive_ = std::make_shared<char>(0);
        return alive_;
    }

protected:
    friend class Engine;
    virtual void OnMarkedForDestroy() {}

private:
    std::shared_ptr<detail::ObjectLife> life_;
    mutable std::shared_ptr<void> alive_;
    std::uint64_t id_;
    std::string name_;
    bool destroying_ = false;
};

// Weak handle to an engine object. Copyable; Get() is empty after the object
// is destroyed. T must be complete where Get() is called.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : life_(object ? object->life() : nullptr) {}  // NOLINT: implicit by design

    T* Get() const { return life_ && life_->object ? static_cast<T*>(life_->object) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Held an object once (even if it is gone now).
    bool WasSet() const { return life_ != nullptr; }
    void Reset() { life_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

private:
    std::shared_ptr<const detail::ObjectLife> life_;
};

}  // namespace engine
