// The content tool's side: loose pictures to archives and the first pack,
// read back by the registry, and the archive check.
#include "rolepic/RolePictureFolder.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "rolepic/DrawerTestSupport.h"
#include "rolepic/RolepicTestSupport.h"

namespace {

using orv::ERolePart;
namespace ids = orv::tools::sample_ids;

// The accepted form is a part name, an underscore and a decimal id from 1 to 65535. The rows sit
// on the limits: 0 and 65536 are refused, as are trailing letters, an unknown part, None and a
// missing id.
TEST(RolePictureFolderTest, LooseNames) {
    struct Case {
        const char* name;
        bool ok;
        ERolePart part;
        // In the refused rows part and id are fillers that are not compared.
        uint16_t id;
    } cases[] = {
        {"Body_1001", true, ERolePart::Body, 1001}, {"Cape_3332", true, ERolePart::Cape, 3332},
        {"SmallHead_65535", true, ERolePart::SmallHead, 65535}, {"Body_0", false, {}, 0},
        {"Body_65536", false, {}, 0}, {"Body_12a", false, {}, 0}, {"Tail_3", false, {}, 0},
        {"None_3", false, {}, 0}, {"Body", false, {}, 0}, {"Body_", false, {}, 0},
    };
    for (const Case& c : cases) {
        auto parsed = orv::tools::ParseLoosePictureName(c.name);
        // Must stop the test on a mismatch, because parsed is dereferenced next.
        ASSERT_EQ(parsed.has_value(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(parsed->part, c.part) << c.name;
            EXPECT_EQ(parsed->picId, c.id) << c.name;
        }
    }
}

TEST(RolePictureFolderTest, SampleFolderBecomesArchiveAndFirstPackThatTheRegistryReads) {
    testing_support::TempDir dir;
    rolepic_test::LogCapture log;
    orv::tools::WriteSampleCharacterSet(dir / "sample");
    const auto entries = orv::tools::ReadRolePictureFolder(dir / "sample");
    // Stops here if the folder was read short, since entries[0] is used below.
    ASSERT_EQ(entries.size(), orv::tools::MakeSampleCharacterSet().size());

    const auto data = dir / "data";
    std::filesystem::create_directories(data / "Jma");
    // The first picture goes into package 5 as well as the first pack, giving one archive with its
    // own blobs and one that is index only.
    rolepic_test::WriteFile(data / "Jma" / "JMA_00005.jmxa", orv::tools::WriteJmxa(5, {entries[0]}));
    auto pack = orv::tools::WriteFirstPack(entries);
    rolepic_test::WriteFile(data / "Jma" / "JMA_00000.jmxa", pack.indexArchive);
    orv::RolePicManager::Reset();
    orv::RolePicManager::SetPersistentDataPath(data);
    // The reader ignores the name and holds pack by reference, so pack must outlive the lookups;
    // the manager is reset further down, before it goes out of scope.
    orv::RolePicManager::SetPackagedFileReader([&pack](const std::string&) { return pack.packBytes; });
    orv::RolePicManager::Init();
    auto cape = orv::RolePicManager::Get(ERolePart::Cape, ids::Cape, std::nullopt);
    // The same picture made afresh and decoded without any archive. Equal pixels show that folder,
    // pack and registry passed the data through unchanged.
    auto reference = orv::tools::MakeSamplePicture(ERolePart::Cape, ids::Cape);
    ASSERT_TRUE(cape);
    EXPECT_EQ(cape->GetBmp(8, 0)->data, orv::Jmp(ids::Cape, ERolePart::Cape, reference.jmpData, reference.jxtData,
                                                  std::nullopt).GetBmp(8, 0)->data);
    orv::RolePicManager::Reset();

    auto check = orv::tools::VerifyArchive(data / "Jma" / "JMA_00005.jmxa");
    // entries counts what the index lists and picturesRead what could be decoded from the file
    // itself, so the two differ for an index-only archive.
    EXPECT_EQ(check.entries, 1u);
    EXPECT_EQ(check.picturesRead, 1u);
    EXPECT_EQ(orv::tools::VerifyArchive(data / "Jma" / "JMA_00000.jmxa").picturesRead, 0u);  // blobs are packaged

    auto bytes = orv::tools::WriteJmxa(5, {entries[0]});
    // The blobs end the file, so the index stays readable and the failure comes from the picture
    // data.
    bytes.resize(bytes.size() - 10);  // the blob now runs past the end
    rolepic_test::WriteFile(data / "Jma" / "JMA_00005.jmxa", bytes);
    EXPECT_THROW(orv::tools::VerifyArchive(data / "Jma" / "JMA_00005.jmxa"), std::runtime_error);
    EXPECT_THROW(orv::tools::ReadRolePictureFolder(dir / "nothing"), std::runtime_error);
}

}  // namespace
