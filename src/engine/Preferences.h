// Stored preferences: int, float and text values by key, kept in
// "<persistent data folder>/prefs.json". Save writes a temporary file,
// flushes it to disk and renames it over the old one, so a crash leaves
// either the old or the new file. A missing file is empty; an unreadable or
// corrupt one is reported in the error log and treated as empty.
// The file is readable and writable by the user only (mode 0600).
// A key holds one type; getters of another type give the default.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

class Preferences {
public:
    explicit Preferences(std::string filePath);

    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = {}) const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Returns false (and logs an error) when the file cannot be written.
    bool Save();
    // Unsaved changes exist.
    bool dirty() const { return dirty_; }
    const std::string& filePath() const { return path_; }

private:
    void Load();
    using Value = std::variant<int, float, std::string>;
    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};

}  // namespace engine
