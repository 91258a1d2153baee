/*
 * Collects named assets and serialises them into the bundle layout. Add refuses names, kinds and
 * duplicates that the loader would reject, and keeps the assets in the order given. Build walks
 * that list twice, once to write the index with running offsets and once to append the bytes, so
 * both walks must keep the same order. WriteFile builds everything in memory before it touches the
 * disk.
 */
#include "engine/bundle/AssetBundleWriter.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <system_error>

#include "engine/bundle/AssetBundleFormat.h"
#include "engine/bundle/LittleEndian.h"

namespace engine {

namespace le = little_endian;
namespace fmt = bundle_format;

bool AssetBundleWriter::Contains(const std::string& name, AssetKind kind) const {
    return std::any_of(assets_.begin(), assets_.end(),
                       [&](const Pending& p) { return p.kind == kind && p.name == name; });
}

void AssetBundleWriter::Add(std::string name, AssetKind kind, std::vector<std::uint8_t> bytes) {
    if (name.empty()) throw std::invalid_argument("asset name is empty");
    if (name.size() > fmt::kMaxNameBytes) throw std::invalid_argument("asset name is longer than 65535 bytes");
    // An enum variable can hold a number outside the named kinds, so the value is checked before
    // it is stored.
    if (!AssetKindFromByte(static_cast<std::uint8_t>(kind))) throw std::invalid_argument("unknown asset kind");
    if (Contains(name, kind)) {
        throw std::invalid_argument("asset \"" + name + "\" (" + std::string(AssetKindName(kind)) +
                                    ") is added twice");
    }
    assets_.push_back({std::move(name), kind, std::move(bytes)});
}

std::vector<std::uint8_t> AssetBundleWriter::Build() const {
    std::vector<std::uint8_t> index;
    std::uint64_t dataSize = 0;
    for (const auto& asset : assets_) {
        index.push_back(static_cast<std::uint8_t>(asset.kind));
        index.push_back(0);
        le::Append(index, static_cast<std::uint16_t>(asset.name.size()));
        index.insert(index.end(), asset.name.begin(), asset.name.end());
        // The running total before this asset is added is its offset. Sizes 10, 0 and 5 give
        // offsets 0, 10 and 10.
        le::Append(index, dataSize);
        le::Append(index, static_cast<std::uint64_t>(asset.bytes.size()));
        dataSize += asset.bytes.size();
    }
    // The header stores the index size in 32 bits. An entry takes at least 21 bytes, so the asset
    // count fits whenever the index does.
    if (index.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("asset bundle index exceeds 4 GiB");
    }
    std::vector<std::uint8_t> out;
    out.reserve(fmt::kHeaderSize + index.size() + dataSize);
    for (char c : fmt::kMagic) out.push_back(static_cast<std::uint8_t>(c));
    le::Append(out, fmt::kVersion);
    le::Append(out, std::uint16_t{0});
    le::Append(out, static_cast<std::uint32_t>(assets_.size()));
    le::Append(out, static_cast<std::uint32_t>(index.size()));
    le::Append(out, dataSize);
    out.insert(out.end(), index.begin(), index.end());
    for (const auto& asset : assets_) out.insert(out.end(), asset.bytes.begin(), asset.bytes.end());
    return out;
}

void AssetBundleWriter::WriteFile(const std::filesystem::path& path) const {
    const auto bytes = Build();
    auto temp = path;
    // Appends to the full file name, so "ui.bundle" becomes "ui.bundle.tmp" in the same folder and
    // the rename need not cross file systems.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test because buffered bytes may fail only when flushed; a failed open
        // or write shows in the same state.
        out.close();
        if (!out) {
            std::error_code ignored;
            // The overload with an error code does not throw on a failed removal, so the write
            // error is the one reported.
            std::filesystem::remove(temp, ignored);
            throw std::runtime_error("cannot write " + temp.string());
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw std::runtime_error("cannot move the bundle into " + path.string());
    }
}

}  // namespace engine
