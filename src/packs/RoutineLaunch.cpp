#include "packs/RoutineLaunch.h"

#include <stdexcept>
#include <utility>

namespace orv::packs {

namespace {

std::exception_ptr StoppedError() {
    return std::make_exception_ptr(std::runtime_error("routine was stopped before its end"));
}

// Marks the outcome ended when the guarding routine's frame goes away, also
// when a scheduler stops and drops it before its end.
struct EndMark {
    std::shared_ptr<RoutineOutcome> outcome;
    bool finished = false;
    ~EndMark() {
        if (!finished && !outcome->error) outcome->error = StoppedError();
        outcome->ended = true;
    }
};

// Steps `inner` itself so that its error is caught here, handing every
// value it yields on to the runner. A set stop token ends it before the
// step.
engine::Routine Guarded(engine::Routine inner, std::shared_ptr<RoutineOutcome> outcome,
                        std::shared_ptr<const StopToken> stop) {
    // Locals go in reverse order: the body first, then the token.
    const std::shared_ptr<const StopToken> token = std::move(stop);
    engine::Routine body = std::move(inner);
    EndMark mark{outcome};
    for (;;) {
        if (token && token->stopped) {
            body.Reset();
            co_return;  // the mark reports it as stopped
        }
        bool more = false;
        try {
            more = body.Step();
        } catch (...) {
            outcome->error = std::current_exception();
            mark.finished = true;
            co_return;
        }
        if (!more) break;
        co_yield std::move(body.Yielded());
    }
    mark.finished = true;
}

// A stopped job stops waiting at once: the launched routine ends at its
// own next step, and the routines up the chain need not wait for it.
engine::Routine WaitFor(std::shared_ptr<RoutineOutcome> outcome, std::shared_ptr<const StopToken> stop) {
    while (!outcome->ended && !(stop && stop->stopped)) co_yield engine::NextFrame{};
    if (!outcome->ended && !outcome->error) outcome->error = StoppedError();
}

}  // namespace

engine::Routine Launch(engine::Routine routine, const RoutineStarter& starter,
                       std::shared_ptr<RoutineOutcome> outcome, std::shared_ptr<const StopToken> stop) {
    engine::Routine guarded = Guarded(std::move(routine), outcome, stop);
    if (!starter) return guarded;
    starter(std::move(guarded));
    return WaitFor(std::move(outcome), std::move(stop));
}

void ManualRoutineLoop::Start(engine::Routine routine) {
    Task task;
    task.stack.push_back(std::move(routine));
    starting_.push_back(std::move(task));
}

bool ManualRoutineLoop::RunFrame() {
    for (auto& task : starting_) tasks_.push_back(std::move(task));
    starting_.clear();
    for (size_t i = 0; i < tasks_.size();) {
        Task& task = tasks_[i];
        bool finished = false;
        try {
            engine::Routine& current = task.stack.back();
            if (!current.Step()) {
                task.stack.pop_back();
                finished = task.stack.empty();
            } else if (auto* nested = std::get_if<engine::Routine>(&current.Yielded())) {
                engine::Routine child = std::move(*nested);
                task.stack.push_back(std::move(child));
            }
        } catch (const std::exception& e) {
            errors_.emplace_back(e.what());
            finished = true;
        } catch (...) {
            errors_.emplace_back("unknown error");
            finished = true;
        }
        if (finished) {
            tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return !tasks_.empty() || !starting_.empty();
}

int ManualRoutineLoop::RunUntilIdle(int maxFrames) {
    int frames = 0;
    while (frames < maxFrames && (!tasks_.empty() || !starting_.empty())) {
        RunFrame();
        ++frames;
    }
    return frames;
}

void RunToEnd(engine::Routine routine, const std::function<void()>& onFrame) {
    std::vector<engine::Routine> stack;
    stack.push_back(std::move(routine));
    while (!stack.empty()) {
        engine::Routine& current = stack.back();
        if (!current.Step()) {
            stack.pop_back();
        } else if (auto* nested = std::get_if<engine::Routine>(&current.Yielded())) {
            engine::Routine child = std::move(*nested);
            stack.push_back(std::move(child));
        }
        if (onFrame) onFrame();
    }
}

}  // namespace orv::packs
