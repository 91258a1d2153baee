/*
 * Picks the update server's base address on each call, so a changed runtime setting takes effect
 * at the next request. A setting that fails the check costs a warning and falls back to the
 * build's value.
 */
#include "resources/RMSGlobal.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "orv/BuildSettings.h"

namespace orv {

std::string RMSGlobal::BuildHttpPath() { return build::kHttpPath; }

bool RMSGlobal::IsValidHttpPath(const std::string& address) {
    static const std::string scheme = "https://", tail = "live/";
    // The length test also keeps the tail offset below from underflowing.
    if (address.size() < scheme.size() + 1 + tail.size() || address.compare(0, scheme.size(), scheme) != 0) return false;
    if (address.compare(address.size() - tail.size(), tail.size(), tail) != 0) return false;
    const auto hostEnd = address.find('/', scheme.size());
    if (hostEnd == scheme.size()) return false;  // no host
    // File names and a "?" query are appended later, so the base may hold no query, fragment,
    // space or control character.
    for (char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '?' || c == '#') return false;
    return address[address.size() - tail.size() - 1] == '/';
}

std::string RMSGlobal::HTTP_PATH() {
    if (engine::Engine* engine = engine::Engine::Current()) {
        const engine::Settings& settings = engine->settings();
        if (settings.Has(kHttpPathSetting)) {
            std::string value = settings.GetString(kHttpPathSetting);
            if (IsValidHttpPath(value)) return value;
            engine::Debug::LogWarning(std::string("Setting ") + kHttpPathSetting +
                                      " ignored: not an https:// address ending in \"live/\"");
        }
    }
    return BuildHttpPath();
}

}  // namespace orv
