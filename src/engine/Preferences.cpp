/*
 * Loads a JSON file into a map when constructed, serves typed reads and edits from that map, and
 * writes it back when Save is called. Setters and deletions mark the map dirty, and a successful
 * Save clears the mark. Until then edits exist in memory only.
 */
#include "engine/Preferences.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Debug.h"

namespace engine {

Preferences::Preferences(std::string filePath) : path_(std::move(filePath)) { Load(); }

void Preferences::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON gives a discarded value instead of a throw; an empty
    // text ends up there too.
    nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Debug::LogError("Preferences: " + path_ + " is corrupt; starting with no preferences");
        return;
    }
    // Stored as {"key": {"int": 1}} / {"float": 0.5} / {"string": "x"}.
    for (auto it = root.begin(); it != root.end(); ++it) {
        const auto& v = it.value();
        // Entries of another shape are skipped one by one, so a bad entry does not lose the rest.
        if (!v.is_object() || v.size() != 1) continue;
        if (v.contains("int") && v["int"].is_number_integer()) values_[it.key()] = v["int"].get<int>();
        else if (v.contains("float") && v["float"].is_number()) values_[it.key()] = v["float"].get<float>();
        else if (v.contains("string") && v["string"].is_string()) values_[it.key()] = v["string"].get<std::string>();
    }
}

int Preferences::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float Preferences::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // The stored type must match, with no conversion: after SetInt("volume", 1),
    // GetFloat("volume", 0.5f) gives 0.5.
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void Preferences::SetInt(const std::string& key, int value) {
    values_[key] = value;
    dirty_ = true;
}

void Preferences::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    dirty_ = true;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_ = true;
}

void Preferences::DeleteKey(const std::string& key) {
    // Erasing a missing key changes nothing, so the dirty mark stays as it was.
    if (values_.erase(key)) dirty_ = true;
}

void Preferences::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

bool Preferences::Save() {
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (auto* i = std::get_if<int>(&value)) root[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&value)) root[key] = {{"float", *f}};
        else root[key] = {{"string", std::get<std::string>(value)}};
    }
    // Invalid UTF-8 in a text value is replaced rather than failing the save.
    std::string text = root.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The temporary file sits beside the target, so the rename stays within one directory.
    std::string temp = path_ + ".tmp";
    // Readable by the user only: the values include login records.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) ::fchmod(fd, 0600);  // an older temporary file keeps its mode otherwise
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    // Once fdopen succeeds, fclose also closes the descriptor; when it fails, the descriptor must
    // be closed here.
    if (fd >= 0 && !file) ::close(fd);
    bool ok = file != nullptr;
    if (ok) {
        ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // Each call stands left of the && so that it runs even after an earlier failure and the
        // stream still gets closed. The flush comes before fsync, which cannot see data left in
        // the stdio buffer.
        ok = std::fflush(file) == 0 && ok;
        ok = ::fsync(fileno(file)) == 0 && ok;
        ok = std::fclose(file) == 0 && ok;
    }
    if (ok) ok = std::rename(temp.c_str(), path_.c_str()) == 0;
    // dirty_ keeps its value on failure, so callers can still tell that changes are unsaved.
    if (!ok) {
        std::remove(temp.c_str());
        Debug::LogError("Preferences: cannot save " + path_);
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine
