// RoleController: the animation chosen from state, direction and action, the
// frame step (one-shot actions, the held dead frame, direction and flag
// changes), mirrored directions, building the picture from the archives
// with missing and broken parts, and colour trials.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/EngineFixture.h"
#include "rolepic/JmaIndex.h"
#include "rolepic/JmpWriter.h"
#include "rolepic/JmxaWriter.h"
#include "rolepic/RoleController.h"
#include "rolepic/RolePicManager.h"
#include "rolepic/RolepicTestSupport.h"

using orv::EAnimationTrigger;
using orv::ERolePart;
using orv::RoleController;

namespace {

constexpr uint16_t kBody = 5, kOtherBody = 6, kStandingBody = 7, kHair = 8, kBrokenHair = 9;
constexpr int kSize = 20;
constexpr uint8_t kBodyValue = 50, kHairValue = 40;

// Every animation that is not a mirrored direction has three 20 x 20 frames
// with a 6 x 6 block at (2, 2); the dead animation 27 has four frames whose
// block is 10, 11, 12, 13 rows high.
std::vector<uint8_t> BodyBlob(uint8_t red) {
    orv::tools::JmpWriter w;
    w.SetColor(kBodyValue, red, 100, 50);
    for (int a = 0; a <= 57; ++a) {
        if (orv::Jmp::GetAnimationMirrorId(a, false) != a) continue;
        const int count = a == 27 ? 4 : 3;
        for (int f = 0; f < count; ++f)
            w.AddFrame(a, orv::tools::MakeFrame(kSize, kSize, 2, 2, 6, a == 27 ? 10 + f : 6, kBodyValue));
    }
    return w.JmpData();
}

std::vector<uint8_t> BodyJxt() {
    orv::tools::JmpWriter w;
    for (int a = 0; a <= 57; ++a) {
        if (orv::Jmp::GetAnimationMirrorId(a, false) != a) continue;
        for (int f = 0; f < (a == 27 ? 4 : 3); ++f) w.AddFrame(a, orv::tools::MakeFrame(kSize, kSize, 2, 2, 6, 6, 1));
    }
    return w.JxtData();
}

// A body that can only stand: two frames of animation 8.
orv::tools::JmxaEntry StandingBody() {
    orv::tools::JmpWriter w;
    w.SetColor(kBodyValue, 200, 100, 50);
    for (int f = 0; f < 2; ++f) w.AddFrame(8, orv::tools::MakeFrame(kSize, kSize, 2, 2, 6, 6, kBodyValue));
    return {ERolePart::Body, kStandingBody, w.JmpData(), w.JxtData()};
}

// Hair: one frame of the standing animation facing down, a 2 x 2 block at (10, 10).
orv::tools::JmxaEntry Hair() {
    orv::tools::JmpWriter w;
    w.SetColor(kHairValue, 10, 200, 10);
    w.AddFrame(12, orv::tools::MakeFrame(kSize, kSize, 10, 10, 2, 2, kHairValue));
    return {ERolePart::Hair, kHair, w.JmpData(), w.JxtData()};
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class RoleControllerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        orv::RolePicManager::Reset();
        const auto folder = dir / "persistent";
        std::filesystem::create_directories(folder / "Jma");
        std::vector<uint8_t> brokenJxt(80, 0);
        brokenJxt[12] = 1;
        WriteFile(folder / "Jma" / orv::JmaFileName(1),
                                orv::tools::WriteJmxa(1, {{ERolePart::Body, kBody, BodyBlob(200), BodyJxt()},
                                                          {ERolePart::Body, kOtherBody, BodyBlob(90), BodyJxt()},
                                                          StandingBody(), Hair(),
                                                          {ERolePart::Hair, kBrokenHair, {1, 2, 3}, brokenJxt}}));
        orv::RolePicManager::SetPersistentDataPath(folder);
        orv::RolePicManager::Init();
    }
    void TearDown() override {
        orv::RolePicManager::Reset();
        EngineTest::TearDown();
    }

    // The controller with the body built.
    void Build(uint16_t body = kBody) {
        role.bodyId = body;
        ASSERT_TRUE(role.UpdateJMP().rebuilt);
    }
    // One frame step at the next due time; returns the animation chosen.
    int Step() {
        role.Update(now);
        now += RoleController::frameInterval;
        return role.animationId;
    }
    // Rows of the texture that hold a drawn pixel.
    int DrawnRows() const {
        const engine::Texture2D* t = role.texture();
        int rows = 0;
        for (int y = 0; y < t->height(); ++y) {
            bool any = false;
            for (int x = 0; x < t->width(); ++x) any = any || t->GetPixel32(x, y).r != 0;
            rows += any ? 1 : 0;
        }
        return rows;
    }
    // Columns (from the left) of the texture that hold a drawn pixel.
    std::vector<int> DrawnColumns() const {
        const engine::Texture2D* t = role.texture();
        std::vector<int> columns;
        for (int x = 0; x < t->width(); ++x) {
            bool any = false;
            for (int y = 0; y < t->height(); ++y) any = any || t->GetPixel32(x, y).r != 0;
            if (any) columns.push_back(x);
        }
        return columns;
    }

    RoleController role;
    double now = 0;
};

TEST(RoleControllerChoice, StateDirectionAndActionChooseTheAnimation) {
    struct Case {
        const char* name;
        std::function<void(RoleController&)> set;
        int expected;
    };
    const Case cases[] = {
        {"moving, direction 3", [](RoleController& r) { r.SetDirection(3); r.SetIsMoving(true); }, 3},
        {"sitting, direction 3", [](RoleController& r) { r.SetDirection(3); r.SetIsSitting(true); }, 47},
        {"sitting, direction 7", [](RoleController& r) { r.SetDirection(7); r.SetIsSitting(true); }, 49},
        {"riding, direction 3", [](RoleController& r) { r.SetDirection(3); r.SetIsRiding(true); }, 21},
        {"standing, direction 3", [](RoleController& r) { r.SetDirection(3); }, 11},
        {"hello, direction 3", [](RoleController& r) { r.SetDirection(3); r.Hello(); }, 53},
        {"hello while moving", [](RoleController& r) { r.SetDirection(3); r.SetIsMoving(true); r.Hello(); }, 3},
        {"sitting beats riding and moving",
         [](RoleController& r) { r.SetIsMoving(true); r.SetIsRiding(true); r.SetIsSitting(true); }, 46},
        {"riding beats moving", [](RoleController& r) { r.SetIsMoving(true); r.SetIsRiding(true); }, 18},
        {"battle actions are ignored outside battle", [](RoleController& r) { r.SetDirection(2); r.Block(); }, 10},
        {"battle, dead", [](RoleController& r) { r.SetInBattle(true); r.SetDirection(1); r.SetIsDead(true); }, 27},
        {"battle, dead beats jumping and actions",
         [](RoleController& r) { r.SetInBattle(true); r.SetDirection(1); r.SetIsJumping(true); r.SetIsDead(true); r.Hit(); }, 27},
        {"battle, jumping beats actions",
         [](RoleController& r) { r.SetInBattle(true); r.SetIsJumping(true); r.MagicAttack(); }, 32},
        {"battle, block", [](RoleController& r) { r.SetInBattle(true); r.SetDirection(1); r.Block(); }, 29},
        {"battle, hit", [](RoleController& r) { r.SetInBattle(true); r.SetDirection(1); r.Hit(); }, 31},
        {"battle, one-hand", [](RoleController& r) { r.SetInBattle(true); r.SetDirection(1); r.OneHandAttack(); }, 35},
        {"battle, two-hand", [](RoleController& r) { r.SetInBattle(true); r.SetDirection(1); r.TwoHandAttack(); }, 39},
        {"battle, magic", [](RoleController& r) { r.SetInBattle(true); r.SetDirection(1); r.MagicAttack(); }, 43},
        {"battle, range", [](RoleController& r) { r.SetInBattle(true); r.SetDirection(1); r.RangeAttack(); }, 45},
        {"battle, idle", [](RoleController& r) { r.SetInBattle(true); r.SetDirection(1); }, 17},
        {"battle ignores hello, sitting and moving",
         [](RoleController& r) { r.SetInBattle(true); r.SetIsSitting(true); r.SetIsMoving(true); r.Hello(); }, 16},
    };
    for (const Case& c : cases) {
        RoleController role;
        c.set(role);
        EXPECT_EQ(role.ChooseAnimation(), c.expected) << c.name;
    }
}

TEST_F(RoleControllerTest, FramesStepFiveTimesASecondAndNothingHappensWithoutAPicture) {
    role.Update(0);
    EXPECT_EQ(role.animationId, 8);  // chosen and stored even without a picture
    EXPECT_EQ(role.animationFrame, 0);
    Build();
    role.Update(1.0);
    EXPECT_EQ(role.animationFrame, 1);
    role.Update(1.1);  // not yet due
    EXPECT_EQ(role.animationFrame, 1);
    role.Update(1.2);
    EXPECT_EQ(role.animationFrame, 2);
    EXPECT_DOUBLE_EQ(role.animationTime, 1.2 + RoleController::frameInterval);
    role.Update(1.4);  // the third of three frames: back to the first
    EXPECT_EQ(role.animationFrame, 0);
    EXPECT_TRUE(role.frameShown());
    const auto drawn = role.texture()->GetPixel32(2, kSize - 1 - 2);  // the block's top-left pixel
    EXPECT_EQ(drawn.r, 200);
    EXPECT_EQ(drawn.g, 100);
    EXPECT_EQ(drawn.b, 50);
}

TEST_F(RoleControllerTest, AOneHandAttackPlaysOnceAndReturnsToTheBattleStance) {
    Build();
    role.SetInBattle(true);
    role.SetDirection(1);
    role.OneHandAttack();
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(Step());
    EXPECT_EQ(ids, (std::vector<int>{35, 35, 35, 17, 17}));
    EXPECT_EQ(role.animationTrigger(), EAnimationTrigger::None);
}

TEST_F(RoleControllerTest, AHelloWhileMovingPlaysTheWalkAndIsClearedAtItsEnd) {
    Build();
    role.SetDirection(3);
    role.SetIsMoving(true);
    role.Hello();
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(role.animationTrigger(), EAnimationTrigger::Hello);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(role.animationTrigger(), EAnimationTrigger::None);
    role.SetIsMoving(false);
    EXPECT_EQ(Step(), 11);  // standing: the hello did not wait for the walk to stop
}

TEST_F(RoleControllerTest, TheDeadAnimationHoldsItsLastFrame) {
    Build();
    role.SetInBattle(true);
    role.SetDirection(1);
    role.SetIsDead(true);
    std::vector<int> heights;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Step(), 27);
        heights.push_back(DrawnRows());
    }
    EXPECT_EQ(heights, (std::vector<int>{10, 11, 12, 13, 13, 13, 13}));
    EXPECT_EQ(role.shownFrame(), 3);
    // Leaving battle with the flag still set does not freeze the stance.
    role.SetInBattle(false);
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        Step();
        frames.push_back(role.animationFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(RoleControllerTest, AnAnimationThePictureLacksEndsAtOnce) {
    Build(kStandingBody);
    Step();
    ASSERT_TRUE(role.frameShown());
    role.SetInBattle(true);
    role.SetIsDead(false);
    role.OneHandAttack();
    EXPECT_EQ(Step(), 34);
    EXPECT_FALSE(role.frameShown());  // nothing to draw: the texture keeps the last frame
    EXPECT_EQ(role.animationTrigger(), EAnimationTrigger::None);
    EXPECT_EQ(role.animationFrame, 0);
    EXPECT_EQ(Step(), 16);
}

TEST_F(RoleControllerTest, DirectionKeepsTheFrameAndFlagsAndActionsRestartIt) {
    Build();
    Step();
    Step();
    ASSERT_EQ(role.animationFrame, 2);
    role.SetDirection(2);
    EXPECT_EQ(role.animationFrame, 2);
    EXPECT_EQ(role.animationTime, 0);
    role.Update(now - 0.1);  // due at once, before the interval would end
    EXPECT_EQ(role.animationId, 10);
    EXPECT_EQ(role.animationFrame, 0);  // frame 2 was shown, the last of three
    now = role.animationTime;

    Step();
    ASSERT_EQ(role.animationFrame, 1);
    role.SetIsMoving(false);  // unchanged: nothing restarts
    EXPECT_EQ(role.animationFrame, 1);
    role.SetIsRiding(true);
    EXPECT_EQ(role.animationFrame, 0);
    EXPECT_EQ(role.animationTime, 0);
    Step();
    role.Hello();
    EXPECT_EQ(role.animationFrame, 0);
    EXPECT_EQ(role.animationTime, 0);
}

TEST_F(RoleControllerTest, DirectionsWithoutFramesAreDrawnMirroredFromTheirSource) {
    Build();
    role.SetIsMoving(true);
    role.SetDirection(3);
    Step();
    const std::vector<int> source = DrawnColumns();
    ASSERT_EQ(source, (std::vector<int>{2, 3, 4, 5, 6, 7}));
    role.SetDirection(5);  // shares the frames of direction 3
    Step();
    EXPECT_TRUE(role.frameShown());
    EXPECT_EQ(role.animationId, 5);
    EXPECT_EQ(DrawnColumns(), (std::vector<int>{12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(role.animationFrame, 2);  // counted against the source's three frames
}

TEST_F(RoleControllerTest, BuildingReportsMissingAndBrokenPartsAndKeepsThePreviousCharacter) {
    rolepic_test::LogCapture logs;
    role.bodyId = kBody;
    role.hairId = kHair;
    auto report = role.UpdateJMP();
    ASSERT_TRUE(report.rebuilt);
    EXPECT_TRUE(report.problems.empty());
    engine::Texture2D* first = role.texture();
    ASSERT_NE(first, nullptr);
    const engine::Ref<engine::Texture2D> firstRef(first);
    EXPECT_EQ(first->format(), engine::TextureFormat::RGB24);
    EXPECT_EQ(first->filterMode(), engine::FilterMode::Point);
    EXPECT_EQ(first->width(), kSize);
    role.SetDirection(4);
    role.Update(0);  // standing, facing down: animation 12 with the hair over the body
    EXPECT_EQ(role.texture()->GetPixel32(10, kSize - 1 - 10).g, 200);

    role.hairId = kBrokenHair;
    role.helmId = 77;
    report = role.UpdateJMP();
    EXPECT_TRUE(report.rebuilt);  // the body and the others still make a character
    ASSERT_EQ(report.problems.size(), 2u);
    EXPECT_NE(report.problems[0].find("Hair 9 unreadable"), std::string::npos) << report.problems[0];
    EXPECT_EQ(report.problems[1], "Helm 77 not found");
    Frames(1);  // the replaced texture goes at the end of the frame
    EXPECT_EQ(firstRef.Get(), nullptr);

    const auto picture = role.jmp();
    role.bodyId = 999;
    report = role.UpdateJMP();
    EXPECT_FALSE(report.rebuilt);
    EXPECT_EQ(report.problems.back(), "no body: the previous character stays");
    EXPECT_EQ(role.jmp(), picture);
    EXPECT_NE(role.texture(), nullptr);

    orv::RolePicManager::Clear();  // no index at all: reported, not thrown
    role.bodyId = kBody;
    report = role.UpdateJMP();
    EXPECT_FALSE(report.rebuilt);
    EXPECT_EQ(role.jmp(), picture);
}

TEST_F(RoleControllerTest, ColourTrialsStartFromTheUntintedPalette) {
    Build();
    const orv::KelColor original = role.jmp()->colorTable[kBodyValue];
    role.ColorTint(orv::EColorPart::Skin, 5, 4, 3);  // entries 48..63
    const orv::KelColor& tinted = role.colorTable()[kBodyValue];
    EXPECT_EQ(tinted.r(), std::clamp(original.r() + 25, 5, 250));
    EXPECT_EQ(tinted.g(), original.g());
    EXPECT_EQ(tinted.b(), std::clamp(original.b() - 25, 5, 250));
    role.ColorTint(orv::EColorPart::Skin, 5, 4, 3);  // the same trial again does not add up
    EXPECT_EQ(role.colorTable()[kBodyValue].r(), std::clamp(original.r() + 25, 5, 250));
    EXPECT_EQ(role.jmp()->colorTable[kBodyValue], original);  // the picture keeps its colours
    role.ColorTint(static_cast<orv::EColorPart>(16), 9, 9, 9);  // beyond the palette: ignored
    role.Update(0);
    EXPECT_EQ(role.texture()->GetPixel32(2, kSize - 1 - 2).r, std::clamp(original.r() + 25, 5, 250));

    role.bodyId = kOtherBody;  // a new picture brings its own colours
    ASSERT_TRUE(role.UpdateJMP().rebuilt);
    EXPECT_EQ(role.colorTable()[kBodyValue].r(), 90);
}

}  // namespace
