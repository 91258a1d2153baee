// Conversions of builtin and container types.
#include "luabind/Stack.h"

#include "LuaFixture.h"

namespace {

using luabind_test::LuaFixture;

// One field for each kind of conversion. Vectors, maps and lists become Lua tables, but a vector
// of bytes becomes a Lua string.
struct Bag {
    std::vector<int> numbers;
    std::map<std::string, std::vector<double>> groups;
    std::unordered_map<int, std::string> names;
    std::list<std::string> words;
    std::vector<std::uint8_t> bytes;
    std::string text;
    std::optional<int> maybe;
};

class StackTest : public LuaFixture {
protected:
    void SetUp() override {
        LuaFixture::SetUp();
        state->Class<Bag>("Bag")
            .Field("numbers", &Bag::numbers)
            .Field("groups", &Bag::groups)
            .Field("names", &Bag::names)
            .Field("words", &Bag::words)
            .Field("bytes", &Bag::bytes)
            .Field("text", &Bag::text)
            .Field("maybe", &Bag::maybe)
            .Static("Byte", [](std::uint8_t b) { return b; })
            .Static("Echo", [](const std::vector<std::uint8_t>& b) { return b; });
        // Bound by address, so script assignments change the member that the tests read.
        state->SetGlobal("bag", &bag);
    }
    Bag bag;
};

// names uses the keys 10 and 2 to show that maps go by key and not by position.
TEST_F(StackTest, ContainersRoundTripThroughTables) {
    state->DoString(R"(
        bag.numbers = {3, 1, 2}
        bag.groups = { a = {1.5}, b = {} }
        bag.names = { [10] = 'ten', [2] = 'two' }
        bag.words = { 'x', 'y' }
    )");
    EXPECT_EQ(bag.numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(bag.groups.at("a"), std::vector<double>{1.5});
    EXPECT_TRUE(bag.groups.at("b").empty());
    EXPECT_EQ(bag.names.at(10), "ten");
    EXPECT_EQ(bag.words, (std::list<std::string>{"x", "y"}));
    // Joins #n = 3, n[1] = 3, 1.5, two and y into 331.5twoy.
    EXPECT_EQ(EvalString(R"(
        local n = bag.numbers
        local w = bag.words
        return #n .. n[1] .. bag.groups.a[1] .. bag.names[2] .. w[2])"),
              "331.5twoy");
}

TEST_F(StackTest, BadElementsAreArgumentErrors) {
    // The first element is valid and the second is not, so the conversion fails partway. The
    // second case fails on a key instead of a value.
    EXPECT_NE(ErrorOf("bag.numbers = {1, 'x'}").find("table of number expected"), std::string::npos);
    EXPECT_NE(ErrorOf("bag.names = { x = 'y' }").find("table of number expected"), std::string::npos);
    EXPECT_NE(ErrorOf("bag.numbers = 5").find("table expected"), std::string::npos);
    // The table is converted in full before the field is written, so the failed assignments leave
    // numbers empty.
    EXPECT_EQ(bag.numbers, std::vector<int>{});
}

TEST_F(StackTest, ByteArraysAreLuaStringsWithEmbeddedZeros) {
    bag.bytes = {'a', 0, 'b', 0xff};
    EXPECT_EQ(EvalString("local s = bag.bytes return #s .. ':' .. s:byte(2) .. ':' .. s:byte(4)"), "4:0:255");
    // The doubled backslash leaves the escape for Lua to decode, so the zero bytes first appear
    // inside the Lua string.
    state->DoString("bag.bytes = 'x\\0y\\0' bag.text = 'p\\0q'");
    EXPECT_EQ(bag.bytes, (std::vector<std::uint8_t>{'x', 0, 'y', 0}));
    // The length is given because building from the bare literal would stop at the first zero.
    EXPECT_EQ(bag.text, std::string("p\0q", 3));
    EXPECT_EQ(EvalString("return Bag.Echo('\\0\\1\\0')"), std::string("\0\1\0", 3));
    EXPECT_EQ(EvalString("return type(bag.bytes)"), "string");
}

TEST_F(StackTest, NumbersOutOfRangeAreRefused) {
    EXPECT_EQ(EvalNumber("return Bag.Byte(255)"), 255);
    // Covers one past each end of the range, then NaN and infinity. The check has to come before
    // the cast, since converting such a double to an integer type is undefined in C++.
    for (const char* code : {"Bag.Byte(256)", "Bag.Byte(-1)", "Bag.Byte(0/0)", "Bag.Byte(1/0)"})
        EXPECT_NE(ErrorOf(code).find("number in range expected"), std::string::npos) << code;
}

TEST_F(StackTest, OptionalIsNilWhenEmpty) {
    EXPECT_TRUE(EvalBool("return bag.maybe == nil"));
    state->DoString("bag.maybe = 4");
    EXPECT_EQ(bag.maybe, 4);
    // Assigning nil clears the stored 4, so nil stands for the empty optional in both directions.
    state->DoString("bag.maybe = nil");
    EXPECT_FALSE(bag.maybe.has_value());
}

}  // namespace
