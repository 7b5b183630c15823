// Where the game finds its data and writes its files, on real directories:
// a folder holding resources/, an install tree beside a fake executable, and
// the config directories the desktop's rules name.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameContext.h"
#include "game/GameFiles.h"
#include "world/SafeFile.h"
#include "game/Settings.h"
#include "app/platform.h"
#include "frontend/WebSite.h"
#include "tools/Generators.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own new directory under the system temporary path, and TearDown deletes it
// with everything the test made inside, so tests working on real files never see each other's
// leftovers.
class GameFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp swaps the six trailing X characters in place for a unique suffix and creates the
        // directory, so the pattern must be a writable buffer, and the changed string becomes the
        // test's directory.
        std::string pattern = (fs::temp_directory_path() / "frothlet-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    // remove_all deletes the whole tree, including the install trees and config directories that
    // tests build inside it.
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path dir() const { return m_dir; }

    // An install tree under the temporary directory: prefix/bin/frothlet
    // and prefix/share/frothlet/resources/.
    fs::path makeInstall() const
    {
        // The executable is an empty file because only its path matters: the install test expects
        // the lookup to find prefix/share/frothlet/resources when given prefix/bin/frothlet.
        const fs::path prefix = m_dir / "prefix";
        fs::create_directories(prefix / "bin");
        fs::create_directories(prefix / "share/frothlet/resources");
        std::ofstream(prefix / "bin/frothlet") << "";
        return prefix;
    }

private:
    fs::path m_dir;
};

// Copies the file's raw bytes into a string; a missing file gives an empty string because nothing
// can be read from it.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(ConfigDirectory, FollowsXdgConfigHomeThenHome)
{
    // Null stands for an unset variable. configDirectory takes the XDG_CONFIG_HOME and HOME values
    // as arguments, so no real environment is read or changed.
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // "/x/config/" with a trailing slash still gives "/x/config/frothlet/", with no double slash.
    // An empty or relative XDG value falls back to HOME plus ".config/frothlet/". With no usable
    // HOME either, the result is the empty string.
    const std::vector<Case> table = {
        {"/x/config", "/home/p", "/x/config/frothlet/"},
        {"/x/config/", "/home/p", "/x/config/frothlet/"},
        {nullptr, "/home/p", "/home/p/.config/frothlet/"},
        {"", "/home/p", "/home/p/.config/frothlet/"},
        {"relative/config", "/home/p", "/home/p/.config/frothlet/"},  // ignored, as the rules ask
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : table) {
        // "(unset)" is printed for null, so a failure report tells the null cases from the
        // empty-string ones.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(configDirectory(c.xdg, c.home), c.expected);
    }
}

TEST_F(GameFilesTest, WorkingDirectoryWithResourcesWinsOverAnInstall)
{
    // Both candidates exist here, the install tree beside the executable and a resources folder in
    // the working directory, and the expected result shows the working directory is chosen.
    const fs::path prefix = makeInstall();
    fs::create_directories(dir() / "work/resources");
    // A HOME is given but no XDG value; because the working-directory layout wins, the write
    // prefix stays empty and HOME does not affect the result.
    const GameFileLocations found = locateGameFiles(dir() / "work", prefix / "bin/frothlet", nullptr, "/home/p");
    // The resource path is relative, so it is resolved against whatever directory the game runs
    // in.
    EXPECT_EQ(found.resourceDir, "resources/");
    EXPECT_EQ(found.writeDir, "") << "settings stay in the working directory";
    EXPECT_FALSE(found.installed);
}

TEST_F(GameFilesTest, InstallIsFoundBesideTheExecutableAndWritesToTheConfigDirectory)
{
    const fs::path prefix = makeInstall();
    fs::create_directories(dir() / "empty");
    // With the install found, writes go to the XDG directory plus frothlet/, and the resource path
    // is absolute and ends in a slash so file names can be appended directly.
    const GameFileLocations found = locateGameFiles(dir() / "empty", prefix / "bin/frothlet", "/x/cfg", "/home/p");
    EXPECT_EQ(found.resourceDir, (prefix / "share/frothlet/resources").string() + "/");
    EXPECT_EQ(found.writeDir, "/x/cfg/frothlet/");
    EXPECT_TRUE(found.installed);
}

TEST_F(GameFilesTest, WithNeitherTheGameLooksInTheWorkingDirectoryAsBefore)
{
    // There is a bin directory but no executable file and no resources anywhere. Both a path to a
    // missing executable and an empty path must fall back to the relative resources/ and an empty
    // write prefix.
    fs::create_directories(dir() / "bin");
    for (const fs::path& executable : {dir() / "bin/frothlet", fs::path()}) {
        const GameFileLocations found = locateGameFiles(dir(), executable, "/x/cfg", "/home/p");
        EXPECT_EQ(found.resourceDir, "resources/");
        EXPECT_EQ(found.writeDir, "");
        EXPECT_FALSE(found.installed);
    }
}

// The Windows game's folder holds frothlet.exe and resources/ side by side;
// the installer leaves Uninstall.exe beside them.
TEST_F(GameFilesTest, WindowsGameKeepsItsFilesInAppDataOnlyWhenInstalled)
{
    // The game folder holds the executable and resources, elsewhere holds neither, and work holds
    // resources of its own; Uninstall.exe is written or deleted before each lookup.
    const fs::path game = dir() / "Frothlet";
    const fs::path other = dir() / "elsewhere";
    const fs::path work = dir() / "work";  // a folder with resources/ of its own
    fs::create_directories(game / "resources");
    fs::create_directories(other);
    fs::create_directories(work / "resources");
    std::ofstream(game / "frothlet.exe") << "";
    // generic_string uses forward slashes, so the expected paths are the same on every system.
    const std::string gameData = (game / "resources").generic_string() + "/";
    const std::string beside = game.generic_string() + "/";
    const char* const appData = "/users/p/AppData/Roaming";
    struct Case {
        const char* name;
        bool installed;
        fs::path workingDir;
        const char* appData;
        std::string resourceDir;
        std::string writeDir;
        bool installedResult;
    };
    // With Uninstall.exe and an APPDATA value, writes go to APPDATA/Frothlet/ wherever the game
    // starts. Without the marker and started elsewhere, writes go beside the executable. In any
    // folder holding resources/, the relative path and an empty prefix are used. With the marker
    // but no APPDATA, the result counts as not installed.
    const std::vector<Case> table = {
        {"installed, started elsewhere", true, other, appData, gameData, std::string(appData) + "/Frothlet/", true},
        {"installed, started in its folder", true, game, appData, gameData, std::string(appData) + "/Frothlet/", true},
        {"unpacked zip, started in its folder", false, game, appData, "resources/", "", false},
        {"unpacked zip, started elsewhere", false, other, appData, gameData, beside, false},
        {"working directory with resources", false, work, appData, "resources/", "", false},
        {"installed, no APPDATA", true, other, nullptr, gameData, beside, false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        // The marker file is the only thing that differs between installed and unpacked rows, so
        // it is set for each case; fs::remove on a file that is already gone just returns false.
        if (c.installed)
            std::ofstream(game / "Uninstall.exe") << "";
        else
            fs::remove(game / "Uninstall.exe");
        const GameFileLocations found = locateWindowsGameFiles(c.workingDir, game / "frothlet.exe", c.appData);
        EXPECT_EQ(found.resourceDir, c.resourceDir);
        EXPECT_EQ(found.writeDir, c.writeDir);
        EXPECT_EQ(found.installed, c.installedResult);
    }
}

TEST_F(GameFilesTest, ThisBuildPlaysFromItsOwnFolder)
{
    // The tests run in the build folder, which holds the generated resources/.
    const GameFileLocations found = platform::locateGameFiles();
    EXPECT_EQ(found.resourceDir, "resources/");
    EXPECT_EQ(found.writeDir, "");
    // A default GameContext settles on the same locations as the lookup above.
    const GameContext ctx;
    EXPECT_EQ(ctx.resourceDir, "resources/");
    EXPECT_EQ(ctx.settingsPrefix, "");
}

TEST_F(GameFilesTest, FirstSaveCreatesTheMissingConfigDirectoryForThePlayerAlone)
{
    GameContext ctx;
    // With no XDG value and the temporary directory as HOME, this gives dir/.config/frothlet/,
    // which does not exist yet, so saveSettings must create both levels.
    ctx.settingsPrefix = configDirectory(nullptr, dir().c_str());
    ctx.settings.playerName = "Dr Froth";
    saveSettings(ctx);

    // The settings file holds one value per line, and the name is expected at index 18, the
    // nineteenth line.
    const fs::path file = dir() / ".config/frothlet/settings.cfg";
    std::istringstream text(readFile(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 21u);  // the symbols line came as the 21st
    EXPECT_EQ(lines[18], "Dr Froth");
    // Masking st_mode with 0777 drops the file-type bits, leaving the permissions, which must be
    // 0700 (owner only) on each directory the save created.
    for (const fs::path& made : {dir() / ".config", dir() / ".config/frothlet"}) {
        struct stat info {};
        ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    // A finished save must leave only settings.cfg, with no .tmp file beside it.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

    // A new context with the same prefix reads the file back, so the name has to survive a save
    // and load round trip.
    GameContext next;
    next.settingsPrefix = ctx.settingsPrefix;
    loadSettings(next);
    EXPECT_EQ(next.settings.playerName, "Dr Froth");
}

TEST_F(GameFilesTest, ADirectoryThatCannotBeMadeFailsTheSaveQuietly)
{
    // A regular file sits where a directory is needed, so taken/frothlet/ can never be created.
    std::ofstream(dir() / "taken") << "a file, not a directory";
    // Capturing stdout checks that the failure shows only as the false return, with nothing
    // printed, and that the blocking file's text is left as it was.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(replaceFileSafely((dir() / "taken/frothlet/settings.cfg").string(), "x\n"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(readFile(dir() / "taken"), "a file, not a directory");
}

TEST_F(GameFilesTest, HelpOpensTheBundledPageWithoutASite)
{
    // A build with a site host compiled in points Help at the site instead, so these checks hold
    // only without one.
    if (!web::siteHost().empty())
        GTEST_SKIP() << "built with a site: Help opens the site's page";
    // With no help.html in the directory, the URL is empty.
    EXPECT_EQ(web::helpUrl(dir().string() + "/"), "") << "no page, nothing to open";

    const fs::path data = dir() / "my games/data#1";
    fs::create_directories(data);
    std::ofstream(data / "help.html") << "<p>help</p>";
    // The space and '#' in the directory name become %20 and %23 in the file URL; left raw, a '#'
    // would begin a URL fragment.
    EXPECT_EQ(web::helpUrl(data.string() + "/"), "file://" + dir().string() + "/my%20games/data%231/help.html");

    // A relative data directory is made absolute from the working directory.
    EXPECT_EQ(web::fileUrl("resources/help.html"), "file://" + fs::current_path().string() + "/resources/help.html");
}

TEST_F(GameFilesTest, HelpPageTellsTheRulesAPlayerNeeds)
{
    // The page written here must equal the build's resources/help.html byte for byte, so the
    // shipped copy and this generator cannot differ unnoticed.
    ASSERT_TRUE(resgen::writeHelp(dir().string() + "/"));
    const std::string page = readFile(dir() / "help.html");
    // rfind starting at position 0 can only match at the very start, so this checks that the page
    // begins with the doctype.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    for (const char* rule : {"Controls", "Modes", "Scoring", "Course codes", "Network play", "9-4660-1", "30035",
                             "80&nbsp;%", "combo &times; points &times; 10", FROTHLET_VERSION}) {
        EXPECT_NE(page.find(rule), std::string::npos) << rule;
    }
    EXPECT_EQ(page, readFile("resources/help.html")) << "the build ships the same page";
}

TEST_F(GameFilesTest, IconsComeAtEveryThemeSize)
{
    // Each size in resgen::iconSizes must be written as hicolor/NxN/apps/frothlet.png under the
    // given directory.
    ASSERT_TRUE(resgen::writeIcons(dir().string()));
    for (const int size : resgen::iconSizes) {
        const std::string sized = std::to_string(size) + "x" + std::to_string(size);
        sf::Image icon;
        ASSERT_TRUE(icon.loadFromFile((dir() / "hicolor" / sized / "apps/frothlet.png").string())) << sized;
        EXPECT_EQ(icon.getSize(), sf::Vector2u(static_cast<unsigned>(size), static_cast<unsigned>(size)));
        // Round: the corners are clear, the middle is solid.
        EXPECT_EQ(icon.getPixel(0, 0).a, 0) << sized;
        // For a round icon, pixel (0,0) must be fully transparent and the centre pixel fully
        // opaque.
        EXPECT_EQ(icon.getPixel(static_cast<unsigned>(size / 2), static_cast<unsigned>(size / 2)).a, 255) << sized;
    }
    sf::Image big;
    sf::Image window;
    ASSERT_TRUE(big.loadFromFile((dir() / "hicolor/128x128/apps/frothlet.png").string()));
    ASSERT_TRUE(window.loadFromFile("resources/icon.png"));
    // Compares raw RGBA bytes, four per pixel over 128 by 128 pixels, so the 128-pixel launcher
    // icon must equal the window icon exactly.
    EXPECT_TRUE(std::equal(big.getPixelsPtr(), big.getPixelsPtr() + 128 * 128 * 4, window.getPixelsPtr()))
        << "the launcher shows the window's own icon";
}
