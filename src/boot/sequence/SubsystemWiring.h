// Connects the subsystems that are plain C++ (packs, role pictures, the game
// connection, web requests) to the engine at start-up: their log lines go to
// the engine's debug log, the unpacker's routines run on the scheduler and
// unpack below the persistent data folder.
#pragma once

namespace engine {
class Engine;
}

namespace orv {

void WireSubsystems(engine::Engine& engine);

}  // namespace orv
