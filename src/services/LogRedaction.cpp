/*
 * Prepares JSON text for logging by replacing the values of secret keys at every depth with
 * kHiddenText. RedactedJson parses, Redact walks the tree in place, and IsSecretKey decides by key
 * name alone.
 */
#include "services/LogRedaction.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace orv {

namespace {

// Works on a lower-case copy, so "accessToken" matches "token" while "user_id" matches nothing.
// "inmd" and "payload" contain none of the listed words and need the exact test.
bool IsSecretKey(std::string key) {
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (key == "inmd" || key == "appkey" || key == "payload") return true;
    for (const char* word : {"token", "secret", "signature", "password", "key"})
        if (key.find(word) != std::string::npos) return true;
    return false;
}

void Redact(nlohmann::json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A secret key's value is replaced whole, even when it is an object or array.
            if (IsSecretKey(it.key())) *it = std::string(kHiddenText);
            else Redact(*it);
        }
    } else if (value.is_array()) {
        for (auto& item : value) Redact(item);
    }
}

}  // namespace

std::string RedactedJson(std::string_view json) {
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    // Text that does not parse has no keys to check, so all of it is hidden.
    if (parsed.is_discarded()) return std::string(kHiddenText);
    Redact(parsed);
    return parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace orv
