// Describing native classes and enumerations for Lua.
//
//     state.Class<Sprite>("Sprite")
//         .Inherits<Component>()
//         .Constructor<>()
//         .Constructor<int, int>()                      // overloads by count/types
//         .Method("SetSize", &Sprite::SetSize)          // obj:SetSize(w, h)
//         .Property("width", &Sprite::width, &Sprite::set_width)
//         .ReadOnly("name", &Sprite::name)              // assigning raises
//         .Static("Find", &Sprite::Find)                // Sprite.Find(name)
//         .StaticReadOnly("count", &Sprite::Count);
//
// Objects reach Lua as userdata sharing one set of metamethods; a member
// lookup checks the class's own members first, then its bases'. Classes
// whose objects native code may destroy register a tracker (Destroyable): a
// token that expires with the object; such userdata then read as destroyed.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "luabind/Function.h"

namespace luabind {

namespace detail {

enum class MemberKind { Method, Static, Getter, Setter, StaticGetter, StaticSetter, Meta, Constructor };

ClassInfo& OpenClass(lua_State* L, int type, const std::type_info& cppType, const std::string& name);
Method& AddMember(lua_State* L, ClassInfo& cls, const std::string& key, MemberKind kind);
void SetReadOnly(lua_State* L, ClassInfo& cls, const std::string& key, bool isStatic);
void AddParent(lua_State* L, ClassInfo& cls, ClassInfo& base, void* (*cast)(void*));
// Stores the value on top of the stack (popped) in the class table.
void SetClassField(lua_State* L, ClassInfo& cls, const std::string& key);
// Creates the table at a dotted global path (or finds it) and pushes it.
void PushPathTable(lua_State* L, const std::string& path);
void SealEnum(lua_State* L, const std::string& name);

template <class T>
concept HasToString = requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
};

}  // namespace detail

template <class T>
class ClassBuilder {
public:
    ClassBuilder(lua_State* L, const std::string& name)
        : L_(L), cls_(&detail::OpenClass(L, detail::typeIndex<T>, typeid(T), name)) {}

    // Objects of T answer B's members too; B must be registered already.
    template <class B>
    ClassBuilder& Inherits() {
        static_assert(std::is_base_of_v<B, T>, "Inherits<B>: B is not a base of T");
        auto& base = detail::RequireClass(L_, detail::typeIndex<B>, typeid(B).name());
        detail::AddParent(L_, *cls_, base, [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
        return *this;
    }

    // T(args...) as T.New(...) and T(...); objects made so belong to Lua.
    template <class... A>
    ClassBuilder& Constructor() {
        detail::AddMember(L_, *cls_, "New", detail::MemberKind::Constructor)
            .Add(L_, detail::MakeOverload([](A... a) { return T(std::forward<A>(a)...); }));
        return *this;
    }
    // Any callable returning T, T* or std::shared_ptr<T> as a constructor.
    template <class F>
    ClassBuilder& Factory(F f) {
        detail::AddMember(L_, *cls_, "New", detail::MemberKind::Constructor).Add(L_, detail::MakeOverload(std::move(f)));
        return *this;
    }

    // A member function, or a callable taking T& (or const T&) first.
    // Registering a name again adds an overload. A lua_CFunction is bound raw.
    template <class F>
    ClassBuilder& Method(const std::string& name, F f) {
        Add(name, detail::MemberKind::Method, std::move(f));
        return *this;
    }
    // The same for a function known at compile time (Method<&T::Update>("Update")):
    // the fastest form, for methods that scripts call in hot loops.
    template <auto Fn>
    ClassBuilder& Method(const std::string& name) {
        detail::AddMember(L_, *cls_, name, detail::MemberKind::Method)
            .Add(L_, std::make_unique<detail::StaticOverload<Fn>>());
        return *this;
    }
    template <class F>
    ClassBuilder& Static(const std::string& name, F f) {
        Add(name, detail::MemberKind::Static, std::move(f));
        return *this;
    }
    // A metamethod ("__add", "__mul", "__lt", "__len", "__call"...); both
    // operand orders are separate overloads. __index, __newindex, __eq,
    // __tostring and __gc are the shared ones and cannot be replaced.
    template <class F>
    ClassBuilder& Meta(const std::string& name, F f) {
        Add(name, detail::MemberKind::Meta, std::move(f));
        return *this;
    }

    // Getter: member function or callable taking const T&. Setter: member
    // function or callable taking (T&, value).
    template <class G, class S>
    ClassBuilder& Property(const std::string& name, G get, S set) {
        AddGetter(name, std::move(get));
        AddSetter(name, std::move(set));
        return *this;
    }
    template <class G>
    ClassBuilder& ReadOnly(const std::string& name, G get) {
        AddGetter(name, std::move(get));
        detail::SetReadOnly(L_, *cls_, name, false);
        return *this;
    }
    // A data member, read and written as a property.
    template <class M>
    ClassBuilder& Field(const std::string& name, M T::*member) {
        return Property(
            name, [member](const T& self) -> M { return self.*member; },
            [member](T& self, M value) { self.*member = std::move(value); });
    }

    template <class G, class S>
    ClassBuilder& StaticProperty(const std::string& name, G get, S set) {
        Add(name, detail::MemberKind::StaticGetter, std::move(get));
        Add(name, detail::MemberKind::StaticSetter, std::move(set));
        return *this;
    }
    template <class G>
    ClassBuilder& StaticReadOnly(const std::string& name, G get) {
        Add(name, detail::MemberKind::StaticGetter, std::move(get));
        detail::SetReadOnly(L_, *cls_, name, true);
        return *this;
    }
    // A static variable, read and written from Lua.
    template <class M>
    ClassBuilder& StaticVariable(const std::string& name, M* variable) {
        return StaticProperty(
            name, [variable]() -> M { return *variable; }, [variable](M value) { *variable = std::move(value); });
    }
    // A constant stored in the class table.
    template <class V>
    ClassBuilder& Constant(const std::string& name, const V& value) {
        Stack<std::remove_cvref_t<V>>::Push(L_, value);
        detail::SetClassField(L_, *cls_, name);
        return *this;
    }

    // Copied by value: no identity cache, `==` uses operator==, tostring
    // uses ToString() when T has one.
    ClassBuilder& ValueType() {
        cls_->valueType = true;
        if constexpr (std::equality_comparable<T>)
            cls_->equals = [](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); };
        if constexpr (detail::HasToString<T>)
            cls_->tostring = [](const void* p) { return std::string(static_cast<const T*>(p)->ToString()); };
        return *this;
    }
    ClassBuilder& ToString(std::string (*fn)(const void*)) {
        cls_->tostring = fn;
        return *this;
    }

    // Objects native code may destroy: `track` gives a token that expires
    // when the object is destroyed (an engine object keeps a shared_ptr and
    // resets it in its destruction). Subclasses registered later inherit it.
    template <class F>
    ClassBuilder& Destroyable(F track) {
        cls_->track = [track = std::move(track)](void* p) -> std::weak_ptr<void> { return track(static_cast<T*>(p)); };
        return *this;
    }

    lua_State* state() const { return L_; }

private:
    template <class F>
    void Add(const std::string& name, detail::MemberKind kind, F f) {
        detail::AddMember(L_, *cls_, name, kind).Add(L_, detail::MakeOverload(std::move(f)));
    }
    template <class G>
    void AddGetter(const std::string& name, G get) {
        Add(name, detail::MemberKind::Getter, std::move(get));
    }
    template <class S>
    void AddSetter(const std::string& name, S set) {
        Add(name, detail::MemberKind::Setter, std::move(set));
    }

    lua_State* L_;
    detail::ClassInfo* cls_;
};

// Enumerations: a table name -> number; values cross as numbers. Adding
// keys to it raises an error.
template <class E>
class EnumBuilder {
public:
    EnumBuilder(lua_State* L, std::string name) : L_(L), name_(std::move(name)) { detail::SealEnum(L_, name_); }

    EnumBuilder& Value(const std::string& name, E value) {
        detail::PushPathTable(L_, name_);
        lua_pushlstring(L_, name.data(), name.size());
        Stack<E>::Push(L_, value);
        lua_rawset(L_, -3);  // raw: the sealed table refuses ordinary assignment
        lua_pop(L_, 1);
        return *this;
    }

private:
    lua_State* L_;
    std::string name_;
};

}  // namespace luabind
