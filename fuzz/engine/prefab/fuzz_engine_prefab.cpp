// Reads arbitrary bytes as a prefab file and builds what it describes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/prefab/Prefab.h"

// Builds a fresh engine for each input, instantiates the prefab if it parses and has at most 200
// nodes, then runs one frame over the result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once per process, so later inputs skip this call.
    static bool quiet = (engine::Debug::SetConsole(false), true);
    (void)quiet;
    engine::Settings settings;
    settings.Set("log.file", false);
    engine::Engine e(settings, std::make_unique<engine::ManualClock>());
    std::string error;
    if (engine::Prefab* prefab = engine::Prefab::FromJson("fuzz", std::span(data, size), nullptr, error)) {
        if (prefab->document().nodes.size() <= 200) engine::Instantiate(*prefab);
    }
    e.RunFrames(1, 0.1);
    return 0;
}
