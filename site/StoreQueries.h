// The statements both stores run, in the SQL both understand: parameters are
// numbered ($1, $2, ...), which SQLite reads as named parameters.
#pragma once

namespace site::sql {

inline constexpr const char* insertResult =
    "INSERT INTO daily_results (day, name, difficulty, throws, points, submitted_ms) "
    "VALUES ($1, $2, $3, $4, $5, $6)";

// Each player's best result of the day, then the best players.
inline constexpr const char* topOfDay =
    "SELECT name, difficulty, throws, points, submitted_ms FROM ("
    " SELECT name, difficulty, throws, points, submitted_ms, id,"
    "  ROW_NUMBER() OVER (PARTITION BY name ORDER BY difficulty DESC, throws, points DESC, submitted_ms, id) AS nth"
    " FROM daily_results WHERE day = $1) AS best "
    "WHERE nth = 1 ORDER BY difficulty DESC, throws, points DESC, submitted_ms, id LIMIT $2";

// Version 1: the results table and the index the day's ranking reads.
inline constexpr const char* rankIndex =
    "CREATE INDEX IF NOT EXISTS daily_results_rank "
    "ON daily_results (day, difficulty DESC, throws, points DESC, submitted_ms)";

}  // namespace site::sql
