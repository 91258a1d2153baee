// Runtime settings: a flat key/value store. Loaded from a JSON file at start
// (nested objects become dotted keys: {"paths": {"data": "x"}} is
// "paths.appData"); tests set values directly. Getters never throw: a missing key
// or a value of another type gives the default.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class Settings {
public:
    using Value = std::variant<bool, std::int64_t, double, std::string>;

    // Merges the file's values over the current ones. Returns false (and
    // logs an error) when the file cannot be read or is not a JSON object.
    bool LoadFile(const std::string& path);
    // Same for JSON text.
    bool LoadText(const std::string& json);

    void Set(const std::string& key, bool value) { values_[key] = value; }
    void Set(const std::string& key, int value) { values_[key] = static_cast<std::int64_t>(value); }
    void Set(const std::string& key, std::int64_t value) { values_[key] = value; }
    void Set(const std::string& key, double value) { values_[key] = value; }
    void Set(const std::string& key, const char* value) { values_[key] = std::string(value); }
    void Set(const std::string& key, std::string value) { values_[key] = std::move(value); }
    void Remove(const std::string& key) { values_.erase(key); }

    bool Has(const std::string& key) const { return values_.count(key) != 0; }
    bool GetBool(const std::string& key, bool fallback = false) const;
    // Integers accept whole-numbered doubles; doubles accept integers.
    std::int64_t GetInt(const std::string& key, std::int64_t fallback = 0) const;
    double GetDouble(const std::string& key, double fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = {}) const;
    std::optional<Value> Get(const std::string& key) const;

    const std::map<std::string, Value>& values() const { return values_; }

private:
    std::map<std::string, Value> values_;
};

}  // namespace engine
