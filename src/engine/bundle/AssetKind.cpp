/*
 * Converts asset kinds to and from their names and stored bytes, with unknown names or bytes
 * giving nullopt.
 */
#include "engine/bundle/AssetKind.h"

#include <array>

namespace engine {

namespace {
// Indexed by the kind's number, so the order must follow the enum. Slot 0 is a filler because
// kinds start at 1.
constexpr std::array<std::string_view, kLastAssetKind + 1> kNames = {
    "", "texture", "sprite", "text", "audio", "prefab", "data", "particle", "font",
};
}  // namespace

std::string_view AssetKindName(AssetKind kind) {
    auto index = static_cast<std::uint8_t>(kind);
    return index <= kLastAssetKind ? kNames[index] : std::string_view{};
}

std::optional<AssetKind> AssetKindFromName(std::string_view name) {
    for (std::uint8_t i = kFirstAssetKind; i <= kLastAssetKind; ++i) {
        if (kNames[i] == name) return static_cast<AssetKind>(i);
    }
    return std::nullopt;
}

std::optional<AssetKind> AssetKindFromByte(std::uint8_t value) {
    if (value < kFirstAssetKind || value > kLastAssetKind) return std::nullopt;
    return static_cast<AssetKind>(value);
}

}  // namespace engine
