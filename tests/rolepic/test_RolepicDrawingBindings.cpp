// The archives, the texture pool and the drawer as the scripts drive them.
#include <gtest/gtest.h>

#include "engine/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "luabind/MathTypes.h"
#include "luabind/State.h"
#include "rolepic/DrawerTestSupport.h"
#include "rolepic/RolepicBindings.h"
#include "rolepic/RolepicTestSupport.h"

namespace {

// Lua numbers are floating point; the cast cuts off any fraction.
int I(const luabind::Value& v) { return static_cast<int>(v.AsNumber()); }

// Adds a Lua state to the drawer fixture, so that scripts act on the same drawer, archives and
// texture pool that the C++ side checks.
class RolepicDrawingBindingsTest : public rolepic_test::DrawerTest {
protected:
    void SetUp() override {
        // Has to come first, because the drawer handed to Lua below is set up by the base fixture.
        DrawerTest::SetUp();
        luabind::RegisterMathTypes(lua);
        lua.Class<engine::Object>("Object");
        lua.Class<engine::Component>("Component").Inherits<engine::Object>();
        // No Create is bound here; the script gets its textures from the pool.
        lua.Class<engine::Texture2D>("Texture2D").Inherits<engine::Object>();
        lua.Class<engine::RawImage>("RawImage").Inherits<engine::Component>();
        orv::RegisterRolepicBindings(lua);
        lua.SetGlobal("drawer", drawer);
    }
    rolepic_test::LogCapture log;
    luabind::State lua;
};

TEST_F(RolepicDrawingBindingsTest, ArchivesAndPoolFromLua) {
    // Pool and registry are driven in one script, and the values are returned at its end. Reading
    // max and total there shows what the earlier calls left in them.
    auto r = lua.DoString(R"(
        RolePicManager.Init()
        local all = RolePicManager.Get(ERolePart.Body, 1001)
        local walk = RolePicManager.GetJMP(ERolePart.Body, 1001, {0})
        local none = RolePicManager.Get(ERolePart.Body, 0)
        local cape = RolePicManager.Get(ERolePart.Cape, 3332)
        TexturePool.max = 10
        TexturePool.total = 3
        local t = TexturePool.Get(nil, 512, 512, 7)
        TexturePool.Recycle(t)
        local again = TexturePool.Get(nil, 512, 512, 7)
        TexturePool.SetMaxTextureSize(0.75)
        TexturePool.CalMemoryAllocated(512, 512, 7, true)
        TexturePool.ShowTextures()
        TexturePool.Clear()
        RolePicManager.Clear()
        local ok = pcall(RolePicManager.Get, ERolePart.Body, 1001)
        return all:GetBmp(8, 0) ~= nil, walk:GetBmp(8, 0) == nil, none == nil, cape.rolePart, again == t,
               TexturePool.max, TexturePool.total, ok
    )");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_TRUE(r[0].AsBool());
    // Limited to pose 0, the picture has no frame for animation 8, unlike the full one in the
    // first result.
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_EQ(I(r[3]), static_cast<int>(orv::ERolePart::Cape));
    // A recycled texture is handed out again for a request of the same size and format, so both
    // variables hold the same object.
    EXPECT_TRUE(r[4].AsBool());
    // SetMaxTextureSize replaced the 10 assigned earlier in the script.
    EXPECT_FLOAT_EQ(static_cast<float>(r[5].AsNumber()), 0.75f);
    EXPECT_EQ(I(r[6]), 3);
    // After Clear the lookup throws in C++, and the binding turns that into an error pcall can
    // catch.
    EXPECT_FALSE(r[7].AsBool());
    // The Lua field is the native static itself, not a copy kept on the script side.
    EXPECT_FLOAT_EQ(orv::TexturePool::max, 0.75f);
    // Being the last line also shows that the clearing calls and the failed lookup after
    // ShowTextures logged nothing.
    EXPECT_EQ(log.Texts().back(), "using : 1 limit : 0.75 mb");
}

TEST_F(RolepicDrawingBindingsTest, DrawerFromLua) {
    // calls, waiting and the listener's counter are globals, because the second script reads them
    // after delivery. waiting is taken straight after the request, before any atlas has arrived.
    lua.DoString(R"(
        calls = 0
        drawer.luaListener = function() calls = calls + 1 end
        drawer.offsetX = 3
        drawer:GenerateAndDraw(1001, 120, 301, 401, 501, 3001, 3101, 601, 3332,
                               444444444, 444444444, 444444444, 444444444, 444, {0, 8})
        waiting = drawer.active
    )");
    // Completes the outstanding atlases and so triggers the listener's first call.
    DeliverAll();
    drawer->SetEnabled(false);  // only what the script asks for is drawn
    // Repeats the same request, then asks for a character without parts. The counter is saved in
    // between, so the two effects can be told apart.
    auto r = lua.DoString(R"(
        local frames = drawer:GetFrameCount(3)
        local shown = drawer:Draw(3, 1, true)
        local plain = drawer:Draw(8, 0)
        local height = drawer:GetHeight(8)
        drawer:GenerateAndDraw(1001, 120, 301, 401, 501, 3001, 3101, 601, 3332,
                               444444444, 444444444, 444444444, 444444444, 444, {0, 8})
        local repeated = calls
        drawer:GenerateAndDraw2(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
        return waiting, frames, shown, plain, height > 0, repeated, calls, drawer.active, drawer:Disable(),
               JmpDrawer.frameInterval, drawer.offsetX, drawer.rawImage ~= nil
    )");
    ASSERT_EQ(r.size(), 12u);
    // Stops on a nil result before the conversions below, and names the position that failed.
    for (size_t i = 0; i < r.size(); ++i) ASSERT_FALSE(r[i].IsNil()) << "result " << i;
    // The drawer is not active until its atlases have been delivered.
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_EQ(I(r[1]), orv::tools::SampleFrameCount(3));
    // Draw returns a number, here the frame that was asked for: 1 for this call and 0 for the
    // next.
    EXPECT_EQ(I(r[2]), 1);
    EXPECT_EQ(I(r[3]), 0);
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_EQ(I(r[5]), 2);  // the delivery, then the repeated request
    EXPECT_EQ(I(r[6]), 3);  // no parts at all: disabled, listener still called
    EXPECT_FALSE(r[7].AsBool());
    EXPECT_FALSE(r[8].AsBool());
    // 0.2 has no exact binary form, so it is compared with a tolerance.
    EXPECT_NEAR(r[9].AsNumber(), 0.2, 1e-6);
    // The offset set before the first request outlasts the later requests and the disabling.
    EXPECT_EQ(I(r[10]), 3);
    EXPECT_TRUE(r[11].AsBool());
}

}  // namespace
