// The client's development runner, run as a script author would: plain
// script folders booted headless, the error screen, reloads, input files,
// frame screenshots, and the hello-world folder against its reference.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "dev/ErrorScreen.h"
#include "engine/gfx/ImageFile.h"

namespace {

namespace fs = std::filesystem;

// What one child process leaves behind. The status stays -1 when the pipe cannot be opened or the
// process ends without a normal exit, so it cannot be mistaken for the exit codes 0, 1 or 2 that
// the tests expect.
struct ClientRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

// A decoded image, four bytes a pixel, with row 0 at the top. It is empty until Load() has
// succeeded.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // The row is widened before the multiplication so that the offset is worked out in size_t.
    // With a width of 10, At(2, 1) is pixel 12, which starts at byte 48. There is no range check,
    // so callers must stay inside the picture.
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Binary mode keeps the bytes exactly as they are on disk. A file that cannot be opened gives an
// empty string, so a caller comparing two files must also check that one is not empty.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An existing file is replaced, which is how a test edits a script that a client has already
// loaded.
void WriteText(const fs::path& file, const std::string& text) {
    // An output stream does not create missing folders, so a path such as Logic/Game.lua needs its
    // parent made first.
    fs::create_directories(file.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so a
    // client started next reads the whole text.
    std::ofstream(file, std::ios::binary) << text;
}

// Fills the size and the pixels together. Tests assert the result, because At() on a picture that
// failed to load would index an empty vector.
bool Load(const fs::path& file, Picture& picture) {
    return engine::ReadImageRGBA(file.string(), picture.width, picture.height, picture.rgba);
}

// Pixels of the rectangle whose channels differ from the colour by more than 40.
int CountUnlike(const Picture& p, int x0, int y0, int x1, int y1, const engine::Color& colour) {
    // Channels run from 0 to 1 and are rounded to bytes by adding a half: 0.16 becomes 40.8, then
    // 41.3, then 41.
    const int c[3] = {static_cast<int>(colour.r * 255 + 0.5f), static_cast<int>(colour.g * 255 + 0.5f),
                      static_cast<int>(colour.b * 255 + 0.5f)};
    int count = 0;
    // The right and bottom edges are left out, so the rectangle 0, 300, 30, 360 holds 30 by 60
    // pixels, 1800 in all.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* px = p.At(x, y);
            // Alpha is not compared. The subtraction is done in int, so a darker pixel gives a
            // negative number and does not wrap.
            for (int i = 0; i < 3; ++i)
                if (std::abs(px[i] - c[i]) > 40) {
                    ++count;
                    // One channel is enough. Without the break, a pixel that is off in all three
                    // channels would count three times.
                    break;
                }
        }
    return count;
}

// Runs the real client executable as a child process and judges it by exit code, output and saved
// pictures. The test framework builds a new fixture for each test, so the scripts and pictures of
// one test are not in another's folder.
class DevRunnerTest : public ::testing::Test {
protected:
    // Runs the client on a script folder headless; extra options as given.
    ClientRun Client(const fs::path& folder, const std::string& extra) {
        // Static, so the number goes on rising from call to call. Each run gets its own data
        // folder, data1, data2 and so on, and starts without what an earlier run stored.
        static int runs = 0;
        // The shell splits this string, so extra may hold several options separated by spaces. The
        // pipe carries standard output only; the redirection at the end brings the error stream
        // into it as well.
        const std::string command = std::string(ORV_CLIENT_PATH) + " --dev " + folder.string() + " --data " +
                                    (dir / ("data" + std::to_string(++runs))).string() + " " + extra + " 2>&1";
        ClientRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return run;
        // The pipe is read to its end before pclose. A client that writes more than the pipe can
        // hold would otherwise block, and waiting for it would not return.
        std::array<char, 4096> buffer{};
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), n);
        const int status = pclose(pipe);
        // pclose returns a wait status, not the exit code. On Linux an exit code of 2 arrives as
        // 512, and WEXITSTATUS turns it back into 2. A process stopped by a signal has no exit
        // code and is given -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    // Returns the folder to hand to Client(). A second call in the same test overwrites Game.lua,
    // so a loop over cases can use one folder.
    fs::path Scripts(const std::string& gameLua) {
        const fs::path folder = dir / "scripts";
        WriteText(folder / "Logic/Game.lua", gameLua);
        return folder;
    }

    testing_support::TempDir dir;
    const fs::path hello = fs::path(ORV_SOURCE_ROOT) / "content/hello";
};

// The reference is regenerated with (from the source folder, after a build):
//   build/dev/apps/client/orv_client --dev content/hello --frames 60 --input content/hello/click.input
//       --shot 60:tests/apps/data/hello-clicked.png --data /tmp/orv-hello     (one line)
TEST_F(DevRunnerTest, HelloWorldAnswersAClickAsItsReferenceScreenshotShows) {
    // Both pictures come from one run. The test depends on click.input making its click after
    // frame 30 and early enough to show by frame 60.
    const fs::path before = dir / "before.png", after = dir / "after.png";
    const ClientRun run = Client(hello, "--frames 60 --input " + (hello / "click.input").string() + " --shot 30:" +
                                      before.string() + " --shot 60:" + after.string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[hello] click 1"), std::string::npos) << run.output;

    Picture shot, reference, unclicked;
    ASSERT_TRUE(Load(after, shot));
    ASSERT_TRUE(Load(fs::path(ORV_SOURCE_ROOT) / "tests/apps/data/hello-clicked.png", reference));
    // The loop below uses one index for both pictures, so their sizes must agree before it starts.
    ASSERT_EQ(shot.width, reference.width);
    ASSERT_EQ(shot.height, reference.height);
    // Small differences (a font library's rounding) are allowed, not a different picture.
    int differing = 0;
    // Each step of i is one pixel, and c walks its red, green and blue. The break counts a pixel
    // once however many channels are off.
    for (std::size_t i = 0; i < shot.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(shot.rgba[i + c] - reference.rgba[i + c]) > 24) {
                ++differing;
                break;
            }
    // One pixel in 500 may differ: a picture of 1000 by 500 passes with up to 1000 unlike pixels.
    EXPECT_LE(differing, shot.width * shot.height / 500) << "pixels unlike the reference: " << differing;

    // Before the click the greeting is drawn in glyph pixels too, and differs.
    ASSERT_TRUE(Load(before, unclicked));
    // In bytes this is 41, 56, 92. Pixels far from it inside the panel are taken as drawn text.
    const engine::Color panel(0.16f, 0.22f, 0.36f, 1);
    EXPECT_GT(CountUnlike(unclicked, 340, 200, 940, 340, panel), 500);
    // Guards against a reference that would match even if the click changed nothing on the screen.
    EXPECT_NE(unclicked.rgba, shot.rgba);
}

// Equal output is a strict demand: a time, a random value or the path of the data folder, which
// differs between the two runs, would break it if the client printed one.
TEST_F(DevRunnerTest, TwoScriptedRunsGiveTheSameLogAndScreenshotBytes) {
    const fs::path first = dir / "first.png", second = dir / "second.png";
    const std::string input = " --frames 50 --input " + (hello / "click.input").string();
    const ClientRun a = Client(hello, "--shot 45:" + first.string() + input);
    const ClientRun b = Client(hello, "--shot 45:" + second.string() + input);
    ASSERT_EQ(a.status, 0) << a.output;
    // The outputs differ only in the screenshot's file name.
    std::string expected = a.output;
    // Only the first mention is replaced, so the log must name the screenshot once. It must also
    // be there at all, since replace throws when find has found nothing.
    expected.replace(expected.find(first.string()), first.string().size(), second.string());
    EXPECT_EQ(expected, b.output);
    const std::string bytes = ReadBytes(first);
    // Two missing files would both read as empty and compare equal, so the first must have
    // content.
    EXPECT_FALSE(bytes.empty());
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not the bytes of
    // two image files.
    EXPECT_TRUE(bytes == ReadBytes(second)) << "the screenshots differ";
}

// Covers the three moments a script can fail: while it is compiled, while Start runs, and later in
// an event handler. Each must end with exit code 1, the message in the log and the error screen in
// the picture.
TEST_F(DevRunnerTest, AScriptErrorShowsTheErrorScreenAndTheRunFails) {
    struct Case {
        const char* name;
        const char* gameLua;
        const char* logged;
        // A syntax error is found before any Lua function runs, so there is no call stack to list
        // and the first case expects none.
        bool traceback;
    };
    // The line numbers in the messages follow the line breaks in the Lua text: the doubled equals
    // sign is on its third line. A line added above it would shift the number.
    const Case cases[] = {
        {"syntax", "Game = {}\nfunction Game.Start()\n  local x = = 1\nend\n", "Logic/Game.lua:3: unexpected symbol near '='",
         false},
        {"runtime", "Game = {}\nlocal function boom() local t = nil; return t.x end\nfunction Game.Start() boom() end\n",
         "Logic/Game.lua:2: attempt to index local 't' (a nil value)", true},
        {"handler", "Game = {}\nfunction Game.Start() FrameEvents.OnUpdate:Add(function() error('in a handler') end) end\n",
         "in a handler", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own picture, so one left by an earlier case cannot stand in for it.
        const fs::path shot = dir / (std::string(c.name) + ".png");
        const ClientRun run = Client(Scripts(c.gameLua), "--frames 12 --shot 12:" + shot.string());
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.logged), std::string::npos) << run.output;
        // Compares presence with the expected flag, so a traceback that turns up in the syntax
        // case fails as well.
        EXPECT_EQ(run.output.find("stack traceback:") != std::string::npos, c.traceback) << run.output;
        EXPECT_NE(run.output.find("1 script errors"), std::string::npos) << run.output;

        Picture p;
        ASSERT_TRUE(Load(shot, p));
        EXPECT_EQ(CountUnlike(p, 0, 300, 30, 360, dev::kErrorPanel), 0);  // the panel covers the screen
        EXPECT_GT(CountUnlike(p, 40, 30, 300, 80, dev::kErrorPanel), 200);   // "Script error"
        EXPECT_GT(CountUnlike(p, 40, 100, 600, 140, dev::kErrorPanel), 200);  // the message
        // The syntax case has no traceback, so this part of its screen is not checked.
        if (c.traceback) {
            EXPECT_GT(CountUnlike(p, 40, 330, 600, 360, dev::kErrorPanel), 100);  // its first lines
        }
    }
}

// Neither run has a script error, yet both must exit with 1: the first stops before the boot is
// complete, the second before the frame it was asked to picture.
TEST_F(DevRunnerTest, RunsThatEndTooEarlyFail) {
    const std::string late = (dir / "late.png").string();
    struct Case {
        std::string extra, said;
    };
    const Case cases[] = {
        {"--frames 2", "boot state LuaInitializing, 0 script errors"},
        {"--frames 10 --shot 20:" + late, "the run ended before frame 20; " + late + " was not saved"},
    };
    for (const Case& c : cases) {
        const ClientRun run = Client(hello, c.extra);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
}

// Follows one process through the first version, the reload and the second version. The order is
// read from where the three messages stand in the log.
TEST_F(DevRunnerTest, AnEditedScriptIsReloadedAndItsNewCodeRuns) {
    // The first version rewrites itself after ten frames, as an editor would.
    const fs::path folder = dir / "scripts";
    const std::string game = (folder / "Logic/Game.lua").string();
    // The text is unescaped twice: the compiler turns the doubled backslash into one, and Lua then
    // turns \n into a line break, so the new file has two lines. The second version does not
    // rewrite anything, so one reload is expected.
    Scripts("Game = {}\nlocal frames = 0\n"
            "function Game.Start() print('version 1') end\n"
            "function Game.Update()\n"
            "  frames = frames + 1\n"
            "  if frames == 10 then\n"
            "    local f = assert(io.open('" + game + "', 'w'))\n"
            "    f:write(\"Game = {}\\nfunction Game.Start() print('version 2') end\\n\")\n"
            "    f:close()\n"
            "  end\n"
            "end\n");
    const ClientRun run = Client(folder, "--frames 45");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::size_t one = run.output.find("version 1"), reload = run.output.find("changed; reloading the scripts"),
                      two = run.output.find("version 2");
    // Asserting the last message alone is enough. A missing find gives npos, the largest value, so
    // a missing first or reload message makes one of the two comparisons below fail.
    ASSERT_NE(two, std::string::npos) << run.output;
    EXPECT_LT(one, reload);
    EXPECT_LT(reload, two);
    EXPECT_NE(run.output.find("boot state Complete, 0 script errors, 1 reloads"), std::string::npos) << run.output;
}

// Client() returns only when its process has ended. This test has to save a file while the client
// is running, so it opens the pipe itself.
TEST_F(DevRunnerTest, SavingAFixInAWindowReplacesTheErrorScreen) {
    const fs::path folder = Scripts("Game = {}\nfunction Game.Start() error('not yet') end\n");
    const fs::path shot = dir / "fixed.png";
    const std::string command = std::string(ORV_CLIENT_PATH) + " --dev " + folder.string() + " --data " +
                                (dir / "data").string() + " --window --frames 90 --screenshot " + shot.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // Gives the client time to boot and fail on the first version. The save must still fall within
    // the 90 frames of the run.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    WriteText(folder / "Logic/Game.lua", "Game = {}\nfunction Game.Start() print('fixed') end\n");
    // The time from here to the end of the output shows whether the run was still going when the
    // file was saved.
    const auto saved = std::chrono::steady_clock::now();
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - saved).count();
    pclose(pipe);
    // The skips come after pclose because GTEST_SKIP returns from the test, and the child process
    // must have been waited for by then.
    if (output.find("no window could be opened") != std::string::npos) GTEST_SKIP() << "no video driver";
    // Output that ends 0.2 seconds after the save without the new text means the run was too
    // short, so the test is skipped. If it went on for 3 seconds, the save had its chance and the
    // checks below fail.
    if (output.find("fixed") == std::string::npos && seconds < 1.0) GTEST_SKIP() << "the run ended before the save";
    EXPECT_NE(output.find("not yet"), std::string::npos) << output;
    EXPECT_NE(output.find("fixed"), std::string::npos) << output;
    // The first version's error stays in the count after the reload has replaced it.
    EXPECT_NE(output.find("1 script errors, 1 reloads"), std::string::npos) << output;
    Picture p;
    ASSERT_TRUE(Load(shot, p));
    // The error panel fills this strip at the left edge, so a single pixel of another colour shows
    // that it has gone.
    EXPECT_GT(CountUnlike(p, 0, 300, 30, 360, dev::kErrorPanel), 0) << "the error screen is still shown";
}

// The file does not change during the 90 frames, so there must be no reload, and the Update
// function of the failed script must not run either.
TEST_F(DevRunnerTest, AScriptFailingAtStartIsNotRestartedUntilAFileChanges) {
    const ClientRun run = Client(Scripts("Game = {}\nfunction Game.Start() error('broken') end\n"
                                   "function Game.Update() print('update ran') end\n"),
                           "--frames 90");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("1 script errors, 0 reloads"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("update ran"), std::string::npos) << "the stopped scripts kept running";
}

// A script folder may bring its own Logic/Network.lua and its own message descriptor. Encoding a
// message and decoding it again shows that the descriptor was really loaded.
TEST_F(DevRunnerTest, AFolderWithItsOwnNetworkSideAndDescriptorsBoots) {
    // The descriptor is named by a relative path, which has to lead to the proto folder inside the
    // script folder.
    const fs::path folder = Scripts("Game = {}\nfunction Game.Start()\n"
                                    "  local pb = require 'pb'\n"
                                    "  assert(pb.loadfile('proto/game.pb'), 'no descriptor')\n"
                                    "  local bytes = pb.encode('game.ChatMessage', {text = 'hi'})\n"
                                    "  print('round trip ' .. pb.decode('game.ChatMessage', bytes).text)\n"
                                    "end\n");
    WriteText(folder / "Logic/Network.lua", "Network = {}\nfunction Network.Start() print('own network side') end\n");
    // copy_file does not create folders, so proto must exist first.
    fs::create_directories(folder / "proto");
    fs::copy_file(ORV_TEST_GAME_DESCRIPTOR, folder / "proto/game.pb");
    const ClientRun run = Client(folder, "--frames 8 --no-reload");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("round trip hi"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("own network side"), std::string::npos) << run.output;
}

TEST_F(DevRunnerTest, FrameStatisticsAreToggledByTheirKeyAndSetting) {
    const fs::path key = dir / "key.txt", on = dir / "on.json";
    // The key is pressed on frame 5, well before the picture at frame 30.
    WriteText(key, "5 key f3\n");
    WriteText(on, R"({"dev": {"frameStats": true}})");
    struct Case {
        std::string extra;
        bool shown;
    };
    // The key flips the state the setting gave: off becomes on, and on becomes off. The fourth
    // case tells a toggle from a key that can only switch the display on.
    const Case cases[] = {
        {"", false},
        {"--input " + key.string(), true},
        {"--settings " + on.string(), true},
        {"--settings " + on.string() + " --input " + key.string(), false},
        {"--stats", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        // Every case writes to this name, so the picture of the case before may still be there.
        // The status check comes before loading because a run that misses its picture exits with
        // 1.
        const fs::path shot = dir / "stats.png";
        const ClientRun run = Client(hello, "--frames 30 --shot 30:" + shot.string() + " " + c.extra);
        ASSERT_EQ(run.status, 0) << run.output;
        Picture p;
        ASSERT_TRUE(Load(shot, p));
        // The hello scene must leave this corner black, since the cases without statistics allow
        // no other pixel in it.
        const int drawn = CountUnlike(p, 0, 0, 300, 100, engine::Color::black());
        if (c.shown) EXPECT_GT(drawn, 1000);
        else EXPECT_EQ(drawn, 0);
    }
}

TEST_F(DevRunnerTest, TheScreenshotKeySavesTheWindowsFrame) {
    // The shots folder is not made here, so the client has to create it before it can save.
    const fs::path key = dir / "key.txt", settings = dir / "settings.json", folder = dir / "shots";
    WriteText(key, "10 key f12\n");
    // The raw string is closed and opened again around the path. The path goes into the JSON as it
    // is, so it must not hold quotes or backslashes.
    WriteText(settings, R"({"dev": {"screenshotFolder": ")" + folder.string() + R"("}})");
    const ClientRun run = Client(hello, "--window --frames 20 --input " + key.string() + " --settings " + settings.string());
    if (run.output.find("no window could be opened") != std::string::npos) GTEST_SKIP() << "no video driver";
    ASSERT_EQ(run.status, 0) << run.output;
    Picture p;
    ASSERT_TRUE(Load(folder / "screenshot-1.png", p)) << run.output;
    EXPECT_EQ(CountUnlike(p, 330, 400, 400, 420, engine::Color(0.16f, 0.22f, 0.36f, 1)), 0);  // the panel
    // One press gives one file, though the run goes on for ten frames after it.
    EXPECT_FALSE(fs::exists(folder / "screenshot-2.png"));
}

// Exit code 2 stands for a run refused at the start, apart from the 1 of a run that started and
// then failed.
TEST_F(DevRunnerTest, BadStartsStopBeforeAnyFrameRuns) {
    const fs::path input = dir / "input.txt";
    WriteText(input, "# fine\n3 move 10 10\n4 tap 10 10\n");
    struct Case {
        std::string folder, extra, said;
    };
    const Case cases[] = {
        {hello.string(), "--input " + input.string(), "input file " + input.string() + ": line 3: unknown action 'tap'"},
        {hello.string(), "--input " + (dir / "none.txt").string(), "cannot read " + (dir / "none.txt").string()},
        {hello.string(), "--shot 0:x.png", "--shot wants <frame>:<file.png>, not '0:x.png'"},
        {(dir / "missing").string(), "", (dir / "missing").string() + " is not a folder of scripts"},
    };
    for (const Case& c : cases) {
        const ClientRun run = Client(c.folder, c.extra);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        // The name of this boot state must not appear in the output: options, input file and
        // folder are checked before booting begins.
        EXPECT_EQ(run.output.find("ResourceInitializing"), std::string::npos) << run.output;
    }
}

}  // namespace
