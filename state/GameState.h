// The game's state: what the fields, the arena, the network session and the
// menu read and write (counters, level seed, settings values, the seats, the
// war counts, the replay request). Plain data on the bottom floor: the course
// being played stands beside it one floor up (world/PlayState.h), the network
// session one more (net/SessionState.h), and the window, the off-screen
// pictures and the audio player that show it on top (game/GameContext.h).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include <SFML/Graphics/Rect.hpp>

#include "state/Controls.h"
#include "state/RequestedPage.h"
#include "state/Settings.h"
#include "state/SoundCues.h"
#include "state/Statistics.h"
#include "state/Version.h"

enum Difficulty : int { Casual = 0, Normal = 1, Hard = 2 };

// One player of the war game: the menu picks the device, the war screens aim
// from the seat's corner.
struct Seat {
    std::int32_t aimX = 512;
    std::int32_t aimY = 384;
    float aimAngle = 0.f;      // radians, for joystick and keyboard aiming
    std::int32_t device = 12;  // a computer player until the menu says otherwise
    float pivotX = 0.f;
    float pivotY = 0.f;
    bool ready = false;
    bool joined = false;
};

// The menu's request to watch a recorded round, for the replay screen.
struct ReplayRequest {
    bool pending = false;
    std::string path;
    int returnPage = PageRoundOver;  // the page to come back to
    std::size_t firstLevel = 0;      // a course's replay may start at its last level
};

// What the round just over did to the high scores, for the "Round Over" and
// "Course Over" pages: its rank from 1, or 0 when it made no entry.
struct HighScoreNews {
    int rank = 0;
};

// The Infinite game going on: one entry in the high scores that grows with
// every field it clears, until the difficulty changes.
struct InfiniteGame {
    std::string id;
    int difficulty = -1;
    std::int32_t fields = 0;
    std::int64_t startScore = 0;  // the running score when the game began
};

struct GameState {
    // versions and mode selection
    std::string localVersion = networkVersionToken;
    int selectedMode = 2;
    std::deque<int> modeList;
    int modeIndex = 0;

    GameSettings settings;
    Controls controls;
    // The language chosen on the "Language" item ("language.cfg"); empty:
    // the system's.
    std::string languageChoice;

    // hand-over between the menu and the game screens
    int difficulty = Casual;
    bool restartRequested = false;
    int requestedPage = PageMain;
    int coins = 0;
    int upgradeBits = 0;

    std::string latestVersion;
    bool newerVersionAvailable = false;

    // game-world counters shared by the game screens
    std::int32_t score = 0;
    std::int32_t throwCount = 0;
    std::uint32_t levelSeed = 0;
    std::int32_t totalMicrobes = 0;
    std::int32_t remainingMicrobes = 0;
    float remainingFraction = 1.f;
    float fastDamping = 8.0f;
    float cruiseDamping = 0.5f;
    float paddleTarget = 0.f;
    bool paused = false;
    bool comboTrail = true;
    int aimPulse = 0;

    ReplayRequest replayRequest;
    HighScoreNews highScoreNews;
    InfiniteGame infiniteGame;
    float cleanedPercent = 0.f;
    std::array<int, 4> warCounts{};
    // How the last war round ended, for its winner banner and the round-over
    // page: the same on every machine of a network game (the host decides).
    struct WarResult {
        bool decided = false;
        int winner = -1;  // -1: nobody stands
        std::array<int, 4> counts{};
        std::array<std::string, 4> names;  // each seat's name, or its corner label
    };
    WarResult warResult;
    // Players 1 to 4 in the corners: top left, top right, bottom left, bottom right.
    std::array<Seat, 4> seats{Seat{512, 384, 0.f, 12, 15.f, 107.f},
                              Seat{512, 384, 90.f, 12, 1009.f, 107.f},
                              Seat{512, 384, 225.f, 12, 15.f, 706.f},
                              Seat{512, 384, 135.f, 12, 1009.f, 706.f}};
    // The networked war's own seats, so that a network game never changes
    // the devices the local war's "Input Selection" page chose.
    std::array<Seat, 4> netSeats = seats;

    // What the steps since the screen last played them want heard.
    SoundCues soundCues;

    // window sizes of the size option (index 0: the desktop)
    std::array<int, 8> windowWidths{0, 640, 800, 1024, 1280, 1366, 1600, 1920};
    std::array<int, 8> windowHeights{0, 480, 600, 768, 720, 768, 900, 1080};
    int desktopMarginX = 6;
    int desktopMarginY = 28;
    float aspect = 1.3333334f;
    sf::FloatRect viewport{0.f, 0.f, 0.f, 0.f};

    StatisticsLog statistics;

    // The working directory's resources/ and settings, or an install's data
    // and the player's config directory (game/GameFiles.h).
    std::string settingsPrefix;
    std::string resourceDir = "resources/";
};
