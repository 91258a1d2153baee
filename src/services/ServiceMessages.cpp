#include "services/ServiceMessages.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Engine.h"

namespace orv {

namespace {

struct Pending {
    int framesLeft;
    std::function<void()> message;
};

struct Queue {
    std::mutex lock;
    std::vector<Pending> pending;
    engine::Engine* hookedEngine = nullptr;
    engine::Engine::HookId hook = 0;
};

Queue& queue() {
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
            if (--p.framesLeft <= 0) due.push_back(std::move(p.message));
            else later.push_back(std::move(p));
        }
        q.pending = std::move(later);
    }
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

// The hook belongs to one engine; a new engine (tests make one per test)
// gets a new hook on the first message posted while it runs.
void EnsureHook() {
    Queue& q = queue();
    engine::Engine* current = engine::Engine::Current();
    if (!current || current == q.hookedEngine) return;
    q.hookedEngine = current;
    q.hook = current->AddFrameHook(engine::FramePhase::Update, &Drain);
}

}  // namespace

void ServiceMessages::Post(std::function<void()> message, int afterFrames) {
    Queue& q = queue();
    std::lock_guard guard(q.lock);
    q.pending.push_back({std::max(afterFrames, 1), std::move(message)});
    EnsureHook();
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
    if (q.hookedEngine && q.hookedEngine == engine::Engine::Current()) q.hookedEngine->RemoveFrameHook(q.hook);
    q.hookedEngine = nullptr;
    q.hook = 0;
}

}  // namespace orv
