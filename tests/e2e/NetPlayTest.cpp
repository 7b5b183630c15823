// Networked war with real games on one display, joined over loopback: the
// host opens the lobby from the "Network Setup" page, the guest connects to
// 127.0.0.1, and both see the names, the join, the ready toggle and chat; a
// round with computer seats, a guest and a host killed outright, leaving
// with Escape, a connect to nobody that keeps the window alive, and a whole
// round over a slow and lossy link that ends with the same winner named on
// both machines.
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Flows.h"
#include "UdpRelay.h"

using namespace e2e;
using namespace std::chrono_literals;

namespace {

LaunchOptions player(const std::string& name, const std::string& hostAddress = "127.0.0.1")
{
    LaunchOptions options = windowed();
    const std::string tail = "Tester\n\n";
    options.settings.replace(options.settings.size() - tail.size(), tail.size(), name + "\n" + hostAddress + "\n");
    return options;
}

// From the title to the "Network Setup" page, then "Connect" (4) or "Host" (5).
void enterNetworkGame(GameProcess& game, int item)
{
    game.bringToFront();
    leaveTitle(game);
    for (int i = 0; i < 5; ++i)
        clickMenuLine(game, 2);  // Tutorial -> ... -> War Local -> War Net
    clickMenuLine(game, 1);      // "Play": the network page
    clickMenuLine(game, item);
    game.pause(1900ms);  // the menu slides out
}

// Text pixels: bright, nearly grey.
int textPixels(const sf::Image& shot, sf::IntRect area)
{
    int n = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x) {
            const sf::Color c = shot.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            if (c.r > 150 && c.g > 150 && c.b > 150 && std::abs(c.r - c.b) < 30)
                ++n;
        }
    return n;
}

const sf::IntRect chatArea{215, 160, 480, 270};
const sf::IntRect secondNameArea{904, 65, 115, 26};  // seat 1's name and count
const sf::IntRect leaveCard{347, 290, 330, 146};     // "Leave the game?"
const sf::IntRect menuCard{100, 150, 330, 300};      // the menu's items
// The cards' colour as drawn over the field (their fill is translucent).
const sf::Color cardColour(195, 210, 209);

// Host and guest in one lobby. The guest starts once the host's window is
// up: two windows coming up together could be claimed the wrong way round.
struct Lobby {
    Lobby() : host(player("Hostess")), hostWindow(host.window()), guest(player("Guest"))
    {
        guest.window();
        host.pause(500ms);
        enterNetworkGame(host, 5);
        enterNetworkGame(guest, 4);
        joined = host.waitForOutput("Guest connected. [1] demo1\n", 5s);
    }
    GameProcess host;
    unsigned long hostWindow = 0;
    GameProcess guest;
    bool joined = false;
};

// The games of this suite listen on the game's own port, 30035: on a
// loopback of their own they meet nobody else's games.
class NetPlay : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!privateLoopback())
            std::fprintf(stderr, "NetPlay: no private loopback, sharing the machine's\n");
    }
};

}  // namespace

TEST_F(NetPlay, HostAndGuestMeetInTheLobbyReadyUpAndChat)
{
    GameProcess host(player("Hostess"));
    ASSERT_NE(host.window(), 0ul);
    host.pause(500ms);
    enterNetworkGame(host, 5);
    const sf::Image alone = host.screenshot();
    alone.saveToFile(host.directory() + "/lobby_alone.png");
    EXPECT_LT(textPixels(alone, chatArea), 20) << "nobody has said anything yet";
    const int computerLabel = textPixels(alone, secondNameArea);
    EXPECT_GT(computerLabel, 30) << "an empty seat shows CPU";
    EXPECT_TRUE(host.waitForOutput("NET :: host, waiting for clients to connect\n", 1s));

    GameProcess guest(player("Guest"));
    ASSERT_NE(guest.window(), 0ul);
    guest.pause(500ms);
    enterNetworkGame(guest, 4);
    guest.pause(1000ms);

    // The host's lobby shows "*** Guest has joined." and the guest's name.
    const sf::Image joined = host.screenshot();
    joined.saveToFile(host.directory() + "/lobby_joined.png");
    const int joinText = textPixels(joined, chatArea);
    EXPECT_GT(joinText, 100) << "the join line should show";
    EXPECT_GT(textPixels(joined, secondNameArea), computerLabel) << "the guest's name should show in its corner";
    EXPECT_TRUE(host.waitForOutput("Guest connected. [1] demo1\n", 1s)) << "who joined is on standard output";
    // The guest learnt both names from the host.
    const sf::Image guestView = guest.screenshot();
    EXPECT_GT(textPixels(guestView, chatArea), 100);
    EXPECT_GT(textPixels(guestView, secondNameArea), 60);

    // Space toggles ready; Enter opens a chat line, Enter sends it.
    guest.bringToFront();
    guest.key("space");
    guest.key("Return");
    for (const char* k : {"h", "e", "l", "l", "o"})
        guest.key(k);
    guest.key("Return");
    guest.pause(700ms);
    const sf::Image talked = host.screenshot();
    talked.saveToFile(host.directory() + "/lobby_talked.png");
    EXPECT_GT(textPixels(talked, chatArea), joinText + 150) << "the ready line and the chat line should show";

    // Neither game left the lobby: Space does not pause a network game.
    EXPECT_TRUE(host.running());
    EXPECT_TRUE(guest.running());
    guest.closeWindow();
    EXPECT_EQ(guest.waitForExit(), 0);
    host.closeWindow();
    EXPECT_EQ(host.waitForExit(), 0);
}

TEST_F(NetPlay, AGuestKilledMidRoundIsPlayedByTheComputerAndTheHostLeavesWithEscape)
{
    Lobby lobby;
    ASSERT_TRUE(lobby.joined);
    lobby.guest.bringToFront();
    lobby.guest.key("space");
    lobby.host.bringToFront();
    lobby.host.pause(500ms);
    lobby.host.key("space");
    ASSERT_TRUE(lobby.guest.waitForOutput("] got start packet\n", 5s));
    EXPECT_TRUE(lobby.host.waitForOutput("NET :: computer plays seat 3\n", 1s));
    lobby.host.pause(6s);  // Ready, Set, GO! and a little play
    lobby.host.screenshot().saveToFile(lobby.host.directory() + "/round_with_computers.png");

    lobby.guest.killNow();
    EXPECT_TRUE(lobby.host.waitForOutput("NET :: Guest left\n", 7s)) << "a silent guest is noticed";
    EXPECT_TRUE(lobby.host.waitForOutput("NET :: computer plays seat 1\n", 1s));
    lobby.host.pause(400ms);
    const sf::Image left = lobby.host.screenshot();
    left.saveToFile(lobby.host.directory() + "/guest_left.png");
    EXPECT_GT(textPixels(left, chatArea), 100) << "the left-the-game line shows";

    // Escape asks first; Stay goes on, Leave goes back to the main menu.
    lobby.host.key("Escape");
    lobby.host.pause(300ms);
    const sf::Image asking = lobby.host.screenshot();
    asking.saveToFile(lobby.host.directory() + "/leave_the_game.png");
    EXPECT_GT(countNear(asking, cardColour, 12, leaveCard), 20000) << "the leave card shows";
    lobby.host.key("Return");
    EXPECT_TRUE(lobby.host.waitForOutput("NET :: left the game\n", 3s));
    lobby.host.pause(1500ms);
    const sf::Image menu = lobby.host.screenshot();
    menu.saveToFile(lobby.host.directory() + "/back_in_the_menu.png");
    EXPECT_GT(countNear(menu, cardColour, 12, menuCard), 20000) << "the main menu shows";
    EXPECT_TRUE(lobby.host.running());
}

TEST_F(NetPlay, AKilledHostSendsItsGuestBackToTheMainMenu)
{
    Lobby lobby;
    ASSERT_TRUE(lobby.joined);
    // Escape then Escape again: the guest stays.
    lobby.guest.bringToFront();
    lobby.guest.key("Escape");
    lobby.guest.pause(300ms);
    EXPECT_GT(countNear(lobby.guest.screenshot(), cardColour, 12, leaveCard), 20000);
    lobby.guest.key("Escape");
    lobby.guest.pause(300ms);
    EXPECT_LT(countNear(lobby.guest.screenshot(), cardColour, 12, leaveCard), 2000) << "Stay closes the card";

    lobby.host.killNow();
    ASSERT_TRUE(lobby.guest.waitForOutput("NET :: lost the host\n", 7s));
    lobby.guest.pause(300ms);
    const sf::Image lost = lobby.guest.screenshot();
    lost.saveToFile(lobby.guest.directory() + "/lost_the_host.png");
    EXPECT_LT(countNear(lost, cardColour, 12, menuCard), 2000) << "the line shows for a moment first";
    // Three seconds of play, then the menu comes in (later on a busy machine).
    sf::Image menu;
    for (int look = 0; look < 100; ++look) {
        menu = lobby.guest.screenshot();
        if (countNear(menu, cardColour, 12, menuCard) > 20000)
            break;
        lobby.guest.pause(200ms);
    }
    menu.saveToFile(lobby.guest.directory() + "/guest_in_the_menu.png");
    EXPECT_GT(countNear(menu, cardColour, 12, menuCard), 20000) << "the main menu shows";
    EXPECT_TRUE(lobby.guest.running());
}

// A whole round, host and guest each with a game of their own: the host
// decides it and both end it. The host is always this build's game; the
// guest is the game under test, which scripts/test-windows.sh makes the
// Windows game under Wine. Two idle players against two computer players
// take about four minutes of play: run it with --gtest_also_run_disabled_tests.
TEST_F(NetPlay, DISABLED_AHostAndAGuestPlayAWarRoundToItsEnd)
{
    LaunchOptions hostOptions = player("Hostess");
    hostOptions.binary = FROTHLET_BINARY;
    GameProcess host(hostOptions);
    ASSERT_NE(host.window(), 0ul);
    GameProcess guest(player("Guest"));
    ASSERT_NE(guest.window(), 0ul);
    host.pause(500ms);
    enterNetworkGame(host, 5);
    enterNetworkGame(guest, 4);
    ASSERT_TRUE(host.waitForOutput("Guest connected. [1] demo1\n", 20s)) << host.output();

    guest.bringToFront();
    guest.key("space");  // ready
    host.bringToFront();
    host.pause(500ms);
    host.key("space");   // start
    ASSERT_TRUE(guest.waitForOutput("] got start packet\n", 20s)) << guest.output();
    EXPECT_TRUE(host.waitForOutput("NET :: computer plays seat 3\n", 5s));

    ASSERT_TRUE(host.waitForOutput("Level over\n", 900s)) << host.output();
    EXPECT_TRUE(guest.waitForOutput("Level over\n", 60s)) << "the guest ends the round the host decided\n"
                                                           << guest.output();
    EXPECT_EQ(occurrences(host.output(), "Level over\n"), 1u);
    EXPECT_EQ(occurrences(guest.output(), "Level over\n"), 1u);
    EXPECT_EQ(guest.output().find("lost the host"), std::string::npos) << guest.output();
    EXPECT_TRUE(host.running());
    EXPECT_TRUE(guest.running());
    guest.closeWindow();
    EXPECT_EQ(guest.waitForExit(), 0);
    host.closeWindow();
    EXPECT_EQ(host.waitForExit(), 0);
}

TEST_F(NetPlay, ConnectingToNobodyKeepsTheWindowDrawing)
{
    GameProcess guest(player("Guest"));
    ASSERT_NE(guest.window(), 0ul);
    guest.pause(500ms);
    enterNetworkGame(guest, 4);
    // The lobby takes keys and draws while the connect waits: a chat line
    // typed now shows at once. (Until a welcome the guest holds no seat, so
    // the pointer steers no paddle.)
    const int quiet = textPixels(guest.screenshot(), chatArea);
    guest.bringToFront();
    guest.key("Return");
    for (const char* k : {"h", "e", "l", "l", "o"})
        guest.key(k);
    sf::Image typing;
    for (int look = 0; look < 50; ++look) {
        typing = guest.screenshot();
        if (textPixels(typing, chatArea) > quiet + 60)
            break;
        guest.pause(100ms);
    }
    typing.saveToFile(guest.directory() + "/connecting.png");
    EXPECT_GT(textPixels(typing, chatArea), quiet + 60) << "frames go on while connecting";
    EXPECT_TRUE(guest.waitForOutput("NET :: could not reach 127.0.0.1\n", 8s));
    guest.pause(300ms);
    guest.screenshot().saveToFile(guest.directory() + "/could_not_reach.png");
    guest.closeWindow();
    EXPECT_EQ(guest.waitForExit(), 0);
}

namespace {

// The winner's banner: white letters on a dark pane, centred across the
// middle of the field below where "Ready", "Set" and "GO!" slide through,
// drawn over everything in flight. The letters of a picture that shows it,
// or an empty picture.
const sf::IntRect bannerArea{150, 322, 724, 78};

sf::Image bannerLetters(const sf::Image& shot)
{
    sf::Image letters;
    const auto width = static_cast<unsigned>(bannerArea.width);
    const auto height = static_cast<unsigned>(bannerArea.height);
    letters.create(width, height, sf::Color::Black);
    long sumX = 0;
    int white = 0, pane = 0;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            const sf::Color c =
                shot.getPixel(static_cast<unsigned>(bannerArea.left) + x, static_cast<unsigned>(bannerArea.top) + y);
            if (c.r > 235 && c.g > 235 && c.b > 235) {
                letters.setPixel(x, y, sf::Color::White);
                sumX += static_cast<long>(x);
                ++white;
            } else if (c.r < 22 && c.g <= 40 && c.b <= 46) {
                ++pane;  // the pane's teal, darker than the field's (13, 44, 51)
            }
        }
    // The letters stand in the middle (a bubble or a spark beside them moves
    // their mean a little), on a dark pane that hides the field's grid.
    const bool centred = white > 0 && std::abs(bannerArea.left + static_cast<int>(sumX / white) - 512) <= 16;
    const bool dark = pane > white * 4;
    if (white < 300 || !centred || !dark)
        letters.create(width, height, sf::Color::Black);
    return letters;
}

int whiteCount(const sf::Image& letters)
{
    int n = 0;
    for (unsigned y = 0; y < letters.getSize().y; ++y)
        for (unsigned x = 0; x < letters.getSize().x; ++x)
            n += letters.getPixel(x, y) == sf::Color::White ? 1 : 0;
    return n;
}

// Letters that stand in one picture and not in the other.
int lettersApart(const sf::Image& a, const sf::Image& b)
{
    int n = 0;
    for (unsigned y = 0; y < a.getSize().y; ++y)
        for (unsigned x = 0; x < a.getSize().x; ++x)
            n += (a.getPixel(x, y) == sf::Color::White) != (b.getPixel(x, y) == sf::Color::White) ? 1 : 0;
    return n;
}

}  // namespace

// Host and guest over the internet as players meet it: 150 ms each way, give
// or take 20 ms, and one datagram in twenty lost, both ways. The round starts
// on both machines, is played to its end by two computer seats against two
// idle players, and both machines name the same winner on the banner before
// the round-over page; neither loses the other on the way.
TEST_F(NetPlay, OverASlowLossyLinkBothMachinesNameTheSameWinner)
{
    netrelay::UdpRelay relay(netrelay::symmetric({150.0, 20.0, 0.05, 0.0, 0.0}, 30035, 40min, 28));
    ASSERT_TRUE(relay.ok());
    GameProcess host(player("Hostess"));
    ASSERT_NE(host.window(), 0ul);
    GameProcess guest(player("Guest", relay.address()));
    ASSERT_NE(guest.window(), 0ul);
    host.pause(500ms);
    enterNetworkGame(host, 5);
    enterNetworkGame(guest, 4);
    ASSERT_TRUE(host.waitForOutput("Guest connected. [1] demo1\n", 30s)) << guest.output();
    // The guest readies once its welcome has come back over the link.
    ASSERT_TRUE(guest.waitForOutput("Mytoken: 1\n", 30s)) << guest.output();
    guest.bringToFront();
    guest.key("space");
    // The host's ready starts the round only once the guest's has crossed
    // the link; before that it does nothing, so it is pressed until it does.
    host.bringToFront();
    bool started = false;
    for (int press = 0; press < 20 && !started; ++press) {
        host.key("space");
        started = guest.waitForOutput("] got start packet\n", 3s);
    }
    ASSERT_TRUE(started) << host.output() << guest.output();

    // Watch both windows, each raised in turn over the other, until both have
    // finished the round, keeping the banner each showed.
    sf::Image hostBanner, guestBanner;
    int hostLetters = 0, guestLetters = 0;
    const auto watch = [](GameProcess& game, sf::Image& kept, int& letters) {
        // Raised only: the game draws every frame, so a moment later the
        // window shows its own picture (a look too early just finds none).
        runCommand({"xdotool", "windowraise", std::to_string(game.window())});
        game.pause(120ms);
        const sf::Image shot = game.grab();
        if (!whole(shot))
            return;
        const sf::Image seen = bannerLetters(shot);
        if (const int n = whiteCount(seen); n > letters) {
            letters = n;
            kept = seen;
            shot.saveToFile(game.directory() + "/winner_banner.png");
        }
    };
    const auto finished = [](GameProcess& game) { return game.output().find("Level over\n") != std::string::npos; };
    // A busy machine plays the round slower than the clock; this only bounds a hang.
    const auto deadline = std::chrono::steady_clock::now() + 30min;
    while (!(finished(host) && finished(guest)) && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(guest.output().find("NET :: lost the host"), std::string::npos) << guest.output();
        ASSERT_EQ(host.output().find("NET :: Guest left"), std::string::npos) << host.output();
        ASSERT_TRUE(host.running() && guest.running());
        if (!finished(host))
            watch(host, hostBanner, hostLetters);
        if (!finished(guest))
            watch(guest, guestBanner, guestLetters);
    }
    const netrelay::UdpRelay::Counts counts = relay.counts();
    std::fprintf(stderr, "relay: %llu and %llu datagrams lost of %llu and %llu\n",
                 static_cast<unsigned long long>(counts.dropped[0]), static_cast<unsigned long long>(counts.dropped[1]),
                 static_cast<unsigned long long>(counts.received[0]),
                 static_cast<unsigned long long>(counts.received[1]));
    ASSERT_TRUE(finished(host) && finished(guest)) << "the round ends on both machines";
    EXPECT_EQ(guest.output().find("NET :: lost the host"), std::string::npos) << guest.output();
    EXPECT_EQ(host.output().find("NET :: Guest left"), std::string::npos) << host.output();
    EXPECT_GT(hostLetters, 400) << "the host shows the winner's banner";
    EXPECT_GT(guestLetters, 400) << "the guest shows the winner's banner";
    EXPECT_LT(lettersApart(hostBanner, guestBanner), std::max(hostLetters, guestLetters) / 10)
        << "both name the same winner";
    std::fprintf(stderr, "banner letters: host %d, guest %d, apart %d\n", hostLetters, guestLetters,
                 lettersApart(hostBanner, guestBanner));
    guest.closeWindow();
    EXPECT_EQ(guest.waitForExit(), 0);
    host.closeWindow();
    EXPECT_EQ(host.waitForExit(), 0);
}
