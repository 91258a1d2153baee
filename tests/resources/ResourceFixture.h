// A fresh engine per test with the resource manager's screens built, and
// for the version check an update server (nginx on 127.0.0.1, one per suite).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/NginxServer.h"
#include "engine/Application.h"
#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/text/Font.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "resources/OrvResourceManager.h"
#include "resources/RMSPackedLoad.h"
#include "resources/RMSWebLoad.h"
#include "resources/ResourceScreens.h"
#include "scheduler/Coroutines.h"
#include "ui/UIEvent.h"

namespace resource_tests {

using RM = orv::OrvResourceManager;
using State = RM::EState;

inline engine::Font& SharedFont() {
    static std::unique_ptr<engine::Font> font = engine::Font::Load(engine::FontOptions::Defaults());
    return *font;
}

// The engine, the screens and the manager; no server (addresses point at
// the build's base address unless a test sets one).
class ScreensTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        RM::ResetStatics();
        orv::RMSPackedLoad::ResetForTests();
        orv::RMSWebLoad::ResetForTests();
        orv::Coroutines::ResetForTests();
        MakeEngine(Settings());
        Build();
    }
    void TearDown() override {
        orv::Coroutines::ResetForTests();
        orv::RMSPackedLoad::ResetForTests();
        orv::RMSWebLoad::ResetForTests();
        engine.reset();
        RM::ResetStatics();
    }

    virtual engine::Settings Settings() {
        engine::Settings s = testing_support::TestSettings(dir);
        s.Set("network.reachability", 2);
        if (fromPrefab) {
            const char* source = std::getenv("ORV_SOURCE_DIR");
            s.Set("paths.packagedResources", std::string(source ? source : ".") + "/content/packaged/files");
        }
        s.Set("screen.width", 1280);
        s.Set("screen.height", 720);
        return s;
    }
    // The screens from the built-in resources' prefab instead of code.
    bool fromPrefab = false;
    // The scene's UI and the manager, whose creation walk finds it.
    void Build() {
        engine->application().SetOpenURLHook([this](const std::string& url) { opened.push_back(url); });
        ui = fromPrefab ? orv::CreateResourceScreens(&SharedFont()) : orv::BuildResourceScreens(&SharedFont());
        rm = RM::instance();
    }

    bool BoxShown() const { return rm->uiResource.Get() && rm->uiResource->activeSelf(); }
    std::string BoxText() const { return rm->text_Content.Get() ? rm->text_Content->text() : std::string(); }
    // Presses the box's one button (a click as the event system sends it).
    void Confirm() {
        engine::PointerEventInfo click(engine::EventSystem::current());
        rm->event_Check->OnPointerClick(click);
    }
    bool Quit() const { return engine->application().quitRequested(); }

    engine::GameObject* ui = nullptr;
    RM* rm = nullptr;
    std::vector<std::string> opened;
};

// With an update server; each test gets its own "live/" folder on it, so a
// file it does not write is a 404.
class ResourceTest : public ScreensTest {
protected:
    static void SetUpTestSuite() {
        if (testing_support::NginxServer::Available()) server_ = std::make_unique<testing_support::NginxServer>();
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!server_) GTEST_SKIP() << "nginx or openssl is not installed";
        static int folder = 0;
        live = "t" + std::to_string(++folder) + "/live/";
        httpPath = server_->Url(live);
        ScreensTest::SetUp();
    }
    engine::Settings Settings() override {
        engine::Settings s = ScreensTest::Settings();
        s.Set("update.httpPath", httpPath);
        s.Set("web.extraCaFile", server_->CaFile().string());
        s.Set("web.connectTimeoutSeconds", 5.0);
        return s;
    }

    void Serve(const std::string& file, const std::string& bytes) { server_->AddFile(live + file, bytes); }
    void ServeVersions(const std::string& json) { Serve("ResourcePath_ANDROID.dat", json); }
    void ServePages(const std::string& json) { Serve("APP_DownloadPath.dat", json); }

    static inline std::unique_ptr<testing_support::NginxServer> server_;
    std::string live, httpPath;
};

}  // namespace resource_tests
