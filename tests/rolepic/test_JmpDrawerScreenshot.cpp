// A drawn character on screen: two tinted drawers, one showing direction 3
// and one showing its mirror (direction 5), rendered off-screen and compared
// pixel by pixel with what the composed, tinted frame says each pixel must
// be. The expectation comes from the merged picture itself, not from the
// atlas, the upload or the renderer; uncovered pixels must show the
// background through.
#include <gtest/gtest.h>

#include "engine/gfx/ImageFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIFixture.h"
#include "engine/window/AppWindow.h"
#include "rolepic/DrawerTestSupport.h"
#include "rolepic/KelColor.h"

namespace {

using engine::Color32;
using orv::JmpDrawer;

constexpr int kSize = 256;
constexpr Color32 kBackground{255, 0, 255, 255};

Color32 Through565(const orv::KelColor& c) {
    const unsigned r = c.r() >> 3, g = c.g() >> 2, b = c.b() >> 3;
    return {static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
            static_cast<uint8_t>((b << 3) | (b >> 2)), 255};
}

class JmpDrawerScreenshotTest : public testing_support::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        rolepic_test::ResetRolepicStatics();
        rolepic_test::InstallArchives(dir / "persistent");
        window = engine::AppWindow::Open({"test", kSize, kSize, true});
        ASSERT_TRUE(window);
        window->Attach(*engine);
        Element("Background", 0, 0, kSize, kSize)->AddComponent<engine::Image>()->SetColor(kBackground.ToColor());
    }
    void TearDown() override {
        window.reset();
        rolepic_test::ResetRolepicStatics();
        UITest::TearDown();
    }

    // A drawer whose frame centre sits at (x, y) on screen.
    JmpDrawer* MakeDrawer(float x, float y) {
        auto* holder = Element("Holder", x, y, 0, 0);
        auto* go = engine::GameObject::Create("Role", true);
        go->transform()->SetParent(holder->transform(), false);
        go->rectTransform()->SetAnchorMin({0, 0});
        go->rectTransform()->SetAnchorMax({0, 0});
        go->rectTransform()->SetPivot({0.5f, 0.5f});
        go->AddComponent<engine::RawImage>();
        return go->AddComponent<JmpDrawer>();
    }

    // The merged, tinted picture the drawer's request describes.
    static std::shared_ptr<orv::Jmp> Composed(const JmpDrawer::TintCodes& t, const std::vector<int>& actions) {
        namespace ids = orv::tools::sample_ids;
        using orv::ERolePart;
        using orv::RolePicManager;
        const std::shared_ptr<orv::Jmp> parts[] = {
            RolePicManager::Get(ERolePart::Body, ids::Body, actions),
            RolePicManager::Get(ERolePart::Hair, ids::Hair, actions),
            RolePicManager::Get(ERolePart::Helm, ids::Helm, actions),
            RolePicManager::Get(ERolePart::Wrist, ids::Wrist, actions),
            RolePicManager::Get(ERolePart::Boots, ids::Boots, actions),
            RolePicManager::Get(ERolePart::Clothes, ids::Clothes, actions),
            RolePicManager::Get(ERolePart::Clothes, ids::Equip, actions),
            RolePicManager::Get(ERolePart::Weapon, ids::Weapon, actions),
            RolePicManager::Get(ERolePart::Cape, ids::Cape, actions),
        };
        auto combined = orv::Jmp::Combine({parts[0].get(), parts[1].get(), parts[2].get(), parts[3].get(),
                                           parts[4].get(), parts[5].get(), parts[6].get(), parts[7].get(),
                                           parts[8].get()});
        for (int part = 1; part <= 12; ++part)
            orv::KelColor::Tint(combined->colorTable, static_cast<orv::EColorPart>(part), t.colorTint1, t.colorTint2,
                                t.colorTint3, t.colorTint4, t.colorTint5);
        orv::KelColor::Tint(combined->colorTable, orv::EColorPart::Cape, t.colorTint1, t.colorTint2, t.colorTint3,
                            t.colorTint4, t.colorTint5);
        return combined;
    }

    struct Check {
        int matched = 0, mismatched = 0, opaque = 0;
        std::vector<bool> rangesSeen = std::vector<bool>(16, false);  // palette runs drawn
    };

    // Compares the screen with frame (a, f) of `jmp` centred at (cx, cy).
    static Check Compare(const std::vector<Color32>& screen, const orv::Jmp& jmp, int a, int f, int cx, int cy,
                         bool mirror) {
        Check check;
        auto bmp = jmp.GetBmp(a, f);
        EXPECT_TRUE(bmp);
        if (!bmp) return check;
        // Left and top edges of the frame's full box on screen (y up).
        const int left = cx - bmp->width / 2, top = cy + bmp->height / 2;
        for (int row = 0; row < bmp->height; ++row)
            for (int col = 0; col < bmp->width; ++col) {
                const int srcCol = mirror ? bmp->width - 1 - col : col;
                Color32 want = kBackground;
                const int i = row - bmp->dataOffsetY, j = srcCol - bmp->dataOffsetX;
                if (i >= 0 && i < bmp->dataHeight && j >= 0 && j < bmp->dataWidth) {
                    const uint8_t v = bmp->data[static_cast<size_t>(i * bmp->dataWidth + j)];
                    if (v != 0 && v != 254 && v != 255) {
                        want = Through565(jmp.colorTable[v]);
                        ++check.opaque;
                        check.rangesSeen[v / 16] = true;
                    }
                }
                const int sx = left + col, sy = top - 1 - row;
                const Color32 got = screen[static_cast<size_t>((kSize - 1 - sy) * kSize + sx)];
                (got == want ? check.matched : check.mismatched)++;
            }
        return check;
    }

    std::unique_ptr<engine::AppWindow> window;
};

TEST_F(JmpDrawerScreenshotTest, TintedCharacterInTwoDirectionsOneMirrored) {
    const std::vector<int> actions{0};
    const JmpDrawer::TintCodes tintsA{444444444, 744144444, 444444444, 444444444, 444};
    const JmpDrawer::TintCodes tintsB{888444000, 444444444, 444444444, 111444444, 800};
    JmpDrawer* left = MakeDrawer(64, 128);
    JmpDrawer* right = MakeDrawer(192, 128);
    left->GenerateAndDraw(rolepic_test::SampleIds(), tintsA, actions);
    right->GenerateAndDraw(rolepic_test::SampleIds(), tintsB, actions);
    for (int i = 0; i < 2; ++i) {
        rolepic_test::WaitForWorkers();
        Frames(1);
    }
    ASSERT_TRUE(left->active() && right->active());
    left->SetEnabled(false);
    right->SetEnabled(false);
    EXPECT_EQ(left->Draw(3, 0, false), 0);   // down-left
    EXPECT_EQ(right->Draw(3, 0, true), 0);   // down-right, drawn by mirroring down-left
    Frames(1);

    const std::string path = (dir / "character.png").string();
    ASSERT_TRUE(window->SaveScreenshot(path));
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(engine::ReadImageRGBA(path, w, h, rgba));
    ASSERT_EQ(w, kSize);
    ASSERT_EQ(h, kSize);
    std::vector<Color32> screen;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) screen.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});

    const auto jmpA = Composed(tintsA, actions);
    const auto jmpB = Composed(tintsB, actions);
    const Check a = Compare(screen, *jmpA, 3, 0, 64, 128, false);
    const Check b = Compare(screen, *jmpB, 3, 0, 192, 128, true);
    for (const Check* c : {&a, &b}) {
        EXPECT_EQ(c->mismatched, 0);
        EXPECT_GT(c->opaque, 200);
        EXPECT_GT(c->matched, c->opaque);  // transparent pixels were compared too
        // Skin (body), hair, clothes, weapon and cape colours all reach the screen.
        for (int run : {3, 2, 4, 10, 14}) EXPECT_TRUE(c->rangesSeen[static_cast<size_t>(run)]) << "run " << run;
    }
    // The tints differ, so the same palette value shows differently.
    EXPECT_NE(Through565(jmpA->colorTable[70]), Through565(jmpB->colorTable[70]));
}

}  // namespace
