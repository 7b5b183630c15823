// The high scores: the ten best results of every mode and difficulty, kept in
// "highscores.cfg" beside the settings, each with the player's name, the day
// and, where the round was recorded, its replay in a file of its own
// ("highscore-ID.frothrec") so that any entry can be watched again.
//
// Infinite ranks by score (the fields cleared shown beside it); a course of
// nine levels and a won clean round rank by the fewest throws, then the most
// points. An equal result never pushes out the one that was there first.
#pragma once

#include <cstdint>
#include <ctime>
#include <istream>
#include <optional>
#include <string>
#include <vector>

struct HighScore {
    std::int32_t mode = 3;        // the game screen: 3 Infinite, 4 course, 5 clean
    std::int32_t difficulty = 0;  // 0 Casual, 1 Normal, 2 Hard
    std::int64_t score = 0;       // points
    std::int32_t throws = 0;      // a course's or a clean round's throws
    std::int32_t fields = 0;      // Infinite: fields cleared
    std::string date;             // "YYYY-MM-DD"
    std::string id;               // unique in the table; names the replay file
    bool hasRecording = false;
    std::string name;             // the player's name, printable ASCII

    bool operator==(const HighScore&) const = default;
};

inline constexpr const char* highScoresFileName = "highscores.cfg";
inline constexpr int highScoresPerTable = 10;
inline constexpr int highScoreNameLength = 32;
// The line a damaged or foreign table file is set aside with.
inline constexpr const char* highScoresSetAsideLine = "High scores file damaged, set aside\n";

// The modes that keep high scores, in the order the "High Scores" page shows them.
bool keepsHighScores(int mode);
// Whether `a` ranks above `b` (two results of the same mode).
bool betterHighScore(const HighScore& a, const HighScore& b);
// The replay file of an entry, a bare name in the settings' directory.
std::string highScoreRecordingName(const std::string& id);
// The name as the table keeps it: printable ASCII, at most 32 characters.
std::string cleanHighScoreName(const std::string& name);

class HighScoreTable {
public:
    // One mode's and difficulty's entries, best first.
    std::vector<HighScore> list(int mode, int difficulty) const;
    const std::vector<HighScore>& entries() const { return m_entries; }

    // Enters a result where it ranks. A result with the id of an entry of
    // its own table (an Infinite game going on after another field) takes
    // that entry's place when it is at least as good. Answers the rank from
    // 1, or 0 when ten better or equal results are already there; `dropped`
    // gets the ids of the entries pushed out of the table.
    int offer(const HighScore& result, std::vector<std::string>* dropped = nullptr);
    // An id no entry has, made from the time.
    std::string freshId(std::time_t now) const;

    std::string text() const;
    // The table, or nothing when the text is not a whole, sound table file.
    static std::optional<HighScoreTable> fromText(std::istream& in);

private:
    std::vector<HighScore> m_entries;  // each table's entries in rank order
};

// The table file in the settings' directory (`prefix` ends in '/' or is empty).
// A missing file is an empty table; a damaged or foreign one is renamed
// "highscores.cfg.damaged" (kept for the player, never read again) and an
// empty table starts.
HighScoreTable loadHighScores(const std::string& prefix);
// Enters a result, with its replay's bytes when there is one, and saves the
// table safely. Answers the rank (0: not entered).
int recordHighScore(const std::string& prefix, HighScore result, const std::string* recording);
