/*
 * Gives the scripts object lookups, digests, random draws, folder paths and logging on top of the
 * running engine. The path and network helpers reach it through App(), which throws when no engine
 * is running. Paths are put together anew on each call, so SetDebugMode takes effect from the next
 * one. The debug switch, the restart handler and the random generator live on between calls; Reset
 * restores the first two and leaves the generator where it is.
 */
#include "scripthost/Util.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "boot/ExtensionUtil.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "orv/BuildSettings.h"
#include "scripthost/AppConst.h"
#include "scripthost/LuaHelperHost.h"
#include "scripthost/util/FileQueries.h"

namespace orv {

namespace {

// The build constant; tests may switch it to reach the other paths.
bool g_debugMode = AppConst::DebugMode;

// A local static is built on first use, so a handler can be set even while other globals are still
// being constructed.
std::function<void()>& RestartHandler() {
    static std::function<void()> handler;
    return handler;
}

// Seeded once, at the first draw. Both Random overloads advance this one sequence, and it has no
// lock.
std::mt19937& Generator() {
    static std::mt19937 gen{std::random_device{}()};
    return gen;
}

engine::Application& App() {
    auto* e = engine::Engine::Current();
    if (!e) throw std::runtime_error("no engine is running");
    return e->application();
}

bool OnPhone() { return App().isMobilePlatform(); }

std::string LowerAppName() {
    std::string name = build::kAppName;
    // The character is taken as unsigned because tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

// The folder above the data folder ("c:/" when it has none).
std::string DesktopBase() {
    const std::filesystem::path data(App().appDataFolder());
    const auto parent = data.parent_path();
    // A bare folder name has an empty parent, and a root folder is its own parent; both take the
    // fallback.
    if (parent.empty() || parent == data) return "c:/";
    std::string base = parent.generic_string();
    // When the parent is the root, as for "/data", the text already ends in "/" and must not get a
    // second one.
    if (base.back() != '/') base += '/';
    return base;
}

std::string Tagged(std::string_view tag, std::string_view str) {
    return "[" + std::string(tag) + "] " + std::string(str);
}

}  // namespace

engine::GameObject* Util::Child(engine::GameObject* go, std::string_view subnode) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform()->Find(subnode);
    return t ? t->gameObject() : nullptr;
}

engine::GameObject* Util::Peer(engine::GameObject* go, std::string_view subnode) {
    // An object at the top of the scene has no parent, so it has no peers to find.
    if (!go || !go->transform()->parent()) return nullptr;
    return Child(go->transform()->parent()->gameObject(), subnode);
}

void Util::ClearChild(engine::GameObject* go) {
    if (!go) return;
    engine::Transform* t = go->transform();
    // Counting down keeps the remaining indices valid even if a destroyed child leaves the list at
    // once.
    for (int i = t->childCount() - 1; i >= 0; --i) engine::Object::Destroy(t->GetChild(i)->gameObject());
}

std::string Util::md5(std::string_view source) {
    return digest::Md5Hex({reinterpret_cast<const std::uint8_t*>(source.data()), source.size()}, false);
}

std::string Util::md5file(const std::string& file) {
    // Failures to open or read are caught below and thrown again with the prefix the scripts
    // expect, such as "md5file() fail, error:cannot open a.txt".
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + file);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw std::runtime_error("cannot read " + file);
        return digest::Md5Hex(bytes, false);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("md5file() fail, error:") + e.what());
    }
}

std::int64_t Util::GetTime() { return files::MillisecondsSinceEpoch(); }

int Util::Random(int min, int max) {
    // The distribution needs its lower bound not to exceed its upper one. The test also keeps max
    // - 1 from overflowing, since the smallest int can never be above min. Random(1, 4) draws 1, 2
    // or 3.
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

float Util::Random(float min, float max) {
    // Written as a negation so that a NaN bound also ends here and returns min.
    if (!(max > min)) return min;
    // Inclusive of max: draw from [min, next float above max).
    const float hi = std::nextafter(max, std::numeric_limits<float>::infinity());
    // Rounding inside the distribution may yield hi itself, so the draw is capped at max.
    return std::min(max, std::uniform_real_distribution<float>(min, hi)(Generator()));
}

std::string Util::GetFileText(const std::string& path) { return files::ReadFileText(path); }

bool Util::NetAvailable() { return App().reachability() != engine::Reachability::Offline; }

bool Util::IsWifi() {
    return App().reachability() == engine::Reachability::LocalNetwork;
}

std::string Util::DataPath() {
    // The phone is tested first, so the debug mode has no effect there. Off the phone without
    // debug mode, an app named "Demo" with its data in "/games/run/data" gets "/games/run/demo/".
    if (OnPhone()) return App().persistentDataFolder() + "/" + LowerAppName() + "/";
    if (g_debugMode) return App().appDataFolder() + "/StreamingAssets/";
    return DesktopBase() + LowerAppName() + "/";
}

// Differs from DataPath only off the phone in debug mode, where the scripts come from a folder
// named after the app instead of StreamingAssets.
std::string Util::LuaPath() {
    if (OnPhone()) return DataPath();
    if (g_debugMode) return App().appDataFolder() + "/" + LowerAppName() + "/";
    return DesktopBase() + LowerAppName() + "/";
}

std::string Util::GetRelativePath() {
    if (OnPhone()) return "file:///" + DataPath();
    return "file://" + App().packagedResourcesFolder() + "/";
}

std::string Util::AppContentPath() {
    switch (App().platform()) {
    // On Android the resources sit inside the application archive. The part after "!/" is a path
    // within it, so the result suits a URL loader and not a plain file open.
    case engine::Platform::Android: return "jar:file://" + App().appDataFolder() + "!/assets/";
    case engine::Platform::IOS: return App().appDataFolder() + "/Raw/";
    default: return App().appDataFolder() + "/StreamingAssets/";
    }
}

void Util::SetDebugMode(bool debugMode) { g_debugMode = debugMode; }
bool Util::debugMode() { return g_debugMode; }

void Util::ClearMemory() {
    // Native memory is freed as objects go; there is no collector to run.
    engine::Resources::ReleaseUnusedAssets();
    if (auto* host = ScriptHostLink::Registered()) host->FullGC();
}

void Util::Restart() {
    if (auto& handler = RestartHandler()) {
        handler();
        return;
    }
    engine::Debug::LogWarning("Util.Restart: no boot sequence to restart");
}

void Util::SetRestartHandler(std::function<void()> handler) { RestartHandler() = std::move(handler); }

void Util::Log(std::string_view str) { engine::Debug::Log(str); }
void Util::LogWarning(std::string_view str) { engine::Debug::LogWarning(str); }
void Util::LogError(std::string_view str) { engine::Debug::LogError(str); }
void Util::TLog(std::string_view tag, std::string_view str) { engine::Debug::Log(Tagged(tag, str)); }
void Util::TLogWarning(std::string_view tag, std::string_view str) { engine::Debug::LogWarning(Tagged(tag, str)); }
void Util::TLogError(std::string_view tag, std::string_view str) { engine::Debug::LogError(Tagged(tag, str)); }

void Util::Reset() {
    RestartHandler() = nullptr;
    // Goes back to the build constant, which need not be false.
    g_debugMode = AppConst::DebugMode;
}

}  // namespace orv
