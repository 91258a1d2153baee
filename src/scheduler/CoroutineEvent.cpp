#include "scheduler/CoroutineEvent.h"

#include <utility>

#include "scheduler/CoroutineInfo.h"
#include "scheduler/Coroutines.h"

namespace orv {

void CoroutineEvent::Continue() { Continue(1); }

void CoroutineEvent::Continue(std::size_t count) {
    // Counted against the routines parked now: a resumed routine may park
    // here again during its first pass and must wait for a later call.
    std::size_t left = count < parked_.size() ? count : parked_.size();
    while (left > 0 && !parked_.empty()) {
        std::shared_ptr<CoroutineInfo> info = std::move(parked_.front());
        parked_.pop_front();
        --left;
        Coroutines::Resume(std::move(info));
    }
}

void CoroutineEvent::ContinueAll() { Continue(parked_.size()); }

}  // namespace orv
