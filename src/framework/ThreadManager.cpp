/*
 * Moves jobs from a queue through one worker thread to a list of completions, which the thread
 * calling DeliverCompleted then runs. One mutex guards both lists, the busy count and the stop
 * flag; work and completions run outside it.
 */
#include "framework/ThreadManager.h"

#include <exception>

#include "engine/Debug.h"

namespace orv {

ThreadManager::ThreadManager() : worker_([this] { Run(); }) {}

ThreadManager::~ThreadManager() {
    {
        std::lock_guard guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void ThreadManager::AddEvent(std::function<void()> work, std::function<void()> done) {
    {
        std::lock_guard guard(lock_);
        queue_.emplace_back(std::move(work), std::move(done));
    }
    wake_.notify_one();
}

void ThreadManager::Run() {
    for (;;) {
        std::pair<std::function<void()>, std::function<void()>> job;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [this] { return stop_ || !queue_.empty(); });
            // Stop is tested before the queue, so destruction waits for the running job but drops
            // those still queued.
            if (stop_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Counted in the same locked step as the removal, so Pending never misses a job in
            // between.
            ++busy_;
        }
        try {
            if (job.first) job.first();
        } catch (const std::exception& error) {
            engine::Debug::LogError(std::string("ThreadManager work failed: ") + error.what());
        } catch (...) {
            engine::Debug::LogError("ThreadManager work failed");
        }
        std::lock_guard guard(lock_);
        --busy_;
        if (job.second) completed_.push_back(std::move(job.second));
    }
}

void ThreadManager::DeliverCompleted() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard guard(lock_);
        // Swapping out the list lets a completion call AddEvent without deadlocking on the mutex.
        ready.swap(completed_);
    }
    for (auto& done : ready) done();
}

std::size_t ThreadManager::Pending() const {
    std::lock_guard guard(lock_);
    return queue_.size() + busy_ + completed_.size();
}

}  // namespace orv
