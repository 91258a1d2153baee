// orvtool rolepic-export over the sample character set: sheet and single
// frames hold exactly the raw RGB of the drawing code for the same frames
// (mirrored for shared directions), transparent where nothing is stored,
// and the JSON places every frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/gfx/ImageFile.h"
#include "rolepic/Jmp.h"
#include "rolepic/SampleCharacters.h"
#include "tools/orvtool/ToolRunner.h"

using namespace tools_test;
namespace fs = std::filesystem;
namespace ids = orv::tools::sample_ids;
using orv::ERolePart;

namespace {

// The pixels are RGBA, four bytes each, with the top row first, unlike the raw buffers they are
// compared with.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top-down
    // Does not check its range: a wrong offset in the JSON would read outside the vector, so x and
    // y have to lie inside the image.
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// A failed read is recorded but does not stop the test; the caller then gets whatever the reader
// left, an empty image if it set nothing.
Image ReadPng(const fs::path& path) {
    Image image;
    EXPECT_TRUE(engine::ReadImageRGBA(path.string(), image.width, image.height, image.rgba)) << path;
    return image;
}

nlohmann::json ReadJson(const fs::path& path) { return nlohmann::json::parse(Slurp(path)); }

// Builds the part straight from the generated sample, without archive or tool, so that the
// expected pixels do not depend on the export under test.
std::shared_ptr<orv::Jmp> Sample(ERolePart part, uint16_t id) {
    const auto p = orv::tools::MakeSamplePicture(part, id);
    return std::make_shared<orv::Jmp>(p.picId, part, p.jmpData, p.jxtData, std::nullopt);
}

// The character of the export commands below, merged by the library.
std::shared_ptr<orv::Jmp> Character() {
    // The parts are made once and, being static, live until the program ends; Combine gets plain
    // pointers that own nothing. Each place in the list belongs to one kind of part, so a part
    // that is not worn needs its nullptr to keep the later ones in their places.
    static const auto body = Sample(ERolePart::Body, ids::Body), hair = Sample(ERolePart::Hair, ids::Hair),
                      clothes = Sample(ERolePart::Clothes, ids::Clothes), weapon = Sample(ERolePart::Weapon, ids::Weapon),
                      cape = Sample(ERolePart::Cape, ids::Cape);
    return orv::Jmp::Combine({body.get(), hair.get(), nullptr, nullptr, nullptr, clothes.get(), nullptr, weapon.get(),
                              cape.get()});
}

// Compares one exported frame (its image at (x, y) in `image`, cropped to
// the rectangle of the JSON entry) with GetRawData of the same frame.
void ExpectFrameMatchesRawData(orv::Jmp& jmp, const orv::ColorTable& colors, const nlohmann::json& entry,
                               const Image& image, int x0, int y0) {
    const int a = entry["animation"], f = entry["frame"];
    // A shared direction has no pixels of its own. The entry then names the animation it was
    // mirrored from, and the expected frame is fetched from that one.
    const int source = entry.contains("mirroredFrom") ? int(entry["mirroredFrom"]) : a;
    const bool mirrored = source != a;
    const orv::BmpPtr b = jmp.GetBmp(source, f);
    // A failed ASSERT leaves only this helper; the caller goes on with its next frame.
    ASSERT_TRUE(b);
    const std::vector<uint8_t> raw = *jmp.GetRawData(colors, source, f);
    const int w = b->width, h = b->height;
    ASSERT_EQ(int(entry["frameWidth"]), w);
    ASSERT_EQ(int(entry["frameHeight"]), h);
    // The offsets place the exported rectangle in the full frame, so cropped and uncropped frames
    // go through the same loop.
    const int ox = entry["offsetX"], oy = entry["offsetY"], ew = entry["width"], eh = entry["height"];
    int differing = 0, opaque = 0, wrongAlpha = 0;
    for (int y = 0; y < eh; ++y) {
        for (int x = 0; x < ew; ++x) {
            const int fx = ox + x, fy = oy + y;            // in the full frame, top-down
            // Only the column is mirrored. In a frame 100 wide, column 10 of a mirrored image
            // comes from raw column 100 - 1 - 10 = 89.
            const int c = mirrored ? w - 1 - fx : fx;      // column of the raw buffer
            const int r = h - 1 - fy;                      // raw rows run bottom-up
            // Raw data has three bytes per pixel and no alpha. The colour is compared under
            // transparent pixels as well, so the export may not blank them.
            const uint8_t* want = &raw[3 * (static_cast<size_t>(r) * w + c)];
            const uint8_t* got = image.At(x0 + x, y0 + y);
            differing += (want[0] != got[0] || want[1] != got[1] || want[2] != got[2]) ? 1 : 0;
            // The stored rectangle is unmirrored like the raw buffer, hence c, but its rows run
            // top-down, hence fy and not r. Mixing these up would test the wrong pixel for
            // coverage.
            const int dx = c - b->dataOffsetX, dy = fy - b->dataOffsetY;
            const bool inside = dx >= 0 && dy >= 0 && dx < b->dataWidth && dy < b->dataHeight;
            const uint8_t v = inside ? b->data[static_cast<size_t>(dy) * b->dataWidth + dx] : 0;
            // Inside the rectangle the values 0, 254 and 255 still count as nothing stored. Alpha
            // must be exactly 0 there and 255 elsewhere, with no steps between.
            const bool covered = inside && v != 0 && v != 254 && v != 255;
            wrongAlpha += got[3] != (covered ? 255 : 0) ? 1 : 0;
            opaque += covered ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "animation " << a << " frame " << f;
    EXPECT_EQ(wrongAlpha, 0) << "animation " << a << " frame " << f;
    // Guards against an empty comparison: a frame without pixels would pass both checks above.
    EXPECT_GT(opaque, 100) << "animation " << a << " frame " << f;
}

class RolepicExport : public ::testing::Test {
protected:
    // A new fixture is made for each test, so each one exports from its own freshly written set.
    void SetUp() override { orv::tools::WriteSampleCharacterSet(dir / "content"); }
    testing_support::TempDir dir;
    // These ids have to name the same pictures that Character() merges, otherwise two different
    // characters are compared.
    const std::vector<std::string> parts = {"--body", "1001", "--hair", "120", "--clothes", "3001",
                                            "--weapon", "601", "--cape", "3332"};
};

TEST_F(RolepicExport, ASheetHoldsTheRawDataOfEveryFrameByteForByte) {
    // The poses are given out of order on purpose. They cover animations 0 to 15, eight directions
    // for each pose, and the checks below rely on the JSON for the place of a frame and not on its
    // turn.
    std::vector<std::string> args = {"rolepic-export", "content", "-o", "out", "--poses", "8,0", "--sheet"};
    args.insert(args.end(), parts.begin(), parts.end());
    const ToolRun run = RunTool(dir, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json json = ReadJson(dir / "out" / "sheet.json");
    const Image sheet = ReadPng(dir / "out" / "sheet.png");
    EXPECT_EQ(int(json["sheet"]["width"]), sheet.width);
    EXPECT_EQ(int(json["sheet"]["height"]), sheet.height);

    auto jmp = Character();
    ASSERT_TRUE(jmp);
    EXPECT_EQ(int(json["picture"]["width"]), jmp->width);
    size_t expectedFrames = 0, mirrored = 0;
    for (int a = 0; a < 16; ++a) {
        // An animation without frames of its own takes its count from the one it mirrors, so
        // shared directions are expected in the sheet as well.
        const int from = jmp->GetAnimationFrameCount(a) > 0 ? a : orv::Jmp::GetAnimationMirrorId(a, false);
        expectedFrames += static_cast<size_t>(jmp->GetAnimationFrameCount(from));
    }
    ASSERT_EQ(json["frames"].size(), expectedFrames);
    for (const auto& entry : json["frames"]) {
        // The key leaves two digits for the frame: animation 9, frame 3 gives 903.
        EXPECT_EQ(int(entry["key"]), int(entry["animation"]) * 100 + int(entry["frame"]));
        mirrored += entry.contains("mirroredFrom") ? 1 : 0;
        // On a sheet the image of a frame starts at the x and y of its entry; a file for a single
        // frame starts at 0, 0.
        ExpectFrameMatchesRawData(*jmp, jmp->colorTable, entry, sheet, entry["x"], entry["y"]);
    }
    // Without this the test could pass while no mirrored frame was ever compared.
    EXPECT_GT(mirrored, 0u);  // directions 5, 6, 7 of both poses
    EXPECT_NE(run.out.find(std::to_string(expectedFrames) + " frames written"), std::string::npos) << run.out;
}

TEST_F(RolepicExport, SingleCroppedFramesCarryTintsAndTheirOffsets) {
    // The same five numbers are written again in the --tints argument below; a change to one has
    // to be made in the other.
    const std::array<int, 5> tints = {444444444, 744444474, 444444444, 444444444, 744};
    std::vector<std::string> args = {"rolepic-export", "content/Jma/JMA_00001.jmxa", "-o", "frames", "--poses", "16",
                                     "--directions", "1", "--crop", "--tints", "444444444,744444474,444444444,444444444,744"};
    args.insert(args.end(), parts.begin(), parts.end());
    const ToolRun run = RunTool(dir, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json json = ReadJson(dir / "frames" / "frames.json");
    auto jmp = Character();
    // Starts from the colours of the merged character and tints them part by part through the
    // library, which gives the table the tool should have drawn with.
    orv::ColorTable colors = jmp->colorTable;
    for (orv::EColorPart part : {orv::EColorPart::Helm, orv::EColorPart::Hair, orv::EColorPart::Skin,
                                 orv::EColorPart::Clothes, orv::EColorPart::Orna1, orv::EColorPart::Orna2,
                                 orv::EColorPart::Orna3, orv::EColorPart::Orna4, orv::EColorPart::Boots,
                                 orv::EColorPart::Weapon, orv::EColorPart::WeaponOrna, orv::EColorPart::Wrist,
                                 orv::EColorPart::Cape})
        orv::KelColor::Tint(colors, part, tints[0], tints[1], tints[2], tints[3], tints[4]);
    // Pose 16 and direction 1 make animation 17, the only one asked for, so its frame count is the
    // whole export.
    ASSERT_EQ(json["frames"].size(), static_cast<size_t>(jmp->GetAnimationFrameCount(17)));
    for (const auto& entry : json["frames"]) {
        EXPECT_EQ(int(entry["animation"]), 17);
        const Image frame = ReadPng(dir / "frames" / std::string(entry["file"]));
        EXPECT_EQ(frame.width, int(entry["width"]));
        EXPECT_EQ(frame.height, int(entry["height"]));
        // Cropped to the stored rectangle, which the JSON places in the frame.
        EXPECT_EQ(int(entry["offsetX"]), int(entry["data"][0]));
        EXPECT_EQ(int(entry["offsetY"]), int(entry["data"][1]));
        EXPECT_EQ(frame.width, int(entry["data"][2]));
        // The raw data is drawn with the tinted table, so a tint that is missing or applied to the
        // wrong part shows up as differing colours.
        ExpectFrameMatchesRawData(*jmp, colors, entry, frame, 0, 0);
    }
}

TEST_F(RolepicExport, MissingPartsAndSourcesAreReported) {
    // Body 1001 exists and hair 5 does not. One missing part is only a warning as long as
    // something is left to draw.
    ToolRun run = RunTool(dir, {"rolepic-export", "content", "-o", "x", "--body", "1001", "--hair", "5"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "warning: JMP [Hair][5] Not Found !!")) << run.err;
    run = RunTool(dir, {"rolepic-export", "content", "-o", "y", "--body", "9"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "nothing to export: none of the parts was found")) << run.err;
    // Finding no part at all is an error, and it must be noticed before the output folder is
    // created.
    EXPECT_FALSE(fs::exists(dir / "y"));
    run = RunTool(dir, {"rolepic-export", "no-such-folder", "-o", "z", "--body", "1001"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "no-such-folder is neither a folder of archives nor a .jmxa archive")) << run.err;
}

}  // namespace
