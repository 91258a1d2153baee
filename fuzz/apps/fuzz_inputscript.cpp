// The scripted runner's input file: any text either parses or names a bad
// line; what parses plays into the input without faults.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dev/InputScript.h"
#include "engine/ui/Input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto script = dev::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!script) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    engine::Input input;
    std::int64_t last = 0;
    for (const auto& e : script->events()) last = e.frame;
    // Play the frames that have events (and the one after each), not up to a huge frame number.
    for (const auto& e : script->events()) {
        for (std::int64_t f = e.frame; f <= e.frame + 1 && f <= last + 1; ++f) {
            script->Play(f, input, 720);
            input.EndFrame();
        }
    }
    return 0;
}
