// The role picture classes as the scripts see them, driven from Lua.
#include "rolepic/RolepicBindings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <thread>

#include "engine/EngineFixture.h"
#include "engine/GameObject.h"
#include "engine/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "luabind/MathTypes.h"
#include "luabind/State.h"
#include "rolepic/JmpAtlasMakerComponent.h"
#include "rolepic/RolepicTestSupport.h"
#include "rolepic/SampleCharacters.h"

namespace {

namespace ids = orv::tools::sample_ids;
using orv::ERolePart;

// Lua numbers arrive as floating point; the cast drops any fraction.
int I(const luabind::Value& v) { return static_cast<int>(v.AsNumber()); }

// Gives each test an engine, a Lua state with the bindings, and the sample pictures as Lua
// globals. The atlas maker is shared beyond one test, so it is reset at both ends.
class RolepicBindingsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        orv::JmpAtlasMakerComponent::ResetForTests();
        // Supplies Rect, which the scripts build for atlas tables and read back in callbacks.
        luabind::RegisterMathTypes(lua);
        // The few engine classes the role picture bindings hand over.
        lua.Class<engine::Object>("Object");
        lua.Class<engine::Component>("Component").Inherits<engine::Object>();
        lua.Class<engine::Texture2D>("Texture2D")
            .Inherits<engine::Object>()
            .Static("Create", [](int w, int h, int format) {
                // Scripts pass the texture format as a plain number, so it is turned into the enum
                // here.
                return engine::Texture2D::Create(w, h, static_cast<engine::TextureFormat>(format));
            });
        lua.Class<engine::RawImage>("RawImage").Inherits<engine::Component>();
        orv::RegisterRolepicBindings(lua);
        // Defines bodyJmp, bodyJxt, hairJmp and hairJxt, the raw bytes that the scripts hand to
        // Jmp.New.
        for (auto [name, part, id] : {std::tuple("body", ERolePart::Body, ids::Body),
                                      std::tuple("hair", ERolePart::Hair, ids::Hair)}) {
            auto p = orv::tools::MakeSamplePicture(part, id);
            lua.SetGlobal(std::string(name) + "Jmp", p.jmpData);
            lua.SetGlobal(std::string(name) + "Jxt", p.jxtData);
        }
    }
    void TearDown() override {
        // The maker's component goes before the engine it lives in is torn down.
        orv::JmpAtlasMakerComponent::ResetForTests();
        EngineTest::TearDown();
    }

    // Polls in steps of a millisecond, for at least a minute before giving up. It waits for the
    // workers only; callbacks are delivered by Frames, so finished requests are still pending when
    // this returns.
    void WaitForWorkers() {
        auto& maker = orv::JmpAtlasMaker::instance();
        for (int i = 0; i < 60000 && maker.doneCount() < maker.pendingCount(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(maker.doneCount(), maker.pendingCount());
    }

    rolepic_test::LogCapture rolepicLog;
    luabind::State lua;
};

TEST_F(RolepicBindingsTest, ScriptVisibleNamesAreReachable) {
    const char* names[] = {
        "Jmp.New", "Jmp.Combine", "Jmp.GetPoseDirCount", "Jmp.GetAnimationMirrorId", "Jmp.JMP_HEADER_SIZE",
        "Jmp.BMP_HEADER_SIZE", "KelColor.New", "KelColor.Copy", "KelColor.Tint", "KelColor.COLOR_TABLE_SIZE",
        "ERolePart.Body", "ERolePart.Shadow", "ERolePart.SmallHead", "EColorPart.Hair", "EColorPart.Shadow",
        "JmpAtlasMaker.GenerateAtlas", "JmpAtlasMaker.AtlasCallback", "JmpAtlasMaker.instance"};
    // An unbound name evaluates to nil in Lua, which makes a missing binding visible without
    // calling it.
    for (const char* name : names)
        EXPECT_FALSE(lua.DoString(std::string("return ") + name)[0].IsNil()) << name;

    const char* members[] = {"picId", "rolePart", "width", "height", "colorTable", "bmps", "GetBmp",
                             "GetAnimationFrameCount", "GetAnimationFrameHeight", "Draw", "GetRawData"};
    // jmp is a global on purpose: the loop below runs a separate chunk per member, and a local
    // would be gone by then.
    lua.DoString("jmp = Jmp.New(1001, ERolePart.Body, bodyJmp, bodyJxt)");
    for (const char* m : members) EXPECT_FALSE(lua.DoString(std::string("return jmp.") + m)[0].IsNil()) << m;
    EXPECT_EQ(engine::GameObject::Find("JmpAtlasMaker"), orv::JmpAtlasMakerComponent::existing()->gameObject());
}

TEST_F(RolepicBindingsTest, PicturesColoursAndLookupsFromLua) {
    // Lua tables count from 1, so palette value n is entry n + 1: tinted[33] is value 32, the
    // first of Hair, and tinted[49] is value 48, just past its end.
    auto r = lua.DoString(R"(
        local body = Jmp.New(1001, ERolePart.Body, bodyJmp, bodyJxt)
        local walk = Jmp.New(1001, ERolePart.Body, bodyJmp, bodyJxt, {0})
        local b = body:GetBmp(8, 0)
        local c = KelColor.New(0, 7, 255)
        local table16 = {}
        for i = 1, 256 do table16[i] = KelColor.New(100, 100, 100) end
        local tinted = KelColor.Tint(table16, EColorPart.Hair, 0, 0, 0, 0, 0)
        local copied = KelColor.Copy(tinted, nil)
        local empty = Jmp.New()
        return body.picId, body.rolePart, #body.colorTable, b.dataWidth > 0, body.bmps[8][0].width == b.width,
               walk:GetAnimationFrameCount(8), walk:GetBmp(8, 0) == nil, Jmp.GetAnimationMirrorId(3, true),
               c.r, c.g, c.b, tinted[33].r, tinted[49].r, #copied, copied[33] == tinted[33], empty.bmps == nil,
               Jmp.Combine({nil, nil}) == nil
    )");
    ASSERT_EQ(r.size(), 17u);
    EXPECT_EQ(I(r[0]), 1001);
    EXPECT_EQ(I(r[1]), static_cast<int>(ERolePart::Body));
    EXPECT_EQ(I(r[2]), 256);
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_GT(I(r[5]), 0) << "an animation outside the poses keeps its slots";
    EXPECT_TRUE(r[6].AsBool()) << "but its frames are not read";
    EXPECT_EQ(I(r[7]), 5);
    // A red of 0 comes back as 8, while the 7 and 255 given for green and blue are kept.
    EXPECT_EQ(I(r[8]), 8);
    EXPECT_EQ(I(r[9]), 7);
    EXPECT_EQ(I(r[10]), 255);
    // The table starts at 100, so the tint gives 100 - 100 = 0, which is raised to 5.
    EXPECT_EQ(I(r[11]), 5) << "palette value 32 (Hair) drops by 100 to the floor";
    EXPECT_EQ(I(r[12]), 100) << "palette value 48 is not Hair";
    EXPECT_EQ(I(r[13]), 256);
    // The copy has its own entries, so this equality is by value.
    EXPECT_TRUE(r[14].AsBool());
    EXPECT_TRUE(r[15].AsBool());
    // A list without a single picture combines to nil, not to an empty picture.
    EXPECT_TRUE(r[16].AsBool());

    // Malformed input and wrong arguments become Lua errors that pcall catches.
    auto e = lua.DoString(R"(
        local ok1, err1 = pcall(Jmp.New, 1, ERolePart.Body, "short", bodyJxt)
        local ok2 = pcall(function() KelColor.New(1, 2, 3).data = {1, 2} end)
        local ok3 = pcall(KelColor.Tint, {}, EColorPart.Hair, 0, 0, 0, 0, 0)
        return ok1, err1, ok2, ok3
    )");
    EXPECT_FALSE(e[0].AsBool());
    // pcall's second result is the error message, so the script learns why the bytes were refused.
    EXPECT_FALSE(e[1].AsString().empty());
    EXPECT_FALSE(e[2].AsBool());
    EXPECT_FALSE(e[3].AsBool()) << "a table shorter than the part's entries is an index error";
}

// A picture's colour table is changed in place from Lua: through one entry,
// by an in-place tint, by copying into it, and by assignment; standalone
// colours and tables of them behave the same way.
TEST_F(RolepicBindingsTest, ColourTablesAreChangedInPlace) {
    // The script reads values at the moment they matter and returns them together, because later
    // steps overwrite the same entries. Its order is edit, tint, copy in, assign, edit again.
    auto r = lua.DoString(R"(
        local body = Jmp.New(1001, ERolePart.Body, bodyJmp, bodyJxt)
        local before = body.colorTable[34].g
        body.colorTable[41].r = 77
        local entry = body.colorTable[42]
        entry.data = {1, 2, 3}
        KelColor.Tint(body.colorTable, EColorPart.Hair, 0, 0, 0, 0, 0)  -- Hair: entries 33 .. 48, drop by 100
        local afterTint = body.colorTable[34].g
        local entryAfterTint, editedAfterTint = entry.r, body.colorTable[41].r
        local own = {}
        for i = 1, 256 do own[i] = KelColor.New(200, 200, 200) end
        local kept = own[33]
        KelColor.Tint(own, EColorPart.Hair, 0, 0, 0, 0, 0)
        KelColor.Copy(own, body.colorTable)
        local copiedIn = body.colorTable[33].r
        body.colorTable = KelColor.Copy(own, nil)
        body.colorTable[1].b = 9
        return editedAfterTint, entryAfterTint, before, afterTint, kept.r, copiedIn, body.colorTable[1].b, own[1].b,
               tostring(body.colorTable[1]), body.colorTable[1] == KelColor.New(200, 200, 9)
    )");
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(I(r[0]), 5) << "entry 41 was set to 77, then tinted in place (77 - 100, floor 5)";
    EXPECT_EQ(I(r[1]), 5) << "an entry held across the tint sees the tinted picture (1 - 100, floor 5)";
    // Entry 34 keeps its sample colour up to the tint, so the expected value is worked out from
    // the one read before: minus 100, held between 5 and 250.
    EXPECT_EQ(I(r[3]), std::clamp(I(r[2]) - 100, 5, 250));
    EXPECT_EQ(I(r[4]), 100) << "tinting a table of own colours changes the colours it holds";
    // Entry 33 of the script's table went from 200 to 100 in the tint, and Copy with a target
    // wrote that into the picture.
    EXPECT_EQ(I(r[5]), 100);
    EXPECT_EQ(I(r[6]), 9);
    EXPECT_EQ(I(r[7]), 200) << "assignment copies: the source table is not tied to the picture";
    EXPECT_EQ(r[8].AsString(), "KelColor(200, 200, 9)");
    // Compares with a newly made colour, so equality depends on the three components and not on
    // identity.
    EXPECT_TRUE(r[9].AsBool());

    // The edits reach the native picture that drawing and atlases use.
    auto e = lua.DoString(R"(
        local body = Jmp.New(1001, ERolePart.Body, bodyJmp, bodyJxt)
        body.colorTable[41].r = 77
        return body
    )");
    // Takes the native object out of the Lua value, so the next check bypasses the bindings.
    auto jmp = e.at(0).As<std::shared_ptr<orv::Jmp>>();
    ASSERT_NE(jmp, nullptr);
    // Lua entry 41 is native index 40.
    EXPECT_EQ(jmp->colorTable.at(40).r(), 77);
}

TEST_F(RolepicBindingsTest, DrawFormsReachEngineTexturesAndRawImages) {
    auto* object = engine::GameObject::Create("Role", true);
    auto* rawImage = object->AddComponent<engine::RawImage>();
    rawImage->SetTexture(engine::Texture2D::Create(128, 128, engine::TextureFormat::RGB565));
    lua.SetGlobal("rawImage", rawImage);
    // The rectangle table is keyed by frame: 800 stands for animation 8, frame 0. The first raw
    // image draw finds its key and the second gets an empty table, so the order decides the final
    // state checked below.
    auto r = lua.DoString(R"(
        local body = Jmp.New(1001, ERolePart.Body, bodyJmp, bodyJxt)
        local b = body:GetBmp(8, 0)
        texture = Texture2D.Create(b.width, b.height, 3)
        local drawn = body:Draw(texture, body.colorTable, 8, 0)
        local raw = body:GetRawData(body.colorTable, 8, 0)
        local strip = Jmp.New(ERolePart.Body, texture, 1)
        local shown = body:Draw(rawImage, {[800] = Rect.New(0, 0, 0.5, 0.25)}, 8, 0, 0, 0)
        local hidden = body:Draw(rawImage, {}, 8, 0, 0, 0)
        return drawn, #raw, strip:GetBmp(0, 0).dataWidth == b.width, shown, hidden,
               pcall(body.Draw, body, nil, body.colorTable, 8, 0)
    )");
    // At least six, because a failing pcall returns its message after the false.
    ASSERT_GE(r.size(), 6u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_GT(I(r[1]), 0);
    EXPECT_TRUE(r[2].AsBool()) << "read back from the texture: the black background is content too";
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_FALSE(r[4].AsBool());
    // The draw without a rectangle disabled the image, yet the rectangle from the draw before it
    // is still set.
    EXPECT_FALSE(rawImage->enabled());
    EXPECT_EQ(rawImage->uvRect(), engine::Rect(0, 0, 0.5f, 0.25f));
    EXPECT_FALSE(r[5].AsBool()) << "a nil texture is an error, not a crash";
}

TEST_F(RolepicBindingsTest, LuaCallbackGetsTheAtlasOnTheMainThreadInRequestOrder) {
    std::vector<std::thread::id> threads;
    // Lets a Lua callback record the thread it runs on, which a script cannot find out by itself.
    lua.SetGlobal("NoteThread", std::function<void()>([&] { threads.push_back(std::this_thread::get_id()); }));
    // Four requests: a wrapped callback, a plain function, one that raises an error, and one
    // without a picture. The receivers store what they get in the global results, which later
    // chunks read.
    lua.DoString(R"(
        results = {}
        local body = Jmp.New(1001, ERolePart.Body, bodyJmp, bodyJxt)
        local hair = Jmp.New(120, ERolePart.Hair, hairJmp, hairJxt)
        combined = Jmp.Combine({body, nil, hair})
        local function receiver(name)
            return function(width, height, format, rawData, atlasRects)
                NoteThread()
                local keys, inside = {}, true
                for key, rect in pairs(atlasRects) do
                    keys[#keys + 1] = key
                    local uv = rect.uvRect
                    inside = inside and uv.x >= 0 and uv.y >= 0 and uv.x + uv.width <= 1 and uv.y + uv.height <= 1
                end
                table.sort(keys)
                results[#results + 1] = {name = name, width = width, height = height, format = format,
                                         bytes = #rawData, keys = keys, inside = inside}
            end
        end
        JmpAtlasMaker.GenerateAtlas(combined, nil, JmpAtlasMaker.AtlasCallback(receiver("stand")), {8})
        JmpAtlasMaker.GenerateAtlas(body, body.colorTable, receiver("walk"), {0})
        JmpAtlasMaker.GenerateAtlas(body, nil, function() NoteThread(); error("callback broke") end, {16})
        JmpAtlasMaker.GenerateAtlas(nil, nil, receiver("never"))
    )");
    // The request with a nil picture is dropped at once, leaving three.
    EXPECT_EQ(orv::JmpAtlasMaker::instance().pendingCount(), 3u);
    // With the workers finished first, the frame counts below depend on delivery alone and not on
    // thread timing.
    WaitForWorkers();
    Frames(1);
    // One frame hands over one finished atlas, although three are ready.
    EXPECT_EQ(I(lua.DoString("return #results")[0]), 1);
    // Enough frames for the remaining two. The failing callback adds no result, so the list ends
    // at two.
    Frames(3);
    auto r = lua.DoString(R"(
        local a, b = results[1], results[2]
        return #results, a.name, b.name, a.width, a.height, a.format, a.bytes, #a.keys, a.keys[1], a.keys[#a.keys],
               a.inside and b.inside, b.keys[1]
    )");
    ASSERT_EQ(I(r[0]), 2) << "the failing callback is logged, the nil picture queues nothing";
    EXPECT_EQ(r[1].AsString(), "stand");
    EXPECT_EQ(r[2].AsString(), "walk");
    const int w = static_cast<int>(I(r[3])), h = static_cast<int>(I(r[4]));
    EXPECT_GT(w, 0);
    // A power of two has a single bit set: 256 & 255 is 0, while 192 & 191 is 128. Zero would pass
    // too, hence the check on the width before it.
    EXPECT_EQ(w & (w - 1), 0);
    EXPECT_EQ(h & (h - 1), 0);
    EXPECT_EQ(I(r[5]), static_cast<int>(orv::PixelFormat::RGB565));
    // RGB565 takes two bytes per pixel.
    EXPECT_EQ(I(r[6]), w * h * 2);
    int standing = 0, lastKey = 0;  // pose 8: animations 8..15, the mirrored ones empty
    for (int a = 8; a < 16; ++a) {
        standing += orv::tools::SampleFrameCount(a);
        // An animation without frames is passed over, as its last frame would be -1. The loop goes
        // upwards, so the final assignment leaves the largest key, to match the sorted list from
        // Lua.
        if (orv::tools::SampleFrameCount(a) > 0) lastKey = orv::FrameKey(a, orv::tools::SampleFrameCount(a) - 1);
    }
    EXPECT_EQ(I(r[7]), standing);
    EXPECT_EQ(I(r[8]), 800);
    EXPECT_EQ(I(r[9]), lastKey);
    EXPECT_TRUE(r[10].AsBool());
    // The second request asked for pose 0, whose first key is animation 0, frame 0.
    EXPECT_EQ(I(r[11]), 0);
    // Three, not two: the failing callback notes its thread before it raises the error.
    ASSERT_EQ(threads.size(), 3u);
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    bool logged = false;
    for (const auto& line : rolepicLog.Texts())
        logged = logged || (line.rfind("GenerateAtlas Exception !! ", 0) == 0 && line.find("callback broke") != std::string::npos);
    EXPECT_TRUE(logged);
}

}  // namespace
