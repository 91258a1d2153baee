// Small inputs for the role picture reader fuzzer, in its input layout
// (table length, action mode, actions, frame-count table, picture blob).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace orv::tools {

std::vector<std::vector<uint8_t>> MakeRolepicFuzzSeeds();
size_t WriteRolepicFuzzSeeds(const std::filesystem::path& folder);

// Small archives (index and blobs) for the archive index fuzzer.
std::vector<std::vector<uint8_t>> MakeArchiveFuzzSeeds();
size_t WriteArchiveFuzzSeeds(const std::filesystem::path& folder);

}  // namespace orv::tools
