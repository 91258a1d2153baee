/*
 * Checks that rectangles and role picture frames are packed into exactly the expected places. The
 * rectangle packer gets the same random sequence as a slow reference packer, and every answer must
 * match; both remember what they have placed, so they must see the same calls in the same order.
 * The image packer is fed frames built in memory and checked for its sort order, atlas size,
 * normalised rectangles, pixel bytes and fail codes. The random seeds are fixed, so a failing
 * round can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "rolepic/ArevaloRectanglePacker.h"
#include "rolepic/ImagePacker.h"

using orv::ArevaloRectanglePacker;
using orv::Bmp;
using orv::FailCode;
using orv::ImagePacker;
using orv::Point;
using orv::Rectangle;

namespace {

// The stored rectangle covers the whole frame and every pixel has the same value; the default 16
// is not one of the transparent values 0, 254 and 255.
Bmp Frame(int w, int h, uint8_t fill = 16) {
    Bmp b;
    b.width = w;
    b.height = h;
    b.dataWidth = w;
    b.dataHeight = h;
    b.data.assign(static_cast<size_t>(w * h), fill);
    return b;
}

// The pointers refer into the caller's vector, which must outlive them and must not grow while
// they are in use.
std::vector<const Bmp*> Pointers(const std::vector<Bmp>& frames) {
    std::vector<const Bmp*> out;
    for (const auto& f : frames) out.push_back(&f);
    return out;
}

// The plain algorithm, pixel step by pixel step: the reference placements.
class PlainArevalo {
public:
    PlainArevalo(int w, int h) : maxW(w), maxH(h) {}
    // Takes the first anchor, in list order, where the rectangle is free inside the area used so
    // far. Only if none fits does that area grow, and then the anchors are tried again from the
    // start. The grown size stays in aw and ah until a place is found, so a refused rectangle
    // leaves the packer unchanged.
    bool TryPack(int w, int h, Point& out) {
        int idx = -1;
        int64_t aw = actualW, ah = actualH;
        for (;;) {
            for (size_t i = 0; i < anchors.size() && idx < 0; ++i)
                if (Free(Rectangle(anchors[i].x, anchors[i].y, w, h), aw, ah)) idx = static_cast<int>(i);
            if (idx >= 0) break;
            // The smaller side doubles, and on a tie the width goes first: 1 x 1, 2 x 1, 2 x 2, 4
            // x 2. A side at its limit hands over to the other, and when both are there the
            // rectangle is refused.
            if (ah < maxH && (aw >= maxW || ah < aw)) ah = std::min<int64_t>(ah * 2, maxH);
            else if (aw < maxW) aw = std::min<int64_t>(aw * 2, maxW);
            else return false;
        }
        actualW = aw;
        actualH = ah;
        Point a = anchors[static_cast<size_t>(idx)];
        Rectangle r(a.x, a.y, w, h);
        int left = a.x, top = a.y;
        // Slides the rectangle left one pixel at a time and remembers the last free x. The loop
        // ends at the border at the latest, since a negative x is not free; an empty rectangle,
        // which overlaps nothing, goes all the way there.
        while (Free(r, maxW, maxH)) { left = r.x; --r.x; }
        r.x = a.x;
        while (Free(r, maxW, maxH)) { top = r.y; --r.y; }
        // Only the longer of the two slides is used, and a tie goes upwards. From anchor (10, 6)
        // with 4 free above and 3 to the left, the result is (10, 2).
        out = (a.y - top >= a.x - left) ? Point{a.x, top} : Point{left, a.y};
        // The anchor is dropped only if the placed rectangle covers it; after a long slide it can
        // still be free for later ones. This must happen before the inserts below, which would
        // shift idx.
        if (out.x + w > a.x && out.y + h > a.y) anchors.erase(anchors.begin() + idx);
        Insert({out.x + w, out.y});
        Insert({out.x, out.y + h});
        packed.emplace_back(out.x, out.y, w, h);
        return true;
    }

private:
    // Touching the limit is allowed, so a rectangle may end exactly at aw or ah. The slides pass
    // the full area here, the anchor search only the part used so far.
    bool Free(const Rectangle& r, int64_t aw, int64_t ah) const {
        if (r.x < 0 || r.y < 0 || r.right() > aw || r.bottom() > ah) return false;
        for (const auto& p : packed)
            if (p.Overlaps(r)) return false;
        return true;
    }
    // Keeps the anchors sorted by x + y, so places near the origin are tried first. Among equal
    // sums the new anchor goes in front of the one the binary search hits. That choice decides
    // which anchor is tried first later, so another tie rule would change the placements.
    void Insert(Point p) {
        int low = 0, high = static_cast<int>(anchors.size()) - 1;
        while (low <= high) {
            int mid = low + (high - low) / 2;
            int cmp = (anchors[static_cast<size_t>(mid)].x + anchors[static_cast<size_t>(mid)].y) - (p.x + p.y);
            if (cmp == 0) { low = mid; break; }
            if (cmp < 0) low = mid + 1; else high = mid - 1;
        }
        anchors.insert(anchors.begin() + low, p);
    }
    int maxW, maxH;
    // 64-bit, so that doubling cannot overflow before it is cut to the limit.
    int64_t actualW = 1, actualH = 1;
    std::vector<Point> anchors{{0, 0}};
    std::vector<Rectangle> packed;
};

}  // namespace

TEST(ArevaloRectanglePacker, PlacementsMatchThePlainAlgorithm) {
    std::mt19937 rng(7);
    for (int round = 0; round < 6; ++round) {
        // The first three rounds use small sides, the others large ones. There, 150 rectangles of
        // about 80 x 80 ask for some 960000 pixels while 512 x 512 offers 262144, so refusals and
        // the packing after them are compared too.
        std::uniform_int_distribution<int> side(round < 3 ? 1 : 20, round < 3 ? 40 : 140);
        const int area = round % 2 ? 512 : 300;
        ArevaloRectanglePacker fast(area, area);
        PlainArevalo plain(area, area);
        for (int i = 0; i < 150; ++i) {
            int w = side(rng), h = side(rng);
            if (i % 17 == 0) w = 0;  // empty rectangles overlap nothing
            Point a, b;
            bool okFast = fast.TryPack(w, h, a), okPlain = plain.TryPack(w, h, b);
            ASSERT_EQ(okFast, okPlain) << "round " << round << " rect " << i;
            ASSERT_EQ(a, b) << "round " << round << " rect " << i << " (" << w << " x " << h << ")";
        }
    }
}

// Rectangles of one size in a row resume their anchor scan where the last
// one of that size found its place: runs of equal sizes, in the image
// packer's order (widest first) and in random order, empty ones included.
TEST(ArevaloRectanglePacker, RunsOfEqualSizesMatchThePlainAlgorithm) {
    std::mt19937 rng(11);
    for (int round = 0; round < 6; ++round) {
        std::uniform_int_distribution<int> side(round < 3 ? 1 : 12, round < 3 ? 30 : 90), run(1, 7);
        std::vector<std::pair<int, int>> sizes;
        while (sizes.size() < 220) {
            // A run that starts when the list length is a multiple of 23, the first one included,
            // gets width 0 and a normal height.
            const int w = sizes.size() % 23 == 0 ? 0 : side(rng), h = side(rng);
            // Repeats each size 1 to 7 times, so the list may end slightly above 220.
            for (int k = run(rng); k > 0; --k) sizes.emplace_back(w, h);
        }
        // Pairs compare by width and then height, so this puts the widest first and, among equal
        // widths, the tallest.
        if (round % 2 == 0) std::stable_sort(sizes.begin(), sizes.end(), std::greater<>());
        const int area = round % 3 == 0 ? 256 : 512;
        ArevaloRectanglePacker fast(area, area);
        PlainArevalo plain(area, area);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const auto [w, h] = sizes[i];
            Point a, b;
            const bool okFast = fast.TryPack(w, h, a), okPlain = plain.TryPack(w, h, b);
            ASSERT_EQ(okFast, okPlain) << "round " << round << " rect " << i;
            ASSERT_EQ(a, b) << "round " << round << " rect " << i << " (" << w << " x " << h << ")";
        }
    }
}

TEST(ArevaloRectanglePacker, PackRaisesOutOfSpace) {
    ArevaloRectanglePacker packer(16, 16);
    EXPECT_EQ(packer.Pack(16, 8), (Point{0, 0}));
    EXPECT_EQ(packer.Pack(8, 8), (Point{0, 8}));
    try {
        // Only the 8 x 8 corner at (8, 8) is still free, so a width of 9 is one too many.
        packer.Pack(9, 8);
        FAIL() << "no exception";
    } catch (const orv::OutOfSpaceException& e) {
        EXPECT_STREQ(e.what(), "Rectangle does not fit in packing area");
    }
}

TEST(ImagePacker, SortsByWidthThenHeightThenInputOrder) {
    std::vector<Bmp> frames{Frame(60, 80), Frame(100, 40), Frame(100, 50), Frame(20, 20), Frame(20, 20)};
    ImagePacker packer;
    ASSERT_TRUE(packer.Arrange(Pointers(frames), true, false, 4096, 4096, 0));
    // Width outranks height: frame 0 is the tallest but comes after both frames of width 100.
    // Frames 3 and 4 are equal and keep their input order.
    EXPECT_EQ(packer.imageIndexes, (std::vector<int>{2, 1, 0, 3, 4}));
}

TEST(ImagePacker, SingleFrameAtlas) {
    std::vector<Bmp> frames{Frame(100, 60, 40)};
    orv::ColorTable table = orv::MakeDefaultColorTable();
    table[40] = orv::KelColor(0xFF, 0x84, 0x11);
    std::optional<ImagePacker::AtlasInfo> atlas;
    ImagePacker packer;
    ASSERT_EQ(packer.PackImage(Pointers(frames), table, true, false, 4096, 4096, 0, orv::PixelFormat::RGB565, atlas),
              FailCode::Success);
    EXPECT_EQ(atlas->width, 128);
    EXPECT_EQ(atlas->height, 64);
    ASSERT_EQ(atlas->rects.size(), 1u);
    // The rectangle is in fractions of the 128 x 64 atlas with y counted from the bottom: y = (64
    // - 60) / 64 = 0.0625, width = 100 / 128 and height = 60 / 64.
    EXPECT_EQ(atlas->rects[0], engine::Rect(0, 0.0625f, 0.78125f, 0.9375f));
    // (0xFF >> 3) << 11 | (0x84 >> 2) << 5 | (0x11 >> 3) = 0xFC22, little-endian; rows bottom-up,
    // so the frame's top row is the atlas's row 63 and rows 0..3 stay black.
    auto pixel = [&](int x, int yFromBottom) {
        size_t q = static_cast<size_t>(yFromBottom * 128 + x) * 2;
        return atlas->rawData[q] | (atlas->rawData[q + 1] << 8);
    };
    EXPECT_EQ(pixel(0, 63), 0xFC22);
    // Column 99 and row 4 are the frame's last column and lowest row; the next two checks look
    // just below and just right of the frame.
    EXPECT_EQ(pixel(99, 4), 0xFC22);
    EXPECT_EQ(pixel(0, 3), 0);
    EXPECT_EQ(pixel(100, 63), 0);
}

// The small frame comes first in the input but is packed second. Its rectangle must still be
// rects[0], since callers match rectangles to frames by input position.
TEST(ImagePacker, TransparentValuesLeaveTheRectangleBlackAndRectsFollowInputOrder) {
    Bmp clear = Frame(30, 30, 0);
    clear.data[5] = 254;
    clear.data[6] = 255;
    std::vector<Bmp> frames{Frame(10, 10, 40), clear};
    std::optional<ImagePacker::AtlasInfo> atlas;
    ImagePacker packer;
    ASSERT_EQ(packer.PackImage(Pointers(frames), orv::MakeDefaultColorTable(), true, false, 4096, 4096, 0,
                               orv::PixelFormat::RGB565, atlas),
              FailCode::Success);
    // The big frame is packed first, at the origin (the top-left 30 x 30); the
    // small one goes right of it, so the atlas is 64 x 32.
    ASSERT_EQ(atlas->width, 64);
    ASSERT_EQ(atlas->height, 32);
    // The y values again count from the bottom of the 32 rows: 32 - 30 = 2 for the big frame and
    // 32 - 10 = 22 for the small one.
    EXPECT_EQ(atlas->rects[1], engine::Rect(0, 2 / 32.0f, 30 / 64.0f, 30 / 32.0f));
    EXPECT_EQ(atlas->rects[0], engine::Rect(30 / 64.0f, 22 / 32.0f, 10 / 64.0f, 10 / 32.0f));
    for (int y = 2; y < 32; ++y)
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(atlas->rawData[static_cast<size_t>(y * 64 + x) * 2], 0);
            ASSERT_EQ(atlas->rawData[static_cast<size_t>(y * 64 + x) * 2 + 1], 0);
        }
    EXPECT_NE(atlas->rawData[static_cast<size_t>(31 * 64 + 30) * 2 + 1], 0);  // the small frame's top-left pixel
}

// One packer and one atlas variable serve all cases in turn. Each failing call follows a
// successful one that filled the atlas, so the empty result also shows that a failure clears the
// earlier value.
TEST(ImagePacker, EmptyAndImpossibleInputs) {
    std::optional<ImagePacker::AtlasInfo> atlas;
    ImagePacker packer;
    ASSERT_EQ(packer.PackImage({}, orv::MakeDefaultColorTable(), true, false, 4096, 4096, 0, orv::PixelFormat::RGB565, atlas),
              FailCode::Success);
    EXPECT_EQ(atlas->width, 0);
    EXPECT_EQ(atlas->height, 0);
    EXPECT_TRUE(atlas->rawData.empty());

    std::vector<Bmp> tooWide{Frame(5000, 1)};
    EXPECT_EQ(packer.PackImage(Pointers(tooWide), orv::MakeDefaultColorTable(), true, false, 4096, 4096, 0,
                               orv::PixelFormat::RGB565, atlas),
              FailCode::FailedToPackImage);
    EXPECT_FALSE(atlas);

    // A malformed frame with a negative width takes no room and writes nothing.
    std::vector<Bmp> negative{Frame(4, 4), Frame(1, 3)};
    negative[1].dataWidth = -50000000;
    ASSERT_EQ(packer.PackImage(Pointers(negative), orv::MakeDefaultColorTable(), true, false, 4096, 4096, 0,
                               orv::PixelFormat::RGB565, atlas),
              FailCode::Success);
    EXPECT_EQ(atlas->width, 4);

    std::vector<Bmp> shortData{Frame(4, 4)};
    // Sizes alone decide the packing, so this frame is placed normally. Writing its pixels then
    // needs 4 * 4 = 16 bytes but finds 3, hence the save failure and not the pack failure.
    shortData[0].data.resize(3);
    EXPECT_EQ(packer.PackImage(Pointers(shortData), orv::MakeDefaultColorTable(), true, false, 4096, 4096, 0,
                               orv::PixelFormat::RGB565, atlas),
              FailCode::FailedToSaveImage);
    EXPECT_FALSE(atlas);
}

// The shrink loop takes the result of an earlier packing test when the new
// limits would not change one of its decisions: sizes and placements must be
// those of a loop that packs every test, over frame sets of many shapes.
TEST(ImagePacker, ReusedPackingTestsGiveTheSamePlacements) {
    std::mt19937 random(18);
    for (int round = 0; round < 40; ++round) {
        const int count = 20 + static_cast<int>(random() % 700);
        const int maxSide = 8 + static_cast<int>(random() % 120);
        std::vector<Bmp> frames;
        for (int i = 0; i < count; ++i)
            frames.push_back(Frame(1 + static_cast<int>(random() % maxSide), 1 + static_cast<int>(random() % maxSide)));
        const auto pointers = Pointers(frames);
        // The options repeat after 3, 5 and 4 rounds, so they keep meeting in different
        // combinations over the 40 rounds.
        const bool pow2 = round % 3 != 0, square = round % 5 == 0;
        const int padding = round % 4 == 0 ? 2 : 0;
        ImagePacker fast, full;
        // With reuse off, this packer runs every packing test in full and serves as the reference
        // for the other one.
        full.reuseEquivalentTests = false;
        const bool fastOk = fast.Arrange(pointers, pow2, square, 4096, 4096, padding);
        const bool fullOk = full.Arrange(pointers, pow2, square, 4096, 4096, padding);
        ASSERT_EQ(fastOk, fullOk) << round;
        EXPECT_EQ(fast.outputWidth, full.outputWidth) << round;
        EXPECT_EQ(fast.outputHeight, full.outputHeight) << round;
        EXPECT_EQ(fast.imagePlacement, full.imagePlacement) << round;
    }
}
