// The site over real HTTP on loopback, with both stores: the pages the game
// asks for, a verified course of the day that reaches the board, the ranking,
// and every kind of upload the board must refuse without storing anything
// while it keeps serving.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "site/DailyUpload.h"
#include "site/SiteServer.h"
#include "state/GameState.h"
#include "state/QuietStdout.h"
#include "state/Version.h"
#include "tests/site/SiteTestSupport.h"
#include "world/Recording.h"
#include "world/RoundReplay.h"

namespace {

using namespace sitetest;

// testDay comes from the shared test support; every "today" in these tests is that fixed day, not
// the clock.
std::string today()
{
    return isoDate(testDay);
}

// Each TEST_P runs once per store kind. The PostgreSQL run is skipped when no connection string is
// configured.
class EveryStore : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override
    {
        if (GetParam() == StoreKind::Postgres && postgresConninfo().empty())
            GTEST_SKIP() << "no PostgreSQL server: run through tests/site/with-postgres.sh";
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a void function. Callers
    // get a null pointer on failure.
    std::unique_ptr<site::LeaderboardStore> store()
    {
        std::string error;
        std::unique_ptr<site::LeaderboardStore> s = freshStore(GetParam(), error);
        EXPECT_TRUE(s) << error;
        return s;
    }
};

// Gives the instantiated tests a readable suffix per store.
std::string nameOf(const ::testing::TestParamInfo<StoreKind>& info)
{
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// The replay's own count of the scripted course's throws and points.
std::pair<int, int> replayedResult()
{
    QuietStdout quiet;
    // Decoding must succeed with the local game version, since the optional is dereferenced
    // unchecked. The per-level throws and points are summed into the totals the upload reply and
    // the board must show.
    const replay::Recording recording = *replay::decode(dailyRecordingBytes(), GameState().localVersion);
    const replay::Verdict verdict = replay::verify(recording);
    int throws = 0, points = 0;
    for (std::size_t i = 0; i < verdict.levelThrows.size(); ++i) {
        throws += verdict.levelThrows[i];
        points += verdict.levelPoints[i];
    }
    return {throws, points};
}

TEST(SitePages, ServesWhatTheGameAndItsMenuAskFor)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "frothlet-site-pages";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "help.html") << "<html>the game's help</html>";
    std::ofstream(dir / "motd.txt") << "Double points on Sunday";
    std::string error;
    site::SiteConfig config;
    config.helpFile = (dir / "help.html").string();
    config.motdFile = (dir / "motd.txt").string();
    // One download entry in label=URL form; the update page must name its file.
    config.downloads = {"Debian package=https://example.org/frothlet_1.0.0_amd64.deb"};
    RunningSite site(freshStore(StoreKind::Sqlite, error), config);
    httplib::Client client = site.client();

    struct Case {
        const char* path;
        int status;
        const char* contains;
    };
    // Each case checks a status and a substring. The empty substring for daily.txt matches any
    // body, so only its status is checked.
    for (const Case& c : {Case{"/demomotd.txt", 200, "Double points on Sunday"},
                          Case{"/demo.txt", 200, networkVersionToken},
                          Case{"/frothlet/help.php", 200, "the game's help"},
                          Case{"/signup.php", 200, "newsletter"},
                          Case{"/frothlet/update.php", 200, "frothlet_1.0.0_amd64.deb"},
                          Case{"/frothlet/daily.txt", 200, ""},
                          Case{"/nothing-here", 404, "not found"}}) {
        const httplib::Result res = client.Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        EXPECT_NE(res->body.find(c.contains), std::string::npos) << c.path << ": " << res->body;
    }
    // The operator edits the message: the next fetch has it.
    std::ofstream(dir / "motd.txt") << "Maintenance at noon";
    EXPECT_EQ(client.Get("/demomotd.txt")->body, "Maintenance at noon");
    std::filesystem::remove_all(dir);
}

TEST_P(EveryStore, AVerifiedCourseOfTheDayReachesTheBoard)
{
    RunningSite site(store());
    httplib::Client client = site.client();
    const auto [throws, points] = replayedResult();
    ASSERT_GT(throws, 0);

    const httplib::Result res =
        client.Post(uploadTarget("Alice", today()), dailyRecordingBytes(), "application/octet-stream");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 201) << res->body;
    // The reply is a single line naming the player and the replayed totals, not values taken from
    // the client.
    EXPECT_EQ(res->body, "accepted: Alice, " + std::to_string(throws) + " throws, " + std::to_string(points) +
                             " points\n");

    const httplib::Result text = client.Get("/frothlet/daily.txt?date=" + today());
    ASSERT_TRUE(text);
    // Tab-separated fields: place, name, throws, points and difficulty label.
    EXPECT_EQ(text->body, "1\tAlice\t" + std::to_string(throws) + "\t" + std::to_string(points) + "\tCasual\n");
    const httplib::Result json = client.Get("/frothlet/daily.json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->get_header_value("Content-Type"), "application/json");
    // Only a prefix is checked, because the "when" value changes from run to run.
    EXPECT_NE(json->body.find("{\"date\":\"2026-12-13\",\"entries\":[{\"place\":1,\"name\":\"Alice\",\"throws\":" +
                              std::to_string(throws) + ",\"points\":" + std::to_string(points) +
                              ",\"difficulty\":\"Casual\",\"when\":\""),
              std::string::npos)
        << json->body;
    // Yesterday's board is another board.
    EXPECT_EQ(client.Get("/frothlet/daily.txt?date=2026-12-12")->body, "");
}

// The board is kept for a moment between reads of the store: an upload to
// this site shows on the next read, a result another site process wrote to
// the shared store shows once the kept board is older than its lifetime.
TEST_P(EveryStore, TheBoardShowsAnUploadAtOnceAndAnotherSitesResultSoon)
{
    // readsPerMinute 0 keeps the repeated reads below from being rate limited. A kept board lives
    // for one second.
    site::SiteConfig config;
    config.readsPerMinute = 0;
    config.boardCacheMs = 1000;
    RunningSite site(store(), config);
    httplib::Client client = site.client();
    // These first reads also fill the kept board, which the direct store write below does not
    // refresh.
    EXPECT_EQ(client.Get("/frothlet/daily.txt")->body, "");
    EXPECT_EQ(client.Get("/frothlet/daily.json")->body, "{\"date\":\"2026-12-13\",\"entries\":[]}\n");

    // This writes past the server, as another process sharing the store would. The fields are
    // name, date, difficulty 0, 30 throws, 100 points and time 5, which the board shows as
    // "30\t100\tCasual".
    ASSERT_TRUE(site.server().store().add({"Elsewhere", today(), 0, 30, 100, 5}));
    bool shown = false;
    // Waits up to 600 × 50 ms = 30 s for a kept-board lifetime of one second.
    for (int look = 0; look < 600 && !shown; ++look) {
        shown = client.Get("/frothlet/daily.txt")->body == "1\tElsewhere\t30\t100\tCasual\n";
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(shown) << "another process's result shows once the kept board is a second old";
    EXPECT_NE(client.Get("/frothlet/daily.json")->body.find("\"name\":\"Elsewhere\""), std::string::npos);

    const httplib::Result res =
        client.Post(uploadTarget("Alice", today()), dailyRecordingBytes(), "application/octet-stream");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 201) << res->body;
    // An upload through this site must show on the very next read, without waiting out the kept
    // board.
    EXPECT_NE(client.Get("/frothlet/daily.txt")->body.find("\tAlice\t"), std::string::npos) << "at once";
    EXPECT_NE(client.Get("/frothlet/daily.json")->body.find("\"name\":\"Alice\""), std::string::npos);
}

// A hundred players whose games keep their connections open are all
// answered: none waits behind another's open connection.
TEST_P(EveryStore, AHundredClientsKeepingTheirConnectionsOpenAreAllServed)
{
    site::SiteConfig config;
    config.readsPerMinute = 0;
    config.keepAliveSeconds = 120;  // an open connection outlasts the clients' patience
    RunningSite site(store(), config);
    std::vector<std::unique_ptr<httplib::Client>> clients;
    // Round 0 opens 100 keep-alive clients; round 1 reuses them, so during round 1 all 100
    // connections are open at once.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 100; ++i) {
            if (round == 0) {
                clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", site.port()));
                clients.back()->set_keep_alive(true);
                clients.back()->set_connection_timeout(std::chrono::seconds(30));
                clients.back()->set_read_timeout(std::chrono::seconds(30));
            }
            const httplib::Result res = clients[static_cast<std::size_t>(i)]->Get("/frothlet/daily.txt?top=5");
            const bool answered = res && res->status == 200;
            EXPECT_TRUE(answered) << "client " << i << " in round " << round;
            // Stops at the first failure rather than waiting out up to 30 s per remaining client,
            // and closes the connections before the site is torn down.
            if (!answered) {
                clients.clear();
                return;
            }
        }
    }
    clients.clear();  // the connections close before the site stops
}

TEST_P(EveryStore, TheBoardRanksHarderFirstThenFewestThrowsMostPointsEarliestAndEachPlayerOnce)
{
    std::unique_ptr<site::LeaderboardStore> s = store();
    ASSERT_TRUE(s);
    const std::string day = today();
    // Difficulty 2 is Hard, 1 Normal, 0 Casual. "Slow" appears twice, and only its 18-throw entry
    // may show. "Early" and "Late" tie on throws and points, and Early's time 1002 puts it above
    // 1003. top=6 cuts off the quoted-name entry, and the other day's entry never shows.
    const std::vector<site::DailyEntry> entries = {
        {"Casual ace", day, 0, 5, 900, 1000},  {"Slow", day, 1, 40, 100, 1001},
        {"Early", day, 1, 20, 500, 1002},      {"Late", day, 1, 20, 500, 1003},
        {"Rich", day, 1, 20, 800, 1004},       {"Hard one", day, 2, 60, 10, 1005},
        {"Slow", day, 1, 18, 50, 1006},        {"Other day", "2026-12-12", 2, 1, 1, 1007},
        {"Name \"quoted\" \\", day, 0, 90, 1, 1008},
    };
    for (const site::DailyEntry& e : entries)
        ASSERT_TRUE(s->add(e)) << s->lastError();
    RunningSite site(std::move(s));
    httplib::Client client = site.client();
    EXPECT_EQ(client.Get("/frothlet/daily.txt?top=6")->body,
              "1\tHard one\t60\t10\tHard\n"
              "2\tSlow\t18\t50\tNormal\n"
              "3\tRich\t20\t800\tNormal\n"
              "4\tEarly\t20\t500\tNormal\n"
              "5\tLate\t20\t500\tNormal\n"
              "6\tCasual ace\t5\t900\tCasual\n");
    // Quotes and backslashes in a name must be escaped in the JSON.
    EXPECT_NE(client.Get("/frothlet/daily.json?top=50")->body.find("\"name\":\"Name \\\"quoted\\\" \\\\\""),
              std::string::npos);
    // top must be a positive integer and date a real calendar date; anything else is answered with
    // 400.
    for (const char* bad : {"top=0", "top=-1", "top=x", "date=2026-02-30", "date=yesterday"})
        EXPECT_EQ(client.Get(std::string("/frothlet/daily.txt?") + bad)->status, 400) << bad;
}

// Everything the board must refuse: each one answered with its status and
// line, nothing stored, and the site still serving.
TEST_P(EveryStore, HostileUploadsAreRefusedAndNothingIsStored)
{
    site::SiteConfig config;
    config.uploadsPerMinute = 0;  // the flood has a test of its own
    RunningSite site(store(), config);
    httplib::Client client = site.client();
    const std::string good = dailyRecordingBytes();
    const replay::Recording recording = *replay::decode(good, GameState().localVersion);

    // Raising a level's final score must make the replay diverge at the check after that level's
    // last step. If the first four levels had 100, 120, 90 and 80 steps, the line would name step
    // 390.
    replay::Recording editedScore = recording;
    editedScore.levels[3].finalScore += 500;
    std::size_t stepsBefore = 0;
    for (int i = 0; i < 3; ++i)
        stepsBefore += recording.levels[i].steps.size();
    const std::string scoreDivergence =
        "replay diverged at step " + std::to_string(stepsBefore + recording.levels[3].steps.size());

    replay::Recording editedThrow = recording;
    // Replaces every aim of the first level by 1023 minus itself, so the replayed throws no longer
    // match.
    for (replay::StepInput& step : editedThrow.levels[0].steps)
        step.aimX = 1023 - step.aimX;
    // Each copy changes one thing: the last level removed, the last level unfinished, the first
    // two levels' spawns swapped, or a level starting with points.
    replay::Recording eightLevels = recording;
    eightLevels.levels.pop_back();
    replay::Recording unfinished = recording;
    unfinished.levels.back().finished = false;
    replay::Recording otherCourse = recording;
    std::swap(otherCourse.levels[0].spawns, otherCourse.levels[1].spawns);
    replay::Recording headStart = recording;
    headStart.levels[2].score = 1000;

    struct Case {
        const char* what;
        std::string body;
        std::string name;
        std::string date;
        int status;
        std::string line;
    };
    // Each case gives its expected status and the start of a one-line reply.
    const std::vector<Case> cases = {
        {"an edited score", replay::encode(editedScore), "Mallory", today(), 422, scoreDivergence},
        {"edited aiming", replay::encode(editedThrow), "Mallory", today(), 422, "replay diverged at step "},
        {"a course claimed for another day", good, "Mallory", "2026-12-12", 422, "not today's course"},
        {"a day long gone", good, "Mallory", "2026-12-01", 422, "not today's course"},
        {"a day to come", good, "Mallory", "2026-12-14", 422, "not today's course"},
        {"no date", good, "Mallory", "", 422, "not today's course"},
        {"other microbes", replay::encode(otherCourse), "Mallory", today(), 422, "not today's course"},
        {"a level that starts with points", replay::encode(headStart), "Mallory", today(), 422, "not today's course"},
        {"eight levels of nine", replay::encode(eightLevels), "Mallory", today(), 422, "incomplete course"},
        {"a last level left", replay::encode(unfinished), "Mallory", today(), 422, "incomplete course"},
        {"a cut file", good.substr(0, good.size() / 2), "Mallory", today(), 400,
         "Replay file refused: damaged or not from this version"},
        {"no recording at all", "", "Mallory", today(), 400, "Replay file refused: damaged or not from this version"},
        {"a 100 MB body", std::string(100u << 20, 'x'), "Mallory", today(), 413, "too large"},
        {"a name of control characters", good, "\x01\x1b\r\n\t\x7f", today(), 400, "no name"},
        {"a name of blanks", good, "   ", today(), 400, "no name"},
    };
    // After each refusal, both today's board and the day before's must still be empty, and the
    // site must still answer.
    for (const Case& c : cases) {
        const httplib::Result res = client.Post(uploadTarget(c.name, c.date), c.body, "application/octet-stream");
        ASSERT_TRUE(res) << c.what << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, c.status) << c.what << ": " << res->body;
        // rfind with position 0 tests only for a prefix.
        EXPECT_EQ(res->body.rfind(c.line, 0), 0u) << c.what << ": " << res->body;
        EXPECT_EQ(std::count(res->body.begin(), res->body.end(), '\n'), 1) << "one line: " << c.what;
        EXPECT_TRUE(site.server().store().top(today(), 100)->empty()) << c.what << " stored something";
        EXPECT_TRUE(site.server().store().top("2026-12-12", 100)->empty()) << c.what << " stored something";
        const httplib::Result still = client.Get("/demo.txt");
        ASSERT_TRUE(still) << "the site stopped serving after " << c.what;
        EXPECT_EQ(still->status, 200);
    }

    // A name with control characters in it is kept without them, as chat
    // keeps it: nothing can start a line of its own on the board.
    const httplib::Result res =
        client.Post(uploadTarget("Eve\r\n1\tFake\t1\t99999\tHard\x1b[2J", today()), good, "application/octet-stream");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 201) << res->body;
    const std::vector<site::DailyEntry> board = *site.server().store().top(today(), 100);
    ASSERT_EQ(board.size(), 1u);
    // Control characters are removed and printable ones kept, so the name becomes "Eve" + "1" +
    // "Fake" + "1" + "99999" + "Hard" + "[2J", with no tab or newline left to split the board
    // line.
    EXPECT_EQ(board[0].name, "Eve1Fake199999Hard[2J");
    const std::string text = client.Get("/frothlet/daily.txt")->body;
    // The board must still hold exactly one line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST_P(EveryStore, AFloodFromOneAddressIsHeldBackWhileOthersStillGetThrough)
{
    site::SiteConfig config;
    config.uploadsPerMinute = 6;
    config.uploadBurst = 3;
    // The first forwarded entry is the same for both senders, so only the last entry tells them
    // apart.
    config.behindProxy = true;  // so the test can speak from two addresses
    RunningSite site(store(), config);
    httplib::Client client = site.client();
    auto post = [&client](const char* from, const std::string& body) {
        const httplib::Headers headers = {{"X-Forwarded-For", std::string("10.0.0.9, ") + from}};
        return client.Post(uploadTarget("Flood", today()), headers, body, "application/octet-stream");
    };
    int refusedForRate = 0;
    // With a burst of 3 and 6 per minute, the first 3 pass and then about one every 10 s. Those
    // that pass get 400 for the bad body and store nothing, so at most 4 of the 50 may pass.
    for (int i = 0; i < 50; ++i) {
        const httplib::Result res = post("192.0.2.1", "not a recording");
        ASSERT_TRUE(res);
        if (res->status == 429) {
            ++refusedForRate;
            EXPECT_EQ(res->body, "too many uploads, try again later\n");
        }
    }
    EXPECT_GE(refusedForRate, 46) << "three at once, then one every ten seconds at most";
    // Another player is not held back by the flood, and the board is empty.
    const httplib::Result other = post("192.0.2.2", dailyRecordingBytes());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 201) << other->body;
    // Only the one valid upload is on the board.
    EXPECT_EQ(site.server().store().top(today(), 100)->size(), 1u);
    EXPECT_EQ(client.Get("/demo.txt")->status, 200);
}

TEST_P(EveryStore, ReopeningKeepsTheResults)
{
    // Open, write, reopen: the schema is there and migrated once, the result kept.
    std::string error;
    if (GetParam() == StoreKind::Sqlite) {
        const std::filesystem::path file = std::filesystem::temp_directory_path() / "frothlet-site-reopen.db";
        // Removes a file left by an earlier run, so the count below reflects this run alone.
        std::filesystem::remove(file);
        {
            auto s = site::openSqliteStore(file.string(), error);
            ASSERT_TRUE(s) << error;
            ASSERT_TRUE(s->add({"Keeper", today(), 1, 12, 300, 5}));
        }
        auto again = site::openSqliteStore(file.string(), error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(again->top(today(), 10)->size(), 1u);
        std::filesystem::remove(file);
        // SQLite's write-ahead log and shared-memory side files.
        std::filesystem::remove(file.string() + "-wal");
        std::filesystem::remove(file.string() + "-shm");
    } else {
        // For PostgreSQL, a fresh store is written to and read back without reopening.
        auto s = store();
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->add({"Keeper", today(), 1, 12, 300, 5}));
        EXPECT_EQ(s->top(today(), 10)->size(), 1u);
    }
}

// Runs every EveryStore test once per store kind.
INSTANTIATE_TEST_SUITE_P(Stores, EveryStore, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), nameOf);

TEST(DailyDates, TheDayBeforeCrossesMonthsYearsAndLeapDays)
{
    struct Case {
        CalendarDate day;
        const char* before;
    };
    // Covers a plain day, a year boundary, a leap year, a century year without 29 February, and a
    // century year divisible by 400 that has one.
    for (const Case& c : {Case{{2026, 12, 13}, "2026-12-12"}, Case{{2027, 1, 1}, "2026-12-31"},
                          Case{{2024, 3, 1}, "2024-02-29"}, Case{{2100, 3, 1}, "2100-02-28"},
                          Case{{2000, 3, 1}, "2000-02-29"}})
        EXPECT_EQ(isoDate(site::dayBefore(c.day)), c.before);
    // Rejects month 13, month 0, 29 February in a common year, an unpadded month, a sign instead
    // of a digit, trailing text, and an empty string.
    for (const char* bad : {"2026-13-01", "2026-00-10", "2025-02-29", "2026-1-01", "+026-01-01", "2026-01-01x", ""})
        EXPECT_FALSE(site::parseIsoDate(bad)) << bad;
}

}  // namespace
