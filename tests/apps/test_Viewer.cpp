// The role viewer executable run headless over the sample character set:
// the screenshot shows the character's first frame pixel for pixel and its
// palette swatch; keyboard shortcuts step through poses and directions; bad
// archives, missing pictures and out-of-range numbers end on the status
// line, never in a crash.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/TempDir.h"
#include "engine/gfx/ImageFile.h"
#include "rolepic/Jmp.h"
#include "rolepic/SampleCharacters.h"

namespace {

namespace fs = std::filesystem;
namespace ids = orv::tools::sample_ids;
using orv::ERolePart;

// One finished run of the viewer. The output holds both streams, and the tests pick their facts
// from its lines by key.
struct ViewerRun {
    int status = -1;
    std::string output;

    // The text after "viewer: <key> " on its line.
    std::string Line(const std::string& key) const {
        // The space after the key keeps it from matching the start of a longer word. For the key
        // "status", the line "viewer: status Body 1001" gives "Body 1001".
        const std::string mark = "viewer: " + key + " ";
        const size_t at = output.find(mark);
        // A missing line gives an empty text, so a test that looks for words in it fails and does
        // not throw.
        if (at == std::string::npos) return {};
        const size_t end = output.find('\n', at);
        // The last line of the output may have no line break, in which case the rest of the output
        // is taken.
        return output.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size());
    }
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;  // screen pixels from the top-left
};

// Writes a new sample character set for each test, then runs the viewer executable on it. Viewer()
// starts the process, Input() turns steps into an input file with its option, and Archive() names
// the one archive most cases open.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override { orv::tools::WriteSampleCharacterSet(dir.path()); }

    ViewerRun Viewer(const std::string& args) const {
        const std::string command = std::string(ORV_VIEWER_PATH) + " --headless " + args + " 2>&1";
        ViewerRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return run;
        std::array<char, 4096> buffer{};
        while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
        const int status = pclose(pipe);
        // The exit code has to be taken out of the wait status; a viewer that crashes on a signal
        // shows up as -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    // An input file of the steps, one every other frame from frame 2:
    // "click:X:Y", "type:TEXT", "enter" or a key name.
    std::string Input(const std::vector<std::string>& steps) const {
        // A table of cases calls Input() several times before the first viewer starts, so each
        // call needs a file of its own.
        static int files = 0;
        const fs::path path = dir / ("input" + std::to_string(++files) + ".txt");
        std::ofstream out(path);
        for (size_t k = 0; k < steps.size(); ++k) {
            const std::string& step = steps[k];
            // Steps 0, 1 and 2 fall on frames 2, 4 and 6. The odd frame after each is free for the
            // mouse release that ends a click.
            const size_t frame = 2 * k + 2;
            int x = 0, y = 0;
            // Two is returned only when both numbers were read, so text steps and key names fall
            // through to the branches below.
            if (std::sscanf(step.c_str(), "click:%d:%d", &x, &y) == 2) {
                out << frame << " down " << x << " " << y << "\n" << frame + 1 << " up " << x << " " << y << "\n";
            } else if (step.rfind("type:", 0) == 0) {
                out << frame << " text " << step.substr(5) << "\n";
            } else {
                out << frame << " key " << (step == "enter" ? "return" : step) << "\n";
            }
        }
        return "--input " + path.string();
    }
    std::string Archive() const { return (dir / "Jma" / "JMA_00001.jmxa").string(); }

    testing_support::TempDir dir;
};

// Builds one part straight from the sample generator, without an archive, so the expected picture
// does not depend on the viewer's loading.
std::shared_ptr<orv::Jmp> Sample(ERolePart part, uint16_t id) {
    const auto p = orv::tools::MakeSamplePicture(part, id);
    return std::make_shared<orv::Jmp>(p.picId, part, p.jmpData, p.jxtData, std::nullopt);
}

TEST_F(ViewerTest, TheScreenshotShowsTheFirstFrameAndThePalette) {
    const fs::path shot = dir / "viewer.png";
    // The ids given here must be those of the sample ids used for the expected character below.
    // The body is left to the viewer's default, which the status line shows as 1001.
    const ViewerRun run = Viewer("--frames 3 --screenshot " + shot.string() +
                                 " --hair 120 --clothes 3001 --boots 501 --weapon 601 " + (dir / "Jma").string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.Line("status").find("Body 1001 | animation 12 frame 0"), std::string::npos) << run.output;
    Rect character, palette;
    // Eight numbers read means both rectangles are complete. Anything less would leave zeros and
    // make the pixel checks below meaningless.
    ASSERT_EQ(std::sscanf(run.Line("layout").c_str(), "character %d,%d,%d,%d palette %d,%d,%d,%d", &character.x,
                          &character.y, &character.w, &character.h, &palette.x, &palette.y, &palette.w, &palette.h),
              8)
        << run.output;
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(engine::ReadImageRGBA(shot.string(), width, height, px));
    auto screen = [&](int x, int y) { return px.data() + (static_cast<size_t>(y) * width + x) * 4; };

    // The same character drawn by the library: standing, facing down, frame 0.
    const auto body = Sample(ERolePart::Body, ids::Body), hair = Sample(ERolePart::Hair, ids::Hair),
               boots = Sample(ERolePart::Boots, ids::Boots), clothes = Sample(ERolePart::Clothes, ids::Clothes),
               weapon = Sample(ERolePart::Weapon, ids::Weapon);
    // Each part has a fixed place in the list, and the null entries are parts this character does
    // not wear. Combine gets plain pointers, so the shared pointers above must stay alive through
    // the call.
    const auto combined = orv::Jmp::Combine({body.get(), hair.get(), nullptr, nullptr, boots.get(), clothes.get(),
                                             weapon.get()});
    ASSERT_TRUE(combined);
    orv::MemoryTexture expected(combined->width, combined->height, orv::PixelFormat::RGB24);
    ASSERT_TRUE(combined->Draw(expected, combined->colorTable, 12, 0));
    // The viewer must enlarge by a whole number, so that each picture pixel becomes a square
    // block. A character 100 wide shown at 300 has a scale of 3.
    ASSERT_EQ(character.w % combined->width, 0);
    const int scale = character.w / combined->width;
    ASSERT_GE(scale, 1);
    EXPECT_EQ(character.h, scale * combined->height);

    int compared = 0, differing = 0, drawn = 0;
    for (int y = 0; y < combined->height; ++y) {
        for (int x = 0; x < combined->width; ++x) {
            // The drawn texture keeps its bottom row first while the screenshot starts at the top,
            // so the row is turned over. It has three bytes a pixel, the screenshot four.
            const uint8_t* want = expected.pixels().data() + (static_cast<size_t>(combined->height - 1 - y) * combined->width + x) * 3;
            // Reads the middle of the block, away from its edges. At a scale of 3, picture pixel
            // 10 is read 31 pixels from the character's left side.
            const uint8_t* got = screen(character.x + x * scale + scale / 2, character.y + y * scale + scale / 2);
            ++compared;
            drawn += (want[0] | want[1] | want[2]) != 0 ? 1 : 0;
            for (int c = 0; c < 3; ++c) differing += std::abs(int(want[c]) - int(got[c])) > 2 ? 1 : 0;
        }
    }
    // Two black pictures would agree perfectly, so enough pixels must be lit for the comparison to
    // mean something.
    EXPECT_GT(drawn, 2000);  // a whole figure, not a few pixels
    EXPECT_EQ(differing, 0) << "of " << compared << " pixels";

    for (int i = 0; i < 256; ++i) {
        const int cell = palette.w / 16;
        // The swatch is 16 by 16 cells with entry 0 at the bottom left. Entry 17 is in column 1
        // and row 14 from the top; the centre of its cell is read.
        const uint8_t* got = screen(palette.x + (i % 16) * cell + cell / 2, palette.y + (15 - i / 16) * cell + cell / 2);
        const orv::KelColor& want = combined->colorTable[static_cast<size_t>(i)];
        EXPECT_NEAR(got[0], want.r(), 2) << "palette entry " << i;
        EXPECT_NEAR(got[1], want.g(), 2) << "palette entry " << i;
        EXPECT_NEAR(got[2], want.b(), 2) << "palette entry " << i;
    }
}

// Each case starts a new viewer, so its steps count from the default pose and direction or from
// the options given, not from the case before.
TEST_F(ViewerTest, ShortcutsAndOptionsStepThroughPosesAndDirections) {
    struct Case {
        std::string args;
        // The space at the end matters: without it, "animation 6" would also match an animation
        // 60.
        std::string status;
    } cases[] = {
        {Input({"right", "right", "m"}), "animation 6 "},             // direction 4 -> 6, moving (drawn mirrored)
        {Input({"4", "s"}), "animation 47 "},                     // direction 3, sitting
        {"--sex 1 --body 1001 " + Input({"4", "r"}), "animation 21 "},  // riding
        {Input({"m", "b", "o"}), "animation 35 "},                   // battle turns to the enemy side: one-hand attack
        {"--battle --direction 1 --dead", "animation 27 "},
        {Input({"b", "1", "j"}), "animation 32 "},                   // battle, friendly side, jumping
        {Input({"4", "h"}), "animation 53 "},
    };
    for (const Case& c : cases) {
        // The longest list has three steps and ends by frame 7, which leaves frames for the status
        // line to settle within the 16.
        const ViewerRun run = Viewer("--frames 16 " + c.args + " " + Archive());
        EXPECT_EQ(run.status, 0) << c.args << "\n" << run.output;
        EXPECT_NE(run.Line("status").find(c.status), std::string::npos) << c.args << ": " << run.Line("status");
    }
}

// The clicks are screen positions of the viewer's controls, so moving a control means changing the
// numbers here.
TEST_F(ViewerTest, TheControlsAnswerClicksAndTyping) {
    struct Case {
        std::string args;
        std::string status;
    } cases[] = {
        // In battle, then the one-hand button of the battle panel.
        {Input({"click:30:246", "click:237:312"}), "animation 35 "},
        // Moving, then "→" from the direction list.
        {"--sex 1 --body 1001 " + Input({"click:30:280", "click:220:64", "click:220:221"}), "animation 6 "},
        // A hair id typed into its field (after the "0" already there).
        {"--sex 1 --body 1001 " + Input({"click:360:104", "type:5", "enter"}), "Hair 5 not found"},
        // Shortcut letters go to the field being edited, not to the character.
        {"--sex 1 --body 1001 " + Input({"click:360:104", "m", "enter"}), "animation 12 "},
    };
    for (const Case& c : cases) {
        const ViewerRun run = Viewer("--frames 16 " + c.args + " " + Archive());
        EXPECT_EQ(run.status, 0) << c.args << "\n" << run.output;
        EXPECT_NE(run.Line("status").find(c.status), std::string::npos) << c.args << ": " << run.Line("status");
    }
}

// Damaged or missing pictures are reported while the viewer goes on and exits with 0. An input
// file that cannot be read is different: the viewer stops with 2.
TEST_F(ViewerTest, BadInputEndsOnTheStatusLine) {
    // Placed beside the good archive, so opening the whole folder meets both and must still show
    // the body from the good one.
    std::ofstream(dir / "Jma" / "JMA_00002.jmxa", std::ios::binary) << "\xff\xff broken";
    struct Case {
        std::string args;
        // All of these must appear in the one status line. An id above 16 bits is held at the
        // largest value: 99999 is reported as 65535, not wrapped round to 34463.
        std::vector<std::string> notes;
    } cases[] = {
        {"--hair 5 " + (dir / "Jma").string(), {"Body 1001 | animation 12", "Hair 5 not found", "Skipped archive JMA_00002.jmxa"}},
        {"--body 99999 " + Archive(), {"animation 12 frame 0", "Body 65535 not found", "previous character stays"}},
        {"--body 7 " + (dir / "nothing.jmxa").string(), {"nothing.jmxa does not exist", "no character"}},
        {"--tint 9,9,9 --colour-part 15 " + Archive(), {"Body 1001 | animation 12"}},
    };
    const ViewerRun badInput = Viewer("--input " + (dir / "no-input.txt").string() + " " + Archive());
    EXPECT_EQ(badInput.status, 2) << badInput.output;
    EXPECT_NE(badInput.output.find("no-input.txt"), std::string::npos) << badInput.output;
    for (const Case& c : cases) {
        const ViewerRun run = Viewer("--frames 2 " + c.args);
        EXPECT_EQ(run.status, 0) << c.args << "\n" << run.output;
        for (const auto& note : c.notes)
            EXPECT_NE(run.Line("status").find(note), std::string::npos) << c.args << ": " << run.Line("status");
    }
}

}  // namespace
