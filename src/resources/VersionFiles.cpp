/*
 * Turns JSON text into records and answers simple questions about them. Both parsers go through
 * ParseList, which checks size, syntax, array shape and then the entries in turn, stopping at the
 * first failure with error set and no records. An accepted empty array gives no records either, so
 * only ok() tells the two apart. VersionMap and FindDownloadUrl work on the parsed records and
 * settle duplicates in opposite ways: the last ExeVer wins, but the first Platform.
 */
#include "resources/VersionFiles.h"

#include <nlohmann/json.hpp>

namespace orv {

namespace {

using Json = nlohmann::json;

// Reads an array of objects, each with the two text members; anything else
// ends in an error naming the first problem.
template <typename Record, typename Fill>
ParsedList<Record> ParseList(std::string_view text, const char* first, const char* second, Fill fill) {
    ParsedList<Record> out;
    if (text.size() > kMaxVersionFileBytes) {
        out.error = "file of " + std::to_string(text.size()) + " bytes is over the limit of " +
                    std::to_string(kMaxVersionFileBytes);
        return out;
    }
    // With exceptions off, malformed text comes back as a discarded value, which the next check
    // turns into an error.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        out.error = "not valid JSON";
        return out;
    }
    if (!doc.is_array()) {
        out.error = "not a JSON array";
        return out;
    }
    out.records.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const Json& entry = doc[i];
        const auto a = entry.is_object() ? entry.find(first) : entry.end();
        const auto b = entry.is_object() ? entry.find(second) : entry.end();
        if (!entry.is_object() || a == entry.end() || b == entry.end() || !a->is_string() || !b->is_string()) {
            // One bad entry drops the good ones before it: a fault in entry 2 also discards 0 and
            // 1.
            out.records.clear();
            out.error = "entry " + std::to_string(i) + " lacks the text members \"" + first + "\" and \"" + second + "\"";
            return out;
        }
        out.records.push_back(fill(a->template get<std::string>(), b->template get<std::string>()));
    }
    return out;
}

}  // namespace

ParsedList<VersionData> ParseVersionFile(std::string_view text) {
    return ParseList<VersionData>(text, "ExeVer", "DataVer",
                                  [](std::string a, std::string b) { return VersionData{std::move(a), std::move(b)}; });
}

ParsedList<APPPathData> ParseDownloadPathFile(std::string_view text) {
    return ParseList<APPPathData>(text, "Platform", "Url",
                                  [](std::string a, std::string b) { return APPPathData{std::move(a), std::move(b)}; });
}

std::map<std::string, std::string> VersionMap(const std::vector<VersionData>& records) {
    std::map<std::string, std::string> map;
    // Assignment overwrites an earlier DataVer; emplace would keep the first one instead.
    for (const VersionData& r : records) map[r.ExeVer] = r.DataVer;
    return map;
}

std::optional<std::string> FindDownloadUrl(const std::vector<APPPathData>& records, std::string_view platform) {
    for (const APPPathData& r : records)
        if (r.Platform == platform) return r.Url;
    return std::nullopt;
}

std::string UnsafeFolderNameReason(std::string_view name) {
    if (name.empty()) return "empty";
    if (name == "." || name == "..") return "not a folder name";
    for (char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character; unsigned it is 195.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\') return "contains a path separator";
        if (u < 0x20 || u == 0x7f) return "contains a control character";
    }
    // Refuses two dots anywhere in the name: "1..2" fails, "1.0.2" passes.
    if (name.find("..") != std::string_view::npos) return "contains \"..\"";
    return {};
}

}  // namespace orv
