// How long a war round of four computer players lasts: the arena is built
// from a fixed seed, nobody touches anything, and the steps from the first
// step to "Level over" are counted (60 steps a second). With four computer
// seats a round depends only on the launch direction (eight of them), which
// the seed draws. Rounds that have not ended after ten minutes of play are
// counted as unfinished. Run under Xvfb with ALSOFT_DRIVERS=null. Figures
// only; nothing here fails.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "net/SessionState.h"
#include "state/Globals.h"
#include "state/QuietStdout.h"
#include "state/RequestedPage.h"
#include "world/Random.h"
#include "world/WarField.h"

namespace {

constexpr int stepsPerSecond = 60;
constexpr int longestRound = 10 * 60 * stepsPerSecond;

// Steps until "Level over", or longestRound + 1 when the round goes on.
int playRound(SessionState& ctx, std::uint32_t seed, int idleSeats)
{
    gameRandom().seed32(seed);
    resetPending = false;
    ctx.requestedPage = PageMain;
    for (std::size_t s = 0; s < ctx.seats.size(); ++s) {
        // An idle player's paddle stays where it pointed: at the middle.
        ctx.seats[s].device = static_cast<int>(s) < idleSeats ? -1 : DeviceComputer;
        ctx.seats[s].aimX = 512;
        ctx.seats[s].aimY = 384;
    }
    WarField field(ctx);
    for (int step = 1; step <= longestRound; ++step) {
        field.Update(ctx, field.timeStep);
        field.holdBanner();
        if (resetPending)
            return step;
    }
    return longestRound + 1;
}

void BM_ComputerRound(benchmark::State& state)
{
    const auto idleSeats = static_cast<int>(state.range(0));
    QuietStdout quiet;
    SessionState ctx;
    std::vector<int> steps;
    std::uint32_t seed = 1;
    for (auto _ : state)
        steps.push_back(playRound(ctx, seed++, idleSeats));
    std::sort(steps.begin(), steps.end());
    const auto unfinished = std::count(steps.begin(), steps.end(), longestRound + 1);
    const auto seconds = [](int s) { return static_cast<double>(s) / stepsPerSecond; };
    state.counters["median_s"] = seconds(steps[steps.size() / 2]);
    state.counters["p90_s"] = seconds(steps[steps.size() * 9 / 10]);
    state.counters["longest_s"] = seconds(steps.back());
    state.counters["unfinished"] = static_cast<double>(unfinished);
    state.SetLabel(idleSeats == 0 ? "four computer players" : "two idle players, two computer players");
}
// The argument: how many seats have an idle player instead of the computer.
BENCHMARK(BM_ComputerRound)->Arg(0)->Arg(2)->Iterations(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
