/*
 * Gives the desktop platform the JSON script by which it answers account and store calls, either
 * the built-in text or a file named by the caller. Exceptions from either route stop here and
 * become a line on stderr and a false result, which the development run turns into exit code 1.
 */
#include "DemoServices.h"

#include <cstdio>
#include <exception>

#include "services/LoginScene.h"
#include "services/desktop/DesktopPlatform.h"

namespace {

// A guest login answered three frames after the SDK call, and a store with
// two point packs whose purchases succeed.
constexpr const char* kDemoScript = R"({
  "account": [
    {"on": "launchActivity_GuestLogin", "answer": "loginGuestCallBack",
     "with": {"master_id": "demo-guest", "user_id": "demo-user", "isGuest": "true"}, "afterFrames": 3},
    {"on": "launchActivity_Login", "answer": "loginCallBackFailure",
     "with": {"errorMessage": "the demo has no publisher accounts"}, "afterFrames": 3}
  ],
  "store": {"store": "GooglePlay", "products": [{"id": "demo.points.100"}, {"id": "demo.points.500"}]}
})";

}  // namespace

bool InstallDemoServices(const std::string& scriptFile) {
    try {
        // With a file given, the built-in answers are not installed at all, so the file has to
        // cover every call the run needs.
        if (scriptFile.empty()) orv::DesktopPlatform::InstallScript(kDemoScript);
        else orv::DesktopPlatform::InstallScriptFile(scriptFile);
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "client: %s\n", e.what());
        return false;
    }
}

void CreateDemoLoginScene() { orv::CreateLoginObjects(); }
