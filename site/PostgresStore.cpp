// The leaderboard in PostgreSQL, for a site that outgrows one machine:
// several frothlet-site processes share one database. Each process keeps a
// few connections, each with the statements prepared on it; a request takes a
// free one. A connection that broke is reset before its next use.
#include <libpq-fe.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "site/LeaderboardStore.h"
#include "site/StoreQueries.h"

namespace site {

namespace {

// These are the names the two statements are prepared under on every connection; a connection that
// is reset prepares them again under the same names.
constexpr const char* insertName = "frothlet_insert";
constexpr const char* topName = "frothlet_top";

// Owns one PGresult and clears it at scope exit. It cannot be copied, so the result is cleared
// exactly once, and is() counts a null result as failure.
struct Result {
    explicit Result(PGresult* r) : get(r) {}
    ~Result() { PQclear(get); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    bool is(ExecStatusType status) const { return get && PQresultStatus(get) == status; }
    PGresult* get;
};

std::string errorOf(PGconn* conn)
{
    // A null connection means PQconnectdb could not allocate one. Trailing newlines and spaces are
    // trimmed so the message fits on one log line.
    std::string text = conn ? PQerrorMessage(conn) : "out of memory";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool command(PGconn* conn, const char* text)
{
    // Only a result with no rows counts as success, so this serves commands, not SELECTs.
    return Result(PQexec(conn, text)).is(PGRES_COMMAND_OK);
}

// The schema's version lives in a table of its own; one process migrates
// while the others wait on the same advisory lock.
bool migrate(PGconn* conn, std::string& error)
{
    // The advisory lock is transaction-scoped and is held until COMMIT or ROLLBACK. A second
    // process opening at the same time blocks here and then reads the version the first one wrote.
    if (!command(conn, "BEGIN") || !Result(PQexec(conn, "SELECT pg_advisory_xact_lock(466001)")).is(PGRES_TUPLES_OK) ||
        !command(conn, "CREATE TABLE IF NOT EXISTS frothlet_schema (version INTEGER NOT NULL)")) {
        error = errorOf(conn);
        command(conn, "ROLLBACK");
        return false;
    }
    int version = 0;
    {
        Result r(PQexec(conn, "SELECT version FROM frothlet_schema"));
        if (!r.is(PGRES_TUPLES_OK)) {
            error = errorOf(conn);
            command(conn, "ROLLBACK");
            return false;
        }
        // An empty version table, as in a fresh database, leaves version 0.
        if (PQntuples(r.get) > 0)
            version = std::atoi(PQgetvalue(r.get, 0, 0));
    }
    // A schema newer than this build is refused rather than touched.
    if (version > schemaVersion) {
        error = "the database's schema is newer than this frothlet-site";
        command(conn, "ROLLBACK");
        return false;
    }
    bool ok = true;
    // Each step below the current version runs in turn; from 0 it creates the results table and
    // its ranking index.
    if (version < 1) {
        ok = command(conn, "CREATE TABLE IF NOT EXISTS daily_results ("
                           " id BIGSERIAL PRIMARY KEY,"
                           " day TEXT NOT NULL, name TEXT NOT NULL, difficulty INTEGER NOT NULL,"
                           " throws INTEGER NOT NULL, points INTEGER NOT NULL, submitted_ms BIGINT NOT NULL)") &&
             command(conn, sql::rankIndex);
    }
    // The version table is kept to one row: it is emptied, then the current version is written.
    ok = ok && command(conn, "DELETE FROM frothlet_schema") &&
         command(conn, ("INSERT INTO frothlet_schema VALUES (" + std::to_string(schemaVersion) + ")").c_str());
    if (!ok) {
        error = errorOf(conn);
        command(conn, "ROLLBACK");
        return false;
    }
    if (!command(conn, "COMMIT")) {
        error = errorOf(conn);
        return false;
    }
    return true;
}

bool prepare(PGconn* conn)
{
    // Six parameters for the insert and two for the board, date and limit, in the order add and
    // top pass them; their types are left to the server to infer.
    return Result(PQprepare(conn, insertName, sql::insertResult, 6, nullptr)).is(PGRES_COMMAND_OK) &&
           Result(PQprepare(conn, topName, sql::topOfDay, 2, nullptr)).is(PGRES_COMMAND_OK);
}

class PostgresStore : public LeaderboardStore {
public:
    explicit PostgresStore(std::string conninfo) : m_conninfo(std::move(conninfo)) {}
    ~PostgresStore() override
    {
        // Every connection ever opened is in m_all, including one that failed to connect, so each
        // is finished here.
        for (PGconn* c : m_all)
            PQfinish(c);
    }

    bool open(int connections, std::string& error)
    {
        // At least one connection is opened even when 0 or fewer are asked for. Each is pushed on
        // m_all before it is checked, so a failure part way still leaves it for the destructor.
        for (int i = 0; i < std::max(connections, 1); ++i) {
            PGconn* conn = PQconnectdb(m_conninfo.c_str());
            m_all.push_back(conn);
            if (!conn || PQstatus(conn) != CONNECTION_OK) {
                error = errorOf(conn);
                return false;
            }
            // Only the first connection migrates. migrate fills error itself, so errorOf is the
            // fallback for a failed prepare.
            if ((i == 0 && !migrate(conn, error)) || !prepare(conn)) {
                if (error.empty())
                    error = errorOf(conn);
                return false;
            }
            // Only connections that are fully prepared are handed to requests.
            m_free.push_back(conn);
        }
        return true;
    }

    bool add(const DailyEntry& e) override
    {
        // Every parameter is sent as text. These strings are named locals so that the pointers in
        // values stay valid through the call.
        const std::string difficulty = std::to_string(e.difficulty), throws = std::to_string(e.throws),
                          points = std::to_string(e.points), when = std::to_string(e.whenMs);
        const char* values[] = {e.date.c_str(), e.name.c_str(), difficulty.c_str(),
                                throws.c_str(), points.c_str(), when.c_str()};
        bool done = false;
        // The insert's success decides add's answer; on failure, the reason is kept for lastError.
        withConnection([&](PGconn* conn) {
            Result r(PQexecPrepared(conn, insertName, 6, values, nullptr, nullptr, 0));
            done = r.is(PGRES_COMMAND_OK);
            return done;
        });
        return done;
    }

    std::optional<std::vector<DailyEntry>> top(const std::string& date, int count) override
    {
        const std::string limit = std::to_string(count);
        const char* values[] = {date.c_str(), limit.c_str()};
        std::optional<std::vector<DailyEntry>> rows;
        withConnection([&](PGconn* conn) {
            Result r(PQexecPrepared(conn, topName, 2, values, nullptr, nullptr, 0));
            if (!r.is(PGRES_TUPLES_OK))
                return false;
            // rows stays empty when the query fails; emplace marks a successful read even when
            // there are zero rows.
            rows.emplace();
            for (int i = 0; i < PQntuples(r.get); ++i) {
                DailyEntry e;
                // The date is the one asked for; columns 0 to 4 are read by position as name,
                // difficulty, throws, points and time.
                e.date = date;
                e.name = PQgetvalue(r.get, i, 0);
                e.difficulty = std::atoi(PQgetvalue(r.get, i, 1));
                e.throws = std::atoi(PQgetvalue(r.get, i, 2));
                e.points = std::atoi(PQgetvalue(r.get, i, 3));
                e.whenMs = std::atoll(PQgetvalue(r.get, i, 4));
                rows->push_back(std::move(e));
            }
            return true;
        });
        return rows;
    }

    std::string lastError() const override
    {
        const std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    // Runs `work` on a free connection; on failure notes the error, and a
    // connection that broke is reset (and its statements prepared again).
    template <typename Work>
    void withConnection(Work work)
    {
        PGconn* conn = nullptr;
        {
            std::unique_lock lock(m_mutex);
            // Blocks until a connection is free, so no more requests reach the database at once
            // than there are connections.
            m_returned.wait(lock, [this] { return !m_free.empty(); });
            conn = m_free.back();
            m_free.pop_back();
        }
        // A broken connection is reset in place. Prepared statements belong to the old session, so
        // they are prepared again once the reset succeeds.
        if (PQstatus(conn) != CONNECTION_OK) {
            PQreset(conn);
            if (PQstatus(conn) == CONNECTION_OK)
                prepare(conn);
        }
        // The work runs outside the lock so other requests can use other connections meanwhile.
        const bool ok = work(conn);
        const std::lock_guard lock(m_mutex);
        if (!ok)
            m_error = errorOf(conn);
        // The connection is returned even after a failure; if it broke, its next user resets it.
        m_free.push_back(conn);
        m_returned.notify_one();
    }

    std::string m_conninfo;
    std::vector<PGconn*> m_all;
    mutable std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<PGconn*> m_free;
    std::string m_error;
};

}  // namespace

std::unique_ptr<LeaderboardStore> openPostgresStore(const std::string& conninfo, int connections, std::string& error)
{
    auto store = std::make_unique<PostgresStore>(conninfo);
    // On failure the store is dropped, and its destructor closes whatever connections it had
    // opened.
    if (!store->open(connections, error))
        return nullptr;
    return store;
}

}  // namespace site
