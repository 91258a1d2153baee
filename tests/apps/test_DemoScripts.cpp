// Pieces of the demo's scripts that take outside input, run in a bare Lua
// state with stand-ins for the services they call: the file list the update
// server hands over (its names must stay below the data folder) and the
// walking direction of a click.
#include <gtest/gtest.h>

#include <string>

#include "luabind/State.h"

namespace {

const std::string kScripts = std::string(ORV_DEMO_SCRIPTS);

// Gives each test a fresh Lua state, so warnings and loaded modules do not carry over.
class DemoScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The demo folder goes in front of the default path, so its modules are found first.
        lua.DoString("package.path = '" + kScripts + "/?.lua;' .. package.path");
        // Serve replaces WebRequest with one whose Send returns a request that is already done and
        // successful, so the empty WaitCondition is enough and no routine has to be suspended.
        lua.DoString(R"(
          warnings = {}
          Util = { LogWarning = function(m) warnings[#warnings + 1] = m end, LogError = function(m) end }
          OrvResourceManager = {
            GetResourcePackedPath = function(n) return "https://server/live/v/ResourcesPacked/" .. n end,
            GetResourcePath = function(n) return "https://server/live/v/Android/Resources/" .. n end,
            GetResourceLocalPath = function(n) return "/data/" .. n end,
          }
          WebRequestResult = { Success = 1 }
          Routine = { WaitCondition = function() end }
          function Serve(text)
            WebRequest = { Get = function(url)
              return { Send = function() return { isDone = true, result = 1, text = text } end }
            end }
          end
        )");
    }
    // Puts return before the expression, so that the chunk hands its value back as the first
    // result.
    bool Bool(const std::string& expression) { return lua.DoString("return " + expression).at(0).AsBool(); }
    double Number(const std::string& expression) { return lua.DoString("return " + expression).at(0).AsNumber(); }

    luabind::State lua;
};

// Of the nine lines served, the first two are good and the other seven must each be refused with
// one warning.
TEST_F(DemoScriptsTest, FileListKeepsEveryLocalNameInsideTheDataFolder) {
    lua.DoFile(kScripts + "/Logic/DemoUI.lua");
    lua.DoString(R"(Serve(table.concat({
      "ResourcesPacked/Data/texts.json|81ECE1EFD478556FC5F0DABA3CE8F413|Data/texts.json",
      "Android/Resources/ui.bnd3d|038fbcef4632c2f4ac91332a6f56cab0|ui.bnd3d",
      "ResourcesPacked/a|038fbcef4632c2f4ac91332a6f56cab0|../outside",
      "ResourcesPacked/b|038fbcef4632c2f4ac91332a6f56cab0|Data/../../outside",
      "ResourcesPacked/c|038fbcef4632c2f4ac91332a6f56cab0|/etc/outside",
      "ResourcesPacked/d|038fbcef4632c2f4ac91332a6f56cab0|Data\\..\\outside",
      "Elsewhere/e|038fbcef4632c2f4ac91332a6f56cab0|e",
      "ResourcesPacked/f|not-a-digest|f",
      "ResourcesPacked/g|038fbcef4632c2f4ac91332a6f56cab0",
    }, "\n")))");
    EXPECT_TRUE(Bool("DemoUI.LoadFileList()"));
    // The digest was served in upper case and must be stored in lower case.
    EXPECT_TRUE(Bool("DemoUI.Listed('Data/texts.json').md5 == '81ece1efd478556fc5f0daba3ce8f413'"));
    EXPECT_TRUE(Bool("DemoUI.Listed('ui.bnd3d').server == 'Android/Resources/ui.bnd3d'"));
    // Four backslashes here become two in the Lua source and one in the name looked up. The line
    // ending in g has no local name to look up, so it shows only in the warning count.
    for (const char* refused : {"../outside", "Data/../../outside", "/etc/outside", "Data\\\\..\\\\outside", "e", "f"})
        EXPECT_TRUE(Bool(std::string("DemoUI.Listed('") + refused + "') == nil")) << refused;
    EXPECT_EQ(Number("#warnings"), 7);
}

// Besides the eight exact directions, two slanted clicks check the rounding: (10, 3) lies about 17
// degrees off the right axis, nearer to 6 than to the diagonal 7, and (-3, -10) likewise belongs
// to 4.
TEST_F(DemoScriptsTest, AClickTurnsTheCharacterToTheNearestOfEightDirections) {
    lua.DoFile(kScripts + "/Logic/MainScreen.lua");
    // (dx, dy) with y growing downwards -> direction: 0 down, 2 left, 4 up, 6 right, odd ones between
    const struct {
        double dx, dy;
        int direction;
    } cases[] = {{0, 10, 0}, {-10, 10, 1}, {-10, 0, 2}, {-10, -10, 3}, {0, -10, 4},
                 {10, -10, 5}, {10, 0, 6},  {10, 10, 7},  {10, 3, 6},  {-3, -10, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(Number("MainScreen.DirectionOf(" + std::to_string(c.dx) + ", " + std::to_string(c.dy) + ")"),
                  c.direction)
            << c.dx << ", " << c.dy;
    // A click on the character itself has no direction, so the answer is nil rather than 0, which
    // would mean down.
    EXPECT_TRUE(Bool("MainScreen.DirectionOf(0, 0) == nil"));
}

}  // namespace
