/*
 * Loads JSON into one flat map of dotted keys and reads typed values back out of it. A file goes
 * through the text loader, which parses it, checks that the root is an object and then flattens it
 * over what is already stored. Each typed getter looks up the key and checks which type the
 * variant holds, so a mismatch ends in the caller's fallback rather than an exception.
 */
#include "engine/Settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Debug.h"

namespace engine {

namespace {

// The node must be a JSON object, since it.key() throws on iterators of other kinds. A null or an
// empty object writes nothing, so a value stored earlier under that key stays.
void Flatten(const nlohmann::json& node, const std::string& prefix, std::map<std::string, Settings::Value>& out) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        // At the root the prefix is empty and the key is used bare; below it, "a" and "b" give
        // "a.b". A literal key "a.b" lands on the same entry, and the one visited last wins.
        std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        const auto& v = it.value();
        if (v.is_object()) Flatten(v, key, out);
        else if (v.is_boolean()) out[key] = v.get<bool>();
        else if (v.is_number_integer()) out[key] = v.get<std::int64_t>();
        else if (v.is_number()) out[key] = v.get<double>();
        else if (v.is_string()) out[key] = v.get<std::string>();
        else if (!v.is_null()) out[key] = v.dump();  // arrays are kept as their JSON text
    }
}

}  // namespace

bool Settings::LoadText(const std::string& json) {
    // The false turns parse exceptions off; bad JSON comes back as a discarded value, tested next,
    // before values_ has been touched.
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Debug::LogError("Settings: not a JSON object");
        return false;
    }
    Flatten(root, "", values_);
    return true;
}

bool Settings::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("Settings: cannot read " + path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str());
}

std::optional<Settings::Value> Settings::Get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool Settings::GetBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
    return fallback;
}

std::int64_t Settings::GetInt(const std::string& key, std::int64_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* i = std::get_if<std::int64_t>(&it->second)) return *i;
    // A double counts only if the round trip through an integer leaves it unchanged: 3.0 gives 3,
    // while 3.5 gives the fallback.
    if (auto* d = std::get_if<double>(&it->second)) {
        auto i = static_cast<std::int64_t>(*d);
        return static_cast<double>(i) == *d ? i : fallback;
    }
    return fallback;
}

double Settings::GetDouble(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* d = std::get_if<double>(&it->second)) return *d;
    // Integers beyond 2^53 may be rounded here, as a double cannot hold them all exactly.
    if (auto* i = std::get_if<std::int64_t>(&it->second)) return static_cast<double>(*i);
    return fallback;
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

}  // namespace engine
