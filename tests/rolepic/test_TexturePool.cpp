// The texture pool: reuse by size and format, the megabyte estimate and its cap.
#include "rolepic/TexturePool.h"

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "rolepic/RolepicTestSupport.h"

namespace {

using engine::TextureFormat;
using orv::TexturePool;

// The pool is reached through static calls, so its contents and limit would carry over from one
// test to the next. Resetting on both sides gives each test an empty pool and leaves nothing
// behind for other fixtures.
class TexturePoolTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TexturePool::Reset();
    }
    // The pool is emptied before the engine fixture is taken down, the reverse of the set-up
    // order.
    void TearDown() override {
        TexturePool::Reset();
        EngineTest::TearDown();
    }
    int NewTextureLines() const {
        int n = 0;
        // rfind with position 0 matches at the start of the line alone, so this is a prefix test
        // that ignores other log lines.
        for (const auto& line : log.Texts()) n += line.rfind("Get New Texture !! ", 0) == 0 ? 1 : 0;
        return n;
    }
    rolepic_test::LogCapture log;
};

TEST_F(TexturePoolTest, NewTextureThenReuseAfterRecycle) {
    engine::Texture2D* first = TexturePool::Get(nullptr, 512, 512, TextureFormat::RGB565);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Get New Texture !! 512 * 512 RGB565"});
    // 512 * 512 pixels at 2 bytes are 524288 bytes, which is 0.5 MB.
    EXPECT_FLOAT_EQ(TexturePool::limit(), 0.5f);
    EXPECT_EQ(first->width(), 512);
    EXPECT_EQ(first->format(), TextureFormat::RGB565);
    EXPECT_EQ(first->filterMode(), engine::FilterMode::Point);
    EXPECT_EQ(first->mipmapCount(), 1);
    EXPECT_EQ(TexturePool::usingTextures().size(), 1u);

    TexturePool::Recycle(first);
    EXPECT_FLOAT_EQ(TexturePool::limit(), 0.0f);
    EXPECT_TRUE(TexturePool::usingTextures().empty());
    EXPECT_EQ(TexturePool::poolTextures().size(), 1u);

    // The same pointer comes back, its 0.5 MB is added again, and the count of log lines stays at
    // 1 because nothing was created.
    EXPECT_EQ(TexturePool::Get(nullptr, 512, 512, TextureFormat::RGB565), first);
    EXPECT_EQ(NewTextureLines(), 1);
    EXPECT_FLOAT_EQ(TexturePool::limit(), 0.5f);
    EXPECT_TRUE(TexturePool::poolTextures().empty());

    // A pooled texture of another format is not taken.
    TexturePool::Recycle(first);
    EXPECT_NE(TexturePool::Get(nullptr, 512, 512, TextureFormat::RGBA32), first);
    EXPECT_EQ(NewTextureLines(), 2);
}

TEST_F(TexturePoolTest, MismatchedOwnTextureGoesBackAndMatchingOneIsKept) {
    engine::Texture2D* small = TexturePool::Get(nullptr, 512, 512, TextureFormat::RGB565);
    // The texture passed in doesn't fit the new size, so it is recycled (minus 0.5) before a 1024
    // * 512 one is made (plus 1).
    engine::Texture2D* wide = TexturePool::Get(small, 1024, 512, TextureFormat::RGB565);
    EXPECT_NE(wide, small);
    EXPECT_FLOAT_EQ(TexturePool::limit(), 1.0f);  // 0.5 - 0.5 + 1
    ASSERT_EQ(TexturePool::poolTextures().size(), 1u);
    EXPECT_EQ(TexturePool::poolTextures()[0].Get(), small);

    // Handing one's own matching texture back keeps it and still adds its size.
    EXPECT_EQ(TexturePool::Get(wide, 1024, 512, TextureFormat::RGB565), wide);
    // The limit follows calls, not live textures: 1 + 1 = 2 although one texture is in use.
    EXPECT_FLOAT_EQ(TexturePool::limit(), 2.0f);
    EXPECT_EQ(TexturePool::usingTextures().size(), 1u);
}

TEST_F(TexturePoolTest, MegabytesPerFormat) {
    struct Case {
        int w, h;
        TextureFormat format;
        float megabytes;
    } cases[] = {
        {512, 512, TextureFormat::RGB565, 0.5f},
        {1024, 1024, TextureFormat::RGBA4444, 1.0f},
        {1024, 1024, TextureFormat::RGBA32, 0.125f},
        {1024, 1024, TextureFormat::RGB24, 0.125f},
        {4096, 4096, TextureFormat::RGB565, 32.0f},
    };
    // For RGB565 the figure is width * height * 2 bytes: 4096 * 4096 * 2 = 33554432, or 32 MB.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(TexturePool::SizeInMegabytes(c.w, c.h, c.format), c.megabytes);
}

TEST_F(TexturePoolTest, LimitStaysWithinZeroAndMax) {
    TexturePool::SetMaxTextureSize(150);
    for (int i = 0; i < 6; ++i) TexturePool::Get(nullptr, 4096, 4096, TextureFormat::RGB565);  // 6 x 32 MB
    // The six requests add up to 192, which is cut to 150. The excess of 42 is forgotten, so the
    // next subtraction starts from 150 and gives 118.
    EXPECT_FLOAT_EQ(TexturePool::limit(), 150.0f);
    TexturePool::CalMemoryAllocated(4096, 4096, TextureFormat::RGB565, false);
    EXPECT_FLOAT_EQ(TexturePool::limit(), 118.0f);
    for (int i = 0; i < 10; ++i) TexturePool::CalMemoryAllocated(4096, 4096, TextureFormat::RGB565, false);
    // 118 less ten times 32 would be negative; the limit stops at 0.
    EXPECT_FLOAT_EQ(TexturePool::limit(), 0.0f);
}

TEST_F(TexturePoolTest, RecycleOfAStrangerClearAndShow) {
    // Made directly and not through the pool, so it was never counted. At 256 * 256 * 2 bytes it
    // weighs 0.125 MB.
    auto* stranger = engine::Texture2D::Create(256, 256, TextureFormat::RGB565);
    TexturePool::Get(nullptr, 512, 512, TextureFormat::RGB565);
    TexturePool::Recycle(stranger);  // not handed out: still subtracts and pools
    EXPECT_FLOAT_EQ(TexturePool::limit(), 0.375f);
    TexturePool::Recycle(stranger);  // pooled once only
    // The second recycle subtracts again, 0.375 - 0.125 = 0.25, but adds no second pool entry. The
    // null recycle below changes nothing, as the 0.25 in the log line shows.
    EXPECT_EQ(TexturePool::poolTextures().size(), 1u);
    TexturePool::Recycle(nullptr);

    TexturePool::ShowTextures();
    EXPECT_EQ(log.Texts().back(), "using : 1 limit : 0.25 mb");

    engine::Ref<engine::Texture2D> ref(stranger);
    TexturePool::Clear();
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(TexturePool::poolTextures().empty());
    // Clear destroys what lies in the pool; the texture still in use and the limit stay as they
    // were.
    EXPECT_EQ(TexturePool::usingTextures().size(), 1u);
    EXPECT_FLOAT_EQ(TexturePool::limit(), 0.25f);

    // A pooled texture destroyed elsewhere is never handed out.
    auto* gone = TexturePool::Get(nullptr, 64, 64, TextureFormat::RGB565);
    TexturePool::Recycle(gone);
    engine::Object::Destroy(gone);
    Frames(1);
    EXPECT_NE(TexturePool::Get(nullptr, 64, 64, TextureFormat::RGB565), nullptr);
    // The three lines are the 512 texture, the first 64 one and its replacement. The count proves
    // the destroyed texture wasn't reused, which comparing pointers might not, as a new object may
    // get the old address.
    EXPECT_EQ(NewTextureLines(), 3);
}

}  // namespace
