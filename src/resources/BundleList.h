// The bundle lists "ResourceList.dat", "BasePackageList.dat" and
// "PatchDataList.dat": UTF-8 JSON, one BundleContainer. Plain C++.
//
// Reading: empty text gives no list; text that is not such an object (or
// has a member of the wrong type) gives no list and a reason. A missing
// member keeps its default. Writing: indented, keys in ascending order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct BundleInfo {
    std::string name;  // without extension; the key under which the client stores the entry
    std::string path;  // carried, not read
    std::int64_t crc = 0;
    std::int64_t size = 0;
    bool late = false;  // carried, not read
    std::vector<std::string> assets;
    std::vector<std::string> dependencies;

    bool operator==(const BundleInfo&) const = default;
};

struct BundleContainer {
    std::string version;
    std::map<std::string, BundleInfo> bundles;  // walked in ascending key order

    bool operator==(const BundleContainer&) const = default;
};

// No list for empty text; on a malformed text also the reason in *error.
std::optional<BundleContainer> ParseBundleContainer(std::string_view text, std::string* error = nullptr);
std::string WriteBundleContainer(const BundleContainer& container);

// A size added to a running total the way the lists count sizes: as a
// 32-bit count that wraps.
std::int32_t AddAsCount32(std::int32_t total, std::int64_t size);

}  // namespace orv
