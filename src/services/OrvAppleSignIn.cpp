/*
 * Runs the web token exchange as two chained routines over static state. SendOAuthLogin makes sure
 * a tempcode exists, waits, and starts GetOAuthToken, which sends the prepared mWebGet and lets
 * TakeTokenAnswer store the id and token. Since the state is static, there is one login at a time
 * for the whole program.
 */
#include "services/OrvAppleSignIn.h"

#include <cstdio>
#include <random>
#include <stdexcept>

#include "engine/Debug.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"
#include "scheduler/Coroutines.h"
#include "services/LogRedaction.h"

namespace orv {

bool OrvAppleSignIn::mIsLoggedIn = false;
std::string OrvAppleSignIn::mId, OrvAppleSignIn::mToken, OrvAppleSignIn::tempcode;
std::shared_ptr<engine::WebRequest> OrvAppleSignIn::mWebGet;

namespace {

std::string NewGuidText() {
    std::random_device device;
    std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device());
    const std::uint64_t a = random(), b = random();
    char text[37];
    // Lays out 36 characters plus the terminator in the form of a version 4 UUID. The mask and
    // 0x8000 set the variant bits: top bits 0xFFFF become 0xBFFF, so the fourth group starts with
    // 8, 9, a or b.
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0x0FFF),
                  static_cast<unsigned>(((b >> 48) & 0x3FFF) | 0x8000),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return text;
}

}  // namespace

void OrvAppleSignIn::Login(const Callback&) {
    mIsLoggedIn = false;
    engine::Debug::Log("[AppleSignInManager] Calling LogIn");
}

engine::Routine OrvAppleSignIn::SendOAuthLogin(Callback callback) {
    co_yield engine::NextFrame{};
    // A code that is already there is reused, so repeated calls keep the same one until it is
    // cleared.
    if (tempcode.empty()) tempcode = NewGuidText();
    // The code stands for the login until the token is fetched: not logged.
    engine::Debug::Log("[AppleSignInManager] tempcode = " + std::string(kHiddenText));
    co_yield engine::WaitRealSeconds{WAIT_FOR_SECONDS_GET_TOKEN};
    Coroutines::Start(GetOAuthToken(std::move(callback)));
}

bool OrvAppleSignIn::TakeTokenAnswer(const std::string& answer) {
    const auto amp = answer.find('&');
    // Requires exactly one separator: "7&abc" gives id 7 and token abc, while "7", "7&a&b", "&abc"
    // and "7&0" are refused. A refusal leaves the stored state as it was.
    if (amp == std::string::npos || answer.find('&', amp + 1) != std::string::npos) return false;
    std::string id = answer.substr(0, amp), token = answer.substr(amp + 1);
    if (id.empty() || token == "0") return false;
    mId = std::move(id);
    mToken = std::move(token);
    mIsLoggedIn = true;
    return true;
}

engine::Routine OrvAppleSignIn::GetOAuthToken(Callback callback) {
    if (!mWebGet) throw std::logic_error("GetOAuthToken: no token request (mWebGet is empty)");
    engine::WebRequests::Default().Send(mWebGet);
    co_yield std::shared_ptr<engine::AsyncOperation>(mWebGet);
    const std::string answer = mWebGet->Text();
    engine::Debug::Log("[AppleSignInManager] mWebGet = " + std::string(kHiddenText));
    if (!TakeTokenAnswer(answer)) {
        if (callback) callback("Web Login fail");
        else tempcode.clear();
    }
    // The request serves one exchange; a new one must be set before the next call, which throws
    // otherwise.
    mWebGet.reset();
}

void OrvAppleSignIn::Reset() {
    mIsLoggedIn = false;
    mId.clear();
    mToken.clear();
    tempcode.clear();
    mWebGet.reset();
}

}  // namespace orv
