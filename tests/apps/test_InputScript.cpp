// The scripted runner's input file: what each line feeds, and lines that
// stop the run before it starts.
#include <gtest/gtest.h>

#include <string>

#include "dev/InputScript.h"
#include "engine/ui/Input.h"

namespace {

using dev::InputScript;

TEST(InputScriptTest, FeedsEachFramesEventsWithPositionsFromTheTopLeft) {
    std::string error;
    // The text line checks two things at once: the double space is kept, and the carriage return
    // at its end is not typed. The button may be given, as in the up line, or left out, as in the
    // down line.
    auto script = InputScript::Parse(
        "# a click, a key and some text\n"
        "\n"
        "2 move 100 20\n"
        "3 down 100 20\n"
        "3 key return\n"
        "4 up 110 30 0\n"
        "4 text hello  world\r\n"
        "6 keydown a\n"
        "8 keyup a\n",
        error);
    ASSERT_TRUE(script) << error;
    // Nine lines, of which the comment and the blank one give no event.
    EXPECT_EQ(script->events().size(), 7u);

    engine::Input input;
    const int height = 720;
    auto frame = [&](std::int64_t f) {
        // Ends the frame before, so that presses, releases and typed text lasting one frame are
        // gone before the new events are fed.
        input.EndFrame();
        script->Play(f, input, height);
    };
    frame(1);
    EXPECT_FALSE(input.mousePresent());
    frame(2);
    EXPECT_EQ(input.mousePosition().x, 100);
    // The file counts y from the top and the input from the bottom: 720 - 20 = 700.
    EXPECT_EQ(input.mousePosition().y, 700);
    frame(3);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetKeyDown("return"));
    EXPECT_TRUE(input.GetKeyDown(engine::NavigationKey::Submit));
    frame(4);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetKey("return"));  // a "key" press lasts one frame
    EXPECT_EQ(input.mousePosition().y, 690);
    EXPECT_EQ(input.inputString(), "hello  world");
    frame(6);
    frame(7);
    // Frame 7 has no event of its own. The key is still held because keydown lasts until its keyup
    // on frame 8.
    EXPECT_TRUE(input.GetKey("a"));
    frame(8);
    EXPECT_FALSE(input.GetKey("a"));
}

TEST(InputScriptTest, ABadLineIsNamedByItsNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Frames may repeat but not go back, and numbers such as nan or 1e30 are refused. The message
    // quotes the rest of the line as it was read, even a trailing space.
    const Case cases[] = {
        {"1 jump 3 4", "line 1: unknown action 'jump'"},
        {"# ok\n0 move 1 2", "line 2: the frame must be a whole number from 1, not '0'"},
        {"x move 1 2", "line 1: the frame must be a whole number from 1, not 'x'"},
        {"1 move 1", "line 1: move needs two numbers, not '1 '"},
        {"1 move 1 nan", "line 1: move needs two numbers, not '1 nan'"},
        {"1 down 1 2 3", "line 1: the button must be 0, 1 or 2, not '3'"},
        {"1 move 1 2 3", "line 1: unexpected words after the move event"},
        {"1 key", "line 1: key needs a key name"},
        {"1 key Return", "line 1: key names are lower case: 'Return'"},
        {"1 text", "line 1: text needs the text to type"},
        {"5 move 1 2\n4 move 1 2", "line 2: frame 4 comes after frame 5"},
        {"1 move 1e30 2", "line 1: move needs two numbers, not '1e30 2'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/input.txt", error));
    EXPECT_EQ(error, "cannot read /nonexistent/input.txt");
}

}  // namespace
