/*
 * Checks an uploaded course-of-the-day recording in order from cheap to costly. The claimed date
 * must parse and be today or the day before. The bytes must decode for this game version. The run
 * must be in course mode, and each level must start exactly as the daily course generated for that
 * date starts it. Every level must be finished, and the replay must verify. Generating the course
 * moves the game's shared random source, so its state is saved first and put back afterwards. The
 * entry's throws and points are summed from the verifier's per-level totals.
 */
#include "site/DailyUpload.h"

#include <charconv>

#include "net/NetSession.h"
#include "state/GameState.h"
#include "state/ScreenNumber.h"
#include "state/Globals.h"
#include "world/MicrobePool.h"
#include "world/Random.h"
#include "world/Recording.h"
#include "world/RoundReplay.h"

namespace site {

namespace {

// Used for uploads that decode but fail a content check; bytes that do not decode at all get 400
// instead.
constexpr int statusRefused = 422;  // well-formed, but not a result the board takes

bool leapYear(int year)
{
    // Gregorian rule: 2024 is a leap year, 1900 is not (divisible by 100), and 2000 is (divisible
    // by 400).
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is 1-based and indexes the table, so it must be 1..12; parseIsoDate checks that
    // before calling. February 2024 gives 29 and February 2023 gives 28.
    return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

// The microbes a level of the course starts with, in the order the course
// screen adds them, inside the band the field scatters them over.
bool spawnsMatch(const replay::LevelRecording& level, const CourseLevel& groups)
{
    // Each edge is widened by one unit outward, so a spawn lying exactly on the band's border is
    // still accepted.
    const float left = viewWidth * 0.0146484375f - 1.f;
    const float right = viewWidth * 0.9716796875f + 1.f;
    const float top = viewHeight * 0.13671875f - 1.f;
    const float bottom = viewHeight * 0.7747395634651184f + 1.f;
    // next walks the recorded spawns in step with the groups: groups of 3 and then 2 must match
    // spawns 0-2 and 3-4, in that order.
    std::size_t next = 0;
    for (const MicrobeGroup& group : groups) {
        for (int i = 0; i < group.count; ++i, ++next) {
            // Fewer recorded spawns than the groups call for fails here.
            if (next >= level.spawns.size())
                return false;
            const Spawn& s = level.spawns[next];
            // Each spawn must be ambient, of its group's type, inside the band, and have an
            // impulse of at most 4 either way on both axes.
            if (s.type != group.type || !s.ambient || s.x < left || s.x > right || s.y < top || s.y > bottom ||
                s.impulseX < -4.f || s.impulseX > 4.f || s.impulseY < -4.f || s.impulseY > 4.f)
                return false;
        }
    }
    // Extra spawns past those the groups call for fail too, so the count must match exactly.
    return next == level.spawns.size();
}

// Every level begins as the course screen begins it: the right microbes, no
// points, no throws, all at one difficulty.
bool isCourseOf(const replay::Recording& recording, const Course& course)
{
    // The first level sets the difficulty that every level must share, and it must lie between
    // Casual and Hard inclusive.
    const std::int32_t difficulty = recording.levels.front().difficulty;
    if (difficulty < Casual || difficulty > Hard)
        return false;
    for (std::size_t i = 0; i < recording.levels.size(); ++i) {
        const replay::LevelRecording& level = recording.levels[i];
        // Level i must claim course level i, so levels can be neither skipped nor reordered, and
        // each must start with no score and no throws.
        if (level.courseLevel != static_cast<std::int32_t>(i) || level.difficulty != difficulty || level.score != 0 ||
            level.throwCount != 0 || !spawnsMatch(level, course.levels[i]))
            return false;
    }
    return true;
}

UploadVerdict refused(int status, std::string reason)
{
    // A refusal carries no entry; only the success path fills one.
    return {status, std::move(reason), std::nullopt};
}

}  // namespace

std::optional<CalendarDate> parseIsoDate(const std::string& text)
{
    // Only the exact shape of four digits, dash, two digits, dash, two digits gets further;
    // "2024-2-5" fails on its length.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto number = [&text](std::size_t from, std::size_t length) -> std::optional<int> {
        int value = 0;
        const char* first = text.data() + from;
        const auto [end, error] = std::from_chars(first, first + length, value);
        // The field must be wholly digits as from_chars reads them, with no sign, so a month of
        // "-1" or "1a" is refused.
        if (error != std::errc() || end != first + length || *first == '-' || *first == '+')
            return std::nullopt;
        return value;
    };
    const std::optional<int> year = number(0, 4), month = number(5, 2), day = number(8, 2);
    // Years before 1970 are refused, and the day must exist in its month: 2023-02-29 fails while
    // 2024-02-29 passes.
    if (!year || !month || !day || *year < 1970 || *month < 1 || *month > 12 || *day < 1 ||
        *day > daysIn(*year, *month))
        return std::nullopt;
    return CalendarDate{*year, *month, *day};
}

CalendarDate dayBefore(const CalendarDate& date)
{
    CalendarDate before = date;
    // Within a month only the day drops: 2024-03-15 gives 2024-03-14.
    if (--before.day >= 1)
        return before;
    // On the first of a month the date steps back a month, wrapping January to December of the
    // year before: 2024-01-01 gives 2023-12-31, and 2024-03-01 gives 2024-02-29.
    if (--before.month < 1) {
        before.month = 12;
        --before.year;
    }
    before.day = daysIn(before.year, before.month);
    return before;
}

UploadVerdict checkDailyRecording(const std::string& bytes, const std::string& claimedDate,
                                  const CalendarDate& today)
{
    const std::optional<CalendarDate> date = parseIsoDate(claimedDate);
    // Dates are compared as their ISO texts; only the site's today or the day before it is
    // accepted.
    if (!date || (isoDate(*date) != isoDate(today) && isoDate(*date) != isoDate(dayBefore(today))))
        return refused(statusRefused, "not today's course");

    // Making the course and replaying it both move the game's random source.
    const MersenneTwister::State random = gameRandom().state();
    // The decoder is given the local version; if it refuses the bytes, the answer is 400 with its
    // refusal line.
    std::optional<replay::Recording> recording = replay::decode(bytes, GameState().localVersion);
    if (!recording) {
        std::string line = replay::refusedLine;
        line.pop_back();  // the newline
        return refused(400, line);
    }
    Course course;
    course.generateDaily(*date);
    // The random state saved above is put back once the course exists, so generating the course
    // leaves the game's random sequence where it was.
    gameRandom().restore(random);
    // Only course-mode runs with no more levels than the course are taken; this also keeps
    // isCourseOf's indexing into course.levels in range.
    if (recording->mode != ScreenCourse || recording->levels.size() > course.levels.size())
        return refused(statusRefused, "not today's course");
    if (!isCourseOf(*recording, course))
        return refused(statusRefused, "not today's course");
    // Every course level must be present and each must be finished: a run stopped after level 3 of
    // 5 passes isCourseOf but fails here.
    bool everyLevelEnded = recording->levels.size() == course.levels.size();
    for (const replay::LevelRecording& level : recording->levels)
        everyLevelEnded = everyLevelEnded && level.finished;
    if (!everyLevelEnded)
        return refused(statusRefused, "incomplete course");

    // The replay check runs last because it is the costliest; on divergence its line says where.
    const replay::Verdict verdict = replay::verify(*recording);
    if (!verdict.ok)
        return refused(statusRefused, replay::divergedLine(*recording, verdict));
    DailyEntry entry;
    entry.date = isoDate(*date);
    entry.difficulty = recording->levels.front().difficulty;
    // Totals come from the verifier, not the file: 4 and 6 throws over two levels give 10.
    for (std::size_t i = 0; i < verdict.levelThrows.size(); ++i) {
        entry.throws += verdict.levelThrows[i];
        entry.points += verdict.levelPoints[i];
    }
    // 201 with the entry; its name and time are left for the caller to fill.
    return {201, "verified", entry};
}

std::string cleanPlayerName(const std::string& name)
{
    // The name is cleaned by cleanText and limited to the network session's longest name.
    return cleanText(name, NetSession::longestName);
}

const char* difficultyName(std::int32_t difficulty)
{
    switch (difficulty) {
    case Casual: return "Casual";
    case Normal: return "Normal";
    case Hard: return "Hard";
    // Any value outside the three known difficulties shows as "?".
    default: return "?";
    }
}

}  // namespace site
