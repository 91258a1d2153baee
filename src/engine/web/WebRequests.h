// The web request system of the running engine. Made on first use with
// limits read from the engine settings (keys "web.*", see
// WebSettingsFromEngine), polled by a FrameStart hook of that engine, and
// owned by it: a new engine starts with a new system and no running
// requests. Main thread only.
//
//     auto request = engine::WebRequest::Get(url);
//     engine::WebRequests::Default().Send(request);   // completes over frames
//     co_yield std::shared_ptr<engine::AsyncOperation>(request);
#pragma once

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Settings.h"
#include "engine/web/WebRequestSystem.h"

namespace engine {

// Reads the "web.*" keys; a missing key keeps the default of
// WebRequestSettings, a value out of range keeps it too and logs a warning.
//   web.connectTimeoutSeconds    > 0        connect + TLS handshake limit
//   web.lowSpeedBytesPerSecond   >= 0       low-speed abort threshold
//   web.lowSpeedSeconds          >= 0       ... for this long (0: never abort)
//   web.requestTimeoutSeconds    >= 0       whole-request limit of in-memory requests (0: none)
//   web.maxBodyBytes             > 0        largest body held in memory
//   web.maxFileBytes             > 0        largest body streamed to a file
//   web.maxRedirects             >= 0       https:// redirects followed
//   web.extraCaFile              path       extra trusted CA (PEM); "" = none
//   web.userAgent                text
WebRequestSettings WebSettingsFromEngine(const Settings& settings);

class WebRequests final : public Object {
public:
    // Runs before other FrameStart work, after the window's event pump.
    static constexpr int kPollOrder = -900;

    // The current engine's system, made on first use; throws
    // std::logic_error without an engine.
    static WebRequestSystem& Default();
    // Null when the current engine has made none yet (or there is no engine).
    static WebRequests* TryGet();

    explicit WebRequests(Engine& engine);
    ~WebRequests() override;  // aborts what is still running

    WebRequestSystem& system() { return system_; }

private:
    Engine& engine_;
    WebRequestSystem system_;
    Engine::HookId hook_ = 0;
};

}  // namespace engine
