// Shared fixture of the image archive tests: a fresh engine with a canvas,
// the archive folders under the persistent data folder, a stand-in for the
// bundles (asset by name, with every requested name recorded) and the log.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UIFixture.h"
#include "rolepic/RolepicTestSupport.h"
#include "rolepic/images/ImageArchiveWriter.h"
#include "rolepic/images/TextureManager.h"

namespace image_test {

using orv::ETextureUseType;
using orv::ImageArchiveItem;
using orv::TextureManager;

// A picture of one colour, stored as RGBA32.
inline ImageArchiveItem Solid(const std::string& fileName, int width, int height, engine::Color32 c = {1, 2, 3, 255}) {
    // Widening to size_t before multiplying keeps the product out of int arithmetic. A 4 x 4
    // picture gives 64 bytes.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = c.r, rgba[i + 1] = c.g, rgba[i + 2] = c.b, rgba[i + 3] = c.a;
    return {fileName, engine::TextureFormat::RGBA32, width, height,
            orv::EncodePixels(rgba, width, height, engine::TextureFormat::RGBA32)};
}

// Parent folders are made first because ofstream does not create them. The stream is a temporary,
// so the file is closed when the statement ends and can be read as soon as this returns.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Counts lines equal to the whole text; a line that merely contains it adds nothing.
inline int Count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const auto& l : lines) n += l == text;
    return n;
}

// SetUp points the static TextureManager at this fixture's folders and bundle map but does not
// call Init, so a test can write its archives first and then start the manager.
class ImageArchiveTest : public testing_support::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        TextureManager::Reset();
        // This callback and the bundle loader capture this, so neither may run once the fixture is
        // destroyed.
        TextureManager::SetFolderResolver([this](const std::string& name) { return (root() / name).string(); });
        TextureManager::SetBundleLoader(
            [this](const std::string& name, const std::function<void(engine::Object*)>& onLoaded) {
                // Recorded before the lookup, so names missing from the map are listed too, and
                // repeated requests stay as separate entries.
                bundleRequests.push_back(name);
                // A known name calls back before the loader returns; an unknown one gets no
                // callback at all, rather than a null object.
                if (auto found = bundleAssets.find(name); found != bundleAssets.end()) onLoaded(found->second);
            });
    }
    void TearDown() override {
        TextureManager::Reset();
        UITest::TearDown();
    }

    std::filesystem::path root() const { return dir / "persistent"; }
    void WriteJmg(const std::string& file, const std::vector<ImageArchiveItem>& items) {
        WriteBytes(root() / TextureManager::JMG_PACKEDNAME / file, orv::WriteImageArchive(items));
    }
    void WritePmg(const std::string& file, const std::vector<ImageArchiveItem>& items) {
        WriteBytes(root() / TextureManager::PMG_PACKEDNAME / file, orv::WriteImageArchive(items));
    }
    // A texture the bundles hold under `name` (the engine names it so).
    engine::Texture2D* BundleTexture(const std::string& name, int w = 4, int h = 4) {
        auto* t = engine::Texture2D::Create(w, h, engine::TextureFormat::RGBA32);
        t->SetName(name);
        bundleAssets[name] = t;
        return t;
    }
    engine::RawImage* Widget(const std::string& name = "Picture", bool active = true) {
        auto* go = Element(name, 0, 0, 64, 64);
        // Set before the component is added, so with active false the RawImage joins an object
        // that is already inactive.
        go->SetActive(active);
        return go->AddComponent<engine::RawImage>();
    }

    // Constructed before SetUp and destroyed after TearDown, so lines logged during both are
    // captured as well.
    rolepic_test::LogCapture rolepicLog;
    std::map<std::string, engine::Object*> bundleAssets;
    std::vector<std::string> bundleRequests;
};

}  // namespace image_test
