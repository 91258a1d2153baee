// The text widget's mesh: quads per visible character and per picture tag,
// their corner order and placement, wrapping, and rebuilds after the font's
// atlas changed.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/ui/UIFixture.h"

using namespace engine;

namespace {

class TextTest : public testing_support::UITest {
protected:
    Text* MakeText(const std::string& s, float w = 300, float h = 100, Font* font = nullptr) {
        auto* text = Element("Text", 0, 0, w, h)->AddComponent<Text>();
        text->SetFont(font ? font : &SharedFont());
        text->SetFontSize(20);
        text->SetText(s);
        return text;
    }
};

TEST_F(TextTest, OneQuadPerVisibleCharacterAndPictureTag) {
    struct Case {
        const char* text;
        int quads;
    } cases[] = {
        {"Hello world", 10},
        {"a b\nc", 3},
        {"<b>x</b> <color=red>y</color>", 2},
        {"ab<quad name=coin size=20 />c", 4},
        {"\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5", 6},  // Thai, with two marks
        {"\xE4\xBD\xA0\xE5\xA5\xBD", 2},                                                  // CJK
        {"", 0},
    };
    for (const Case& c : cases) {
        Text* text = MakeText(c.text);
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(text->mesh().currentVertCount(), 4 * c.quads) << c.text;
        EXPECT_EQ(text->mesh().currentIndexCount(), 6 * c.quads) << c.text;
    }
}

TEST_F(TextTest, QuadCornersRunTopLeftTopRightBottomRightBottomLeft) {
    Text* text = MakeText("AB<quad name=x size=30 />");
    text->SetAlignment(Alignment::CenterLeft);
    Canvas::ForceUpdateCanvases();
    const auto& v = text->mesh().vertices();
    ASSERT_EQ(v.size(), 12u);
    for (int q = 0; q < 3; ++q) {
        const UIVertex* c = &v[static_cast<std::size_t>(q) * 4];
        EXPECT_EQ(c[0].position.y, c[1].position.y);
        EXPECT_EQ(c[2].position.y, c[3].position.y);
        EXPECT_GT(c[0].position.y, c[3].position.y);
        EXPECT_EQ(c[0].position.x, c[3].position.x);
        EXPECT_EQ(c[1].position.x, c[2].position.x);
        EXPECT_LT(c[0].position.x, c[1].position.x);
        EXPECT_EQ(c[0].color, (Color32{255, 255, 255, 255}));
    }
    EXPECT_LT(v[0].position.x, v[4].position.x);  // B right of A
    // The picture placeholder is size x size, its bottom on the baseline.
    EXPECT_FLOAT_EQ(v[9].position.x - v[8].position.x, 30);
    EXPECT_FLOAT_EQ(v[8].position.y - v[11].position.y, 30);
    EXPECT_GE(v[8].position.x, v[5].position.x);
    // Within the rectangle (origin at its lower-left pivot).
    for (const UIVertex& x : v) {
        EXPECT_GE(x.position.x, 0);
        EXPECT_LE(x.position.y, 100);
    }
}

TEST_F(TextTest, WrapsInsideItsRectangleUnlessItOverflows) {
    Text* text = MakeText("one two three four five six", 80, 300);
    Canvas::ForceUpdateCanvases();
    EXPECT_GT(text->cachedTextGenerator().lineCount(), 2);
    for (const UIVertex& v : text->mesh().vertices()) EXPECT_LE(v.position.x, 80.5f);
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(text->cachedTextGenerator().lineCount(), 1);
    EXPECT_GT(text->preferredWidth(), 80);
    // Lines that do not fit the height are dropped with their characters.
    text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    text->rectTransform()->SetSizeDelta({80, 30});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(text->cachedTextGenerator().lineCount(), 1);
    EXPECT_LT(text->mesh().currentVertCount(), 4 * 22);
    for (const UIVertex& v : text->mesh().vertices()) EXPECT_GE(v.position.y, -0.5f);
}

TEST_F(TextTest, AtlasGrowthRebuildsOtherTextsOfThatFont) {
    FontOptions options = FontOptions::Defaults();
    options.atlasInitialSize = 64;
    auto font = Font::Load(options);
    ASSERT_TRUE(font);
    Text* first = MakeText("a", 300, 100, font.get());
    Canvas::ForceUpdateCanvases();
    const int before = first->rebuildCount();
    const auto generation = font->generation();
    MakeText("The quick brown fox jumps over the lazy dog 0123456789 QWERTYUIOPASDFGHJKL", 600, 300, font.get())
        ->SetFontSize(40);
    Canvas::ForceUpdateCanvases();
    ASSERT_GT(font->generation(), generation);
    EXPECT_GT(first->rebuildCount(), before);
    // The rebuilt quad's UVs are those of the current atlas.
    CharacterInfo info;
    ASSERT_TRUE(font->GetCharacterInfo(U'a', info, 20));
    EXPECT_EQ(first->mesh().vertices()[0].uv0, info.uvTopLeft);
    // Texts are destroyed before the font (they stop listening). Outside a
    // frame a destroy takes effect at once, children included, so hold weak
    // references rather than raw pointers while destroying.
    std::vector<engine::Ref<engine::GameObject>> objects;
    for (auto* go : engine->GameObjects()) objects.emplace_back(go);
    for (auto& ref : objects)
        if (auto* go = ref.Get()) Object::Destroy(go);
}

TEST_F(TextTest, ThaiAndCjkComeFromTheFallbackFaces) {
    Font& font = SharedFont();
    EXPECT_TRUE(font.HasCharacter(U'\u0E2A'));
    EXPECT_TRUE(font.HasCharacter(U'\u4F60'));
    Text* text = MakeText("\xE0\xB8\xAA\xE4\xBD\xA0");
    Canvas::ForceUpdateCanvases();
    const auto& v = text->mesh().vertices();
    ASSERT_EQ(v.size(), 8u);
    for (int q = 0; q < 2; ++q) EXPECT_GT(v[static_cast<std::size_t>(q) * 4 + 1].position.x - v[static_cast<std::size_t>(q) * 4].position.x, 4) << q;
}

}  // namespace
