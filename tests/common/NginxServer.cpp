/*
 * Runs nginx as a child process that serves a temporary folder over TLS and plain http. The
 * constructor lays out the folders and certificates once, then repeats three steps, choosing
 * ports, writing the config and launching, until the server proves it is the right one. The order
 * matters because the config names the certificate files and the ports. The child's process id is
 * the state that launching and stopping share: it is positive while a child has to be reaped and
 * -1 otherwise.
 */
#include "common/NginxServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// The path is absolute because Launch() uses execl, which does not search PATH. Available() tests
// this same file.
constexpr const char* kNginx = "/usr/sbin/nginx";
constexpr const char* kEchoModule = "/usr/lib/nginx/modules/ngx_http_echo_module.so";
constexpr const char* kTokenFile = ".fixture-token";

// A file that cannot be opened gives an empty string, not an error, so ErrorLog() works before
// nginx has written anything.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating means that a config written for a second attempt keeps nothing of the first. A failed
// open leaves the stream in its fail state, so the check after the write catches that too.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Searches PATH in the way execvp will for Run(), with a default list when PATH is not set.
bool FindProgram(const std::string& name) {
    std::istringstream paths(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
    for (std::string dir; std::getline(paths, dir, ':');) {
        if (access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Runs a program with its output in `log`; returns its exit status.
int Run(const std::vector<std::string>& args, const fs::path& log) {
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Appending lets several commands share one log. If the log cannot be opened, the child
        // keeps the output of the test process.
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        // execvp wants a null-terminated array of char pointers. They point into `args`, which
        // stays alive in the child's copy of the memory until the exec replaces it.
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, which would otherwise run or be written twice.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait before the child ends; without the retry the status would be
    // read too early.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit status and gives -1, so callers that compare with 0
    // see a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The log holds the output of earlier commands as well, so the exception text shows what led up to
// the failure.
void RunOrThrow(const std::vector<std::string>& args, const fs::path& log) {
    if (Run(args, log) != 0) throw std::runtime_error(args[0] + " failed:\n" + ReadFile(log));
}

// Succeeds once something listens, with no TLS handshake, so it also works for the TLS ports. It
// cannot tell whose listener answered; ServesToken() does that.
bool CanConnect(std::uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// True when the server on `port` answers a plain GET of `path` with a body
// ending in `token`: proof that the listener is this fixture's server and not
// one of another test that happened to take the port first.
bool ServesToken(std::uint16_t port, const std::string& path, const std::string& token) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    // A listener that accepts but never answers would otherwise block the polling loop in Launch()
    // past its deadline.
    timeval timeout{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // With HTTP/1.0 and no keep-alive header the server closes after its answer. That ends the
        // recv loop with 0 and makes the end of the body the end of `answer`.
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return; a SIGPIPE would
        // end the test process.
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[1024];
            for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
        }
    }
    close(fd);
    // The size test has to come first: with 4 bytes received and a 10-byte token, 4 - 10 would
    // wrap to a huge position and compare would throw.
    return answer.size() >= token.size() && answer.compare(answer.size() - token.size(), token.size(), token) == 0;
}

}  // namespace

bool NginxServer::Available() { return access(kNginx, X_OK) == 0 && FindProgram("openssl"); }

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The port is
// free only at that moment: once the socket is closed another process may take it, which is why
// Launch() can report a lost port.
std::uint16_t NginxServer::UnusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        close(fd);
        throw std::runtime_error("cannot find a free port");
    }
    close(fd);
    return ntohs(addr.sin_port);
}

NginxServer::NginxServer() {
    root_ = temp_ / "www";
    fs::create_directories(root_);
    // The config points nginx's temp paths and logs here. The logs folder must exist before
    // Launch(), since opening a log file does not create its folder.
    for (const char* dir : {"body", "proxy", "fastcgi", "uwsgi", "scgi", "logs"}) {
        fs::create_directories(temp_ / "nginx" / dir);
    }
    // Decided once, because WriteConfig() uses it twice: the /echo location needs the module
    // loaded, and loading a missing module would stop nginx from starting.
    hasEcho_ = access(kEchoModule, R_OK) == 0;
    // The folder name is unique to this fixture; the server hands it back
    // to prove which server listens on the ports.
    token_ = temp_.path().filename().string();
    WriteFile(root_ / kTokenFile, token_);
    MakeCertificates();
    // Only a false from Launch() or a repeated port number leads to another attempt; other
    // failures leave the constructor as exceptions. The config is rewritten each time because the
    // port numbers are part of its text.
    for (int attempt = 0; attempt < 5; ++attempt) {
        httpsPort_ = UnusedPort();
        httpPort_ = UnusedPort();
        wrongPort_ = UnusedPort();
        // Each socket is closed before the next port is chosen, so the kernel may hand out the
        // same number twice, for example 40001, 40001, 40002. Each server block needs a port of
        // its own.
        if (httpsPort_ == httpPort_ || httpPort_ == wrongPort_ || httpsPort_ == wrongPort_) continue;
        WriteConfig();
        if (Launch()) return;
    }
    throw std::runtime_error("nginx did not start:\n" + ErrorLog());
}

NginxServer::~NginxServer() { Stop(); }

// Builds two separate chains, each a CA followed by a server certificate signed with it. The CA
// files must exist before the signing step that reads them.
void NginxServer::MakeCertificates() {
    const fs::path dir = temp_ / "tls";
    fs::create_directories(dir);
    const fs::path log = dir / "openssl.log";
    const auto p = [&](const char* name) { return (dir / name).string(); };
    // -nodes leaves the key unencrypted; otherwise openssl would ask for a passphrase, and so
    // would nginx when it loads a server key.
    auto selfSigned = [&](const std::string& key, const std::string& cert, const std::string& subject) {
        RunOrThrow({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-keyout", key, "-out", cert, "-days", "2", "-subj", subject, "-addext",
                    "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
                   log);
    };
    selfSigned(p("ca.key"), p("ca.pem"), "/CN=orv test CA");
    WriteFile(dir / "server.ext",
              "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n"
              "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    RunOrThrow({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                p("server.key"), "-out", p("server.csr"), "-subj", "/CN=127.0.0.1"},
               log);
    // Extensions are given at signing time through -extfile. -CAcreateserial makes the serial
    // number file that a new CA does not have yet.
    RunOrThrow({"openssl", "x509", "-req", "-in", p("server.csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"),
                "-CAcreateserial", "-out", p("server.pem"), "-days", "2", "-extfile", p("server.ext")},
               log);
    // The wrong certificate names the right address but comes from a CA
    // nobody trusts.
    selfSigned(p("other-ca.key"), p("other-ca.pem"), "/CN=untrusted CA");
    RunOrThrow({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                p("wrong.key"), "-out", p("wrong.csr"), "-subj", "/CN=127.0.0.1"},
               log);
    RunOrThrow({"openssl", "x509", "-req", "-in", p("wrong.csr"), "-CA", p("other-ca.pem"), "-CAkey",
                p("other-ca.key"), "-CAcreateserial", "-out", p("wrong.pem"), "-days", "2", "-extfile",
                p("server.ext")},
               log);
    caFile_ = dir / "ca.pem";
}

void NginxServer::WriteConfig() {
    const fs::path n = temp_ / "nginx";
    const fs::path tls = temp_ / "tls";
    const std::string www = root_.string();
    std::ostringstream c;
    // nginx accepts load_module only ahead of the events and http blocks, so it is written first.
    if (hasEcho_) c << "load_module " << kEchoModule << ";\n";
    // Without a daemon or a master process, the forked child itself is the server, so pid_ is the
    // right process to signal and to wait for.
    c << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
      << "pid " << (n / "nginx.pid").string() << ";\n"
      << "error_log " << (n / "logs" / "error.log").string() << " warn;\n";
    // As root (CI), nginx would switch to "nobody", who cannot read the
    // private temporary folder; name the current user instead.
    if (geteuid() == 0) {
        // Either lookup gives null when the id has no entry, as can happen in a container; the
        // user line is then left out.
        const passwd* user = getpwuid(geteuid());
        const group* grp = getgrgid(getegid());
        if (user && grp) c << "user " << user->pw_name << " " << grp->gr_name << ";\n";
    }
    // /stall/ uses alias so that /stall/a.bin maps to a.bin in the served folder; root would look
    // for stall/a.bin. The rewrites carry the rest of the path over: /to-http/a/b.txt leads to
    // /a/b.txt on the plain port.
    c << "events { worker_connections 512; }\n"
      << "http {\n"
      << "  access_log off;\n"
      << "  client_body_temp_path " << (n / "body").string() << ";\n"
      << "  proxy_temp_path " << (n / "proxy").string() << ";\n"
      << "  fastcgi_temp_path " << (n / "fastcgi").string() << ";\n"
      << "  uwsgi_temp_path " << (n / "uwsgi").string() << ";\n"
      << "  scgi_temp_path " << (n / "scgi").string() << ";\n"
      << "  types { text/plain txt dat; image/png png; image/jpeg jpg; }\n"
      << "  default_type application/octet-stream;\n"
      << "  sendfile on;\n  keepalive_requests 100000;\n  keepalive_timeout 60s;\n"
      << "  server {\n"
      << "    listen 127.0.0.1:" << httpsPort_ << " ssl;\n"
      << "    ssl_certificate " << (tls / "server.pem").string() << ";\n"
      << "    ssl_certificate_key " << (tls / "server.key").string() << ";\n"
      << "    root " << www << ";\n"
      << "    location /stall/ { alias " << www << "/; limit_rate 1; }\n"
      << "    location = /status/404 { return 404; }\n"
      << "    location = /status/500 { return 500; }\n"
      << "    location = /status/503 { return 503; }\n"
      << "    location /to-http/ { rewrite ^/to-http/(.*)$ http://127.0.0.1:" << httpPort_ << "/$1 redirect; }\n"
      << "    location /to-https/ { rewrite ^/to-https/(.*)$ https://127.0.0.1:" << httpsPort_
      << "/$1 redirect; }\n";
    if (hasEcho_) {
        // The body must be read before echo_request_body can send it. The buffer is as large as
        // the size limit, so an accepted body stays in memory; a larger one is refused.
        c << "    location = /echo { client_max_body_size 64m; client_body_buffer_size 64m; "
          << "echo_read_request_body; echo \"content-type: $http_content_type\"; echo_request_body; }\n";
    }
    c << "  }\n"
      << "  server { listen 127.0.0.1:" << httpPort_ << "; root " << www << "; }\n"
      << "  server {\n"
      << "    listen 127.0.0.1:" << wrongPort_ << " ssl;\n"
      << "    ssl_certificate " << (tls / "wrong.pem").string() << ";\n"
      << "    ssl_certificate_key " << (tls / "wrong.key").string() << ";\n"
      << "    root " << www << ";\n"
      << "  }\n"
      << "}\n";
    WriteFile(n / "nginx.conf", c.str());
}

// Returns true once this fixture's server answers, and false when the log shows a taken port.
// Other outcomes throw, and no child is left running then, because the destructor does not run for
// a constructor that throws.
bool NginxServer::Launch() {
    const fs::path n = temp_ / "nginx";
    const fs::path log = n / "logs" / "error.log";
    const std::string prefix = n.string() + "/";
    const std::string conf = (n / "nginx.conf").string();
    const std::string errorLog = log.string();
    const std::string stdoutLog = (n / "logs" / "stdout.log").string();
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Die with the test process, whatever way it ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died between the fork and the prctl call, its death signal would never
        // arrive. A changed parent id reveals that case.
        if (getppid() != parent) _exit(1);
        int fd = open(stdoutLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        // -e names the log on the command line so that errors met before the config is read land
        // there too. The cast is needed because a variadic call does not convert a bare null
        // constant to a pointer.
        execl(kNginx, "nginx", "-p", prefix.c_str(), "-c", conf.c_str(), "-e", errorLog.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG returns 0 while the child runs. Once it is reaped, pid_ must be cleared, since
        // the system may give that number to another process and Stop() would signal it.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            if (ErrorLog().find("Address already in use") != std::string::npos) return false;
            throw std::runtime_error("nginx exited at start:\n" + ErrorLog());
        }
        // A port taken by another test's server between choosing it and
        // this server's bind answers connects too (and that server may be
        // shutting down); only this server's token counts. A server binds all
        // its ports or none, so the plain port's answer vouches for the others.
        if (ServesToken(httpPort_, std::string("/") + kTokenFile, token_) && CanConnect(httpsPort_) &&
            CanConnect(wrongPort_))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop();
    throw std::runtime_error("nginx did not listen within 10 s:\n" + ErrorLog());
}

// The guard matters beyond saving work: kill with 0 signals the caller's process group, and with
// -1 every process it may signal.
void NginxServer::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // 250 rounds of 20 ms give nginx about 5 seconds to end by itself before SIGKILL, which cannot
    // be caught, makes the final blocking wait end.
    for (int i = 0; i < 250; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

// `relative` must not start with a slash: joining an absolute path replaces root_, so the file
// would land outside the served folder.
void NginxServer::AddFile(const std::string& relative, const std::string& bytes) const {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    WriteFile(path, bytes);
}

std::string NginxServer::ErrorLog() const {
    return ReadFile(temp_ / "nginx" / "logs" / "error.log") + ReadFile(temp_ / "nginx" / "logs" / "stdout.log");
}

std::string NginxServer::Url(const std::string& relative) const {
    return "https://127.0.0.1:" + std::to_string(httpsPort_) + "/" + relative;
}
std::string NginxServer::StallUrl(const std::string& relative) const { return Url("stall/" + relative); }
// Only 404, 500 and 503 have a location in the config. Another number is looked up as a file, so
// StatusUrl(418) normally gives a 404.
std::string NginxServer::StatusUrl(int status) const { return Url("status/" + std::to_string(status)); }
std::string NginxServer::RedirectToHttpUrl(const std::string& relative) const { return Url("to-http/" + relative); }
std::string NginxServer::RedirectToHttpsUrl(const std::string& relative) const {
    return Url("to-https/" + relative);
}
// This port serves the same folder as Url(), so a request that fails here but works there fails
// because of the certificate.
std::string NginxServer::WrongCertificateUrl(const std::string& relative) const {
    return "https://127.0.0.1:" + std::to_string(wrongPort_) + "/" + relative;
}

}  // namespace testing_support
