// The high scores on a real disk: ten results per mode and difficulty in rank
// order, the earlier of two equal results first, an Infinite game's entry
// growing in place, the replays of dropped entries removed, and a damaged or
// foreign table file set aside for a new table.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/TemporaryDirectory.h"
#include "world/HighScores.h"

namespace fs = std::filesystem;

namespace {

// Builds an entry for mode 3, the mode these tests call Infinite, with one field cleared and a
// name made from the id; score, id and difficulty vary per test.
HighScore infinite(std::int64_t score, const std::string& id, int difficulty = 0)
{
    HighScore e;
    e.mode = 3;
    e.difficulty = difficulty;
    e.score = score;
    e.fields = 1;
    e.date = "2026-12-13";
    e.id = id;
    e.name = "P" + id;
    return e;
}

// The course entry keeps its points in score and adds a throw count, so ranking by fewest throws
// and then most points can be tested.
HighScore course(int throws, std::int64_t points, const std::string& id)
{
    HighScore e = infinite(points, id);
    e.mode = 4;
    e.throws = throws;
    return e;
}

// Reduces a list to its ids, so a whole ranking can be compared in one assertion.
std::vector<std::string> idsOf(const std::vector<HighScore>& list)
{
    std::vector<std::string> ids;
    for (const HighScore& e : list)
        ids.push_back(e.id);
    return ids;
}

class HighScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The prefix ends in a slash because the score functions append file names to it directly.
        m_prefix = makeTemporaryDirectory("frothlet-scores").generic_string() + "/";
    }
    void TearDown() override { fs::remove_all(m_prefix); }

    void write(const std::string& name, const std::string& text) const
    {
        // Binary mode keeps the text byte for byte, so damaged cases such as embedded NUL bytes
        // reach the loader unchanged.
        std::ofstream(m_prefix + name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream file(m_prefix + name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool exists(const std::string& name) const { return fs::exists(m_prefix + name); }

    std::string m_prefix;
};

}  // namespace

TEST(HighScoreTable, AResultThatBeatsTheTenthEntersInOrderAndTiesKeepTheEarlierEntry)
{
    HighScoreTable table;
    // Scores from 1000 down to 100 in steps of 100 each land at the bottom, so offer returns ranks
    // 1 to 10.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(table.offer(infinite(1000 - 100 * i, "e" + std::to_string(i))), i + 1);
    // Equal to the tenth: the tenth was there first and stays.
    std::vector<std::string> dropped;
    // A rank of 0 means the result did not enter the table, and nothing is dropped.
    EXPECT_EQ(table.offer(infinite(100, "tie"), &dropped), 0);
    EXPECT_TRUE(dropped.empty());
    // Better than the tenth, equal to the fourth: after the fourth, the tenth leaves.
    EXPECT_EQ(table.offer(infinite(700, "new"), &dropped), 5);
    EXPECT_EQ(dropped, std::vector<std::string>{"e9"});
    EXPECT_EQ(idsOf(table.list(3, 0)),
              (std::vector<std::string>{"e0", "e1", "e2", "e3", "new", "e4", "e5", "e6", "e7", "e8"}));
    // Another difficulty is another table.
    EXPECT_EQ(table.offer(infinite(1, "hard", 2)), 1);
    EXPECT_EQ(table.list(3, 0).size(), 10u);
}

TEST(HighScoreTable, CoursesRankByFewestThrowsThenMostPointsAndAGameGrowsInPlace)
{
    HighScoreTable table;
    // a ranks first while alone. b beats it with fewer throws, c beats b on points at equal
    // throws, and d, equal to c, goes after it at rank 2, giving c, d, b, a.
    EXPECT_EQ(table.offer(course(20, 500, "a")), 1);
    EXPECT_EQ(table.offer(course(18, 100, "b")), 1);
    EXPECT_EQ(table.offer(course(18, 300, "c")), 1);
    EXPECT_EQ(table.offer(course(18, 300, "d")), 2);
    EXPECT_EQ(idsOf(table.list(4, 0)), (std::vector<std::string>{"c", "d", "b", "a"}));

    // An Infinite game clears another field: its one entry moves up.
    EXPECT_EQ(table.offer(infinite(500, "x")), 1);
    EXPECT_EQ(table.offer(infinite(800, "y")), 1);
    EXPECT_EQ(table.offer(infinite(900, "x")), 1);
    EXPECT_EQ(idsOf(table.list(3, 0)), (std::vector<std::string>{"x", "y"}));
    // Only what the file can read back is entered.
    HighScore war = infinite(5, "w");
    // Difficulty 4 and an id containing path parts are both refused with rank 0.
    war.difficulty = 4;
    EXPECT_EQ(table.offer(war), 0);
    HighScore path = infinite(5, "../settings");
    EXPECT_EQ(table.offer(path), 0);
}

TEST_F(HighScoreFileTest, ResultsAreSavedWithTheirReplaysAndADroppedEntryTakesItsReplayAlong)
{
    const std::string replay = "recorded round";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(recordHighScore(m_prefix, infinite(100 + i, "r" + std::to_string(i)), &replay), 1);
    EXPECT_TRUE(exists(highScoreRecordingName("r0")));
    HighScore named = infinite(50, "low");
    // 50 is below all ten entries, so it is rejected and no replay file is written for it.
    EXPECT_EQ(recordHighScore(m_prefix, named, &replay), 0);
    EXPECT_FALSE(exists(highScoreRecordingName("low")));

    // This entry has an empty id and a name with a tab, a newline and 40 extra characters. The
    // saved entry gets a generated id, loses the control characters and is cut to 32 characters.
    HighScore best = infinite(1000, "");
    best.name = std::string("Ann\tMarie\n") + std::string(40, 'x');
    // A null replay records the entry without one, which is why its hasRecording is false below.
    EXPECT_EQ(recordHighScore(m_prefix, best, nullptr), 1);
    EXPECT_FALSE(exists(highScoreRecordingName("r0"))) << "the eleventh entry's replay goes with it";

    const std::vector<HighScore> list = loadHighScores(m_prefix).list(3, 0);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0].name, "AnnMarie" + std::string(24, 'x'));
    EXPECT_FALSE(list[0].hasRecording);
    EXPECT_FALSE(list[0].id.empty());
    EXPECT_TRUE(list[1].hasRecording);
    EXPECT_EQ(read(highScoreRecordingName(list[1].id)), replay);
    // r0 at 100 has left the table, so the lowest entry left is r1 at 101.
    EXPECT_EQ(list[9].id, "r1");
}

TEST_F(HighScoreFileTest, ADamagedOrForeignFileIsSetAsideAndANewTableStarts)
{
    // good is a valid file, a header line followed by one entry; each case below breaks it in one
    // way.
    const std::string good = "frothlet high scores 1\n3 0 500 0 2 2026-12-13 a 0 Ann\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"someone else's file", "[scores]\nAnn=500\n"},
        {"cut short", good.substr(0, good.size() - 8)},
        {"a number that is not one", "frothlet high scores 1\n3 0 5x0 0 2 2026-12-13 a 0 Ann\n"},
        {"a mode without scores", "frothlet high scores 1\n6 0 500 0 2 2026-12-13 a 0 Ann\n"},
        {"an id that is a path", "frothlet high scores 1\n3 0 500 0 2 2026-12-13 ../../x 1 Ann\n"},
        {"out of order", good + "3 0 900 0 2 2026-12-13 b 0 Bob\n"},
        {"one replay twice", good + "3 0 400 0 2 2026-12-13 a 0 Bob\n"},
        {"a control character", "frothlet high scores 1\n3 0 500 0 2 2026-12-13 a 0 A\x01n\n"},
        {"binary", std::string("\x00\xff\x13", 3)},
    };
    for (const auto& c : cases) {
        write(highScoresFileName, c.text);
        // Each damaged file must load as an empty table, be moved off its name, and be kept byte
        // for byte under the .damaged suffix.
        EXPECT_TRUE(loadHighScores(m_prefix).entries().empty()) << c.what;
        EXPECT_FALSE(exists(highScoresFileName)) << c.what;
        EXPECT_EQ(read(std::string(highScoresFileName) + ".damaged"), c.text) << c.what;
    }
    // The game goes on with a new table.
    EXPECT_EQ(recordHighScore(m_prefix, infinite(10, "n"), nullptr), 1);
    EXPECT_EQ(loadHighScores(m_prefix).entries().size(), 1u);

    // A name containing a space is read to the end of the line, and the 1 just before the name
    // marks an entry that has a replay.
    write(highScoresFileName, good + "3 0 400 0 2 2026-12-13 b 1 Bob Two\n");
    const std::vector<HighScore> list = loadHighScores(m_prefix).list(3, 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, "Bob Two");
    EXPECT_TRUE(list[1].hasRecording);
}
