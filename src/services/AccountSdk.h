// The publisher's account SDK as the game sees it. On the phone each call
// starts one of the SDK's activities through its activity controller class
// (the current activity goes first; the implementation adds it). The SDK
// answers later by naming one of the answer methods of the game's SDK
// component (VantorSDK) with a JSON text; implementations deliver those
// answers through AccountSdk::Deliver on the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orv {

class AccountSdk {
public:
    virtual ~AccountSdk() = default;
    // method: "launchActivity_Login", ...; args: every text after the activity.
    virtual void LaunchActivity(const std::string& method, const std::vector<std::string>& args) = 0;

    // Where answers go: (answer method, JSON text). Set by VantorSDK.
    using AnswerSink = std::function<void(const std::string& answerMethod, const std::string& json)>;
    static void SetAnswerSink(AnswerSink sink);
    // Hands an answer to the sink, on the main thread (a message).
    static void Deliver(const std::string& answerMethod, const std::string& json, int afterFrames = 0);
};

}  // namespace orv
