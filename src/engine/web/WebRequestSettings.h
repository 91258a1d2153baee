// Transfer limits and trust settings of the web layer. The engine settings
// file feeds these later; the defaults suit a phone on a slow network.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

struct WebRequestSettings {
    // Time allowed for name resolution, TCP connect and TLS handshake.
    long connectTimeoutMs = 15000;
    // A transfer slower than `lowSpeedBytesPerSecond` for `lowSpeedSeconds`
    // in a row is aborted as a network error.
    long lowSpeedBytesPerSecond = 16;
    long lowSpeedSeconds = 30;
    // Whole-request limit for requests whose body is held in memory (a
    // trickling server cannot keep them, or a blocking send, going for
    // ever); 0: none. Downloads streamed to a file have only the low-speed rule.
    long requestTimeoutMs = 120000;
    // Largest body kept in memory, and largest body streamed to a file.
    std::uint64_t maxBodyBytes = 256ull << 20;
    std::uint64_t maxFileBytes = 4ull << 30;
    long maxRedirects = 5;
    // PEM file of extra certificate authorities trusted besides the system's
    // store (a development update server). Empty: the system store only.
    // Certificate checks themselves cannot be switched off.
    std::string extraCaFile;
    std::string userAgent = "orv-client";
};

}  // namespace engine
