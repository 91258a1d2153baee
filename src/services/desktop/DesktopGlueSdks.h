// Desktop stand-ins of the games sign-in, the offer wall and the
// attribution service: they record what they are told and answer from their
// settings. None logs a key, token or code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/AttributionSdk.h"
#include "services/GamesSignInSdk.h"
#include "services/OfferWallSdk.h"

namespace orv {

// A sign-in that can be steered: set the public fields, call Authenticate, and the user's texts
// become readable once its posted message has run.
class DesktopGamesSignIn final : public GamesSignInSdk {
public:
    // Settings that decide the outcome, the user's texts and the delay in frames.
    bool authenticates = true;
    std::string userName = "Stand-in Player", userId = "g-10001", serverAuthCode = "stand-in-auth-code";
    int afterFrames = 1;
    // Records what the caller configured; Authenticate does not look at these.
    bool requestIdToken = false, requestServerAuthCode = false, forceRefresh = true, debugLog = false, active = false;

    void Configure(bool idToken, bool serverCode, bool refresh) override {
        requestIdToken = idToken;
        requestServerAuthCode = serverCode;
        forceRefresh = refresh;
    }
    void SetDebugLog(bool enabled) override { debugLog = enabled; }
    void Activate() override { active = true; }
    void Authenticate(std::function<void(bool success)> done) override;
    bool IsAuthenticated() const override { return authenticated_; }
    // This and the two methods below give an empty text until sign-in has succeeded, and again
    // after SignOut.
    std::string UserName() const override { return authenticated_ ? userName : ""; }
    std::string UserId() const override { return authenticated_ ? userId : ""; }
    std::string ServerAuthCode() const override { return authenticated_ ? serverAuthCode : ""; }
    void SignOut() override { authenticated_ = false; }

private:
    // Follows `authenticates` only when a posted sign-in completes, so changing the setting alone
    // signs nobody in or out.
    bool authenticated_ = false;
};

// Turns every call into one line of text, in call order, so that a test can compare whole lines.
class DesktopOfferWall final : public OfferWallSdk {
public:
    std::vector<std::string> calls;  // one line per call, e.g. "level 5"
    void SetUserId(const std::string& id) override { calls.push_back("user " + id); }
    void SetUserLevel(int level) override { calls.push_back("level " + std::to_string(level)); }
    void TrackEvent(const std::string& category, const std::string& name, std::int64_t value) override {
        // Gives, for example, "event shop open 1".
        calls.push_back("event " + category + " " + name + " " + std::to_string(value));
    }
    void TrackPurchase(const std::string& productId, const std::string& currency, double price,
                       const std::string& orderId) override;
};

// Keeps the latest settings and each logged text, but sends nothing anywhere.
class DesktopAttribution final : public AttributionSdk {
public:
    bool initialised = false, tracking = false, debugMode = false;
    std::string appId, currencyCode;
    // Not owned; it is only stored here and is not called by this class.
    AttributionReceiver* receiver = nullptr;
    std::vector<std::string> sdkLog;

    void Init(const std::string& key, const std::string& id, AttributionReceiver* r) override {
        // True as soon as a key, an id or a receiver is given; three empty values leave it false.
        // The key itself is not kept.
        initialised = !key.empty() || !id.empty() || r;
        appId = id;
        receiver = r;
    }
    void StartTracking() override { tracking = true; }
    void SetCurrencyCode(const std::string& code) override { currencyCode = code; }
    void SetDebugMode(bool enabled) override { debugMode = enabled; }
    void Log(const std::string& text) override;
};

}  // namespace orv
