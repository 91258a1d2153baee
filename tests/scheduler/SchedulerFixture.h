// A fresh engine and a fresh scheduler per test, with a journal that records
// in which frame a routine did what, and how each routine ended.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "scheduler/Coroutines.h"

namespace testing_support {

using Marks = std::vector<std::string>;
using Causes = std::vector<orv::ENotifyCause>;

struct Journal {
    const engine::Time* time = nullptr;
    Marks marks;
    Causes causes;

    int frame() const { return static_cast<int>(time->frameCount()); }
    // Records "what@frame".
    void Mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(frame())); }
    // A notification that records each end's cause.
    orv::CoroutineNotify Recorder() {
        return [this](orv::CoroutineInfo&, orv::ENotifyCause cause) { causes.push_back(cause); };
    }
};

// Marks "name<i>" at its i-th step (from 0), one frame between steps.
inline engine::Routine Stepper(Journal& journal, std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
        journal.Mark(name + std::to_string(i));
        co_yield engine::NextFrame{};
    }
}

class SchedulerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        orv::Coroutines::ResetForTests();
        journal.time = &engine->time();
    }
    void TearDown() override {
        orv::Coroutines::ResetForTests();
        EngineTest::TearDown();
    }

    Journal journal;
};

}  // namespace testing_support
