// Messages per second of pb.encode / pb.decode called from Lua on a typical
// 20-field game message (game.RoleInfo), against libprotobuf's generated C++
// class serializing and parsing the same bytes. Ratios are printed last.
#include "lualibs/pb/PbModule.h"

#include "game.pb.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

constexpr int kBatch = 100;  // messages per benchmark iteration

const char* kSetup = R"lua(
local pb, descriptor, batch = ...
assert(pb.load(descriptor))
local role = {
  exp_rate = 1.25, move_speed = 3.5, level = 57, exp = 123456789012, gold = 99999, role_id = 4000000123,
  hp_delta = -350, honor = 12000, online = true, name = "Sir Lancelot", gender = "MALE", job = "WARRIOR",
  position = {x = 1024, y = -768},
  skill_ids = {101, 102, 205, 310, 999},
  titles = {"Dragon Slayer", "Guild Master"},
  bag = {{item_id = 5001, count = 20}, {item_id = 5002, count = 1, extra = "\1\2\3"}, {item_id = 7001, count = 3}},
  attributes = {str = 120, agi = 80, int = 45},
  equipment = {[1] = {item_id = 9001, count = 1}, [2] = {item_id = 9002, count = 1}},
  guild_name = "Knights", vip_level = 3,
}
local encode, decode = pb.encode, pb.decode
wire = encode("game.RoleInfo", role)
function encode_batch()
  local s
  for i = 1, batch do s = encode("game.RoleInfo", role) end
  return s
end
function decode_batch()
  local t
  for i = 1, batch do t = decode("game.RoleInfo", wire) end
  return t
end
)lua";

struct LuaSide {
    lua_State* L = luaL_newstate();
    std::string wire;
    LuaSide() {
        luaL_openlibs(L);
        std::ifstream in(ORV_BENCH_GAME_DESCRIPTOR, std::ios::binary);
        std::string set((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (luaL_loadstring(L, kSetup) != 0) Die();
        lua_pushcfunction(L, luaopen_pb);
        lua_call(L, 0, 1);
        lua_pushlstring(L, set.data(), set.size());
        lua_pushinteger(L, kBatch);
        if (lua_pcall(L, 3, 0, 0) != 0) Die();
        lua_getglobal(L, "wire");
        wire.assign(lua_tostring(L, -1), lua_objlen(L, -1));
        lua_pop(L, 1);
    }
    void Die() {
        std::fprintf(stderr, "bench setup: %s\n", lua_tostring(L, -1));
        std::exit(1);
    }
    void Call(const char* fn) {
        lua_getglobal(L, fn);
        if (lua_pcall(L, 0, 1, 0) != 0) Die();
        lua_pop(L, 1);
    }
};

LuaSide& Lua() {
    static LuaSide side;
    return side;
}

void BM_LuaEncode(benchmark::State& state) {
    LuaSide& lua = Lua();
    for (auto _ : state) lua.Call("encode_batch");
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetBytesProcessed(state.iterations() * kBatch * static_cast<std::int64_t>(lua.wire.size()));
}

void BM_LuaDecode(benchmark::State& state) {
    LuaSide& lua = Lua();
    for (auto _ : state) lua.Call("decode_batch");
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetBytesProcessed(state.iterations() * kBatch * static_cast<std::int64_t>(lua.wire.size()));
}

void BM_CppSerialize(benchmark::State& state) {
    game::RoleInfo role;
    if (!role.ParseFromString(Lua().wire)) std::exit(1);
    std::string out;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            out.clear();
            role.SerializeToString(&out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_CppParse(benchmark::State& state) {
    const std::string& wire = Lua().wire;
    game::RoleInfo role;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            role.ParseFromString(wire);
            benchmark::DoNotOptimize(&role);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_LuaEncode);
BENCHMARK(BM_LuaDecode);
BENCHMARK(BM_CppSerialize);
BENCHMARK(BM_CppParse);

// Collects items per second so that main can print the ratios last.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& r = reporter.rates;
    std::printf("message: game.RoleInfo, 20 fields set, %zu bytes\n", Lua().wire.size());
    auto line = [&](const char* what, const char* ours, const char* peer) {
        if (r.count(ours) && r.count(peer)) {
            std::printf("%s: %.0f msg/s vs C++ %.0f msg/s, ratio %.3f\n", what, r[ours], r[peer], r[ours] / r[peer]);
        }
    };
    line("encode (Lua pb.encode vs C++ SerializeToString)", "BM_LuaEncode", "BM_CppSerialize");
    line("decode (Lua pb.decode vs C++ ParseFromString)", "BM_LuaDecode", "BM_CppParse");
    return 0;
}
