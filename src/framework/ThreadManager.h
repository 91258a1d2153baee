// The framework's thread manager ("ThreadManager"): runs work on one
// background thread and hands each result's completion back on the main
// thread, in the manager's Update. Defined for scripts; the start-up does not
// make it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "framework/Base.h"

namespace orv {

class ThreadManager : public Manager {
public:
    ThreadManager();
    ~ThreadManager() override;

    // work runs on the worker thread; done (may be empty) on the main thread
    // in a later Update. An exception from work is logged; done still runs.
    void AddEvent(std::function<void()> work, std::function<void()> done = {});
    // Runs the completions that are ready (Update calls it).
    void DeliverCompleted();
    std::size_t Pending() const;

protected:
    void Update() override { DeliverCompleted(); }

private:
    void Run();

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> queue_;
    std::deque<std::function<void()>> completed_;
    std::size_t busy_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace orv
