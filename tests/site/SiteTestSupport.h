// A frothlet-site served on a free loopback port from a thread of the test,
// with the store the test asks for: an SQLite file in a fresh temporary
// directory, or a fresh schema of the PostgreSQL server that
// tests/site/with-postgres.sh started (FROTHLET_TEST_POSTGRES).
#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "site/SiteServer.h"
#include "world/Course.h"

namespace sitetest {

enum class StoreKind { Sqlite, Postgres };

// The connection string of the test's PostgreSQL server; empty when the test
// runs without one.
std::string postgresConninfo();

// A store of that kind holding nothing; nullptr with the reason in `error`.
std::unique_ptr<site::LeaderboardStore> freshStore(StoreKind kind, std::string& error);

// The day every site test plays on.
inline constexpr CalendarDate testDay{2026, 12, 13};

struct RunningSite {
    explicit RunningSite(std::unique_ptr<site::LeaderboardStore> store, site::SiteConfig config = {});
    ~RunningSite();

    httplib::Client client() const;
    site::SiteServer& server() { return *m_server; }
    int port() const { return m_server->port(); }

private:
    std::unique_ptr<site::SiteServer> m_server;
    std::thread m_thread;
};

// The upload path with "name=...&date=..." percent-encoded.
std::string uploadTarget(const std::string& name, const std::string& date);

// The scripted player's course of the test day at Casual, made once.
const std::string& dailyRecordingBytes();

}  // namespace sitetest
