// Conversions between C++ values and the Lua stack. Stack<T> has
//   static int  Push(lua_State*, value)   -> number of values pushed
//   static T    Get(lua_State*, int idx)  -> throws detail::ArgError
//   static bool Is(lua_State*, int idx)   -> used to choose overloads
// Builtins: bool, numbers, enums (as numbers), text, byte arrays
// (std::vector<uint8_t> as Lua strings), containers as tables, optional
// (nil when empty), refs and values. Any other class is a bound class: by
// value it is copied into a Lua-owned object, by pointer or reference it is
// shared with native code (one userdata per address), by shared_ptr Lua
// shares ownership.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "luabind/Core.h"
#include "luabind/Error.h"
#include "luabind/Value.h"

namespace luabind {

// Primary template: a bound class passed by value.
template <class T, class Enable = void>
struct Stack {
    // Types that no specialisation below covers land here, so a non-class among them stops the
    // build instead of being handled as a bound object.
    static_assert(std::is_class_v<T>, "this type has no Lua conversion");
    // None of the specialisations below declares this marker, and BoundClass looks for it. That
    // keeps int* or std::string* out of the pointer conversion, since their pointees have
    // conversions of their own.
    static constexpr bool kObject = true;

    template <class U>
    static int Push(lua_State* L, U&& value) {
        auto& cls = detail::RequireClass(L, detail::typeIndex<T>, typeid(T).name());
        void* storage = detail::NewInline(L, cls, sizeof(T));
        new (storage) T(std::forward<U>(value));
        // The destructor is handed over only once the constructor has returned. If T's constructor
        // throws, this line is not reached and no destructor is named for storage that never held
        // a T.
        detail::FinishInline(L, -1, [](void* p) { static_cast<T*>(p)->~T(); });
        return 1;
    }
    static T Get(lua_State* L, int idx);
    // Judges by class alone and does not ask Alive(), so a destroyed object still matches here and
    // the error comes from Get.
    static bool Is(lua_State* L, int idx) {
        auto* box = detail::ToBox(L, idx);
        return box && detail::IsA(box->cls, detail::typeIndex<T>);
    }
};

template <class T>
concept BoundClass = requires { requires Stack<T>::kObject; };

// Bound class by pointer: nil <-> nullptr.
template <class T>
struct Stack<T*, std::enable_if_t<BoundClass<std::remove_const_t<T>>>> {
    using C = std::remove_const_t<T>;
    static int Push(lua_State* L, T* ptr) {
        if (!ptr) {
            lua_pushnil(L);
            return 1;
        }
        // Lua has no const, so const and non-const pointers are pushed alike under class C.
        C* object = const_cast<C*>(ptr);
        // typeid on a polymorphic object reads its vtable, so ptr must refer to a live object. If
        // the object's own class is not registered, or is C itself, the push at the end uses C.
        if constexpr (std::is_polymorphic_v<C>) {
            // An object known by a base pointer reaches Lua as its own class
            // when that is registered.
            detail::ClassInfo* dynamic = detail::FindDynamic(L, typeid(*object));
            if (dynamic && dynamic->typeIndex != detail::typeIndex<C>) {
                // dynamic_cast<void*> gives the start of the most derived object. With several
                // bases that can differ from the C address, and a later static_cast to the derived
                // class needs the derived one.
                detail::PushPointer(L, dynamic_cast<void*>(object), *dynamic);
                return 1;
            }
        }
        detail::PushPointer(L, object, detail::RequireClass(L, detail::typeIndex<C>, typeid(C).name()));
        return 1;
    }
    static T* Get(lua_State* L, int idx) {
        detail::Box* box = detail::ToBox(L, idx);
        // A live object of exactly this class: no cast, no slow path.
        if (box && box->typeIndex == detail::typeIndex<C> && box->Alive()) [[likely]]
            return static_cast<C*>(box->ptr);
        return GetOther(L, idx, box);
    }
    // Takes what the fast path leaves over, out of line so that Get stays small. Without a box,
    // nil or an absent argument means nullptr and anything else is a type error. Liveness is
    // settled before box->ptr is used, so a destroyed object is reported as such even when its
    // class would not fit either.
    [[gnu::noinline]] static T* GetOther(lua_State* L, int idx, detail::Box* box) {
        if (!box) {
            if (lua_isnoneornil(L, idx)) return nullptr;
            throw detail::ArgError{idx, detail::ClassName(L, detail::typeIndex<C>, typeid(C).name())};
        }
        if (!box->Alive()) detail::ThrowDestroyed(*box);
        // The fast path compared the index held in the box; this compares the one held in its
        // class, and a match needs no cast either.
        if (box->cls->typeIndex == detail::typeIndex<C>) return static_cast<C*>(box->ptr);
        void* p = detail::Cast(box->ptr, box->cls, detail::typeIndex<C>);
        if (!p) throw detail::ArgError{idx, detail::ClassName(L, detail::typeIndex<C>, typeid(C).name())};
        return static_cast<C*>(p);
    }
    // Only an explicit nil matches, not an absent argument, although Get turns both into nullptr.
    static bool Is(lua_State* L, int idx) { return lua_isnil(L, idx) || Stack<C>::Is(L, idx); }
};

// Copies the object by way of the pointer conversion, which does the class, liveness and cast
// work. The nullptr it returns for nil is an error here, as there is no object to copy. For an
// object of a derived class the result is a copy of its T part.
template <class T, class E>
T Stack<T, E>::Get(lua_State* L, int idx) {
    T* p = Stack<T*>::Get(L, idx);
    if (!p) throw detail::ArgError{idx, detail::ClassName(L, detail::typeIndex<T>, typeid(T).name())};
    return *p;
}

// Lua shares ownership: the object lives while native or Lua holds it.
template <class T>
struct Stack<std::shared_ptr<T>> {
    static int Push(lua_State* L, const std::shared_ptr<T>& ptr) {
        if (!ptr) {
            lua_pushnil(L);
            return 1;
        }
        using C = std::remove_const_t<T>;
        detail::PushShared(L, std::const_pointer_cast<C>(ptr), const_cast<C*>(ptr.get()),
                           detail::RequireClass(L, detail::typeIndex<C>, typeid(C).name()));
        return 1;
    }
    static std::shared_ptr<T> Get(lua_State* L, int idx) {
        T* p = Stack<T*>::Get(L, idx);
        if (!p) return nullptr;
        // A non-null p means that ToBox found a box in this slot, so the result needs no null
        // check.
        detail::Box* box = detail::ToBox(L, idx);
        // Without an owner there is no reference count to join, and a fresh shared_ptr around p
        // would delete an object that it does not own.
        if (!box->owner) throw detail::ArgError{idx, "shared " + detail::ClassName(L, detail::typeIndex<std::remove_const_t<T>>, "object")};
        // The aliasing constructor shares the owner's count but points at p, which can be a base
        // part at another address than the owner's pointer.
        return std::shared_ptr<T>(box->owner, p);
    }
    static bool Is(lua_State* L, int idx) { return Stack<T*>::Is(L, idx); }
};

template <>
struct Stack<bool> {
    static int Push(lua_State* L, bool b) {
        lua_pushboolean(L, b);
        return 1;
    }
    // Follows Lua's truth rule and does not throw: nil and an absent argument give false, the
    // number 0 gives true. Is below is stricter and matches real booleans only.
    static bool Get(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TBOOLEAN; }
};

namespace detail {
// Positive indices try the direct slot read first, when it is switched on. Everything else goes
// through the C API, which also converts numeric strings: "12" gives 12, while "abc" gives 0,
// fails lua_isnumber and throws.
inline double GetNumber(lua_State* L, int idx) {
    double n;
    if (idx > 0 && slots::Direct() && slots::Number(slots::At(L, idx), n)) [[likely]]
        return n;
    const double d = lua_tonumber(L, idx);
    if (d == 0 && !lua_isnumber(L, idx)) throw ArgError{idx, "number"};  // 0 is also the failure value
    return d;
}
template <class I>
I GetInteger(lua_State* L, int idx) {
    double d = GetNumber(L, idx);
    // Out of range (or NaN) would be undefined behaviour in the cast.
    if (!(d >= static_cast<double>(std::numeric_limits<I>::min()) &&
          d <= static_cast<double>(std::numeric_limits<I>::max())))
        throw ArgError{idx, "number in range"};
    // The cast drops the fraction, so 3.7 gives 3. For uint8_t, 255 arrives here, while 255.5, 256
    // and -1 have thrown above.
    return static_cast<I>(d);
}
}  // namespace detail

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static int Push(lua_State* L, T n) {
        lua_pushnumber(L, static_cast<lua_Number>(n));
        return 1;
    }
    static T Get(lua_State* L, int idx) { return detail::GetInteger<T>(L, idx); }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static int Push(lua_State* L, T n) {
        lua_pushnumber(L, static_cast<lua_Number>(n));
        return 1;
    }
    static T Get(lua_State* L, int idx) { return static_cast<T>(detail::GetNumber(L, idx)); }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
};

// Enumerations cross as their numbers.
template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static int Push(lua_State* L, T e) { return Stack<U>::Push(L, static_cast<U>(e)); }
    // The range check is that of the underlying type, so a number that fits it passes even when no
    // enumerator has that value.
    static T Get(lua_State* L, int idx) { return static_cast<T>(Stack<U>::Get(L, idx)); }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
};

template <>
struct Stack<std::string_view> {
    static int Push(lua_State* L, std::string_view s) {
        lua_pushlstring(L, s.data(), s.size());
        return 1;
    }
    // The view points into the Lua string, valid while it stays on the stack.
    static std::string_view Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TSTRING && lua_type(L, idx) != LUA_TNUMBER) throw detail::ArgError{idx, "string"};
        std::size_t n = 0;
        // For a number, lua_tolstring replaces the stack slot itself with the string, which is
        // what the view then points into. Code that still needs the number there must convert a
        // copy, as ReadMap does for its keys.
        const char* s = lua_tolstring(L, idx, &n);
        return {s, n};
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
};

template <>
struct Stack<std::string> {
    static int Push(lua_State* L, const std::string& s) { return Stack<std::string_view>::Push(L, s); }
    // The copy lets the result outlive the stack slot, unlike the view it is made from.
    static std::string Get(lua_State* L, int idx) { return std::string(Stack<std::string_view>::Get(L, idx)); }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
};

template <>
struct Stack<const char*> {
    static int Push(lua_State* L, const char* s) {
        if (s)
            lua_pushstring(L, s);
        else
            lua_pushnil(L);
        return 1;
    }
    static const char* Get(lua_State* L, int idx) {
        // An absent argument is not nil here: it goes on to the string check and throws.
        if (lua_isnil(L, idx)) return nullptr;
        // Lua ends its strings with a zero byte, so data() works as a C string. It lives no longer
        // than the Lua string, and a reader stops at the first embedded zero.
        return Stack<std::string_view>::Get(L, idx).data();
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING || lua_isnil(L, idx); }
};
// A string literal has this type once const and reference are stripped, as PushArray and PushMap
// do with their items.
template <std::size_t N>
struct Stack<char[N]> : Stack<const char*> {};

// Byte arrays are Lua strings (embedded zeros included).
template <>
struct Stack<std::vector<std::uint8_t>> {
    static int Push(lua_State* L, const std::vector<std::uint8_t>& bytes) {
        lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return 1;
    }
    static std::vector<std::uint8_t> Get(lua_State* L, int idx) {
        // Numbers are accepted as their text: 12 gives the two bytes 49 and 50.
        auto s = Stack<std::string_view>::Get(L, idx);
        return {reinterpret_cast<const std::uint8_t*>(s.data()), reinterpret_cast<const std::uint8_t*>(s.data()) + s.size()};
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
};

namespace detail {
inline void CheckTable(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TTABLE) throw ArgError{idx, "table"};
}
// Turns a relative index into one that later pushes do not shift: with five values on the stack,
// -1 becomes 5. Pseudo-indices, from LUA_REGISTRYINDEX down, are not stack positions and stay as
// they are.
inline int Absolute(lua_State* L, int idx) { return idx > 0 || idx <= LUA_REGISTRYINDEX ? idx : lua_gettop(L) + idx + 1; }

// Reads the array part 1..#t, converting each element as T.
template <class T, class Out>
void ReadArray(lua_State* L, int idx, Out& out) {
    // Needed before the loop pushes anything: after lua_rawgeti, -1 would name the element and no
    // longer the table.
    idx = Absolute(L, idx);
    CheckTable(L, idx);
    // Length and elements are read raw, so metamethods play no part. A nil within the length is
    // passed to the element conversion like any other value.
    int n = static_cast<int>(lua_objlen(L, idx));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, idx, i);
        try {
            out.push_back(Stack<T>::Get(L, -1));
        } catch (const ArgError& e) {
            lua_pop(L, 1);
            // The error names the table's index instead of the element's temporary one. Nesting
            // adds up: a bad element in a vector of vectors of int reads "table of table of
            // number".
            throw ArgError{idx, "table of " + e.expected};
        } catch (...) {
            lua_pop(L, 1);
            throw;
        }
        lua_pop(L, 1);
    }
}
template <class Seq>
int PushArray(lua_State* L, const Seq& seq) {
    lua_createtable(L, static_cast<int>(seq.size()), 0);
    int i = 0;
    for (const auto& item : seq) {
        // The element's Push must leave exactly one value, or -2 below would not be the table. An
        // item that pushes nil, such as a null pointer, leaves a hole at its position.
        Stack<std::remove_cvref_t<decltype(item)>>::Push(L, item);
        lua_rawseti(L, -2, ++i);
    }
    return 1;
}
template <class K, class V, class Map>
void ReadMap(lua_State* L, int idx, Map& out) {
    idx = Absolute(L, idx);
    CheckTable(L, idx);
    const int top = lua_gettop(L);
    // A nil key starts the traversal; from then on lua_next replaces the key on top with the next
    // key and its value, and pops the key at the end.
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
        try {
            // The key is converted from a copy so that lua_next continues
            // from the untouched original.
            lua_pushvalue(L, -2);
            K key = Stack<K>::Get(L, -1);
            lua_pop(L, 1);
            // emplace keeps the entry already there when two Lua keys convert to the same K. With
            // std::string keys, 1 and "1" both become "1", and the one visited first stays.
            out.emplace(std::move(key), Stack<V>::Get(L, -1));
        } catch (const ArgError& e) {
            // The depth differs by failure: key, value and key copy are on the stack when the key
            // fails, only key and value when the value fails. Going back to top covers both.
            lua_settop(L, top);
            throw ArgError{idx, "table of " + e.expected};
        } catch (...) {
            lua_settop(L, top);
            throw;
        }
        // Removes the value only, since lua_next needs the key to continue.
        lua_pop(L, 1);
    }
}
template <class Map>
int PushMap(lua_State* L, const Map& map) {
    lua_createtable(L, 0, static_cast<int>(map.size()));
    for (const auto& [k, v] : map) {
        Stack<std::remove_cvref_t<decltype(k)>>::Push(L, k);
        Stack<std::remove_cvref_t<decltype(v)>>::Push(L, v);
        // Lua refuses nil as a table key, so a map key must not convert to nil, as a null pointer
        // would.
        lua_rawset(L, -3);
    }
    return 1;
}
}  // namespace detail

// Bytes are left out because std::vector<uint8_t> has its string form above.
template <class T, class A>
struct Stack<std::vector<T, A>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static int Push(lua_State* L, const std::vector<T, A>& v) { return detail::PushArray(L, v); }
    static std::vector<T, A> Get(lua_State* L, int idx) {
        std::vector<T, A> out;
        detail::ReadArray<T>(L, idx, out);
        return out;
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
};

template <class T, class A>
struct Stack<std::list<T, A>> {
    static int Push(lua_State* L, const std::list<T, A>& v) { return detail::PushArray(L, v); }
    static std::list<T, A> Get(lua_State* L, int idx) {
        std::list<T, A> out;
        detail::ReadArray<T>(L, idx, out);
        return out;
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
};

template <class K, class V, class C, class A>
struct Stack<std::map<K, V, C, A>> {
    static int Push(lua_State* L, const std::map<K, V, C, A>& m) { return detail::PushMap(L, m); }
    static std::map<K, V, C, A> Get(lua_State* L, int idx) {
        std::map<K, V, C, A> out;
        detail::ReadMap<K, V>(L, idx, out);
        return out;
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
};

template <class K, class V, class H, class E, class A>
struct Stack<std::unordered_map<K, V, H, E, A>> {
    static int Push(lua_State* L, const std::unordered_map<K, V, H, E, A>& m) { return detail::PushMap(L, m); }
    static std::unordered_map<K, V, H, E, A> Get(lua_State* L, int idx) {
        std::unordered_map<K, V, H, E, A> out;
        detail::ReadMap<K, V>(L, idx, out);
        return out;
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
};

template <class T>
struct Stack<std::optional<T>> {
    static int Push(lua_State* L, const std::optional<T>& v) {
        if (!v) {
            lua_pushnil(L);
            return 1;
        }
        return Stack<T>::Push(L, *v);
    }
    static std::optional<T> Get(lua_State* L, int idx) {
        // nil is settled before T sees it, so an optional pointer comes back empty and not as a
        // held nullptr.
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        return Stack<T>::Get(L, idx);
    }
    // An absent argument matches too, so an overload can leave out a trailing optional.
    static bool Is(lua_State* L, int idx) { return lua_isnoneornil(L, idx) || Stack<T>::Is(L, idx); }
};

template <>
struct Stack<LuaRef> {
    static int Push(lua_State* L, const LuaRef& r) {
        r.Push(L);
        return 1;
    }
    static LuaRef Get(lua_State* L, int idx) { return LuaRef(L, idx); }
    // Matches whatever is there, even an absent argument, so this parameter cannot tell two
    // overloads apart.
    static bool Is(lua_State*, int) { return true; }
};

template <>
struct Stack<LuaFunction> {
    static int Push(lua_State* L, const LuaFunction& f) {
        f.Push(L);
        return 1;
    }
    static LuaFunction Get(lua_State* L, int idx) {
        // Only real functions pass; a table made callable through __call is refused. nil and an
        // absent argument go on to the LuaFunction constructor.
        if (!lua_isnoneornil(L, idx) && lua_type(L, idx) != LUA_TFUNCTION) throw detail::ArgError{idx, "function"};
        return LuaFunction(L, idx);
    }
    static bool Is(lua_State* L, int idx) { return lua_isnoneornil(L, idx) || lua_type(L, idx) == LUA_TFUNCTION; }
};

template <>
struct Stack<Value> {
    static int Push(lua_State* L, const Value& v);
    static Value Get(lua_State* L, int idx);
    static bool Is(lua_State*, int) { return true; }
};

// Converts in one of two ways. A reference with a Lua state is pushed and read back through
// Stack<T>, with all its rules. A plain value has no state to use and is converted directly, if
// its kind fits T.
template <class T>
T Value::As() const {
    if constexpr (std::is_same_v<T, Value>) {
        return *this;
    } else {
        lua_State* L = IsRef() ? AsRef().state() : nullptr;
        if (!L) {
            // bool is tested first because it also counts as arithmetic and would otherwise demand
            // a number.
            if constexpr (std::is_same_v<T, bool>) {
                if (IsBool()) return AsBool();
            } else if constexpr (std::is_arithmetic_v<T>) {
                if (IsNumber()) return static_cast<T>(AsNumber());
            } else if constexpr (std::is_constructible_v<T, std::string>) {
                if (IsString()) return T(AsString());
            }
            // Plain values are not converted between kinds: a string "12" asked for as int ends
            // here, although Stack<int> would accept it from the stack.
            throw Error("value does not convert to the requested type");
        }
        // Each way out below returns to this height, so the caller's stack is unchanged on success
        // and on failure.
        int top = lua_gettop(L);
        Stack<Value>::Push(L, *this);
        try {
            T result = Stack<T>::Get(L, -1);
            lua_settop(L, top);
            return result;
        } catch (const detail::ArgError& e) {
            lua_settop(L, top);
            // ArgError carries an argument index, which means nothing outside a call, so only its
            // expected type is passed on.
            throw Error("value is not a " + e.expected);
        } catch (...) {
            lua_settop(L, top);
            throw;
        }
    }
}

}  // namespace luabind
