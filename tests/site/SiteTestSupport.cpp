/*
 * Gives the site tests their shared pieces. freshStore makes an empty leaderboard store, either an
 * SQLite file in a new temporary directory or a new PostgreSQL schema. RunningSite binds a
 * SiteServer on loopback in its constructor, runs it on its own thread and stops and joins it in
 * its destructor, and client() opens HTTP connections to it. uploadTarget builds the upload
 * request path, and dailyRecordingBytes plays the test day's course once and keeps the encoded
 * recording.
 */
#include "tests/site/SiteTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <libpq-fe.h>

#include "state/PercentEncode.h"
#include "state/QuietStdout.h"
#include "tests/ScriptedSession.h"
#include "world/Recording.h"

namespace sitetest {

std::string postgresConninfo()
{
    const char* conninfo = std::getenv("FROTHLET_TEST_POSTGRES");
    // getenv gives null when the variable is unset; that becomes the empty string, which marks a
    // run without a PostgreSQL server.
    return conninfo ? conninfo : "";
}

namespace {

// Each PostgreSQL store of a test gets a schema of its own, so no test sees
// another's results.
std::string freshPostgresSchema(std::string& error)
{
    static std::atomic<int> made{0};
    // The process id keeps parallel test processes apart, and the counter keeps the stores of one
    // process apart; process 4242's third store is "t4242_2".
    const std::string schema = "t" + std::to_string(::getpid()) + "_" + std::to_string(made++);
    PGconn* conn = PQconnectdb(postgresConninfo().c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        // Dropping first clears a schema of the same name left by an earlier process that had the
        // same id.
        PGresult* r = PQexec(conn, ("DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema).c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    // The message is copied before PQfinish, because the connection owns that text.
    if (!ok)
        error = PQerrorMessage(conn);
    PQfinish(conn);
    // The empty name is how freshStore learns that the schema could not be made.
    return ok ? schema : "";
}

}  // namespace

std::unique_ptr<site::LeaderboardStore> freshStore(StoreKind kind, std::string& error)
{
    if (kind == StoreKind::Postgres) {
        const std::string schema = freshPostgresSchema(error);
        if (schema.empty())
            return nullptr;
        // The search_path option puts every unqualified table the store creates into the fresh
        // schema.
        return site::openPostgresStore(postgresConninfo() + " options='-c search_path=" + schema + "'", 4, error);
    }
    static std::atomic<int> made{0};
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("frothlet-site-test-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    // Clears a directory left by an earlier process with the same id, so the store starts empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return site::openSqliteStore((dir / "board.db").string(), error);
}

RunningSite::RunningSite(std::unique_ptr<site::LeaderboardStore> store, site::SiteConfig config)
{
    // Port 0 lets the system pick a free port; port() reports the one actually bound.
    config.port = 0;
    config.bind = "127.0.0.1";
    // Without a day set by the test, every site plays testDay, so results do not depend on the
    // real date.
    if (!config.today)
        config.today = testDay;
    m_server = std::make_unique<site::SiteServer>(std::move(config), std::move(store));
    // The thread is started only when binding succeeds; otherwise the destructor finds nothing
    // joinable and skips the join.
    if (m_server->bind())
        m_thread = std::thread([this] { m_server->run(); });
}

RunningSite::~RunningSite()
{
    // stop comes before join so that run can return and the join can finish.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

httplib::Client RunningSite::client() const
{
    httplib::Client client("127.0.0.1", m_server->port());
    client.set_connection_timeout(std::chrono::seconds(10));
    client.set_read_timeout(std::chrono::seconds(120));
    client.set_write_timeout(std::chrono::seconds(120));
    return client;
}

std::string uploadTarget(const std::string& name, const std::string& date)
{
    // Percent-encoding keeps an '&' or '=' inside a name or date from splitting the query.
    return std::string(site::uploadPath) + "?name=" + percentEncoded(name) + "&date=" + percentEncoded(date);
}

const std::string& dailyRecordingBytes()
{
    // The lambda runs once, on first use, and QuietStdout silences the playthrough's printing
    // while it runs.
    static const std::string bytes = [] {
        QuietStdout quiet;
        return replay::encode(playDailyCourse(testDay, 0));
    }();
    return bytes;
}

}  // namespace sitetest
