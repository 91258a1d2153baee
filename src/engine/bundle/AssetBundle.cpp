/*
 * Turns a byte source into a bundle whose index sits in memory while asset bytes stay in the
 * source until asked for. The file and memory loaders both go through Load, which hands the source
 * to a new bundle and lets ParseIndex check the header and then each entry. The entry list, data
 * offset and data size are stored only after the whole index has passed, and the lookups and reads
 * rely on them. Unload drops the source alone, so lookups keep working afterwards while reads
 * return nullopt.
 */
#include "engine/bundle/AssetBundle.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "engine/bundle/AssetBundleFormat.h"
#include "engine/bundle/LittleEndian.h"

namespace engine {

namespace le = little_endian;
namespace fmt = bundle_format;

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path, std::string& error) {
    auto source = BundleSource::FromFile(path, error);
    if (!source) return nullptr;
    auto bundle = Load(std::move(source), error);
    // A failure to open the source has already returned with its own message; the path is put in
    // front only of errors found while parsing.
    if (!bundle) error = path.string() + ": " + error;
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes, std::string& error) {
    return Load(BundleSource::FromMemory(std::move(bytes)), error);
}

std::shared_ptr<AssetBundle> AssetBundle::Load(std::unique_ptr<BundleSource> source, std::string& error) {
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->source_ = std::move(source);
    if (!bundle->ParseIndex(error)) return nullptr;
    return bundle;
}

// Checks run from the outside in: header, sizes, entries, then duplicates. Each failure sets error
// and returns false before entries_ is touched.
bool AssetBundle::ParseIndex(std::string& error) {
    const std::uint64_t total = source_->Size();
    std::vector<std::uint8_t> header;
    // The size test comes first, so a short source is refused without being read and the fixed
    // header positions below stay in range.
    if (total < fmt::kHeaderSize || !source_->Read(0, fmt::kHeaderSize, header)) {
        error = "not an asset bundle (shorter than its header)";
        return false;
    }
    if (std::memcmp(header.data(), fmt::kMagic.data(), fmt::kMagic.size()) != 0) {
        error = "not an asset bundle (bad magic)";
        return false;
    }
    const auto version = le::Read<std::uint16_t>(&header[4]);
    if (version != fmt::kVersion) {
        error = "unsupported asset bundle version " + std::to_string(version);
        return false;
    }
    const auto count = le::Read<std::uint32_t>(&header[8]);
    const std::uint64_t indexSize = le::Read<std::uint32_t>(&header[12]);
    const auto dataSize = le::Read<std::uint64_t>(&header[16]);
    const std::uint64_t afterHeader = total - fmt::kHeaderSize;
    // Subtracting after the first test keeps the unsigned arithmetic from wrapping, where adding
    // the two sizes could overflow. With 100 bytes after the header and an index of 40, the data
    // size must be exactly 60.
    if (indexSize > afterHeader || dataSize != afterHeader - indexSize) {
        error = "asset bundle is truncated or has trailing bytes (header promises " +
                std::to_string(indexSize) + " index and " + std::to_string(dataSize) + " data bytes, file has " +
                std::to_string(afterHeader) + " after the header)";
        return false;
    }
    // Every entry needs at least its fixed part plus one name byte, so a
    // count the index cannot hold is refused before anything is reserved.
    if (count > indexSize / (fmt::kEntryFixedSize + 1)) {
        // For example, a 40-byte index holds at most one entry (40 / 21 is 1), so a count of 2
        // ends here.
        error = "asset bundle index is too small for " + std::to_string(count) + " assets";
        return false;
    }
    std::vector<std::uint8_t> index;
    if (!source_->Read(fmt::kHeaderSize, indexSize, index)) {
        error = "cannot read the asset bundle index";
        return false;
    }

    std::vector<AssetEntry> entries;
    entries.reserve(count);
    std::set<std::pair<std::string_view, AssetKind>> seen;
    std::size_t pos = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string where = "asset bundle index entry " + std::to_string(i) + ": ";
        // pos never exceeds index.size(), so the subtraction cannot wrap.
        if (index.size() - pos < fmt::kEntryFixedSize) {
            error = where + "runs past the end of the index";
            return false;
        }
        const auto kind = AssetKindFromByte(index[pos]);
        if (!kind) {
            error = where + "unknown asset kind " + std::to_string(index[pos]);
            return false;
        }
        const auto nameSize = le::Read<std::uint16_t>(&index[pos + 2]);
        pos += 4;
        // Four fixed bytes are behind pos now; the name and the 16 bytes of offset and size must
        // still fit. A 7-byte name needs 23 bytes here.
        if (nameSize == 0 || index.size() - pos < nameSize + 16u) {
            error = where + (nameSize == 0 ? "empty name" : "name runs past the end of the index");
            return false;
        }
        AssetEntry entry;
        entry.kind = *kind;
        entry.name.assign(reinterpret_cast<const char*>(&index[pos]), nameSize);
        pos += nameSize;
        entry.offset = le::Read<std::uint64_t>(&index[pos]);
        entry.size = le::Read<std::uint64_t>(&index[pos + 8]);
        pos += 16;
        // Same wrap-free form as the size check above. With 100 data bytes, offset 90 and size 10
        // pass but size 11 fails; an empty asset may sit at offset 100.
        if (entry.offset > dataSize || entry.size > dataSize - entry.offset) {
            error = where + "\"" + entry.name + "\" lies outside the data";
            return false;
        }
        entries.push_back(std::move(entry));
    }
    if (pos != index.size()) {
        error = "asset bundle index has " + std::to_string(index.size() - pos) + " unused bytes";
        return false;
    }
    // The set holds views into the names, so it is filled only once the entries have reached their
    // final place in the vector. The same name may appear again under another kind.
    for (const auto& entry : entries) {
        if (!seen.emplace(entry.name, entry.kind).second) {
            error = "asset bundle holds \"" + entry.name + "\" (" + std::string(AssetKindName(entry.kind)) +
                    ") twice";
            return false;
        }
    }
    entries_ = std::move(entries);
    // Entry offsets count from the start of the data, so reads add this base. A 40-byte index puts
    // the data at byte 64.
    dataOffset_ = fmt::kHeaderSize + indexSize;
    dataSize_ = dataSize;
    return true;
}

const AssetEntry* AssetBundle::Find(std::string_view name, AssetKind kind) const {
    // A linear scan. The returned pointer refers into entries_, which does not change after
    // loading, so it lasts as long as the bundle.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const AssetEntry& e) { return e.kind == kind && e.name == name; });
    return it == entries_.end() ? nullptr : &*it;
}

const AssetEntry* AssetBundle::Find(std::string_view name) const {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const AssetEntry& e) { return e.name == name; });
    return it == entries_.end() ? nullptr : &*it;
}

std::optional<std::vector<std::uint8_t>> AssetBundle::ReadBytes(const AssetEntry& entry) const {
    if (!source_) return std::nullopt;
    // Entries were checked against the data size when the index was parsed;
    // the source checks the range again, so a foreign entry cannot read outside.
    if (entry.offset > dataSize_ || entry.size > dataSize_ - entry.offset) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    if (!source_->Read(dataOffset_ + entry.offset, entry.size, bytes)) return std::nullopt;
    return bytes;
}

// A kind that matches nothing gives an empty list, not nullopt. Each result points at its entry
// inside this bundle, so the bundle must outlive the results.
std::optional<std::vector<LoadedAsset>> AssetBundle::ReadAll(std::optional<AssetKind> kind) const {
    std::vector<LoadedAsset> assets;
    for (const auto& entry : entries_) {
        if (kind && entry.kind != *kind) continue;
        auto bytes = ReadBytes(entry);
        if (!bytes) return std::nullopt;
        assets.push_back({&entry, std::move(*bytes)});
    }
    return assets;
}

// entries_ is left alone, so entry pointers handed out earlier remain valid.
void AssetBundle::Unload() { source_.reset(); }

}  // namespace engine
