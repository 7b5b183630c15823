// The networked war game over real ENet sockets on the loopback interface:
// joining, names, chat, ready toggles and the start; a foreign version; a
// server that is not there; and hostile packets that must change nothing.
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <SFML/Network/Packet.hpp>
#include <SFML/System/String.hpp>
#include <gtest/gtest.h>

#include "tests/PrivateLoopback.h"
#include "net/SessionState.h"
#include "state/Globals.h"
#include "net/NetSession.h"
#include "net/NetWarField.h"
#include "world/Random.h"

namespace {

using namespace std::chrono_literals;

// Compares whole lines for an exact match, so an expected diagnostic line must carry the same
// trailing "\n" that the log keeps.
bool contains(const std::deque<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

// One host session named Ana and three client sessions named Bo, Cy and Di live in one process;
// every test pumps all of them from the test thread, except while a client is connecting.
class NetLobby : public ::testing::Test {
protected:
    // Runs once, before any fixture opens a socket, so every server and client of the suite shares
    // the private loopback when the system allows one.
    static void SetUpTestSuite() { testsupport::usePrivateLoopback("NetLobby"); }
    void SetUp() override
    {
        // This global outlives a single test, so it is cleared before each one.
        resetPending = false;
        server.settings.playerName = "Ana";
        server.net.isHost = true;
        // The server must be listening before any client joins; the assertion ends the test here
        // if it could not open the lobby.
        server.net.openLobby();
        ASSERT_TRUE(server.net.active) << "the server could not take port 30035";
        const std::array<const char*, 3> names{"Bo", "Cy", "Di"};
        // Clients are only configured here, not connected: each test joins them itself, which lets
        // a test change a client's version before its first connect.
        for (std::size_t i = 0; i < clients.size(); ++i) {
            clients[i] = std::make_unique<SessionState>();
            clients[i]->settings.playerName = names[i];
            clients[i]->settings.hostAddress = "127.0.0.1";
        }
    }

    // A client's connect blocks until the server answers, so the server is
    // pumped on a second thread meanwhile (the game runs them on two machines).
    void join(SessionState& client)
    {
        // Atomic because the server thread reads it while the test thread sets it.
        std::atomic<bool> done{false};
        // While the test thread is inside joinLobby it touches only the client, so the server is
        // used by one thread at a time.
        std::thread serverSide([&] {
            while (!done) {
                server.net.pump();
                std::this_thread::sleep_for(1ms);
            }
        });
        client.net.joinLobby();
        done = true;
        // Joined before returning, so no other thread touches the server once the test thread
        // pumps it again.
        serverSide.join();
        // The connect may return before the welcome arrives; pumping both sides lets the client
        // mark itself active. The result is ignored because the tests check active themselves.
        pumpUntil([&] { return client.net.active; });
    }

    // Joins in array order, so Bo, Cy and Di take seats 1, 2 and 3 and get tokens 1, 2 and 3.
    void joinAll()
    {
        for (auto& c : clients)
            join(*c);
    }

    // The server is pumped first, then each client once, so a message from the server can reach a
    // client within the same round.
    void pumpAll()
    {
        server.net.pump();
        for (auto& c : clients)
            c->net.pump();
    }

    // Pumps every endpoint until the condition holds or two seconds pass.
    bool pumpUntil(const std::function<bool()>& condition)
    {
        // 400 rounds with a 5 ms sleep come to about two seconds plus pumping time. The check
        // after the loop still catches a condition that came true during the last sleep.
        for (int i = 0; i < 400; ++i) {
            pumpAll();
            if (condition())
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return condition();
    }

    SessionState server;
    std::array<std::unique_ptr<SessionState>, 3> clients;
};

TEST_F(NetLobby, FourPlayersTakeTheirSeatsLearnEveryNameChatAndStartTogether)
{
    joinAll();
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const SessionState& c = *clients[i];
        // A client's token equals its seat index in netSeats: Bo at i = 0 holds token 1 and seat
        // 1.
        EXPECT_EQ(c.net.token, static_cast<int>(i) + 1);
        EXPECT_EQ(c.netSeats[i + 1].device, c.net.localDevice) << "a client steers its own seat";
        EXPECT_TRUE(contains(c.net.diagnosticLog, "Mytoken: " + std::to_string(i + 1) + "\n"));
        // On the server every guest seat is steered from across the network.
        EXPECT_EQ(server.netSeats[i + 1].device, NetSession::remoteDevice);
        EXPECT_TRUE(server.netSeats[i + 1].joined);
    }
    // Di joined last, so the most recent join is seat 3.
    EXPECT_EQ(server.net.lastJoinSeat, 3);
    // Cy's notice names its seat, 2, and the version text the client sent.
    EXPECT_TRUE(contains(server.net.diagnosticLog, "Cy connected. [2] demo1\n"));
    EXPECT_TRUE(contains(server.net.chatLines, "*** Di has joined."));
    // Every join sends all names again, so the first client learns the later ones.
    ASSERT_TRUE(pumpUntil([&] { return clients[0]->net.playerNames.size() == 4; }));
    // Names are held in seat order, with the host in seat 0.
    EXPECT_EQ(clients[0]->net.playerNames, (std::deque<std::string>{"Ana", "Bo", "Cy", "Di"}));
    // On a client, the host's seat and the other guests' seats are also remote.
    EXPECT_EQ(clients[0]->netSeats[0].device, NetSession::remoteDevice);
    EXPECT_EQ(clients[0]->netSeats[3].device, NetSession::remoteDevice);
    EXPECT_TRUE(contains(clients[0]->net.chatLines, "*** Di has joined."));
    // The chat area is kept at exactly chatLineCount lines, so it is full from the start, and a
    // new line pushes out the oldest.
    EXPECT_EQ(clients[0]->net.chatLines.size(), NetSession::chatLineCount);

    // A client's chat line comes back to everyone through the server.
    clients[1]->net.sendChat("hello there");
    // The test waits on the sender's own view: Cy's line appears there only after the server
    // relays it back.
    ASSERT_TRUE(pumpUntil([&] { return contains(clients[1]->net.chatLines, "Cy: hello there"); }));
    EXPECT_TRUE(contains(server.net.chatLines, "Cy: hello there"));
    // An empty message is still sent, and it shows as the name followed by ": ".
    server.net.sendChat("");
    ASSERT_TRUE(pumpUntil([&] { return contains(clients[2]->net.chatLines, "Ana: "); }));

    // Ready toggles: twice is not ready; the server readies last.
    clients[0]->net.toggleReady();
    // Waiting on Di's view shows that the ready notice reached another client through the server.
    ASSERT_TRUE(pumpUntil([&] { return contains(clients[2]->net.chatLines, "*** Bo is ready."); }));
    clients[0]->net.toggleReady();
    ASSERT_TRUE(pumpUntil([&] { return contains(server.net.chatLines, "*** Bo is NOT ready."); }));
    server.net.toggleReady();
    // The host's toggle is refused while any joined guest is not ready.
    EXPECT_FALSE(server.netSeats[0].ready) << "the server cannot ready before the others";
    for (auto& c : clients)
        c->net.toggleReady();
    const std::string everyone = "*** Everyone is ready, push space to start the game.";
    ASSERT_TRUE(pumpUntil([&] { return contains(server.net.chatLines, everyone); }));
    // The notice arrives once every guest is ready, but everyoneReady also needs the host, who has
    // not toggled yet.
    EXPECT_FALSE(server.net.everyoneReady());
    server.net.toggleReady();
    EXPECT_TRUE(server.net.everyoneReady());
    // Pumps for the full two seconds, so any late notice would arrive before the next check.
    pumpUntil([] { return false; });
    for (auto& c : clients)
        EXPECT_FALSE(contains(c->net.chatLines, everyone)) << "only the server is told";

    server.net.sendStart();
    ASSERT_TRUE(pumpUntil([&] {
        for (auto& c : clients)
            if (!c->net.started)
                return false;
        return true;
    }));
    for (auto& c : clients) {
        // Every client takes the launch angle the server chose, so all arenas fly the same way.
        EXPECT_EQ(c->net.launchAngle, server.net.launchAngle);
        // A client's last log line records the start packet.
        EXPECT_EQ(c->net.diagnosticLog.back().find("] got start packet\n") != std::string::npos, true);
    }
    // Converts radians to degrees, then requires the angle to be 7 + 45·n degrees; an angle of 52°
    // gives k = 1.
    const double k = (server.net.launchAngle / 0.017453292 - 7.0) / 45.0;
    EXPECT_NEAR(k, std::round(k), 1e-3);
}

TEST_F(NetLobby, AClientSpeaksOnlyForItsOwnSeat)
{
    joinAll();
    SessionState& bo = *clients[0];  // seat 1
    // Forges another seat's token; the server is expected to go by which connection a packet came
    // from, not by the token inside it.
    bo.net.token = 2;               // pretends to be Cy
    bo.net.sendAim(77, 88);
    bo.net.sendChat("I am Cy");
    bo.net.token = 0;  // and the host
    bo.net.toggleReady();
    bo.net.token = 1;  // then itself again
    bo.net.sendAim(11, 22);
    // The genuine aim travels after the forged messages, so waiting for it gives the forged
    // packets time to arrive too.
    ASSERT_TRUE(pumpUntil([&] { return server.netSeats[1].aimX == 11; }));
    pumpUntil([] { return false; });
    // Cy's seat does not take the forged aim.
    EXPECT_NE(server.netSeats[2].aimX, 77);
    EXPECT_FALSE(contains(server.net.chatLines, "Cy: I am Cy"));
    EXPECT_FALSE(server.netSeats[0].ready);
    EXPECT_EQ(server.netSeats[1].aimY, 22);
}

TEST_F(NetLobby, TheHostAloneNeverStarts)
{
    resetPending = false;
    // No client joins here, so the host is alone with its ready set.
    NetWarField arena(server);
    arena.netStep = 1;
    server.net.toggleReady();
    // Sixty frames of 1/60 s, about one second of play.
    for (int i = 0; i < 60; ++i)
        arena.Logic(server, 1.f / 60.f);
    EXPECT_EQ(arena.netStep, NetWarField::lobbyStep);
    EXPECT_FALSE(server.net.started) << "a round needs at least one guest";
    EXPECT_FALSE(arena.bubbleInPlay);
}

TEST_F(NetLobby, AnotherVersionIsTurnedAway)
{
    // The client reports a version the server does not share. The join is done by hand, without
    // waiting for active, because the client must never become active.
    clients[0]->localVersion = "demo2";
    std::atomic<bool> done{false};
    std::thread serverSide([&] {
        while (!done) {
            server.net.pump();
            std::this_thread::sleep_for(1ms);
        }
    });
    clients[0]->net.joinLobby();
    done = true;
    serverSide.join();
    // The result is ignored; the next line checks the log again.
    pumpUntil([&] { return contains(server.net.diagnosticLog, "Bo Version mismatch.\n"); });
    EXPECT_TRUE(contains(server.net.diagnosticLog, "Bo Version mismatch.\n"));
    EXPECT_FALSE(clients[0]->net.active);
    EXPECT_FALSE(server.netSeats[1].joined);
    // A refused join leaves seat 1 with its computer player's name.
    EXPECT_EQ(server.net.playerNames[1], "CPU") << "the seat stays the computer's";
}

TEST(NetClient, WithoutAServerStaysAloneInTheLobby)
{
    SessionState client;
    client.settings.playerName = "Eve";
    client.settings.hostAddress = "127.0.0.1";
    // With no server listening on the loopback, the arena's attempt to join finds nobody.
    NetWarField arena(client);
    for (int i = 0; i < 10; ++i)
        arena.Logic(client, 1.f / 60.f);
    EXPECT_FALSE(client.net.active);
    EXPECT_TRUE(client.net.playerNames.empty()) << "nobody welcomed it";
    EXPECT_EQ(arena.netStep, NetWarField::lobbyStep);
    EXPECT_EQ(arena.countdownTicks, -1) << "no countdown in the lobby";
    EXPECT_TRUE(contains(client.net.diagnosticLog, "NET :: client, connecting to host.."));
    // A second visit keeps the same host instead of making another.
    ENetHost* host = client.net.host;
    arena.Reset(client);
    arena.Logic(client, 1.f / 60.f);
    EXPECT_EQ(client.net.host, host);
}

// Packets that are short, lie about their lengths, name seats that do not
// exist or carry numbers that are not numbers: none may crash the game or
// change what it holds.
TEST(NetMessages, HostilePacketsChangeNothing)
{
    // Serializes with sf::Packet and copies the raw bytes, giving the same wire layout that
    // handleData reads.
    auto packet = [](const std::function<void(sf::Packet&)>& fill) {
        sf::Packet p;
        fill(p);
        return std::string(static_cast<const char*>(p.getData()), p.getDataSize());
    };
    const float nan = std::nanf("");
    // One hostile input, with a flag that limits it to a host session.
    struct Hostile {
        Hostile(std::string b, bool s = false) : bytes(std::move(b)), serverOnly(s) {}
        std::string bytes;
        bool serverOnly;  // a well-formed welcome for a client
    };
    // The first two entries are an empty message and one too short to hold even a leading int32.
    const std::vector<Hostile> hostile = {
        std::string(),
        std::string("\x00\x00", 2),
        packet([](sf::Packet& p) { p << std::int32_t{1} << std::int32_t{-1} << 5 << 5; }),
        packet([](sf::Packet& p) { p << std::int32_t{1} << std::int32_t{4} << 5 << 5; }),
        packet([](sf::Packet& p) { p << std::int32_t{1} << std::int32_t{2}; }),
        packet([](sf::Packet& p) { p << std::int32_t{30} << std::int32_t{-7}; }),
        packet([](sf::Packet& p) { p << std::int32_t{30} << std::int32_t{2}; }),  // nobody sits there
        packet([](sf::Packet& p) { p << std::int32_t{20} << std::int32_t{9} << std::string("x"); }),
        packet([](sf::Packet& p) { p << std::int32_t{20} << std::int32_t{0} << std::uint32_t{0xffffffffu}; }),
        packet([](sf::Packet& p) { p << std::int32_t{0} << std::uint32_t{4000000000u} << std::string("x"); }),
        {packet([](sf::Packet& p) { p << std::int32_t{0} << std::string("Mal") << std::uint32_t{0x40000000u}; }),
         true},
        packet([](sf::Packet& p) { p << std::int32_t{0} << std::int32_t{-3}; }),
        packet([](sf::Packet& p) { p << std::int32_t{2} << std::int32_t{-1} << std::string("Mal"); }),
        packet([&](sf::Packet& p) {
            // The same leading int32 as the next entry, but here eight large integers are followed
            // by a NaN float among the values.
            p << std::int32_t{3};
            for (int i = 0; i < 8; ++i)
                p << std::int32_t{666};
            p << nan << 1.f << 1.f << 1.f << std::int32_t{9};
        }),
        packet([](sf::Packet& p) { p << std::int32_t{3} << std::int32_t{666}; }),
        packet([&](sf::Packet& p) { p << std::int32_t{4} << nan; }),
        packet([](sf::Packet& p) { p << std::int32_t{4}; }),
        packet([](sf::Packet& p) { p << std::int32_t{5} << std::uint32_t{7}; }),
        packet([](sf::Packet& p) { p << std::int32_t{21} << std::int32_t{3} << std::string("who?"); }),
        packet([](sf::Packet& p) { p << std::int32_t{99} << std::int32_t{1}; }),
    };
    // Every packet is tried against both a host session and a client session.
    for (const bool host : {true, false}) {
        SessionState ctx;
        ctx.settings.playerName = "Ana";
        ctx.net.isHost = host;
        // Two names are set, so a packet that adds or drops a name changes the size checked below.
        ctx.net.playerNames = {"Ana", "Bo"};
        // A copy of the seats taken before any packet, compared after each one.
        const auto seats = ctx.netSeats;
        for (const auto& [bytes, serverOnly] : hostile) {
            // That entry is a valid welcome on a client, so only the host receives it.
            if (serverOnly && !host)
                continue;
            SCOPED_TRACE(testing::Message() << (host ? "server" : "client") << " packet of " << bytes.size()
                                            << " bytes");
            // Passed with no peer, because no connection stands behind these bytes.
            ctx.net.handleData(bytes.data(), bytes.size(), nullptr);
            for (std::size_t s = 0; s < 4; ++s) {
                EXPECT_EQ(ctx.netSeats[s].aimX, seats[s].aimX);
                EXPECT_EQ(ctx.netSeats[s].ready, seats[s].ready);
                EXPECT_EQ(ctx.netSeats[s].device, seats[s].device);
            }
            EXPECT_EQ(ctx.net.playerNames.size(), 2u);
            EXPECT_FALSE(ctx.net.started);
            // No packet may activate the session or hand it a token.
            EXPECT_FALSE(ctx.net.active);
            EXPECT_EQ(ctx.net.token, 0);
            // The chat area must still be the fresh one: chatLineCount empty lines.
            EXPECT_EQ(ctx.net.chatLines, std::deque<std::string>(NetSession::chatLineCount));
            EXPECT_TRUE(ctx.net.pendingBursts.empty());
        }
    }
}

}  // namespace
