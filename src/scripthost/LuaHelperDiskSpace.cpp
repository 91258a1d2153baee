/*
 * Answers free-space queries through one process-wide probe, built on the first Current call and
 * replaceable through Install.
 */
#include "scripthost/LuaHelperDiskSpace.h"

#include <stdexcept>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "scripthost/util/FileQueries.h"

namespace orv {

namespace {

class DataFolderProbe final : public DiskSpaceProbe {
public:
    std::int64_t AvailableBytes() override {
        auto* engine = engine::Engine::Current();
        // The folder path comes from the running engine's application, so without an engine the
        // query throws instead of returning a figure.
        if (!engine) throw std::runtime_error("no engine: the data folder is unknown");
        return files::AvailableBytes(engine->application().persistentDataFolder());
    }
};

std::unique_ptr<DiskSpaceProbe>& Installed() {
    static std::unique_ptr<DiskSpaceProbe> probe;
    return probe;
}

}  // namespace

DiskSpaceProbe& DiskSpaceProbe::Current() {
    auto& probe = Installed();
    // Install(nullptr) empties the slot, so the next call builds a DataFolderProbe again.
    if (!probe) probe = std::make_unique<DataFolderProbe>();
    return *probe;
}

// Destroys the previous probe; references obtained earlier from Current dangle.
void DiskSpaceProbe::Install(std::unique_ptr<DiskSpaceProbe> probe) { Installed() = std::move(probe); }

}  // namespace orv
