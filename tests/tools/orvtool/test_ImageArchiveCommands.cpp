// orvtool's picture archive commands: PNG folders into .jmg / .pmg in each
// stored format, their pack lists, and verify over good and broken archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/web/TextureData.h"
#include "rolepic/ArchiveStream.h"
#include "rolepic/images/ImageArchiveFormat.h"
#include "tools/orvtool/ToolRunner.h"

using namespace tools_test;
namespace fs = std::filesystem;

namespace {

// A w x h PNG whose bottom-left pixel is `corner` and the rest grey.
void WritePng(const fs::path& path, int w, int h, std::array<uint8_t, 4> corner) {
    // The array is filled with 128 in each channel, alpha included, and then the first four bytes
    // are overwritten. Texture rows start at the bottom, so those bytes are the bottom-left pixel
    // and not the top-left one.
    engine::TextureData t{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 128)};
    std::copy(corner.begin(), corner.end(), t.pixels.begin());
    const auto png = engine::EncodePng(t);
    // Creates the folder as well, so a test can name a fresh one without preparing it. An ofstream
    // would not create it and would fail without a word.
    fs::create_directories(path.parent_path());
    // The stream is a temporary that is closed at the end of this statement, so the whole file is
    // on disk before a tool is started on it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// Reads byte by byte through stream buffer iterators, which skip no whitespace. A file that cannot
// be opened gives an empty vector instead of an error.
std::vector<uint8_t> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// The corner pixel is the probe: 255 is the top of the range at 4, 5 and 8 bits, so it comes back
// as exactly 255 from each of the formats, while the grey around it cannot. One check therefore
// covers both the conversion and the row order.
TEST(ImageArchiveCommands, WritesEachStoredFormatFromPngsAndReadsBack) {
    testing_support::TempDir dir;
    WritePng(dir / "pics" / "bg_001.png", 4, 2, {255, 0, 0, 255});
    WritePng(dir / "pics" / "icon.png", 2, 2, {0, 0, 255, 64});
    const std::pair<const char*, engine::TextureFormat> formats[] = {
        {"RGBA32", engine::TextureFormat::RGBA32}, {"RGB24", engine::TextureFormat::RGB24},
        {"RGB565", engine::TextureFormat::RGB565}, {"RGBA4444", engine::TextureFormat::RGBA4444},
        {"Alpha8", engine::TextureFormat::Alpha8}};
    for (const auto& [name, format] : formats) {
        const std::string out = std::string("out/") + name + ".jmg";
        ToolRun run = RunTool(dir, {"image-archive", "pics", out, "--format", name});
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
        EXPECT_TRUE(Contains(run.out, "2 pictures as " + std::string(name))) << run.out;
        const auto bytes = Read(dir / out);
        // The index is read from the whole file with its size, as a loader would, and names the
        // pictures without their .png extension.
        const auto infos = orv::ReadImageIndex(bytes, bytes.size(), out);
        ASSERT_EQ(infos.size(), 2u);
        EXPECT_EQ(infos[0].name, "bg_001");
        // Position and size count from the start of the archive, so the entry can be cut straight
        // out of the bytes that were read.
        const auto entry = orv::DecodeImageEntry(std::span<const uint8_t>(bytes).subspan(
            static_cast<size_t>(infos[0].position), static_cast<size_t>(infos[0].size)));
        EXPECT_EQ(entry.format, format);
        EXPECT_EQ(entry.width, 4);
        // Loading the stored bytes into a real texture of the same format shows that their layout
        // is the one the engine expects, which comparing bytes with the writer's own output would
        // not.
        engine::Texture2D t(4, 2, format, false);
        ASSERT_TRUE(t.LoadRawTextureData(entry.data));
        // Alpha8 has no red to look at, so the corner's alpha of 255 is checked instead; the other
        // pixels have 128 there.
        if (format == engine::TextureFormat::Alpha8)
            EXPECT_EQ(t.GetPixel32(0, 0).a, 255);
        else
            EXPECT_EQ(t.GetPixel32(0, 0).r, 255) << name;  // bottom-left stays bottom-left
    }
}

TEST(ImageArchiveCommands, PackListAndVerify) {
    testing_support::TempDir dir;
    WritePng(dir / "pics" / "a.png", 2, 2, {1, 2, 3, 4});
    ASSERT_EQ(RunTool(dir, {"image-archive", "pics", "ui.pmg"}).exitCode, 0);
    ASSERT_EQ(RunTool(dir, {"image-archive", "pics", "bg.jmg"}).exitCode, 0);
    ToolRun list = RunTool(dir, {"image-pack-list", "server", "ui.pmg", "bg.jmg"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const std::string pmgList = Slurp(dir / "server" / "ETCPmg.dat");
    // rfind with a start of 0 can match only at the front, so this asks whether the list begins
    // with the entry.
    EXPECT_EQ(pmgList.rfind("ETCPmg/ui.pmg|", 0), 0u) << pmgList;
    EXPECT_TRUE(Contains(Slurp(dir / "server" / "ETCJmg.dat"), "ETCJmg/bg.jmg|"));
    EXPECT_TRUE(fs::exists(dir / "server" / "ETCPmg" / "ui.pmg.lz4"));

    // One byte less is enough: the start of the archive is whole, but its contents no longer reach
    // as far as they should.
    auto broken = Read(dir / "bg.jmg");
    broken.pop_back();
    std::ofstream(dir / "cut.jmg", std::ios::binary).write(reinterpret_cast<const char*>(broken.data()),
                                                           static_cast<std::streamsize>(broken.size()));
    ToolRun good = RunTool(dir, {"image-verify", "ui.pmg", "bg.jmg"});
    EXPECT_EQ(good.exitCode, 0) << good.out;
    EXPECT_TRUE(Contains(good.out, "ui.pmg: 1 entries, all readable")) << good.out;
    ToolRun bad = RunTool(dir, {"image-verify", "ui.pmg", "cut.jmg"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(Contains(bad.out, "cut.jmg: broken: ")) << bad.out;
    EXPECT_EQ(RunTool(dir, {"image-pack-list", "server", "cut.jmg"}).exitCode, 1);  // never listed half an archive
}

TEST(ImageArchiveCommands, RefusesWrongExtensionsAndLongNames) {
    testing_support::TempDir dir;
    // The name has 24 characters without its extension. It is the only picture in the folder, so
    // the run with a valid extension and format can fail on nothing but the name.
    WritePng(dir / "pics" / "a_name_far_too_long_here.png", 1, 1, {0, 0, 0, 0});
    // Exit code 2 stands for a wrong command line, here an extension or a format the command does
    // not take. Exit code 1 stands for input that was read and refused.
    EXPECT_EQ(RunTool(dir, {"image-archive", "pics", "out.zip"}).exitCode, 2);
    EXPECT_EQ(RunTool(dir, {"image-archive", "pics", "out.jmg"}).exitCode, 1);
    EXPECT_EQ(RunTool(dir, {"image-archive", "pics", "out.jmg", "--format", "ETC2_RGB"}).exitCode, 2);
    // Checked after both runs that named out.jmg, so neither a refused name nor a refused format
    // leaves a file behind.
    EXPECT_FALSE(fs::exists(dir / "out.jmg"));
}
