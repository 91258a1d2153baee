/*
 * Exercises the maker that packs a picture's frames into one atlas on worker threads and hands the
 * result to a callback. Generate queues a request, and Update, called once per frame, delivers
 * finished atlases on the calling thread, at most one per call and in request order. The helpers
 * build pictures, call Update until the queue is empty and record what each callback received.
 * Failures are checked through captured log lines, and the last tests cover destruction and
 * process exit while packing may still be running.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RolepicTestSupport.h"
#include "rolepic/JmpAtlasMaker.h"

using orv::AtlasRect;
using orv::ERolePart;
using orv::Jmp;
using orv::JmpAtlasMaker;
using orv::tools::JmpWriter;
using orv::tools::MakeFrame;
using rolepic_test::LogCapture;
using rolepic_test::Read;

namespace {

// What one callback received. The tag tells which request it answers, and of the raw pixels only
// the byte count is kept.
struct Delivery {
    int tag = 0;
    int width = 0, height = 0;
    orv::PixelFormat format{};
    size_t bytes = 0;
    std::map<int, AtlasRect> rects;
};

// The callback holds a reference to out, so the vector must outlive any request that may still be
// delivered.
JmpAtlasMaker::AtlasCallback Record(std::vector<Delivery>& out, int tag) {
    return [&out, tag](int w, int h, orv::PixelFormat f, const std::vector<uint8_t>& raw,
                       const std::map<int, AtlasRect>& rects) { out.push_back({tag, w, h, f, raw.size(), rects}); };
}

// Runs frames until the maker's queue is empty (or a generous limit).
void RunFrames(JmpAtlasMaker& maker, std::vector<size_t>* deliveredPerFrame = nullptr, std::vector<Delivery>* log = nullptr) {
    // The limit keeps a stuck worker from hanging the test. Reaching it is not reported here, so
    // callers check the number of deliveries afterwards.
    for (int frame = 0; frame < 20000 && maker.pendingCount() > 0; ++frame) {
        size_t before = log ? log->size() : 0;
        maker.Update();
        // Counting needs log to be the same vector the callbacks write to. The growth during one
        // Update is the number delivered in that frame.
        if (deliveredPerFrame && log) deliveredPerFrame->push_back(log->size() - before);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Takes pairs of animation and frame count. Frame f is size + f wide and size high, and stores
// size - 2 + f by size - 3 pixels of value 40 at (1, 2). The widths differ so that a rectangle can
// be traced to its frame.
std::shared_ptr<const Jmp> Picture(std::initializer_list<std::pair<int, int>> framesPerAnimation, int size = 10) {
    JmpWriter w;
    for (auto [a, n] : framesPerAnimation)
        for (int f = 0; f < n; ++f) w.AddFrame(a, MakeFrame(size + f, size, 1, 2, size - 2 + f, size - 3, 40));
    return std::make_shared<Jmp>(Read(w));
}

}  // namespace

TEST(JmpAtlasMaker, DeliversTheAtlasWithFrameKeys) {
    JmpAtlasMaker maker;
    std::vector<Delivery> got;
    maker.Generate(Picture({{19, 4}, {0, 1}}), nullptr, Record(got, 1), std::nullopt);
    RunFrames(maker);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].format, orv::PixelFormat::RGB565);
    EXPECT_EQ(got[0].bytes, static_cast<size_t>(got[0].width * got[0].height * 2));
    ASSERT_EQ(got[0].rects.size(), 5u);
    // Keys are animation * 100 + frame, so frame 3 of animation 19 is 1903.
    ASSERT_TRUE(got[0].rects.count(1903));
    const AtlasRect& r = got[0].rects.at(1903);  // frame 13 x 10 storing 11 x 7 at (1, 2)
    EXPECT_EQ(r.height, 7);
    // The offset runs from the centre of the full frame to the centre of the stored pixels: 1 +
    // (11 - 13) / 2 = 0 across and 2 + (7 - 10) / 2 = 0.5 down.
    EXPECT_EQ(r.offset, engine::Vector2(1 + (11 - 13) * 0.5f, 2 + (7 - 10) * 0.5f));
    EXPECT_FLOAT_EQ(r.uvRect.width * static_cast<float>(got[0].width), 11);
    EXPECT_TRUE(got[0].rects.count(0));
}

TEST(JmpAtlasMaker, ActionsSelectPosesAndAnEmptySelectionGivesAnEmptyAtlas) {
    JmpAtlasMaker maker;
    std::vector<Delivery> got;
    auto jmp = Picture({{0, 1}, {1, 1}, {7, 1}, {8, 2}, {16, 1}});
    maker.Generate(jmp, nullptr, Record(got, 1), std::vector<int>{8});
    maker.Generate(jmp, nullptr, Record(got, 2), std::vector<int>{16, 0});
    // Pose 8 matches none of these animations. The callback still comes, with a 0 x 0 atlas, so a
    // caller is not left waiting.
    maker.Generate(Picture({{0, 1}, {3, 1}, {7, 1}}), nullptr, Record(got, 3), std::vector<int>{8});
    RunFrames(maker);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].rects.size(), 2u);  // 800, 801
    EXPECT_EQ(got[1].rects.size(), 4u);  // 0, 100, 700, 1600
    EXPECT_EQ(got[2].width, 0);
    EXPECT_EQ(got[2].height, 0);
    EXPECT_TRUE(got[2].rects.empty());
}

TEST(JmpAtlasMaker, AFailedPackIsLoggedAndNotDelivered) {
    LogCapture log;
    JmpAtlasMaker maker;
    std::vector<Delivery> got;
    JmpWriter w;
    w.AddFrame(0, MakeFrame(5000, 4, 0, 0, 5000, 1, 40));  // wider than any atlas
    maker.Generate(std::make_shared<Jmp>(Read(w)), nullptr, Record(got, 1), std::nullopt);
    maker.Generate(Picture({{0, 1}}), nullptr, Record(got, 2), std::nullopt);
    RunFrames(maker);
    // The failed request leaves the queue without a callback and does not hold up the one behind
    // it.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].tag, 2);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"There was an error making the image sheet: FailedToPackImage",
                                                      "GenerateAtlas Exception !! no atlas was made: FailedToPackImage"}));
}

TEST(JmpAtlasMaker, CallbackErrorsAreLoggedAndMissingInputsIgnored) {
    LogCapture log;
    JmpAtlasMaker maker;
    // The exception must not escape Update. It is logged, and the request counts as finished.
    maker.Generate(Picture({{0, 1}}), nullptr,
                   [](int, int, orv::PixelFormat, const std::vector<uint8_t>&, const std::map<int, AtlasRect>&) {
                       throw std::runtime_error("no texture");
                   },
                   std::nullopt);
    maker.Generate(nullptr, nullptr, [](auto&&...) {}, std::nullopt);
    maker.Generate(Picture({{0, 1}}), nullptr, nullptr, std::nullopt);
    maker.Generate(std::make_shared<Jmp>(), nullptr, [](auto&&...) {}, std::nullopt);
    // Requests without a picture, without a callback or with a picture that has no frames are
    // dropped at once. Only the first was queued.
    EXPECT_EQ(maker.pendingCount(), 1u);
    RunFrames(maker);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"GenerateAtlas Exception !! no texture"}));
}

TEST(JmpAtlasMaker, GivenPaletteColoursThePixels) {
    JmpAtlasMaker maker;
    orv::ColorTable palette = orv::MakeDefaultColorTable();
    // Entry 40 is the pixel value Picture writes everywhere, so all the stored pixels turn white.
    palette[40] = orv::KelColor(255, 255, 255);
    std::vector<uint8_t> raw;
    maker.Generate(Picture({{0, 1}}), &palette,
                   [&raw](int, int, orv::PixelFormat, const std::vector<uint8_t>& bytes, const std::map<int, AtlasRect>&) {
                       raw = bytes;
                   },
                   std::nullopt);
    RunFrames(maker);
    ASSERT_FALSE(raw.empty());
    // White in RGB565 is 0xFFFF, two bytes of 0xFF per pixel, which makes 112 bytes in all.
    EXPECT_EQ(std::count(raw.begin(), raw.end(), uint8_t{0xFF}), 2 * 8 * 7);  // 8 x 7 white pixels
}

// Several overlapping requests of different sizes: each frame delivers at
// most one, in request order, even when later ones finish first. Run under
// ThreadSanitizer in the tsan build.
TEST(AtlasMakerThreads, OverlappingRequestsArriveInOrderOnePerFrame) {
    JmpAtlasMaker maker;
    std::vector<Delivery> got;
    // Large and small pictures alternate so that a later request can finish before an earlier one.
    const int sizes[] = {60, 12, 40, 8, 90, 10, 30, 16};
    int tag = 0;
    for (int size : sizes) {
        auto jmp = Picture({{0, size / 4 + 1}, {8, 3}, {19, 2}}, size);
        maker.Generate(jmp, nullptr, Record(got, tag++), std::nullopt);
    }
    std::vector<size_t> perFrame;
    RunFrames(maker, &perFrame, &got);
    ASSERT_EQ(got.size(), std::size(sizes));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].tag, static_cast<int>(i));
        EXPECT_EQ(got[i].bytes, static_cast<size_t>(got[i].width * got[i].height * 2));
        // The 5 are the fixed frames of animations 8 and 19. Size 60 gives 60 / 4 + 1 + 5 = 21
        // rectangles.
        EXPECT_EQ(got[i].rects.size(), static_cast<size_t>(sizes[i] / 4 + 1 + 5));
    }
    for (size_t n : perFrame) EXPECT_LE(n, 1u);
}

TEST(AtlasMakerThreads, DestroyingTheMakerWithWorkersRunningJoinsThem) {
    // Declared before the maker's scope, because the callbacks refer to it until the maker is
    // gone. Update is never called, so nothing may arrive.
    std::vector<Delivery> got;
    {
        JmpAtlasMaker maker;
        for (int i = 0; i < 4; ++i) maker.Generate(Picture({{0, 30}, {8, 30}}, 40), nullptr, Record(got, i), std::nullopt);
    }
    EXPECT_TRUE(got.empty());
}

// The shared maker lives until static destruction: exiting with a worker
// still packing cancels and joins it instead of tearing it down mid-write.
TEST(AtlasMakerThreads, ProcessExitWithAWorkerRunningIsClean) {
    // This style runs the child as a fresh start of the test program instead of continuing from a
    // fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The callback would end the child with code 3, so code 0 shows both a normal exit and that
    // nothing was delivered on the way out.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 3; ++i)
                JmpAtlasMaker::GenerateAtlas(Picture({{0, 60}, {8, 60}, {18, 60}}, 40), nullptr,
                                             [](auto&&...) { std::_Exit(3); }, std::nullopt);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
