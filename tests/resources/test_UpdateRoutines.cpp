// The data and image pack updates, the size checks and the package and
// bundle downloads against a real HTTPS server that serves a tree the
// content tool builds in the test.
#include "resources/UpdateTreeFixture.h"

namespace resource_tests {
namespace {

namespace fs = std::filesystem;
using engine::LogType;

TEST_F(UpdateRoutinesTest, AFullUpdateInstallsEverythingAndTheNextBootFetchesNothing) {
    // The same ui bytes go into the bundle folder and the base package. Once the package has
    // installed them, the bundle step finds ui current and fetches late alone.
    const std::string ui = Bundle("ui"), late = Bundle("late"), picture = Noise(200000, 5);
    WriteFile(content / "data/Tables/Tables/items.txt", "items");
    WriteFile(content / "images/Jma/Jma/hero_0.jmxa", picture);
    WriteFile(content / "bundles/ui.bnd3d", ui);
    WriteFile(content / "bundles/late.bnd3d", late);
    WriteFile(content / "base/Base0/ui.bnd3d", ui);
    BuildTree();
    RM::resourceVersion.clear();
    UpdateEverything();
    EXPECT_EQ(ReadAll(data / "Tables/items.txt"), "items");
    EXPECT_EQ(ReadAll(data / "Jma/hero_0.jmxa"), picture);
    EXPECT_EQ(ReadAll(data / "ui.bnd3d"), ui);
    EXPECT_EQ(ReadAll(data / "late.bnd3d"), late);
    EXPECT_TRUE(fs::exists(data / "Lua/Logic/Game.lua"));
    EXPECT_EQ(Fetches(), 5);  // a script, a data file, an image pack, the package, one bundle

    // The second update has to find everything current from what the first one left on the device.
    Reboot();
    log.Clear();
    UpdateEverything();
    EXPECT_EQ(Fetches(), 0);
}

TEST_F(UpdateRoutinesTest, DataPacksInstallOnceAndSkipWhatIsCurrent) {
    WriteFile(content / "data/Tables/Tables/items.txt", "items");
    WriteFile(content / "data/Tables/Tables/skills.txt", "skills");
    // The first folder names the list and the rest is the path on the device: this file is listed
    // in More.dat and lands in data/Text/strings.txt.
    WriteFile(content / "data/More/Text/strings.txt", "strings");
    BuildTree();
    RM::UpdateDataPacked(false, {"Tables.dat", "More.dat"});
    ASSERT_TRUE(RunUntil([] { return RM::dataDownloadDone; }));
    EXPECT_EQ(ReadAll(data / "Tables/items.txt"), "items");
    EXPECT_EQ(ReadAll(data / "Text/strings.txt"), "strings");
    EXPECT_EQ(RM::dataPackedCount, 3);
    // Tables.dat has two files and More.dat one, and each list adds its empty last line: 3 + 2 =
    // 5.
    EXPECT_EQ(RM::dataPackedDownloadCount, 5);  // each list's empty last line counts here only
    EXPECT_EQ(Logged("Update Data : "), 3);
    EXPECT_TRUE(log.ContainsFragment(LogType::Log, "Update All Data Done !! Time = "));

    log.Clear();
    RM::UpdateDataPacked(false, {"Tables.dat", "More.dat"});
    ASSERT_TRUE(RunUntil([] { return RM::dataDownloadDone; }));
    EXPECT_EQ(Logged("Update Data : "), 0);
    // Files that are already current count as well, and the count starts over with each run: 3
    // again, neither 0 nor 6.
    EXPECT_EQ(RM::dataPackedCount, 3);
}

TEST_F(UpdateRoutinesTest, ACorruptedServerFileIsNeverInstalled) {
    WriteFile(content / "data/Tables/Tables/items.txt", "good items");
    BuildTree();
    WriteFile(data / "Tables/items.txt", "old items");
    // Both texts are ten bytes long, so the size cannot give the change away and the digest has
    // to.
    WriteFile(Served("ResourcesPacked/Tables/items.txt"), "evil items");  // the list keeps the good digest
    RM::UpdateDataPacked(false, {"Tables.dat"});
    // A refused file does not hold up the update, which still runs to its end; the count of 0
    // below shows that nothing was installed.
    ASSERT_TRUE(RunUntil([] { return RM::dataDownloadDone; }));
    EXPECT_FALSE(fs::exists(data / "Tables/items.txt"));  // the stale file goes, nothing takes its place
    EXPECT_EQ(RM::dataPackedCount, 0);
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "does not match the listed"));
    for (const auto& entry : fs::recursive_directory_iterator(data))
        EXPECT_EQ(entry.path().string().find(".download"), std::string::npos) << entry.path();
}

TEST_F(UpdateRoutinesTest, ListNamesThatLeaveTheDataFolderAreRefused) {
    // A list line is name, digest and size, parted by "|". One name climbs out with "..", one is
    // absolute, and the last is a good one.
    Serve("v1/ResourcesPacked/Bad.dat", "../escape.txt|" + Md5("x") + "|1\n/abs.txt|" + Md5("x") + "|1\nok.txt|" +
                                           Md5("x") + "|1\n");
    Serve("v1/ResourcesPacked/escape.txt", "x");
    Serve("v1/ResourcesPacked/ok.txt", "x");
    RM::UpdateDataPacked(false, {"Bad.dat"});
    ASSERT_TRUE(RunUntil([] { return RM::dataDownloadDone; }));
    // This is where "../escape.txt" would end up if it were joined to the data folder.
    EXPECT_FALSE(fs::exists(data.parent_path() / "escape.txt"));
    // A refused name costs its own line and not the rest of the list.
    EXPECT_EQ(ReadAll(data / "ok.txt"), "x");
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "\"../escape.txt\" refused"));
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "\"/abs.txt\" refused"));
}

TEST_F(UpdateRoutinesTest, SizeChecksSumWithoutFetching) {
    WriteFile(content / "data/Tables/Tables/items.txt", std::string(1000, 'i'));
    WriteFile(content / "images/ETCJmg/ETCJmg/a.jmg", Noise(5000, 3));
    BuildTree();
    // With true the update sums the sizes of what it would fetch and installs nothing.
    RM::UpdateDataPacked(true, {"Tables.dat"});
    ASSERT_TRUE(RunUntil([] { return RM::dataDownloadDone; }));
    EXPECT_EQ(RM::currentDownloadSize, 1000);
    // Data files travel unpacked, so both sums grow by the same 1000.
    EXPECT_EQ(RM::currentDepressSize, 1000);
    RM::UpdateImagePack(true, {"ETCJmg.dat"});
    ASSERT_TRUE(RunUntil([] { return RM::checkImageDone && orv::RMSPackedLoad::packedDownloadDone(); }));
    // The sums carry on from the data check: 1000 + 5000 for the unpacked picture. The download
    // sum grows by the size of the packed file instead.
    EXPECT_EQ(RM::currentDepressSize, 6000);
    EXPECT_EQ(RM::currentDownloadSize, 1000 + static_cast<double>(fs::file_size(Served("ResourcesPacked/ETCJmg/a.jmg.lz4"))));
    EXPECT_FALSE(fs::exists(data / "Tables/items.txt"));
    EXPECT_FALSE(fs::exists(data / "ETCJmg/a.jmg"));
}

TEST_F(UpdateRoutinesTest, ImagePacksInstallRecordAndReuse) {
    // Three ways in: a is missing and gets downloaded, b is stale and gets replaced, c is unpacked
    // from a pack already on the device.
    const std::string a = Noise(300000, 1), b = "small picture", c = "third";
    WriteFile(content / "images/ETCJmg/ETCJmg/a.jmg", a);
    WriteFile(content / "images/ETCJmg/ETCJmg/b.jmg", b);
    WriteFile(content / "images/ETCJmg/ETCJmg/c.jmg", c);
    BuildTree();
    // c: a leftover ".lz4" of exactly the packed size, gone from the server.
    WriteFile(data / "ETCJmg/c.jmg.lz4", ReadAll(Served("ResourcesPacked/ETCJmg/c.jmg.lz4")));
    // With the server's copy gone, c can be installed only from the leftover.
    fs::remove(Served("ResourcesPacked/ETCJmg/c.jmg.lz4"));
    // b: on the device but not in the record; the record names a.jmg twice.
    WriteFile(data / "ETCJmg/b.jmg", "stale b");
    // The second line holds a's right digest although a.jmg is not there, so a matching record
    // alone must not count as installed.
    WriteFile(data / "ETCJmg.dat", "ETCJmg/a.jmg|OLD\nETCJmg/a.jmg|" + Md5(a) + "\n");
    RM::UpdateImagePack(false, {"ETCJmg.dat"});
    // The list check can be over while packs are still queued or unpacking, so both queue counts
    // have to be empty too.
    ASSERT_TRUE(RunUntil([] { return RM::checkImageDone && orv::RMSPackedLoad::totalDecompressCount == 0 &&
                                     orv::RMSPackedLoad::downloadList.empty(); }));
    EXPECT_EQ(ReadAll(data / "ETCJmg/a.jmg"), a);
    EXPECT_EQ(ReadAll(data / "ETCJmg/b.jmg"), b);
    EXPECT_EQ(ReadAll(data / "ETCJmg/c.jmg"), c);
    EXPECT_FALSE(fs::exists(data / "ETCJmg/c.jmg.lz4"));
    // For a and b; the pack of c was on the device already.
    EXPECT_EQ(Logged("Start Download : "), 2);
    const std::string record = ReadAll(data / "ETCJmg.dat");
    EXPECT_EQ(record.find("OLD"), std::string::npos);  // the repeated name was rewritten once
    EXPECT_NE(record.find("ETCJmg/b.jmg|" + Md5(b) + "\n"), std::string::npos);
    EXPECT_NE(record.find("ETCJmg/c.jmg|" + Md5(c) + "\n"), std::string::npos);
    EXPECT_EQ(RM::state(), State::Normal);

    // Current files are left alone; one of the right digest but another
    // length is fetched again.
    WriteFile(data / "ETCJmg/b.jmg", b + "x");
    log.Clear();
    // Replaced by bytes that are no pack, so fetching c again would not go unnoticed.
    WriteFile(Served("ResourcesPacked/ETCJmg/c.jmg.lz4"), "never fetched");
    RM::UpdateImagePack(false, {"ETCJmg.dat"});
    ASSERT_TRUE(RunUntil([] { return RM::checkImageDone && orv::RMSPackedLoad::downloadList.empty() &&
                                     orv::RMSPackedLoad::totalDecompressCount == 0; }));
    // Just b is fetched. Its record still holds the right digest, but the file has 14 bytes where
    // the list says 13, so it is the length that gives it away.
    EXPECT_EQ(Logged("Start Download : "), 1);
    EXPECT_EQ(ReadAll(data / "ETCJmg/b.jmg"), b);
}

TEST_F(UpdateRoutinesTest, AnImagePackThatUnpacksToAnotherDigestIsNeitherInstalledNorRecorded) {
    WriteFile(content / "images/ETCJmg/ETCJmg/a.jmg", "listed picture");
    WriteFile(content / "images/ETCJmg/ETCJmg/b.jmg", "second picture");
    BuildTree();
    // The server's pack decodes cleanly, but to other bytes than the list names.
    const std::string other = "another picture";
    // Written after BuildTree, so the list keeps the digest of "listed picture" while the pack
    // holds other bytes.
    ASSERT_TRUE(orv::CompressManager::Compress(
        std::span(reinterpret_cast<const std::uint8_t*>(other.data()), other.size()),
        Served("ResourcesPacked/ETCJmg/a.jmg.lz4").string()));
    // Unlike a stale data file, which is deleted before its replacement has proved good, an old
    // picture stays when the new one is refused.
    WriteFile(data / "ETCJmg/a.jmg", "old picture");
    RM::UpdateImagePack(false, {"ETCJmg.dat"});
    ASSERT_TRUE(RunUntil([] { return RM::checkImageDone && orv::RMSPackedLoad::downloadList.empty() &&
                                     orv::RMSPackedLoad::totalDecompressCount == 0; }));
    EXPECT_EQ(ReadAll(data / "ETCJmg/a.jmg"), "old picture");
    EXPECT_FALSE(fs::exists(data / "ETCJmg/a.jmg.lz4"));  // the next run fetches it anew
    // Without a line in the record the picture still counts as not installed.
    EXPECT_EQ(ReadAll(data / "ETCJmg.dat").find("ETCJmg/a.jmg|"), std::string::npos);
    // The bytes are at fault and not the disk, hence a load error and not a save error.
    EXPECT_EQ(RM::state(), State::LoadDataError);
    EXPECT_TRUE(log.ContainsFragment(LogType::Error, "does not match the listed " + Md5("listed picture")));
    for (const auto& entry : fs::recursive_directory_iterator(data))
        EXPECT_EQ(entry.path().string().find(".download"), std::string::npos) << entry.path();
}

TEST_F(UpdateRoutinesTest, NumberedRolePictureArchivesGoBeforeTheirList) {
    // The names sit on both sides of the limits: 1 and 100 are the ends of the range that is
    // removed, 0 and 101 lie just outside it. In x_50_y the number counts with another prefix and
    // with text behind it.
    for (const char* name : {"r_0", "r_1", "r_100", "r_101", "x_50_y"}) WriteFile(data / "Jma" / (std::string(name) + ".jmxa"), "old");
    // An empty list names no file, so whatever disappears was removed by the clean-up and not
    // through a list entry.
    Serve("v1/ResourcesPacked/Jma.dat", "\n");
    RM::UpdateImagePack(false, {"Jma.dat"});
    ASSERT_TRUE(RunUntil([] { return RM::checkImageDone; }));
    EXPECT_TRUE(fs::exists(data / "Jma/r_0.jmxa"));
    EXPECT_TRUE(fs::exists(data / "Jma/r_101.jmxa"));
    EXPECT_FALSE(fs::exists(data / "Jma/r_1.jmxa"));
    EXPECT_FALSE(fs::exists(data / "Jma/r_100.jmxa"));
    EXPECT_FALSE(fs::exists(data / "Jma/x_50_y.jmxa"));
}

TEST_F(UpdateRoutinesTest, APackageAndTheBundlesInstallThenNothingIsFetched) {
    const std::string ui = Bundle("ui"), late = Bundle("late");
    WriteFile(content / "bundles/ui.bnd3d", ui);
    WriteFile(content / "bundles/late.bnd3d", late);
    WriteFile(content / "base/Base0/ui.bnd3d", ui);
    BuildTree();
    // The package has to come before the bundles: it brings ui and enters it in ResourceList.dat,
    // which leaves late as the one bundle to fetch.
    ASSERT_TRUE(RunRoutine(RM::DownloadAllPackage()));
    EXPECT_EQ(ReadAll(data / "ui.bnd3d"), ui);
    EXPECT_FALSE(fs::exists(data / "Base0.zfp"));
    auto packages = orv::ParseBundleContainer(ReadAll(data / "BasePackageList.dat"));
    ASSERT_TRUE(packages);
    // The package is recorded in a list of its own, apart from the bundles it contains.
    EXPECT_EQ(packages->bundles.count("Base0"), 1u);
    ASSERT_TRUE(RunRoutine(RM::DownloadAllAsset()));
    EXPECT_EQ(ReadAll(data / "late.bnd3d"), late);
    auto bundles = orv::ParseBundleContainer(ReadAll(data / "ResourceList.dat"));
    ASSERT_TRUE(bundles);
    EXPECT_EQ(bundles->version, "v1");
    // ui was entered by the package and late by its own download.
    EXPECT_EQ(bundles->bundles.size(), 2u);
    EXPECT_EQ(Logged("Start Download : "), 2);  // the package, then the one bundle it lacks
    EXPECT_EQ(RM::state(), State::Normal);

    // Second run: nothing; a bundle whose CRC matches is skipped even when
    // its file is gone.
    fs::remove(data / "late.bnd3d");
    log.Clear();
    // The size checks add to this sum and do not reset it, so it is cleared here to measure the
    // second run alone.
    RM::currentDownloadSize = 0;
    RM::CheckResourceSzie();
    ASSERT_TRUE(RunUntil([] { return RM::checkPackageDone; }));
    RM::CheckPackageSzie();
    // Both checks report through the same flag, so they are run one after the other and each is
    // waited for.
    ASSERT_TRUE(RunUntil([] { return RM::checkPackageDone; }));
    EXPECT_EQ(RM::currentDownloadSize, 0);
    ASSERT_TRUE(RunRoutine(RM::DownloadAllPackage()));
    ASSERT_TRUE(RunRoutine(RM::DownloadAllAsset()));
    EXPECT_EQ(Logged("Start Download : "), 0);
    // The file stays away because the decision rests on the recorded CRC and not on the file
    // itself.
    EXPECT_FALSE(fs::exists(data / "late.bnd3d"));
}

// Once the base packages are in, the local list takes the server's version
// and the same download goes on with the patch list; later runs read only
// the patch list, and one without entries is no error.
TEST_F(UpdateRoutinesTest, TheBasePackagesThenThePatchesAndLaterRunsReadOnlyThePatchList) {
    const std::string ui = Bundle("ui");
    WriteFile(content / "bundles/ui.bnd3d", ui);
    WriteFile(content / "base/Base0/ui.bnd3d", ui);
    // The folder below "patch" names the package, as Base0 does below "base".
    WriteFile(content / "patch/Patch1/notes.txt", "patch notes");
    BuildTree();
    ASSERT_TRUE(RunRoutine(RM::DownloadAllPackage()));
    EXPECT_EQ(RM::state(), State::Normal);
    // A packed file is installed under its stem with ".bnd3d", so notes.txt arrives as
    // notes.bnd3d.
    EXPECT_EQ(ReadAll(data / "notes.bnd3d"), "patch notes");
    EXPECT_EQ(ReadAll(data / "ui.bnd3d"), ui);
    // the patch holds no bundle, so the base package's bundle list stays
    auto bundles = orv::ParseBundleContainer(ReadAll(data / "ResourceList.dat"));
    ASSERT_TRUE(bundles);
    EXPECT_EQ(bundles->bundles.count("ui"), 1u);
    auto packages = orv::ParseBundleContainer(ReadAll(data / "BasePackageList.dat"));
    ASSERT_TRUE(packages);
    // The server's version in the local list is what lets the next run pass over the base list.
    EXPECT_EQ(packages->version, "v1");
    EXPECT_EQ(packages->bundles.count("Base0"), 1u);
    EXPECT_EQ(packages->bundles.count("Patch1"), 1u);
    EXPECT_EQ(Logged("Download Patch Package"), 1);

    log.Clear();
    ASSERT_TRUE(RunRoutine(RM::DownloadAllPackage()));
    EXPECT_EQ(Logged("Download Base Package"), 0);
    EXPECT_EQ(Logged("Start Download : "), 0);

    // The patch list is replaced by one with the same version and no entries, which must not be
    // mistaken for a failed load.
    Serve("v1/Android/PatchData/PatchDataList.dat", R"({"bundles": {}, "version": "v1"})");
    ASSERT_TRUE(RunRoutine(RM::DownloadAllPackage()));
    EXPECT_EQ(RM::state(), State::Normal);
}

// A base package that did not install keeps the list without a version:
// the next run tries the base list again.
TEST_F(UpdateRoutinesTest, ABasePackageThatFailedLeavesTheListWithoutAVersion) {
    const std::string ui = Bundle("ui");
    WriteFile(content / "bundles/ui.bnd3d", ui);
    WriteFile(content / "base/Base0/ui.bnd3d", ui);
    BuildTree();
    // Replaced after BuildTree, so the package is still listed and downloads well, but cannot be
    // unpacked.
    WriteFile(Served("Android/BasePackage/Base0.zfp"), "not a pack");
    // The routine runs to its end in spite of the failure; the error shows in the state and not in
    // the result.
    ASSERT_TRUE(RunRoutine(RM::DownloadAllPackage()));
    EXPECT_NE(RM::state(), State::Normal);
    // The patches build on the base packages, so their stage must not start after a failed one.
    EXPECT_EQ(Logged("Download Patch Package"), 0);
    const auto packages = orv::ParseBundleContainer(ReadAll(data / "BasePackageList.dat"));
    // No list at all is as good as one without a version: either way the base packages are not
    // marked as complete.
    EXPECT_TRUE(!packages || packages->version.empty());
}

TEST_F(UpdateRoutinesTest, SizeChecksOfStaleBundlesAddUpOnEveryCall) {
    const std::string ui = Bundle("ui");
    WriteFile(content / "bundles/ui.bnd3d", ui);
    BuildTree();
    orv::BundleContainer local;
    local.bundles["ui"].name = "ui";
    // The check compares the CRC with the server's list, so any other value marks the bundle as
    // due.
    local.bundles["ui"].crc = 1;  // stale
    WriteFile(data / "ResourceList.dat", orv::WriteBundleContainer(local));
    const double size = static_cast<double>(fs::file_size(Served("Android/Resources/ui.bnd3d")));
    RM::CheckResourceSzie();
    ASSERT_TRUE(RunUntil([] { return RM::checkPackageDone; }));
    RM::CheckResourceSzie();
    ASSERT_TRUE(RunUntil([] { return RM::checkPackageDone; }));
    // Two calls without a reset in between count the same bundle twice.
    EXPECT_EQ(RM::currentDownloadSize, 2 * size);

    fs::remove(data / "ResourceList.dat");
    RM::CheckResourceSzie();
    // Waits for the state and not for checkPackageDone, because this check ends in an error.
    ASSERT_TRUE(RunUntil([] { return RM::state() != State::Normal; }));
    EXPECT_EQ(RM::state(), State::LoadCheckError);
    EXPECT_TRUE(log.Contains(LogType::Error, "Load Resources List Empty !!"));
}

TEST_F(UpdateRoutinesTest, ABundleThatFailsToUnpackIsNotRecorded) {
    const std::string ui = Bundle("ui"), late = Bundle("late");
    WriteFile(content / "bundles/ui.bnd3d", ui);
    WriteFile(content / "bundles/late.bnd3d", late);
    WriteFile(content / "base/Base0/ui.bnd3d", ui);
    BuildTree();
    // The list is already built, so the download itself works and the failure comes from the
    // unpacking. That is why DepressError is expected below and not LoadDataError.
    WriteFile(Served("Android/Resources/late.bnd3d"), "not a chunk stream \xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff");
    ASSERT_TRUE(RunRoutine(RM::DownloadAllPackage()));
    ASSERT_TRUE(RunRoutine(RM::DownloadAllAsset()));
    EXPECT_EQ(RM::state(), State::DepressError);
    EXPECT_EQ(BoxText(), RM::ERRORTEXT_DEPRESS_DATA);
    EXPECT_FALSE(fs::exists(data / "late.bnd3d"));
    auto bundles = orv::ParseBundleContainer(ReadAll(data / "ResourceList.dat"));
    ASSERT_TRUE(bundles);
    // An entry here would make later runs skip the bundle, since a matching CRC is enough for
    // that.
    EXPECT_EQ(bundles->bundles.count("late"), 0u);

    // The failure stays: more work reports it again at once.
    RM::SetState(State::Normal);
    // The address need not answer: the earlier error is reported by the very next poll, before a
    // frame has run.
    orv::RMSWebLoad::Download(bundles->bundles.at("ui"), "https://127.0.0.1:1/none", (data / "x.zfp").string(), false, {});
    EXPECT_TRUE(orv::RMSWebLoad::done());
    EXPECT_EQ(RM::state(), State::DepressError);
}

TEST_F(UpdateRoutinesTest, ABundleQueueNeverGivenWorkIsDoneAtOnce) {
    using W = orv::RMSWebLoad;
    EXPECT_TRUE(W::done());
    EXPECT_FALSE(W::downloadDone());
    EXPECT_EQ(W::downloadedSize + W::preloadedSize + W::totalDownloadSize + W::decompressedCount +
                  W::totalDecompressCount + W::curWebRequestCount, 0);
    // The text alone chooses the state: a sharing violation is a save error here as in the packed
    // queue. Setting it directly spares the test a real disk failure.
    W::errorMsg = "IOException: Sharing violation on path";
    // An empty entry will do, as it only has to take the queue out of its idle state.
    W::Download(orv::BundleInfo{}, "https://127.0.0.1:1/x", (data / "x.zfp").string(), false, {});
    EXPECT_TRUE(W::done());
    EXPECT_EQ(RM::state(), State::SaveDataError);
}

}  // namespace
}  // namespace resource_tests
