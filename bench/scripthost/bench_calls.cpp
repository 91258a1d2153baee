// "Game.Update" called by name once per frame through the script host
// (LuaManager::CallFunction) against raw lua_getfield + lua_pcall on the
// same state. Prints the ratio (raw time / host time) last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "boot/CryptUtils.h"
#include "common/DefaultRepetitions.h"
#include "boot/ProjectSetting.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "framework/Facade.h"
#include "luabind/State.h"
#include "scripthost/LuaManager.h"

namespace fs = std::filesystem;

namespace {

// Owns the engine and the script folder. The lua pointer is borrowed from the facade, and
// Facade::Reset in the destructor ends its use.
struct Host {
    fs::path dir = fs::temp_directory_path() / ("orv-bench-host-" + std::to_string(::getpid()));
    std::unique_ptr<engine::Engine> engine;
    orv::LuaManager* lua = nullptr;

    // Stores the text encrypted with the project's key and IV. The parent folders are made first
    // because an ofstream does not create them.
    void Write(const fs::path& file, const std::string& text) {
        auto bytes = orv::CryptUtils::EnCrypt(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                              orv::ProjectSetting::Project_EnCrypt_Key(),
                                              orv::ProjectSetting::Project_EnCrypt_IV());
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Host() {
        engine::Debug::SetConsole(false);
        engine::Settings s;
        s.Set("paths.persistentData", dir.string());
        s.Set("log.file", false);
        engine = std::make_unique<engine::Engine>(std::move(s), std::make_unique<engine::ManualClock>());
        std::ifstream startup(fs::path(ORV_SOURCE_DIR) / "content/lua/luabind/startup.lua", std::ios::binary);
        // Both scripts have to be on disk before InitStart and DoFile below run. The persistent
        // data path was set to dir, and the scripts lie under its Lua folder.
        Write(dir / "Lua/luabind/startup.lua", std::string(std::istreambuf_iterator<char>(startup), {}));
        // The function takes nothing, returns nothing and only adds to one field, so the cost of
        // the call itself makes up much of the time.
        Write(dir / "Lua/Logic/Game.lua", "Game = { n = 0 } function Game.Update() Game.n = Game.n + 1 end");
        lua = orv::Facade::Instance().AddManager<orv::LuaManager>("LuaManager");
        lua->InitStart();
        lua->DoFile("Logic/Game");
    }
    ~Host() {
        engine.reset();
        orv::Facade::Reset();
        // With an error code, remove_all reports a failed delete without throwing, which a
        // destructor must not do.
        std::error_code e;
        fs::remove_all(dir, e);
    }
};

Host& TheHost() {
    static Host host;
    return host;
}

void BM_ScriptHostCallByName(benchmark::State& st) {
    // Fetched before the loop so that building the host on first use is not timed.
    orv::LuaManager& lua = *TheHost().lua;
    for (auto _ : st) lua.CallFunction("Game.Update");
}

// The stack must be level after each pass or it would grow with the iterations. Game and Update
// make two entries, and the pcall takes Update off, leaving Game for the last pop. On an error the
// message takes Update's place and is popped first.
void BM_RawGetfieldPcall(benchmark::State& st) {
    lua_State* L = TheHost().lua->state()->L();
    for (auto _ : st) {
        lua_getfield(L, LUA_GLOBALSINDEX, "Game");
        lua_getfield(L, -1, "Update");
        if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
        lua_pop(L, 1);
    }
}

// Repeated (--benchmark_repetitions, 7 unless given), the two sides' runs
// interleaved in random order so that load on a shared machine hits both alike.
BENCHMARK(BM_ScriptHostCallByName)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawGetfieldPcall)->ReportAggregatesOnly(true);

// Prints as the console reporter does and also keeps the two medians for main. The runs are told
// apart by a part of their name, so renaming a benchmark needs a change here. Both use the same
// time unit, which the ratio relies on.
class Collect : public benchmark::ConsoleReporter {
public:
    double host = 0, raw = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.aggregate_name != "median") continue;
            if (r.benchmark_name().find("ScriptHost") != std::string::npos) host = r.GetAdjustedRealTime();
            if (r.benchmark_name().find("Raw") != std::string::npos) raw = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Made before Initialize, which must already see the repetitions in the arguments: without
    // repeated runs there is no median to collect.
    bench_support::DefaultRepetitions args(argc, argv);
    benchmark::Initialize(args.argc(), args.argv());
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The host time stays 0 when its benchmark was filtered out, and the division is then skipped.
    // With 50 ns raw and 100 ns through the host the ratio is 0.5; nearer 1 means less overhead.
    if (reporter.host > 0)
        std::printf("ratio raw/script host (Game.Update by name, medians): %.3f\n", reporter.raw / reporter.host);
    return 0;
}
