// One asset of a bundle as its index describes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundle/AssetKind.h"

namespace engine {

struct AssetEntry {
    std::string name;  // path below the bundle's source folder, "/"-separated, without the kind's extension
    AssetKind kind = AssetKind::TextAsset;
    std::uint64_t offset = 0;  // from the start of the data section
    std::uint64_t size = 0;
};

// An asset read out of a bundle.
struct LoadedAsset {
    const AssetEntry* entry = nullptr;  // valid while the bundle object lives
    std::vector<std::uint8_t> bytes;
};

}  // namespace engine
