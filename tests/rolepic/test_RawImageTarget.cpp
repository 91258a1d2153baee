// Atlas frames shown on the engine's raw-image widget.
#include "rolepic/RawImageTarget.h"

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "rolepic/Jmp.h"
#include "rolepic/SampleCharacters.h"

namespace {

// Puts a raw image and its rect on one object, plus a sample body picture to draw; only the
// picture is owned here.
class RawImageTargetTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* object = engine::GameObject::Create("Role", true);
        rawImage = object->AddComponent<engine::RawImage>();
        rect = object->GetComponent<engine::RectTransform>();
        auto p = orv::tools::MakeSamplePicture(orv::ERolePart::Body, orv::tools::sample_ids::Body);
        jmp = std::make_unique<orv::Jmp>(p.picId, p.part, p.jmpData, p.jxtData, std::nullopt);
    }
    engine::RawImage* rawImage = nullptr;
    engine::RectTransform* rect = nullptr;
    std::unique_ptr<orv::Jmp> jmp;
};

TEST_F(RawImageTargetTest, FrameRectangleSizeAndPlaceReachTheWidget) {
    // Unequal sides, so swapping width and height would show.
    rawImage->SetTexture(engine::Texture2D::Create(256, 128, engine::TextureFormat::RGB565));
    auto bmp = jmp->GetBmp(8, 1);
    ASSERT_TRUE(bmp);
    const engine::Rect uv(0.25f, 0.5f, 0.125f, 0.25f);
    orv::RawImageTarget target(*rawImage);
    EXPECT_EQ(target.textureSize(), engine::Vector2(256, 128));

    // Key 801 is what the picture looks up for animation 8, frame 1; the last two arguments move
    // the result by 3 and -2.
    ASSERT_TRUE(jmp->Draw(target, {{801, uv}}, 8, 1, 3, -2));
    EXPECT_EQ(rawImage->uvRect(), uv);
    // The size is the uv share of the texture in pixels: 0.125 * 256 and 0.25 * 128 are both 32.
    EXPECT_EQ(rect->rect().width, 32.0f);
    EXPECT_EQ(rect->rect().height, 32.0f);
    // Distance from the frame's centre to the block's centre. A 6 wide block at offset 2 in a 20
    // wide frame gives 2 - 7 + 3 = -2. The y terms are reversed because offsets count down while
    // the screen counts up.
    const float x = static_cast<float>(bmp->dataOffsetX) - static_cast<float>(jmp->width - bmp->dataWidth) * 0.5f + 3;
    const float y = static_cast<float>(jmp->height - bmp->dataHeight) * 0.5f - static_cast<float>(bmp->dataOffsetY) - 2;
    EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(x, y));
    EXPECT_TRUE(rawImage->enabled());

    // A frame without a rectangle switches the widget off and leaves the rest.
    EXPECT_FALSE(jmp->Draw(target, {{801, uv}}, 8, 0, 0, 0));
    EXPECT_FALSE(rawImage->enabled());
    EXPECT_EQ(rawImage->uvRect(), uv);
}

TEST_F(RawImageTargetTest, NoTextureAndDestroyedWidget) {
    orv::RawImageTarget target(*rawImage);
    EXPECT_EQ(target.textureSize(), engine::Vector2(0, 0));
    // No frame runs before the next call, so the target must refuse as soon as destruction is
    // requested.
    engine::Object::Destroy(rawImage->gameObject());
    EXPECT_THROW(target.SetEnabled(true), std::logic_error);
}

}  // namespace
