// The script host with the asset loading service, and bundles built from
// source folders the way the content tool's "bundle" command builds them,
// put into the persistent data folder or onto an update server.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <map>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "common/NginxServer.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/bundle/AssetKind.h"
#include "engine/bundle/BundleFolderBuilder.h"
#include "engine/web/TextureData.h"
#include "engine/assets/Resources.h"
#include "luabind/State.h"
#include "resources/BundleList.h"
#include "resources/OrvResourceManager.h"
#include "resources/QueuedAssetLoad.h"
#include "resources/loads/AssetLoads.h"
#include "scheduler/Coroutines.h"
#include "scripthost/HostFixture.h"
#include "engine/audio/AudioFixtures.h"

namespace loads_tests {

namespace fs = std::filesystem;
using RM = orv::OrvResourceManager;
using orv::AssetLoads;

inline std::string PngBytes(int width = 2, int height = 2) {
    engine::TextureData texture;
    texture.width = width;
    texture.height = height;
    texture.pixels.assign(static_cast<std::size_t>(width * height * 4), 200);
    auto png = engine::EncodePng(texture);
    return {png.begin(), png.end()};
}

class LoadsTest : public host_tests::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (HasFatalFailure()) return;
        Reset();
        RM::resourceVersion = "v1";
        lua = &StartHost();
    }
    void TearDown() override {
        Reset();
        HostTest::TearDown();
    }
    static void Reset() {
        orv::Coroutines::ResetForTests();
        AssetLoads::ResetForTests();
        orv::QueuedAssetLoad::Reset();
        RM::ResetStatics();
    }

    fs::path Persistent() const { return engine->application().persistentDataFolder(); }

    // Builds bundle `name` from the files (path below the source folder ->
    // bytes) into `folder` (the persistent data folder unless given) and
    // lists it with its asset paths and dependencies.
    void AddBundle(const std::string& name, const std::map<std::string, std::string>& files,
                   const std::vector<std::string>& dependencies = {}, const fs::path& folder = {}) {
        const fs::path source = dir / "sources" / name;
        orv::BundleInfo info;
        info.name = name;
        info.dependencies = dependencies;
        for (const auto& [path, bytes] : files) {
            fs::create_directories((source / path).parent_path());
            std::ofstream(source / path, std::ios::binary) << bytes;
        }
        engine::AssetBundleWriter writer;
        engine::AddBundleFolder(source, writer);
        const fs::path target = folder.empty() ? Persistent() : folder;
        fs::create_directories(target);
        writer.WriteFile(target / (name + ".bnd3d"));
        // Listed as entry name + one extension naming the kind ("ui/Login.prefab").
        std::string error;
        const auto built = engine::AssetBundle::LoadFromFile(target / (name + ".bnd3d"), error);
        for (const auto& entry : built->Entries())
            info.assets.push_back(entry.name + "." + std::string(engine::AssetKindName(entry.kind)));
        list.bundles[name] = info;
    }
    // The list as the update leaves it on the device, and the index built from it.
    void InstallList() {
        std::ofstream(Persistent() / "ResourceList.dat", std::ios::binary) << orv::WriteBundleContainer(list);
        AssetLoads::bundleContainer() = list;
        AssetLoads::RebuildIndex();
    }

    luabind::State& L() { return *lua->state(); }
    std::vector<luabind::Value> Run(const std::string& code) { return L().DoString(code); }
    luabind::Value Eval(const std::string& expression) {
        auto r = L().DoString("return " + expression);
        return r.empty() ? luabind::Value() : r[0];
    }
    std::string Text(const std::string& expression) {
        auto v = Eval("tostring(" + expression + ")");
        return v.IsString() ? v.AsString() : std::string();
    }
    void Frames(int count) { engine->RunFrames(count, 0.1); }
    // Frames until the Lua expression is true (at most `limit`); the count run.
    int FramesUntil(const std::string& expression, int limit = 30) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (Eval(expression).Truthy()) return i;
        }
        return -1;
    }

    orv::BundleContainer list;
    orv::LuaManager* lua = nullptr;
};

// With an update server (nginx on 127.0.0.1, one per suite); each test has
// its own "live/" folder.
class ServedLoadsTest : public LoadsTest {
protected:
    static void SetUpTestSuite() {
        if (testing_support::NginxServer::Available()) server_ = std::make_unique<testing_support::NginxServer>();
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        if (!server_) GTEST_SKIP() << "nginx or openssl is not installed";
        LoadsTest::SetUp();
        if (HasFatalFailure()) return;
        static int folder = 0;
        live = "loads" + std::to_string(++folder) + "/live/";
        engine->settings().Set("update.httpPath", server_->Url(live));
        engine->settings().Set("web.extraCaFile", server_->CaFile().string());
        engine->settings().Set("web.connectTimeoutSeconds", 5.0);
    }
    // Frames (1 ms apart: the server answers in real time) until the Lua
    // expression is true; false after `limit` frames.
    bool PumpUntil(const std::string& expression, int limit = 5000) {
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (Eval(expression).Truthy()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The folder the server serves bundles from.
    fs::path ServerBundles() const { return server_->Root() / live / "v1/Android/Resources"; }
    void Serve(const std::string& relative, const std::string& bytes) { server_->AddFile(live + "v1/" + relative, bytes); }

    static inline std::unique_ptr<testing_support::NginxServer> server_;
    std::string live;
};

}  // namespace loads_tests
