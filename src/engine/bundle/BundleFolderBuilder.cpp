/*
 * Walks a folder and feeds each source file to a bundle writer. A file is classified by its
 * ending, read, validated and, if it is a sprite, converted from JSON to an encoded record before
 * it is added. Texture references of sprites are gathered on the way and checked once all files
 * are in. The first problem throws, and the writer then still holds the files added before it.
 */
#include "engine/bundle/BundleFolderBuilder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/bundle/SpriteRecord.h"

namespace engine {

namespace {

struct Ending {
    std::string_view suffix;
    AssetKind kind;
};

// Longest endings first so ".sprite.json" wins over ".json".
constexpr std::array<Ending, 11> kEndings = {{
    {".particle.json", AssetKind::ParticleTemplate},
    {".sprite.json", AssetKind::Sprite},
    {".prefab.json", AssetKind::Prefab},
    {".bytes", AssetKind::TextAsset},
    {".json", AssetKind::DataObject},
    {".png", AssetKind::Texture},
    {".wav", AssetKind::AudioClip},
    {".ogg", AssetKind::AudioClip},
    {".txt", AssetKind::TextAsset},
    {".ttf", AssetKind::Font},
    {".otf", AssetKind::Font},
}};

std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // Stream buffer iterators copy raw bytes without skipping whitespace. An empty file gives an
    // empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The length is tested first so the comparison stays inside the buffer: "WAVE" at 8 needs at least
// 12 bytes.
bool StartsWith(const std::vector<std::uint8_t>& bytes, std::string_view prefix, std::size_t at = 0) {
    return bytes.size() >= at + prefix.size() && std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

nlohmann::json ParseJson(const std::vector<std::uint8_t>& bytes, const std::string& file) {
    // The false argument turns off parse exceptions; bad input comes back as a discarded value, so
    // the error can name the file.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded()) throw std::runtime_error(file + ": not valid JSON");
    return json;
}

std::vector<std::uint8_t> SpriteFromJson(const nlohmann::json& json, const std::string& file) {
    // A missing "rect" becomes an empty array, which fails the size test below.
    const auto& rect = json.value("rect", nlohmann::json::array());
    if (!json.contains("texture") || !json["texture"].is_string() || !rect.is_array() || rect.size() != 4) {
        throw std::runtime_error(file + ": a sprite needs \"texture\" (text) and \"rect\" ([x, y, width, height])");
    }
    SpriteRecord record;
    record.texture = json["texture"].get<std::string>();
    // Reading text as a float throws, and the throw for a malformed pivot also lands in the catch,
    // so both end in the same message with the file name. Without a pivot the record keeps its
    // default.
    try {
        record.rect = Rect(rect[0].get<float>(), rect[1].get<float>(), rect[2].get<float>(), rect[3].get<float>());
        if (json.contains("pivot")) {
            const auto& pivot = json["pivot"];
            if (!pivot.is_array() || pivot.size() != 2) throw std::runtime_error("pivot");
            record.pivot = Vector2(pivot[0].get<float>(), pivot[1].get<float>());
        }
    } catch (const std::exception&) {
        throw std::runtime_error(file + ": sprite rectangle and pivot must be numbers");
    }
    return record.Encode();
}

// Signatures and syntax only. Text, fonts and sprites pass through the default case; sprites are
// parsed by the caller, which needs the JSON anyway.
void Validate(AssetKind kind, const std::vector<std::uint8_t>& bytes, const std::string& file) {
    switch (kind) {
        case AssetKind::Texture:
            if (!StartsWith(bytes, "\x89PNG\r\n\x1a\n")) throw std::runtime_error(file + ": not a PNG file");
            break;
        case AssetKind::AudioClip:
            // Both marks are needed for WAV, since RIFF is a container for other formats too.
            if (!(StartsWith(bytes, "RIFF") && StartsWith(bytes, "WAVE", 8)) && !StartsWith(bytes, "OggS")) {
                throw std::runtime_error(file + ": not a WAV or OGG file");
            }
            break;
        case AssetKind::Prefab:
        case AssetKind::DataObject:
        case AssetKind::ParticleTemplate:
            ParseJson(bytes, file);
            break;
        default:
            break;
    }
}

}  // namespace

std::optional<BundleSourceName> ClassifyBundleSource(const std::filesystem::path& relative) {
    const std::string path = relative.generic_string();
    for (const auto& ending : kEndings) {
        // The path must be longer than the ending, so a bare ".png" gets no kind instead of an
        // empty name. "ui/hero.sprite.json" matches before ".json" and gives "ui/hero". The match
        // is case-sensitive.
        if (path.size() > ending.suffix.size() && path.ends_with(ending.suffix)) {
            return BundleSourceName{path.substr(0, path.size() - ending.suffix.size()), ending.kind};
        }
    }
    return std::nullopt;
}

void AddBundleFolder(const std::filesystem::path& folder, AssetBundleWriter& writer) {
    if (!std::filesystem::is_directory(folder)) throw std::runtime_error(folder.string() + " is not a folder");
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        // Only the file's own name is tested, so files inside a folder whose name starts with a
        // dot are still taken.
        if (item.is_regular_file() && item.path().filename().string().front() != '.') files.push_back(item.path());
    }
    // Directory iteration has no defined order; sorting gives the same bundle layout for the same
    // files.
    std::sort(files.begin(), files.end());

    std::vector<std::pair<std::string, std::string>> spriteTextures;  // (sprite file, texture name)
    for (const auto& path : files) {
        const auto relative = std::filesystem::relative(path, folder);
        const std::string file = relative.generic_string();
        auto source = ClassifyBundleSource(relative);
        if (!source) throw std::runtime_error(file + ": unknown file ending (no asset kind)");
        auto bytes = ReadWhole(path);
        Validate(source->kind, bytes, file);
        if (source->kind == AssetKind::Sprite) {
            const auto json = ParseJson(bytes, file);
            bytes = SpriteFromJson(json, file);
            // Read after SpriteFromJson, which has made sure that "texture" exists and is text.
            spriteTextures.emplace_back(file, json["texture"].get<std::string>());
        }
        try {
            // Two files can map to one asset, such as "a.wav" and "a.ogg", and the writer then
            // throws. The catch turns that into a runtime_error naming the file.
            writer.Add(source->name, source->kind, std::move(bytes));
        } catch (const std::invalid_argument& e) {
            throw std::runtime_error(file + ": " + e.what());
        }
    }
    // Checked last because a sprite can sort before its texture: "ui/a.sprite.json" comes before
    // "ui/atlas.png".
    for (const auto& [file, texture] : spriteTextures) {
        if (!writer.Contains(texture, AssetKind::Texture)) {
            throw std::runtime_error(file + ": texture \"" + texture + "\" is not in the folder");
        }
    }
}

}  // namespace engine
