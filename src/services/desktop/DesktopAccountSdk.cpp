/*
 * Records each launched activity, then looks for a rule with the same method name and hands its
 * answer to Deliver. Answer overwrites an existing rule, so there is at most one per call.
 */
#include "services/desktop/DesktopAccountSdk.h"

#include <algorithm>

#include "engine/Debug.h"

namespace orv {

void DesktopAccountSdk::LaunchActivity(const std::string& method, const std::vector<std::string>& args) {
    calls_.push_back({method, args});
    // Only the method is logged, since the arguments include the secret key.
    engine::Debug::Log("Account stand-in: " + method);
    auto rule = std::find_if(rules_.begin(), rules_.end(), [&](const Rule& r) { return r.call == method; });
    if (rule != rules_.end()) Deliver(rule->answer, rule->json, rule->afterFrames);
}

void DesktopAccountSdk::Answer(const std::string& call, const std::string& answer, const std::string& json,
                               int afterFrames) {
    auto rule = std::find_if(rules_.begin(), rules_.end(), [&](const Rule& r) { return r.call == call; });
    if (rule != rules_.end()) *rule = {call, answer, json, afterFrames};
    else rules_.push_back({call, answer, json, afterFrames});
}

}  // namespace orv
