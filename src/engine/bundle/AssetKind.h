// The kinds of asset an asset bundle holds. The numbers are stored in bundle
// files: never renumber them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class AssetKind : std::uint8_t {
    Texture = 1,           // PNG bytes
    Sprite = 2,            // sprite record (texture asset name + rectangle + pivot), see SpriteRecord.h
    TextAsset = 3,         // raw bytes
    AudioClip = 4,         // WAV or OGG bytes
    Prefab = 5,            // JSON
    DataObject = 6,        // JSON
    ParticleTemplate = 7,  // JSON (a prefab holding a particle system)
    Font = 8,              // TrueType or OpenType bytes
};

inline constexpr std::uint8_t kFirstAssetKind = 1;
inline constexpr std::uint8_t kLastAssetKind = 8;

// Stable lower-case names, used by the content tool and in log lines.
std::string_view AssetKindName(AssetKind kind);
std::optional<AssetKind> AssetKindFromName(std::string_view name);
std::optional<AssetKind> AssetKindFromByte(std::uint8_t value);

}  // namespace engine
