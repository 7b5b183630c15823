// The title's two web fetches against a small HTTP server of the test's own
// on 127.0.0.1: what the message of the day and the version check make of
// the answers, and that a site that never answers can't hold the start.
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <SFML/Network/IpAddress.hpp>
#include <SFML/Network/SocketSelector.hpp>
#include <SFML/Network/TcpListener.hpp>
#include <SFML/Network/TcpSocket.hpp>
#include <gtest/gtest.h>

#include "game/GameContext.h"
#include "frontend/WebSite.h"

namespace {

using namespace std::chrono_literals;

// Answers GET requests from a table of paths on a free loopback port. A
// held server reads requests but answers none until it is released.
class TinyHttpServer {
public:
    // A page to serve: an HTTP status and the body sent with it.
    struct Page {
        int status = 200;
        std::string body;
    };

    // The listener takes any free loopback port. A failed listen is recorded instead of thrown, so
    // each test can assert on it. The thread starts last because serve uses the selector set up
    // here.
    explicit TinyHttpServer(std::map<std::string, Page> pages, bool held = false)
        : m_pages(std::move(pages)), m_released(!held)
    {
        m_listening = m_listener.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost) == sf::Socket::Done;
        m_selector.add(m_listener);
        m_thread = std::thread([this] { serve(); });
    }

    // Setting the stop flag ends serve within one 20 ms wait, and join waits for that.
    ~TinyHttpServer()
    {
        m_stop = true;
        m_thread.join();
    }

    bool listening() const { return m_listening; }
    unsigned short port() const { return m_listener.getLocalPort(); }
    void release() { m_released = true; }

    // A target on this server's port with an answer timeout of 2.5 s.
    web::FetchTarget target(const std::string& path) const
    {
        return {"127.0.0.1", port(), path, std::chrono::milliseconds(2500)};
    }

    // The list is copied under the mutex because the server thread appends to it.
    std::vector<std::string> requestedPaths()
    {
        const std::lock_guard lock(m_mutex);
        return m_paths;
    }

private:
    // One accepted connection. Its request grows as chunks arrive, and once answered it is never
    // read or answered again.
    struct Client {
        std::unique_ptr<sf::TcpSocket> socket;
        std::string request;
        bool answered = false;
    };

    // Reading and answering alternate on one thread. While the server is held, requests pile up
    // unanswered. After release, each pass answers every complete request.
    void serve()
    {
        // Bounded: a test server never outlives its test by much.
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (!m_stop && std::chrono::steady_clock::now() < giveUp) {
            if (m_selector.wait(sf::milliseconds(20)))
                readReady();
            if (m_released)
                answerAll();
        }
        // Sockets still open when the loop ends are closed, including those of a held server that
        // was never released.
        for (Client& client : m_clients)
            client.socket->disconnect();
    }

    // New connections are accepted and watched. Each ready client gets at most 1024 bytes per
    // pass, so a large request arrives over many passes.
    void readReady()
    {
        if (m_selector.isReady(m_listener)) {
            auto socket = std::make_unique<sf::TcpSocket>();
            if (m_listener.accept(*socket) == sf::Socket::Done) {
                m_selector.add(*socket);
                m_clients.push_back({std::move(socket), {}, false});
            }
        }
        for (Client& client : m_clients) {
            if (client.answered || !m_selector.isReady(*client.socket))
                continue;
            char buffer[1024];
            std::size_t received = 0;
            if (client.socket->receive(buffer, sizeof buffer, received) == sf::Socket::Done)
                client.request.append(buffer, received);
        }
    }

    // A request is answered once its headers end with a blank line, whatever body follows. For
    // "GET /demo.txt HTTP/1.0", the path is read from after the first space to the last space,
    // giving "/demo.txt". Paths not in the table get 404 "not here".
    void answerAll()
    {
        for (Client& client : m_clients) {
            if (client.answered || client.request.find("\r\n\r\n") == std::string::npos)
                continue;
            const std::string line = client.request.substr(0, client.request.find("\r\n"));
            const std::size_t start = line.find(' ') + 1;
            const std::string path = line.substr(start, line.rfind(' ') - start);
            {
                const std::lock_guard lock(m_mutex);
                m_paths.push_back(path);
            }
            const auto found = m_pages.find(path);
            const Page page = found != m_pages.end() ? found->second : Page{404, "not here"};
            const std::string answer = "HTTP/1.0 " + std::to_string(page.status) + " Whatever\r\n" +
                                       "Content-Length: " + std::to_string(page.body.size()) +
                                       "\r\nConnection: close\r\n\r\n" + page.body;
            client.socket->send(answer.data(), answer.size());
            // The socket leaves the selector before it is closed, so the selector never waits on a
            // closed socket.
            m_selector.remove(*client.socket);
            client.socket->disconnect();
            client.answered = true;
        }
    }

    std::map<std::string, Page> m_pages;
    // The flag is atomic because release is called from the test thread while serve reads it.
    std::atomic<bool> m_released;
    std::atomic<bool> m_stop{false};
    // The flag is set in the constructor before the thread starts, so it needs no lock.
    bool m_listening = false;
    sf::TcpListener m_listener;
    sf::SocketSelector m_selector;
    std::vector<Client> m_clients;
    // The mutex guards only the list of paths. The clients are touched by the server thread alone.
    std::mutex m_mutex;
    std::vector<std::string> m_paths;
    std::thread m_thread;
};

// Each case gives the body served, the version TaskVer should store, what checkVersion returns,
// and whether a newer version is flagged.
struct VersionCase {
    const char* body;
    const char* latest;
    bool checked;
    bool newer;
};

class VersionCheckTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCheckTest, FetchedVersionDecidesTheUpdateItem)
{
    const VersionCase c = GetParam();
    TinyHttpServer server({{"/demo.txt", {200, c.body}}});
    ASSERT_TRUE(server.listening());
    std::string fetched;
    web::TaskVer(&fetched, server.target("/demo.txt"));
    EXPECT_EQ(fetched, c.latest);

    GameContext ctx;
    // checkVersion consumes the fetched text. It empties the text, so a second check has nothing
    // to act on.
    EXPECT_EQ(web::checkVersion(ctx, fetched), c.checked);
    EXPECT_EQ(ctx.newerVersionAvailable, c.newer);
    EXPECT_EQ(fetched, "") << "the check runs once";
    EXPECT_EQ(ctx.latestVersion, c.latest);
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{"/demo.txt"});
}

// Trailing whitespace is trimmed: "demo3\t\r\n\n" reads as "demo3". A body of blank lines gives an
// empty version, and the check then returns false.
INSTANTIATE_TEST_SUITE_P(Bodies, VersionCheckTest,
                         ::testing::Values(VersionCase{"demo2\r\n", "demo2", true, true},
                                           VersionCase{"demo1\n", "demo1", true, false},
                                           VersionCase{"\n\n\n", "", false, false},
                                           VersionCase{"demo3\t\r\n\n", "demo3", true, true}));

TEST(TitleFetch, MessageOfTheDayIsSignedBySite)
{
    TinyHttpServer server({{"/demomotd.txt", {200, "Fresh microbes this week!"}}});
    ASSERT_TRUE(server.listening());
    std::string message;
    web::Task(&message, server.target("/demomotd.txt"));
    // The fetched text is stored after a fixed heading and a blank line.
    EXPECT_EQ(message, "A Message from Ombrelux:\n\nFresh microbes this week!");
}

// A status other than 200 leaves both texts empty, even when a body was sent.
TEST(TitleFetch, AnswersOtherThanOkLeaveTheTextsEmpty)
{
    TinyHttpServer server({{"/demo.txt", {404, "demo9"}}, {"/demomotd.txt", {500, "oops"}}});
    ASSERT_TRUE(server.listening());
    std::string message;
    std::string latest;
    web::Task(&message, server.target("/demomotd.txt"));
    web::TaskVer(&latest, server.target("/demo.txt"));
    EXPECT_EQ(message, "");
    EXPECT_EQ(latest, "");
}

TEST(TitleFetch, NoServerListeningFailsQuietly)
{
    // The probe's port is released when the probe goes out of scope. No server is listening there
    // when the fetch connects.
    unsigned short freePort = 0;
    {
        sf::TcpListener probe;
        ASSERT_EQ(probe.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost), sf::Socket::Done);
        freePort = probe.getLocalPort();
    }
    std::string latest;
    web::TaskVer(&latest, {"127.0.0.1", freePort, "/demo.txt", std::chrono::milliseconds(1000)});
    EXPECT_EQ(latest, "");
}

TEST(TitleFetch, BothStartupFetchesRunTogether)
{
    TinyHttpServer server({{"/demomotd.txt", {200, "hello"}}, {"/demo.txt", {200, "demo2\n"}}});
    ASSERT_TRUE(server.listening());
    // Both fetches start on construction. waitUntil reports whether both have finished by the
    // deadline.
    web::StartupFetches fetches(server.target("/demomotd.txt"), server.target("/demo.txt"));
    EXPECT_TRUE(fetches.waitUntil(std::chrono::steady_clock::now() + 20s));
    EXPECT_EQ(fetches.takeMessage(), "A Message from Ombrelux:\n\nhello");
    EXPECT_EQ(fetches.takeLatestVersion(), "demo2");
    // A take hands its result over once. A second take gives an empty text.
    EXPECT_EQ(fetches.takeLatestVersion(), "") << "each result is handed over once";
}

// A site that takes the request and never answers holds the start of the
// game for the budget at most; its answer, if it ever comes, still arrives.
TEST(TitleFetch, SilentSiteCannotHoldTheStart)
{
    // The server starts held, so requests are read but nothing is answered.
    TinyHttpServer server({{"/demomotd.txt", {200, "late news"}}, {"/demo.txt", {200, "demo5"}}},
                          true);
    ASSERT_TRUE(server.listening());
    const auto start = std::chrono::steady_clock::now();
    web::StartupFetches fetches(server.target("/demomotd.txt"), server.target("/demo.txt"));
    // The wait ends at the budget with the fetches still pending, and it returns within a second
    // of the budget.
    EXPECT_FALSE(fetches.waitUntil(start + web::startupFetchBudget));
    EXPECT_LT(std::chrono::steady_clock::now() - start, web::startupFetchBudget + 1s);
    EXPECT_EQ(fetches.takeLatestVersion(), "");

    // Once released, the pending answers are sent and still reach the fetches.
    server.release();
    EXPECT_TRUE(fetches.waitUntil(std::chrono::steady_clock::now() + 20s));
    EXPECT_EQ(fetches.takeLatestVersion(), "demo5");
    EXPECT_EQ(fetches.takeMessage(), "A Message from Ombrelux:\n\nlate news");
}

// A site that takes the request and then keeps quiet is given up on, so no
// fetch thread waits on it for ever.
TEST(TitleFetch, SiteThatNeverAnswersIsGivenUp)
{
    TinyHttpServer server({{"/demo.txt", {200, "demo5"}}}, true);
    ASSERT_TRUE(server.listening());
    web::FetchTarget target = server.target("/demo.txt");
    // The short answer timeout makes the fetch give up on the silent server. The 10 s bound is far
    // below the server's own 30 s limit.
    target.answerTimeout = 300ms;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(web::fetch(target), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "long before the server itself gives up";
}

TEST(TitleFetch, WithoutASiteNothingIsFetchedOrOpened)
{
    // An empty host means nothing is fetched. The results are ready at once, so waiting until now
    // already succeeds.
    web::StartupFetches fetches({"", 80, "/demomotd.txt"}, {"", 80, "/demo.txt"});
    EXPECT_TRUE(fetches.waitUntil(std::chrono::steady_clock::now()));
    EXPECT_EQ(fetches.takeMessage(), "");
    std::string latest;
    web::TaskVer(&latest, {"", 80, "/demo.txt"});
    EXPECT_EQ(latest, "");
    // The expected URL depends on whether a site host is configured, so both outcomes are checked.
    if (web::siteHost().empty())
        EXPECT_EQ(web::pageUrl("/frothlet/help.php"), "");
    else
        EXPECT_EQ(web::pageUrl("/signup.php"), "http://" + web::siteHost() + "/signup.php");
}

}  // namespace

// The exchanges with the site beyond the start: a recording sent with POST
// gets the site's own status and line back, and the board of the day reads
// as the course panel shows it.
TEST(SiteExchange, APostGetsTheSitesStatusAndLine)
{
    // queryValue escapes the space as %20 and the control byte as %01.
    const std::string path = "/frothlet/daily?name=" + web::queryValue("Ana B\x01") + "&date=2026-12-13";
    EXPECT_EQ(path, "/frothlet/daily?name=Ana%20B%01&date=2026-12-13");
    TinyHttpServer server({{path, {422, "not today's course\n"}}});
    ASSERT_TRUE(server.listening());
    // The 70,000-byte body takes many of the server's 1024-byte reads. The 422 status and the body
    // come back as sent.
    const std::optional<web::Answer> answer = web::exchange(server.target(path), "POST", std::string(70000, 'r'));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 422);
    EXPECT_EQ(answer->body, "not today's course\n");
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{path});
}

TEST(SiteExchange, HostsWithPortsAndTheBoardOfTheDay)
{
    struct Target {
        const char* configured;
        const char* host;
        unsigned short port;
    };
    // A port after a colon is used when it lies between 1 and 65535. A port of 0, a port of 99999
    // or no port at all gives 80.
    for (const Target& t : {Target{"127.0.0.1:8123", "127.0.0.1", 8123}, Target{"games.example.org", "games.example.org", 80},
                            Target{"example.org:0", "example.org", 80}, Target{"example.org:99999", "example.org", 80}}) {
        const web::FetchTarget target = web::targetOf(t.configured, "/demo.txt");
        EXPECT_EQ(target.host, t.host) << t.configured;
        EXPECT_EQ(target.port, t.port) << t.configured;
        EXPECT_EQ(target.path, "/demo.txt");
    }
    // Lines without the tab-separated fields are skipped, and only five rows are kept. The
    // expected lines show names cut to at most 16 bytes and never inside a two-byte character. The
    // last column is left out.
    const std::string body = "1\tAna\t11\t5625\tHard\n2\tA very long name indeed\t12\t40\tCasual\n"
                             "broken line\n3\tZoe"
                             "\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab\t13\t1\tNormal\n"
                             "4\td\t1\t1\tHard\n5\te\t1\t1\tHard\n6\tf\t1\t1\tHard\n";
    EXPECT_EQ(web::dailyBoardLines(body),
              (std::vector<std::string>{"1. Ana  11 / 5625", "2. A very long name  12 / 40",
                                        "3. Zoe"
                                        "\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab\xc3\xab  13 / 1",
                                        "4. d  1 / 1", "5. e  1 / 1"}));
}
