// The process's audio device. Chosen on first use from the setting
// "audio.device" of the current engine: "silent" (the headless device),
// "sdl" (SDL or, when no output opens, silent with a warning) or "auto"
// (the default: the same as "sdl"). Tests install a silent device with
// Audio::SetDevice and drop it with Audio::Reset. Main thread only.
#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SilentAudioDevice;

class Audio {
public:
    static AudioDevice& Device();
    static void SetDevice(std::unique_ptr<AudioDevice> device);
    // Installs a fresh silent device and returns it.
    static SilentAudioDevice& UseSilentDevice();
    // Stops everything and forgets the device; the next use chooses again.
    static void Reset();
};

}  // namespace engine
