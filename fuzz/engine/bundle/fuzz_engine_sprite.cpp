// Decodes arbitrary bytes as a sprite record.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/bundle/SpriteRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto record = engine::SpriteRecord::Decode(std::span(data, size));
    if (record && record->Encode().size() != size) __builtin_trap();
    return 0;
}
