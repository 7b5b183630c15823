// frothlet-replay FILE: plays a recorded round again without a window and
// says whether it still comes out as it was played.
//   "replay ok SCORE"            every level matched; exit 0
//   "replay diverged at step N"  the field first differed after step N of
//                                the recording, counted over all its levels; exit 1
// A file that is not a sound replay of this game version is refused with the
// game's one line for it; exit 1.
#include <cstdio>
#include <string>


#include "state/GameState.h"
#include "state/QuietStdout.h"
#include "world/RoundReplay.h"
#include "world/Recording.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: frothlet-replay FILE\n", stderr);
        return 2;
    }
    std::optional<replay::Recording> recording;
    replay::Verdict verdict;
    {
        QuietStdout quiet;
        const std::string version = GameState().localVersion;
        if (const std::optional<std::string> bytes = replay::readFile(argv[1]))
            recording = replay::decode(*bytes, version);
        if (recording)
            verdict = replay::verify(*recording);
    }
    if (!recording) {
        std::fputs(replay::refusedLine, stdout);
        return 1;
    }
    if (verdict.ok) {
        std::printf("replay ok %lld\n", static_cast<long long>(verdict.score));
        return 0;
    }
    if (recording->levels.size() > 1)
        std::fprintf(stderr, "level %zu of %zu\n", verdict.level + 1, recording->levels.size());
    std::printf("%s\n", replay::divergedLine(*recording, verdict).c_str());
    return 1;
}
