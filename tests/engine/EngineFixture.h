// A fresh engine per test: its own temporary folders, a manual clock, and a
// log capture. Frames are run with a fixed step; nothing sleeps.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "common/TempDir.h"
#include "engine/Clock.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Settings.h"

namespace testing_support {

inline engine::Settings TestSettings(const TempDir& dir) {
    engine::Settings s;
    s.Set("paths.persistentData", (dir / "persistent").string());
    s.Set("paths.packagedResources", (dir / "streaming").string());
    s.Set("paths.appData", (dir / "data").string());
    s.Set("log.file", false);
    return s;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { MakeEngine(TestSettings(dir)); }
    void TearDown() override { engine.reset(); }

    void MakeEngine(engine::Settings settings) {
        engine.reset();
        auto c = std::make_unique<engine::ManualClock>();
        clock = c.get();
        engine = std::make_unique<engine::Engine>(std::move(settings), std::move(c));
    }
    void Frames(int count, double step = 0.1) { engine->RunFrames(count, step); }

    TempDir dir;
    engine::LogCapture log;
    engine::ManualClock* clock = nullptr;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace testing_support
