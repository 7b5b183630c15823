/*
 * Decides where the game's data is read and its own files are written, from the working directory,
 * the executable's place and the environment. On other systems, a working directory holding
 * resources/ wins and keeps the defaults. Otherwise an install beside the executable is looked
 * for, and only an install chooses a separate write directory. On Windows, an installed game is
 * checked before the working directory.
 */
#include "game/GameFiles.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const gameName = "frothlet";
// Where an install keeps the data, seen from the executable's directory.
const char* const installedResources = "../share/frothlet/resources";

bool isDirectory(const fs::path& path)
{
    // An error, such as a denied permission, counts as "not a directory" instead of throwing.
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

}  // namespace

std::string configDirectory(const char* xdgConfigHome, const char* home)
{
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/')
        return withSlash((fs::path(xdgConfigHome) / gameName).string());
    // A relative HOME is ignored the same way; with neither variable usable, the empty result
    // means files are written in the working directory.
    if (home != nullptr && home[0] == '/')
        return withSlash((fs::path(home) / ".config" / gameName).string());
    return {};
}

GameFileLocations locateGameFiles(const fs::path& workingDir, const fs::path& executable,
                                  const char* xdgConfigHome, const char* home)
{
    GameFileLocations found;
    // A folder holding resources/ keeps the defaults: data from "resources/", files written beside
    // it.
    if (isDirectory(workingDir / "resources"))
        return found;
    if (executable.empty())
        return found;
    // For /usr/bin/frothlet this gives /usr/share/frothlet/resources; lexically_normal folds the
    // ".." without touching the disk.
    const fs::path data = (executable.parent_path() / installedResources).lexically_normal();
    if (!isDirectory(data))
        return found;  // neither: look in the working directory, as before
    found.resourceDir = withSlash(data.string());
    // This may be empty, which pairs installed data with writing into the working directory.
    found.writeDir = configDirectory(xdgConfigHome, home);
    found.installed = true;
    return found;
}

GameFileLocations locateWindowsGameFiles(const fs::path& workingDir, const fs::path& executable,
                                         const char* appData)
{
    GameFileLocations found;
    const fs::path folder = executable.parent_path();
    const bool installed = !executable.empty() && fs::exists(folder / "Uninstall.exe");
    const bool appDataKnown = appData != nullptr && fs::path(appData).is_absolute();
    if (installed && appDataKnown && isDirectory(folder / "resources")) {
        // generic_string uses '/' separators, so withSlash's check and its added '/' match the
        // rest of the path.
        found.resourceDir = withSlash((folder / "resources").generic_string());
        found.writeDir = withSlash((fs::path(appData) / "Frothlet").generic_string());
        found.installed = true;
        return found;
    }
    // Otherwise the working directory's resources/ wins; an executable folder without resources/
    // also keeps the defaults.
    if (isDirectory(workingDir / "resources") || executable.empty() || !isDirectory(folder / "resources"))
        return found;
    // An unpacked game started from elsewhere: everything stays in its folder.
    found.resourceDir = withSlash((folder / "resources").generic_string());
    found.writeDir = withSlash(folder.generic_string());
    return found;
}
