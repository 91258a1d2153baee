// Answers of the platform SDKs reach the game as messages run on the main
// thread inside the frame loop (the Update phase), never inside the call that
// caused them. Post may be called from any thread (a platform SDK answers
// from its own); delivery is always on the main thread, in posting order
// among messages due in the same frame. A message that throws is logged and
// the others still run. Posting from another thread needs the main thread
// to have posted once since the engine started (the pump is made then).
#pragma once

#include <functional>

namespace orv {

class ServiceMessages {
public:
    // Runs `message` in the Update phase of the frame `afterFrames` frames
    // from now (0 and 1: the next frame that runs the Update phase).
    static void Post(std::function<void()> message, int afterFrames = 0);
    // Messages waiting to run.
    static int pendingCount();
    // Drops every waiting message (test fixtures).
    static void Reset();
};

}  // namespace orv
