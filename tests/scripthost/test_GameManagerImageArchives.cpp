// The game manager closes the open picture archives when the host object
// goes away at application end; indexes and pictures stay.
#include "scripthost/HostFixture.h"

#include <fstream>

#include "rolepic/images/ImageArchiveWriter.h"
#include "rolepic/images/TextureManager.h"

namespace host_tests {
namespace {

TEST_F(HostTest, ApplicationEndClosesTheOpenPictureArchives) {
    using orv::TextureManager;
    TextureManager::Reset();
    const fs::path root = dir / "persistent";
    fs::create_directories(root / "ETCJmg");
    const auto bytes = orv::WriteImageArchive(
        {{"bg.jmg", engine::TextureFormat::Alpha8, 1, 1, std::vector<uint8_t>{7}}});
    std::ofstream(root / "ETCJmg" / "a.jmg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    TextureManager::SetFolderResolver([root](const std::string& name) { return (root / name).string(); });
    StartHost();
    TextureManager::Init();
    ASSERT_NE(TextureManager::GetJpg(orv::ETextureUseType::UI, "bg"), nullptr);
    ASSERT_TRUE(TextureManager::hasJpgStream());
    engine.reset();  // application end
    EXPECT_FALSE(TextureManager::hasJpgStream());
    EXPECT_EQ(TextureManager::jpgInfos().size(), 1u);
    TextureManager::Reset();
}

}  // namespace
}  // namespace host_tests
