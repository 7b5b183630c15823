#include "state/Settings.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "state/GameState.h"
#include "state/Viewport.h"

const float sensitivityTable[10] = {4096.f, 1024.f, 512.f, 256.f, 10.f,
                                    5.f,    1.f,    0.9f,  0.8f,  0.7f};

namespace {

using Line = SettingsRecord::NumberLine;

constexpr int sizeCount = 8;
constexpr int sensitivityCount = 10;
// Fewer than one solver pass does nothing; many more stall every world step.
constexpr int minIterations = 1;
// The longest host name DNS allows.
constexpr std::size_t longestHostAddress = 253;
constexpr int maxIterations = 50;

bool isSizeIndex(int index)
{
    return index >= 0 && index < sizeCount;
}

// The window size of a size choice as the file records it: the desktop
// choice writes 0 x 0, since the desktop decides it at every start.
sf::Vector2i tableSize(const GameState& state, int sizeIndex)
{
    if (!isSizeIndex(sizeIndex))
        return {0, 0};
    return {state.windowWidths[sizeIndex], state.windowHeights[sizeIndex]};
}

SettingsRecord recordOf(const GameSettings& s, int soundVolume, int musicVolume,
                        sf::Vector2i sizeInTable)
{
    SettingsRecord record;
    record.numbers = {s.sizeIndex,     sizeInTable.x,       sizeInTable.y,
                      32,              4,                   soundVolume,
                      musicVolume,     s.tutorialPlayed,    s.lockMouse,
                      s.autoPause,     s.vsync,             s.showMouse,
                      s.particles,     s.sensitivityIndex,  s.inputDevice,
                      s.storedValue,   s.velocityIterations, s.positionIterations};
    record.playerName = s.playerName;
    record.hostAddress = s.hostAddress;
    record.symbols = s.symbols;
    return record;
}

// A flag on a line of its own: a whole number, nonzero meaning On; anything
// else (an empty or damaged line) means Off.
bool flagLine(const std::string& line)
{
    int value = 0;
    const char* end = line.data() + line.size();
    const auto [stop, error] = std::from_chars(line.data(), end, value);
    return error == std::errc() && stop == end && value != 0;
}

// Window size for the size choice; any choice outside the table means the
// desktop, less room for the window frame and title bar.
sf::Vector2i windowSizeFor(const GameState& state, DesktopSize desktopSize)
{
    const int index = state.settings.sizeIndex;
    if (index > 0 && index < sizeCount)
        return tableSize(state, index);
    const sf::Vector2i desktop = desktopSize();
    return {desktop.x - state.desktopMarginX, desktop.y - state.desktopMarginY};
}

}  // namespace

float SettingsRecord::volume(NumberLine line) const
{
    return static_cast<float>(std::clamp(numbers[line], 0, 100));
}

SettingsRecord defaultSettingsRecord()
{
    return recordOf(GameSettings{}, defaultSoundVolume, defaultMusicVolume, {0, 0});
}

SettingsRecord settingsRecordOf(const GameState& state, int soundVolume, int musicVolume)
{
    return recordOf(state.settings, soundVolume, musicVolume, tableSize(state, state.settings.sizeIndex));
}

SettingsRecord readSettingsText(std::istream& in)
{
    SettingsRecord record = defaultSettingsRecord();
    for (int& number : record.numbers) {
        int value = 0;
        if (!(in >> value))
            return record;
        number = value;
    }
    std::string restOfLastNumber;
    std::getline(in, restOfLastNumber);
    // Names are whole lines, spaces and all; a missing line leaves them empty.
    std::getline(in, record.playerName);
    std::getline(in, record.hostAddress);
    std::string symbolsLine;
    std::getline(in, symbolsLine);
    record.symbols = flagLine(symbolsLine);
    return record;
}

SettingsRecord readSettingsText(const std::string& text)
{
    std::istringstream in(text);
    return readSettingsText(in);
}

std::string formatSettingsText(const SettingsRecord& record)
{
    std::string text;
    for (int number : record.numbers)
        text += std::to_string(number) + '\n';
    text += record.playerName + '\n';
    text += record.hostAddress + '\n';
    text += record.symbols ? "1\n" : "0\n";
    return text;
}

void fitWindowToSizeIndex(GameState& state, DesktopSize desktopSize)
{
    const sf::Vector2i size = windowSizeFor(state, desktopSize);
    state.settings.windowWidth = size.x;
    state.settings.windowHeight = size.y;
    state.viewport = viewportFor(size.x, size.y);
}

// Values the menu would never produce are pulled back into range, so a
// hand-edited or damaged file can't index past a table or stall the physics.
void applySettingsRecord(GameState& state, const SettingsRecord& record, DesktopSize desktopSize)
{
    const auto& n = record.numbers;
    GameSettings& s = state.settings;
    s.sizeIndex = isSizeIndex(n[Line::LineSizeIndex]) ? n[Line::LineSizeIndex] : 0;
    fitWindowToSizeIndex(state, desktopSize);
    // The window's context settings are unsigned: keep them to what a card offers.
    s.depthBits = std::clamp(n[Line::LineDepthBits], 0, 32);
    s.antialiasingLevel = std::clamp(n[Line::LineAntialiasing], 0, 16);
    // A name is a short line of plain text however long the file's line is.
    s.playerName = cleanText(record.playerName, longestPlayerName);
    s.hostAddress = cleanText(record.hostAddress, longestHostAddress);
    s.symbols = record.symbols;
    s.tutorialPlayed = n[Line::LineTutorialPlayed];
    s.lockMouse = n[Line::LineLockMouse] != 0;
    s.autoPause = n[Line::LineAutoPause] != 0;
    s.vsync = n[Line::LineVsync] != 0;
    s.showMouse = n[Line::LineShowMouse] != 0;
    s.particles = n[Line::LineParticles] != 0;
    s.sensitivityIndex = std::clamp(n[Line::LineSensitivityIndex], 0, sensitivityCount - 1);
    s.sensitivity = sensitivityTable[s.sensitivityIndex];
    // Kept as read: a code no device answers to (the computer's among them)
    // leaves the paddle where it is, and the menu cycles on from it.
    s.inputDevice = n[Line::LineInputDevice];
    s.storedValue = n[Line::LineStoredValue];
    s.velocityIterations = std::clamp(n[Line::LineVelocityIterations], minIterations, maxIterations);
    s.positionIterations = std::clamp(n[Line::LinePositionIterations], minIterations, maxIterations);
}

std::string cleanText(const std::string& text, std::size_t longest)
{
    std::string clean;
    clean.reserve(std::min(text.size(), longest));
    for (const char c : text) {
        if (clean.size() >= longest)
            break;
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte != 127)
            clean.push_back(c);
    }
    return clean;
}
