/*
 * Collects callbacks in one mutex-guarded queue and runs them from a frame hook. Post stores a
 * callback and sees to it that the current engine owns a MessagePump; the pump's hook calls Drain
 * in the Update phase, which counts every entry down and runs those that are due.
 */
#include "services/ServiceMessages.h"

#include <algorithm>
#include <memory>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Object.h"

namespace orv {

namespace {

struct Pending {
    int framesLeft;
    std::function<void()> message;
};

// Owned by the engine it polls for (adopted), so a new engine (tests make
// one per test) gets a new pump and an engine gone takes its pump along.
class MessagePump;

struct Queue {
    std::mutex lock;
    std::vector<Pending> pending;
    MessagePump* pump = nullptr;  // main thread only
};

Queue& queue() {
    // Built on first use; C++ makes this initialisation thread-safe, which matters because Post
    // may come from several threads.
    static Queue q;
    return q;
}

void Drain() {
    Queue& q = queue();
    std::vector<std::function<void()>> due;
    {
        std::lock_guard guard(q.lock);
        std::vector<Pending> later;
        for (auto& p : q.pending) {
            // Counts down before testing: an entry stored with 3 goes to 2, then 1, and runs on
            // the third Drain.
            if (--p.framesLeft <= 0) due.push_back(std::move(p.message));
            else later.push_back(std::move(p));
        }
        q.pending = std::move(later);
    }
    // Runs with the lock released. The mutex is not recursive, so a message that calls Post would
    // otherwise block on it; what it posts waits for a later Drain.
    for (auto& message : due) {
        try {
            message();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("Service answer failed: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("Service answer failed");
        }
    }
}

class MessagePump final : public engine::Object {
public:
    explicit MessagePump(engine::Engine& e) : engine_(e) { hook_ = e.AddFrameHook(engine::FramePhase::Update, &Drain); }
    ~MessagePump() override {
        engine_.RemoveFrameHook(hook_);
        // EnsurePump may already have pointed the queue at another engine's pump, which must stay
        // registered.
        if (queue().pump == this) queue().pump = nullptr;
    }
    engine::Engine& owner() const { return engine_; }

private:
    engine::Engine& engine_;
    engine::Engine::HookId hook_ = 0;
};

void EnsurePump() {
    Queue& q = queue();
    engine::Engine* current = engine::Engine::Current();
    // A pump that belongs to a different engine does not count, so the current engine gets its
    // own.
    if (!current || (q.pump && &q.pump->owner() == current)) return;
    q.pump = current->Adopt(std::make_unique<MessagePump>(*current));
}

}  // namespace

void ServiceMessages::Post(std::function<void()> message, int afterFrames) {
    Queue& q = queue();
    {
        std::lock_guard guard(q.lock);
        q.pending.push_back({std::max(afterFrames, 1), std::move(message)});
    }
    if (engine::Engine::Current()) EnsurePump();
}

int ServiceMessages::pendingCount() {
    Queue& q = queue();
    std::lock_guard guard(q.lock);
    return static_cast<int>(q.pending.size());
}

void ServiceMessages::Reset() {
    Queue& q = queue();
    std::lock_guard guard(q.lock);
    q.pending.clear();
}

}  // namespace orv
