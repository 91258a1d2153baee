/*
 * Checks that log messages reach the captures alive at the time, with their level and exact text,
 * and that an engine with file logging turned on writes them to client.log in its data folder. The
 * first two tests create no engine; the third builds its own.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/EngineFixture.h"

using engine::Debug;
using engine::LogType;

TEST(Debug, CaptureSeesExactTextsAtEachLevel) {
    engine::LogCapture capture;
    Debug::Log("ResourceInitializing");
    Debug::LogWarning("Get New Texture !! 512 * 512 RGB565");
    Debug::LogError("Load \"a\" Fail !! Asset Not Found In Bundle.");
    Debug::LogException(std::runtime_error("boom"));
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].type, LogType::Log);
    EXPECT_EQ(lines[0].text, "ResourceInitializing");
    EXPECT_TRUE(capture.Contains(LogType::Warning, "Get New Texture !! 512 * 512 RGB565"));
    EXPECT_TRUE(capture.Contains(LogType::Error, "Load \"a\" Fail !! Asset Not Found In Bundle."));
    EXPECT_TRUE(capture.Contains(LogType::Exception, "boom"));
    // An exception has a level of its own and is not counted as an error, which is why the error
    // count below is 1 and not 2.
    EXPECT_FALSE(capture.Contains(LogType::Error, "boom"));
    EXPECT_EQ(capture.Count(LogType::Error), 1u);
}

TEST(Debug, CaptureEndsWithItsLifetime) {
    auto outer = std::make_unique<engine::LogCapture>();
    {
        engine::LogCapture inner;
        Debug::Log("both");
        EXPECT_EQ(inner.Count(LogType::Log), 1u);
    }
    // inner is gone by now; its end must not detach the outer capture, which still receives this
    // line.
    Debug::Log("outer only");
    EXPECT_EQ(outer->Texts(LogType::Log), (std::vector<std::string>{"both", "outer only"}));
}

TEST(Debug, EngineWritesTheLogFileInTheDataFolder) {
    testing_support::TempDir dir;
    auto settings = testing_support::TestSettings(dir);
    settings.Set("log.file", true);
    std::string path;
    {
        engine::Engine e(settings);
        path = e.application().persistentDataFolder() + "/client.log";
        Debug::LogError("written to the file");
    }
    // The file is read once the engine has been destroyed, so the check does not depend on when
    // the log is flushed while it runs.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("written to the file"), std::string::npos);
}
