/*
 * Converts bundle lists between JSON text and BundleContainer. Parsing runs without JSON
 * exceptions; the member readers then throw Malformed, which ParseBundleContainer turns into an
 * empty result and a reason, so one bad entry rejects the whole list.
 */
#include "resources/BundleList.h"

#include <nlohmann/json.hpp>

namespace orv {

namespace {

using Json = nlohmann::json;

struct Malformed {
    std::string why;
};

template <typename T>
void Read(const Json& object, const char* key, T& out) {
    const auto it = object.find(key);
    // Null counts as missing, so out keeps its default.
    if (it == object.end() || it->is_null()) return;
    try {
        out = it->template get<T>();
    } catch (const Json::exception&) {
        throw Malformed{std::string("member \"") + key + "\" has the wrong type"};
    }
}

void ReadInteger(const Json& object, const char* key, std::int64_t& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    // Stricter than Read, whose conversion would accept 2.5 or true as a number.
    if (it->is_number_integer()) {
        // The parser stores non-negative integers as unsigned; values from 2^63 up wrap to
        // negative.
        out = it->is_number_unsigned() ? static_cast<std::int64_t>(it->get<std::uint64_t>()) : it->get<std::int64_t>();
        return;
    }
    throw Malformed{std::string("member \"") + key + "\" is not an integer"};
}

BundleInfo ReadBundle(const Json& object) {
    if (!object.is_object()) throw Malformed{"a bundle entry is not an object"};
    BundleInfo info;
    Read(object, "name", info.name);
    Read(object, "path", info.path);
    ReadInteger(object, "crc", info.crc);
    ReadInteger(object, "size", info.size);
    Read(object, "late", info.late);
    Read(object, "assets", info.assets);
    Read(object, "dependencies", info.dependencies);
    return info;
}

}  // namespace

std::optional<BundleContainer> ParseBundleContainer(std::string_view text, std::string* error) {
    // *error is left untouched here, which lets a caller tell empty text from malformed text.
    if (text.empty()) return std::nullopt;
    const auto fail = [error](std::string why) -> std::optional<BundleContainer> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("not a JSON object");
    try {
        BundleContainer container;
        Read(doc, "version", container.version);
        if (const auto bundles = doc.find("bundles"); bundles != doc.end() && !bundles->is_null()) {
            if (!bundles->is_object()) return fail("member \"bundles\" is not an object");
            // The map key comes from the JSON key and is not compared with the entry's "name"
            // member.
            for (const auto& [key, value] : bundles->items()) container.bundles[key] = ReadBundle(value);
        }
        return container;
    } catch (const Malformed& m) {
        return fail(m.why);
    }
}

std::string WriteBundleContainer(const BundleContainer& container) {
    // Starts as an object so that a container without bundles writes {} rather than null, which
    // keeps the member's type.
    Json bundles = Json::object();
    for (const auto& [key, info] : container.bundles)
        bundles[key] = Json{{"assets", info.assets}, {"crc", info.crc},     {"dependencies", info.dependencies},
                            {"late", info.late},     {"name", info.name},   {"path", info.path},
                            {"size", info.size}};
    // dump throws when a string is not valid UTF-8.
    return Json{{"bundles", bundles}, {"version", container.version}}.dump(2);
}

std::int32_t AddAsCount32(std::int32_t total, std::int64_t size) {
    // Unsigned addition wraps where signed would be undefined: 2147483647 + 1 gives -2147483648,
    // and a size of 4294967296 adds 0.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(total) + static_cast<std::uint32_t>(size));
}

}  // namespace orv
