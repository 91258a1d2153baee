// A real update server for tests: Debian's nginx on 127.0.0.1 with TLS,
// serving a temporary folder. Its certificate is signed by a throw-away CA
// made with the `openssl` command; requests trust it through CaFile().
//
// Besides plain files the server offers misbehaving addresses:
//   StallUrl(p)          the file p, sent at 1 byte per second
//   StatusUrl(404|500|503) that status with nginx's error page
//   RedirectToHttpUrl(p) a 302 to the plain-http twin of the server
//   RedirectToHttpsUrl(p) a 302 to the file p on this server
//   WrongCertificateUrl(p) the file p behind a certificate no test trusts
//   EchoUrl()            echoes "content-type: <type>\n" and the request body
//                        (needs nginx's echo module; HasEcho() tells)
//
// nginx runs in the foreground as a single process that dies with the test
// process (parent-death signal), so no server outlives a failing or crashing
// test. Everything it writes (config, pid file, logs, temp paths) stays in
// its own temporary folder.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/TempDir.h"

namespace testing_support {

class NginxServer {
public:
    // Starts the server; throws std::runtime_error with nginx's error log
    // when it does not come up.
    NginxServer();
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // True when nginx and openssl are installed (tests skip otherwise).
    static bool Available();

    // The served folder; tests put their files here (also after start).
    const std::filesystem::path& Root() const { return root_; }
    // Writes `bytes` to Root()/relative, creating folders.
    void AddFile(const std::string& relative, const std::string& bytes) const;

    const std::filesystem::path& CaFile() const { return caFile_; }
    std::uint16_t Port() const { return httpsPort_; }
    std::uint16_t HttpPort() const { return httpPort_; }

    std::string Url(const std::string& relative) const;
    std::string StallUrl(const std::string& relative) const;
    std::string StatusUrl(int status) const;
    std::string RedirectToHttpUrl(const std::string& relative) const;
    std::string RedirectToHttpsUrl(const std::string& relative) const;
    std::string WrongCertificateUrl(const std::string& relative) const;
    std::string EchoUrl() const { return Url("echo"); }
    bool HasEcho() const { return hasEcho_; }

    // A port on 127.0.0.1 where nothing listens (bound once, then closed).
    static std::uint16_t UnusedPort();

    std::string ErrorLog() const;

private:
    void MakeCertificates();
    void WriteConfig();
    bool Launch();  // false when a port was taken meanwhile
    void Stop();

    TempDir temp_;
    std::filesystem::path root_;
    std::filesystem::path caFile_;
    std::uint16_t httpsPort_ = 0;
    std::uint16_t httpPort_ = 0;
    std::uint16_t wrongPort_ = 0;
    bool hasEcho_ = false;
    std::string token_;  // served at the root, unique to this fixture
    pid_t pid_ = -1;
};

}  // namespace testing_support
