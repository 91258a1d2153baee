// Builds asset bundle files (layout in AssetBundleFormat.h). Used by the
// content tool and by tests to make their fixtures.
//
//     engine::AssetBundleWriter writer;
//     writer.Add("ui/icon", engine::AssetKind::Texture, pngBytes);
//     writer.WriteFile(path);
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/bundle/AssetKind.h"

namespace engine {

class AssetBundleWriter {
public:
    // Throws std::invalid_argument for an empty or too long name, or a name
    // and kind already added.
    void Add(std::string name, AssetKind kind, std::vector<std::uint8_t> bytes);
    void Add(std::string name, AssetKind kind, std::span<const std::uint8_t> bytes) {
        Add(std::move(name), kind, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    std::size_t Count() const { return assets_.size(); }
    bool Contains(const std::string& name, AssetKind kind) const;

    std::vector<std::uint8_t> Build() const;
    // Writes to a temporary file beside `path` and renames it into place, so
    // a failed write never leaves a half bundle. Throws std::runtime_error.
    void WriteFile(const std::filesystem::path& path) const;

private:
    struct Pending {
        std::string name;
        AssetKind kind;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Pending> assets_;
};

}  // namespace engine
