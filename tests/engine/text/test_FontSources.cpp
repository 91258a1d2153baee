// Where fonts come from: the default chain new texts use, a file, bytes
// (memory faces) and font assets of the built-in resources, with the
// default chain taking over for anything that cannot be opened.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/Debug.h"
#include "engine/assets/Resources.h"
#include "engine/text/FontAsset.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFixture.h"

using namespace engine;

namespace {

// The tests that use this path need the font installed there.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A file that cannot be opened gives an empty vector and no error, since the iterator is at its
// end from the start.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FontSourcesTest : public testing_support::UITest {};

TEST_F(FontSourcesTest, NewTextUsesTheDefaultFontAndMeasuresItsString) {
    auto* text = Element("Label", 0, 0, 200, 40)->AddComponent<Text>();
    ASSERT_NE(Font::Default(), nullptr);
    // The pointers are equal, so a new text shares the one default font and does not load a copy.
    EXPECT_EQ(text->font(), Font::Default().get());
    text->SetText("Hello");
    EXPECT_GT(text->preferredWidth(), 10);
}

TEST_F(FontSourcesTest, FileAndBytesPutTheirFaceFirstWithTheDefaultChainBehind) {
    auto fromFile = Font::FromFile(kDejaVu);
    auto fromBytes = Font::FromBytes(ReadBytes(kDejaVu), "DejaVuSans.ttf");
    for (const auto& font : {fromFile, fromBytes}) {
        ASSERT_NE(font, nullptr);
        EXPECT_NE(font, Font::Default());
        EXPECT_TRUE(font->firstFaceOpened());
        // The requested face goes in front and the whole default chain stays behind it for
        // characters it lacks, hence one more than the default count.
        EXPECT_EQ(font->faceCount(), Font::Default()->faceCount() + 1);
        CharacterInfo info;
        EXPECT_TRUE(font->GetCharacterInfo(U'A', info, 20));
    }
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

TEST_F(FontSourcesTest, MissingOrUnreadableFontFallsBackToTheDefaultWithAWarning) {
    const auto garbage = dir / "broken.ttf";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the font is loaded from them.
    std::ofstream(garbage) << "not a font at all";
    struct Case {
        const char* what;
        std::shared_ptr<Font> font;
    } cases[] = {
        {"missing.ttf", Font::FromFile((dir / "missing.ttf").string())},
        {"broken.ttf", Font::FromFile(garbage.string())},
        {"bytes.ttf", Font::FromBytes({1, 2, 3, 4}, "bytes.ttf")},
        {"empty.ttf", Font::FromBytes({}, "empty.ttf")},
    };
    // All four fonts were loaded while the array was being filled, so every warning is already in
    // the log here.
    for (const auto& c : cases) {
        // Equal shared pointers mean the very same default font, neither null nor a fresh copy.
        EXPECT_EQ(c.font, Font::Default()) << c.what;
        EXPECT_TRUE(log.ContainsFragment(LogType::Warning, std::string(c.what) + "\" could not be opened; the default font is used"))
            << c.what;
    }
}

TEST_F(FontSourcesTest, FontAssetOfTheBuiltInResourcesKeepsItsFontAliveForTexts) {
    const auto folder = dir / "resources" / "fonts";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(kDejaVu, folder / "Title.ttf");
    // The setting must be in place before the load, which finds Title.ttf under this folder by its
    // name without the extension.
    engine->settings().Set("paths.resources", (dir / "resources").string());
    auto* asset = dynamic_cast<FontAsset*>(Resources::Load("fonts/Title", AssetKind::Font));
    ASSERT_NE(asset, nullptr);
    ASSERT_NE(asset->font(), nullptr);
    EXPECT_TRUE(asset->font()->firstFaceOpened());

    auto* text = Element("Title", 0, 0, 200, 40)->AddComponent<Text>();
    text->SetFontAsset(Ref<FontAsset>(asset));
    Font* used = text->font();
    EXPECT_EQ(used, asset->font().get());
    // The asset must not be touched from here on, which is why the font pointer was taken before.
    // The frame that follows lets the destruction finish.
    Object::Destroy(asset);
    Frames(1);
    text->SetText("still drawn");
    EXPECT_EQ(text->font(), used);
    EXPECT_GT(text->preferredWidth(), 10);  // the text holds the font, not the asset
    // The cast selects the overload that takes a plain font pointer. Null clears the font, and the
    // text does not return to the default by itself.
    text->SetFont(static_cast<Font*>(nullptr));
    EXPECT_EQ(text->sharedFont(), nullptr);
}

}  // namespace
