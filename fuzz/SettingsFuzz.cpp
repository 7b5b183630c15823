// Any bytes at all as the text of "settings.cfg": reading must never crash and
// must leave every setting the game indexes or loops with inside its range.
// The text is read from memory, as the loader reads the file's stream.
#include <cstddef>
#include <cstdint>
#include <string>

#include "state/GameState.h"
#include "state/Settings.h"
#include "state/Viewport.h"

namespace {

sf::Vector2i desktop()
{
    return {1280, 1024};
}

bool within(float value, float low, float high)
{
    return value >= low && value <= high;
}

bool settingsInRange(const GameState& state, const SettingsRecord& record)
{
    const GameSettings& s = state.settings;
    const bool tables = s.sizeIndex >= 0 && s.sizeIndex <= 7 && s.sensitivityIndex >= 0 &&
                        s.sensitivityIndex <= 9 &&
                        s.sensitivity == sensitivityTable[s.sensitivityIndex];
    const bool solver = s.velocityIterations >= 1 && s.velocityIterations <= 50 &&
                        s.positionIterations >= 1 && s.positionIterations <= 50;
    const bool volumes = within(record.volume(SettingsRecord::LineSoundVolume), 0.f, 100.f) &&
                         within(record.volume(SettingsRecord::LineMusicVolume), 0.f, 100.f);
    const bool window = s.windowWidth > 0 && s.windowHeight > 0 &&
                        state.viewport == viewportFor(s.windowWidth, s.windowHeight);
    const bool names = s.playerName.size() <= longestPlayerName && s.hostAddress.size() <= 253;
    return tables && solver && volumes && window && names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static GameState state;
    const SettingsRecord record = readSettingsText(std::string(reinterpret_cast<const char*>(data), size));
    applySettingsRecord(state, record, desktop);
    if (!settingsInRange(state, record))
        __builtin_trap();
    // What the game writes back reads as the same settings.
    const std::string written = formatSettingsText(settingsRecordOf(state, 50, 0));
    static GameState again;
    applySettingsRecord(again, readSettingsText(written), desktop);
    if (formatSettingsText(settingsRecordOf(again, 50, 0)) != written)
        __builtin_trap();
    return 0;
}
