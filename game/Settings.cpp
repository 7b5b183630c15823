// "settings.cfg" in the settings directory: read once at start-up, rewritten
// whole after every change the player makes in the menu. Its text is read and
// written by state/Settings.cpp; here it meets the window and the audio player.
#include "game/Settings.h"

#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include <SFML/Graphics/RenderWindow.hpp>

#include "game/GameContext.h"
#include "app/platform.h"
#include "state/Say.h"
#include "state/Translation.h"
#include "world/SafeFile.h"

namespace {

void applyVolumes(GameContext& ctx, const SettingsRecord& record)
{
    // The music first, so the menu tune already plays at the saved level.
    ctx.audio.setMusicVolume(record.volume(SettingsRecord::LineMusicVolume), true);
    ctx.audio.setSoundVolume(record.volume(SettingsRecord::LineSoundVolume));
}

}  // namespace

void loadSettings(GameContext& ctx)
{
    // No file reads as a file whose first value is missing: all defaults.
    std::ifstream file(ctx.settingsPrefix + settingsFileName);
    const SettingsRecord record = readSettingsText(file);
    applySettingsRecord(ctx, record, platform::desktopSize);
    // Without a file no volume is handed over: the menu tune keeps the sound
    // library's full volume on a first start.
    if (file.is_open())
        applyVolumes(ctx, record);
}

void saveSettings(GameContext& ctx)
{
    // Volumes are stored as whole numbers, truncated toward zero; the music's
    // is the player's choice, never the level of a fade under way.
    const SettingsRecord record = settingsRecordOf(ctx, static_cast<int>(ctx.audio.soundVolume()),
                                                   static_cast<int>(ctx.audio.chosenMusicVolume()));
    // A save that fails keeps the change in memory for this run, silently.
    replaceFileSafely(ctx.settingsPrefix + settingsFileName, formatSettingsText(record));
}

void applyWindowSize(GameContext& ctx)
{
    fitWindowToSizeIndex(ctx, platform::desktopSize);
    if (ctx.window == nullptr)
        return;
    ctx.window->setPosition({0, 0});
    ctx.window->setSize({static_cast<unsigned>(ctx.settings.windowWidth),
                         static_cast<unsigned>(ctx.settings.windowHeight)});
}

void loadControls(GameContext& ctx)
{
    // No file: the game's own keys and buttons.
    std::ifstream file(ctx.settingsPrefix + controlsFileName);
    ctx.controls = readControlsText(file);
}

void saveControls(GameContext& ctx)
{
    replaceFileSafely(ctx.settingsPrefix + controlsFileName, formatControlsText(ctx.controls));
}

void loadLanguage(GameContext& ctx)
{
    std::ifstream file(ctx.settingsPrefix + languageFileName);
    ctx.languageChoice = readLanguageChoice(file);
    applyLanguage(ctx);
}

void saveLanguage(GameContext& ctx)
{
    replaceFileSafely(ctx.settingsPrefix + languageFileName, formatLanguageChoice(ctx.languageChoice));
}

void applyLanguage(GameContext& ctx)
{
    const std::string language = ctx.languageChoice.empty() ? platform::userLanguage() : ctx.languageChoice;
    std::optional<Catalogue> catalogue;
    if (!language.empty()) {
        std::ifstream file(ctx.resourceDir + language + ".mo", std::ios::binary);
        std::string bytes;
        // No more than a catalogue may hold: a huge file is not one.
        bytes.resize(8u << 20);
        file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(file.gcount()));
        catalogue = parseMo(bytes);
    }
    // A missing or damaged catalogue leaves the game in English.
    useCatalogue(catalogue ? language : std::string(), catalogue ? std::move(*catalogue) : Catalogue{});
    say("language " + (catalogue ? language : std::string("en")) + "\n");
}
