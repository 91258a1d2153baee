// Desktop stand-in of the account SDK. It records every call and answers
// through the same path as the phone (AccountSdk::Deliver) by rules: "on
// <call> answer <answer method> with <json> after <frames> frames". The
// first rule for a call answers it; a call without a rule gets no answer.
// It never opens a network connection and never logs the call's texts.
#pragma once

#include <string>
#include <vector>

#include "services/AccountSdk.h"

namespace orv {

class DesktopAccountSdk final : public AccountSdk {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
    };
    struct Rule {
        std::string call, answer, json;
        int afterFrames = 1;
    };

    void LaunchActivity(const std::string& method, const std::vector<std::string>& args) override;

    // Adds a rule; a later rule for the same call replaces it.
    void Answer(const std::string& call, const std::string& answer, const std::string& json, int afterFrames = 1);
    void ClearRules() { rules_.clear(); }
    const std::vector<Call>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

private:
    std::vector<Rule> rules_;
    std::vector<Call> calls_;
};

}  // namespace orv
