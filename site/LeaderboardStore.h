// Where the verified results of the course of the day are kept. One
// interface, two stores: an SQLite file for a site on one machine (nothing
// to set up), PostgreSQL for a site that several frothlet-site processes
// share. Both create and migrate their schema when opened, and write only
// through prepared statements. Every operation is safe from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "site/DailyUpload.h"

namespace site {

class LeaderboardStore {
public:
    virtual ~LeaderboardStore() = default;

    // Keeps a verified result. False when the store could not write it.
    virtual bool add(const DailyEntry& entry) = 0;
    // The day's best `count` players, each with their best result: the
    // harder difficulty first, then fewest throws, most points, earliest.
    // Nothing when the store could not be read.
    virtual std::optional<std::vector<DailyEntry>> top(const std::string& date, int count) = 0;
    // What went wrong last, for the operator's log.
    virtual std::string lastError() const = 0;
};

// The schema's version this build writes; older schemas are migrated at start.
inline constexpr int schemaVersion = 1;

// An SQLite file, created when missing.
std::unique_ptr<LeaderboardStore> openSqliteStore(const std::string& path, std::string& error);
// A PostgreSQL database, by libpq connection string ("host=/run/postgresql
// dbname=frothlet" or "postgresql://..."); `connections` are opened for
// requests served at the same time.
std::unique_ptr<LeaderboardStore> openPostgresStore(const std::string& conninfo, int connections, std::string& error);

}  // namespace site
