// An engine per test whose built-in resources folder the test fills, with
// the managers' static state reset around it.
#pragma once

#include <filesystem>
#include <fstream>

#include "engine/EngineFixture.h"
#include "engine/assets/Resources.h"
#include "resources/OrvAtlasManager.h"
#include "resources/OrvParticleManager.h"
#include "resources/QueuedAssetLoad.h"

namespace resources_tests {

class ResourcesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        Reset();
        auto s = testing_support::TestSettings(dir);
        s.Set("paths.resources", (dir / "resources").string());
        MakeEngine(std::move(s));
    }
    void TearDown() override {
        Reset();
        EngineTest::TearDown();
    }
    static void Reset() {
        orv::QueuedAssetLoad::Reset();
        orv::OrvAtlasManager::Reset();
        orv::OrvParticleManager::Reset();
        engine::Resources::Reset();
    }
    void WriteResource(const std::string& name, const std::string& text) {
        const auto file = dir / "resources" / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

}  // namespace resources_tests
