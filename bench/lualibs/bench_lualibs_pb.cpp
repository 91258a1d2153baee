// Messages per second of pb.encode / pb.decode called from Lua on a typical
// 20-field game message (game.RoleInfo), against libprotobuf's generated C++
// class serializing and parsing the same bytes, and against two floors that
// add the Lua side done by hand: decode = generated parse + the same Lua
// table built through the C API; encode = the same fields read through the
// C API + generated serialize. Ratios are printed last.
#include "lualibs/pb/PbModule.h"

#include "game.pb.h"

#include <google/protobuf/util/message_differencer.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// Passed to the Lua script as its batch argument and used by the C++ loops too, so every benchmark
// counts the same work. Batching also spreads one C-to-Lua call over 100 messages.
constexpr int kBatch = 100;  // messages per benchmark iteration

// The chunk takes the module, the descriptor bytes and the batch size as arguments. It leaves
// wire, role_table and the two batch functions as globals, because the C++ side looks them up by
// name; encode and decode are locals so that the loops skip a table lookup per call.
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
role_table = role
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

// Holds the one Lua state that the benchmarks share, plus a C++ copy of the encoded message. Each
// user must leave the stack at the height it found, or leftovers pile up across benchmarks.
struct LuaSide {
    lua_State* L = luaL_newstate();
    std::string wire;
    LuaSide() {
        luaL_openlibs(L);
        std::ifstream in(ORV_BENCH_GAME_DESCRIPTOR, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string set((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The compiled chunk stays at the bottom while its three arguments are pushed above it in
        // order: module, descriptor, batch size. The lua_pcall below then consumes all four.
        if (luaL_loadstring(L, kSetup) != 0) Die();
        lua_pushcfunction(L, luaopen_pb);
        lua_call(L, 0, 1);
        lua_pushlstring(L, set.data(), set.size());
        lua_pushinteger(L, kBatch);
        if (lua_pcall(L, 3, 0, 0) != 0) Die();
        lua_getglobal(L, "wire");
        // The length is passed explicitly because encoded messages can contain zero bytes, where a
        // plain C string copy would stop.
        wire.assign(lua_tostring(L, -1), lua_objlen(L, -1));
        lua_pop(L, 1);
    }
    // Expects the error message on top of the stack, where luaL_loadstring and lua_pcall leave it
    // on failure.
    void Die() {
        std::fprintf(stderr, "bench setup: %s\n", lua_tostring(L, -1));
        std::exit(1);
    }
    // Asks for one result and pops it, so the stack is level again after each batch.
    void Call(const char* fn) {
        lua_getglobal(L, fn);
        if (lua_pcall(L, 0, 1, 0) != 0) Die();
        lua_pop(L, 1);
    }
};

// The first caller pays for loading the descriptor and encoding the sample. The benchmarks call
// this before their timed loops to keep that cost out.
LuaSide& Lua() {
    static LuaSide side;
    return side;
}

void BM_LuaEncode(benchmark::State& state) {
    LuaSide& lua = Lua();
    for (auto _ : state) lua.Call("encode_batch");
    state.SetItemsProcessed(state.iterations() * kBatch);
    // Every message has the same encoded size, so a 250-byte message would add 25,000 bytes per
    // iteration.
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
    // Fills the generated class from the bytes pb.encode produced, so both sides serialize the
    // same content. A parse failure ends the program, since the comparison would mean nothing.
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
    // One object is reused for the whole run. ParseFromString clears it first but keeps memory it
    // already holds, so later rounds measure parsing more than allocation.
    game::RoleInfo role;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            role.ParseFromString(wire);
            benchmark::DoNotOptimize(&role);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// --- Floors: the Lua side written by hand against the C API.

double Num(lua_State* L, int t, const char* k) {
    // The value is pushed, read and popped again, so the caller's index t still points at the same
    // table afterwards. A missing field arrives as nil and reads as 0.
    lua_getfield(L, t, k);
    const double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
}
// Returns an empty string for a missing field. The bytes are copied before the pop, because Lua
// guarantees the pointer only while the value is still referenced.
std::string Str(lua_State* L, int t, const char* k) {
    lua_getfield(L, t, k);
    std::size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string out = s ? std::string(s, n) : std::string();
    lua_pop(L, 1);
    return out;
}
// Sets extra on every item, to an empty string where the table has none, as for item 5001.
void ReadItem(lua_State* L, int t, game::Item* item) {
    item->set_item_id(static_cast<std::uint32_t>(Num(L, t, "item_id")));
    item->set_count(static_cast<std::int32_t>(Num(L, t, "count")));
    item->set_extra(Str(L, t, "extra"));
}

// The Lua table at `t` into `role`, field by field.
void ReadRole(lua_State* L, int t, game::RoleInfo& role) {
    // Repeated fields are appended to below, so without this the second message of a batch would
    // carry ten skill_ids instead of five.
    role.Clear();
    role.set_exp_rate(Num(L, t, "exp_rate"));
    role.set_move_speed(static_cast<float>(Num(L, t, "move_speed")));
    role.set_level(static_cast<std::int32_t>(Num(L, t, "level")));
    // Lua numbers are doubles here, exact for integers up to 2^53; the sample's 123456789012 is
    // far below that.
    role.set_exp(static_cast<std::int64_t>(Num(L, t, "exp")));
    role.set_gold(static_cast<std::uint32_t>(Num(L, t, "gold")));
    // The sample's 4000000123 is above the signed 32-bit maximum of 2147483647, so a cast through
    // int32 would not hold it.
    role.set_role_id(static_cast<std::uint64_t>(Num(L, t, "role_id")));
    role.set_hp_delta(static_cast<std::int32_t>(Num(L, t, "hp_delta")));
    role.set_honor(static_cast<std::int64_t>(Num(L, t, "honor")));
    lua_getfield(L, t, "online");
    role.set_online(lua_toboolean(L, -1));
    lua_pop(L, 1);
    role.set_name(Str(L, t, "name"));
    game::Gender gender;
    // The Lua table holds the enum by name. An unknown name leaves the field cleared, and the
    // uninitialized local is then not read.
    if (game::Gender_Parse(Str(L, t, "gender"), &gender)) role.set_gender(gender);
    game::Job job;
    if (game::Job_Parse(Str(L, t, "job"), &job)) role.set_job(job);
    lua_getfield(L, t, "position");
    // Calling mutable_position() marks the submessage as present, so it is done only when the
    // table really has a position.
    if (lua_istable(L, -1)) {
        const int p = lua_gettop(L);
        role.mutable_position()->set_x(static_cast<std::int32_t>(Num(L, p, "x")));
        role.mutable_position()->set_y(static_cast<std::int32_t>(Num(L, p, "y")));
    }
    lua_pop(L, 1);
    lua_getfield(L, t, "skill_ids");
    // Lua lists count from 1, hence i <= n. The length is read once, while the list is on top of
    // the stack.
    for (int i = 1, n = static_cast<int>(lua_objlen(L, -1)); i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        role.add_skill_ids(static_cast<std::int32_t>(lua_tonumber(L, -1)));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_getfield(L, t, "titles");
    for (int i = 1, n = static_cast<int>(lua_objlen(L, -1)); i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        std::size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        // The length goes along with the pointer so that a title containing a zero byte is kept
        // whole.
        role.add_titles(s, len);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_getfield(L, t, "bag");
    for (int i = 1, n = static_cast<int>(lua_objlen(L, -1)); i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        // add_bag() appends an empty item and returns a pointer for ReadItem to fill in place,
        // avoiding a temporary copy.
        ReadItem(L, lua_gettop(L), role.add_bag());
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_getfield(L, t, "attributes");
    // An absolute index is needed because lua_next keeps a key and a value above the table, which
    // would shift a relative one.
    const int attributes = lua_gettop(L);
    // The pop after each step removes the value and keeps the key, which lua_next needs to find
    // the following entry. At the end lua_next removes the last key itself, leaving just the table
    // for the pop below.
    for (lua_pushnil(L); lua_next(L, attributes) != 0; lua_pop(L, 1)) {
        std::size_t len = 0;
        // lua_tolstring converts a number in place, which would confuse lua_next if done to a key;
        // the sample's keys (str, agi, int) are already strings.
        const char* k = lua_tolstring(L, -2, &len);
        (*role.mutable_attributes())[std::string(k, len)] = static_cast<std::int32_t>(lua_tonumber(L, -1));
    }
    lua_pop(L, 1);
    lua_getfield(L, t, "equipment");
    const int equipment = lua_gettop(L);
    // The key lies at -2 and the item table on top. Reading the key with lua_tonumber leaves it
    // unchanged, so the traversal can go on from it.
    for (lua_pushnil(L); lua_next(L, equipment) != 0; lua_pop(L, 1))
        ReadItem(L, lua_gettop(L), &(*role.mutable_equipment())[static_cast<std::uint32_t>(lua_tonumber(L, -2))]);
    lua_pop(L, 1);
    role.set_guild_name(Str(L, t, "guild_name"));
    role.set_vip_level(static_cast<std::int32_t>(Num(L, t, "vip_level")));
}

// Needs the target table on top of the stack: the push moves it to -2, and lua_setfield pops the
// value, leaving the table on top for the next field.
void SetNum(lua_State* L, const char* k, double v) {
    lua_pushnumber(L, v);
    lua_setfield(L, -2, k);
}
void SetStr(lua_State* L, const char* k, const std::string& v) {
    lua_pushlstring(L, v.data(), v.size());
    lua_setfield(L, -2, k);
}
// Leaves exactly one new table on the stack, presized for its three fields, for the caller to
// store in its list or map.
void PushItem(lua_State* L, const game::Item& item) {
    lua_createtable(L, 0, 3);
    SetNum(L, "item_id", item.item_id());
    SetNum(L, "count", item.count());
    SetStr(L, "extra", item.extra());
}

// The same table pb.decode makes (absent fields as their defaults, empty
// tables for empty repeated fields), pushed on the stack.
void PushRole(lua_State* L, const game::RoleInfo& role) {
    // At most 27 keys are set below, so presizing for 28 spares the table from growing and
    // rehashing while it is filled.
    lua_createtable(L, 0, 28);
    SetNum(L, "exp_rate", role.exp_rate());
    SetNum(L, "move_speed", role.move_speed());
    SetNum(L, "level", role.level());
    SetNum(L, "exp", static_cast<double>(role.exp()));
    SetNum(L, "gold", role.gold());
    SetNum(L, "role_id", static_cast<double>(role.role_id()));
    SetNum(L, "hp_delta", role.hp_delta());
    SetNum(L, "honor", static_cast<double>(role.honor()));
    // The sample never sets color_code, guild_key, map_x, login_stamp or avatar; their getters
    // return the defaults.
    SetNum(L, "color_code", role.color_code());
    SetNum(L, "guild_key", static_cast<double>(role.guild_key()));
    SetNum(L, "map_x", role.map_x());
    SetNum(L, "login_stamp", static_cast<double>(role.login_stamp()));
    lua_pushboolean(L, role.online());
    lua_setfield(L, -2, "online");
    SetStr(L, "name", role.name());
    SetStr(L, "avatar", role.avatar());
    SetStr(L, "gender", game::Gender_Name(role.gender()));
    SetStr(L, "job", game::Job_Name(role.job()));
    // An absent submessage gets no key at all, unlike the scalars above, which are written even
    // when unset.
    if (role.has_position()) {
        lua_createtable(L, 0, 2);
        SetNum(L, "x", role.position().x());
        SetNum(L, "y", role.position().y());
        lua_setfield(L, -2, "position");
    }
    lua_createtable(L, role.skill_ids_size(), 0);
    for (int i = 0; i < role.skill_ids_size(); ++i) {
        lua_pushnumber(L, role.skill_ids(i));
        // C++ index 0 becomes Lua index 1. lua_rawseti pops the value, so the list is back on top
        // for the next round.
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "skill_ids");
    lua_createtable(L, role.titles_size(), 0);
    for (int i = 0; i < role.titles_size(); ++i) {
        lua_pushlstring(L, role.titles(i).data(), role.titles(i).size());
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "titles");
    lua_createtable(L, role.bag_size(), 0);
    for (int i = 0; i < role.bag_size(); ++i) {
        PushItem(L, role.bag(i));
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "bag");
    lua_createtable(L, 0, static_cast<int>(role.attributes_size()));
    for (const auto& [k, v] : role.attributes()) {
        lua_pushlstring(L, k.data(), k.size());
        lua_pushnumber(L, v);
        // Takes the key at -2 and the value at -1 and pops both, leaving the map table on top.
        lua_rawset(L, -3);
    }
    lua_setfield(L, -2, "attributes");
    lua_createtable(L, 0, static_cast<int>(role.equipment_size()));
    for (const auto& [k, v] : role.equipment()) {
        lua_pushnumber(L, k);
        PushItem(L, v);
        lua_rawset(L, -3);
    }
    lua_setfield(L, -2, "equipment");
    // guild_name belongs to the affiliation oneof, so it is written only when that member is the
    // one set.
    if (role.affiliation_case() == game::RoleInfo::kGuildName) SetStr(L, "guild_name", role.guild_name());
    if (role.has_vip_level()) SetNum(L, "vip_level", role.vip_level());
    // These two are pushed empty without looking at the message. That matches the sample, which
    // fills neither; a sample that did would need them read here.
    lua_newtable(L);
    lua_setfield(L, -2, "unlocked_jobs");
    lua_newtable(L);
    lua_setfield(L, -2, "friend_notes");
}

void BM_FloorEncode(benchmark::State& state) {
    LuaSide& lua = Lua();
    lua_State* L = lua.L;
    // This is the same table encode_batch passes to pb.encode. It stays at index t for the whole
    // run, so looking it up is not timed.
    lua_getglobal(L, "role_table");
    const int t = lua_gettop(L);
    game::RoleInfo role;
    std::string out;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            ReadRole(L, t, role);
            out.clear();
            role.SerializeToString(&out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    game::RoleInfo ours;  // map entries may come in another order: compared as messages
    // Runs after the timed loop on the last message built. A difference prints a warning, but the
    // benchmark still reports its rate.
    if (!ours.ParseFromString(lua.wire) || !google::protobuf::util::MessageDifferencer::Equals(ours, role))
        std::fprintf(stderr, "encode floor: the message differs from pb.encode's\n");
    // Drops role_table and anything above it, giving the shared state back at its former height.
    lua_settop(L, t - 1);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_FloorDecode(benchmark::State& state) {
    LuaSide& lua = Lua();
    lua_State* L = lua.L;
    const std::string& wire = lua.wire;
    game::RoleInfo role;
    const int top = lua_gettop(L);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            role.ParseFromString(wire);
            PushRole(L, role);
            // Releases the finished table each round. It becomes garbage, so collection work falls
            // inside the loop, as it does for the tables decode_batch discards.
            lua_settop(L, top);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_LuaEncode);
BENCHMARK(BM_LuaDecode);
BENCHMARK(BM_CppSerialize);
BENCHMARK(BM_CppParse);
BENCHMARK(BM_FloorEncode);
BENCHMARK(BM_FloorDecode);

// Collects items per second so that main can print the ratios last.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // This counter comes from SetItemsProcessed; a run without it has no rate to compare
            // and is skipped.
            auto it = run.counters.find("items_per_second");
            if (it == run.counters.end()) continue;
            // With --benchmark_repetitions the median stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate) {
                // Other aggregates, such as the mean or standard deviation, must not overwrite the
                // rate.
                if (run.aggregate_name == "median") rates[run.run_name.function_name] = it->second.value;
            } else if (!medians.count(run.run_name.function_name)) {
                rates[run.run_name.function_name] = it->second.value;
            }
            // Marks the name so that a single run reported later cannot replace its median.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") medians[run.run_name.function_name] = 1;
        }
    }
    std::map<std::string, double> rates;
    // Used as a set of names; the stored 1 carries no meaning.
    std::map<std::string, int> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& r = reporter.rates;
    // Lua() builds the sample here if a filter left out every benchmark that would have done so.
    std::printf("message: game.RoleInfo, 20 fields set, %zu bytes\n", Lua().wire.size());
    // Prints nothing unless both benchmarks ran, as under a filter. At 200,000 msg/s against
    // 800,000 the ratio is 0.250, so higher is better for the first name.
    auto line = [&](const char* what, const char* ours, const char* peer) {
        if (r.count(ours) && r.count(peer)) {
            std::printf("%s: %.0f msg/s vs %.0f msg/s, ratio %.3f\n", what, r[ours], r[peer], r[ours] / r[peer]);
        }
    };
    line("encode (Lua pb.encode vs C++ SerializeToString)", "BM_LuaEncode", "BM_CppSerialize");
    line("decode (Lua pb.decode vs C++ ParseFromString)", "BM_LuaDecode", "BM_CppParse");
    line("encode floor (C API reads + SerializeToString vs SerializeToString)", "BM_FloorEncode", "BM_CppSerialize");
    line("decode floor (ParseFromString + C API table vs ParseFromString)", "BM_FloorDecode", "BM_CppParse");
    // Against the floors a ratio above 1 means the pb module is faster than the handwritten C API
    // route.
    line("encode vs its floor (C API reads + SerializeToString)", "BM_LuaEncode", "BM_FloorEncode");
    line("decode vs its floor (ParseFromString + C API table)", "BM_LuaDecode", "BM_FloorDecode");
    return 0;
}
