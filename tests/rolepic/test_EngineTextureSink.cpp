// Role pictures drawn into engine textures and read back from them.
#include "rolepic/EngineTextureSink.h"

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "rolepic/Jmp.h"
#include "rolepic/SampleCharacters.h"

namespace {

using orv::Jmp;

// Builds the picture from generated sample bytes, so these tests need no archive or file on disk.
std::shared_ptr<Jmp> SampleBody() {
    auto p = orv::tools::MakeSamplePicture(orv::ERolePart::Body, orv::tools::sample_ids::Body);
    return std::make_shared<Jmp>(p.picId, p.part, p.jmpData, p.jxtData, std::nullopt);
}

class EngineTextureSinkTest : public testing_support::EngineTest {};

// The same frame is drawn into an engine texture and into a MemoryTexture, and the raw bytes must
// agree. The loop then checks the engine texture against the frame's own indexes and colour table,
// which would catch a mistake that both sinks share.
TEST_F(EngineTextureSinkTest, DrawnFrameReadsBackAsTheMemoryTextureShowsIt) {
    auto jmp = SampleBody();
    auto bmp = jmp->GetBmp(8, 0);
    ASSERT_TRUE(bmp);
    auto* texture = engine::Texture2D::Create(bmp->width, bmp->height, engine::TextureFormat::RGB24);
    orv::EngineTextureSink sink(*texture);
    ASSERT_TRUE(jmp->Draw(sink, jmp->colorTable, 8, 0));
    // The whole frame is uploaded with one Apply, not one per row or pixel.
    EXPECT_EQ(texture->applyCount(), 1);

    orv::MemoryTexture memory(bmp->width, bmp->height, orv::PixelFormat::RGB24);
    ASSERT_TRUE(jmp->Draw(memory, jmp->colorTable, 8, 0));
    EXPECT_EQ(texture->GetRawTextureData(), memory.pixels());

    // A content pixel of the frame: data row i (top-down) lands on texture row height-1-offsetY-i.
    int shown = 0;
    for (int i = 0; i < bmp->dataHeight; ++i)
        for (int j = 0; j < bmp->dataWidth; ++j) {
            uint8_t v = bmp->data[static_cast<size_t>(i * bmp->dataWidth + j)];
            // For example, with height 10, offset 2 and i = 0 the pixel is on texture row 10 - 1 -
            // 2 - 0 = 7.
            engine::Color32 px = texture->GetPixel32(bmp->dataOffsetX + j, bmp->height - 1 - bmp->dataOffsetY - i);
            // These three values are transparent and leave the black background, so the colour
            // table is not consulted for them.
            if (v == 0 || v == 254 || v == 255) {
                EXPECT_EQ(px.r + px.g + px.b, 0);
                continue;
            }
            const auto& c = jmp->colorTable[v];
            ASSERT_EQ(std::tuple(px.r, px.g, px.b), std::tuple(c.r(), c.g(), c.b())) << i << "," << j;
            ++shown;
        }
    // Guards against a frame that is almost all transparent, for which the loop would prove
    // little.
    EXPECT_GT(shown, 100);
}

// A full round trip: raw frame data goes into a texture, is read back as RGBA and becomes a new
// Jmp. The green around the stored rectangle lets the new Jmp find the same offsets and size
// again.
TEST_F(EngineTextureSinkTest, StripBuiltFromTextureReadBackKeepsRectangleAndColours) {
    auto jmp = SampleBody();
    auto bmp = jmp->GetBmp(0, 0);
    ASSERT_TRUE(bmp);
    const auto* rgb = jmp->GetRawData(jmp->colorTable, 0, 0);  // green outside the stored rectangle
    ASSERT_TRUE(rgb);
    auto* texture = engine::Texture2D::Create(bmp->width, bmp->height, engine::TextureFormat::RGB24);
    orv::EngineTextureSink sink(*texture);
    sink.LoadRawTextureData(*rgb);

    orv::RgbaImage image = orv::ReadRgbaImage(*texture);
    ASSERT_EQ(image.width, bmp->width);
    ASSERT_EQ(image.rgba.size(), static_cast<size_t>(bmp->width * bmp->height * 4));
    Jmp strip(orv::ERolePart::Body, image, 1);
    auto frame = strip.GetBmp(0, 0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(std::tuple(frame->dataOffsetX, frame->dataOffsetY, frame->dataWidth, frame->dataHeight),
              std::tuple(bmp->dataOffsetX, bmp->dataOffsetY, bmp->dataWidth, bmp->dataHeight));
    for (size_t k = 0; k < bmp->data.size(); ++k) {
        // Colours are compared, not indexes, because the strip has its own colour table and may
        // number the same colours differently.
        const auto& want = jmp->colorTable[bmp->data[k]];
        const auto& got = strip.colorTable[frame->data[k]];
        ASSERT_EQ(got, want) << "pixel " << k;
    }
}

TEST_F(EngineTextureSinkTest, FormatsUploadSizesAndDestroyedTextures) {
    auto* rgb565 = engine::Texture2D::Create(4, 2, engine::TextureFormat::RGB565);
    orv::EngineTextureSink sink(*rgb565);
    EXPECT_EQ(sink.format(), orv::PixelFormat::RGB565);
    EXPECT_EQ(orv::ToTextureFormat(orv::PixelFormat::RGB565), engine::TextureFormat::RGB565);

    // 5-6-5 rows are bottom-up: the first two bytes are the bottom-left pixel.
    std::vector<uint8_t> bytes(16, 0);
    bytes[0] = 0x00;
    // Little-endian, the two bytes form 0xF800: all five red bits set, which expands to 255, with
    // green and blue at 0.
    bytes[1] = 0xF8;  // pure red
    sink.LoadRawTextureData(bytes);
    EXPECT_EQ(rgb565->GetPixel32(0, 0).r, 255);
    EXPECT_EQ(rgb565->GetPixel32(0, 1).r, 0);

    // A 4 x 2 texture at 2 bytes per pixel needs 16 bytes; this is one short.
    std::vector<uint8_t> shorter(15, 0xFF);
    EXPECT_THROW(sink.LoadRawTextureData(shorter), std::invalid_argument);
    EXPECT_EQ(rgb565->GetPixel32(0, 0).r, 255) << "a refused upload keeps the pixels";

    // Alpha8 has no matching PixelFormat, so asking for the format throws instead of returning a
    // wrong one.
    auto* alpha = engine::Texture2D::Create(2, 2, engine::TextureFormat::Alpha8);
    EXPECT_THROW(orv::EngineTextureSink(*alpha).format(), std::invalid_argument);

    // The sink does not keep the texture alive. Once it is destroyed, texture() gives null and the
    // other calls throw. The upload below uses the full 16 bytes, so its size cannot be the cause
    // of the exception.
    engine::Object::Destroy(rgb565);
    EXPECT_EQ(sink.texture(), nullptr);
    EXPECT_THROW(sink.width(), std::logic_error);
    EXPECT_THROW(sink.LoadRawTextureData(bytes), std::logic_error);
}

}  // namespace
