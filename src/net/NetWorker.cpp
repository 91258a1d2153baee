/*
 * Runs posted tasks one after another on a thread that the first Post starts. mutex_ guards the
 * queue, the stop flag and that start. An idle worker sleeps on the condition variable, a task
 * inside WaitFor sleeps in poll, so each has its own signal: the notify for the one, the eventfd
 * for the other.
 */
#include "net/NetWorker.h"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace orv {

NetWorker::NetWorker() {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

NetWorker::~NetWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    changed_.notify_all();
    // Reaches a task blocked in WaitFor, which must then return by itself, or the join keeps
    // waiting.
    Wake();
    if (thread_.joinable()) thread_.join();
    ::close(wakeFd_);
}

void NetWorker::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks_.push_back(std::move(task));
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_one();
}

void NetWorker::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

NetWorker::WaitResult NetWorker::WaitFor(int fd, short events, int timeoutMs) {
    pollfd fds[2] = {{fd, events, 0}, {wakeFd_, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return WaitResult::Failed;
        }
        if (ready == 0) return WaitResult::TimedOut;
        // Checked before fd: with both ready the caller gets Woken and has to look at its own
        // state again. One read resets the counter, so three earlier wakes count as one.
        if (fds[1].revents & POLLIN) {
            std::uint64_t count;
            [[maybe_unused]] ssize_t drained = ::read(wakeFd_, &count, sizeof count);
            return WaitResult::Woken;
        }
        return WaitResult::Ready;
    }
}

void NetWorker::Run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            // Taken out under the lock but run without it, so a task may call Post.
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

}  // namespace orv
