// Runs web requests on one libcurl multi handle, which keeps connections
// (and TLS sessions) alive between requests to the same server.
//
// The frame loop calls Poll() once per frame: it moves every running
// transfer forward without waiting and completes the finished ones. A
// blocking send drives the same handle until its request is over (other
// running requests advance meanwhile). Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/web/WebRequest.h"
#include "engine/web/WebRequestSettings.h"

namespace engine {

class WebRequestSystem {
public:
    explicit WebRequestSystem(WebRequestSettings settings = {});
    ~WebRequestSystem();  // aborts what is still running
    WebRequestSystem(const WebRequestSystem&) = delete;
    WebRequestSystem& operator=(const WebRequestSystem&) = delete;

    // Starts the request; it completes over later Poll() calls. A request
    // can be sent once; sending it again does nothing. A request that cannot
    // be started (a malformed address, an unusable option) is done at once
    // with a network error. Returns the request for chaining.
    std::shared_ptr<WebRequest> Send(std::shared_ptr<WebRequest> request);
    // Sends and waits until the request is over. Bounded by the settings'
    // connect time-out and low-speed abort.
    void SendBlocking(const std::shared_ptr<WebRequest>& request);
    // Ends a running request as a network error "Request aborted".
    void Abort(const std::shared_ptr<WebRequest>& request);

    void Poll();
    std::size_t RunningCount() const { return running_.size(); }

    const WebRequestSettings& Settings() const { return settings_; }

private:
    struct Multi;
    bool Configure(WebRequest& request);
    void CollectFinished();
    void Release(WebRequest& request);

    WebRequestSettings settings_;
    std::unique_ptr<Multi> multi_;
    std::unordered_map<const void*, std::shared_ptr<WebRequest>> running_;  // by easy handle
};

}  // namespace engine
