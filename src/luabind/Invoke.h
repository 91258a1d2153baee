// Calling C++ callables from Lua: reading arguments, pushing results, and
// the one place where overloads are chosen (Method::Invoke).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "luabind/Stack.h"

namespace luabind::detail {

// ---- signatures: every callable becomes R(A...) (methods: R(C&, A...)) ----
template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using type = R(A...);
};
template <class R, class... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...)> {
    using type = R(C&, A...);
    using lambda = R(A...);
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const> {
    using type = R(const C&, A...);
    using lambda = R(A...);
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...) const> {};

template <class F>
struct SigOf {
    using type = typename Signature<F>::type;
};
// Functors and lambdas: their operator()'s parameters, without the object.
template <class F>
    requires std::is_class_v<F>
struct SigOf<F> {
    using type = typename Signature<decltype(&F::operator())>::lambda;
};
template <class F>
using SigOf_t = typename SigOf<std::decay_t<F>>::type;

// ---- arguments ----
// Bound objects taken by reference are read as pointers (nil is an error).
template <class P>
struct Arg {
    using D = std::remove_cvref_t<P>;
    static constexpr bool kByRef = std::is_reference_v<P> && BoundClass<D>;
    using Stored = std::conditional_t<kByRef, D*, D>;

    static Stored Read(lua_State* L, int idx) {
        if constexpr (kByRef) {
            D* p = Stack<D*>::Get(L, idx);
            if (!p) throw ArgError{idx, ClassName(L, typeIndex<D>, typeid(D).name())};
            return p;
        } else {
            return Stack<D>::Get(L, idx);
        }
    }
    static bool Matches(lua_State* L, int idx) {
        if constexpr (kByRef)
            return Stack<D>::Is(L, idx);
        else
            return Stack<D>::Is(L, idx);
    }
    static decltype(auto) Pass(Stored& s) {
        if constexpr (kByRef)
            return static_cast<P>(*s);
        else if constexpr (std::is_lvalue_reference_v<P>)
            return static_cast<P>(s);
        else
            return static_cast<D&&>(s);
    }
};

// ---- results ----
template <class R>
int PushResult(lua_State* L, R&& r) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_lvalue_reference_v<R> && BoundClass<D>)
        return Stack<D*>::Push(L, &r);  // a reference shares the object
    else
        return Stack<D>::Push(L, std::forward<R>(r));
}

template <class Sig>
struct Caller;
template <class R, class... A>
struct Caller<R(A...)> {
    static constexpr int kArity = sizeof...(A);

    static bool Matches(lua_State* L, int base) { return MatchesImpl(L, base, std::index_sequence_for<A...>{}); }
    template <class F>
    static int Call(lua_State* L, int base, F& f) {
        return CallImpl(L, base, f, std::index_sequence_for<A...>{});
    }

private:
    template <std::size_t... I>
    static bool MatchesImpl([[maybe_unused]] lua_State* L, [[maybe_unused]] int base, std::index_sequence<I...>) {
        return (Arg<A>::Matches(L, base + static_cast<int>(I)) && ...);
    }
    template <class F, std::size_t... I>
    static int CallImpl(lua_State* L, [[maybe_unused]] int base, F& f, std::index_sequence<I...>) {
        // Braced initialisation reads the arguments left to right.
        std::tuple<typename Arg<A>::Stored...> args{Arg<A>::Read(L, base + static_cast<int>(I))...};
        (void)args;
        if constexpr (std::is_void_v<R>) {
            std::invoke(f, Arg<A>::Pass(std::get<I>(args))...);
            return 0;
        } else {
            return PushResult<R>(L, std::invoke(f, Arg<A>::Pass(std::get<I>(args))...));
        }
    }
};

struct Method;

// One candidate of a Lua-visible function.
struct Overload {
    virtual ~Overload() = default;
    int arity = -1;  // -1: takes any arguments (raw Lua C functions)
    const Method* owner = nullptr;
    virtual bool Matches(lua_State* L, int base) const = 0;
    virtual int Call(lua_State* L, int base) = 0;
    // A lua_CFunction that runs this overload alone (upvalue 1: the
    // overload), used while a function has a single overload.
    virtual lua_CFunction Direct() const = 0;
};

// Runs `body`; a C++ exception becomes the message on top and -1. Never
// raises, so no C++ frame is left by a Lua error.
int FailedCall(lua_State* L, const Method& method, int base) noexcept;
template <class Body>
int Guarded(lua_State* L, const Method& method, int base, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return FailedCall(L, method, base);
    }
}
// Adds the caller's position to the message on top and raises it.
int RaiseWithPosition(lua_State* L);

// A few direct functions per overload type that find their overload in a
// process-wide slot instead of reading an upvalue: one C-API call less on
// every call. Slots are taken while an overload's function is made and
// given back when the overload goes (after its state closed); overloads
// that find every slot taken use the upvalue form.
template <class Self, std::size_t N = 16>
struct Slots {
    static inline std::atomic<Self*> slot[N];

    static int Take(Self* self) noexcept {
        for (std::size_t i = 0; i < N; ++i) {
            Self* expected = nullptr;
            if (slot[i].compare_exchange_strong(expected, self)) return static_cast<int>(i);
        }
        return -1;
    }
    static void Give(int i) noexcept { slot[i].store(nullptr); }

    template <std::size_t I>
    static int Run(lua_State* L) {
        return Self::RunWith(L, slot[I].load(std::memory_order_relaxed));
    }
    static lua_CFunction Function(int i) { return Table(std::make_index_sequence<N>{})[i]; }

private:
    template <std::size_t... I>
    static const lua_CFunction* Table(std::index_sequence<I...>) {
        static constexpr lua_CFunction table[] = {&Run<I>...};
        return table;
    }
};

template <class F, class Sig = SigOf_t<F>>
struct OverloadOf final : Overload {
    // A callable without state (a lambda capturing nothing) is made anew
    // for each call: its function needs no upvalue nor slot.
    static constexpr bool kStateless = std::is_empty_v<F> && std::is_trivially_default_constructible_v<F>;

    explicit OverloadOf(F fn) : f(std::move(fn)) { arity = Caller<Sig>::kArity; }
    ~OverloadOf() override {
        if (slot >= 0) Slots<OverloadOf>::Give(slot);
    }
    bool Matches(lua_State* L, int base) const override { return Caller<Sig>::Matches(L, base); }
    int Call(lua_State* L, int base) override { return Caller<Sig>::Call(L, base, f); }
    lua_CFunction Direct() const override {
        if constexpr (kStateless) {
            return &RunStateless;
        } else {
            if (slot == kNoSlotYet) slot = Slots<OverloadOf>::Take(const_cast<OverloadOf*>(this));
            return slot >= 0 ? Slots<OverloadOf>::Function(slot) : &Run;
        }
    }

    static int Run(lua_State* L) {
        return RunWith(L, static_cast<OverloadOf*>(lua_touserdata(L, lua_upvalueindex(1))));
    }
    static int RunWith(lua_State* L, OverloadOf* self) {
        const int results = Guarded(L, *self->owner, 1, [&] { return Caller<Sig>::Call(L, 1, self->f); });
        if (results >= 0) return results;
        return RaiseWithPosition(L);
    }
    static int RunStateless(lua_State* L) {
        if constexpr (kStateless) {
            try {
                F fn{};
                return Caller<Sig>::Call(L, 1, fn);
            } catch (...) {
                auto* self = static_cast<OverloadOf*>(lua_touserdata(L, lua_upvalueindex(1)));
                FailedCall(L, *self->owner, 1);
            }
            return RaiseWithPosition(L);
        } else {
            return Run(L);
        }
    }

    F f;

private:
    static constexpr int kNoSlotYet = -2;
    mutable int slot = kNoSlotYet;
};

// A function known at compile time: its direct form reads no upvalue on
// the way in (only to name itself in an error).
template <auto Fn, class Sig = SigOf_t<decltype(Fn)>>
struct StaticOverload final : Overload {
    StaticOverload() { arity = Caller<Sig>::kArity; }
    bool Matches(lua_State* L, int base) const override { return Caller<Sig>::Matches(L, base); }
    int Call(lua_State* L, int base) override { return Caller<Sig>::Call(L, base, fn); }
    lua_CFunction Direct() const override { return &Run; }

    static int Run(lua_State* L) {
        try {
            return Caller<Sig>::Call(L, 1, fn);
        } catch (...) {
            auto* self = static_cast<StaticOverload*>(lua_touserdata(L, lua_upvalueindex(1)));
            FailedCall(L, *self->owner, 1);
        }
        return RaiseWithPosition(L);
    }
    static constexpr auto fn = Fn;
};

struct RawOverload final : Overload {
    explicit RawOverload(lua_CFunction fn) : f(fn) {}
    bool Matches(lua_State*, int) const override { return true; }
    int Call(lua_State* L, int) override { return f(L); }
    lua_CFunction Direct() const override { return f; }
    lua_CFunction f;
};

// A Lua-visible function: its overloads in registration order. The first
// whose argument count and Lua types fit the call runs; with a single
// overload its own conversions report the mismatch.
struct Method {
    std::string name;  // "Class.Member", for messages
    int base = 1;      // stack index of the first argument
    std::vector<std::unique_ptr<Overload>> overloads;
    int table = LUA_NOREF;  // registry ref of the table holding its function
    std::string key;        // ... under this key

    void Add(lua_State* L, std::unique_ptr<Overload> overload);

    // Runs the call; on failure pushes the message and returns -1. Never
    // raises, so no C++ frame is left by a Lua error.
    int Invoke(lua_State* L) noexcept;
};

// The lua_CFunction of every bound function (upvalue 1: its Method).
int Dispatch(lua_State* L);
// Pushes the Lua function of m: the single overload's own function, or the
// overload-choosing dispatcher.
void PushMethod(lua_State* L, Method* m);
// Pushes a Lua function that owns `overload` (freed with the function).
void PushOwnedOverload(lua_State* L, Overload* overload);

template <class F>
std::unique_ptr<Overload> MakeOverload(F f) {
    if constexpr (std::is_convertible_v<F, lua_CFunction> && !std::is_class_v<F>)
        return std::make_unique<RawOverload>(f);
    else
        return std::make_unique<OverloadOf<std::decay_t<F>>>(std::move(f));
}

}  // namespace luabind::detail
