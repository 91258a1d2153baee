/*
 * Checks the math types as scripts see them, after RegisterMathTypes has added them to the
 * fixture's state. Most checks evaluate a short Lua expression and compare its text, number or
 * truth value with the expected one. The last test moves values between Lua and the engine's own
 * types to show that each side holds its own copy.
 */
#include "luabind/MathTypes.h"

#include "LuaFixture.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"

namespace {

using luabind_test::LuaFixture;

class MathTypesTest : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        luabind::RegisterMathTypes(*state);
    }
};

TEST_F(MathTypesTest, ArithmeticAndTextAsScriptsExpect) {
    // Color arithmetic includes alpha and does not clamp: halving a color of alpha 1 gives 0.500,
    // and red plus blue gives 2.000. The center of the Rect is 1 + 3/2 and 2 + 4/2, hence (2.50,
    // 4.00). The rotation case compares inside Lua, so its text is just true.
    const std::pair<const char*, const char*> cases[] = {
        {"return tostring(Vector2.New(1, 2) + Vector2.New(3, 4))", "(4.00, 6.00)"},
        {"return tostring(Vector2.New(1, 2) * 2)", "(2.00, 4.00)"},
        {"return tostring(2 * Vector2.New(1, 2))", "(2.00, 4.00)"},
        {"return tostring(-Vector3.New(1, 2, 3))", "(-1.00, -2.00, -3.00)"},
        {"return tostring(Vector3.New(2, 4, 6) / 2 - Vector3.one)", "(0.00, 1.00, 2.00)"},
        {"return tostring(Vector3.Cross(Vector3.right, Vector3.up))", "(0.00, 0.00, 1.00)"},
        {"return tostring(Vector4.New(1, 2, 3, 4) * 0.5)", "(0.50, 1.00, 1.50, 2.00)"},
        {"return tostring(Color.New(1, 0.5, 0) * 0.5)", "RGBA(0.500, 0.250, 0.000, 0.500)"},
        {"return tostring(Color.red + Color.blue)", "RGBA(1.000, 0.000, 1.000, 2.000)"},
        {"return tostring(Rect.New(1, 2, 3, 4))", "(x:1.00, y:2.00, width:3.00, height:4.00)"},
        {"return tostring(Rect.New(1, 2, 3, 4).center)", "(2.50, 4.00)"},
        {"return tostring(Quaternion.identity)", "(0.00000, 0.00000, 0.00000, 1.00000)"},
        {"return tostring(Quaternion.Euler(0, 90, 0) * Vector3.forward == Vector3.right)", "true"},
    };
    for (auto [code, expected] : cases) EXPECT_EQ(EvalString(code), expected) << code;
}

TEST_F(MathTypesTest, FieldsPropertiesAndEquality) {
    EXPECT_EQ(EvalNumber("return Vector2.New(3, 4).magnitude"), 5);
    // Writing y directly and then calling Set both change v in place: 1 + 10 + 0 = 11.
    EXPECT_EQ(EvalNumber("local v = Vector3.New(1, 2, 3) v.y = 10 v:Set(v.x, v.y, 0) return v.x + v.y + v.z"), 11);
    // A difference of 0.0000001 in one component still counts as equal, while the next line's
    // difference of 1 does not.
    EXPECT_TRUE(EvalBool("return Vector3.New(1, 2, 3) == Vector3.New(1, 2, 3.0000001)"));
    EXPECT_TRUE(EvalBool("return Vector3.New(1, 2, 3) ~= Vector3.New(1, 2, 4)"));
    EXPECT_TRUE(EvalBool("return Quaternion.Euler(Vector3.New(0, 90, 0)) == Quaternion.Euler(0, 90, 0)"));
    // The right edge is outside: x = 2 is not contained in a Rect that starts at 0 with width 2.
    EXPECT_TRUE(EvalBool("return Rect.New(0, 0, 2, 2):Contains(Vector2.New(1, 1)) and not Rect.New(0, 0, 2, 2):Contains(Vector2.New(2, 1))"));
    EXPECT_NE(ErrorOf("local v = Vector2.zero v.magnitude = 1").find("read-only"), std::string::npos);
}

TEST_F(MathTypesTest, ValuesAreCopiesNotShared) {
    // Lerp of a with itself gives an equal value but a new object, so writing b.x must leave a.x
    // at 1.
    EXPECT_EQ(EvalNumber("local a = Vector2.New(1, 1) local b = Vector2.Lerp(a, a, 0) b.x = 9 return a.x"), 1);
    // Native values reach Lua as copies and come back as values.
    state->SetGlobal("r", engine::Rect(1, 2, 3, 4));
    state->DoString("r.width = 30");
    EXPECT_EQ(state->GetGlobal("r").As<engine::Rect>().width, 30);
    // The dotted name is looked up as a function inside a table, and the result converts straight
    // to the engine type.
    EXPECT_EQ(state->CallResults("Vector2.New", 5, 6)[0].As<engine::Vector2>(), engine::Vector2(5, 6));
}

}  // namespace
