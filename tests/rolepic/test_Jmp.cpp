/*
 * Checks how a Jmp picture is built from bytes or from an image, and how its lookups answer. Most
 * tests assemble a blob and its frame-count table with JmpWriter, parse them through Read or the
 * constructor, and then inspect the animation slots, frames and colour table. A slot can be
 * absent, or present with null frames that were counted but not loaded, and many expectations turn
 * on that difference. CheckBlob is run beside the constructor on the same inputs to keep the two
 * in step. The last tests cut an RGBA strip into bands, each of which becomes an animation with
 * one frame.
 */
#include <gtest/gtest.h>

#include "RolepicTestSupport.h"

using orv::ERolePart;
using orv::Jmp;
using orv::tools::JmpWriter;
using orv::tools::MakeFrame;
using rolepic_test::Frame;
using rolepic_test::Read;

namespace {

// Which frames of animations 0..15 came out loaded: -1 no slot, else the
// number of loaded frames.
std::vector<int> Loaded(const Jmp& jmp, int upTo = 16) {
    std::vector<int> out;
    for (int a = 0; a < upTo; ++a) {
        // The index is not checked, so upTo must not exceed the number of slots in the picture.
        const auto& slot = (*jmp.bmps)[static_cast<size_t>(a)];
        if (!slot) {
            out.push_back(-1);
            continue;
        }
        int n = 0;
        // Null entries are frames the slot has room for but that were not loaded. A slot full of
        // them gives 0, which is different from the -1 of a missing slot.
        for (const auto& b : *slot) n += b != nullptr;
        out.push_back(n);
    }
    return out;
}

}  // namespace

TEST(JmpReader, TheTablesLastByteIsNeverACount) {
    JmpWriter w;
    w.AddFrame(0, MakeFrame(4, 4, 0, 0, 2, 2));
    w.AddFrame(79, MakeFrame(4, 4, 0, 0, 2, 2));
    Jmp jmp = Read(w);
    // The length of the frame-count table sets the number of slots, so 80 bytes give 80 slots even
    // though the last byte is not read as a count.
    ASSERT_EQ(jmp.bmps->size(), 80u);
    EXPECT_TRUE((*jmp.bmps)[0].has_value());
    EXPECT_FALSE((*jmp.bmps)[79].has_value());
    EXPECT_EQ(jmp.GetBmp(99, 0), nullptr);  // clamped to slot 79, which is empty
}

TEST(JmpReader, StopsAtTheHeaderCount) {
    JmpWriter w;
    w.AddFrame(0, MakeFrame(4, 4, 0, 0, 1, 1));
    w.AddFrame(0, MakeFrame(4, 4, 0, 0, 1, 1));
    w.AddFrame(1, MakeFrame(6, 4, 0, 0, 1, 1));
    w.AddFrame(1, MakeFrame(9, 4, 0, 0, 1, 1));
    w.AddFrame(2, MakeFrame(4, 4, 0, 0, 1, 1));
    // Five frames are written but the header admits three: both of animation 0 and the first of
    // animation 1. Animation 2 is never reached, so it gets no slot at all.
    w.SetHeaderCount(3);
    Jmp jmp = Read(w);
    EXPECT_EQ(Loaded(jmp, 4), (std::vector<int>{2, 1, -1, -1}));
    EXPECT_EQ(jmp.GetAnimationFrameCount(1), 2);  // slot made, second frame not read
    EXPECT_EQ(jmp.width, 6);                      // the unread 9-wide frame does not count
}

TEST(JmpReader, ActionFilter) {
    struct Case {
        const char* name;
        std::vector<int> animations;  // each gets one frame
        std::optional<std::vector<int>> actions;
        std::vector<int> expected;    // per animation 0..15: -1 no slot, else loaded frames
    };
    const std::vector<int> walkAndStand = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Pose 0 covers animations 0 to 7, but 5, 6 and 7 are mirror images of 3, 2 and 1, so they
    // keep a slot without loaded frames while their source exists. In the second case 3 has no
    // frames, so 5 is loaded itself. An empty list loads nothing yet still makes the slots,
    // whereas nullopt loads everything. In the last case 13 is listed, but entry 8 matches it
    // first and treats it as the mirror of 11, so it stays unloaded.
    const Case cases[] = {
        {"all directions, pose 0", walkAndStand, std::vector<int>{0}, {1, 1, 1, 1, 1, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1}},
        {"no source for 5", {0, 4, 5}, std::vector<int>{0}, {1, -1, -1, -1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"empty list", walkAndStand, std::vector<int>{}, {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1}},
        {"none loads all", walkAndStand, std::nullopt, {1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1}},
        {"single-direction id", {8, 9, 10}, std::vector<int>{9}, {-1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 0, -1, -1, -1, -1, -1}},
        {"first matching entry decides", {8, 11, 13}, std::vector<int>{8, 13}, {-1, -1, -1, -1, -1, -1, -1, -1, 1, -1, -1, 1, -1, 0, -1, -1}},
    };
    for (const auto& c : cases) {
        JmpWriter w;
        // The pixel content is the same throughout; only which animations exist matters to the
        // filter.
        for (int a : c.animations) w.AddFrame(a, MakeFrame(4, 4, 0, 0, 2, 2));
        Jmp jmp = Read(w, ERolePart::Body, c.actions);
        EXPECT_EQ(Loaded(jmp), c.expected) << c.name;
    }
}

// Frame takes the full width and height, the offset of the stored pixels, their width and height,
// and the bytes. The stated sizes may disagree with the bytes, and the reader settles them in a
// fixed way.
TEST(JmpReader, FrameCleanUpRepairsSizesAndOffsets) {
    struct Case {
        const char* name;
        orv::tools::JmpFrameRecord frame;
        orv::Bmp expected;  // data size in expected.data.size()
    };
    // The row length is computed from the byte count: 30 / 7 = 4, replacing the stated 99. The 4
    // high frame grows to 7 to hold the rows, and the 2 spare bytes stay in the data.
    auto padded = Frame(4, 4, 0, 0, 99, 7, std::vector<uint8_t>(30, 20));
    // The data is 12 wide in a frame of 10, so the frame grows to 12. That leaves no room for an
    // offset, and 3 becomes 0.
    auto wide = Frame(10, 4, 3, 0, 12, 1, std::vector<uint8_t>(12, 20));
    // Both full sizes are above 65000 and are replaced by the size of the stored data, 2 x 2.
    auto huge = Frame(65001, 65535, 0, 0, 2, 2, std::vector<uint8_t>(4, 20));
    // With no rows there is nothing to divide by, so the data width becomes 0 too. The 6 bytes are
    // still kept.
    auto flat = Frame(5, 5, 0, 0, 70000, 0, std::vector<uint8_t>(6, 20));
    auto cut = Frame(8, 8, 0, 0, 4, 4, std::vector<uint8_t>(16, 20));
    // The row length comes from the stated size, 1000 / 4 = 250, and the frame widens to match.
    // The data holds just the 16 bytes that exist, so its length is not width times height here.
    cut.size = 1000;  // runs past the end of the blob
    // The largest offsets that keep 2 x 3 pixels inside a 6 x 6 frame are 6 - 2 = 4 and 6 - 3 = 3.
    auto low = Frame(6, 6, 5, 5, 2, 3, std::vector<uint8_t>(6, 20));
    const Case cases[] = {
        {"row length from size", padded, {4, 7, 0, 0, 4, 7, std::vector<uint8_t>(30)}},
        {"width grows to the data", wide, {12, 4, 0, 0, 12, 1, std::vector<uint8_t>(12)}},
        {"sizes above 65000", huge, {2, 2, 0, 0, 2, 2, std::vector<uint8_t>(4)}},
        {"no rows", flat, {5, 5, 0, 0, 0, 0, std::vector<uint8_t>(6)}},
        {"blob ends early", cut, {250, 8, 0, 0, 250, 4, std::vector<uint8_t>(16)}},
        {"offset pulled inside", low, {6, 6, 4, 3, 2, 3, std::vector<uint8_t>(6)}},
    };
    for (const auto& c : cases) {
        JmpWriter w;
        w.AddFrame(0, c.frame);
        Jmp jmp = Read(w);
        auto b = jmp.GetBmp(0, 0);
        ASSERT_TRUE(b) << c.name;
        EXPECT_EQ(b->width, c.expected.width) << c.name;
        EXPECT_EQ(b->height, c.expected.height) << c.name;
        EXPECT_EQ(b->dataOffsetX, c.expected.dataOffsetX) << c.name;
        EXPECT_EQ(b->dataOffsetY, c.expected.dataOffsetY) << c.name;
        EXPECT_EQ(b->dataWidth, c.expected.dataWidth) << c.name;
        EXPECT_EQ(b->dataHeight, c.expected.dataHeight) << c.name;
        EXPECT_EQ(b->data.size(), c.expected.data.size()) << c.name;
        // The picture size follows the repaired frame size, not the size written in the blob.
        EXPECT_EQ(jmp.width, c.expected.width) << c.name;
        EXPECT_EQ(jmp.height, c.expected.height) << c.name;
    }
}

TEST(JmpReader, ZeroPaletteChannelsBecomeEight) {
    JmpWriter w;
    w.SetColor(1, 0, 0, 0);
    w.SetColor(2, 0, 5, 200);
    w.AddFrame(0, MakeFrame(2, 2, 0, 0, 1, 1));
    Jmp jmp = Read(w);
    EXPECT_EQ(jmp.colorTable[1].data(), (std::array<uint8_t, 3>{8, 8, 8}));
    // Channels are raised one by one and only when they are exactly 0, so the 5 stays although it
    // is below 8.
    EXPECT_EQ(jmp.colorTable[2].data(), (std::array<uint8_t, 3>{8, 5, 200}));
}

TEST(JmpReader, MalformedBlobsAreErrors) {
    JmpWriter good;
    good.AddFrame(0, MakeFrame(4, 4, 0, 0, 2, 2));
    auto blob = good.JmpData();
    auto jxt = good.JxtData();

    // The header takes 14 bytes, so 12 cut it short.
    std::vector<uint8_t> shortHeader(blob.begin(), blob.begin() + 12);
    EXPECT_THROW(Jmp(1, ERolePart::Body, shortHeader, jxt, std::nullopt), std::out_of_range);
    // The blob is laid out as a 14-byte header, one 40-byte record per frame, then the colour
    // table. With one frame this cut falls 1000 bytes into the table.
    std::vector<uint8_t> cutTable(blob.begin(), blob.begin() + 14 + 40 + 1000);
    EXPECT_THROW(Jmp(1, ERolePart::Body, cutTable, jxt, std::nullopt), std::out_of_range);
    for (int32_t n : {-1, 0x7FFFFFFF}) {  // a huge count must not allocate anything
        JmpWriter w;
        w.AddFrame(0, MakeFrame(4, 4, 0, 0, 2, 2));
        w.SetHeaderCount(n);
        EXPECT_THROW(Read(w), std::out_of_range) << n;
    }
    JmpWriter negative;
    auto f = MakeFrame(4, 4, 0, 0, 2, 2);
    f.position = -5;
    negative.AddFrame(0, f);
    EXPECT_THROW(Read(negative), std::out_of_range);
    // An empty frame-count table is accepted, while a blob cut short is not.
    EXPECT_NO_THROW(Jmp(1, ERolePart::Body, blob, std::vector<uint8_t>{}, std::nullopt));
}

// CheckBlob stands in for the reader where a blob is read on one thread and
// made into a picture on another: it must refuse exactly what the reader
// refuses, with the same error, and accept everything else.
TEST(JmpReader, CheckBlobRefusesWhatTheReaderRefuses) {
    struct Case {
        const char* what;
        std::vector<uint8_t> blob, jxt;
        std::optional<std::vector<int>> actions;
    };
    std::vector<Case> cases;
    // The bytes are taken from the writer at once, so a case does not depend on a writer that goes
    // out of scope after its loop turn.
    auto add = [&cases](const char* what, const JmpWriter& w, std::optional<std::vector<int>> actions = std::nullopt) {
        cases.push_back({what, w.JmpData(), w.JxtData(), std::move(actions)});
    };
    JmpWriter good;
    for (int a : {0, 1, 3, 8}) good.AddFrame(a, MakeFrame(4, 4, 0, 0, 2, 2));
    add("good", good);
    add("good, walking only", good, std::vector<int>{0});
    add("good, no poses", good, std::vector<int>{});
    const auto blob = good.JmpData();
    cases.push_back({"short header", {blob.begin(), blob.begin() + 12}, good.JxtData(), std::nullopt});
    // The writer holds four frames, hence four 40-byte records before the colour table.
    cases.push_back({"cut colour table", {blob.begin(), blob.begin() + 14 + 40 * 4 + 1000}, good.JxtData(), std::nullopt});
    cases.push_back({"no frame-count table", blob, {}, std::nullopt});
    // Two frames are written, so 2 is the honest count and must be accepted, while the other two
    // values must be refused.
    for (int32_t n : {-1, 0x7FFFFFFF, 2}) {
        JmpWriter w;
        w.AddFrame(0, MakeFrame(4, 4, 0, 0, 2, 2));
        w.AddFrame(1, MakeFrame(4, 4, 0, 0, 2, 2));
        w.SetHeaderCount(n);
        add("header count", w);
    }
    for (int32_t dataHeight : {2, 0, -3}) {  // a negative height reads no pixels, so the position is not looked at
        JmpWriter w;
        auto f = MakeFrame(4, 4, 0, 0, 2, 2);
        f.position = -5;
        f.dataHeight = dataHeight;
        w.AddFrame(0, f);
        add("negative pixel position", w);
        // The filter names pose 8 and the frame is in animation 0, so its pixels are not read and
        // the bad position does no harm.
        add("negative pixel position, frame not loaded", w, std::vector<int>{8});
    }
    JmpWriter pastTheEnd;  // pixels beyond the blob are cut short, not an error
    auto f = MakeFrame(4, 4, 0, 0, 2, 2);
    f.position = 1 << 20;
    pastTheEnd.AddFrame(0, f);
    add("pixels past the end", pastTheEnd);

    int refused = 0;
    for (const Case& c : cases) {
        // An empty string stands for no exception. Comparing the two strings therefore checks both
        // that the same blobs are refused and that the messages agree.
        std::string readerError, checkError;
        try {
            Jmp(1, ERolePart::Body, c.blob, c.jxt, c.actions);
        } catch (const std::exception& e) {
            readerError = e.what();
        }
        try {
            Jmp::CheckBlob(c.blob, c.jxt, c.actions);
        } catch (const std::exception& e) {
            checkError = e.what();
        }
        EXPECT_EQ(checkError, readerError) << c.what;
        refused += readerError.empty() ? 0 : 1;
    }
    // The six are the short header, the cut colour table, the header counts -1 and 0x7FFFFFFF, and
    // the negative position with heights 2 and 0 when the frame is loaded. Without this total the
    // loop would also pass if both sides accepted everything. Adding a refused case means raising
    // the number.
    EXPECT_EQ(refused, 6);  // the table holds both kinds
}

TEST(JmpLookup, GetBmpClampsAndCounts) {
    JmpWriter w;
    // The data heights run from 1 to 6, so a height tells which frame a lookup returned.
    for (int f = 0; f < 6; ++f) w.AddFrame(3, MakeFrame(4, 4, 0, 0, 2, 1 + f));
    w.AddFrame(7, MakeFrame(4, 4, 0, 0, 2, 2));
    Jmp jmp = Read(w, ERolePart::Body, std::nullopt, 9);  // slots 0..8, slot 8 never read
    // A frame index past the end gives the last frame, here 5. Negative indexes are not clamped
    // and give null.
    EXPECT_EQ(jmp.GetBmp(3, 50), jmp.GetBmp(3, 5));
    EXPECT_EQ(jmp.GetBmp(3, 50)->dataHeight, 6);
    EXPECT_EQ(jmp.GetBmp(-1, 0), nullptr);
    EXPECT_EQ(jmp.GetBmp(3, -1), nullptr);
    EXPECT_EQ(jmp.GetBmp(99, 0), nullptr);  // slot 8 is empty
    EXPECT_EQ(jmp.GetAnimationFrameCount(3), 6);
    EXPECT_EQ(jmp.GetAnimationFrameCount(4), 0);
    EXPECT_EQ(jmp.GetAnimationFrameCount(40), 0);
    EXPECT_EQ(jmp.GetAnimationFrameHeight(7), 2);
    EXPECT_EQ(jmp.GetAnimationFrameHeight(4), 1);   // empty slot: first frame of the lowest animation
    EXPECT_EQ(jmp.GetAnimationFrameHeight(50), 1);
    // A default-built picture has no slots, and the lookups must answer 0 or null for it.
    EXPECT_EQ(Jmp().GetAnimationFrameHeight(0), 0);
    EXPECT_EQ(Jmp().GetBmp(0, 0), nullptr);
}

TEST(JmpLookup, PoseTables) {
    // Pairs of pose and number of directions: pose 0 has 8, which are animations 0 to 7, while 16
    // has only 2. Values outside the table, such as -8 and 58, count as a single direction.
    const std::pair<int, int> dirCounts[] = {{0, 8}, {3, 5}, {8, 8}, {16, 2}, {17, 1}, {18, 8}, {26, 2}, {44, 2},
                                             {46, 4}, {50, 8}, {-8, 1}, {58, 1}};
    for (auto [pose, n] : dirCounts) EXPECT_EQ(Jmp::GetPoseDirCount(pose), n) << pose;
    // Pairs of mirrored animation and source. Within a block each listed pair adds up to the same
    // number: 8 for 5, 6 and 7, 24 for 13 and 15, 44 for 23 and 25, 95 for 48 and 49, and 108 for
    // 55 and 57.
    const std::pair<int, int> mirrors[] = {{5, 3}, {6, 2}, {7, 1}, {13, 11}, {15, 9}, {23, 21}, {25, 19},
                                           {48, 47}, {49, 46}, {55, 53}, {57, 51}};
    for (auto [mirrored, source] : mirrors) {
        // The flag chooses the wanted side: false gives the source, true the mirrored animation.
        // An id already on that side comes back unchanged.
        EXPECT_EQ(Jmp::GetAnimationMirrorId(mirrored, false), source);
        EXPECT_EQ(Jmp::GetAnimationMirrorId(source, true), mirrored);
        EXPECT_EQ(Jmp::GetAnimationMirrorId(source, false), source);
        EXPECT_EQ(Jmp::GetAnimationMirrorId(mirrored, true), mirrored);
    }
    // These have no partner and map to themselves both ways. For example 4 would mirror to 8 - 4 =
    // 4, and -1 passes through untouched.
    for (int same : {0, 4, 8, 12, 16, 17, 27, -1}) {
        EXPECT_EQ(Jmp::GetAnimationMirrorId(same, false), same);
        EXPECT_EQ(Jmp::GetAnimationMirrorId(same, true), same);
    }
}

namespace {

// Builds a transparent image and sets single pixels, given as x, y counted from the top, and
// colour.
orv::RgbaImage Strip(int w, int h, std::initializer_list<std::tuple<int, int, std::array<uint8_t, 4>>> pixels) {
    orv::RgbaImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 0)};
    for (auto [x, yFromTop, c] : pixels) {
        // Image rows are stored bottom row first, so y has to be flipped. In a 4 x 6 image the
        // pixel (1, 1) lies in stored row 4 and starts at byte (4 * 4 + 1) * 4 = 68.
        size_t at = (static_cast<size_t>(h - 1 - yFromTop) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        std::copy(c.begin(), c.end(), image.rgba.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return image;
}

}  // namespace

TEST(JmpTextureStrip, BandsBecomeOneFrameAnimations) {
    const std::array<uint8_t, 4> red{200, 0, 0, 255}, blue{0, 0, 90, 255}, green{0, 255, 0, 255};
    // Two 4x3 bands: the top one holds red at (1,1) and blue at (2,2); the
    // bottom one red at (0,3) (top row of the band) and green inside its box.
    auto image = Strip(4, 6, {{1, 1, red}, {2, 2, blue}, {0, 3, red}, {1, 3, green}, {2, 4, red}});
    Jmp jmp(ERolePart::Hair, image, 2);
    EXPECT_EQ(jmp.width, 4);
    EXPECT_EQ(jmp.height, 3);
    ASSERT_EQ(jmp.bmps->size(), 2u);
    // Colours in scan order (x outer, y from the bottom): green, red (x 0), blue (x 2, lower row first)...
    EXPECT_EQ(jmp.colorTable[32].data(), (std::array<uint8_t, 3>{8, 255, 8}));
    // The run for Hair starts at 32, which is kept for pure green. Other colours are numbered from
    // 33 as they are found, and their zero channels become 8 as in a blob's palette.
    EXPECT_EQ(jmp.colorTable[33].data(), (std::array<uint8_t, 3>{200, 8, 8}));
    EXPECT_EQ(jmp.colorTable[34].data(), (std::array<uint8_t, 3>{8, 8, 90}));
    // Entries on either side of the run in use keep the default colour.
    EXPECT_EQ(jmp.colorTable[35], orv::KelColor());
    EXPECT_EQ(jmp.colorTable[31], orv::KelColor());

    auto top = jmp.GetBmp(0, 0);
    EXPECT_EQ((std::array{top->dataOffsetX, top->dataOffsetY, top->dataWidth, top->dataHeight}), (std::array{1, 1, 2, 2}));
    // Data covers only the box around the opaque pixels, top row first, with 0 for the transparent
    // ones. Red at (1, 1) and blue at (2, 2) give a 2 x 2 box with the rows 33 0 and 0 34.
    EXPECT_EQ(top->data, (std::vector<uint8_t>{33, 0, 0, 34}));
    auto bottom = jmp.GetBmp(1, 0);
    EXPECT_EQ((std::array{bottom->dataOffsetX, bottom->dataOffsetY, bottom->dataWidth, bottom->dataHeight}),
              (std::array{0, 0, 3, 2}));
    EXPECT_EQ(bottom->data, (std::vector<uint8_t>{33, 32, 0, 0, 0, 33}));  // green inside the box takes the start value
}

TEST(JmpTextureStrip, BandCountAndErrors) {
    const std::array<uint8_t, 4> red{200, 0, 0, 255};
    Jmp one(ERolePart::Body, Strip(2, 5, {{0, 0, red}}), 2);  // 2 does not divide 5: one band
    EXPECT_EQ(one.bmps->size(), 1u);
    EXPECT_EQ(one.height, 5);
    EXPECT_EQ(one.colorTable[1].data(), (std::array<uint8_t, 3>{200, 8, 8}));  // Body's run starts at 0
    // The band height is 2 and the only pixel is in the top band. The lower band has no pixels to
    // put a box around, which is an error rather than an empty frame.
    EXPECT_THROW(Jmp(ERolePart::Body, Strip(2, 4, {{0, 0, red}}), 2), std::runtime_error);  // lower band empty
}
