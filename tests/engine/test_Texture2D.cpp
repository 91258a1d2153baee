/*
 * Checks the pixel storage of textures: byte layout per format, size rules, mip levels, and when
 * pixels may be read. Textures are made through the Create factory, filled with raw bytes or
 * single pixels, and read back. Refused data is reported by a false result and a logged error,
 * whereas bad creation arguments and forbidden pixel reads throw.
 */
#include <stdexcept>
#include <vector>

#include "engine/Texture2D.h"
#include "engine/EngineFixture.h"

using engine::Color32;
using engine::Texture2D;
using engine::TextureFormat;

namespace {
// Adds nothing to the shared fixture, whose log member the tests search for errors; the separate
// name groups the texture tests.
class TextureTest : public testing_support::EngineTest {};
}  // namespace

TEST_F(TextureTest, RawDataRowsRunBottomUpAndReadBackPerFormat) {
    // One row per uncompressed format. The zero colour differs between rows because a format
    // without alpha reads as opaque, and Alpha8 reads as white with the stored alpha.
    struct Case {
        TextureFormat format;
        std::vector<std::uint8_t> bottomLeftPixel;
        Color32 expected;
        Color32 zero;  // what an all-zero pixel reads as
    };
    const Case cases[] = {
        {TextureFormat::RGB24, {10, 20, 30}, {10, 20, 30, 255}, {0, 0, 0, 255}},
        {TextureFormat::RGBA32, {10, 20, 30, 40}, {10, 20, 30, 40}, {0, 0, 0, 0}},
        {TextureFormat::ARGB32, {40, 10, 20, 30}, {10, 20, 30, 40}, {0, 0, 0, 0}},
        {TextureFormat::Alpha8, {99}, {255, 255, 255, 99}, {255, 255, 255, 0}},
        {TextureFormat::RGB565, {0x1f, 0xf8}, {255, 0, 255, 255}, {0, 0, 0, 255}},  // 0xF81F, little-endian
        {TextureFormat::RGBA4444, {0xf0, 0x0f}, {0, 255, 255, 0}, {0, 0, 0, 0}},    // 0x0FF0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Texture2D::FormatName(c.format));
        Texture2D* t = Texture2D::Create(2, 2, c.format);
        // Just the first pixel gets data, so a wrong row order would show up as the expected
        // colour at (0, 1) instead of (0, 0).
        std::vector<std::uint8_t> data(Texture2D::LevelSize(c.format, 2, 2), 0);
        std::copy(c.bottomLeftPixel.begin(), c.bottomLeftPixel.end(), data.begin());
        ASSERT_TRUE(t->LoadRawTextureData(data));
        EXPECT_EQ(t->GetPixel32(0, 0), c.expected);  // first bytes = bottom-left
        EXPECT_EQ(t->GetPixel32(0, 1), c.zero);       // the row above stays zero
        // Writes through a float colour and reads bytes back, so the conversion must return the
        // same values in both directions.
        t->SetPixel(1, 1, c.expected.ToColor());
        EXPECT_EQ(t->GetPixel32(1, 1), c.expected);
    }
}

TEST_F(TextureTest, WrongDataSizeIsRefusedAndKeepsThePixels) {
    Texture2D* t = Texture2D::Create(4, 4, TextureFormat::RGBA32);
    t->SetPixel(0, 0, engine::Color::red());
    // A 4x4 RGBA32 texture needs 4 * 4 * 4 = 64 bytes, so this is one byte short.
    std::vector<std::uint8_t> shortData(63, 1);
    EXPECT_FALSE(t->LoadRawTextureData(shortData));
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Error, "63 bytes do not fit a 4x4 RGBA32 texture"));
    EXPECT_EQ(t->GetPixel32(0, 0), Color32(255, 0, 0, 255));
}

TEST_F(TextureTest, CompressedFormatsAreOpaqueData) {
    // ETC blocks are 4x4 pixels: 8 bytes (ETC, ETC2 RGB, ETC2 RGBA1) or 16 (ETC2 RGBA8).
    EXPECT_EQ(Texture2D::LevelSize(TextureFormat::ETC_RGB4, 8, 8), 32u);
    // Sizes round up to whole blocks: 6x6 takes 2x2 blocks of 8 bytes, the same 32 bytes as 8x8.
    EXPECT_EQ(Texture2D::LevelSize(TextureFormat::ETC2_RGB, 6, 6), 32u);
    EXPECT_EQ(Texture2D::LevelSize(TextureFormat::ETC2_RGBA1, 4, 4), 8u);
    EXPECT_EQ(Texture2D::LevelSize(TextureFormat::ETC2_RGBA8, 8, 4), 32u);
    Texture2D* t = Texture2D::Create(8, 8, TextureFormat::ETC2_RGBA8);
    // 8x8 pixels are four blocks of 16 bytes, 64 in all. They come back unchanged, but single
    // pixels cannot be read.
    std::vector<std::uint8_t> blocks(64, 7);
    ASSERT_TRUE(t->LoadRawTextureData(blocks));
    EXPECT_EQ(t->GetRawTextureData(), blocks);
    EXPECT_THROW(t->GetPixel32(0, 0), std::logic_error);
}

TEST_F(TextureTest, CreationChecksFormatAndSize) {
    EXPECT_THROW(Texture2D::Create(0, 4, TextureFormat::RGB24), std::invalid_argument);
    EXPECT_THROW(Texture2D::Create(4, Texture2D::kMaxSize + 1, TextureFormat::RGB24), std::invalid_argument);
    EXPECT_THROW(Texture2D::Create(4, 4, static_cast<TextureFormat>(99)), std::invalid_argument);
    Texture2D* mips = Texture2D::Create(8, 4, TextureFormat::RGBA32, true);
    EXPECT_EQ(mips->mipmapCount(), 4);  // 8x4, 4x2, 2x1, 1x1
    // The levels lie in one buffer: 43 pixels of 4 bytes, 172 bytes in total.
    EXPECT_EQ(mips->GetRawTextureData().size(), (32u + 8u + 2u + 1u) * 4u);
}

TEST_F(TextureTest, SettingsApplyAndWeakReferences) {
    Texture2D* t = Texture2D::Create(2, 2, TextureFormat::RGB565);
    t->SetName("atlas");
    t->SetFilterMode(engine::FilterMode::Point);
    t->SetMipMapBias(-0.5f);
    // After this call the pixels can no longer be read, so a test that needs them must read first.
    t->Apply(false, true);
    EXPECT_EQ(t->filterMode(), engine::FilterMode::Point);
    EXPECT_FLOAT_EQ(t->mipMapBias(), -0.5f);
    EXPECT_EQ(t->applyCount(), 1);
    EXPECT_FALSE(t->isReadable());
    EXPECT_THROW(t->GetPixel32(0, 0), std::logic_error);
    engine::Ref<Texture2D> ref = t;
    EXPECT_EQ(ref->name(), "atlas");
    // The Ref turns false once its object is destroyed; the raw pointer t gives no such sign and
    // must not be used from here on.
    engine::Object::Destroy(t);
    EXPECT_FALSE(ref);
}
