/*
 * These tests call the demo world directly, without a socket or a clock: bodies go in as bytes,
 * times as plain numbers, and the answers come back as a list of Outgoing. Each test joins a
 * session first and then, where the player matters, logs it in. The helpers build an envelope from
 * a protobuf message and take one apart again, so the checks read message fields rather than
 * bytes.
 */
#include <gtest/gtest.h>

#include "game.pb.h"
#include "gameserver/DemoWorld.h"
#include "gameserver/Envelope.h"

using orv::gameserver::DecodeEnvelope;
using orv::gameserver::DemoWorld;
using orv::gameserver::EncodeEnvelope;
using orv::gameserver::Outgoing;

namespace {

template <class M>
std::vector<std::uint8_t> Body(game::MessageId id, const M& m) {
    return EncodeEnvelope(static_cast<std::uint16_t>(id), m.SerializeAsString());
}

// The session must have joined before. The answers are returned for the login test; the other
// tests drop them and want only the logged-in state.
std::vector<Outgoing> Login(DemoWorld& world, int session, const std::string& account) {
    game::LoginRequest request;
    request.set_account(account);
    auto body = Body(game::MSG_LOGIN_REQUEST, request);
    return world.Receive(session, body.data(), body.size(), 5000);
}

// The body must hold at least a whole id, because the decoded envelope is dereferenced at once.
std::uint16_t IdOf(const Outgoing& o) { return DecodeEnvelope(o.body.data(), o.body.size())->id; }

// The caller picks M to suit the id; the id itself is not compared here. A failed parse is
// reported with EXPECT, since ASSERT cannot be used in a function that returns a value.
template <class M>
M Parse(const Outgoing& o) {
    M m;
    EXPECT_TRUE(m.ParseFromString(DecodeEnvelope(o.body.data(), o.body.size())->payload));
    return m;
}

}  // namespace

TEST(DemoWorld, LoginAnswersThenDescribesTheServerCharactersThenWelcomes) {
    DemoWorld world;
    world.Join(1);
    auto out = Login(world, 1, "guest-7");
    // The count is asserted because out[0] to out[3] are indexed below.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(IdOf(out[0]), game::MSG_LOGIN_RESPONSE);
    auto response = Parse<game::LoginResponse>(out[0]);
    EXPECT_EQ(response.result(), 0);
    EXPECT_EQ(response.player_id(), 1001u);
    ASSERT_EQ(response.roles_size(), 1);
    EXPECT_EQ(response.roles(0).name(), "guest-7");
    EXPECT_EQ(IdOf(out[1]), game::MSG_ROLE_INFO);
    EXPECT_EQ(IdOf(out[2]), game::MSG_ROLE_INFO);
    auto aria = Parse<game::RoleInfo>(out[1]);
    EXPECT_EQ(aria.name(), "Aria");
    EXPECT_FALSE(aria.equipment().empty());
    EXPECT_EQ(Parse<game::ChatMessage>(out[3]).text(), "Welcome, guest-7!");
    for (const auto& o : out) EXPECT_EQ(o.session, 1);
    EXPECT_TRUE(world.IsLoggedIn(1));
}

TEST(DemoWorld, ChatGoesToEveryLoggedInSessionWithTheServersSenderName) {
    DemoWorld world;
    world.Join(1);
    world.Join(2);
    world.Join(3);  // never logs in
    Login(world, 1, "ann");
    Login(world, 2, "bob");
    game::ChatMessage chat;
    chat.set_text("hello");
    chat.set_sender_name("someone else");  // a client cannot speak for another
    auto body = Body(game::MSG_CHAT, chat);
    auto out = world.Receive(1, body.data(), body.size(), 9000);
    // Two logged-in sessions give two copies: the sender gets its own line back, and session 3,
    // joined but not logged in, gets none.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].session, 1);
    EXPECT_EQ(out[1].session, 2);
    EXPECT_EQ(Parse<game::ChatMessage>(out[1]).sender_name(), "ann");
    // Before logging in, chat and moves are ignored.
    EXPECT_TRUE(world.Receive(3, body.data(), body.size(), 9000).empty());
}

TEST(DemoWorld, MovesAreBroadcastAndServerCharactersWalkASquare) {
    DemoWorld world;
    world.Join(1);
    Login(world, 1, "ann");
    game::MoveRequest move;
    move.mutable_to()->set_x(100);
    move.mutable_to()->set_y(50);
    move.set_direction(3);
    auto body = Body(game::MSG_MOVE_REQUEST, move);
    auto out = world.Receive(1, body.data(), body.size(), 100);
    ASSERT_EQ(out.size(), 1u);
    auto notify = Parse<game::MoveNotify>(out[0]);
    EXPECT_EQ(notify.role_id(), 1001u);
    EXPECT_EQ(notify.position().x(), 100);
    EXPECT_EQ(notify.direction(), 3);

    game::MoveNotify first, last;
    // A lap is 16 steps. Tick 0 fills first, tick 15 leaves its step in last, and tick 16 below
    // must land where tick 0 did.
    for (int tick = 0; tick < 16; ++tick) {
        auto steps = world.Tick(tick * 1000);
        ASSERT_EQ(steps.size(), 2u);  // two walkers, one logged-in session
        if (tick == 0) first = Parse<game::MoveNotify>(steps[0]);
        last = Parse<game::MoveNotify>(steps[0]);
    }
    // After a whole lap the walker is one step past where it began again.
    auto again = Parse<game::MoveNotify>(world.Tick(16000)[0]);
    EXPECT_EQ(again.position().x(), first.position().x());
    EXPECT_EQ(again.position().y(), first.position().y());
    // Without this check a walker that stood still would pass the two comparisons above.
    EXPECT_NE(last.position().x(), first.position().x());
}

TEST(DemoWorld, WalkingOnMovesStepsTheServerCharactersAfterEveryNthClientMove) {
    DemoWorld world;
    world.WalkEveryMoves(3);
    world.Join(1);
    Login(world, 1, "ann");
    game::MoveRequest move;
    move.mutable_to()->set_x(100);
    auto body = Body(game::MSG_MOVE_REQUEST, move);
    std::vector<std::size_t> sizes;
    // The same move is sent six times. Calls 3 and 6 (i = 2 and 5) return 1 echo + 2 walkers x 1
    // session = 3 messages.
    for (int i = 0; i < 6; ++i) sizes.push_back(world.Receive(1, body.data(), body.size(), 100 + i).size());
    // the echo alone, twice; on the third move the echo and both walkers' steps
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 1, 3, 1, 1, 3}));
}

TEST(DemoWorld, MalformedBodiesAreIgnoredAndLogged) {
    DemoWorld world;
    world.Join(1);
    // Ids are read low byte first, so {99, 0} is 99. In the last body each 0xFF says that another
    // varint byte follows, but the data ends, so protobuf refuses it.
    const std::vector<std::vector<std::uint8_t>> bodies{
        {},                                  // no id
        {7},                                 // half an id
        {99, 0, 1, 2},                       // unknown id
        {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}  // login with broken bytes
    };
    for (const auto& b : bodies) EXPECT_TRUE(world.Receive(1, b.data(), b.size(), 0).empty());
    // One log line for each body and no more, so joining must not log anything either.
    EXPECT_EQ(world.TakeLog().size(), bodies.size());
    EXPECT_FALSE(world.IsLoggedIn(1));
}
