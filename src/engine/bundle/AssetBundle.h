// A loaded asset bundle: its index in memory, the asset bytes read on demand
// from the file or buffer it was loaded from.
//
//     std::string error;
//     auto bundle = engine::AssetBundle::LoadFromFile(path, error);
//     if (const engine::AssetEntry* e = bundle->Find("ui/icon", engine::AssetKind::Texture))
//         auto bytes = bundle->ReadBytes(*e);
//
// A bundle whose file is truncated or whose index does not describe the file
// is refused at load time, so reads afterwards stay inside the source.
// Not thread-safe; used on the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/AssetEntry.h"
#include "engine/bundle/BundleSource.h"

namespace engine {

class AssetBundle {
public:
    // Null with `error` set when the file is missing or not a valid bundle.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path, std::string& error);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes, std::string& error);
    static std::shared_ptr<AssetBundle> Load(std::unique_ptr<BundleSource> source, std::string& error);

    // Entries in index order (the order the writer was given them).
    const std::vector<AssetEntry>& Entries() const { return entries_; }
    // The entry of that name and kind, or null.
    const AssetEntry* Find(std::string_view name, AssetKind kind) const;
    // The first entry of that name, whatever its kind, or null.
    const AssetEntry* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }

    // The asset's bytes; nullopt once released or when reading the file fails.
    std::optional<std::vector<std::uint8_t>> ReadBytes(const AssetEntry& entry) const;
    // Every asset (of one kind when given), in index order; stops at the
    // first read failure and returns nullopt.
    std::optional<std::vector<LoadedAsset>> ReadAll(std::optional<AssetKind> kind = std::nullopt) const;

    // Closes the file or frees the buffer. The index stays readable so that
    // callers holding entries stay safe; reads fail from now on.
    void Unload();
    bool IsLoaded() const { return source_ != nullptr; }

    std::uint64_t DataSize() const { return dataSize_; }

private:
    AssetBundle() = default;
    bool ParseIndex(std::string& error);

    std::unique_ptr<BundleSource> source_;
    std::vector<AssetEntry> entries_;
    std::uint64_t dataOffset_ = 0;
    std::uint64_t dataSize_ = 0;
};

}  // namespace engine
