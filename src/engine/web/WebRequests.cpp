/*
 * Turns the engine's "web.*" settings into limits and keeps one web request system per engine.
 * Default looks up the current engine in a static table and, when it has no entry, constructs a
 * WebRequests that the engine adopts. The constructor reads the settings once, enters the object
 * in the table and hooks Poll to the start of the frame; the destructor undoes the last two.
 */
#include "engine/web/WebRequests.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/WebLog.h"

namespace engine {

namespace {

// One system per engine; the engine owns it (adopted), the table only finds it.
std::vector<std::pair<Engine*, WebRequests*>>& Table() {
    static std::vector<std::pair<Engine*, WebRequests*>> table;
    return table;
}

void Ignored(const std::string& key, const std::string& why) {
    WebLog::Write(WebLog::Level::Warning, "Web setting " + key + " ignored: " + why);
}

// Reads an integer key into `out` when present and at least `minimum`.
template <typename T>
void ReadInt(const Settings& s, const std::string& key, std::int64_t minimum, T& out) {
    if (!s.Has(key)) return;
    const auto value = s.Get(key);
    // A double counts as whole when it equals its floor, so 30.0 passes and 2.5 does not. NaN
    // fails that equality, and infinity fails the 9.0e18 bound, which stays under the int64
    // maximum of about 9.22e18.
    const bool whole = std::holds_alternative<std::int64_t>(*value) ||
                       (std::holds_alternative<double>(*value) && std::get<double>(*value) == std::floor(std::get<double>(*value)) &&
                        std::abs(std::get<double>(*value)) < 9.0e18);
    if (!whole) return Ignored(key, "not a whole number");
    const std::int64_t v = s.GetInt(key);
    if (v < minimum) return Ignored(key, "must be at least " + std::to_string(minimum));
    // v is not negative here, since the minimums passed in are 0 or 1, so the unsigned cast keeps
    // its value. For a 32-bit signed T, 3000000000 is refused instead of being cut by the cast
    // below.
    if (static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        return Ignored(key, "too large");
    out = static_cast<T>(v);
}

}  // namespace

WebRequestSettings WebSettingsFromEngine(const Settings& s) {
    WebRequestSettings out;
    if (s.Has("web.connectTimeoutSeconds")) {
        const auto value = s.Get("web.connectTimeoutSeconds");
        const bool number = std::holds_alternative<std::int64_t>(*value) || std::holds_alternative<double>(*value);
        // The check is written as !(seconds >= 0.001) so that NaN, which fails every ordered
        // comparison, is refused too. A value of 2.5 becomes 2500 ms.
        const double seconds = s.GetDouble("web.connectTimeoutSeconds");
        // Below a millisecond libcurl would read 0 as "its own default" (minutes).
        if (!number || !(seconds >= 0.001) || seconds > 86400.0)
            Ignored("web.connectTimeoutSeconds", "must be a number of seconds between 0.001 and 86400");
        else
            out.connectTimeoutMs = static_cast<long>(std::lround(seconds * 1000.0));
    }
    if (s.Has("web.requestTimeoutSeconds")) {
        const auto value = s.Get("web.requestTimeoutSeconds");
        const bool number = std::holds_alternative<std::int64_t>(*value) || std::holds_alternative<double>(*value);
        const double seconds = s.GetDouble("web.requestTimeoutSeconds");
        // Zero passes here, unlike for the connect limit, because it stands for no whole-request
        // limit.
        if (!number || !(seconds >= 0) || seconds > 86400.0)
            Ignored("web.requestTimeoutSeconds", "must be a number of seconds between 0 and 86400");
        else
            out.requestTimeoutMs = static_cast<long>(std::lround(seconds * 1000.0));
    }
    ReadInt(s, "web.lowSpeedBytesPerSecond", 0, out.lowSpeedBytesPerSecond);
    ReadInt(s, "web.lowSpeedSeconds", 0, out.lowSpeedSeconds);
    ReadInt(s, "web.maxBodyBytes", 1, out.maxBodyBytes);
    ReadInt(s, "web.maxFileBytes", 1, out.maxFileBytes);
    ReadInt(s, "web.maxRedirects", 0, out.maxRedirects);
    out.extraCaFile = s.GetString("web.extraCaFile", out.extraCaFile);
    out.userAgent = s.GetString("web.userAgent", out.userAgent);
    return out;
}

WebRequests* WebRequests::TryGet() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (auto& [engine, web] : Table())
        if (engine == e) return web;
    return nullptr;
}

WebRequestSystem& WebRequests::Default() {
    if (WebRequests* web = TryGet()) return web->system();
    Engine* e = Engine::Current();
    if (!e) throw std::logic_error("WebRequests: no engine");
    // The constructor has already filled the table when Adopt takes ownership, so the next call
    // finds this object through TryGet.
    return e->Adopt(std::make_unique<WebRequests>(*e))->system();
}

WebRequests::WebRequests(Engine& engine) : engine_(engine), system_(WebSettingsFromEngine(engine.settings())) {
    SetName("WebRequests");
    Table().emplace_back(&engine, this);
    hook_ = engine.AddFrameHook(FramePhase::FrameStart, [this] { system_.Poll(); }, kPollOrder);
}

WebRequests::~WebRequests() {
    // The callback captures this and uses system_, so the hook must go before the members are
    // destroyed.
    engine_.RemoveFrameHook(hook_);
    std::erase_if(Table(), [this](const auto& entry) { return entry.second == this; });
}

}  // namespace engine
