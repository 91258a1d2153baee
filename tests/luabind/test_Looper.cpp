/*
 * Drives the script runtime frame by frame through a Looper and checks what frame events and
 * routines do at each step. Scripts append words to a global table named log, the tests advance
 * time with Frames, and Log joins the words so that order and count are compared in one string.
 * Errors raised in handlers or routines do not reach the C++ caller; they are gathered from the
 * state's log handler instead. The last test shows that a Looper cannot be built on a state that
 * was never started.
 */
#include "luabind/Looper.h"

#include "LuaFixture.h"

namespace {

using luabind_test::LuaFixture;

class LooperTest : public LuaFixture {
protected:
    // The order matters: the search path is added before Start, and the Looper comes last because
    // its constructor throws on a state that has not been started.
    void SetUp() override {
        LuaFixture::SetUp();
        state->SetLogHandler([this](luabind::LogLevel level, std::string_view text) {
            if (level == luabind::LogLevel::Error) errors.emplace_back(text);
        });
        state->AddSearchPath(luabind_test::ContentLua().string());
        state->Start();
        looper = std::make_unique<luabind::Looper>(*state);
    }
    // One frame is Update followed by LateUpdate. FixedUpdate is not part of it, so a test that
    // needs it calls it directly.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            looper->Update(dt);
            looper->LateUpdate();
        }
    }
    // Needs a script to have created the global log table first.
    std::string Log() { return EvalString("return table.concat(log, ' ')"); }

    std::unique_ptr<luabind::Looper> looper;
    std::vector<std::string> errors;
};

TEST_F(LooperTest, EventsFireInFrameOrder) {
    state->DoString(R"(
        log = {}
        local obj = { name = 'obj' }
        function obj:OnUpdate() log[#log + 1] = 'u:' .. self.name .. luabind.time.frameCount end
        local function late() log[#log + 1] = 'late' end
        local function fixed() log[#log + 1] = 'fixed' .. luabind.time.fixedDeltaTime end
        FrameEvents.OnUpdate:Add(obj.OnUpdate, obj)
        FrameEvents.OnUpdate:Add(obj.OnUpdate, obj)   -- added once only
        FrameEvents.OnLateUpdate:Add(late)
        FrameEvents.OnFixedUpdate:Add(fixed)
        function stopLate() FrameEvents.OnLateUpdate:Remove(late) end
    )");
    // Runs before any frame, so its entry comes first. The two frames then give u:obj1 late u:obj2
    // late, and after stopLate the third adds only u:obj3.
    looper->FixedUpdate(0.5f);
    Frames(2);
    state->Call("stopLate");
    Frames(1);
    EXPECT_EQ(Log(), "fixed0.5 u:obj1 late u:obj2 late u:obj3");
}

TEST_F(LooperTest, FailingHandlerIsLoggedAndOthersStillRun) {
    state->DoString(R"(
        log = {}
        FrameEvents.OnUpdate:Add(function() error('handler broke') end)
        FrameEvents.OnUpdate:Add(function() log[#log + 1] = 'ran' end)
    )");
    Frames(2);
    EXPECT_EQ(Log(), "ran ran");
    // One error for each of the two frames: a failing handler stays registered and is called
    // again.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("handler broke"), std::string::npos);
}

TEST_F(LooperTest, HandlersRemovedWhileFiringStopAtOnce) {
    state->DoString(R"(
        log = {}
        local second
        local function first() log[#log + 1] = 'first' FrameEvents.OnUpdate:Remove(second) end
        second = function() log[#log + 1] = 'second' end
        FrameEvents.OnUpdate:Add(first)
        FrameEvents.OnUpdate:Add(second)
    )");
    // first removes second before its turn in the very first frame, so second never logs, not even
    // once.
    Frames(2);
    EXPECT_EQ(Log(), "first first");
}

TEST_F(LooperTest, RoutinesWaitFramesAndSeconds) {
    state->DoString(R"(
        log = {}
        Routine.Start(function(tag)
            log[#log + 1] = tag .. luabind.time.frameCount
            Routine.WaitFrames(2)
            log[#log + 1] = 'frames' .. luabind.time.frameCount
            Routine.WaitSeconds(0.5)
            log[#log + 1] = 'seconds' .. luabind.time.frameCount
            Routine.WaitCondition(function() return ready end)
            log[#log + 1] = 'until' .. luabind.time.frameCount
        end, 'start')
    )");
    Frames(7);  // frame 2 + 0.5 s of 0.1 s frames = frame 7
    // start0 shows that Routine.Start runs the function at once, up to its first wait, before any
    // frame has passed.
    EXPECT_EQ(Log(), "start0 frames2 seconds7");
    state->DoString("ready = true");
    Frames(1);
    EXPECT_EQ(Log(), "start0 frames2 seconds7 until8");
}

TEST_F(LooperTest, RoutinesStopAndReportErrors) {
    state->DoString(R"(
        log = {}
        local r = Routine.Start(function() while true do log[#log + 1] = 'tick' Routine.WaitFrames(1) end end)
        Routine.Start(function() Routine.WaitFrames(1) error('routine broke') end)
        function stop() Routine.Stop(r) return Routine.IsRunning(r) end
    )");
    // The first tick is logged inside Routine.Start and these two frames add two more. After stop,
    // the later frames add none, which leaves three.
    Frames(2);
    EXPECT_FALSE(state->CallResults("stop")[0].AsBool());
    Frames(2);
    EXPECT_EQ(Log(), "tick tick tick");
    // Unlike a failing event handler, a routine that fails is finished, so four frames report it
    // once.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("routine broke"), std::string::npos);
    EXPECT_NE(ErrorOf("Routine.WaitFrames(1)").find("called outside a routine"), std::string::npos);
}

TEST_F(LooperTest, UpdateRunsCollectionSteps) {
    state->DoString("for i = 1, 20000 do local t = { i } end");
    // Measured while the 20000 dropped tables may still be uncollected; the frames alone have to
    // bring the figure below it.
    const std::size_t before = state->MemoryUsed();
    looper->SetGcStepSize(1000);
    Frames(20);
    EXPECT_LT(state->MemoryUsed(), before);
}

TEST(LooperWithoutRuntime, NeedsTheStartupScript) {
    luabind::State state;
    EXPECT_THROW(luabind::Looper looper(state), luabind::Error);
}

}  // namespace
