// Any bytes at all as the text of "highscores.cfg": reading must never crash,
// a table it accepts keeps every table to ten entries in rank order with ids
// that name no path, and what the game writes back reads as the same table.
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "world/HighScores.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const std::optional<HighScoreTable> table = HighScoreTable::fromText(in);
    if (!table)
        return 0;
    std::map<std::pair<int, int>, int> counts;
    for (const HighScore& e : table->entries()) {
        if (++counts[{e.mode, e.difficulty}] > highScoresPerTable || !keepsHighScores(e.mode))
            __builtin_trap();
        if (e.id.find('/') != std::string::npos || e.id.find('.') != std::string::npos)
            __builtin_trap();
    }
    for (const auto& [key, count] : counts) {
        const std::vector<HighScore> list = table->list(key.first, key.second);
        for (std::size_t i = 1; i < list.size(); ++i)
            if (betterHighScore(list[i], list[i - 1]))
                __builtin_trap();
    }
    std::istringstream again(table->text());
    const std::optional<HighScoreTable> reread = HighScoreTable::fromText(again);
    if (!reread || reread->entries() != table->entries())
        __builtin_trap();
    // A result offered to any table read from a file keeps it sound.
    HighScoreTable grown = *table;
    HighScore result;
    result.score = static_cast<std::int64_t>(size);
    result.date = "2026-12-13";
    result.id = grown.freshId(static_cast<std::time_t>(size));
    grown.offer(result);
    std::istringstream grownText(grown.text());
    if (!HighScoreTable::fromText(grownText))
        __builtin_trap();
    return 0;
}
