// How the unpacker runs one routine from inside another, and a small frame
// loop for programs and tests that have no scheduler.
//
// The program's scheduler is plugged in as a RoutineStarter: it takes a
// routine and steps it once per frame until it ends. With no starter the
// routine is handed back to the caller's runner as a nested routine. Either
// way the caller learns the outcome: an error in the launched routine is
// kept in its RoutineOutcome and rethrown by the caller, so a failed entry
// never reads as a finished pack.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"

namespace orv::packs {

using RoutineStarter = std::function<void(engine::Routine)>;

struct RoutineOutcome {
    bool ended = false;
    std::exception_ptr error;  // set when the routine threw or was dropped unfinished

    void ThrowIfFailed() const {
        if (error) std::rethrow_exception(error);
    }
};

// Shared by the routines of one job. Once `stopped` is set, every routine
// launched with the token ends at its next step without running it, and its
// outcome reads as failed. The launched routine's wrapper holds the token,
// so whatever a job keeps in a type derived from it (the bytes the routines
// read) lives until the last of them is gone.
struct StopToken {
    bool stopped = false;
};

// Returns the routine the caller co_yields: it ends once `routine` has
// ended (run on `starter` when set, else nested), never throwing itself.
// With a starter the launched routine runs on its own, so stopping the
// caller does not stop it: give it the job's token and set the token when
// the caller goes away.
engine::Routine Launch(engine::Routine routine, const RoutineStarter& starter,
                       std::shared_ptr<RoutineOutcome> outcome, std::shared_ptr<const StopToken> stop = nullptr);

// A frame loop: every started routine takes one step per RunFrame, nested
// routines run to their end before their outer one continues (resuming one
// frame later), and any wait instruction counts as one frame. Errors end the
// routine that raised them and are collected in Errors().
class ManualRoutineLoop {
public:
    void Start(engine::Routine routine);
    RoutineStarter Starter() {
        return [this](engine::Routine r) { Start(std::move(r)); };
    }

    // Steps every live routine once; false when none is left.
    bool RunFrame();
    // Runs frames until no routine is left or maxFrames have run; returns
    // the number of frames run.
    int RunUntilIdle(int maxFrames = 1 << 30);

    size_t LiveCount() const { return tasks_.size(); }
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    struct Task {
        std::vector<engine::Routine> stack;  // outer routines below the current one
    };
    std::vector<Task> tasks_;
    std::vector<Task> starting_;  // started during a frame; join the next one
    std::vector<std::string> errors_;
};

// Runs one routine to its end on the calling thread; calls onFrame after
// every frame. An error of the routine is rethrown.
void RunToEnd(engine::Routine routine, const std::function<void()>& onFrame = {});

}  // namespace orv::packs
