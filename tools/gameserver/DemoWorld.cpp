/*
 * Keeps the state of a small demo game world and turns each message from a client into the list of
 * messages to send back. It does no sending itself: Receive decodes a body, hands it to the login,
 * chat or move handler, and returns what that handler produced, addressed by session. A session
 * must be added with Join before its messages count, and must log in before it can chat, move or
 * get broadcasts. Tick moves the server's own characters, either when called from outside or from
 * within a player's move. Notable events collect in a log until TakeLog fetches them.
 */
#include "gameserver/DemoWorld.h"

#include "game.pb.h"
#include "gameserver/Envelope.h"

namespace orv::gameserver {
namespace {

// Wraps a serialized message in an envelope with its id, which has to fit in 16 bits.
template <class Message>
std::vector<std::uint8_t> Body(game::MessageId id, const Message& message) {
    return EncodeEnvelope(static_cast<std::uint16_t>(id), message.SerializeAsString());
}

// The square each server character walks: a step of 40 units per tick in
// one of four directions (0 down, 2 left, 4 up, 6 right), 4 steps a side.
constexpr int kStep = 40;
constexpr int kStepsPerSide = 4;
// Indexed by side, and must match the switch in Tick: right is x up, down is y up, left and up the
// reverse.
constexpr int kSideDirections[4] = {6, 0, 2, 4};

// The attributes derive from the level with integer division: level 12 gives str 22 and int 24.
game::RoleInfo Describe(const DemoWorld::Walker& w) {
    game::RoleInfo info;
    info.set_role_id(w.roleId);
    info.set_name(w.name);
    info.set_level(w.level);
    info.set_job(static_cast<game::Job>(w.job));
    info.set_gender(static_cast<game::Gender>(w.gender));
    info.set_online(true);
    info.set_move_speed(1.0f);
    info.set_color_code(w.tint);
    info.mutable_position()->set_x(w.x);
    info.mutable_position()->set_y(w.y);
    for (std::uint32_t part = 0; part < w.pictures.size(); ++part) {
        // A picture id of 0 means an empty part. It is left out of the map, while the other parts
        // keep their own index as key.
        if (w.pictures[part] == 0) continue;
        game::Item item;
        item.set_item_id(w.pictures[part]);
        item.set_count(1);
        (*info.mutable_equipment())[part] = item;
    }
    (*info.mutable_attributes())["str"] = 10 + w.level;
    (*info.mutable_attributes())["int"] = 30 - w.level / 2;
    return info;
}

}  // namespace

DemoWorld::DemoWorld() {
    // Picture ids of the sample character set the content tool writes, in the
    // drawer's part order (body, hair, helm, wrist, boots, clothes, equip,
    // weapon, cape); the tint is the clothes' tint code (digit 4: unchanged).
    walkers_.push_back({2001, "Aria", game::MAGE, 12, game::FEMALE, {1002, 121, 0, 401, 501, 3002, 0, 0, 2324},
                        474747444, 200, 160, 6, 0});
    // Starts halfway round: step 8 is side 2 (8 / 4), which walks left and so agrees with
    // direction 2. From (520, 320) the square reaches x 360 and y 160.
    walkers_.push_back({2002, "Bram", game::WARRIOR, 20, game::MALE, {1001, 120, 301, 401, 501, 3001, 0, 601, 3332},
                        744444744, 520, 320, 2, 8});
}

// Joining again under a number in use replaces the old state, login included.
void DemoWorld::Join(int session) { sessions_[session] = Session{}; }

void DemoWorld::Leave(int session) {
    auto it = sessions_.find(session);
    if (it == sessions_.end()) return;
    // Has to come before the erase, which takes the name with it. Sessions that never logged in
    // leave no line.
    if (it->second.loggedIn) log_.push_back("logout " + it->second.name);
    sessions_.erase(it);
}

bool DemoWorld::IsLoggedIn(int session) const {
    auto it = sessions_.find(session);
    return it != sessions_.end() && it->second.loggedIn;
}

std::vector<std::string> DemoWorld::TakeLog() {
    std::vector<std::string> lines;
    // The swap leaves log_ empty, so each line is handed out once.
    lines.swap(log_);
    return lines;
}

// The sender is included, so players get their own chat and moves back as confirmation from the
// server.
std::vector<Outgoing> DemoWorld::ToEveryone(const std::vector<std::uint8_t>& body) const {
    std::vector<Outgoing> out;
    for (const auto& [id, s] : sessions_)
        if (s.loggedIn) out.push_back({id, body});
    return out;
}

std::vector<Outgoing> DemoWorld::Receive(int session, const std::uint8_t* body, std::size_t size,
                                         std::int64_t nowMs) {
    // The handlers use sessions_[session], which would create an entry for an unknown number; this
    // check keeps that from happening.
    if (!sessions_.count(session)) return {};
    auto envelope = DecodeEnvelope(body, size);
    if (!envelope) {
        log_.push_back("ignored a body of " + std::to_string(size) + " bytes: no message id");
        return {};
    }
    switch (envelope->id) {
    case game::MSG_LOGIN_REQUEST: return OnLogin(session, envelope->payload, nowMs);
    case game::MSG_CHAT: return OnChat(session, envelope->payload, nowMs);
    case game::MSG_MOVE_REQUEST: return OnMove(session, envelope->payload, nowMs);
    default: log_.push_back("ignored message id " + std::to_string(envelope->id)); return {};
    }
}

std::vector<Outgoing> DemoWorld::OnLogin(int session, const std::string& payload, std::int64_t nowMs) {
    game::LoginRequest request;
    if (!request.ParseFromString(payload)) {
        log_.push_back("ignored an undecodable login request");
        return {};
    }
    Session& s = sessions_[session];
    // Must run before loggedIn is set. A second login on the same session keeps its player id but
    // takes the new name and returns to the starting point.
    if (!s.loggedIn) s.playerId = nextPlayerId_++;
    s.loggedIn = true;
    s.name = request.account().empty() ? "player" + std::to_string(s.playerId) : request.account();
    s.x = 360;
    s.y = 240;
    log_.push_back("login " + s.name + " as " + std::to_string(s.playerId));

    std::vector<Outgoing> out;
    game::LoginResponse response;
    response.set_result(0);
    response.set_player_id(s.playerId);
    // Milliseconds become whole seconds, so 1999 is sent as 1.
    response.set_server_time(nowMs / 1000);
    auto* role = response.add_roles();
    role->set_role_id(s.playerId);
    role->set_name(s.name);
    role->set_job(game::WARRIOR);
    role->set_level(1);
    // The answer comes first, then one role info per walker at its present position, then the
    // greeting. All of it goes to this session only.
    out.push_back({session, Body(game::MSG_LOGIN_RESPONSE, response)});
    for (const Walker& w : walkers_) out.push_back({session, Body(game::MSG_ROLE_INFO, Describe(w))});

    game::ChatMessage welcome;
    welcome.set_channel(game::ChatMessage::SYSTEM);
    welcome.set_sender_name("server");
    welcome.set_text("Welcome, " + s.name + "!");
    welcome.set_sent_at(nowMs / 1000);
    out.push_back({session, Body(game::MSG_CHAT, welcome)});
    return out;
}

std::vector<Outgoing> DemoWorld::OnChat(int session, const std::string& payload, std::int64_t nowMs) {
    game::ChatMessage chat;
    const Session& s = sessions_[session];
    // Without a login the payload is not even parsed. Past this point the channel and text go out
    // as received; only sender and time are overwritten.
    if (!s.loggedIn || !chat.ParseFromString(payload)) {
        log_.push_back("ignored a chat message (not logged in or undecodable)");
        return {};
    }
    // The server, not the sender, says who spoke.
    chat.set_sender_id(s.playerId);
    chat.set_sender_name(s.name);
    chat.set_sent_at(nowMs / 1000);
    log_.push_back("chat " + s.name + ": " + chat.text());
    return ToEveryone(Body(game::MSG_CHAT, chat));
}

std::vector<Outgoing> DemoWorld::OnMove(int session, const std::string& payload, std::int64_t nowMs) {
    game::MoveRequest move;
    Session& s = sessions_[session];
    if (!s.loggedIn || !move.ParseFromString(payload)) {
        log_.push_back("ignored a move request (not logged in or undecodable)");
        return {};
    }
    s.x = move.to().x();
    s.y = move.to().y();
    s.direction = move.direction();
    game::MoveNotify notify;
    notify.set_role_id(s.playerId);
    notify.mutable_position()->set_x(s.x);
    notify.mutable_position()->set_y(s.y);
    notify.set_direction(s.direction);
    // Keeps the low 32 bits of the millisecond time, so the value starts over after about 49.7
    // days.
    notify.set_tick(static_cast<std::uint32_t>(nowMs));
    std::vector<Outgoing> out = ToEveryone(Body(game::MSG_MOVE_NOTIFY, notify));
    // The counter is shared by all players: with a setting of 3, every third accepted move,
    // whoever makes it, also steps the walkers, and their notices follow the player's own. At 0
    // nothing is counted.
    if (walkEveryMoves_ > 0 && ++movesSinceStep_ >= walkEveryMoves_) {
        movesSinceStep_ = 0;
        auto steps = Tick(nowMs);
        out.insert(out.end(), steps.begin(), steps.end());
    }
    return out;
}

std::vector<Outgoing> DemoWorld::Tick(std::int64_t nowMs) {
    std::vector<Outgoing> out;
    for (Walker& w : walkers_) {
        // Steps 0 to 3 are side 0, 4 to 7 side 1, and so on; step 5 walks down.
        const int side = (w.step / kStepsPerSide) % 4;
        w.direction = kSideDirections[side];
        switch (side) {
        case 0: w.x += kStep; break;
        case 1: w.y += kStep; break;
        case 2: w.x -= kStep; break;
        default: w.y -= kStep; break;
        }
        // After 16 steps opposite sides have cancelled out and the walker is back where it began.
        w.step = (w.step + 1) % (4 * kStepsPerSide);
        game::MoveNotify notify;
        notify.set_role_id(w.roleId);
        notify.mutable_position()->set_x(w.x);
        notify.mutable_position()->set_y(w.y);
        notify.set_direction(w.direction);
        notify.set_tick(static_cast<std::uint32_t>(nowMs));
        // With nobody logged in this is empty, yet the walkers have still moved, so a later login
        // sees them further along.
        auto sent = ToEveryone(Body(game::MSG_MOVE_NOTIFY, notify));
        out.insert(out.end(), sent.begin(), sent.end());
    }
    return out;
}

}  // namespace orv::gameserver
