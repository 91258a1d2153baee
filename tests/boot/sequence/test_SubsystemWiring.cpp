// The start-up wiring of the role picture archives (the "Jma" folder of the
// persistent data folder, the first pack from the packaged resources, and
// the quit notification that clears the index) and of the picture archives'
// fallback to the installed bundles.
#include "boot/sequence/SubsystemWiring.h"

#include <gtest/gtest.h>

#include <fstream>

#include "boot/sequence/Main.h"
#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/web/WebLog.h"
#include "net/NetLog.h"
#include "packs/CompressManager.h"
#include "packs/PackLog.h"
#include "rolepic/JmpWriter.h"
#include "rolepic/JmxaWriter.h"
#include "rolepic/RolePicManager.h"
#include "rolepic/RolepicLog.h"
#include "rolepic/images/TextureManager.h"
#include "engine/Texture2D.h"
#include "engine/bundle/AssetBundleWriter.h"
#include "engine/web/TextureData.h"
#include "resources/loads/AssetLoads.h"

namespace {

using orv::ERolePart;
using orv::RolePicManager;

// The folders are created first because an ofstream does not make them. The stream is a temporary,
// closed at the end of the statement, so the file is complete on return.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The classes under test keep static state and log sinks. Both are cleared after each test and
// before the engine goes away, so that nothing reaches the next test.
class SubsystemWiringTest : public testing_support::EngineTest {
protected:
    void TearDown() override {
        orv::Main::Reset();
        RolePicManager::Reset();
        orv::TextureManager::Reset();
        orv::AssetLoads::ResetForTests();
        orv::CompressManager::ResetForTests();
        orv::packs::SetLogSink({});
        orv::NetLog::SetSink({});
        orv::RolepicLog::SetSink({});
        engine::WebLog::SetSink({});
        EngineTest::TearDown();
    }
};

TEST_F(SubsystemWiringTest, ArchivesComeFromTheDataFolderAndTheFirstPackAndQuitClearsThem) {
    orv::tools::JmpWriter w;
    // The last argument, 33, is the pixel value that the check on data[0] looks for later.
    w.AddFrame(8, orv::tools::MakeFrame(10, 10, 0, 0, 2, 2, 33));
    const std::vector<orv::tools::JmxaEntry> entries{{ERolePart::Hair, 120, w.JmpData(), w.JxtData()}};
    // A plain archive: index and picture data together in one file of the data folder, with number
    // 3 in both the file name and the header call.
    WriteFile(dir / "persistent" / "Jma" / "JMA_00003.jmxa", orv::tools::WriteJmxa(3, entries));
    auto pack = orv::tools::WriteFirstPack({{ERolePart::Body, 1001, w.JmpData(), w.JxtData()}});
    // The first pack is split in two: its index lies in the data folder as archive 0, while the
    // picture bytes lie under the packaged resources.
    WriteFile(dir / "persistent" / "Jma" / "JMA_00000.jmxa", pack.indexArchive);
    WriteFile(dir / "streaming" / "FirstPack" / "JMA_FIRSTPACK", pack.packBytes);

    // The wiring comes before Init and the lookups, which rely on the folder and the pack it
    // supplies.
    orv::WireSubsystems(*engine);
    RolePicManager::Init();
    auto hair = RolePicManager::Get(ERolePart::Hair, 120, std::nullopt);
    auto body = RolePicManager::Get(ERolePart::Body, 1001, std::nullopt);
    ASSERT_TRUE(hair && body);
    EXPECT_EQ(body->GetBmp(8, 0)->data[0], 33);
    // The hair came from archive 3, so asking for body 1001 has to switch to archive 0, and the
    // log says so.
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Switch FileStream To JMA_00000.jmxa For 1001"));

    // Main is what receives the quit notification and passes it on to the role pictures, so it
    // must exist before the quit is sent.
    engine::GameObject::Create("Main")->AddComponent<orv::Main>();
    engine->SendApplicationQuit();
    EXPECT_TRUE(RolePicManager::jmpInfos().empty());
    EXPECT_FALSE(RolePicManager::hasOpenArchive());
}

// A picture no ".pmg" archive holds is taken from the bundle installed in
// the data folder, through the asset index; a name no bundle holds gets an
// empty answer and the loads' error line.
TEST_F(SubsystemWiringTest, PicturesNoArchiveHoldsComeFromTheInstalledBundles) {
    // 3 by 2 pixels of 4 bytes make 24 bytes. The sides differ so that a swapped width and height
    // would show.
    engine::TextureData picture{3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 200)};
    engine::AssetBundleWriter writer;
    writer.Add("art/Crest", engine::AssetKind::Texture, engine::EncodePng(picture));
    std::filesystem::create_directories(dir / "persistent");
    writer.WriteFile(dir / "persistent" / "art.bnd3d");
    orv::BundleInfo art;
    art.name = "art";
    // The index lists the asset with its kind as an ending, while the bundle writer takes the bare
    // path and the kind apart.
    art.assets = {"art/Crest.texture"};
    // The key is the short name without folder, the same one the texture is asked for by.
    orv::AssetLoads::assets()["Crest"] = art;

    orv::WireSubsystems(*engine);
    orv::TextureManager::Init();
    engine::Texture2D* crest = nullptr;
    int calls = 0;
    orv::TextureManager::GetPngSingleTexture("Crest", [&](engine::Texture2D* t) { crest = t, ++calls; });
    // No frame has been run, so the callback must have been called once before GetPngSingleTexture
    // returned.
    ASSERT_EQ(calls, 1);
    ASSERT_NE(crest, nullptr);
    EXPECT_EQ(crest->width(), 3);
    EXPECT_EQ(crest->height(), 2);

    // Starts as a real texture, so the null below proves that the callback ran and did not merely
    // leave the variable alone.
    engine::Texture2D* missing = crest;
    orv::TextureManager::GetPngSingleTexture("Nowhere", [&](engine::Texture2D* t) { missing = t; });
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "LoadLocalResource Nowhere not exist !! "));
}

}  // namespace
