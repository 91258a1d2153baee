// The host fixture plus what the sound, panel and resource manager tests
// share: a silent audio device, bundle files written by AssetBundleWriter
// into the persistent data folder, built-in resource files, and frames.
#pragma once

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/SilentAudioDevice.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "scripthost/AppConst.h"
#include "scripthost/HostFixture.h"

namespace host_tests {

class ManagerTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        device = &engine::Audio::UseSilentDevice();
    }
    void TearDown() override {
        engine::Audio::Reset();
        engine::Resources::Reset();
        HostTest::TearDown();
    }

    static std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
    // A prefab file whose root has the given name, a non-default place and one child.
    static std::vector<std::uint8_t> PrefabJson(const std::string& root) {
        return Bytes(R"({"root": {"name": ")" + root +
                     R"(", "layer": 5, "transform": {"position": [3, 4, 0], "scale": [2, 2, 2]},
                        "children": [{"name": "Ok"}]}})");
    }
    fs::path Persistent() const { return engine->application().persistentDataFolder(); }
    // Writes <persistent>/<name><ext> holding the given prefabs (asset paths).
    void WriteBundle(const std::string& name, const std::vector<std::string>& prefabs) {
        engine::AssetBundleWriter writer;
        for (const auto& path : prefabs) {
            auto slash = path.find_last_of('/');
            writer.Add(path, engine::AssetKind::Prefab, PrefabJson(slash == std::string::npos ? path : path.substr(slash + 1)));
        }
        fs::create_directories(Persistent());
        writer.WriteFile(Persistent() / (name + orv::AppConst::ExtName()));
    }
    void WriteResource(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        const fs::path file = fs::path(engine->application().appDataFolder()) / "Resources" / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    void Frames(int count) { engine->RunFrames(count, 1.0 / 30); }

    engine::SilentAudioDevice* device = nullptr;
};

}  // namespace host_tests
