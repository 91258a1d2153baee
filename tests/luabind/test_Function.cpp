/*
 * Exercises function values as they cross between Lua and native code, both as LuaFunction handles
 * and as std::function callbacks. Scripts store functions in a native Button through a global, and
 * the tests then compare, call or release them from C++. Several tests run a full collection or
 * close the state in between, because a handle has to keep its function alive and also has to
 * notice when its state is gone. Errors are followed in both directions across the boundary.
 */
#include "luabind/Function.h"

#include <unordered_set>

#include "LuaFixture.h"

namespace {

using luabind::LuaFunction;
using luabind_test::LuaFixture;

// Native side that scripts hand functions to.
struct Button {
    std::function<void(int)> onClick;
    // Keeps the handle itself, so tests can compare, empty and release it; onClick holds the same
    // kind of script function behind a plain std::function.
    LuaFunction handler;
    void SetHandler(LuaFunction fn) { handler = std::move(fn); }
};

class FunctionTest : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        // The onClick getter returns the std::function by value, so a script that reads the
        // property holds its own copy. Click goes from Lua into native code and from there back
        // into the stored Lua callback.
        state->Class<Button>("Button")
            .Constructor<>()
            .Method("SetHandler", &Button::SetHandler)
            .Method("Click", [](Button& b, int n) { b.onClick(n); })
            .Property("onClick", [](const Button& b) { return b.onClick; },
                      [](Button& b, std::function<void(int)> fn) { b.onClick = std::move(fn); });
        // Passes the address, so what scripts store lands in the member that the tests inspect.
        state->SetGlobal("button", &button);
    }
    Button button;
};

TEST_F(FunctionTest, SameLuaFunctionGivesEqualHandles) {
    state->DoString(R"(
        function f() end
        function g() end
        button:SetHandler(f)
    )");
    LuaFunction a = state->GetFunction("f");
    LuaFunction b = state->GetFunction("f");
    LuaFunction c = state->GetFunction("g");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, button.handler);
    EXPECT_FALSE(a == c);
    // Hashing has to agree with ==: a, b and button.handler all refer to f and collapse into one
    // entry, and c adds the second.
    std::unordered_set<LuaFunction> set{a, b, c, button.handler};
    EXPECT_EQ(set.size(), 2u);
    // Releasing one handle keeps the others working.
    b.Release();
    EXPECT_TRUE(b.Empty());
    EXPECT_NO_THROW(a.Call());
    EXPECT_EQ(state->GetFunction("f"), a);
}

TEST_F(FunctionTest, HandleKeepsFunctionAliveAfterScriptDropsIt) {
    state->DoString("button:SetHandler(function(x) return x + 1 end)");
    // The script kept no reference to this anonymous function, so only the handle can stop the
    // collector from taking it.
    state->FullGC();
    EXPECT_EQ(button.handler.Invoke<int>(41), 42);
    auto results = button.handler.CallResults(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].AsNumber(), 2);
}

TEST_F(FunctionTest, ResultsComeBackInOrderAsNativeValues) {
    // The nil sits in the middle on purpose: the count must still be 5, and the table after it
    // must not be lost.
    state->DoString("function many() return 1, 'two', true, nil, {3} end");
    auto r = state->GetFunction("many").CallResults();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsNumber(), 1);
    EXPECT_EQ(r[1].AsString(), "two");
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_TRUE(r[3].IsNil());
    EXPECT_EQ(r[4].As<std::vector<int>>(), std::vector<int>{3});
    auto listed = state->CallList("many", {});
    EXPECT_EQ(listed.size(), 5u);
}

TEST_F(FunctionTest, EmptyHandles) {
    LuaFunction none;
    EXPECT_TRUE(none.Empty());
    EXPECT_THROW(none.Call(), luabind::Error);
    // nil is accepted and arrives as an empty handle, whereas any other non-function, such as 5,
    // is an argument error.
    state->DoString("button:SetHandler(nil)");
    EXPECT_TRUE(button.handler.Empty());
    EXPECT_NE(ErrorOf("button:SetHandler(5)").find("function expected"), std::string::npos);
}

TEST_F(FunctionTest, HandlesRefuseToCallAfterTheirStateCloses) {
    state->DoString("function f() return 1 end button:SetHandler(f) button.onClick = f");
    LuaFunction f = state->GetFunction("f");
    // Copied before the close, so the std::function is tested apart from the Button that held it.
    auto callback = button.onClick;
    state->Close();
    EXPECT_FALSE(f.StateOpen());
    EXPECT_THROW(f.Call(), luabind::StateClosedError);
    EXPECT_THROW(button.handler.CallResults(), luabind::StateClosedError);
    EXPECT_THROW(callback(1), luabind::StateClosedError);
    f.Release();  // releasing after close is harmless
    button.handler = {};
}

TEST_F(FunctionTest, LuaFunctionsBecomeNativeCallbacksAndBack) {
    state->DoString(R"(
        clicks = {}
        button.onClick = function(n) clicks[#clicks + 1] = n end
    )");
    // Stops the test here if nothing was stored, since calling an empty std::function would throw
    // std::bad_function_call.
    ASSERT_TRUE(button.onClick);
    button.onClick(3);
    button.onClick(4);
    EXPECT_EQ(EvalString("return table.concat(clicks, ',')"), "3,4");

    // A native callback handed to Lua is callable there.
    int got = 0;
    button.onClick = [&](int n) { got = n; };
    state->DoString("local cb = button.onClick cb(9)");
    EXPECT_EQ(got, 9);

    // An error inside the Lua side of a callback reaches the native caller.
    state->DoString("button.onClick = function() error('in callback') end");
    EXPECT_THROW(button.onClick(1), luabind::LuaError);
}

TEST_F(FunctionTest, NativeExceptionInsideCallbackBecomesLuaErrorAndBack) {
    // Lua -> native callback that throws -> Lua pcall sees an error.
    button.onClick = [](int) { throw std::runtime_error("native says no"); };
    // The text must match exactly, so the exception message arrives as a plain string with no
    // script position in front.
    EXPECT_EQ(EvalString("local ok, err = pcall(button.onClick, 1) return tostring(ok) .. ' ' .. err"),
              "false native says no");
}

TEST_F(FunctionTest, HandlesMadeAndCalledInsideCoroutines) {
    // The first co() runs up to the yield and clicks 1, the second resumes and clicks 2. Both
    // functions are created on the coroutine's own Lua thread.
    state->DoString(R"(
        clicks = {}
        local co = coroutine.wrap(function()
            button.onClick = function(n) clicks[#clicks + 1] = n end
            button:SetHandler(function() return 'from coroutine' end)
            button:Click(1)
            coroutine.yield()
            button:Click(2)
        end)
        co() co()
    )");
    EXPECT_EQ(EvalString("return table.concat(clicks, ',')"), "1,2");
    // The coroutine has finished and is unreachable by now, so the handler must still work once
    // its thread can be collected.
    state->FullGC();
    EXPECT_EQ(button.handler.Invoke<std::string>(), "from coroutine");
}

}  // namespace
