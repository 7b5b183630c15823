// The game against its real site, in a network of the test's own: a
// frothlet-site on 127.0.0.1 port 80 and a game built with its site there.
// The title shows the site's message of the day; a player finishes the
// course of the day, the game sends it, and the course panel shows the
// player's name in the day's top five. The same course with its score
// edited is refused by the site.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <SFML/Network/Http.hpp>
#include <gtest/gtest.h>

#include "Flows.h"

extern char** environ;

using namespace e2e;
using namespace std::chrono_literals;

#ifdef FROTHLET_LOOPBACK_SITE_GAME
namespace {

using Clock = std::chrono::steady_clock;

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A frothlet-site of the test's own, stopped and cleaned up with the test.
class SiteProcess {
public:
    explicit SiteProcess(const std::string& dir) : m_log(dir + "/site.log")
    {
        std::vector<std::string> args = {FROTHLET_SITE_BINARY, "--port", "80", "--database", dir + "/board.db",
                                         "--motd", "Welcome to the loopback slide", "--help-page",
                                         std::string(FROTHLET_RESOURCES) + "/help.html"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~SiteProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool waitUntilListening()
    {
        for (auto giveUp = Clock::now() + 60s; Clock::now() < giveUp; std::this_thread::sleep_for(20ms)) {
            if (log().find("listening on 127.0.0.1 port 80") != std::string::npos)
                return true;
            if (m_pid <= 0 || waitpid(m_pid, nullptr, WNOHANG) != 0)
                return false;
        }
        return false;
    }
    std::string log() const { return fileBytes(m_log); }

private:
    pid_t m_pid = -1;
    std::string m_log;
};

sf::Http::Response ask(sf::Http::Request::Method method, const std::string& uri, const std::string& body = "")
{
    sf::Http http("127.0.0.1", 80);
    sf::Http::Request request(uri, method, body);
    request.setField("Content-Type", "application/octet-stream");
    return http.sendRequest(request, sf::seconds(60));
}

// The recording with its last level's final score raised and the checksum
// made good again, as a cheat would: the file's last twelve bytes before the
// eight of the checksum hold that score.
std::string withEditedScore(std::string bytes)
{
    const std::size_t body = bytes.size() - 8;
    std::uint32_t score = 0;
    for (int i = 0; i < 4; ++i)
        score |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[body - 4 + i])) << (8 * i);
    score += 1000;
    for (int i = 0; i < 4; ++i)
        bytes[body - 4 + i] = static_cast<char>(score >> (8 * i));
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < body; ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 0x100000001b3ull;
    }
    for (int i = 0; i < 8; ++i)
        bytes[body + i] = static_cast<char>(h >> (8 * i));
    return bytes;
}

// Lit text pixels where the panel's board of the day writes its lines.
int boardInk(const sf::Image& shot)
{
    return litPixels(shot, {740, 598, 270, 92});
}

std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

// A game on its site's loopback network, with a site of its own.
struct SiteAndGame {
    // Made first and removed last, after the site has stopped.
    struct Folder {
        Folder() : path(std::filesystem::temp_directory_path() / ("frothlet-site-play-" + std::to_string(getpid())))
        {
            std::filesystem::create_directories(path);
        }
        ~Folder() { std::filesystem::remove_all(path); }
        std::string path;
    };

    SiteAndGame() : site(folder.path) {}

    // From the title to the course panel with the course of the day laid.
    void toTheDailyCourse(GameProcess& game)
    {
        leaveTitle(game);
        clickMenuLine(game, 2);  // the mode item: Tutorial -> Infinite
        clickMenuLine(game, 2);  // -> Course
        clickMenuLine(game, 1);  // "Play" opens "Course Options"
        clickMenuLine(game, 5);  // "Daily Course"
        game.pause(1500ms);      // the site's board of the day comes in
    }

    Folder folder;
    SiteProcess site;
};

LaunchOptions siteGame()
{
    LaunchOptions options = windowed();
    options.binary = FROTHLET_LOOPBACK_SITE_GAME;
    return options;
}

TEST(SitePlay, TheTitleShowsTheSitesMessageAndTheDailyCoursePanelItsBoard)
{
    if (!privateLoopback())
        GTEST_SKIP() << "no private network for the site's port 80";
    SiteAndGame s;
    ASSERT_TRUE(s.site.waitUntilListening()) << s.site.log();
    GameProcess game(siteGame());
    ASSERT_TRUE(game.waitForOutput("starting main message loop\n"));
    game.window();
    game.pause(1000ms);
    // The message of the day, in the title's orange.
    const sf::Image title = game.screenshot();
    EXPECT_GT(countNear(title, sf::Color(255, 144, 34), 60, {40, 580, 600, 60}), 100)
        << "the title should show the site's message of the day";
    s.toTheDailyCourse(game);
    EXPECT_GT(boardInk(game.screenshot()), 50) << "the panel should show the day's board: nobody yet";
    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0) << game.output();
}

// Nine levels played by the scripted player: a quarter of an hour or more on
// a busy machine. Run it with --gtest_also_run_disabled_tests when the site,
// the recording or the course of the day changes.
TEST(SitePlay, DISABLED_AFinishedCourseOfTheDayReachesTheBoardOnScreenAndAnEditedOneIsRefused)
{
    if (!privateLoopback())
        GTEST_SKIP() << "no private network for the site's port 80";
    SiteAndGame s;
    SiteProcess& site = s.site;
    ASSERT_TRUE(site.waitUntilListening()) << site.log();
    GameProcess game(siteGame());
    ASSERT_TRUE(game.waitForOutput("starting main message loop\n"));
    game.window();
    game.pause(1000ms);
    s.toTheDailyCourse(game);
    const int emptyBoardInk = boardInk(game.grab());
    EXPECT_GT(emptyBoardInk, 50) << "the panel should show the board's heading";
    clickMenuLine(game, 1);  // "Start"
    clickMenuLine(game, 1);  // "Casual"
    game.pause(1900ms);

    for (std::size_t level = 0; level < 9; ++level) {
        clearField(game, level);
        ASSERT_EQ(occurrences(game.output(), "Level over\n"), level + 1) << "level " << level + 1 << game.output();
        game.pause(2500ms);  // "Round Over", or "Course Over" after the last
        if (level < 8) {
            clickMenuLine(game, 1);  // "Continue"
            game.pause(1900ms);
        }
    }
    ASSERT_TRUE(game.waitForOutput("Daily course sent: accepted: Tester, ", 120s)) << game.output() << site.log();

    // The panel shows the board again, now with the player on it.
    const auto giveUp = Clock::now() + 30s;
    sf::Image board;
    do {
        game.pause(200ms);
        board = game.screenshot();
    } while (boardInk(board) <= emptyBoardInk + 20 && Clock::now() < giveUp);
    board.saveToFile(std::filesystem::temp_directory_path() / "frothlet-site-play-board.png");
    EXPECT_GT(boardInk(board), emptyBoardInk + 20) << "the panel should list the player";
    const sf::Http::Response listed = ask(sf::Http::Request::Get, "/frothlet/daily.txt?top=5");
    EXPECT_EQ(listed.getBody().rfind("1\tTester\t", 0), 0u) << listed.getBody();

    // The same course with a better score written in is refused, and stays off the board.
    const std::string recorded = fileBytes(game.directory() + "/last-round.frothrec");
    ASSERT_FALSE(recorded.empty());
    const sf::Http::Response edited =
        ask(sf::Http::Request::Post, "/frothlet/daily?name=Cheat&date=" + today(), withEditedScore(recorded));
    EXPECT_EQ(edited.getStatus(), 422);
    EXPECT_EQ(edited.getBody().rfind("replay diverged at step ", 0), 0u) << edited.getBody();
    EXPECT_EQ(ask(sf::Http::Request::Get, "/frothlet/daily.txt?top=5").getBody(), listed.getBody());

    game.closeWindow();
    EXPECT_EQ(game.waitForExit(), 0) << game.output();
}

}  // namespace
#endif  // FROTHLET_LOOPBACK_SITE_GAME
