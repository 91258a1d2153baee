// compare-images: the per-channel tolerance, the count of pixels beyond it,
// the worst pixels in order, and the command on the demo's stored references.
#include <gtest/gtest.h>

#include "ToolRunner.h"
#include "orvtool/ImageCompare.h"

using orvtool::CompareImages;
using orvtool::RgbaImage;
using tools_test::Contains;
using tools_test::RunTool;

namespace {

// Alpha gets the same value as the colours, so two flat pictures of equal grey differ in no
// channel. Flat(8, 4, 100) holds 8 * 4 * 4 = 128 bytes.
RgbaImage Flat(int w, int h, std::uint8_t grey) {
    return {w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, grey)};
}

// Changes only the red byte, so the delta of a pixel is exactly the distance in red. In an image 8
// wide, (7, 3) is byte (3 * 8 + 7) * 4 = 124. Coordinates are not checked and must lie inside the
// image.
void Set(RgbaImage& image, int x, int y, std::uint8_t r) { image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4] = r; }

TEST(ImageCompare, CountsPixelsBeyondTheToleranceAndListsTheWorstFirst) {
    RgbaImage expected = Flat(8, 4, 100), actual = Flat(8, 4, 100);
    Set(actual, 1, 0, 108);  // within a tolerance of 8
    Set(actual, 2, 1, 109);
    Set(actual, 7, 3, 160);
    Set(actual, 0, 2, 40);
    Set(actual, 5, 0, 130);
    // The deltas are 8, 9, 60, 60 and 30. The tolerance of 8 is inclusive, which leaves four, and
    // the list stops at the two asked for although the count does not.
    const auto c = CompareImages(expected, actual, 8, 2);
    EXPECT_TRUE(c.sameSize);
    EXPECT_EQ(c.differing, 4);
    EXPECT_EQ(c.largestDelta, 60);
    ASSERT_EQ(c.worst.size(), 2u);
    EXPECT_EQ(c.worst[0].delta, 60);  // (7,3) and (0,2) are both 60 apart; either may come first
    EXPECT_EQ(c.worst[1].delta, 60);
    // The largest delta equals this tolerance, so nothing may be counted; with 59 two pixels would
    // be.
    EXPECT_EQ(CompareImages(expected, actual, 60, 5).differing, 0);
    EXPECT_EQ(CompareImages(expected, expected, 0, 5).differing, 0);

    // The same tolerance as above decides which pixels are marked. Pixel (0, 0) is equal in both
    // pictures and so must come out grey.
    const RgbaImage diff = orvtool::DifferenceImage(expected, actual, 8);
    EXPECT_GT(diff.pixels[(3 * 8 + 7) * 4], 128);  // red where it differs
    EXPECT_EQ(diff.pixels[(3 * 8 + 7) * 4 + 1], 0);
    EXPECT_EQ(diff.pixels[0], diff.pixels[1]);      // grey elsewhere
}

TEST(ImageCompare, PicturesOfAnotherSizeDoNotCompare) {
    EXPECT_FALSE(CompareImages(Flat(4, 4, 0), Flat(4, 5, 0), 8, 5).sameSize);
}

TEST(CompareImagesCommand, MatchesItselfAndReportsTheWorstPixelsAndADiffImageOtherwise) {
    const testing_support::TempDir dir;
    const std::string refs = ORV_DEMO_REFERENCES;
    auto same = RunTool(dir, {"compare-images", refs + "/main.png", refs + "/main.png"});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    EXPECT_TRUE(Contains(same.out, "matches")) << same.out;

    // The two references differ in far more than the 10 pixels allowed, so the result is exit code
    // 1, apart from the 2 of a file that cannot be read.
    auto other = RunTool(dir, {"compare-images", refs + "/main.png", refs + "/bag.png", "--allowed-pixels", "10",
                               "--worst", "3", "--diff", "diff.png"});
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_TRUE(Contains(other.out, "DIFFERS")) << other.out;
    EXPECT_TRUE(Contains(other.out, "expected ")) << other.out;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "diff.png"));

    auto missing = RunTool(dir, {"compare-images", refs + "/main.png", "nothing.png"});
    EXPECT_EQ(missing.exitCode, 2);  // not there: wrong usage
}

}  // namespace
