/*
 * Holds the process's single audio device in one static slot, which Device() fills on demand,
 * SetDevice() replaces and Reset() empties.
 */
#include "engine/audio/Audio.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/audio/null/SilentAudioDevice.h"
#include "engine/audio/sdl/SdlAudioDevice.h"

namespace engine {

namespace {
std::unique_ptr<AudioDevice>& current() {
    static std::unique_ptr<AudioDevice> device;
    return device;
}
}  // namespace

AudioDevice& Audio::Device() {
    auto& device = current();
    if (!device) {
        Engine* engine = Engine::Current();
        std::string choice = engine ? engine->settings().GetString("audio.device", "auto") : "auto";
        // Only "silent" skips SDL; an unknown value acts like "auto", as does having no current
        // engine.
        if (choice != "silent") {
            std::string error;
            device = SdlAudioDevice::Open(error);
            if (!device) Debug::LogWarning("Audio: no output (" + error + "), sounds are silent");
        }
        if (!device) device = std::make_unique<SilentAudioDevice>();
    }
    return *device;
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
    // Voices end on the outgoing device before the assignment below destroys it.
    if (current()) current()->StopAll();
    current() = std::move(device);
}

SilentAudioDevice& Audio::UseSilentDevice() {
    auto device = std::make_unique<SilentAudioDevice>();
    // Taken before the move empties the pointer; the reference holds until the device is replaced
    // or reset.
    SilentAudioDevice& ref = *device;
    SetDevice(std::move(device));
    return ref;
}

void Audio::Reset() { SetDevice(nullptr); }

}  // namespace engine
