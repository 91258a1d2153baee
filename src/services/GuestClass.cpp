/*
 * Turns account service answers into plain text fields and looks up the device's own network
 * address. Both JSON readers parse without exceptions and go through Field and AsText, so they
 * treat missing, null and non-text values alike.
 */
#include "services/GuestClass.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace orv {

namespace {

std::string AsText(const nlohmann::json& value) {
    // Strings are taken directly because dump would keep their quotes. Other values use their JSON
    // form: 7 becomes "7" and true becomes "true". The replace handler keeps dump from throwing on
    // invalid UTF-8.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Field(const nlohmann::json& object, const char* key) {
    // Uses find because operator[] on a const object requires the key to exist.
    auto it = object.find(key);
    return it == object.end() ? std::string() : AsText(*it);
}

// Opening a datagram socket shows whether the system supports the family; nothing is sent.
bool SystemHasIPv6() {
    int s = ::socket(AF_INET6, SOCK_DGRAM, 0);
    if (s < 0) return false;
    ::close(s);
    return true;
}

}  // namespace

std::optional<GuestClass> GuestClass::FromJson(std::string_view json) {
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    GuestClass g;
    g.error_code = Field(parsed, "error_code");
    g.master_id = Field(parsed, "master_id");
    g.inmd = Field(parsed, "inmd");
    g.user_id = Field(parsed, "user_id");
    g.running_number = Field(parsed, "running_number");
    g.date = Field(parsed, "date");
    g.appKey = Field(parsed, "appKey");
    g.isGuest = Field(parsed, "isGuest");
    // Field gives "" for an absent, a null and an empty value alike, so this flag records the
    // difference. Testing contains first keeps operator[] from adding the key.
    g.hasIsGuest = parsed.contains("isGuest") && !parsed["isGuest"].is_null();
    return g;
}

// Parses the whole text on each call; to read several account fields, FromJson parses once.
std::string JsonTextField(std::string_view json, const std::string& key) {
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return {};
    return Field(parsed, key.c_str());
}

std::optional<std::string> GetIP(ADDRESSFAM family) {
    if (family == ADDRESSFAM::IPv6 && !SystemHasIPv6()) return std::nullopt;
    const int wanted = family == ADDRESSFAM::IPv4 ? AF_INET : AF_INET6;
    std::string result;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return result;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before the
        // family is read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != wanted) continue;
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = wanted == AF_INET ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr)
                                            : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ifa_addr)->sin6_addr);
        // Each match overwrites the one before, so the last in the system's list is returned. The
        // buffer has the IPv6 length, which also fits IPv4.
        if (::inet_ntop(wanted, raw, text, sizeof text)) result = text;
    }
    ::freeifaddrs(list);
    return result;
}

}  // namespace orv
