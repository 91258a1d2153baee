// Arguments read straight from the stack slots, against the C-API path:
// every wrong `self` is still a clear Lua error, numbers read the same.
#include "luabind/StackSlot.h"

#include <cstring>

#include "LuaFixture.h"
#include "luabind/Class.h"

namespace {

using luabind_test::LuaFixture;

// alive is a token for the binding, which holds a weak_ptr to it. Destroy drops the token without
// freeing the Lamp, so the object's memory stays valid while scripts already see it as destroyed.
struct Lamp {
    explicit Lamp(std::string n) : name(std::move(n)) {}
    std::string Describe() const { return "lamp " + name; }
    double Scale(double by) { return level *= by; }
    void Destroy() { alive.reset(); }
    std::string name;
    double level = 1;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

// A properly registered class of another type, for the case where the userdata is a real box but
// not a Lamp.
struct Plug {
    int Volts() const { return 230; }
};

// The parameter chooses the reading path: true for direct slot reads, false for the C API. Both
// have to give the same results and errors.
class StackSlotTest : public LuaFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        // Set after the base SetUp because the first state runs the layout check. The returned
        // value is kept, as it tells which path is really in use.
        direct = luabind::detail::slots::UseDirect(GetParam());
        state->Class<Lamp>("Lamp")
            .Destroyable([](Lamp* l) { return std::weak_ptr<void>(l->alive); })
            .Method("Describe", &Lamp::Describe)  // the general form
            .Method<&Lamp::Scale>("Scale")        // the compile-time form
            .Static("Pair", [](const Lamp& a, const Lamp& b) { return a.name + b.name; })
            .Static("Echo", [](double x) { return x; });
        state->Class<Plug>("Plug").Method("Volts", &Plug::Volts);
        state->SetGlobal("lamp", &lamp);
        state->SetGlobal("gone", &gone);
        state->SetGlobal("plug", &plug);
        // Destroyed only after it was published, so the global still refers to a Lamp whose token
        // has expired.
        gone.Destroy();
        lua_State* L = state->L();
        // Someone else's userdata, big enough to hold a box, full of bytes
        // that are not one.
        std::memset(lua_newuserdata(L, 512), 0xab, 512);
        lua_setglobal(L, "bigForeign");
        // Holds the address of a real Lamp but as light userdata, without a box, so it must be
        // refused even though the pointer itself is good.
        lua_pushlightuserdata(L, &lamp);
        lua_setglobal(L, "light");
        lua_pushlightuserdata(L, nullptr);
        lua_setglobal(L, "nullLight");
    }
    void TearDown() override {
        LuaFixture::TearDown();
        // The switch is not tied to a state, so without this the C API runs would leave direct
        // reads off for later tests.
        luabind::detail::slots::UseDirect(true);
    }
    Lamp lamp{"a"}, gone{"b"};
    Plug plug;
    bool direct = false;
};

TEST(StackSlotLayout, CheckPassesOnThisBuild) {
    luabind::State lua;  // the first state runs the check
    EXPECT_TRUE(luabind::detail::slots::UseDirect(true)) << "the direct reads are off: arguments take the C API";
}

TEST_P(StackSlotTest, EveryWrongSelfIsALuaError) {
    // Without this, a refused switch would let the Direct run pass while really testing the C API.
    ASSERT_EQ(direct, GetParam());
    const std::pair<const char*, const char*> selves[] = {
        {"plug", "Lamp expected, got userdata"},
        {"gone", "attempt to use a destroyed Lamp"},
        {"{}", "Lamp expected, got table"},
        {"newproxy()", "Lamp expected, got userdata"},
        {"newproxy(true)", "Lamp expected, got userdata"},
        {"io.stdout", "Lamp expected, got userdata"},
        {"lpeg.P('a')", "Lamp expected, got userdata"},
        {"bigForeign", "Lamp expected, got userdata"},
        {"light", "Lamp expected, got userdata"},
        {"nullLight", "Lamp expected, got userdata"},
        {"nil", "Lamp expected, got nil"},
        {"", "Lamp expected, got no value"},
        {"1", "Lamp expected, got number"},
        {"'lamp'", "Lamp expected, got string"},
        {"print", "Lamp expected, got function"},
        {"coroutine.create(print)", "Lamp expected, got thread"},
    };
    for (auto [self, expected] : selves) {
        // Calls with a dot, so the text in self becomes the first argument. Describe and Scale
        // cover the two ways of binding a method. An empty self means no argument at all, so Scale
        // then drops its 2 as well.
        const std::string calls[] = {
            std::string("lamp.Describe(") + self + ")",
            std::string("lamp.Scale(") + self + (*self ? ", 2)" : ")"),
        };
        for (const std::string& call : calls) {
            std::string error = ErrorOf("local lpeg = require('lpeg') " + call);
            EXPECT_NE(error.find(expected), std::string::npos) << call << ": " << error;
            // The error for a destroyed object is not required to name an argument position.
            if (std::strcmp(self, "gone") != 0) {
                EXPECT_NE(error.find("bad argument #1"), std::string::npos) << error;
            }
        }
        // Puts the bad value second, behind a valid Lamp. The empty entry becomes nil here, as
        // nothing after the comma would be a syntax error.
        const std::string pair = std::string("Lamp.Pair(lamp, ") + (*self ? self : "nil") + ")";
        EXPECT_NE(ErrorOf("local lpeg = require('lpeg') " + pair).find("Lamp"), std::string::npos) << pair;
    }
    // Had the light userdata been taken for a Lamp, Scale would have doubled this level.
    EXPECT_EQ(lamp.level, 1);
    EXPECT_EQ(EvalString("return lamp:Describe() .. Lamp.Pair(lamp, lamp)"), "lamp aaa");
    EXPECT_EQ(EvalNumber("return lamp:Scale(3)"), 3);
}

TEST_P(StackSlotTest, NumbersReadAsThroughTheCApi) {
    EXPECT_EQ(EvalNumber("return Lamp.Echo(-2.5)"), -2.5);
    // Zero and negative zero compare equal, so dividing by the result is what shows that the sign
    // survived.
    EXPECT_TRUE(EvalBool("return 1 / Lamp.Echo(-0) == -math.huge"));
    EXPECT_TRUE(EvalBool("return Lamp.Echo(math.huge) == math.huge and Lamp.Echo(1e300) == 1e300"));
    EXPECT_TRUE(EvalBool("local n = Lamp.Echo(0/0) return n ~= n"));
    EXPECT_EQ(EvalNumber("return Lamp.Echo('12')"), 12);  // a numeric string converts, as before
    EXPECT_EQ(EvalNumber("return Lamp.Echo(' 0x10 ')"), 16);
    EXPECT_NE(ErrorOf("Lamp.Echo('x')").find("number expected, got string"), std::string::npos);
    EXPECT_NE(ErrorOf("Lamp.Echo()").find("number expected, got no value"), std::string::npos);
    EXPECT_NE(ErrorOf("Lamp.Echo(true)").find("number expected, got boolean"), std::string::npos);
}

// Frames deep in a coroutine whose stack grew (and moved) on the way.
TEST_P(StackSlotTest, ArgumentsReadInCoroutinesAfterTheStackGrew) {
    // Each of the 60 levels adds 8 arguments, so 480 are on the stack at the yield. After the
    // resume the parts are lamp a, 480 and the new level 1 * 2 = 2, joined as lamp a4802.
    EXPECT_EQ(EvalString(R"(
        local function deep(n, ...)
            if n == 0 then
                coroutine.yield()
                return lamp:Describe() .. select('#', ...) .. lamp:Scale(2)
            end
            return deep(n - 1, n, n, n, n, n, n, n, n, ...)
        end
        local co = coroutine.wrap(function() return deep(60) end)
        co()
        return co())"),
              "lamp a4802");
    EXPECT_NE(ErrorOf("coroutine.wrap(function() return lamp.Describe({}) end)()").find("Lamp expected, got table"),
              std::string::npos);
}

// Runs every TEST_P above twice and names the runs Direct and CApi, so a failure tells which path
// broke.
INSTANTIATE_TEST_SUITE_P(Reads, StackSlotTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Direct" : "CApi"; });

}  // namespace
