// The menu without a window: which item the pointer is over, what every kind
// of item does to the game's context, and the way the screen's states hand
// over to a game.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include "game/GameContext.h"
#include "game/cScreen.h"
#include "frontend/Menu.h"

namespace fs = std::filesystem;

namespace {

// One hover probe: a pointer position in window pixels and the index hoverAt should return on the
// main page, where 0 stands for no item (the title also gives 0).
struct HoverCase {
    int x;
    int y;
    int expected;
};

class HoverTest : public ::testing::TestWithParam<HoverCase> {};

// The pages are built fresh for each case and only the main page is passed to hoverAt, so the
// cases check that page's box geometry alone.
TEST_P(HoverTest, PointerHitsOnlyTheItemBoxes)
{
    const std::vector<MenuPage> pages = buildMenuPages();
    const HoverCase c = GetParam();
    EXPECT_EQ(hoverAt(pages[PageMainMenu], c.x, c.y), c.expected) << c.x << ", " << c.y;
}

// The cases probe each box edge by one pixel: x 109 and 421 fall outside while 110 and 420 fall
// inside; y 222 lies above item 1's top at 222.72 and y 258 lies below its bottom at 257.72, so
// only y 223 to 257 hit it. y 290 lands on item 2 and y 530 on item 6.
INSTANTIATE_TEST_SUITE_P(MainPage, HoverTest,
                         ::testing::Values(HoverCase{109, 230, 0},   // left of every box
                                           HoverCase{421, 230, 0},   // right of every box
                                           HoverCase{110, 162, 0},   // the title never hovers
                                           HoverCase{110, 223, 1},   // item 1 spans 222.72..257.72
                                           HoverCase{420, 257, 1},
                                           HoverCase{300, 222, 0},   // the top edge is outside
                                           HoverCase{300, 258, 0},   // the gap below item 1
                                           HoverCase{300, 290, 2},
                                           HoverCase{300, 530, 6}));

// slideOffset grows faster each step: 0 at step 0, 10 at step 10, still short of the window's
// right edge at step 21, past it at step 22, and held at 1443 from step 23 on.
TEST(MenuLayout, ItemsSlideOutFasterAndFaster)
{
    // Items start at itemX, so sliding by 1024 minus itemX carries an item's left edge to the
    // right edge of a 1024-pixel-wide window.
    const float offScreen = 1024.f - menuLayout::itemX;
    EXPECT_EQ(menuLayout::slideOffset(0), 0.f);
    EXPECT_FLOAT_EQ(menuLayout::slideOffset(10), 10.f);
    EXPECT_LT(menuLayout::slideOffset(21), offScreen);
    EXPECT_GT(menuLayout::slideOffset(22), offScreen);
    EXPECT_EQ(menuLayout::slideOffset(23), 1443.f) << "capped once past 1442";
    EXPECT_EQ(menuLayout::slideOffset(59), 1443.f);
}

// Each test gets a fresh GameContext and Menu, and settings files are written into a new temporary
// directory that the test reads back and removes afterwards.
class MenuTest : public ::testing::Test {
protected:
    // One display connection for the suite keeps Xvfb up between tests (the
    // size option asks for the desktop's size).
    static void SetUpTestSuite() { s_display = std::make_unique<sf::Context>(); }
    // The context is static, so it is made once before the first test of the suite and released
    // here after the last one.
    static void TearDownTestSuite() { s_display.reset(); }

    // The order matters: the directory and settingsPrefix are set before the Menu is constructed
    // from the context.
    void SetUp() override
    {
        // mkdtemp fills in the six X's in place, so it needs the writable buffer from data(). On
        // success pattern holds the created directory's name; on failure the call returns null and
        // the ASSERT stops the setup.
        std::string pattern = (fs::temp_directory_path() / "frothlet-menu-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_directory = pattern;
        ctx = std::make_unique<GameContext>();
        // The trailing slash is needed because the tests open the prefix followed directly by a
        // file name, such as settings.cfg and daily.cfg.
        ctx->settingsPrefix = m_directory + "/";
        // The mode item cycles over this list: index 0 holds mode 2 and index 5 holds mode 7,
        // which the mode-cycling test relies on.
        ctx->modeList = {2, 3, 4, 5, 6, 7};
        menu = std::make_unique<Menu>(*ctx);
    }

    // remove_all deletes the directory together with every file a test saved into it.
    void TearDown() override { fs::remove_all(m_directory); }

    // The index of the item with this label on a page.
    int itemOn(int page, const std::string& label) const
    {
        // The label is looked up on a freshly built copy of the page, so the index follows the
        // layout alone and not the menu's current state.
        const MenuPage items = buildMenuPages()[static_cast<std::size_t>(page)];
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].label == label)
                return static_cast<int>(i);
        // An unknown label records a failure but the test continues, and the lookup falls back to
        // index 0.
        ADD_FAILURE() << "no item " << label << " on page " << page;
        return 0;
    }

    // The page is set first because perform takes an item index on the current page. The left flag
    // picks which way a cycling item turns; the direction differs between items, for example Size
    // goes from 7 to 0 on a left press while Sound Volume goes from 50 to 40.
    int press(int page, const std::string& label, bool left = true)
    {
        menu->page = page;
        return menu->perform(itemOn(page, label), left);
    }

    // Like press, this sets the page before reading, because valueOf reads the item index on the
    // current page.
    std::string valueOf(int page, const std::string& label)
    {
        menu->page = page;
        return menu->valueOf(itemOn(page, label));
    }

    std::vector<std::string> savedLines() const
    {
        std::ifstream file(m_directory + "/settings.cfg");
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    // Steps at most stateSteps times; if the menu is still not interactive after that, the ASSERT
    // fails the test.
    void stepUntilInteractive()
    {
        for (int i = 0; i < Menu::stateSteps && menu->state != MenuState::Interactive; ++i)
            menu->step();
        ASSERT_EQ(menu->state, MenuState::Interactive);
    }

    // Being static inline, this single context is shared by every test in the suite.
    static inline std::unique_ptr<sf::Context> s_display;
    std::string m_directory;
    std::unique_ptr<GameContext> ctx;
    std::unique_ptr<Menu> menu;
};

TEST_F(MenuTest, WatchReplayShowsOnlyAfterRecordedRounds)
{
    // War rounds are not recorded, so after one "Watch Replay" would show an
    // older single-player round: the item is not there.
    const struct {
        int mode;
        bool shown;
    } cases[] = {{ScreenTutorial, true}, {ScreenInfinite, true}, {ScreenCourse, true},
                 {ScreenClean, true},    {ScreenWarLocal, false}, {ScreenWarNet, false}};
    // The page is set directly and only selectedMode changes between cases, so itemShown depends
    // on the mode alone here.
    menu->page = PageRoundOverMenu;
    ASSERT_EQ(menu->currentPage()[Menu::roundOverItemWatch].label, "Watch Replay");
    for (const auto& c : cases) {
        ctx->selectedMode = c.mode;
        EXPECT_EQ(menu->itemShown(Menu::roundOverItemWatch), c.shown) << "mode " << c.mode;
        EXPECT_TRUE(menu->itemShown(1)) << "Continue stays";
    }
}

// showsWarPanel needs three things together: a war mode, a decided result and the round-over page.
// An undecided net war and a decided Infinite round both keep the panel hidden.
TEST_F(MenuTest, RoundOverAfterAWarShowsTheWinnerAndEveryCount)
{
    const struct {
        int mode;
        bool decided;
        bool shown;
    } cases[] = {{ScreenWarLocal, true, true}, {ScreenWarNet, true, true}, {ScreenWarNet, false, false},
                 {ScreenInfinite, true, false}};
    menu->page = PageRoundOverMenu;
    menu->state = MenuState::Interactive;
    for (const auto& c : cases) {
        ctx->selectedMode = c.mode;
        ctx->warResult.decided = c.decided;
        EXPECT_EQ(menu->showsWarPanel(), c.shown) << "mode " << c.mode << (c.decided ? " decided" : "");
    }
    ctx->selectedMode = ScreenWarLocal;
    ctx->warResult.decided = true;
    menu->page = PagePauseMenu;
    // The final check keeps a decided local war but switches to the pause page, so the page
    // condition alone hides the panel.
    EXPECT_FALSE(menu->showsWarPanel()) << "only on the round-over page";
}

// y is ten pixels below the Update item's top, so the pointer sits inside its box. Without a newer
// version, the item neither shows nor catches the hover, and hovered stays 0.
TEST_F(MenuTest, UpdateItemShowsOnlyWhenANewerVersionExists)
{
    const MenuPage& main = menu->currentPage();
    const int y = static_cast<int>(menuLayout::itemY(Menu::mainItemUpdate)) + 10;
    ASSERT_EQ(main[Menu::mainItemUpdate].label, "Update");

    menu->state = MenuState::Interactive;
    menu->pointerMoved(200, y);
    EXPECT_EQ(menu->hovered, 0);
    EXPECT_FALSE(menu->itemShown(Menu::mainItemUpdate));

    // Once newerVersionAvailable is set, the same pointer position lands on the item, without any
    // other change.
    ctx->newerVersionAvailable = true;
    menu->pointerMoved(200, y);
    EXPECT_EQ(menu->hovered, Menu::mainItemUpdate);
    EXPECT_TRUE(menu->itemShown(Menu::mainItemUpdate));

    // On other pages every line counts as shown, including index 0.
    ctx->newerVersionAvailable = false;
    menu->page = PageOptions;
    for (int i = 0; i < static_cast<int>(menu->currentPage().size()); ++i)
        EXPECT_TRUE(menu->itemShown(i)) << "every line of the other pages shows, title too";
}

// Starting from index 7, a left press wraps to 0, shown as "Desktop". A right press from 0 wraps
// back to 7, shown as "1920x1080", and sets windowWidth to 1920.
TEST_F(MenuTest, SizeCyclingWrapsBothWaysAndIsSaved)
{
    ctx->settings.sizeIndex = 7;
    press(PageGraphicsOptions, "Size: ", true);
    EXPECT_EQ(ctx->settings.sizeIndex, 0);
    EXPECT_EQ(valueOf(PageGraphicsOptions, "Size: "), "Desktop");
    // Each press rewrites the settings file with 21 lines: the size index comes first and the
    // width second.
    ASSERT_EQ(savedLines().size(), 21u);
    EXPECT_EQ(savedLines()[0], "0");

    press(PageGraphicsOptions, "Size: ", false);
    EXPECT_EQ(ctx->settings.sizeIndex, 7);
    EXPECT_EQ(valueOf(PageGraphicsOptions, "Size: "), "1920x1080");
    EXPECT_EQ(ctx->settings.windowWidth, 1920);
    EXPECT_EQ(savedLines()[0], "7");
    EXPECT_EQ(savedLines()[1], "1920");
}

// Sensitivity is clamped rather than wrapped. A left press at 0 stays at 0, and twelve right
// presses (more than enough) stop at 9, which maps to 0.7.
TEST_F(MenuTest, SensitivityStopsAtBothEndsWithItsBar)
{
    ctx->settings.sensitivityIndex = 0;
    press(PageControllerOptions, "Sensitivity: ", true);
    EXPECT_EQ(ctx->settings.sensitivityIndex, 0);
    // The bar is nine characters long and shows one bar per index step: all dots at 0 and all bars
    // at 9.
    EXPECT_EQ(valueOf(PageControllerOptions, "Sensitivity: "), ".........");

    for (int i = 0; i < 12; ++i)
        press(PageControllerOptions, "Sensitivity: ", false);
    EXPECT_EQ(ctx->settings.sensitivityIndex, 9);
    EXPECT_FLOAT_EQ(ctx->settings.sensitivity, 0.7f);
    EXPECT_EQ(valueOf(PageControllerOptions, "Sensitivity: "), "|||||||||");
    EXPECT_EQ(savedLines()[13], "9");
}

// One device case: page and label pick the item, from is the device set before the press, left is
// the press direction, to is the expected device afterwards and shown is its expected display
// text.
struct DeviceCase {
    int page;
    const char* label;
    int from;
    bool left;
    int to;
    const char* shown;
};

class MenuDeviceTest : public MenuTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(MenuDeviceTest, CyclesThroughItsDevices)
{
    const DeviceCase c = GetParam();
    // The field that changes depends on the page: seat 0 on input selection, the local network
    // device on network setup, and the settings input device otherwise.
    int* device = c.page == PageInputSelection ? &ctx->seats[0].device
                  : c.page == PageNetworkSetup ? &ctx->net.localDevice
                                               : &ctx->settings.inputDevice;
    *device = c.from;
    press(c.page, c.label, c.left);
    EXPECT_EQ(*device, c.to);
    EXPECT_EQ(valueOf(c.page, c.label), c.shown);
}

// The cases trace the wrap points. On the seat item, devices 0 and 12 wrap into each other, and 3
// and 10 are neighbours, so 4 to 9 are skipped. On the controller page, 11 wraps to 0. On the
// network page, 0 steps to 11 and 3 steps to 10.
INSTANTIATE_TEST_SUITE_P(
    Devices, MenuDeviceTest,
    ::testing::Values(DeviceCase{PageInputSelection, "Player 1: ", 0, false, 12, "\t[ cpu ]"},
                      DeviceCase{PageInputSelection, "Player 1: ", 12, true, 0, "\t[ joy1 ]"},
                      DeviceCase{PageInputSelection, "Player 1: ", 10, false, 3, "\t[ joy4 ]"},
                      DeviceCase{PageInputSelection, "Player 1: ", 11, true, 12, "\t[ cpu ]"},
                      DeviceCase{PageControllerOptions, "Input: ", 11, true, 0, "\t[ joy1 ]"},
                      DeviceCase{PageControllerOptions, "Input: ", 0, false, 11, "\t[ keyboard ]"},
                      DeviceCase{PageNetworkSetup, "Input: ", 3, true, 10, "\t[ mouse ]"},
                      DeviceCase{PageNetworkSetup, "Input: ", 0, false, 11, "\t[ keyboard ]"}));

TEST_F(MenuTest, ChangingTheInputLetsGoOfTheOldDevicesPaddleTarget)
{
    // The mouse left the pointer's x (900 px) there; the keyboard would read
    // it as a push of 30 m/s to the right.
    ctx->settings.inputDevice = DeviceMouse;
    ctx->paddleTarget = 900.f;
    // From the mouse, a left press moves to the keyboard, as the ASSERT checks, and the paddle
    // target left by the mouse is cleared to 0.
    press(PageControllerOptions, "Input: ", true);
    ASSERT_EQ(ctx->settings.inputDevice, DeviceKeyboard);
    EXPECT_EQ(ctx->paddleTarget, 0.f);
}

// Only seat index 2 changes, to 0. The other seats keep 12, the device a fresh context gives every
// seat.
TEST_F(MenuTest, OtherSeatsKeepTheirDevices)
{
    press(PageInputSelection, "Player 3: ", true);
    EXPECT_EQ(ctx->seats[2].device, 0);
    EXPECT_EQ(ctx->seats[0].device, 12);
    EXPECT_EQ(ctx->seats[1].device, 12);
    EXPECT_EQ(ctx->seats[3].device, 12);
}

// Three coins buy Wall: the coins drop to 0, bit 1 is set in upgradeBits, and "counts left 0" is
// printed without a newline.
TEST_F(MenuTest, UpgradeCostsThreeCoinsAndIsRefusedWithout)
{
    ctx->coins = 3;
    testing::internal::CaptureStdout();
    press(PageUpgrade, "Wall");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "counts left 0");
    EXPECT_EQ(ctx->coins, 0);
    EXPECT_EQ(ctx->upgradeBits, 1);
    EXPECT_EQ(menu->coinsLine(), "Coins: 0");

    // With no coins left, Freeze prints nothing and leaves both the coins and upgradeBits as they
    // were.
    testing::internal::CaptureStdout();
    press(PageUpgrade, "Freeze");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ctx->coins, 0);
    EXPECT_EQ(ctx->upgradeBits, 1);
}

// From index 0 (mode 2), a left press moves to mode 3, and item 2's label then shows it as
// Infinite. Two right presses go to 2 and then wrap to 7 at index 5. A left press from 7 wraps
// back to 2.
TEST_F(MenuTest, ModeItemCyclesBothWaysAndWraps)
{
    ctx->modeIndex = 0;
    ctx->selectedMode = 2;
    press(PageMainMenu, "Mode", true);
    EXPECT_EQ(ctx->selectedMode, 3);
    EXPECT_EQ(menu->labelOf(2), "Mode   [Infinite]");

    press(PageMainMenu, "Mode", false);
    press(PageMainMenu, "Mode", false);
    EXPECT_EQ(ctx->selectedMode, 7);
    EXPECT_EQ(ctx->modeIndex, 5);
    EXPECT_EQ(menu->labelOf(2), "Mode   [War Net]");
    press(PageMainMenu, "Mode", true);
    EXPECT_EQ(ctx->selectedMode, 2);
}

// Each mode opens its own setup page and records the main page as previousPage. Modes 2, 3 and 5
// share the difficulty page.
TEST_F(MenuTest, PlayLeadsToTheModesOwnSetupPage)
{
    const std::vector<std::pair<int, int>> modeToPage = {
        {2, PageDifficulty},    {3, PageDifficulty},     {4, PageCourseOptions},
        {5, PageDifficulty},    {6, PageInputSelection}, {7, PageNetworkSetup}};
    for (const auto& [mode, page] : modeToPage) {
        ctx->selectedMode = mode;
        press(PageMainMenu, "Play");
        EXPECT_EQ(menu->page, page) << "mode " << mode;
        EXPECT_EQ(menu->previousPage, PageMainMenu);
    }
    // The course's "Start" goes on to the difficulties, not back to its own page.
    ctx->selectedMode = 4;
    press(PageCourseOptions, "Start");
    EXPECT_EQ(menu->page, PageDifficulty);
}

// Back leads to previousPage. From Graphics Options it returns to Options, and from Options it
// returns to the pause menu that opened it.
TEST_F(MenuTest, BackReturnsToThePageThatOpenedOptions)
{
    press(PagePauseMenu, "Options");
    EXPECT_EQ(menu->page, PageOptions);
    menu->perform(itemOn(PageOptions, "Graphics Options"), true);
    menu->perform(itemOn(PageGraphicsOptions, "Back"), true);
    EXPECT_EQ(menu->page, PageOptions);
    menu->perform(itemOn(PageOptions, "Back"), true);
    EXPECT_EQ(menu->page, PagePauseMenu);
}

// Pressing Hard sets Hard and moves the menu into Leaving. Start on input selection sets
// difficulty 4. Host sets isHost and difficulty Hard, and Connect clears isHost.
TEST_F(MenuTest, DifficultyComesFromTheItemsPosition)
{
    press(PageDifficulty, "Hard");
    EXPECT_EQ(ctx->difficulty, Hard);
    EXPECT_EQ(menu->state, MenuState::Leaving);
    press(PageInputSelection, "Start");
    EXPECT_EQ(ctx->difficulty, 4);
    press(PageNetworkSetup, "Host");
    EXPECT_TRUE(ctx->net.isHost);
    EXPECT_EQ(ctx->difficulty, Hard);
    press(PageNetworkSetup, "Connect");
    EXPECT_FALSE(ctx->net.isHost);
}

TEST_F(MenuTest, VolumesStepByTenAndAreSaved)
{
    ctx->audio.setSoundVolume(50.f);
    press(PageOptions, "Sound Volume", true);
    EXPECT_EQ(ctx->audio.soundVolume(), 40.f);
    EXPECT_EQ(valueOf(PageOptions, "Sound Volume"), "||||......");
    EXPECT_EQ(savedLines()[5], "40");

    ctx->audio.setMusicVolume(95.f, true);
    press(PageOptions, "Music Volume", false);
    EXPECT_EQ(ctx->audio.musicVolume(), 100.f);
    EXPECT_EQ(valueOf(PageOptions, "Music Volume"), "||||||||||");
    EXPECT_EQ(savedLines()[6], "100");
}

TEST_F(MenuTest, AFadeAfterLeavingAGameNeverReachesTheSettingsFile)
{
    // The player plays with the music at 60 and pauses: the game music fades out.
    ctx->audio.setMusicVolume(60.f, true);
    ctx->audio.startMenuTune();
    ctx->audio.startGameMusic();
    for (int i = 0; i < 120; ++i)
        ctx->audio.fadeStep();
    // After 120 fade steps and 40 menu steps, the audible music volume reads 40 while the chosen
    // level is still 60.
    ctx->audio.enterMenuMusic();
    for (int i = 0; i < 40; ++i)
        menu->step();
    ASSERT_EQ(ctx->audio.musicVolume(), 40.f) << "still fading";

    // Saving through an unrelated toggle writes the chosen 60 rather than the faded 40. The volume
    // item also shows 60, and a right press raises it from 60 to 70.
    press(PageGraphicsOptions, "Particles: ");
    EXPECT_EQ(savedLines()[6], "60");
    EXPECT_EQ(valueOf(PageOptions, "Music Volume"), "||||||....");
    press(PageOptions, "Music Volume", false);
    EXPECT_EQ(savedLines()[6], "70");
    EXPECT_EQ(valueOf(PageOptions, "Music Volume"), "|||||||...");
}

// Pressing Daily Course requests a restart, dates the course to today in UTC and builds the code
// "9-", then the daily seed, then "-1". Stdout is captured for the whole test.
TEST_F(MenuTest, DailyCourseKeepsTheBestOfTheDayNextToTheSettings)
{
    testing::internal::CaptureStdout();
    press(PageCourseOptions, "Daily Course");
    EXPECT_TRUE(ctx->restartRequested);
    EXPECT_EQ(ctx->course.dailyDate(), isoDate(todayUtc()));
    EXPECT_EQ(ctx->course.code(), "9-" + std::to_string(dailySeed(todayUtc())) + "-1");
    EXPECT_EQ(menu->dailyBestLine(), "Best of the day: not played yet");

    // The course screen plays the nine levels and hands over "Course Over".
    for (int level = 0; level < 9; ++level) {
        ctx->course.levelThrows.push_back(2);
        ctx->course.levelPoints.push_back(100);
        ctx->course.currentLevel += 1;
    }
    ctx->requestedPage = PageCourseOverMenu;
    menu->state = MenuState::Entering;
    stepUntilInteractive();
    std::ifstream file(m_directory + "/daily.cfg");
    std::string date, throws, points;
    std::getline(file, date);
    std::getline(file, throws);
    std::getline(file, points);
    EXPECT_EQ(date, isoDate(todayUtc()));
    EXPECT_EQ(throws, "18");
    EXPECT_EQ(points, "900");
    EXPECT_EQ(menu->dailyBestLine(), "Best of the day: 18 throws, 900 points");

    // Again the same day: the course starts over, the best stays.
    press(PageCourseOptions, "Daily Course");
    EXPECT_EQ(ctx->course.currentLevel, 0);
    EXPECT_TRUE(ctx->course.levelThrows.empty());
    EXPECT_EQ(menu->dailyBestLine(), "Best of the day: 18 throws, 900 points");
    press(PageCourseOptions, "New Course");
    EXPECT_EQ(menu->dailyBestLine(), "");
    testing::internal::GetCapturedStdout();
}

// Symbols is stored at index 20, the file's 21st line, and toggles between "1" and "0".
TEST_F(MenuTest, SymbolsToggleIsSavedAsTheTwentyFirstLine)
{
    EXPECT_EQ(valueOf(PageGraphicsOptions, "Symbols: "), "Off");
    press(PageGraphicsOptions, "Symbols: ");
    EXPECT_TRUE(ctx->settings.symbols);
    EXPECT_EQ(valueOf(PageGraphicsOptions, "Symbols: "), "On");
    ASSERT_EQ(savedLines().size(), 21u);
    EXPECT_EQ(savedLines()[20], "1");
    press(PageGraphicsOptions, "Symbols: ");
    EXPECT_EQ(savedLines()[20], "0");
}

TEST_F(MenuTest, TogglesFlipAndAreSaved)
{
    const bool before = ctx->settings.particles;
    press(PageGraphicsOptions, "Particles: ");
    EXPECT_NE(ctx->settings.particles, before);
    EXPECT_EQ(valueOf(PageGraphicsOptions, "Particles: "), before ? "Off" : "On");
    EXPECT_EQ(savedLines()[12], before ? "0" : "1");
}

TEST_F(MenuTest, TypedNameIsStoredAndSavedOnEnter)
{
    press(PageNetworkSetup, "Name: ");
    ASSERT_TRUE(menu->editor.active());
    for (char c : std::string("Dr Froth"))
        menu->typed(static_cast<unsigned>(c));
    EXPECT_EQ(valueOf(PageNetworkSetup, "Name: "), "Dr Froth");
    menu->state = MenuState::Interactive;
    EXPECT_EQ(menu->click(true), Menu::stay) << "clicks are ignored while typing";
    menu->typed(LineEditor::enterKey);
    EXPECT_FALSE(menu->editor.active());
    EXPECT_EQ(ctx->settings.playerName, "Dr Froth");
    EXPECT_EQ(savedLines()[18], "Dr Froth");
}

// The typed "5-77-3" builds a course of 5 levels, but its code reads back as "5-77-1", so the
// typed third field is not kept.
TEST_F(MenuTest, TypedCourseCodeRebuildsTheCourse)
{
    press(PageCourseOptions, "Course Code: ");
    for (char c : std::string("5-77-3"))
        menu->typed(static_cast<unsigned>(c));
    menu->typed(LineEditor::enterKey);
    EXPECT_EQ(ctx->course.code(), "5-77-1");
    EXPECT_EQ(ctx->course.levels.size(), 5u);
    EXPECT_EQ(valueOf(PageCourseOptions, "Course Code: "), "5-77-1");
}

// With a 9-round course, a left press gives 10 rounds, keeps seed 4660 and requests a restart.
// With 30 rounds, a left press wraps to 1 and a right press goes back to 30.
TEST_F(MenuTest, CourseItemsRegenerateAndAskForAFreshRound)
{
    ctx->selectedMode = 4;
    ctx->course.generate(9, 4660);
    press(PageCourseOptions, "Rounds: ", true);
    EXPECT_EQ(ctx->course.rounds, 10);
    EXPECT_EQ(ctx->course.seed, 4660u);
    EXPECT_TRUE(ctx->restartRequested);

    ctx->course.generate(30, 4660);
    press(PageCourseOptions, "Rounds: ", true);
    EXPECT_EQ(ctx->course.rounds, 1) << "wraps round to one";
    press(PageCourseOptions, "Rounds: ", false);
    EXPECT_EQ(ctx->course.rounds, 30);

    // New Course keeps the round count and draws a seed of at least 1.
    press(PageCourseOptions, "New Course");
    EXPECT_GE(ctx->course.seed, 1u);
    EXPECT_EQ(ctx->course.rounds, 30);

    // Restart on the pause page marks the course as restarted, and Retry Course clears that mark.
    press(PagePauseMenu, "Restart");
    EXPECT_TRUE(ctx->course.restarted);
    press(PageCourseOverMenu, "Retry Course");
    EXPECT_FALSE(ctx->course.restarted);

    // Main Menu from Round Over resets the course to 9 rounds with a seed no larger than 65535,
    // requests a restart and goes to the main page.
    ctx->restartRequested = false;
    press(PageRoundOverMenu, "Main Menu");
    EXPECT_EQ(ctx->course.rounds, 9);
    EXPECT_LE(ctx->course.seed, 65535u);
    EXPECT_TRUE(ctx->restartRequested);
    EXPECT_EQ(menu->page, PageMainMenu);
}

// The dirt layer is first cleared to transparent. Main Menu in Clean mode refills it: the centre
// pixel then equals the colour the test names, smoothing is on and cleanedPercent is back to 0.
TEST_F(MenuTest, MainMenuFromCleanModeLaysAFreshLayerOfDirt)
{
    ctx->selectedMode = ScreenClean;
    ASSERT_TRUE(ctx->dirtLayer.create(16, 16));
    ctx->dirtLayer.clear(sf::Color::Transparent);  // as if wiped clean
    ctx->dirtLayer.display();
    ctx->cleanedPercent = 55.f;
    ctx->restartRequested = false;
    press(PageRoundOverMenu, "Main Menu");
    EXPECT_EQ(ctx->dirtLayer.getTexture().copyToImage().getPixel(8, 8), sf::Color(97, 83, 48, 100));
    EXPECT_TRUE(ctx->dirtLayer.isSmooth());
    EXPECT_EQ(ctx->cleanedPercent, 0.f);
    EXPECT_TRUE(ctx->restartRequested);
    EXPECT_EQ(menu->page, PageMainMenu);
}

// Exit returns -1 and stops the menu tune.
TEST_F(MenuTest, ExitStopsTheMenuTuneAndQuits)
{
    ctx->audio.startMenuTune();
    EXPECT_EQ(press(PageMainMenu, "Exit"), -1);
    EXPECT_FALSE(ctx->audio.menuTunePlaying());
}

// PagePause is requested but PagePauseMenu is shown once the menu is interactive. The request is
// consumed and reset to -1, and particles spawn while the menu enters.
TEST_F(MenuTest, ShowsTheRequestedPageAfterEntering)
{
    ctx->requestedPage = PagePause;
    stepUntilInteractive();
    EXPECT_EQ(menu->page, PagePauseMenu);
    EXPECT_EQ(ctx->requestedPage, -1);
    EXPECT_GT(menu->particles.particleCount(), 0) << "bubbles rise while the menu enters";
}

TEST_F(MenuTest, StartingAGameSlidesFadesAndHandsOver)
{
    ctx->requestedPage = PageMainMenu;
    ctx->selectedMode = ScreenInfinite;
    stepUntilInteractive();
    // Item 1 on the main page is Play, which opens the difficulty page. Item 1 there is Casual,
    // which sets Casual and starts Leaving.
    menu->pointerMoved(200, static_cast<int>(menuLayout::itemY(1)) + 10);
    EXPECT_EQ(menu->click(true), Menu::stay);
    ASSERT_EQ(menu->page, PageDifficulty);
    menu->pointerMoved(200, static_cast<int>(menuLayout::itemY(1)) + 10);
    EXPECT_EQ(menu->click(true), Menu::stay);
    ASSERT_EQ(menu->state, MenuState::Leaving);
    EXPECT_EQ(ctx->difficulty, Casual);

    int started = Menu::stay;
    int steps = 0;
    // The cap of 200 steps bounds the loop if the menu never hands over. step keeps returning stay
    // until the handover.
    while (started == Menu::stay && steps++ < 200) {
        started = menu->step().startMode;
        if (menu->state == MenuState::FadingOut) {
            EXPECT_EQ(menu->slideOffset(), 1443.f) << "the items stay out of sight while the menu fades";
        }
    }
    EXPECT_EQ(started, ScreenInfinite);
    // The handover comes stateSteps plus 12 steps after Leaving begins. It logs one "start game"
    // event with the mode, turns the game music on, and sets the menu back to Entering on the
    // round-over page.
    EXPECT_EQ(steps, Menu::stateSteps + 12) << "60 steps of slide, then the fade passes 254";
    ASSERT_EQ(ctx->statistics.events().size(), 1u);
    EXPECT_EQ(ctx->statistics.events()[0].name, "start game");
    EXPECT_EQ(ctx->statistics.events()[0].value, ScreenInfinite);
    EXPECT_TRUE(ctx->audio.gameMusicOn());
    EXPECT_EQ(menu->state, MenuState::Entering);
    EXPECT_EQ(menu->page, PageRoundOverMenu) << "a game that asks for no page finds Round Over";
}

// The three modes start one after another. stepUntilInteractive brings the menu back after each
// handover, and the log keeps the order in which the modes started.
TEST_F(MenuTest, EveryGameStartIsLoggedInOrder)
{
    for (const int mode : {ScreenInfinite, ScreenClean, ScreenCourse}) {
        ctx->selectedMode = mode;
        stepUntilInteractive();
        press(PageDifficulty, "Casual");
        int started = Menu::stay;
        for (int i = 0; i < 200 && started == Menu::stay; ++i)
            started = menu->step().startMode;
        EXPECT_EQ(started, mode);
    }
    const auto& events = ctx->statistics.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].value, ScreenInfinite);
    EXPECT_EQ(events[1].value, ScreenClean);
    EXPECT_EQ(events[2].value, ScreenCourse);
    for (const auto& e : events)
        EXPECT_EQ(e.name, "start game");
}

// Redo Tutorial selects the tutorial at modeIndex 0, requests a restart and moves the menu into
// Leaving.
TEST_F(MenuTest, RedoTutorialStartsItAfreshAndSelectsIt)
{
    ctx->selectedMode = ScreenInfinite;
    ctx->modeIndex = 1;
    stepUntilInteractive();
    press(PageTutorialCompleteMenu, "Redo Tutorial");
    EXPECT_EQ(ctx->selectedMode, ScreenTutorial);
    EXPECT_EQ(ctx->modeIndex, 0) << "the mode item goes on from the tutorial";
    EXPECT_TRUE(ctx->restartRequested) << "from step 0, not where an earlier run stopped";
    EXPECT_EQ(menu->state, MenuState::Leaving);
}

// A click before the menu is interactive does nothing. Once interactive, a click at x 700 falls
// right of every item box and also leaves the page unchanged.
TEST_F(MenuTest, ClicksOnNothingAndBeforeEnteringDoNothing)
{
    EXPECT_EQ(menu->click(true), Menu::stay);
    EXPECT_EQ(menu->page, PageMainMenu);
    stepUntilInteractive();
    menu->pointerMoved(700, 400);
    EXPECT_EQ(menu->click(true), Menu::stay);
    EXPECT_EQ(menu->page, PageMainMenu);
}

// The description depends on the selected mode: for Infinite, index 1 describes Casual, and for
// Clean, index 3 describes Hard.
TEST_F(MenuTest, DifficultyHelpFollowsTheMode)
{
    menu->page = PageDifficulty;
    ctx->selectedMode = ScreenInfinite;
    EXPECT_TRUE(menu->descriptionOf(1).toAnsiString().starts_with("Casual - Clear 80% of the microbes"));
    ctx->selectedMode = ScreenClean;
    EXPECT_EQ(menu->descriptionOf(3).toAnsiString(), "Hard - Clear 90% of the background \ncomplete each level");
}

}  // namespace
