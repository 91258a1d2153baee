// Cost of the binding on its two hot paths, each against the raw Lua C API
// in the same run:
//   (a) native code calling "Game.Update" by name once per frame;
//   (b) a Lua loop calling a bound native method (compile-time form; the
//       general form is measured too).
// The bare raw floors skip work the binding must do (an error handler for
// the traceback; checking `self`); floors doing that work are measured
// beside them. Prints, last, raw time / binding time (1.0 = as fast as raw).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/DefaultRepetitions.h"
#include "luabind/State.h"

namespace {

struct Accumulator {
    double total = 0;
    void Add(double x) { total += x; }
};

constexpr int kLoop = 1000;
constexpr const char* kLoopCode = R"(
    local o = ...
    return function()
        for i = 1, 1000 do o:Add(i) end
    end
)";

void DefineUpdate(lua_State* L) {
    luaL_dostring(L, "Game = { frames = 0 } function Game.Update() Game.frames = Game.frames + 1 end");
}

void BM_CallByName_Binding(benchmark::State& st) {
    luabind::State lua;
    DefineUpdate(lua.L());
    for (auto _ : st) lua.Call("Game.Update");
}

void BM_CallByName_Raw(benchmark::State& st) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    DefineUpdate(L);
    for (auto _ : st) {
        lua_getfield(L, LUA_GLOBALSINDEX, "Game");
        lua_getfield(L, -1, "Update");
        if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
        lua_pop(L, 1);
    }
    lua_close(L);
}

// The raw call with an error handler, as a caller wanting the traceback of
// a failure must push one: the floor doing the binding's work.
void BM_CallByName_RawWithHandler(benchmark::State& st) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    DefineUpdate(L);
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    const int handler = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    for (auto _ : st) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
        lua_getfield(L, LUA_GLOBALSINDEX, "Game");
        lua_getfield(L, -1, "Update");
        if (lua_pcall(L, 0, 0, -3) != 0) lua_pop(L, 1);
        lua_pop(L, 2);
    }
    lua_close(L);
}

// Builds the loop function with the object as its upvalue; leaves it on top.
void MakeLoop(lua_State* L) {
    if (luaL_loadstring(L, kLoopCode) != 0) std::abort();
    lua_insert(L, -2);
    lua_call(L, 1, 1);
}

void RunLoop(benchmark::State& st, lua_State* L) {
    for (auto _ : st) {
        lua_pushvalue(L, -1);
        lua_call(L, 0, 0);
    }
    st.SetItemsProcessed(st.iterations() * kLoop);
}

// Method<&Accumulator::Add>: the compile-time form for hot methods.
void BM_MethodCall_Binding(benchmark::State& st) {
    luabind::State lua;
    lua.Class<Accumulator>("Accumulator").Method<&Accumulator::Add>("Add");
    Accumulator acc;
    luabind::Stack<Accumulator*>::Push(lua.L(), &acc);
    MakeLoop(lua.L());
    RunLoop(st, lua.L());
    benchmark::DoNotOptimize(acc.total);
}

// Method("Add", &Accumulator::Add): the general form (any callable).
void BM_MethodCall_BindingPointer(benchmark::State& st) {
    luabind::State lua;
    lua.Class<Accumulator>("Accumulator").Method("Add", &Accumulator::Add);
    Accumulator acc;
    luabind::Stack<Accumulator*>::Push(lua.L(), &acc);
    MakeLoop(lua.L());
    RunLoop(st, lua.L());
    benchmark::DoNotOptimize(acc.total);
}


void BM_MethodCall_Raw(benchmark::State& st) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Accumulator acc;
    *static_cast<Accumulator**>(lua_newuserdata(L, sizeof(Accumulator*))) = &acc;
    lua_newtable(L);  // metatable
    lua_newtable(L);  // methods
    lua_pushcfunction(L, [](lua_State* S) {
        auto* a = *static_cast<Accumulator**>(lua_touserdata(S, 1));
        a->Add(luaL_checknumber(S, 2));
        return 0;
    });
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    MakeLoop(L);
    RunLoop(st, L);
    benchmark::DoNotOptimize(acc.total);
    lua_close(L);
}

// The same raw function checking its `self` as a sound binding must (a full
// userdata of at least the object's size, so that a wrong value is an error
// and not a wild read): the floor doing the binding's work.
void BM_MethodCall_RawChecked(benchmark::State& st) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    Accumulator acc;
    *static_cast<Accumulator**>(lua_newuserdata(L, sizeof(Accumulator*))) = &acc;
    lua_newtable(L);  // metatable
    lua_newtable(L);  // methods
    lua_pushcfunction(L, [](lua_State* S) {
        void* block = lua_touserdata(S, 1);
        if (!block || lua_objlen(S, 1) < sizeof(Accumulator*)) return luaL_typerror(S, 1, "Accumulator");
        (*static_cast<Accumulator**>(block))->Add(luaL_checknumber(S, 2));
        return 0;
    });
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    MakeLoop(L);
    RunLoop(st, L);
    benchmark::DoNotOptimize(acc.total);
    lua_close(L);
}

// Repeated (--benchmark_repetitions, 7 unless given), raw and binding runs
// interleaved in random order, so that load on a shared machine hits both
// sides alike; the ratios use the medians.
BENCHMARK(BM_CallByName_Binding)->ReportAggregatesOnly(true);
BENCHMARK(BM_CallByName_Raw)->ReportAggregatesOnly(true);
BENCHMARK(BM_CallByName_RawWithHandler)->ReportAggregatesOnly(true);
BENCHMARK(BM_MethodCall_Binding)->ReportAggregatesOnly(true);
BENCHMARK(BM_MethodCall_BindingPointer)->ReportAggregatesOnly(true);
BENCHMARK(BM_MethodCall_Raw)->ReportAggregatesOnly(true);
BENCHMARK(BM_MethodCall_RawChecked)->ReportAggregatesOnly(true);

// Keeps each benchmark's time per iteration for the ratios printed last.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark (the machine
        // may be shared); a single run stands for itself.
        for (const auto& run : runs) {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[name] = run.GetAdjustedRealTime();
        }
        for (const auto& [name, t] : medians) times[name] = t;
    }
    std::map<std::string, double> times, medians;
};

}  // namespace

int main(int argc, char** argv) {
    bench_support::DefaultRepetitions args(argc, argv);
    benchmark::Initialize(args.argc(), args.argv());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* raw, const char* ours) {
        auto r = reporter.times.find(raw), o = reporter.times.find(ours);
        if (r == reporter.times.end() || o == reporter.times.end() || o->second <= 0) return -1.0;
        return r->second / o->second;
    };
    std::printf("ratio method_call (general form) checked raw/binding: %.3f\n",
                ratio("BM_MethodCall_RawChecked", "BM_MethodCall_BindingPointer"));
    std::printf("ratio method_call checked raw/binding: %.3f\n",
                ratio("BM_MethodCall_RawChecked", "BM_MethodCall_Binding"));
    std::printf("ratio method_call (general form) raw/binding: %.3f\n",
                ratio("BM_MethodCall_Raw", "BM_MethodCall_BindingPointer"));
    std::printf("ratio call_by_name raw with handler/binding: %.3f\n",
                ratio("BM_CallByName_RawWithHandler", "BM_CallByName_Binding"));
    std::printf("ratio call_by_name raw/binding: %.3f\n", ratio("BM_CallByName_Raw", "BM_CallByName_Binding"));
    std::printf("ratio method_call raw/binding: %.3f\n", ratio("BM_MethodCall_Raw", "BM_MethodCall_Binding"));
    return 0;
}
