/*
 * Keeps the high-score tables of modes 3, 4 and 5, one per mode and difficulty, in one text file:
 * a header line, then one line per entry, each table's entries in rank order. fromText turns down
 * the whole file if any line breaks the layout, the order, a table's length or the uniqueness of
 * ids, and loadHighScores then sets that file aside and starts empty. recordHighScore loads the
 * table, tries the result on a copy, writes the replay before the table, and removes the replays
 * of entries pushed out only once the table is saved.
 */
#include "world/HighScores.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>

#include "state/Say.h"
#include "world/SafeFile.h"

namespace {

const char* const fileHeader = "frothlet high scores 1";
constexpr std::size_t maxIdLength = 24;
constexpr std::int64_t maxScore = 1'000'000'000'000'000;
constexpr std::int64_t maxCount = 100'000'000;

// from_chars must use up the whole token, so "12a", "" and "+5" all fail, and a value outside
// low..high fails too; a leading minus parses but then fails the low bound.
template <typename Number>
std::optional<Number> wholeNumber(const std::string& token, Number low, Number high)
{
    Number value{};
    const char* end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value);
    if (token.empty() || error != std::errc() || stop != end || value < low || value > high)
        return std::nullopt;
    return value;
}

// Checks only the shape (ten characters, dashes at 4 and 7, digits elsewhere), not whether the
// month or day exists.
bool looksLikeDate(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9'))
            return false;
    return true;
}

// Ids name files: digits, small letters and dashes only, never a path.
bool looksLikeId(const std::string& id)
{
    if (id.empty() || id.size() > maxIdLength)
        return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-'; });
}

bool printable(char c)
{
    return c >= 0x20 && c <= 0x7e;
}

// "mode difficulty score throws fields date id recording name"; the name is
// the rest of the line and may hold spaces or be empty.
std::optional<HighScore> entryOf(const std::string& line)
{
    // Cuts at the first eight spaces; a line with fewer fails, and two spaces in a row give an
    // empty token that the checks below turn down.
    std::vector<std::string> tokens;
    std::size_t at = 0;
    for (int i = 0; i < 8; ++i) {
        const std::size_t space = line.find(' ', at);
        if (space == std::string::npos)
            return std::nullopt;
        tokens.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    HighScore entry;
    entry.name = line.substr(at);
    // Modes 3 to 5 only, the same set keepsHighScores answers true for.
    const auto mode = wholeNumber<std::int32_t>(tokens[0], 3, 5);
    const auto difficulty = wholeNumber<std::int32_t>(tokens[1], 0, 2);
    const auto score = wholeNumber<std::int64_t>(tokens[2], 0, maxScore);
    const auto throws = wholeNumber<std::int32_t>(tokens[3], 0, maxCount);
    const auto fields = wholeNumber<std::int32_t>(tokens[4], 0, maxCount);
    const auto recorded = wholeNumber<std::int32_t>(tokens[7], 0, 1);
    if (!mode || !difficulty || !score || !throws || !fields || !recorded || !looksLikeDate(tokens[5]) ||
        !looksLikeId(tokens[6]) || entry.name.size() > static_cast<std::size_t>(highScoreNameLength) ||
        !std::all_of(entry.name.begin(), entry.name.end(), printable))
        return std::nullopt;
    entry.mode = *mode;
    entry.difficulty = *difficulty;
    entry.score = *score;
    entry.throws = *throws;
    entry.fields = *fields;
    entry.date = tokens[5];
    entry.id = tokens[6];
    entry.hasRecording = *recorded == 1;
    return entry;
}

std::string lineOf(const HighScore& e)
{
    std::ostringstream out;
    out << e.mode << ' ' << e.difficulty << ' ' << e.score << ' ' << e.throws << ' ' << e.fields << ' ' << e.date
        << ' ' << e.id << ' ' << (e.hasRecording ? 1 : 0) << ' ' << e.name;
    return out.str();
}

bool sameTable(const HighScore& a, const HighScore& b)
{
    return a.mode == b.mode && a.difficulty == b.difficulty;
}

}  // namespace

bool keepsHighScores(int mode)
{
    return mode == 3 || mode == 4 || mode == 5;
}

// Mode 3 ranks by score alone; the others rank by fewer throws first, so 12 throws with 500 points
// beats 14 throws with 900. Only a's mode is read, so both are taken to come from one table.
bool betterHighScore(const HighScore& a, const HighScore& b)
{
    if (a.mode == 3)
        return a.score > b.score;
    // A course and a clean round are played with the fewest bubbles.
    if (a.throws != b.throws)
        return a.throws < b.throws;
    return a.score > b.score;
}

std::string highScoreRecordingName(const std::string& id)
{
    return "highscore-" + id + ".frothrec";
}

// Drops non-printable characters and keeps the first highScoreNameLength printable ones, so
// entryOf's name check will pass.
std::string cleanHighScoreName(const std::string& name)
{
    std::string clean;
    for (char c : name)
        if (printable(c) && clean.size() < static_cast<std::size_t>(highScoreNameLength))
            clean += c;
    return clean;
}

std::vector<HighScore> HighScoreTable::list(int mode, int difficulty) const
{
    std::vector<HighScore> found;
    for (const HighScore& entry : m_entries)
        if (entry.mode == mode && entry.difficulty == difficulty)
            found.push_back(entry);
    return found;
}

// Returns the 1-based rank the result took, or 0 when it stays out. A result whose line entryOf
// would turn down never enters.
int HighScoreTable::offer(const HighScore& result, std::vector<std::string>* dropped)
{
    // Only what the file can hold and read back.
    if (!entryOf(lineOf(result)))
        return 0;
    const auto same = std::find_if(m_entries.begin(), m_entries.end(), [&](const HighScore& e) {
        return sameTable(e, result) && e.id == result.id;
    });
    // On a tie the old entry is not better, so the new one takes its place.
    if (same != m_entries.end()) {
        if (betterHighScore(*same, result))
            return 0;  // the game stood better before; its entry stays
        m_entries.erase(same);
    }
    // After every entry of its table that is at least as good.
    int rank = 1;
    auto at = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (!sameTable(*it, result))
            continue;
        if (betterHighScore(result, *it))
            break;
        ++rank;
        at = it + 1;
    }
    if (rank > highScoresPerTable)
        return 0;
    // at is still begin when no entry of the table stands before the result; the table's first
    // entry then marks the place, or end() when the table is empty.
    if (at == m_entries.begin()) {
        // The first of its table: before the table's first entry, if any.
        at = std::find_if(m_entries.begin(), m_entries.end(), [&](const HighScore& e) { return sameTable(e, result); });
    }
    at = m_entries.insert(at, result);
    // Whatever now stands eleventh or lower leaves the table.
    int seen = 0;
    // Counts this table's entries in file order and erases from the eleventh on, handing their ids
    // to dropped so their replays can go.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (sameTable(*it, result) && ++seen > highScoresPerTable) {
            if (dropped != nullptr)
                dropped->push_back(it->id);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    return rank;
}

// The clamped time in seconds plus "-1", "-2" and so on, the first suffix no entry of any table
// uses.
std::string HighScoreTable::freshId(std::time_t now) const
{
    const std::string base = std::to_string(static_cast<long long>(now < 0 ? 0 : now));
    for (int n = 1;; ++n) {
        const std::string id = base + "-" + std::to_string(n);
        const bool taken =
            std::any_of(m_entries.begin(), m_entries.end(), [&](const HighScore& e) { return e.id == id; });
        if (!taken)
            return id;
    }
}

std::string HighScoreTable::text() const
{
    std::ostringstream out;
    out << fileHeader << '\n';
    for (const HighScore& e : m_entries)
        out << lineOf(e) << '\n';
    return out.str();
}

// A single bad line fails the whole file, so loadHighScores never keeps half of a table.
std::optional<HighScoreTable> HighScoreTable::fromText(std::istream& in)
{
    std::string line;
    if (!std::getline(in, line) || line != fileHeader)
        return std::nullopt;
    HighScoreTable table;
    std::map<std::pair<int, int>, int> counts;
    std::vector<std::string> ids;
    while (std::getline(in, line)) {
        const std::optional<HighScore> entry = entryOf(line);
        if (!entry)
            return std::nullopt;
        // A table out of order, too long or naming one replay twice was
        // not written by the game.
        int& count = counts[{entry->mode, entry->difficulty}];
        if (++count > highScoresPerTable || std::find(ids.begin(), ids.end(), entry->id) != ids.end())
            return std::nullopt;
        // The last entry read so far of the same table; a new line that beats it means the table
        // is out of order, while an equal one is allowed.
        const auto previous = std::find_if(table.m_entries.rbegin(), table.m_entries.rend(),
                                           [&](const HighScore& e) { return sameTable(e, *entry); });
        if (previous != table.m_entries.rend() && betterHighScore(*entry, *previous))
            return std::nullopt;
        ids.push_back(entry->id);
        table.m_entries.push_back(*entry);
    }
    return table;
}

namespace {

// Moves a damaged table out of the way, keeping it for the player to look at.
void setAside(const std::string& path)
{
    // The error code keeps a failed rename from throwing; if the rename fails the file is removed,
    // so the next load does not meet it again.
    std::error_code ignored;
    std::filesystem::rename(path, path + ".damaged", ignored);
    if (ignored)
        std::filesystem::remove(path, ignored);
    say(highScoresSetAsideLine);
}

}  // namespace

// A file that cannot be opened yields an empty table and is left alone; only a file that opens but
// does not parse is set aside.
HighScoreTable loadHighScores(const std::string& prefix)
{
    const std::string path = prefix + highScoresFileName;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    if (std::optional<HighScoreTable> table = HighScoreTable::fromText(file))
        return std::move(*table);
    file.close();
    setAside(path);
    return {};
}

int recordHighScore(const std::string& prefix, HighScore result, const std::string* recording)
{
    // The name and id are fixed up before the trial, so the trial sees the same entry the real
    // offer will.
    HighScoreTable table = loadHighScores(prefix);
    result.name = cleanHighScoreName(result.name);
    if (!looksLikeId(result.id))
        result.id = table.freshId(std::time(nullptr));
    // The trial on a copy means no replay is written for a result that would not make the table.
    HighScoreTable trial = table;
    if (trial.offer(result) == 0)
        return 0;
    // The replay goes in first: an entry never names a file that is not there.
    result.hasRecording = recording != nullptr && !recording->empty() &&
                          replaceFileSafely(prefix + highScoreRecordingName(result.id), *recording);
    std::vector<std::string> dropped;
    const int rank = table.offer(result, &dropped);
    if (!replaceFileSafely(prefix + highScoresFileName, table.text()))
        return 0;
    // Dropped entries' replays are removed only after the new table is written; a failed remove is
    // not reported.
    for (const std::string& id : dropped)
        std::remove((prefix + highScoreRecordingName(id)).c_str());
    return rank;
}
