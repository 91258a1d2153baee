#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/RoutineRunner.h"
#include "engine/Time.h"
#include "engine/EngineFixture.h"

using engine::Routine;
using engine::RoutineHandle;

namespace {

class Host : public engine::Component {};

struct Op final : engine::AsyncOperation {
    bool done = false;
    bool IsDone() const override { return done; }
};

struct Custom final : engine::YieldObject {};

class RoutineTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = engine::GameObject::Create("host")->AddComponent<Host>();
    }
    // Records the frame (1-based) in which each mark is written.
    void Mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(engine->time().frameCount())); }

    Host* host = nullptr;
    std::vector<std::string> marks;
};

using Marks = std::vector<std::string>;

}  // namespace

TEST_F(RoutineTest, EachWaitInstructionResumesInTheRightFrame) {
    auto op = std::make_shared<Op>();
    bool flag = false;
    auto body = [&]() -> Routine {
        Mark("start");
        co_yield engine::NextFrame{};
        Mark("next");
        co_yield engine::WaitSeconds{0.3f};
        Mark("seconds");
        co_yield engine::WaitCondition{[&] { return flag; }};
        Mark("until");
        co_yield std::shared_ptr<engine::AsyncOperation>(op);
        Mark("op");
        co_yield std::make_shared<Custom>();
        Mark("custom");
        co_yield engine::WaitRealSeconds{0.2f};
        Mark("realtime");
    };
    RoutineHandle h = host->StartRoutine(body());
    EXPECT_EQ(marks, (Marks{"start@0"}));  // first step runs inside StartRoutine
    Frames(1);                              // 1: next; waits until time 0.4
    Frames(3);                              // 2,3,4: seconds at frame 4 (time 0.4)
    EXPECT_EQ(marks, (Marks{"start@0", "next@1", "seconds@4"}));
    Frames(2);
    flag = true;
    Frames(1);  // 7: until
    op->done = true;
    Frames(1);  // 8: op
    Frames(1);  // 9: custom
    EXPECT_FALSE(h.IsDone());
    Frames(2);  // 10, 11: realtime 0.2 s after frame 9
    EXPECT_EQ(marks,
              (Marks{"start@0", "next@1", "seconds@4", "until@7", "op@8", "custom@9", "realtime@11"}));
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(engine->routines().Count(), 0u);
}

TEST_F(RoutineTest, ScaledAndRealTimeWaitsFollowTheTimeScale) {
    engine->time().SetTimeScale(0.5);
    auto scaled = [&]() -> Routine {
        co_yield engine::WaitSeconds{0.2f};
        Mark("scaled");
    };
    auto real = [&]() -> Routine {
        co_yield engine::WaitRealSeconds{0.2f};
        Mark("real");
    };
    host->StartRoutine(scaled());
    host->StartRoutine(real());
    Frames(4);
    EXPECT_EQ(marks, (Marks{"real@2", "scaled@4"}));
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdateAndHooks) {
    engine->AddFrameHook(engine::FramePhase::Render, [&] { Mark("render"); });
    auto body = [&]() -> Routine {
        co_yield engine::WaitEndOfFrame{};
        Mark("end");
        co_yield engine::WaitEndOfFrame{};
        Mark("end");
    };
    host->StartRoutine(body());
    Frames(2);
    EXPECT_EQ(marks, (Marks{"render@1", "end@1", "render@2", "end@2"}));
}

namespace {
Routine Inner(std::vector<std::string>& out, int frames) {
    out.push_back("inner begins");
    for (int i = 0; i < frames; ++i) co_yield engine::NextFrame{};
    out.push_back("inner ends");
}
Routine Outer(std::vector<std::string>& out) {
    out.push_back("outer begins");
    co_yield Inner(out, 2);
    out.push_back("outer goes on");
    co_yield Inner(out, 0);
    out.push_back("outer ends");
}
}  // namespace

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
    std::vector<std::string> out;
    RoutineHandle h = host->StartRoutine(Outer(out));
    EXPECT_EQ(out, (Marks{"outer begins", "inner begins"}));
    Frames(1);
    EXPECT_EQ(out.size(), 2u);
    Frames(1);  // inner's last step: the outer one goes on in the same step
    EXPECT_EQ(out, (Marks{"outer begins", "inner begins", "inner ends", "outer goes on", "inner begins",
                          "inner ends", "outer ends"}));
    EXPECT_TRUE(h.IsDone());
}

TEST_F(RoutineTest, WaitingOnAnotherRoutinesHandle) {
    auto worker = [&]() -> Routine {
        co_yield engine::NextFrame{};
        co_yield engine::NextFrame{};
        Mark("worker done");
    };
    RoutineHandle w = host->StartRoutine(worker());
    auto waiter = [&]() -> Routine {
        co_yield w.Operation();
        Mark("waiter resumed");
    };
    host->StartRoutine(waiter());
    Frames(3);
    EXPECT_EQ(marks, (Marks{"worker done@2", "waiter resumed@2"}));  // the waiter comes later in the list
}

TEST_F(RoutineTest, StopOneStopAllAndDestroyedOwner) {
    int a = 0, b = 0, c = 0;
    auto loop = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_yield engine::NextFrame{};
        }
    };
    RoutineHandle ha = host->StartRoutine(loop(a));
    RoutineHandle hb = host->StartRoutine(loop(b));
    auto* other = engine::GameObject::Create("other")->AddComponent<Host>();
    RoutineHandle hc = other->StartRoutine(loop(c));
    Frames(1);
    ha.Stop();
    EXPECT_TRUE(ha.IsDone());
    Frames(1);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    host->StopAllRoutines();
    EXPECT_TRUE(hb.IsDone());
    Frames(1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 4);
    engine::Object::Destroy(other->gameObject());
    EXPECT_TRUE(hc.IsDone());
    Frames(1);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(engine->routines().Count(), 0u);
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAfterThatStep) {
    int steps = 0;
    RoutineHandle self;
    auto body = [&]() -> Routine {
        ++steps;
        co_yield engine::NextFrame{};
        ++steps;
        self.Stop();
        co_yield engine::NextFrame{};
        ++steps;
    };
    self = host->StartRoutine(body());
    Frames(3);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(self.IsDone());
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    int other = 0;
    auto failing = [&]() -> Routine {
        co_yield engine::NextFrame{};
        throw std::runtime_error("download broke");
    };
    auto fine = [&]() -> Routine {
        for (;;) {
            ++other;
            co_yield engine::NextFrame{};
        }
    };
    RoutineHandle h = host->StartRoutine(failing());
    host->StartRoutine(fine());
    Frames(2);
    EXPECT_TRUE(h.IsDone());
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "download broke"));
    EXPECT_EQ(other, 3);
}

TEST_F(RoutineTest, EmptyRoutineAndEmptyHandleAreDone) {
    EXPECT_TRUE(host->StartRoutine(Routine()).IsDone());
    EXPECT_TRUE(RoutineHandle().IsDone());
    EXPECT_TRUE(RoutineHandle().Operation()->IsDone());
    auto quick = []() -> Routine { co_return; };
    EXPECT_TRUE(host->StartRoutine(quick()).IsDone());
}

// Slots of ended routines are reused: handles taken earlier must keep
// reading done and must not reach the routine that took the slot over.
TEST_F(RoutineTest, OldHandlesDoNotReachRoutinesInReusedSlots) {
    int steps = 0;
    auto forever = [&steps]() -> Routine {
        for (;;) {
            ++steps;
            co_yield engine::NextFrame{};
        }
    };
    auto once = []() -> Routine { co_yield engine::NextFrame{}; };
    RoutineHandle ended = host->StartRoutine(once());
    RoutineHandle stopped = host->StartRoutine(forever());
    auto endedOp = ended.Operation();
    stopped.Stop();
    engine->RunFrames(1, 0.1);  // both leave the lists; their slots are free
    ASSERT_TRUE(ended.IsDone());

    RoutineHandle a = host->StartRoutine(forever());
    RoutineHandle b = host->StartRoutine(forever());
    const int base = steps;
    for (const RoutineHandle& old : {ended, stopped}) {
        EXPECT_TRUE(old.IsDone());
        EXPECT_FALSE(old == a || old == b);
        old.Stop();
    }
    EXPECT_TRUE(endedOp->IsDone());
    EXPECT_FALSE(a.IsDone());
    EXPECT_FALSE(b.IsDone());
    engine->RunFrames(1, 0.1);
    EXPECT_EQ(steps, base + 2);
    EXPECT_EQ(engine->routines().Count(), 2u);

    // Handles outlive the engine that ran them.
    auto aOp = a.Operation();
    engine.reset();
    EXPECT_TRUE(a.IsDone());
    EXPECT_TRUE(aOp->IsDone());
    b.Stop();
}

namespace {
Routine OneFrame(std::vector<std::string>& out, std::string name) {
    out.push_back(name);
    co_yield engine::NextFrame{};
}
}  // namespace

// Routines keep their start order in every frame whatever path their step
// takes (one-frame waits, zero-second waits, nested routines, custom
// objects), and one started during a frame joins at the end from the next
// frame on.
TEST_F(RoutineTest, StepOrderIsStartOrderOnEveryPath) {
    std::vector<std::string> order;
    auto plain = [&](std::string name) -> Routine {
        for (;;) {
            order.push_back(name);
            co_yield engine::NextFrame{};
        }
    };
    auto timed = [&](std::string name) -> Routine {
        for (int i = 0;; ++i) {
            order.push_back(name);
            if (i % 2) co_yield engine::NextFrame{};
            else co_yield engine::WaitSeconds{0.0f};
        }
    };
    auto nesting = [&](std::string name) -> Routine {
        for (;;) {
            order.push_back(name);
            co_yield OneFrame(order, name + "'");
        }
    };
    auto custom = [&](std::string name) -> Routine {
        for (;;) {
            order.push_back(name);
            co_yield std::make_shared<Custom>();
            order.push_back(name);
            co_yield engine::NextFrame{};
        }
    };
    auto starter = [&](std::string name) -> Routine {
        order.push_back(name);
        co_yield engine::NextFrame{};
        for (;;) {
            order.push_back(name);
            if (engine->time().frameCount() == 1) host->StartRoutine(plain("late"));  // first step runs at once
            co_yield engine::NextFrame{};
        }
    };
    host->StartRoutine(plain("a"));
    host->StartRoutine(timed("b"));
    host->StartRoutine(nesting("c"));
    host->StartRoutine(custom("d"));
    host->StartRoutine(starter("e"));
    EXPECT_EQ(order, (Marks{"a", "b", "c", "c'", "d", "e"}));  // first steps at the start
    order.clear();
    Frames(1);
    // The nested routine ends, the outer one goes on and nests a new one in the same step.
    EXPECT_EQ(order, (Marks{"a", "b", "c", "c'", "d", "e", "late"}));
    for (int frame = 2; frame <= 4; ++frame) {
        order.clear();
        Frames(1);
        EXPECT_EQ(order, (Marks{"a", "b", "c", "c'", "d", "e", "late"})) << "frame " << frame;
    }
}

// A value handed back is let go once the routine asks for a plain frame,
// as it would be if nothing were kept between steps.
TEST_F(RoutineTest, YieldedObjectIsReleasedByTheNextFrameWait) {
    std::weak_ptr<Custom> seen;
    auto body = [&]() -> Routine {
        auto object = std::make_shared<Custom>();
        seen = object;
        co_yield std::move(object);
        co_yield engine::NextFrame{};
        co_yield engine::NextFrame{};
    };
    RoutineHandle h = host->StartRoutine(body());
    EXPECT_FALSE(seen.expired());  // held as the wait of the first step
    Frames(1);
    EXPECT_TRUE(seen.expired());
    EXPECT_FALSE(h.IsDone());
}

// Routines leaving the list leave holes that are squeezed out once there
// are enough of them; the ones left must keep their order and stay
// reachable through their handles.
TEST_F(RoutineTest, ListKeepsOrderAndHandlesAcrossSqueezes) {
    constexpr int kCount = 40;
    std::vector<int> order;
    std::vector<RoutineHandle> handles(kCount);
    auto body = [&](int id) -> Routine {
        for (int step = 0;; ++step) {
            order.push_back(id);
            if (id % 2 && step == 2) co_return;  // odd ones end in frame 2
            co_yield engine::NextFrame{};
        }
    };
    for (int i = 0; i < kCount; ++i) handles[i] = host->StartRoutine(body(i));
    Frames(2);  // the odd ones leave: 20 holes in 40
    std::vector<int> even;
    for (int i = 0; i < kCount; i += 2) even.push_back(i);
    order.clear();
    Frames(1);
    EXPECT_EQ(order, even);
    EXPECT_EQ(engine->routines().Count(), even.size());

    handles[30].Stop();  // between frames, after the squeeze
    handles[2].Stop();
    order.clear();
    Frames(1);
    std::vector<int> left;
    for (int i : even)
        if (i != 30 && i != 2) left.push_back(i);
    EXPECT_EQ(order, left);
    EXPECT_TRUE(handles[30].IsDone());
    EXPECT_FALSE(handles[28].IsDone());
    EXPECT_EQ(engine->routines().Count(), left.size());
}

// A step that stops routines before and after it in the same frame: the
// later one runs no further step, the earlier one's step of this frame
// stands; both free their frames at once.
TEST_F(RoutineTest, StopsFromAStepReachBothSidesOfTheList) {
    std::vector<std::string> order;
    bool firstFreed = false, lastFreed = false;
    RoutineHandle first, last;
    auto looping = [&](std::string name, bool* freed) -> Routine {
        struct Flag {
            bool* freed;
            ~Flag() { *freed = true; }
        } flag{freed};
        for (;;) {
            order.push_back(name);
            co_yield engine::NextFrame{};
        }
    };
    auto stopper = [&]() -> Routine {
        for (;;) {
            order.push_back("stopper");
            if (engine->time().frameCount() == 2) {
                first.Stop();
                last.Stop();
                EXPECT_TRUE(firstFreed);
                EXPECT_TRUE(lastFreed);
            }
            co_yield engine::NextFrame{};
        }
    };
    first = host->StartRoutine(looping("first", &firstFreed));
    host->StartRoutine(stopper());
    last = host->StartRoutine(looping("last", &lastFreed));
    order.clear();
    Frames(2);
    EXPECT_EQ(order, (Marks{"first", "stopper", "last", "first", "stopper"}));
    order.clear();
    Frames(1);
    EXPECT_EQ(order, (Marks{"stopper"}));
    EXPECT_EQ(engine->routines().Count(), 1u);
}

// A step that stops the routine after it and starts enough routines to move
// the list: the pass goes on from the right entry, skips the stopped one,
// and the new ones first wait for the next frame.
TEST_F(RoutineTest, StepThatGrowsTheListAndStopsItsNeighbour) {
    std::vector<std::string> order;
    int startedSteps = 0;
    RoutineHandle neighbour;
    auto plain = [&](std::string name) -> Routine {
        for (;;) {
            order.push_back(name);
            co_yield engine::NextFrame{};
        }
    };
    auto counted = [&]() -> Routine {
        for (;;) {
            ++startedSteps;
            co_yield engine::NextFrame{};
        }
    };
    auto grower = [&]() -> Routine {
        co_yield engine::NextFrame{};
        for (;;) {
            order.push_back("grower");
            if (engine->time().frameCount() == 1) {
                neighbour.Stop();
                for (int i = 0; i < 5000; ++i) host->StartRoutine(counted());
            }
            co_yield engine::NextFrame{};
        }
    };
    host->StartRoutine(plain("a"));
    host->StartRoutine(grower());
    neighbour = host->StartRoutine(plain("b"));
    host->StartRoutine(plain("c"));
    order.clear();
    Frames(1);
    EXPECT_EQ(order, (Marks{"a", "grower", "c"}));
    EXPECT_EQ(startedSteps, 5000);  // first steps only, at their start
    EXPECT_TRUE(neighbour.IsDone());
    order.clear();
    Frames(1);
    EXPECT_EQ(order, (Marks{"a", "grower", "c"}));
    EXPECT_EQ(startedSteps, 10000);
    EXPECT_EQ(engine->routines().Count(), 5003u);
}

// Stopping everything from inside a step, on each path a step can come from
// (the plain frame pass, a timed wait's slow pass, a routine's first step at
// its start): every routine ends, the stopping step runs to its next wait,
// each frame is freed once and only after its step returned, and routines
// started afterwards run normally.
TEST_F(RoutineTest, StoppingEverythingFromInsideAStep) {
    enum class From { FramePass, TimedWait, FirstStep };
    for (From from : {From::FramePass, From::TimedWait, From::FirstStep}) {
        SCOPED_TRACE(static_cast<int>(from));
        int freed = 0;
        int afterStop = 0;
        bool inside = false;
        // Only frames whose step is running when everything stops check.
        struct Freed {
            int* count;
            bool* inside;
            ~Freed() {
                if (inside) {
                    EXPECT_FALSE(*inside) << "a frame was freed while its step ran";
                }
                ++*count;
            }
        };
        auto looping = [&]() -> Routine {
            Freed f{&freed, nullptr};
            for (;;) co_yield engine::NextFrame{};
        };
        auto stopper = [&]() -> Routine {
            Freed f{&freed, &inside};
            if (from == From::TimedWait) co_yield engine::WaitSeconds{0.01f};
            else if (from == From::FramePass) co_yield engine::NextFrame{};
            inside = true;
            engine->routines().StopEverything();
            ++afterStop;
            inside = false;
            co_yield engine::NextFrame{};
            ++afterStop;  // never reached: the routine was stopped
        };
        // A coroutine lambda must outlive its frames: named, not temporary.
        auto starter = [&]() -> Routine {
            Freed f{&freed, &inside};
            for (;;) {
                co_yield engine::NextFrame{};
                host->StartRoutine(stopper());
            }
        };
        host->StartRoutine(looping());
        if (from == From::FirstStep) {
            host->StartRoutine(starter());
        } else {
            host->StartRoutine(stopper());
        }
        host->StartRoutine(looping());
        Frames(3);
        EXPECT_EQ(afterStop, 1);
        EXPECT_EQ(freed, 4 - (from != From::FirstStep));
        EXPECT_EQ(engine->routines().Count(), 0u);
        int later = 0;
        auto counting = [&]() -> Routine {
            for (;;) {
                ++later;
                co_yield engine::NextFrame{};
            }
        };
        auto handle = host->StartRoutine(counting());
        Frames(2);
        EXPECT_EQ(later, 3);
        handle.Stop();
    }
}
