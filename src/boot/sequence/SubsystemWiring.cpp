/*
 * Installs callbacks and folders into static setters, so that the subsystems reach the engine
 * without depending on it. Their log sinks all pass through one template that maps a level to a
 * debug log call. The remaining setters supply the routine starter, the data folder, the file
 * reader, and the texture folder and graphics level sources.
 */
#include "boot/sequence/SubsystemWiring.h"

#include <string>
#include <string_view>

#include "boot/sequence/Main.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/web/WebLog.h"
#include "net/NetLog.h"
#include "packs/CompressManager.h"
#include "packs/PackLog.h"
#include "rolepic/RolePicManager.h"
#include "rolepic/RolepicLog.h"
#include "rolepic/images/TextureManager.h"
#include "boot/DeviceInfo.h"
#include "resources/OrvResourceManager.h"
#include "scheduler/Coroutines.h"

namespace orv {

namespace {

// Every seam uses the same three levels in the same order.
template <typename Level>
void ToDebugLog(Level level, std::string_view text) {
    // The level types differ, so they are matched by number: 0 logs, 1 warns, and other values,
    // such as 2, count as errors.
    switch (static_cast<int>(level)) {
        case 0: engine::Debug::Log(text); break;
        case 1: engine::Debug::LogWarning(text); break;
        default: engine::Debug::LogError(text); break;
    }
}

}  // namespace

void WireSubsystems(engine::Engine& engine) {
    // The sinks go in first, so that anything logged by the setters below already reaches the
    // debug log.
    packs::SetLogSink([](packs::LogLevel level, std::string_view text) { ToDebugLog(level, text); });
    NetLog::SetSink([](NetLogLevel level, const std::string& text) { ToDebugLog(level, text); });
    RolepicLog::SetSink([](RolepicLogLevel level, const std::string& text) { ToDebugLog(level, text); });
    engine::WebLog::SetSink([](engine::WebLog::Level level, const std::string& text) { ToDebugLog(level, text); });

    CompressManager::SetRoutineStarter(Coroutines::Starter());
    CompressManager::SetPersistentDataPath(engine.application().persistentDataFolder());

    RolePicManager::SetPersistentDataPath(engine.application().persistentDataFolder());
    RolePicManager::SetPackagedFileReader([](const std::string& name) { return engine::Resources::ReadPackagedFile(name); });
    Main::SetRolePicClear(&RolePicManager::Clear);  // quitting clears the role picture index

    TextureManager::SetFolderResolver(&OrvResourceManager::GetResourcePackedLocalPath);
    // Passed as a function, so DeviceInfo is asked when the lambda is called and not during
    // wiring.
    TextureManager::SetGraphicsLevelSource([] { return static_cast<int>(DeviceInfo::GetGraphicsMemoryLv()); });
}

}  // namespace orv
