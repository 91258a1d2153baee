// Connects the subsystems that are plain C++ (packs, role pictures, the game
// connection, web requests) to the engine at start-up: their log lines go to
// the engine's debug log, the unpacker's routines run on the scheduler and
// unpack below the persistent data folder, the role picture archives are
// read from it (and the first pack from the packaged resources), and quitting
// clears the role picture index.
#pragma once

namespace engine {
class Engine;
}

namespace orv {

void WireSubsystems(engine::Engine& engine);

}  // namespace orv
