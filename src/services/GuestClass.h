// The fields of one account service answer, all texts. A field the answer
// lacks (or holds as null) is empty; numbers and booleans become their JSON
// text. Also the device address lookup used by the Facebook login.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv {

struct GuestClass {
    std::string error_code, master_id, inmd, user_id, running_number, date, appKey, isGuest;
    bool hasIsGuest = false;  // the answer carries "isGuest"

    // Empty when the text is not a JSON object.
    static std::optional<GuestClass> FromJson(std::string_view json);
};

// The value of one key of a JSON object text as text ("" when absent or the
// text is not a JSON object).
std::string JsonTextField(std::string_view json, const std::string& key);

enum class ADDRESSFAM { IPv4 = 0, IPv6 = 1 };

// The last unicast address of that family over every interface (loopback
// included), "" when there is none; empty for IPv6 on a system without it.
std::optional<std::string> GetIP(ADDRESSFAM family);

}  // namespace orv
