// The web layer's logging seam. It logs only its own troubles (a decoder
// failing, curl refusing an option); callers log the addresses they request.
// The engine points the sink at its log; without a sink nothing is written.
#pragma once

#include <functional>
#include <string>

namespace engine {

struct WebLog {
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(Level, const std::string&)>;

    static void SetSink(Sink sink);
    static void Write(Level level, const std::string& message);
};

}  // namespace engine
