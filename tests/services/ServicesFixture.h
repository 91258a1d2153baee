// A fresh engine with its own folders and a manual clock, the desktop
// stand-ins installed, and a Lua state with the services bound whose calls
// by name ("Game.QuilloLoginSuccess") reach it. Every static of the
// services starts clean.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/TempDir.h"
#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Settings.h"
#include "luabind/State.h"
#include "scheduler/Coroutines.h"
#include "scripthost/LuaHelperHost_lua.h"
#include "services/CashFlowManager.h"
#include "services/OrvAppleSignIn.h"
#include "services/ServiceMessages.h"
#include "services/ServicePlatform.h"
#include "services/Services_lua.h"
#include "services/VantorData.h"
#include "services/desktop/DesktopAccountSdk.h"
#include "services/desktop/DesktopGlueSdks.h"
#include "services/desktop/DesktopPlatform.h"
#include "services/desktop/DesktopSocialSdk.h"
#include "services/desktop/DesktopStore.h"

namespace services_tests {

inline constexpr const char* kSecretKey = "PARTNER-SECRET-7f3a";

struct StoredValue {};  // the Lua-side probe of the stored preferences

// Tests drive the services from C++ or through Lua, then look at the recorded script calls, the
// account SDK's calls, the preferences or the log.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before anything is built, so a test does not depend on what an earlier one left in
        // the statics.
        ResetStatics();
        engine::Settings s;
        s.Set("paths.persistentData", (dir / "persistent").string());
        s.Set("paths.packagedResources", (dir / "streaming").string());
        s.Set("paths.appData", (dir / "data").string());
        // logToFile is read here, so a derived fixture has to set it before it calls this SetUp.
        s.Set("log.file", logToFile);
        s.Set("services.account.partnerCode", "PARTNER1");
        s.Set("services.account.serviceId", "SERVICE1");
        s.Set("services.account.secretKey", kSecretKey);
        s.Set("services.account.theme", "Dark");
        s.Set("services.account.server", "Test");
        s.Set("services.account.sceneName", "TH_02");
        s.Set("services.social.profileAddressPrefix", "https://social.example/profile/");
        engine = std::make_unique<engine::Engine>(std::move(s), std::make_unique<engine::ManualClock>());
        platform = orv::DesktopPlatform::Install();
        orv::RegisterServices(lua);
        // The lambda asks for the current engine when it is called, not when it is bound.
        lua.Class<StoredValue>("Stored").Static("Get", [](const std::string& key) {
            return engine::Engine::Current()->prefs().GetString(key);
        });
        // Records the arguments together with the stored QBSDKIsLogin at the moment of the call. A
        // call with true and "TH_02" while "1" is stored gives "true,TH_02,1", so a test can tell
        // whether the preference was written before the script was told.
        lua.DoString("calls = {} Game = { QuilloLoginSuccess = function(auto, scene) "
                     "calls[#calls+1] = tostring(auto) .. ',' .. scene .. ',' .. Stored.Get('QBSDKIsLogin') end }");
        host = orv::MakeStateHostLink(lua);
        // The registry gets a raw pointer while the fixture keeps ownership, so TearDown has to
        // unregister the link before host is destroyed.
        orv::ScriptHostLink::Register(host.get());
    }
    // The link goes first, then pending messages and coroutines are cleared while the engine still
    // exists, then the engine is destroyed. The statics are reset last.
    void TearDown() override {
        orv::ScriptHostLink::Unregister(host.get());
        orv::ServiceMessages::Reset();
        orv::Coroutines::ResetForTests();
        engine.reset();
        ResetStatics();
    }
    // Uses no members, so it can run before the engine exists and after it is gone.
    static void ResetStatics() {
        orv::ServiceMessages::Reset();
        orv::ServicePlatform::Reset();
        orv::VantorData::Reset();
        orv::CashFlowManager::Reset();
        orv::OrvAppleSignIn::Reset();
    }

    void Frames(int n, double step = 0.1) { engine->RunFrames(n, step); }
    engine::Preferences& prefs() { return engine->prefs(); }
    std::string Lua(const std::string& expression) {
        auto r = lua.DoString("return " + expression);
        return r.empty() ? "<none>" : r[0].IsString() ? r[0].AsString() : r[0].IsNil() ? "nil" : r[0].Truthy() ? "true" : "false";
    }
    // Joins the records with ';' in call order; the result is empty when the script was never
    // called.
    std::string ScriptCalls() { return lua.DoString("return table.concat(calls, ';')").at(0).AsString(); }
    const std::vector<orv::DesktopAccountSdk::Call>& sdkCalls() { return platform.account->calls(); }

    bool logToFile = false;
    // Members are destroyed in reverse order, so host goes before the Lua state it was made from,
    // and the temporary folder goes last.
    testing_support::TempDir dir;
    engine::LogCapture log;
    std::unique_ptr<engine::Engine> engine;
    orv::DesktopPlatform platform;
    luabind::State lua;
    std::unique_ptr<orv::ScriptHostLink> host;
};

}  // namespace services_tests
