// The text of "settings.cfg" read and written in memory, with no window, no
// sound and no file: what the loader makes of a whole, a short and a damaged
// text, and what a headless game state writes back.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "net/SessionState.h"
#include "state/Settings.h"
#include "state/Viewport.h"

namespace {

// A complete settings text, used both as input and as the exact text that formatting must give
// back.
const std::string sampleText =
    "3\n1024\n768\n32\n4\n80\n40\n1\n1\n0\n0\n0\n1\n5\n11\n999\n8\n6\nDr Froth\n127.0.0.1\n1\n";

// A fixed desktop size of 1600 by 1000, passed to applySettingsRecord as a function so no real
// screen is asked.
sf::Vector2i desktop()
{
    return {1600, 1000};
}

TEST(SettingsText, ReadsWhatItParsesAndKeepsTheDefaultsAfterThat)
{
    const SettingsRecord defaults = defaultSettingsRecord();
    const struct {
        const char* name;
        std::string text;
        int parsedNumbers;  // numeric lines taken from the text, the rest default
    } cases[] = {
        {"whole file", sampleText, SettingsRecord::NumberLineCount},
        {"empty", "", 0},
        {"damaged fifth value", "3\n1024\n768\n32\nfour\n80\n", 4},
        {"cut after six values", "3\n1024\n768\n32\n4\n80", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsRecord record = readSettingsText(c.text);
        std::istringstream stream(c.text);
        // The string and stream overloads are read separately, and formatting both must give the
        // same text.
        const SettingsRecord fromStream = readSettingsText(stream);
        EXPECT_EQ(formatSettingsText(record), formatSettingsText(fromStream));
        const SettingsRecord whole = readSettingsText(sampleText);
        // Every numeric line is compared. Lines before the count must match the whole sample, and
        // lines after it must match the defaults.
        for (int line = 0; line < SettingsRecord::NumberLineCount; ++line)
            EXPECT_EQ(record.numbers[line], line < c.parsedNumbers ? whole.numbers[line] : defaults.numbers[line])
                << "line " << line + 1;
    }
    // A whole file survives a read and a format byte for byte.
    EXPECT_EQ(formatSettingsText(readSettingsText(sampleText)), sampleText);
}

TEST(SettingsText, AppliedToTheGameStateWithinRangeAndWrittenBackTheSame)
{
    SessionState state;
    // The first three values come through unchanged, and the viewport is built from the resulting
    // 1024 by 768 window.
    applySettingsRecord(state, readSettingsText(sampleText), desktop);
    EXPECT_EQ(state.settings.sizeIndex, 3);
    EXPECT_EQ(state.settings.windowWidth, 1024);
    EXPECT_EQ(state.settings.windowHeight, 768);
    EXPECT_EQ(state.viewport, viewportFor(1024, 768));
    EXPECT_EQ(state.settings.playerName, "Dr Froth");
    EXPECT_EQ(state.settings.hostAddress, "127.0.0.1");
    EXPECT_TRUE(state.settings.symbols);
    EXPECT_EQ(state.settings.velocityIterations, 8);
    // The two values passed here equal the sample's sixth and seventh lines, so the written record
    // reproduces the sample exactly.
    EXPECT_EQ(formatSettingsText(settingsRecordOf(state, 80, 40)), sampleText);

    // Out of range: pulled back in; the desktop choice takes the desktop less the frame.
    applySettingsRecord(state, readSettingsText("9\n0\n0\n99\n99\n500\n-3\n0\n0\n0\n0\n0\n0\n42\n10\n1\n0\n900\n"),
                        desktop);
    EXPECT_EQ(state.settings.sizeIndex, 0);
    EXPECT_EQ(state.settings.windowWidth, 1600 - 6);
    EXPECT_EQ(state.settings.windowHeight, 1000 - 28);
    EXPECT_EQ(state.settings.depthBits, 32);
    EXPECT_EQ(state.settings.antialiasingLevel, 16);
    EXPECT_EQ(state.settings.sensitivityIndex, 9);
    EXPECT_EQ(state.settings.velocityIterations, 1);
    EXPECT_EQ(state.settings.positionIterations, 50);
    // Volumes are clamped when read, so 500 becomes 100 and -3 becomes 0.
    const SettingsRecord loud = readSettingsText("0\n0\n0\n32\n4\n500\n-3\n");
    EXPECT_EQ(loud.volume(SettingsRecord::LineSoundVolume), 100.f);
    EXPECT_EQ(loud.volume(SettingsRecord::LineMusicVolume), 0.f);
}

TEST(SettingsText, AHeadlessStateWritesTheFileWithTheVolumesOfAFirstStart)
{
    // The process id keeps this directory apart from any other test run at the same time.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("frothlet-settings-text-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SessionState state;
    // The prefix is joined directly to "settings.cfg", so it needs its trailing separator.
    state.settingsPrefix = dir.string() + "/";
    applySettingsRecord(state, readSettingsText(sampleText), desktop);
    state.writeSettings();
    std::stringstream written;
    {
        std::ifstream file(dir / "settings.cfg");
        written << file.rdbuf();
    }  // closed before its folder is removed: Windows removes no open file
    const SettingsRecord record = readSettingsText(written.str());
    // The file holds the default volumes, not the sample's values, because a headless state has no
    // sound to take volumes from.
    EXPECT_EQ(record.numbers[SettingsRecord::LineSoundVolume], defaultSoundVolume);
    EXPECT_EQ(record.numbers[SettingsRecord::LineMusicVolume], defaultMusicVolume);
    EXPECT_EQ(record.playerName, "Dr Froth");
    std::filesystem::remove_all(dir);
}

}  // namespace
