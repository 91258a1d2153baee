/*
 * Keeps the one login record in static fields and copies it to and from the engine's preferences.
 * Other classes change the fields directly and then call saveLoginData, so a change that is not
 * followed by a save lasts only until the program ends or the record is loaded again. Loading and
 * saving both need a running engine.
 */
#include "services/VantorData.h"

#include <cctype>
#include <stdexcept>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"

namespace orv {

VantorData* VantorData::instant = nullptr;
std::string VantorData::getstring;
bool VantorData::isLogin = false;
bool VantorData::isGuest = false;
std::string VantorData::master_id;
std::string VantorData::inmd;
std::string VantorData::appKey;
std::string VantorData::user_id;
bool VantorData::permanentGuest = false;
std::string VantorData::running_number;
bool VantorData::isUserLogout = false;

namespace {

// Throws std::logic_error without an engine, so a login is never dropped silently.
engine::Preferences& prefs() {
    auto* e = engine::Engine::Current();
    if (!e) throw std::logic_error("the login record needs a running engine");
    return e->prefs();
}

// ParseBooleanText reads these texts back, since it ignores letter case.
const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

VantorData::VantorData() { instant = this; }

// If a second component was created meanwhile, `instant` points to that one and must stay.
VantorData::~VantorData() {
    if (instant == this) instant = nullptr;
}

// Trims first, then compares the whole text: " TRUE " becomes "TRUE" and gives true, while "1" or
// an empty text throws. The casts to unsigned char are needed because the character functions are
// undefined for negative values.
bool VantorData::ParseBooleanText(std::string_view text, std::string_view what) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // Only the text is lowered, so `word` must be given in lower case.
    auto equalsIgnoringCase = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
        return true;
    };
    if (equalsIgnoringCase("true")) return true;
    if (equalsIgnoringCase("false")) return false;
    throw std::invalid_argument(std::string(what) + " is not a boolean text: \"" + std::string(text) + "\"");
}

void VantorData::loadLoginData() {
    auto& p = prefs();
    master_id = p.GetString("QBSDKMaster_id");
    inmd = p.GetString("QBSDKInmd");
    appKey = p.GetString("QBSDKAppKey");
    user_id = p.GetString("QBSDKUserID");
    const std::string storedLogin = p.GetString("QBSDKIsLogin");
    // No stored flag means no login was saved yet; the guest flag is then not read at all.
    if (storedLogin.empty()) {
        isLogin = isGuest = false;
        return;
    }
    // Both flags are parsed before either is assigned, so a bad guest text cannot leave a new
    // login flag beside an old guest flag.
    const bool login = ParseBooleanText(storedLogin, "QBSDKIsLogin");
    const bool guest = ParseBooleanText(p.GetString("QBSDKIsGuest"), "QBSDKIsGuest");
    isLogin = login;
    isGuest = guest;
    engine::Debug::Log("VantorSDK - Normal Load Login Data");
}

void VantorData::saveLoginData() {
    auto& p = prefs();
    p.SetString("QBSDKMaster_id", master_id);
    p.SetString("QBSDKInmd", inmd);
    p.SetString("QBSDKAppKey", appKey);
    p.SetString("QBSDKIsLogin", BoolText(isLogin));
    p.SetString("QBSDKIsGuest", BoolText(isGuest));
    p.SetString("QBSDKUserID", user_id);
    p.Save();
}

// Touches only memory: the stored keys stay, and a living component is no longer registered.
void VantorData::Reset() {
    instant = nullptr;
    getstring.clear();
    isLogin = isGuest = permanentGuest = isUserLogout = false;
    master_id.clear();
    inmd.clear();
    appKey.clear();
    user_id.clear();
    running_number.clear();
}

}  // namespace orv
