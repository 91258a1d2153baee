/*
 * Rates a device by its hardware figures and checks the memory levels, the total score, the device
 * level and the detail text. The fixture supplies the figures through a source function, so the
 * real machine plays no part. DeviceInfo keeps its score in static state: once computed it stays
 * until Reset, so Reset has to come before a new set of figures is scored. The boundary tests try
 * the values on both sides of a limit, since the limits are inclusive.
 */
#include "boot/DeviceInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using orv::DeviceFigures;
using orv::DeviceInfo;
using Level = DeviceInfo::Level;

// Every figure at its lowest: the score of such a device is 14.
DeviceFigures Weakest() { return DeviceFigures{}; }

// The source reads the figures member at the time of the call, so a test may change a single field
// between two questions without installing the source again.
class DeviceInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceInfo::Reset();
        DeviceInfo::SetLogSink([this](const std::string& line) { logged.push_back(line); });
        Use(Weakest());
    }
    // Both callbacks capture this fixture, so they are removed before it is destroyed.
    void TearDown() override {
        DeviceInfo::Reset();
        DeviceInfo::SetFigureSource(nullptr);
        DeviceInfo::SetLogSink(nullptr);
    }
    // Replaces the whole set of figures and installs a source that counts how often it is asked.
    // It does not clear a score already computed; that takes Reset.
    void Use(DeviceFigures f) {
        figures = f;
        DeviceInfo::SetFigureSource([this] {
            ++queries;
            return figures;
        });
    }

    DeviceFigures figures;
    int queries = 0;
    std::vector<std::string> logged;
};

// The lower limit belongs to the higher level: 900 MB of graphics memory is HIGH and 899 is
// MIDDLE. System memory has limits of its own, 1800 and 900.
TEST_F(DeviceInfoTest, MemoryLevelBoundaries) {
    const std::pair<int, Level> graphics[] = {{900, Level::HIGH}, {899, Level::MIDDLE}, {500, Level::MIDDLE},
                                              {499, Level::LOW}, {0, Level::LOW}};
    for (auto [mb, level] : graphics) {
        // No Reset is needed in these loops, because the memory levels are worked out from the
        // current figures at each call.
        figures.graphicsMemorySize = mb;
        EXPECT_EQ(DeviceInfo::GetGraphicsMemoryLv(), level) << mb;
    }
    const std::pair<int, Level> system[] = {{1800, Level::HIGH}, {1799, Level::MIDDLE}, {900, Level::MIDDLE},
                                            {899, Level::LOW}};
    for (auto [mb, level] : system) {
        figures.systemMemorySize = mb;
        EXPECT_EQ(DeviceInfo::GetSystemMemoryLv(), level) << mb;
    }
}

// GetSystemMemorySize returns points for the score, not megabytes: 8000 MB earns 8 and 7999 earns
// 6. The steps differ from those of the memory level.
TEST_F(DeviceInfoTest, SystemMemoryPoints) {
    const std::pair<int, int> cases[] = {{8000, 8}, {7999, 6}, {4000, 6}, {2000, 5}, {1800, 3},
                                         {1500, 3}, {800, 2}, {799, 1}};
    for (auto [mb, points] : cases) {
        figures.systemMemorySize = mb;
        EXPECT_EQ(DeviceInfo::GetSystemMemorySize(), points) << mb;
    }
}

TEST_F(DeviceInfoTest, ScoreIsComputedOnceAndLevelsFollowIt) {
    EXPECT_EQ(DeviceInfo::CalScore(), 14);
    // The first call asks the source and stores the result; the query count taken after it must
    // not rise again.
    const int asked = queries;
    figures.graphicsMemorySize = 4096;  // later changes no longer count
    EXPECT_EQ(DeviceInfo::CalScore(), 14);
    EXPECT_EQ(queries, asked);
    // The level is derived from the stored 14, so the added graphics memory does not lift it.
    EXPECT_EQ(DeviceInfo::GetDeviecLevel(), Level::LOW);
    EXPECT_EQ(logged.back(), "System Score : 14");
}

TEST_F(DeviceInfoTest, ScoreBoundariesOfTheDeviceLevel) {
    // Strongest device: 8+8+3+8+3+5+5+8 + 6*3 = 66; then take points away.
    DeviceFigures strong;
    strong.graphicsDeviceVersion = "OpenGL ES 3.0 V@415.0";
    strong.graphicsMemorySize = 1024;
    strong.graphicsShaderLevel = 35;
    strong.maxTextureSize = 8192;
    strong.npotSupport = DeviceFigures::NpotSupport::Full;
    strong.processorCount = 8;
    strong.supportedRenderTargetCount = 4;
    strong.systemMemorySize = 8192;
    // The six features earn 3 points each when supported and 1 when not, so taking one away costs
    // 2.
    strong.supports3DTextures = strong.supportsComputeShaders = strong.supportsImageEffects = true;
    strong.supportsInstancing = strong.supportsRenderToCubemap = strong.supportsShadows = true;

    struct Case {
        std::function<void(DeviceFigures&)> weaken;
        int score;
        Level level;
        const char* summary;
    };
    // Each case weakens the strong device by the points given in its comment.
    const auto sixty = [](DeviceFigures& f) {
        // 3 + 2 + 1 = 6 points less, so 66 becomes 60, the lowest score tested as HIGH.
        f.graphicsMemorySize = 600;                              // -3
        f.supportsShadows = false;                               // -2
        f.npotSupport = DeviceFigures::NpotSupport::Restricted;  // -1
    };
    const auto fifty = [](DeviceFigures& f) {
        // 2 points for the shader level and 4 * 2 for the features make 10, so on top of the first
        // weakening 60 becomes 50, still MIDDLE.
        f.graphicsShaderLevel = 20;  // -2, and four features -2 each
        f.supportsInstancing = f.supportsImageEffects = f.supportsComputeShaders = f.supportsRenderToCubemap = false;
    };
    // The last case lowers the texture support from Restricted to None, one point more than in the
    // case before, which takes 50 to 49 and the level to LOW. Three processors instead of eight
    // cost 4 points.
    const Case cases[] = {
        {[](DeviceFigures&) {}, 66, Level::HIGH, "高端設備"},
        {[](DeviceFigures& f) { f.systemMemorySize = 4000; }, 64, Level::HIGH, "高端設備"},
        {sixty, 60, Level::HIGH, "高端設備"},
        {[=](DeviceFigures& f) { sixty(f); f.processorCount = 3; }, 56, Level::MIDDLE, "中端設備"},
        {[=](DeviceFigures& f) { sixty(f); fifty(f); }, 50, Level::MIDDLE, "中端設備"},
        {[=](DeviceFigures& f) { sixty(f); fifty(f); f.npotSupport = DeviceFigures::NpotSupport::None; }, 49, Level::LOW,
         "低端設備"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the strong device, so the weakenings do not add up
        // from case to case.
        DeviceFigures f = strong;
        c.weaken(f);
        // Without this the score of the previous case would be returned again.
        DeviceInfo::Reset();
        Use(f);
        EXPECT_EQ(DeviceInfo::CalScore(), c.score);
        EXPECT_EQ(DeviceInfo::GetDeviecLevel(), c.level) << c.score;
        EXPECT_EQ(DeviceInfo::GetDeviceSummary(), c.summary) << c.score;
    }
}

TEST_F(DeviceInfoTest, DetailListsEveryFigureInOrderAndEndsWithoutLineEnd) {
    figures.deviceModel = "Pixel";
    figures.systemMemorySize = 3000;
    figures.supportsShadows = true;
    const std::string detail = DeviceInfo::ShowDetail();
    // Searching backwards from position 0 can match at the very start alone, so this checks the
    // beginning of the text. An empty figure still gets its line.
    EXPECT_EQ(detail.rfind("deviceModel : Pixel\ndeviceName : \n", 0), 0u);
    EXPECT_NE(detail.find("supportsShadows 陰影支持: True\nsupportsSparseTextures 稀疏紋理: False\n"), std::string::npos);
    const std::string tail = "systemMemorySize 系統記憶體: 3000";
    EXPECT_EQ(detail.substr(detail.size() - tail.size()), tail);
    // 26 line ends separate 27 lines, and the last line has none after it.
    EXPECT_EQ(std::count(detail.begin(), detail.end(), '\n'), 26);
}

}  // namespace
