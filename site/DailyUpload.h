// Checking a finished course of the day sent to the site: that the bytes are
// a recording of this game version, that its course is the course of the day
// it claims, that the day is today or yesterday (UTC), that every level was
// played to its end, and that every level replays exactly as it was played.
// The throws and points come from the replay, never from the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "world/Course.h"

namespace site {

// One verified result of a course of the day.
struct DailyEntry {
    std::string name;
    std::string date;            // "YYYY-MM-DD"
    std::int32_t difficulty = 0;  // 0 Casual, 1 Normal, 2 Hard
    std::int32_t throws = 0;
    std::int32_t points = 0;
    std::int64_t whenMs = 0;  // when the site took it, milliseconds since 1970 UTC
};

// What became of an upload: the HTTP status and the one line that says why.
struct UploadVerdict {
    int status = 400;
    std::string reason;
    std::optional<DailyEntry> entry;  // only when every check passed
};

// The day a "YYYY-MM-DD" text names, when it is a real day of the calendar.
std::optional<CalendarDate> parseIsoDate(const std::string& text);
// The day before.
CalendarDate dayBefore(const CalendarDate& date);

// Checks a recording sent for the day `claimedDate`, on the site's day
// `today`. The entry it answers has no name and no time yet.
UploadVerdict checkDailyRecording(const std::string& bytes, const std::string& claimedDate,
                                  const CalendarDate& today);

// The name a player is shown under: cleaned as chat names are.
std::string cleanPlayerName(const std::string& name);

// Difficulty names as the menu shows them.
const char* difficultyName(std::int32_t difficulty);

}  // namespace site
