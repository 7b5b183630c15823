// The leaderboard in an SQLite file: one connection, used by one request at
// a time; the file is in write-ahead mode so readers from outside (a backup)
// don't stop the site.
#include <sqlite3.h>

#include <mutex>

#include "site/LeaderboardStore.h"
#include "site/StoreQueries.h"

namespace site {

namespace {

// Owns one prepared statement; a failed prepare leaves it null, which operator bool exposes.
class Statement {
public:
    Statement(sqlite3* db, const char* text)
    {
        if (sqlite3_prepare_v2(db, text, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    // sqlite3_finalize on a null pointer does nothing, so a failed prepare needs no special case
    // here.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    // Rewinds the statement and drops its bound values, so no parameter leaks from one call into
    // the next.
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    bool bind(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call.
        return sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    bool bind(int index, std::int64_t value) { return sqlite3_bind_int64(m_stmt, index, value) == SQLITE_OK; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

class SqliteStore : public LeaderboardStore {
public:
    explicit SqliteStore(sqlite3* db) : m_db(db) {}
    // The statements are finalized before the connection is closed; sqlite3_close refuses with
    // SQLITE_BUSY while prepared statements remain.
    ~SqliteStore() override
    {
        m_insert.reset();
        m_top.reset();
        sqlite3_close(m_db);
    }

    bool open(std::string& error)
    {
        // Waits up to 5 seconds on a lock held by another connection before a call fails with
        // busy.
        sqlite3_busy_timeout(m_db, 5000);
        if (!execute("PRAGMA journal_mode=WAL") || !migrate()) {
            // m_error is set only by migrate's newer-schema refusal; any other failure takes
            // SQLite's message.
            error = m_error.empty() ? sqlite3_errmsg(m_db) : m_error;
            return false;
        }
        m_insert = std::make_unique<Statement>(m_db, sql::insertResult);
        m_top = std::make_unique<Statement>(m_db, sql::topOfDay);
        if (!*m_insert || !*m_top) {
            error = sqlite3_errmsg(m_db);
            return false;
        }
        return true;
    }

    // m_mutex serialises add, top and lastError, because both statements and m_error are shared.
    bool add(const DailyEntry& e) override
    {
        const std::lock_guard lock(m_mutex);
        Statement& s = *m_insert;
        // The statement is reset before binding and again after stepping, so it never stays
        // mid-run holding the database open between calls.
        s.reset();
        // Indexes 1 to 6 must match the placeholders in sql::insertResult. The && chain stops at
        // the first failed bind.
        const bool bound = s.bind(1, e.date) && s.bind(2, e.name) && s.bind(3, std::int64_t{e.difficulty}) &&
                           s.bind(4, std::int64_t{e.throws}) && s.bind(5, std::int64_t{e.points}) &&
                           s.bind(6, e.whenMs);
        const bool done = bound && sqlite3_step(s.get()) == SQLITE_DONE;
        if (!done)
            m_error = sqlite3_errmsg(m_db);
        s.reset();
        return done;
    }

    std::optional<std::vector<DailyEntry>> top(const std::string& date, int count) override
    {
        const std::lock_guard lock(m_mutex);
        Statement& s = *m_top;
        s.reset();
        if (!s.bind(1, date) || !s.bind(2, std::int64_t{count})) {
            m_error = sqlite3_errmsg(m_db);
            return std::nullopt;
        }
        std::vector<DailyEntry> rows;
        int status = SQLITE_ROW;
        while ((status = sqlite3_step(s.get())) == SQLITE_ROW) {
            DailyEntry e;
            // The date is not read from the row; it is the one asked for.
            e.date = date;
            // The text is read before its byte count; a NULL name becomes an empty string, since
            // its byte count is 0.
            const unsigned char* name = sqlite3_column_text(s.get(), 0);
            e.name.assign(name ? reinterpret_cast<const char*>(name) : "",
                          static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0)));
            e.difficulty = sqlite3_column_int(s.get(), 1);
            e.throws = sqlite3_column_int(s.get(), 2);
            e.points = sqlite3_column_int(s.get(), 3);
            e.whenMs = sqlite3_column_int64(s.get(), 4);
            rows.push_back(std::move(e));
        }
        s.reset();
        // Anything but SQLITE_DONE after the rows discards those already read and returns nullopt.
        if (status != SQLITE_DONE) {
            m_error = sqlite3_errmsg(m_db);
            return std::nullopt;
        }
        return rows;
    }

    std::string lastError() const override
    {
        const std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    bool execute(const char* text) { return sqlite3_exec(m_db, text, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // The schema's version is SQLite's own user_version; each step up runs in
    // one transaction with the version change.
    bool migrate()
    {
        // IMMEDIATE takes the write lock before the version is read, so two processes opening the
        // same file cannot both migrate it.
        if (!execute("BEGIN IMMEDIATE"))
            return false;
        int version = 0;
        {
            Statement s(m_db, "PRAGMA user_version");
            if (!s || sqlite3_step(s.get()) != SQLITE_ROW) {
                execute("ROLLBACK");
                return false;
            }
            version = sqlite3_column_int(s.get(), 0);
        }
        // A file written by a newer schema is refused rather than changed.
        if (version > schemaVersion) {
            m_error = "the database's schema is newer than this frothlet-site";
            execute("ROLLBACK");
            return false;
        }
        bool ok = true;
        // Version 0 is a new or unversioned file; the table and its rank index are created in the
        // same transaction.
        if (version < 1) {
            ok = execute("CREATE TABLE IF NOT EXISTS daily_results ("
                         " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                         " day TEXT NOT NULL, name TEXT NOT NULL, difficulty INTEGER NOT NULL,"
                         " throws INTEGER NOT NULL, points INTEGER NOT NULL, submitted_ms INTEGER NOT NULL)") &&
                 execute(sql::rankIndex);
        }
        // The version is written inside the transaction, so a crash leaves either the old schema
        // with the old number or the new one with the new number.
        ok = ok && execute(("PRAGMA user_version = " + std::to_string(schemaVersion)).c_str());
        if (!ok) {
            execute("ROLLBACK");
            return false;
        }
        return execute("COMMIT");
    }

    sqlite3* m_db;
    mutable std::mutex m_mutex;
    std::unique_ptr<Statement> m_insert;
    std::unique_ptr<Statement> m_top;
    std::string m_error;
};

}  // namespace

std::unique_ptr<LeaderboardStore> openSqliteStore(const std::string& path, std::string& error)
{
    sqlite3* db = nullptr;
    // FULLMUTEX puts the connection in SQLite's serialized mode, in addition to the store's own
    // mutex.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite can return a handle even when opening fails, and it must still be closed; a null
        // handle means it could not allocate one.
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    auto store = std::make_unique<SqliteStore>(db);
    // On failure the unique_ptr destroys the store, and its destructor closes the connection.
    if (!store->open(error))
        return nullptr;
    return store;
}

}  // namespace site
