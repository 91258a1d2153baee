// The login record: one login for the whole program, in static fields, and
// its storage in the stored preferences. The component registers itself as
// `instant` when created and loads the stored login when it starts.
//
// Stored keys (text values): "QBSDKMaster_id", "QBSDKInmd", "QBSDKAppKey",
// "QBSDKIsLogin" and "QBSDKIsGuest" ("True"/"False"), "QBSDKUserID".
// "glogin" is only read (by the logout).
#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"

namespace orv {

class VantorData : public engine::Component {
public:
    VantorData();
    ~VantorData() override;

    static VantorData* instant;
    static std::string getstring;  // raw JSON text of the last answer
    static bool isLogin;
    static bool isGuest;
    static std::string master_id;
    static std::string inmd;    // account token; the Apple user id after Apple sign-in
    static std::string appKey;  // application key; the Apple token after Apple sign-in
    static std::string user_id;
    static bool permanentGuest;
    static std::string running_number;
    static bool isUserLogout;

    // Reads the stored login. A stored flag that is not a boolean text
    // throws std::invalid_argument after the ids were read.
    static void loadLoginData();
    // Writes the six keys and saves the preferences file.
    static void saveLoginData();
    void f_GetData(const std::string& msg) { getstring = msg; }

    // "true" / "false" in any letter case, surrounding white space allowed;
    // anything else throws std::invalid_argument naming `what`.
    static bool ParseBooleanText(std::string_view text, std::string_view what);
    // Every static field back to its start value (test fixtures).
    static void Reset();

protected:
    void Start() override { loadLoginData(); }
};

}  // namespace orv
