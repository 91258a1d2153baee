// orvtool atlas-bundle: a folder of atlases packed into sheets, sprite
// sources and the atlas list; its refusals; and the engine cutting a sprite
// out of a sheet it built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/EngineFixture.h"
#include "engine/Texture2D.h"
#include "engine/assets/BundleAssets.h"
#include "engine/gfx/Sprite.h"
#include "engine/web/TextureData.h"
#include "tools/orvtool/ToolRunner.h"

using namespace tools_test;
namespace fs = std::filesystem;

namespace {

// The RGBA of pixel (x, y) (y from the bottom) of the fixture sprite `id`:
// unique over all sprites and pixels, so a pixel found in a sheet names its
// sprite and place.
std::array<std::uint8_t, 4> FixturePixel(int id, int x, int y) {
    // Red is 40 * id cut to a byte: ids 0 to 6 give 0 to 240, while 7 wraps to 24 and 8 to 64,
    // still different from the others. Sides must stay below 257 for x and y to be unique. Pixel
    // (1, 8) of the staff, id 3, is {120, 1, 8, 255}.
    return {static_cast<std::uint8_t>(40 * id), static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 255};
}

// Writes a w x h picture of FixturePixel values, creating the folders above it.
void WritePng(const fs::path& path, int id, int w, int h) {
    engine::TextureData t{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto px = FixturePixel(id, x, y);
            // Four bytes a pixel, row after row from y = 0: in a picture 5 wide, pixel (2, 1)
            // starts at byte (1 * 5 + 2) * 4 = 28.
            std::copy(px.begin(), px.end(), t.pixels.begin() + (static_cast<std::ptrdiff_t>(y) * w + x) * 4);
        }
    const auto png = engine::EncodePng(t);
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool is run on it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A missing or broken file makes parse throw, which gtest reports as a failure of the running
// test.
nlohmann::json ReadJson(const fs::path& path) { return nlohmann::json::parse(Slurp(path)); }

engine::TextureData ReadPng(const fs::path& path) {
    const std::string bytes = Slurp(path);
    std::string error;
    // The span only points into bytes, which therefore has to live until the decoding is done.
    auto decoded = engine::DecodeTexture(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
    EXPECT_TRUE(decoded) << path << ": " << error;
    // After a failure the caller gets an empty picture, and its own size checks fail instead of a
    // null being dereferenced.
    return decoded ? *decoded : engine::TextureData{};
}

// The id feeds FixturePixel and must differ for each sprite, or a sprite cut from the wrong place
// could pass.
struct FixtureSprite {
    const char* atlas;
    const char* name;
    int id, w, h;
};

// Two atlases of mixed sizes, one sprite wider than tall, one taller than wide.
constexpr FixtureSprite kSprites[] = {
    {"items", "sword", 1, 5, 3}, {"items", "coin", 2, 4, 4}, {"items", "staff", 3, 2, 9},
    {"items", "gem", 4, 7, 7},   {"fx", "spark", 5, 6, 2},    {"fx", "glow", 6, 3, 3},
};

void WriteFixture(const fs::path& atlases) {
    for (const auto& s : kSprites) WritePng(atlases / s.atlas / (std::string(s.name) + ".png"), s.id, s.w, s.h);
}

// Where the tool put a sprite: the sheet's name and the rect inside it, with y counted from the
// bottom like the fixture pixels.
struct Placed {
    std::string sheet;
    int x, y, w, h;
};

// Runs the tool once and checks its list, its files, each sprite's pixels and border, the sheet
// sizes and the gaps, then runs it again to compare the bytes.
TEST(AtlasBundleCommand, PacksEachAtlasIntoOneSheetWithEverySpriteAtItsRect) {
    testing_support::TempDir dir;
    WriteFixture(dir / "atlases");
    // With --any-size a sheet may end right at its outermost sprites, which the size check below
    // relies on; the padding of 2 is what the border and gap checks count on.
    const ToolRun run = RunTool(dir, {"atlas-bundle", "atlases", "out", "--padding", "2", "--any-size"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "atlas items: 4 sprites in a ")) << run.out;
    EXPECT_TRUE(Contains(run.out, "2 atlases, 6 sprites")) << run.out;

    // The list: atlases by folder name, sprites by file name.
    const auto list = ReadJson(dir / "out" / "Atlas.json");
    // The two arrays run side by side: entry 1 says that spark is in fx, entry 2 that coin is in
    // items.
    EXPECT_EQ(list["atlasNames"], nlohmann::json({"fx", "fx", "items", "items", "items", "items"}));
    EXPECT_EQ(list["sprites"], nlohmann::json({"glow", "spark", "coin", "gem", "staff", "sword"}));

    // Only sheets, sprites and the list are written, so the folder builds a bundle as it is.
    std::size_t files = 0;
    for (const auto& item : fs::directory_iterator(dir / "out")) {
        const std::string name = item.path().filename().string();
        EXPECT_TRUE(name == "Atlas.json" || name == "fx_sheet.png" || name == "items_sheet.png" ||
                    name.ends_with(".sprite.json"))
            << name;
        ++files;
    }
    // Two sheets, one list and six sprites make 9 files. Together with the name check in the loop,
    // this leaves no room for a missing or an extra one.
    EXPECT_EQ(files, 2u + 1u + std::size(kSprites));

    std::map<std::string, engine::TextureData> sheets{{"fx_sheet", ReadPng(dir / "out" / "fx_sheet.png")},
                                                      {"items_sheet", ReadPng(dir / "out" / "items_sheet.png")}};
    std::map<std::string, std::pair<int, int>> extent;  // sheet -> box around its sprites
    std::vector<Placed> placed;
    for (const auto& s : kSprites) {
        SCOPED_TRACE(s.name);
        const auto json = ReadJson(dir / "out" / (std::string(s.name) + ".sprite.json"));
        const std::string sheet = json["texture"];
        EXPECT_EQ(sheet, std::string(s.atlas) + "_sheet");
        const Placed p{sheet, json["rect"][0], json["rect"][1], json["rect"][2], json["rect"][3]};
        EXPECT_EQ(p.w, s.w);
        EXPECT_EQ(p.h, s.h);
        const engine::TextureData& t = sheets[sheet];
        // Asserted, not just expected, because the loops below read pixels at these coordinates
        // and must not run outside the picture.
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.w <= t.width && p.y + p.h <= t.height)
            << p.x << "," << p.y << " in " << t.width << "x" << t.height;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const auto want = FixturePixel(s.id, x, y);
                ASSERT_TRUE(std::equal(want.begin(), want.end(), t.Pixel(p.x + x, p.y + y))) << x << "," << y;
            }
        // One pixel around the rect (half the padding) repeats the sprite's
        // border, never a neighbour's pixels.
        for (int y = p.y - 1; y <= p.y + p.h; ++y)
            for (int x = p.x - 1; x <= p.x + p.w; ++x) {
                // A sprite at the sheet's edge has no border on that side, so places outside the
                // picture are skipped.
                if (x < 0 || y < 0 || x >= t.width || y >= t.height) continue;
                // Clamping finds the nearest pixel of the sprite. For the sword, 5 wide, the
                // column left of the rect is -1 and becomes 0, and the column right of it is 5 and
                // becomes 4; corners are clamped both ways.
                const auto want = FixturePixel(s.id, std::clamp(x - p.x, 0, p.w - 1), std::clamp(y - p.y, 0, p.h - 1));
                ASSERT_TRUE(std::equal(want.begin(), want.end(), t.Pixel(x, y))) << x << "," << y;
            }
        // The map creates a missing entry as {0, 0}, so the first sprite of a sheet sets the box
        // and later ones can only widen it.
        auto& [w, h] = extent[sheet];
        w = std::max(w, p.x + p.w);
        h = std::max(h, p.y + p.h);
        // Added in the order of kSprites, so that an index into placed also finds the sprite's
        // name in the gap check.
        placed.push_back(p);
    }
    for (const auto& [sheet, box] : extent) {  // no empty border: the sheet is the box around its sprites
        EXPECT_EQ(sheets[sheet].width, box.first) << sheet;
        EXPECT_EQ(sheets[sheet].height, box.second) << sheet;
    }
    // Sprites of a sheet keep the padding between them.
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed &a = placed[i], &b = placed[j];
            if (a.sheet != b.sheet) continue;
            // A gap of 2 on one axis is enough. With a.x = 0 and a.w = 5, b may start at x = 7 but
            // not at 6, unless the two are apart in y.
            const bool apart = a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y || b.y + b.h + 2 <= a.y;
            EXPECT_TRUE(apart) << kSprites[i].name << " and " << kSprites[j].name;
        }

    // The same folder gives the same bytes.
    ASSERT_EQ(RunTool(dir, {"atlas-bundle", "atlases", "again", "--padding", "2", "--any-size"}).exitCode, 0);
    // A file missing from the second folder reads as empty and so shows up as a difference.
    for (const auto& item : fs::directory_iterator(dir / "out"))
        EXPECT_EQ(Slurp(item.path()), Slurp(dir / "again" / item.path().filename())) << item.path().filename();
}

TEST(AtlasBundleCommand, ASheetNeverExceedsTheLargestSize) {
    testing_support::TempDir dir;
    // A row of three tiles needs 3 * 8 + 2 * 1 = 26 pixels, as no gap is needed at the sheet's
    // outer edge. With a limit of 25 only two fit in a row, so nine cannot be placed.
    for (int i = 0; i < 9; ++i) WritePng(dir / "atlases" / "tiles" / ("t" + std::to_string(i) + ".png"), i, 8, 8);
    // Nine 8x8 tiles 1 pixel apart fit 26 x 26 (three by three), not 25 x 25.
    ToolRun run = RunTool(dir, {"atlas-bundle", "atlases", "fits", "--max-size", "26", "--padding", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto sheet = ReadPng(dir / "fits" / "tiles_sheet.png");
    EXPECT_LE(sheet.width, 26);
    EXPECT_LE(sheet.height, 26);
    run = RunTool(dir, {"atlas-bundle", "atlases", "tight", "--max-size", "25", "--padding", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "atlas \"tiles\": its 9 sprites do not fit in one 25 x 25 sheet")) << run.err;
    // A refused run must not even leave the output folder behind.
    EXPECT_FALSE(fs::exists(dir / "tight"));
}

// Each case prepares its own temporary folder, runs the tool and looks for part of the error text.
// The end of the test covers what is accepted and the options that are rejected as such.
TEST(AtlasBundleCommand, RefusesBadFoldersNamingTheProblem) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; what they
        // need comes from the atlases path.
        void (*prepare)(const fs::path& atlases);
        std::vector<std::string> extra;
        // Only a part of the message is compared. For the broken PNG it is just the file name,
        // which leaves the decoder's own wording free.
        const char* errorPart;
    };
    const Case cases[] = {
        {"missing folder", [](const fs::path&) {}, {}, "atlases: no such folder"},
        {"no atlases", [](const fs::path& a) { fs::create_directories(a); }, {}, "no atlas folders"},
        {"loose file", [](const fs::path& a) { WriteText(a / "readme.txt", "x"); }, {}, "readme.txt: not a folder"},
        {"empty atlas", [](const fs::path& a) { fs::create_directories(a / "icons"); }, {}, "the atlas has no sprites"},
        {"not a .png", [](const fs::path& a) { WriteText(a / "icons" / "coin.gif", "GIF89a"); }, {}, "coin.gif: not a .png picture"},
        {"a folder in an atlas", [](const fs::path& a) { fs::create_directories(a / "icons" / "more"); }, {}, "more: not a .png picture"},
        {"not a PNG", [](const fs::path& a) { WriteText(a / "icons" / "coin.png", "GIF89a"); }, {}, "coin.png: not a PNG file"},
        {"broken PNG", [](const fs::path& a) { WriteText(a / "icons" / "coin.png", "\x89PNG\r\n\x1a\n broken"); }, {}, "coin.png: "},
        {"sprite larger than a sheet", [](const fs::path& a) { WritePng(a / "icons" / "map.png", 1, 40, 10); },
         {"--max-size", "32"}, "map.png: the sprite is 40 x 10, larger than the largest sheet (32 x 32)"},
        {"name in two atlases",
         [](const fs::path& a) {
             // Sprites of all atlases end up in one folder as <name>.sprite.json, so two called
             // coin would want the same file.
             WritePng(a / "icons" / "coin.png", 1, 2, 2);
             WritePng(a / "shop" / "coin.png", 2, 2, 2);
         },
         {}, "sprite \"coin\" is in atlas \"icons\" and in atlas \"shop\""},
        {"sprite named like a sheet",
         [](const fs::path& a) { WritePng(a / "icons" / "icons_sheet.png", 1, 2, 2); }, {}, "has the name of atlas \"icons\"'s sheet"},
        {"output not empty",
         [](const fs::path& a) {
             WritePng(a / "icons" / "coin.png", 1, 2, 2);
             // The output folder is a sibling of atlases, hence parent_path().
             WriteText(a.parent_path() / "out" / "old.sprite.json", "{}");
         },
         {}, "the output exists and is not an empty folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        c.prepare(dir / "atlases");
        // Just one case creates the output beforehand. Remembering this lets the same check demand
        // that a refusal neither creates the folder nor removes one that was there.
        const bool outExisted = fs::exists(dir / "out");
        std::vector<std::string> args{"atlas-bundle", "atlases", "out"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const ToolRun run = RunTool(dir, args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(Contains(run.err, c.errorPart)) << run.err;
        EXPECT_EQ(fs::exists(dir / "out"), outExisted);
        // No partial output may stay next to the real one after a refusal.
        EXPECT_FALSE(fs::exists(dir / "out.part"));
    }
    testing_support::TempDir dir;
    WritePng(dir / "atlases" / "icons" / "coin.png", 1, 2, 2);
    // An empty output folder, named with a trailing "/", is filled in place.
    fs::create_directories(dir / "out");
    // With the trailing slash the path's last component is empty, so a temporary name derived from
    // it needs care; the check for out.part below covers that.
    const ToolRun run = RunTool(dir, {"atlas-bundle", "atlases", "out/"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir / "out" / "coin.sprite.json"));
    EXPECT_FALSE(fs::exists(dir / "out.part"));
    // Bad option values exit with 2, refused folders with 1. The output is no longer empty by now,
    // which alone would give 1, so a 2 also shows that the options are checked first.
    EXPECT_EQ(RunTool(dir, {"atlas-bundle", "atlases", "out", "--padding", "-1"}).exitCode, 2);
    EXPECT_EQ(RunTool(dir, {"atlas-bundle", "atlases", "out", "--max-size", "9000"}).exitCode, 2);
}

// A suite of its own, because gtest does not allow TEST and TEST_F to share a suite name. The base
// class supplies dir.
class AtlasBundleEngineTest : public testing_support::EngineTest {};

// Goes the whole way: pictures to sheets, sheets to a bundle, and the bundle loaded by the engine,
// whose sprites must show the fixture's pixels again.
TEST_F(AtlasBundleEngineTest, TheEngineCutsEachSpriteOutOfItsBuiltSheet) {
    WriteFixture(dir / "atlases");
    // No options are given, so this run also covers the default padding and sheet size.
    ASSERT_EQ(RunTool(dir, {"atlas-bundle", "atlases", "sources"}).exitCode, 0);
    const ToolRun bundled = RunTool(dir, {"bundle", "sources", "-o", "atlas.bnd3d"});
    ASSERT_EQ(bundled.exitCode, 0) << bundled.err;
    EXPECT_TRUE(Contains(bundled.out, "bundle: 9 assets")) << bundled.out;  // 2 sheets, 6 sprites, the list

    std::string error;
    auto assets = engine::BundleAssets::LoadFromFile(dir / "atlas.bnd3d", error);
    ASSERT_NE(assets, nullptr) << error;
    for (const auto& s : kSprites) {
        SCOPED_TRACE(s.name);
        // Sprites are found by their bare name, without atlas or extension, which is why a name
        // may occur in only one atlas.
        auto* sprite = assets->Load<engine::Sprite>(s.name, engine::AssetKind::Sprite);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->texture(), nullptr);
        EXPECT_EQ(sprite->texture()->name(), std::string(s.atlas) + "_sheet");
        const engine::Rect rect = sprite->rect();
        EXPECT_FLOAT_EQ(rect.width, static_cast<float>(s.w));
        EXPECT_FLOAT_EQ(rect.height, static_cast<float>(s.h));
        // Four corners are enough to reveal a shifted, flipped or wrongly sized rect, as every
        // fixture pixel holds its own x and y. For the gem, 7 x 7, they are (0, 0), (6, 0), (0, 6)
        // and (6, 6).
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{s.w - 1, 0}, std::pair{0, s.h - 1}, std::pair{s.w - 1, s.h - 1}}) {
            const auto want = FixturePixel(s.id, x, y);
            const engine::Color32 got =
                sprite->texture()->GetPixel32(static_cast<int>(rect.x) + x, static_cast<int>(rect.y) + y);
            EXPECT_EQ((std::array<std::uint8_t, 4>{got.r, got.g, got.b, got.a}), want) << x << "," << y;
        }
    }
    auto* sword = assets->Load<engine::Sprite>("sword", engine::AssetKind::Sprite);
    auto* coin = assets->Load<engine::Sprite>("coin", engine::AssetKind::Sprite);
    // Compares the pointers: both sprites must share one texture object, not hold equal copies.
    EXPECT_EQ(sword->texture(), coin->texture());  // one texture per atlas
    // Power-of-two sides by default: texture coordinates are exact fractions.
    const auto isPowerOfTwo = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    // A power of two has a single bit set, so v & (v - 1) is 0: 64 & 63 gives 0, but 48 & 47 gives
    // 32. Zero would pass that test too and is ruled out by v > 0.
    EXPECT_TRUE(isPowerOfTwo(coin->texture()->width()) && isPowerOfTwo(coin->texture()->height()))
        << coin->texture()->width() << " x " << coin->texture()->height();
    // Exact equality is fine for these floats, since dividing by a power of two changes only the
    // exponent: 5 / 32 is 0.15625, and times 32 it is 5 again.
    EXPECT_EQ(coin->uv().x * static_cast<float>(coin->texture()->width()), coin->rect().x);
}

}  // namespace
