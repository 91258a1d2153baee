// The demo game server's rules, without sockets: sessions log in, chat is
// sent to every logged-in session, moves are broadcast, and two characters
// of the server's own walk a square and are described to every newcomer.
// Every call returns the frame bodies to send, each with its session.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orv::gameserver {

struct Outgoing {
    int session = 0;
    std::vector<std::uint8_t> body;
};

class DemoWorld {
public:
    DemoWorld();

    void Join(int session);
    void Leave(int session);
    // One frame body from a session. Unknown ids and undecodable messages are
    // logged and ignored.
    std::vector<Outgoing> Receive(int session, const std::uint8_t* body, std::size_t size, std::int64_t nowMs);
    // Moves the server's characters one step; call about once a second.
    std::vector<Outgoing> Tick(std::int64_t nowMs);
    // n > 0: the characters step (Tick) after every n-th move of the clients
    // instead, so a scripted client sees the same walk on every run.
    void WalkEveryMoves(int n) { walkEveryMoves_ = n; }

    bool IsLoggedIn(int session) const;
    std::size_t SessionCount() const { return sessions_.size(); }
    // Log lines since the last call ("login demo-guest as 1001", …).
    std::vector<std::string> TakeLog();

    struct Walker {
        std::uint64_t roleId;
        std::string name;
        int job, level, gender;
        std::vector<std::uint32_t> pictures;  // one picture number per role part, 0 = none
        std::uint32_t tint;                   // tint digits packed as the client reads them
        int x, y, direction, step;
    };

private:
    struct Session {
        bool loggedIn = false;
        std::uint64_t playerId = 0;
        std::string name;
        int x = 0, y = 0, direction = 0;
    };

    std::vector<Outgoing> OnLogin(int session, const std::string& payload, std::int64_t nowMs);
    std::vector<Outgoing> OnChat(int session, const std::string& payload, std::int64_t nowMs);
    std::vector<Outgoing> OnMove(int session, const std::string& payload, std::int64_t nowMs);
    std::vector<Outgoing> ToEveryone(const std::vector<std::uint8_t>& body) const;

    std::map<int, Session> sessions_;
    std::vector<Walker> walkers_;
    std::uint64_t nextPlayerId_ = 1001;
    int walkEveryMoves_ = 0;
    int movesSinceStep_ = 0;
    std::vector<std::string> log_;
};

}  // namespace orv::gameserver
