// A player clears an Infinite field with the real game, picks "Watch Replay"
// on the "Round Over" page and sees the same round again: at the same moment
// of the round the replayed field shows what the played one showed, the
// replay ends as the played round ended whatever the player does meanwhile,
// watching changes no replay file, and Escape brings the page back. A course
// of one level is watched again from "Course Over" the same way.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Flows.h"

using namespace e2e;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// The share of the lit pixels of `a` in the area (microbe rings, the guide's
// dots, the launcher, the paddle, the score) that have a lit pixel of `b`
// within `reach` pixels: how much of what `a` shows `b` shows too.
double shownInBoth(const sf::Image& a, const sf::Image& b, sf::IntRect area, int reach)
{
    int litInA = 0;
    int found = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x) {
            if (!lit(a.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))))
                continue;
            ++litInA;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx) {
                    const int u = std::clamp(x + dx, 0, 1023);
                    const int v = std::clamp(y + dy, 0, 767);
                    near = lit(b.getPixel(static_cast<unsigned>(u), static_cast<unsigned>(v)));
                }
            found += near ? 1 : 0;
        }
    return litInA ? static_cast<double>(found) / litInA : 0.0;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const sf::Color green(133, 227, 114);  // type 1 of the seed-0 field
const sf::Color blue(120, 180, 240);   // type 4 of the seed-0 field

// What the field shows at a moment of the round, in terms that stay put while
// its microbes wander: the launcher with the start of the aiming guide, the
// paddle and the score, and how much of each microbe colour there is.
struct Picture {
    sf::Image shot;
    int greenRings = 0;
    int blueRings = 0;
};

const sf::IntRect launcherArea{0, 0, 1024, 80};  // above the meter
const sf::IntRect fieldArea{0, 110, 1024, 600};
const sf::IntRect panelArea{0, 700, 1024, 68};   // the paddle and the score

Picture picture(const sf::Image& shot)
{
    return {shot, countNear(shot, green, 40, fieldArea), countNear(shot, blue, 40, fieldArea)};
}

// 1 when the two pictures agree, less the more they differ.
double likeness(const Picture& a, const Picture& b)
{
    auto ratio = [](int x, int y) {
        return std::max(x, y) ? static_cast<double>(std::min(x, y)) / std::max(x, y) : 1.0;
    };
    return std::min({shownInBoth(a.shot, b.shot, launcherArea, 2), shownInBoth(b.shot, a.shot, launcherArea, 2),
                     shownInBoth(a.shot, b.shot, panelArea, 2), shownInBoth(b.shot, a.shot, panelArea, 2),
                     ratio(a.greenRings, b.greenRings), ratio(a.blueRings, b.blueRings)});
}

// The replay files beside the settings once a round is over: the last round
// and the mode's best, which watching must leave as they are.
struct KeptReplays {
    KeptReplays(const GameProcess& game, const std::string& bestName)
        : lastRound(game.directory() + "/last-round.frothrec"), best(game.directory() + "/" + bestName),
          recorded(fileBytes(lastRound))
    {
    }
    bool unchanged() const { return fileBytes(lastRound) == recorded && fileBytes(best) == recorded; }
    // What frothlet-replay says of the last round.
    std::string verdict() const
    {
        std::string out;
        runCommand({FROTHLET_REPLAY_BINARY, lastRound}, &out);
        return out;
    }

    std::string lastRound;
    std::string best;
    std::string recorded;
};

}  // namespace

TEST(WatchReplay, AClearedFieldIsWatchedAgainAsPlayedAndEscapeReturnsToThePage)
{
    GameProcess game(windowed());
    ASSERT_TRUE(game.waitForOutput("starting main message loop\n"));
    enterInfinite(game);
    const auto roundStart = Clock::now();

    // The first throw is aimed a while at the microbe nearest the launcher:
    // a moment that the replay must show the same way.
    const sf::Image first = game.grab();
    ASSERT_TRUE(whole(first));
    const sf::Vector2i firstAim = nearestMicrobe(first);
    game.moveMouse(firstAim.x, firstAim.y);
    game.pause(1500ms);
    const Picture aimedInPlay = picture(game.grab());
    ASSERT_TRUE(whole(aimedInPlay.shot));
    const auto aimedAt = Clock::now() - roundStart;
    game.click(firstAim.x, firstAim.y);
    game.moveMouse(firstAim.x < 512 ? 1000 : 24, 700);

    clearField(game);
    ASSERT_EQ(occurrences(game.output(), "Level over\n"), 1u) << game.output();
    game.pause(2500ms);  // the "Round Over" page comes in

    const KeptReplays kept(game, "best-infinite.frothrec");
    ASSERT_FALSE(kept.recorded.empty());
    ASSERT_TRUE(kept.unchanged()) << "the first cleared round is the best so far";
    const std::string verdict = kept.verdict();
    ASSERT_EQ(verdict.rfind("replay ok ", 0), 0u) << verdict;

    clickMenuLine(game, 4);  // "Watch Replay", after "Continue", "Main Menu" and "Exit"
    game.pause(1900ms);      // the menu slides out and fades, as before the round
    const auto replayStart = Clock::now();

    // The replay comes to the aimed moment about when the round did: look
    // for the launcher and guide as they were, and take the last picture
    // before the throw.
    std::optional<Picture> aimedInReplay;
    while (Clock::now() - replayStart < aimedAt + 5s) {
        const sf::Image shot = game.grab();
        if (!whole(shot))
            break;
        const bool aimedSo = shownInBoth(aimedInPlay.shot, shot, launcherArea, 2) > 0.9 &&
                             shownInBoth(shot, aimedInPlay.shot, launcherArea, 2) > 0.9;
        if (aimedSo) {
            aimedInReplay = picture(shot);
        } else if (aimedInReplay) {
            break;
        }
        game.pause(20ms);
    }
    ASSERT_TRUE(aimedInReplay) << "the replay should aim where the player aimed";
    EXPECT_GT(likeness(aimedInPlay, *aimedInReplay), 0.75)
        << "the replay should show the microbes, the paddle and the score as they were played";

    // Space doubles the speed. The pointer and the buttons play no part in a
    // replay: it ends as the played round ended and says so.
    game.key("space");
    game.click(200, 400);
    game.moveMouse(800, 300);
    game.click(800, 300, 3);
    EXPECT_TRUE(game.waitForOutput("replay ", 300s)) << game.output();
    const std::string out = game.output();
    EXPECT_EQ(occurrences(out, "Level over\n"), 2u) << out;
    EXPECT_NE(out.find(verdict), std::string::npos) << "the game should agree with frothlet-replay: " << verdict << out;
    EXPECT_TRUE(kept.unchanged()) << "watching must not record the replay";

    // Watching again and leaving with Escape gives the page back at once:
    // its "Exit" ends the game.
    game.pause(3500ms);  // the last picture stays a moment, then the page comes in
    clickMenuLine(game, 4);
    game.pause(2500ms);
    game.key("Escape");
    game.pause(2000ms);
    clickMenuLine(game, 3);  // "Exit"
    EXPECT_EQ(game.waitForExit(), 0) << game.output();
    EXPECT_EQ(occurrences(game.output(), "Level over\n"), 2u) << "the replay left with Escape should not end";
    EXPECT_TRUE(kept.unchanged());
}

// Another two minutes or more of a busy machine: run it with
// --gtest_also_run_disabled_tests when the course's replay changes.
TEST(WatchReplay, DISABLED_ACourseIsWatchedAgainFromTheCourseOverPage)
{
    GameProcess game(windowed());
    ASSERT_TRUE(game.waitForOutput("starting main message loop\n"));
    game.window();
    game.pause(500ms);
    leaveTitle(game);
    clickMenuLine(game, 2);
    clickMenuLine(game, 2);  // the mode item: Tutorial -> Infinite -> Course
    clickMenuLine(game, 1);  // "Play" opens "Course Options"
    clickMenuLine(game, 3);  // "Course Code: "
    // A course of one level: 18 microbes of type 1, whose fragments fly on.
    for (const char* key : {"1", "minus", "3", "1", "minus", "1", "Return"})
        game.key(key);
    clickMenuLine(game, 1);  // "Start"
    clickMenuLine(game, 1);  // "Casual"
    game.pause(1900ms);
    clearField(game);
    ASSERT_EQ(occurrences(game.output(), "Level over\n"), 1u) << game.output();
    game.pause(2500ms);  // the "Course Over" page comes in

    const KeptReplays kept(game, "best-course.frothrec");
    ASSERT_FALSE(kept.recorded.empty());
    ASSERT_TRUE(kept.unchanged()) << "the first finished course is the best so far";
    const std::string verdict = kept.verdict();
    ASSERT_EQ(verdict.rfind("replay ok ", 0), 0u) << verdict;

    clickMenuLine(game, 4);  // "Watch Replay", after "Retry Course", "Main Menu" and "Exit"
    game.pause(1900ms);
    game.key("space");
    EXPECT_TRUE(game.waitForOutput("replay ", 300s)) << game.output();
    EXPECT_NE(game.output().find(verdict), std::string::npos) << verdict << game.output();
    EXPECT_TRUE(kept.unchanged());

    game.pause(3500ms);      // the page comes back
    clickMenuLine(game, 3);  // "Exit"
    EXPECT_EQ(game.waitForExit(), 0) << game.output();
}
