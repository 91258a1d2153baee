// orv_gameserver: the demo game server. Serves the demo client on 127.0.0.1
// until every client has left or the time limit passes.
#include <CLI/CLI.hpp>

#include <csignal>
#include <fstream>
#include <iostream>

#include "gameserver/GameServer.h"
#include "orv/BuildSettings.h"

namespace {
// A signal handler gets no context argument, so it reaches the server through this pointer; null
// until the server is listening.
orv::gameserver::GameServer* g_server = nullptr;
// Does no more than set an atomic flag, which Run tests at the top of each pass.
void OnSignal(int) {
    if (g_server) g_server->Stop();
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Demo game server: answers logins, relays chat and moves, and walks two characters of its own."};
    orv::gameserver::ServerOptions options;
    options.mask = orv::build::kFrameMask;
    int port = 0;
    int seconds = 300;
    std::string portFile;
    bool stayUp = false;
    app.add_option("--port", port, "Port on 127.0.0.1 (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--port-file", portFile, "Write the port to this file once listening");
    app.add_option("--seconds", seconds, "Time limit in seconds")->check(CLI::Range(1, 86400));
    app.add_flag("--stay-up", stayUp, "Keep serving after the last client left (until the time limit)");
    app.add_flag("--bad-frame-after-login", options.badFrameAfterLogin,
                 "Misbehave: send a frame with an impossible length after answering a login");
    // Since 0 is refused here, the once-a-second walk is chosen by leaving the option out.
    app.add_option("--walk-every-moves", options.walkEveryMoves,
                   "The server's characters step after every N moves of the clients instead of once a second "
                   "(the same walk on every run of a scripted client)")
        ->check(CLI::Range(1, 1000));
    app.footer("Exit codes: 0 normal end, 1 failure, 2 usage.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help or the error text. It gives 0 for --help; CLI11's various error
        // codes all become 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // The range check on --port makes this narrowing lossless.
    options.port = static_cast<std::uint16_t>(port);
    options.timeLimit = std::chrono::seconds(seconds);
    options.exitWhenIdle = !stayUp;

    orv::gameserver::GameServer server(options, [](const std::string& line) {
        std::cout << "gameserver: " << line << std::endl;
    });
    if (!server.Listen()) return 1;
    std::cout << "gameserver: listening on 127.0.0.1:" << server.port() << std::endl;
    // Written only after Listen has succeeded, so with --port 0 a waiting script reads the port
    // actually chosen.
    if (!portFile.empty()) {
        std::ofstream(portFile) << server.port() << "\n";
    }
    // Set before the handlers are installed, so a signal caught by them finds the server.
    g_server = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    return server.Run();
}
