// Loads arbitrary bytes as an asset bundle and, when they pass, reads every
// asset: neither may read outside the input or allocate beyond its size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto bundle = engine::AssetBundle::LoadFromMemory(std::vector<std::uint8_t>(data, data + size), error);
    if (!bundle) return 0;
    for (const auto& entry : bundle->Entries()) {
        auto bytes = bundle->ReadBytes(entry);
        if (!bytes || bytes->size() != entry.size) __builtin_trap();
        if (bundle->Find(entry.name, entry.kind) == nullptr) __builtin_trap();
    }
    return 0;
}
