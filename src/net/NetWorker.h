// The one worker thread on which asynchronous connects and sends complete.
// Tasks run in the order they were posted. A task that waits on a socket
// uses WaitFor, which Wake interrupts (the socket client wakes the worker
// whenever it closes a connection, so no task waits on a closed socket).
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orv {

class NetWorker {
public:
    enum class WaitResult { Ready, Woken, TimedOut, Failed };

    NetWorker();
    ~NetWorker();  // runs no further tasks; waits for the current one to return
    NetWorker(const NetWorker&) = delete;
    NetWorker& operator=(const NetWorker&) = delete;

    // Starts the thread on first use.
    void Post(std::function<void()> task);
    // Interrupts a WaitFor in progress (or the next one, if none is).
    void Wake();

    // Worker thread only: waits until fd reports one of events (POLLIN,
    // POLLOUT; errors and hang-ups count as ready), a Wake, or timeoutMs
    // (negative: no time limit).
    WaitResult WaitFor(int fd, short events, int timeoutMs);

private:
    void Run();

    int wakeFd_ = -1;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace orv
