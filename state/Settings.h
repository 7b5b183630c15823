// The player's settings and the text of "settings.cfg": twenty lines, one
// value a line, and the symbols flag as a 21st. Headless: reading and writing
// the text knows nothing of windows or sound; game/Settings.h applies what was
// read to the window and the audio player, and keeps the file.
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <string>

#include <SFML/System/Vector2.hpp>

struct GameState;

// The file's name in the settings directory.
inline constexpr const char settingsFileName[] = "settings.cfg";
// The volumes of a first start, without a file.
// Longest player name taken anywhere (the settings file, the wire); longer
// ones are cut.
inline constexpr std::size_t longestPlayerName = 32;

// Text from the wire or the settings file: control characters dropped, cut to
// `longest` bytes.
std::string cleanText(const std::string& text, std::size_t longest);

inline constexpr int defaultSoundVolume = 50;
inline constexpr int defaultMusicVolume = 0;

struct GameSettings {
    int sizeIndex = 0;           // 0 desktop, 1..7 the size table
    int windowWidth = 0;         // computed from sizeIndex
    int windowHeight = 0;
    int depthBits = 32;
    int antialiasingLevel = 4;
    int tutorialPlayed = 0;
    bool lockMouse = false;
    bool autoPause = true;
    bool vsync = true;
    bool showMouse = true;
    bool particles = false;
    int sensitivityIndex = 0;
    float sensitivity = 4096.f;  // divisor of the mouse paddle's pull to the centre
    int inputDevice = 10;        // 0..3 joystick, 10 mouse, 11 keyboard, 12 computer
    int storedValue = 1000;      // kept and written back untouched
    int velocityIterations = 3;
    int positionIterations = 3;
    std::string playerName;
    std::string hostAddress;
    bool symbols = false;        // colour-blind symbols inside the microbes
};

// Input device codes shared by the menu, the settings and the game screens.
enum InputDevice : int {
    DeviceJoystick1 = 0,
    DeviceJoystick4 = 3,
    DeviceMouse = 10,
    DeviceKeyboard = 11,
    DeviceComputer = 12,
    DeviceRemote = 13,
};

extern const float sensitivityTable[10];

// The file's contents as written, before any of it reaches the game.
struct SettingsRecord {
    // The numeric lines 1 to 18, by position in the file.
    enum NumberLine : int {
        LineSizeIndex,
        LineTableWidth,
        LineTableHeight,
        LineDepthBits,
        LineAntialiasing,
        LineSoundVolume,
        LineMusicVolume,
        LineTutorialPlayed,
        LineLockMouse,
        LineAutoPause,
        LineVsync,
        LineShowMouse,
        LineParticles,
        LineSensitivityIndex,
        LineInputDevice,
        LineStoredValue,
        LineVelocityIterations,
        LinePositionIterations,
        NumberLineCount
    };

    std::array<int, NumberLineCount> numbers{};
    std::string playerName;
    std::string hostAddress;
    // Line 21, after the twenty lines of the original layout: a file
    // without it (or with a damaged one) reads as Off.
    bool symbols = false;

    // A volume line (LineSoundVolume or LineMusicVolume) pulled into 0..100.
    float volume(NumberLine line) const;
};

// What a first start without a file gets; also what a damaged file falls
// back to from the first value that fails to parse.
SettingsRecord defaultSettingsRecord();
// The record of the state's settings and the two volumes as the player chose them.
SettingsRecord settingsRecordOf(const GameState& state, int soundVolume, int musicVolume);
// Reads the text over the defaults: the values up to the first one that fails
// to parse are read, that one and all later ones keep their defaults.
SettingsRecord readSettingsText(std::istream& in);
SettingsRecord readSettingsText(const std::string& text);
std::string formatSettingsText(const SettingsRecord& record);

// Puts a record into the game state, every value pulled into the range the
// game indexes and loops with; the desktop choice of window size asks
// `desktopSize` and takes the desktop less the window frame.
using DesktopSize = sf::Vector2i (*)();
void applySettingsRecord(GameState& state, const SettingsRecord& record, DesktopSize desktopSize);
// The window size of the state's size choice, and the viewport to match.
void fitWindowToSizeIndex(GameState& state, DesktopSize desktopSize);
