// The demo's panel prefabs (content/bundles/*/panels) against the classes the
// running game registers: every component class and field they name is
// known and every reference finds its object, so no part of a screen is
// silently left out when the client reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "boot/sequence/GameSetup.h"
#include "engine/EngineFixture.h"
#include "engine/Texture2D.h"
#include "engine/prefab/Prefab.h"
#include "ui/ScrollWidgetClasses.h"

namespace {

namespace fs = std::filesystem;

class DemoPanelPrefabsTest : public testing_support::EngineTest {};

TEST_F(DemoPanelPrefabsTest, EveryPanelReadsWithoutSkippingAnything) {
    const char* source = std::getenv("ORV_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "ORV_SOURCE_DIR names the source tree (ctest sets it)";
    orv::InstallGameManagers();
    // the scroll widgets declare themselves with their Lua binding, which
    // every script state gets before a script can ask for a panel
    orv::RegisterScrollWidgetClasses();
    int panels = 0;
    for (const auto& bundle : fs::directory_iterator(fs::path(source) / "content" / "bundles")) {
        const fs::path folder = bundle.path() / "panels";
        if (!fs::is_directory(folder)) continue;
        for (const auto& file : fs::directory_iterator(folder)) {
            const std::string fileName = file.path().filename().string();
            if (!fileName.ends_with(".prefab.json")) continue;
            // Textures of the same bundle stand in as blank pictures.
            auto assets = [&](const std::string& name, engine::AssetKind kind) -> engine::Object* {
                if (kind != engine::AssetKind::Texture || !fs::exists(bundle.path() / (name + ".png"))) return nullptr;
                return engine::Texture2D::Create(4, 4, engine::TextureFormat::RGBA32);
            };
            std::ifstream in(file.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            log.Clear();
            std::string error;
            engine::Prefab* prefab = engine::Prefab::FromJson(fileName, bytes, assets, error);
            EXPECT_NE(prefab, nullptr) << fileName << ": " << error;
            for (const std::string& warning : log.Texts(engine::LogType::Warning)) ADD_FAILURE() << fileName << ": " << warning;
            ++panels;
        }
    }
    EXPECT_GE(panels, 8);  // login, main, top bar, chat, bag, status, shop, notice
}

}  // namespace
