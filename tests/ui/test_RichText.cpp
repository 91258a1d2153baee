// Links and pictures in texts: the markup's indices, link rectangles and
// underlines in the built mesh, picture placement a frame later, clicks on
// links, the link-only hit filter, animated pictures, and the text checks.
#include <gtest/gtest.h>


#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "ui/AtlasSprites.h"
#include "ui/RichTextMarkup.h"
#include "ui/TextChecker.h"
#include "ui/UIGifImage.h"
#include "ui/UIText.h"

namespace {

using orv::RichTextMarkup;

// Indices are vertex numbers of the mesh, four per drawn quad, and endIndex is the last vertex of
// the link, not one past it. In AGoB the A takes vertices 0 to 3, G 4 to 7 and o 8 to 11, so the
// link runs from 4 to 11. Tags and spaces take no vertices, and the cases below check each such
// rule in turn.
TEST(RichTextMarkup, LinkAndPictureIndicesFollowTheQuadsTheLayoutDraws) {
    auto p = RichTextMarkup::Parse("A<url=7>Go</url>B");
    EXPECT_EQ(p.text, "AGoB");
    ASSERT_EQ(p.urls.size(), 1u);
    EXPECT_EQ(p.urls[0].urlText, "7");
    EXPECT_EQ(p.urls[0].startIndex, 4);
    EXPECT_EQ(p.urls[0].endIndex, 11);

    // The colour tags stay in the text for the layout but draw no quad, so the link keeps the
    // range 4 to 11.
    auto red = RichTextMarkup::Parse("A<url=7><color=red>Go</color></url>B");
    EXPECT_EQ(red.urls[0].startIndex, 4);
    EXPECT_EQ(red.urls[0].endIndex, 11);
    EXPECT_EQ(RichTextMarkup::Parse("A   <url=7>Go</url>").urls[0].startIndex, 4);  // spaces draw nothing

    auto two = RichTextMarkup::Parse("<url=a>x</url> <url=b>yz</url>");
    ASSERT_EQ(two.urls.size(), 2u);
    EXPECT_EQ(two.urls[1].index, 1);
    // x takes vertices 0 to 3 and the space takes none, so y starts at 4, not at 8.
    EXPECT_EQ(two.urls[1].startIndex, 4);
    EXPECT_EQ(two.text, "x yz");

    // A shown text starting with "url=" completes the "<" before its tag into
    // a new link, found after it and measured on the text it was found in.
    auto formed = RichTextMarkup::Parse("<<url=a>url=b>Go</url></url>");
    EXPECT_EQ(formed.text, "Go");
    ASSERT_EQ(formed.urls.size(), 2u);
    EXPECT_EQ(formed.urls[0].showText, "url=b>Go");
    EXPECT_EQ(formed.urls[0].startIndex, 4);
    // The shown text url=b>Go has eight characters. After the quad of the leading "<" they take 32
    // vertices, from 4 to 35.
    EXPECT_EQ(formed.urls[0].endIndex, 35);
    EXPECT_EQ(formed.urls[1].urlText, "b");
    // Once the outer tags are gone the text reads <url=b>Go</url>, so this link is measured
    // without the "<" that pushed the first one to 4.
    EXPECT_EQ(formed.urls[1].startIndex, 0);
    EXPECT_EQ(formed.urls[1].endIndex, 7);

    auto pic = RichTextMarkup::Parse("ab<quad a=ui s=coin size=24 h=24 c=1 o=2 />");
    ASSERT_EQ(pic.images.size(), 1u);
    // vertexIndex is the first vertex of the picture's placeholder quad: a and b take 0 to 7, so
    // it is 8. The text mesh is later read at this index to place the picture.
    EXPECT_EQ(pic.images[0].vertexIndex, 8);
    EXPECT_EQ(pic.images[0].atlasName, "ui");
    EXPECT_FLOAT_EQ(pic.images[0].offSetY, 2.0f);
    // A second picture counts the first as the one quad it draws.
    auto pics = RichTextMarkup::Parse("<quad a=ui s=a size=8 h=8 c=1 o=0 />x<quad a=ui s=b size=8 h=8 c=1 o=0 />");
    ASSERT_EQ(pics.images.size(), 2u);
    EXPECT_EQ(pics.images[1].vertexIndex, 8);

    // A size of 50% is not a number, so the second picture sets the error. The picture read before
    // it is kept, so callers can get an error and pictures in the same result.
    auto bad = RichTextMarkup::Parse("<quad a=u s=a size=8 h=8 c=1 o=0 /><quad a=u s=b size=50% h=8 c=1 o=0 />");
    EXPECT_TRUE(bad.error.has_value());
    EXPECT_EQ(bad.images.size(), 1u);
}

// Each case puts one size and one offset into the same picture tag and reads both back. The offset
// has the same upper limit of 512, but the lower limit of 1 belongs to sizes: a size of .5 becomes
// 1, while an offset of 0.5 or 0 stays as written.
TEST(RichTextMarkup, PictureNumbersAndTextEncodings) {
    // Whole numbers, decimals and leading zeros read alike; sizes clamp to 1..512.
    struct Case {
        const char* size;
        const char* offset;
        float width, offSetY;
    };
    const Case cases[] = {
        {"24", "2", 24, 2},
        {"007", "0", 7, 0},
        {"1.5", "2.25", 1.5f, 2.25f},
        {".5", "0.5", 1, 0.5f},
        {"1234567890", "600", 512, 512},
        {"99999.9", "0.125", 512, 0.125f},
    };
    for (const Case& c : cases) {
        auto pic = RichTextMarkup::Parse(std::string("<quad a=ui s=a size=") + c.size +
                                         " h=8 c=1 o=" + c.offset + " />");
        ASSERT_EQ(pic.images.size(), 1u) << c.size;
        EXPECT_FLOAT_EQ(pic.images[0].width, c.width) << c.size;
        EXPECT_FLOAT_EQ(pic.images[0].offSetY, c.offSetY) << c.offset;
    }

    // Text beyond ASCII is read the same; text that is not UTF-8 comes back as it is.
    auto wide = RichTextMarkup::Parse("\xC3\xA9<url=a>b</url>");
    EXPECT_EQ(wide.text, std::string("\xC3\xA9") + "b");
    ASSERT_EQ(wide.urls.size(), 1u);
    // The accented letter is two bytes but one quad, so the link starts at 4. Counting bytes would
    // give 8 and shift the link's rectangle by a letter.
    EXPECT_EQ(wide.urls[0].startIndex, 4);
    // The byte FF cannot occur in UTF-8. The parser then leaves the tags in the text and reports
    // no links, rather than returning a part of it.
    const std::string broken = "\xFF<url=a>b</url>";
    auto bad = RichTextMarkup::Parse(broken);
    EXPECT_EQ(bad.text, broken);
    EXPECT_TRUE(bad.urls.empty());
}

// Both inputs open thousands of tags and close none. The first holds 20000 openings in 141000
// characters, so a search that ran from each opening to the end would read over a billion
// characters.
TEST(RichTextMarkup, HostileMarkupStaysBounded) {
    std::string hostile;
    for (int i = 0; i < 20000; ++i) hostile += "<url=x>";
    hostile += std::string(1000, 'y');
    std::string nested;
    for (int i = 0; i < 5000; ++i) nested += "<quad a=<url=";
    auto a = RichTextMarkup::Parse(hostile);
    auto b = RichTextMarkup::Parse(nested);
    EXPECT_TRUE(a.urls.empty());
    EXPECT_TRUE(b.images.empty());
    // Whether or not a limit was hit, the text comes back whole.
    EXPECT_EQ(a.text, hostile);
    EXPECT_EQ(b.text, nested);
}

// Texts are rebuilt at once by MakeText, so the mesh, urlInfos and imageInfos can be read without
// running a frame. Picture elements are the exception: they appear after a call to Frames.
class RichTextTest : public testing_support::UITest {
protected:
    orv::UIText* MakeText(const std::string& text, float w = 300, float h = 60) {
        auto* go = Element("Chat", 0, 0, w, h);
        auto* t = go->AddComponent<orv::UIText>();
        t->SetFont(&SharedFont());
        t->SetFontSize(20);
        t->SetColor(engine::Color::white());
        t->SetText(text);
        // Without this call a test would read the mesh of the text before the change, as no frame
        // has run yet.
        t->Rebuild();
        return t;
    }
    engine::Sprite* MakeSprite(const std::string& name) {
        auto* texture = engine::Texture2D::Create(4, 4, engine::TextureFormat::RGBA32);
        // The rectangle covers the whole 4 by 4 texture. The name is set on the sprite because
        // tests compare what is shown by name.
        return engine::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f}, name);
    }
};

// The text itself is white, so a red underline shows that the colour came from the tag inside the
// link. Green is checked as well, since white also has 255 in red.
TEST_F(RichTextTest, ALinkGetsOneRectangleAndAnUnderlineInItsColour) {
    auto* t = MakeText("A<url=7><color=#ff0000ff>Go</color></url>B");
    ASSERT_EQ(t->urlInfos.size(), 1u);
    ASSERT_EQ(t->urlInfos[0].rects.size(), 1u);
    const engine::Rect r = t->urlInfos[0].rects[0];
    EXPECT_GT(r.width, 0.0f);
    // Four glyph quads, then the underline quad.
    ASSERT_EQ(t->mesh().currentVertCount(), 4 * 4 + 4);
    engine::UIVertex under;
    // The glyphs use vertices 0 to 15, so the underline is 16 to 19. Vertex 16 lies on the link's
    // bottom edge and vertex 18, the opposite corner, a tenth of the link's height below it.
    t->mesh().PopulateUIVertex(under, 16);
    EXPECT_EQ(under.color.r, 255);
    EXPECT_EQ(under.color.g, 0);
    EXPECT_FLOAT_EQ(under.position.y, r.y);
    t->mesh().PopulateUIVertex(under, 18);
    EXPECT_NEAR(under.position.y, r.y - 0.1f * r.height, 1e-4f);
}

// A width of 70 cannot hold all four words on one line. The 16 letters give 64 vertices, the
// spaces none, and each line's rectangle adds one underline quad: with two lines the mesh has 72
// vertices.
TEST_F(RichTextTest, AWrappedLinkGetsARectangleAndUnderlinePerLine) {
    auto* t = MakeText("<url=w>aaaa bbbb cccc dddd</url>", 70, 200);
    ASSERT_EQ(t->urlInfos.size(), 1u);
    EXPECT_GE(t->urlInfos[0].rects.size(), 2u);
    EXPECT_EQ(t->mesh().currentVertCount(), 16 * 4 + 4 * static_cast<int>(t->urlInfos[0].rects.size()));
}

TEST_F(RichTextTest, ClicksInsideALinkReachTheHandlerAndTheFilterTakesOnlyLinks) {
    std::vector<std::string> clicked;
    // The handler is static and captures a local vector by reference, so it has to be cleared
    // before the test ends.
    orv::UIText::SetLinkClickHandler([&](const std::string& url, engine::Vector2) { clicked.push_back(url); });
    auto* t = MakeText("Go <url=shop>Shop</url> now");
    Frames(1);
    const engine::Rect r = t->urlInfos.at(0).rects.at(0);
    // The element sits at the screen's origin with a bottom-left pivot, so
    // its local coordinates are screen pixels.
    const engine::Vector2 inside{r.x + r.width / 2, r.y + r.height / 2};
    Press(inside);
    Release(inside);
    EXPECT_EQ(clicked, std::vector<std::string>{"shop"});
    // The same height but 40 pixels past the link's right edge: the click stays off the link and
    // the handler is not called again.
    Press({r.x + r.width + 40, inside.y});
    Release({r.x + r.width + 40, inside.y});
    EXPECT_EQ(clicked.size(), 1u);

    // With the filter on, a hit counts when it lies inside a link's rectangle. A text without
    // links therefore takes no hits at all, and clicks on it can go to what lies behind.
    t->raycastFilter = true;
    EXPECT_TRUE(t->AcceptsHit(inside, nullptr));
    EXPECT_FALSE(t->AcceptsHit({r.x + r.width + 40, inside.y}, nullptr));
    auto* plain = MakeText("no links here");
    plain->raycastFilter = true;
    EXPECT_FALSE(plain->AcceptsHit({5, 5}, nullptr));
    orv::UIText::SetLinkClickHandler(nullptr);
}

TEST_F(RichTextTest, APictureReplacesItsPlaceholderOneFrameLater) {
    engine::Sprite* coin = MakeSprite("coin");
    // The lookup is shared by all texts and captures a local, so the test resets it at its end.
    orv::SetAtlasSpriteLookup([&](const std::string& atlas, const std::string& name) -> engine::Sprite* {
        return atlas == "ui" && name == "coin" ? coin : nullptr;
    });
    auto* t = MakeText("ab<quad a=ui s=coin size=24 h=24 c=1 o=2 />");
    ASSERT_EQ(t->imageInfos.size(), 1u);
    // This refers to an entry inside imageInfos, so it is read before SetText below replaces the
    // pictures.
    const auto& info = t->imageInfos[0];
    engine::UIVertex v0, v2;
    // The letters a and b use vertices 0 to 7, which makes 8 and 10 opposite corners of the
    // placeholder. Equal x values give it no width, so no glyph shows under the picture.
    t->mesh().PopulateUIVertex(v0, 8);
    t->mesh().PopulateUIVertex(v2, 10);
    EXPECT_EQ(v0.position.x, v2.position.x);  // collapsed
    EXPECT_EQ(t->gameObject()->transform()->childCount(), 0);
    Frames(1);
    ASSERT_EQ(t->gameObject()->transform()->childCount(), 1);
    auto* image = t->gameObject()->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite(), coin);
    // The picture must not take hits itself, or it would catch clicks meant for the text below it.
    EXPECT_FALSE(image->raycastTarget());
    auto* rt = image->rectTransform();
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, 24.0f);
    // Bottom edge 2 units below the placeholder's bottom, left edges meet.
    EXPECT_NEAR(rt->anchoredPosition().y - 12.0f, info.rightBottomVertex.y - 2.0f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().x - 12.0f, info.leftTopVertex.x, 1e-3f);
    // Another text reuses the element and disables it when not needed.
    t->SetText("plain");
    t->Rebuild();
    Frames(1);
    // The element stays as a child for the next text with a picture, so the child count does not
    // tell how many pictures are shown.
    EXPECT_EQ(t->gameObject()->transform()->childCount(), 1);
    EXPECT_FALSE(image->enabled());
    orv::SetAtlasSpriteLookup(nullptr);
}

// A chat line added in the same frame as another change: after the frame
// the pictures sit over the placeholders of the text drawn in that frame.
TEST_F(RichTextTest, PicturesFollowTheTextOfTheFrameTheyAreDrawnWith) {
    engine::Sprite* coin = MakeSprite("coin");
    orv::SetAtlasSpriteLookup([&](const std::string&, const std::string& name) -> engine::Sprite* {
        return name == "coin" ? coin : nullptr;
    });
    auto* t = MakeText("ab<quad a=ui s=coin size=24 h=24 c=1 o=2 />", 300, 120);
    Frames(2);
    auto placed = [&](std::size_t k) {
        return t->gameObject()->transform()->GetChild(static_cast<int>(k))->gameObject()->GetComponent<engine::Image>()
            ->rectTransform()->anchoredPosition();
    };
    // Child k belongs to imageInfos entry k. There may be more children than pictures, since
    // elements left from an earlier text are kept, so the count is checked as a minimum. An ASSERT
    // here leaves the lambda, not the test.
    auto expectOverPlaceholders = [&] {
        ASSERT_FALSE(t->imageInfos.empty());
        ASSERT_GE(t->gameObject()->transform()->childCount(), static_cast<int>(t->imageInfos.size()));
        for (std::size_t k = 0; k < t->imageInfos.size(); ++k) {
            engine::UIVertex corner;
            // The placeholder has no width, so its first vertex gives the left edge that the
            // picture has to meet.
            t->mesh().PopulateUIVertex(corner, t->imageInfos[k].vertexIndex);
            EXPECT_NEAR(placed(k).x - 12.0f, corner.position.x, 1e-3f) << "picture " << k;
            EXPECT_NEAR(placed(k).y - 12.0f, t->imageInfos[k].rightBottomVertex.y - 2.0f, 1e-3f) << "picture " << k;
        }
    };
    expectOverPlaceholders();
    const engine::Vector2 before = placed(0);
    // The disconnect notice comes first, then the chat line with two coins.
    t->SetText("Disconnected\nab<quad a=ui s=coin size=24 h=24 c=1 o=2 />cd<quad a=ui s=coin size=24 h=24 c=1 o=2 />");
    t->SetColor(engine::Color::yellow());
    Frames(1);
    // The added first line moves the old picture's text down. A picture still at its former height
    // would have been placed from the previous layout.
    EXPECT_NE(placed(0).y, before.y);
    expectOverPlaceholders();
    // A change within one frame's updates: still the frame's own text.
    t->SetText("x<quad a=ui s=coin size=24 h=24 c=1 o=2 />");
    // The size changes after the text but before the frame runs, so the placement has to use the
    // layout that includes both changes.
    t->rectTransform()->SetSizeDelta({200, 120});
    Frames(1);
    expectOverPlaceholders();
    orv::SetAtlasSpriteLookup(nullptr);
}

TEST_F(RichTextTest, AnimatedPicturesSkipMissingFrames) {
    // The atlas has two sprites while three frames are asked for. The missing one is left out of
    // the list, so it does not show as a blank step.
    std::map<std::string, engine::Sprite*> atlas{{"coin", MakeSprite("coin")}, {"coin2", MakeSprite("coin2")}};
    orv::SetAtlasSpriteLookup([&](const std::string&, const std::string& name) -> engine::Sprite* {
        auto it = atlas.find(name);
        return it == atlas.end() ? nullptr : it->second;
    });
    auto* gif = Element("Gif", 0, 0, 10, 10)->AddComponent<orv::UIGifImage>();
    gif->SetSprite("ui", "coin", 3);
    ASSERT_EQ(gif->sprites.size(), 2u);
    std::vector<std::string> shown;
    for (int i = 0; i < 12; ++i) {
        Frames(1, 0.1);
        shown.push_back(gif->image()->sprite() ? gif->image()->sprite()->name() : "-");
    }
    // coin, then coin2 0.3 s later, and so on.
    EXPECT_EQ(shown[0], "coin");
    EXPECT_EQ(shown[3], "coin2");
    EXPECT_EQ(shown[6], "coin");
    orv::SetAtlasSpriteLookup(nullptr);
}

// Sizes and frame counts come from the text itself, so limits are needed: 100000 becomes 512, a
// height of 0 becomes 1, and the offset stops at 512.
TEST_F(RichTextTest, HostilePictureNumbersAreClampedAndAHugeFrameCountLooksUpFewNames) {
    auto p = RichTextMarkup::Parse("<quad a=ui s=coin size=100000 h=0 c=1 o=99999 />");
    ASSERT_EQ(p.images.size(), 1u);
    EXPECT_FLOAT_EQ(p.images[0].width, 512.0f);
    EXPECT_FLOAT_EQ(p.images[0].height, 1.0f);
    EXPECT_FLOAT_EQ(p.images[0].offSetY, 512.0f);

    int lookups = 0;
    orv::SetAtlasSpriteLookup([&](const std::string&, const std::string&) -> engine::Sprite* {
        ++lookups;
        return nullptr;
    });
    auto* t = MakeText("<quad a=ui s=coin size=24 h=24 c=1212868280 o=0 />");
    Frames(1);  // the picture is placed: its frames are looked up
    // More than a billion frames are asked for, but the name lookups stop at kMaxFrames. Each
    // lookup fails here, so the limit cannot depend on sprites being found.
    EXPECT_EQ(lookups, orv::UIGifImage::kMaxFrames);
    EXPECT_TRUE(log.ContainsFragment(engine::LogType::Warning, "1212868280 frames asked"));
    EXPECT_EQ(t->imageInfos.size(), 1u);
    orv::SetAtlasSpriteLookup(nullptr);
}

// The last two arguments of Check are the least and greatest display length. Six Thai letters
// count 6 and fit, six Chinese characters count 12 and do not, although both strings are 18 bytes
// long.
TEST(TextChecker, WideCharactersCountTwiceThaiOnce) {
    const std::string thai = "\xE0\xB8\x81\xE0\xB8\x82\xE0\xB8\x84\xE0\xB8\x87\xE0\xB8\x88\xE0\xB8\x89";  // 6 letters
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D\xE5\xAD\x97\xE6\xB5\x8B\xE8\xAF\x95";
    EXPECT_TRUE(orv::TextChecker::Check(thai, orv::TextChecker::Name, 0, 6));
    // The pattern accepts any text, so the length alone causes the refusal.
    EXPECT_FALSE(orv::TextChecker::Check(chinese, ".*", 0, 6));
    EXPECT_EQ(orv::TextChecker::DisplayLength(chinese), 12);
    EXPECT_TRUE(orv::TextChecker::Check("abc123", orv::TextChecker::AlphaNumeric, 3, 10));
    EXPECT_FALSE(orv::TextChecker::Check("ab", orv::TextChecker::AlphaNumeric, 3, 10));
    // The character counts 2 and still passes with a maximum of 0, so 0 means no upper limit.
    EXPECT_TRUE(orv::TextChecker::Check("\xE4\xB8\xAD", orv::TextChecker::Chinese, 0, 0));
    EXPECT_TRUE(orv::TextChecker::Check("a@b.com", orv::TextChecker::Emails, 0, 0));
    EXPECT_FALSE(orv::TextChecker::Check("300.1.1.1", orv::TextChecker::IPAddress, 0, 0));
    EXPECT_EQ(orv::TextChecker::GetLength("\xF0\x9F\x98\x80"), 2);  // one emoji, a surrogate pair
}

}  // namespace
