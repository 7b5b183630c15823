/*
 * Builds the menu's pages as tables of items and runs the menu screen over the shared GameContext.
 * Each item has a label, a help text, an action and a parameter. Every page built here starts with
 * its title, so selectable items count from 1 and a hovered value of 0 means nothing is under the
 * pointer. perform turns a clicked item's action into changes of settings, pages or game state,
 * while labelOf, valueOf and descriptionOf make each item's text from that state. step runs once a
 * frame. It services the network game and the background site jobs, then moves the state from
 * Entering to Interactive, then Leaving, then FadingOut and back to Entering; at the end of the
 * fade it reports which screen to start. A finished daily course is offered to the local best file
 * and sent to the site once, and the day's board is fetched; pollSite collects both answers.
 */
#include "frontend/Menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include <SFML/Graphics/RenderWindow.hpp>

#include "game/GameContext.h"
#include "game/cScreen.h"
#include "game/Settings.h"
#include "frontend/KeyNames.h"
#include "frontend/WebSite.h"
#include "state/Say.h"
#include "state/Translation.h"
#include "world/DailyBest.h"
#include "world/Effects.h"
#include "world/Recording.h"

namespace {

// Shared by every "Main Menu" item that mainMenuItem builds: the Pause, Round Over and Course Over
// pages.
const char* const mainMenuHelp = N_("Back to Main Menu. All progress will\nbe lost.");

// A title always sits at index 0 of its page. That is why item indexes elsewhere start at 1 and
// why descriptionOf and click treat item 0 as nothing.
MenuItem title(const char* label)
{
    return {label, "", ActionPageTitle, 0};
}

MenuItem item(const char* label, int action, int parameter = 0, const char* description = "")
{
    return {label, description, action, parameter};
}

// An item without a label of its own: a gap, or a label the page makes.
MenuItem blank(int action, int parameter = 0, const char* description = "")
{
    return {"", description, action, parameter};
}

MenuItem mainMenuItem()
{
    return item("Main Menu", ActionMainMenu, 0, mainMenuHelp);
}

MenuItem watchReplayItem()
{
    return item("Watch Replay", ActionWatchReplay, 0,
                N_("Watch the round again as it was played.\n\nSpace doubles the speed, Escape\nreturns here."));
}

// hiddenItem hides "Update" by comparing indexes with mainItemUpdate. Reordering these items must
// keep that constant on the "Update" entry.
MenuPage mainPage()
{
    return {title("Main Menu"),
            item("Play", ActionOpenPage, PageDifficulty, N_("Start the game.")),
            item("Mode", ActionCycleMode),
            item("Options", ActionOpenPage, PageOptions),
            item("Help", ActionHelpPage, 0,
                 N_("Opens the default web browser to\nthe online help page.")),
            item("Newsletter", ActionNewsletterPage, 0,
                 N_("Receive updates about development.\n\nOpens the default web browser to\n"
                 "the newsletter sign up page.")),
            item("Exit", ActionExit),
            item("High Scores", ActionOpenPage, PageHighScores,
                 N_("The ten best results of every mode\nand difficulty. Click an entry to\nwatch it again.")),
            item("Update", ActionUpdatePage, 0,
                 N_("A new version is available. Update now!\n\nOpens the default web browser to\n"
                 "the update page."))};
}

// All three difficulties carry parameter 0, because perform takes the difficulty from the
// position: Casual at 1 gives 0, Normal 1, Hard 2. In Clean mode, descriptionOf swaps the texts of
// items 1 to 3 for cleanDifficultyHelp, so "Back" has to stay after them.
MenuPage difficultyPage()
{
    return {title("Difficulty"),
            item("Casual", ActionStartAtDifficulty, 0,
                 N_("Casual - Clear 80% of the microbes to \ncomplete each level, a very relaxing \n"
                 "easy going way to play")),
            item("Normal", ActionStartAtDifficulty, 0,
                 N_("Normal - Clear 90% of the microbes to \ncomplete each level")),
            item("Hard", ActionStartAtDifficulty, 0,
                 N_("Hard - Clear 100% of the microbes\nto complete each level.")),
            item("Back", ActionOpenPage, PageMainMenu)};
}



}  // namespace

// Indexed by item minus 1 for the difficulty page's items 1 to 3, only while Clean mode is
// selected.
const std::array<const char*, 3> cleanDifficultyHelp = {
    N_("Casual - Clear 30% of the background \ncomplete each level"),
    N_("Normal - Clear 60% of the background \ncomplete each level"),
    N_("Hard - Clear 90% of the background \ncomplete each level"),
};

// Maps a pointer position to a row of the high-score list. It gives -1 left or right of the
// columns, above the first row, or below the last of rows. With firstRowY 200 and rowHeight 30, y
// 265 gives 65 / 30 = 2.17, which truncates to row 2; that row is returned only when rows is above
// 2. The y check keeps the truncated value from being negative.
int scoreLayout::rowAt(int x, int y, int rows)
{
    if (x < left || x > right || y < firstRowY)
        return -1;
    const int row = static_cast<int>((static_cast<float>(y) - firstRowY) / rowHeight);
    return row < rows ? row : -1;
}

// The vector has menuPageCount slots and each page is stored at its Page constant, which openPage
// and perform use directly as an index.
std::vector<MenuPage> buildMenuPages()
{
    std::vector<MenuPage> pages(menuPageCount);
    pages[PageMainMenu] = mainPage();
    // The parameters 1, 2 and 4 are separate bits that buyUpgrade ORs into upgradeBits.
    pages[PageUpgrade] = {title("Upgrade"), item("Wall", ActionBuyUpgrade, 1),
                          item("Grav", ActionBuyUpgrade, 2), item("Freeze", ActionBuyUpgrade, 4),
                          item("Back", ActionOpenPage, PageMainMenu)};
    // "Back" here goes to previousPage. Both Main Menu and Pause open Options with ActionOpenPage,
    // which records them, so it returns to whichever opened it.
    pages[PageOptions] = {title("Options"),
                          item("Sound Volume", ActionSoundVolume),
                          item("Music Volume", ActionMusicVolume),
                          item("Lock Mouse: ", ActionLockMouse),
                          item("Auto Pause: ", ActionAutoPause),
                          // Keeping the previous page lets "Back" on Options still
                          // find the page that opened it after a visit to these.
                          item("Graphics Options", ActionOpenPageKeepPrevious, PageGraphicsOptions),
                          item("Control Options", ActionOpenPageKeepPrevious, PageControllerOptions),
                          item("Back", ActionBack)};
    pages[PagePauseMenu] = {title("Pause"),
                            item("Continue", ActionContinue),
                            item("Restart", ActionRestart, 0,
                                 N_("Restarts the current level. \n\nWARNING: This will disqualify "
                                 "your score \nand remove the share code!")),
                            item("Options", ActionOpenPage, PageOptions),
                            mainMenuItem(),
                            item("Exit", ActionExit)};
    pages[PageDifficulty] = difficultyPage();
    pages[PageRoundOverMenu] = {title("Round Over"), item("Continue", ActionContinue),
                                mainMenuItem(), item("Exit", ActionExit), watchReplayItem()};
    // Each parameter is a seat index into m_ctx.seats, which ActionSeatDevice uses to cycle that
    // seat's device.
    pages[PageInputSelection] = {title("Input Selection"),
                                 item("Player 1: ", ActionSeatDevice, 0),
                                 item("Player 2: ", ActionSeatDevice, 1),
                                 item("Player 3: ", ActionSeatDevice, 2),
                                 item("Player 4: ", ActionSeatDevice, 3),
                                 item("Start", ActionStartAtDifficulty),
                                 item("Back", ActionBack)};
    // Connect and Host both start the game at Hard; only the choice between them sets net.isHost.
    pages[PageNetworkSetup] = {title("Network Setup"),
                               item("Input: ", ActionNetDevice),
                               item("Name: ", ActionPlayerName),
                               item("Host Address: ", ActionHostAddress),
                               item("Connect", ActionConnect),
                               item("Host", ActionHost),
                               item("Back", ActionBack)};
    // "Start" here opens Difficulty directly. perform reroutes through playPage only when the
    // current page is Main Menu, so this does not loop back to Course Options.
    pages[PageCourseOptions] = {title("Course Options"),
                                item("Start", ActionOpenPage, PageDifficulty),
                                item("Rounds: ", ActionRounds),
                                item("Course Code: ", ActionCourseCode),
                                item("New Course", ActionNewCourse),
                                item("Daily Course", ActionDailyCourse, 0,
                                     N_("Today's course: the same nine levels\nfor every player until midnight UTC.\n\nCompare your best with a friend's\nby its course code.")),
                                item("Back", ActionBack)};
    pages[PageCourseOverMenu] = {title("Course Over"), item("Retry Course", ActionRetryCourse),
                                 mainMenuItem(), item("Exit", ActionExit), watchReplayItem()};
    // The blank item is a gap with no action. "Back" keeps previousPage so that Options' own Back
    // still reaches its opener.
    pages[PageGraphicsOptions] = {title("Graphics Options"),
                                  item("Size: ", ActionWindowSize),
                                  blank(ActionNone),
                                  item("Vsync: ", ActionVsync),
                                  item("Show Mouse: ", ActionShowMouse),
                                  item("Particles: ", ActionParticles),
                                  item("Symbols: ", ActionSymbols, 0,
                                       N_("Draws a small symbol inside every\nmicrobe, one for each kind, so no\nrule of the game needs colour vision.")),
                                  item("Language: ", ActionLanguage, 0,
                                       N_("The language of the game's texts.\nSystem: the desktop's language.")),
                                  item("Back", ActionOpenPageKeepPrevious, PageOptions)};
    pages[PageControllerOptions] = {title("Controller Options"),
                                    item("Input: ", ActionInputDevice),
                                    item("Sensitivity: ", ActionSensitivity),
                                    item("Controls", ActionOpenPageKeepPrevious, PageControls,
                                         N_("The keys and joystick buttons\nyou play with.")),
                                    item("Back", ActionOpenPageKeepPrevious, PageOptions)};
    const char* const bindHelp = N_("Click, then press the new key or\nbutton. Escape cancels.");
    // The four blank items take their label from labelOf and their value from bindingValue. Their
    // parameter is the action number for the device shown.
    pages[PageControls] = {title("Controls"),
                           item("Device: ", ActionControlsDevice, 0,
                                N_("The keyboard, or one of the four\njoysticks of the war seats.")),
                           blank(ActionBindControl, 0, bindHelp),
                           blank(ActionBindControl, 1, bindHelp),
                           blank(ActionBindControl, 2, bindHelp),
                           blank(ActionBindControl, 3, bindHelp),
                           item("Reset to defaults", ActionResetControls, 0,
                                N_("Back to the game's own keys and\nbuttons, for every device.")),
                           item("Back", ActionOpenPageKeepPrevious, PageControllerOptions)};
    pages[PageTutorialCompleteMenu] = {title("Tutorial Complete"),
                                       item("Redo Tutorial", ActionRedoTutorial), mainMenuItem()};
    pages[PageHighScores] = {title("High Scores"), item("Mode: ", ActionHighScoreMode),
                             item("Difficulty: ", ActionHighScoreDifficulty),
                             item("Back", ActionOpenPage, PageMainMenu)};
    return pages;
}

// Joysticks 0 to 3 and the three special device constants have labels; any other device shows
// nothing.
std::string deviceLabel(int device)
{
    switch (device) {
    case 0: return N_("\t[ joy1 ]");
    case 1: return N_("\t[ joy2 ]");
    case 2: return N_("\t[ joy3 ]");
    case 3: return N_("\t[ joy4 ]");
    case DeviceMouse: return N_("\t[ mouse ]");
    case DeviceKeyboard: return N_("\t[ keyboard ]");
    case DeviceComputer: return N_("\t[ cpu ]");
    default: return {};
    }
}

// filled is clamped to 0..width first, so the two parts always add up to width. filled 3 with
// width 10 gives three bars followed by seven dots.
std::string barText(int filled, int width)
{
    filled = std::clamp(filled, 0, width);
    return std::string(static_cast<std::size_t>(filled), '|') +
           std::string(static_cast<std::size_t>(width - filled), '.');
}

// Called with m_ctx.selectedMode; any screen number not listed shows plain "Mode".
std::string modeLabel(int screen)
{
    switch (screen) {
    case 2: return N_("Mode   [Tutorial]");
    case 3: return N_("Mode   [Infinite]");
    case 4: return N_("Mode   [Course]");
    case 5: return N_("Mode   [Clean]");
    case 6: return N_("Mode   [War Local]");
    case 7: return N_("Mode   [War Net]");
    default: return N_("Mode");
    }
}

// Screens not listed give an empty text, so the mode item then shows no help.
std::string modeDescription(int screen)
{
    switch (screen) {
    case 2: return N_("Tutorial Mode - How to play the game.");
    case 3:
        return N_("Infinite Mode - Play a continual game\nthat never ends, great way to pass \nthe "
               "time. Launch the bubble and keep it \naloft using the bottom paddle, bursting\nas "
               "many microbes as you can.");
    case 4:
        return N_("Course Mode - 9 levels are generated \nfor you and you must complete them \nusing "
               "the least amount of bubbles.");
    case 5:
        return N_("Cleaning Mode - Clear the area using \nchain reactions using the least \namount of "
               "bubbles.");
    case 6:
        return N_("War Mode - Combat four other\nplayers for total domination.\nThis is the local "
               "multiplayer mode.");
    case 7:
        return N_("War Mode Net - Combat four other\nplayers for total domination.\nThis is the "
               "networked multiplayer mode.");
    default: return {};
    }
}

namespace {

// The seats of a local war game may also be given to the computer; the player's own input may not.
constexpr std::array<int, 6> playerDevices = {0, 1, 2, 3, DeviceMouse, DeviceKeyboard};
constexpr std::array<int, 7> seatDevices = {0, 1, 2, 3, DeviceMouse, DeviceKeyboard, DeviceComputer};

// The next (or previous) device of a cycle; a device not in it starts the
// cycle over.
int cycleDevice(int device, std::span<const int> cycle, bool forward)
{
    // With playerDevices, device 3 forward gives index (3 + 1) % 6 = 4, the mouse, and device 0
    // backward gives (0 + 5) % 6 = 5, the keyboard. Adding count - 1 instead of subtracting 1
    // keeps the modulo from going negative.
    const auto found = std::find(cycle.begin(), cycle.end(), device);
    const int count = static_cast<int>(cycle.size());
    if (found == cycle.end())
        return forward ? cycle.front() : cycle.back();
    const int at = static_cast<int>(found - cycle.begin());
    return cycle[static_cast<std::size_t>((at + (forward ? 1 : count - 1)) % count)];
}

std::string onOff(bool flag)
{
    return flag ? N_("On") : N_("Off");
}

// The order in which the Controls page's "Device" item steps, keyboard first.
constexpr std::array<int, 5> controlDevices = {DeviceKeyboard, 0, 1, 2, 3};

// What a binding of the "Controls" page shows: the key, button or axis, or
// what the page waits for.
std::string bindingValue(const Controls& c, int device, int action, bool waiting)
{
    // For the keyboard, action indexes the key bindings through keyOf. Joystick devices are
    // clamped to 0..3 before indexing joysticks. The direction action falls through to "Reversed"
    // or "Normal" and never shows a waiting text, because bindControl flips it instead of
    // capturing.
    if (device == DeviceKeyboard)
        return waiting ? N_("Press a key...") : keyName(keyOf(c.keys, action));
    const JoystickControls& joy = c.joysticks[static_cast<std::size_t>(std::clamp(device, 0, 3))];
    switch (action) {
    case JoyThrow: return waiting ? N_("Press a button...") : buttonName(joy.throwButton);
    case JoyPause: return waiting ? N_("Press a button...") : buttonName(joy.pauseButton);
    case JoySteer: return waiting ? N_("Push the stick right...") : axisName(joy.axis);
    default: return joy.reversed ? N_("Reversed") : N_("Normal");
    }
}

// The modes that keep high scores, in the order the page steps through them.
constexpr std::array<int, 3> scoreModes = {ScreenInfinite, ScreenCourse, ScreenClean};

// Modes that keep no high scores give an empty name.
std::string scoresModeName(int mode)
{
    switch (mode) {
    case ScreenInfinite: return N_("Infinite");
    case ScreenCourse: return N_("Course");
    case ScreenClean: return N_("Clean");
    default: return {};
    }
}

std::string difficultyName(int difficulty)
{
    // Any value other than Casual or Normal, out-of-range ones included, shows as "Hard".
    switch (difficulty) {
    case Casual: return N_("Casual");
    case Normal: return N_("Normal");
    default: return N_("Hard");
    }
}

}  // namespace

// The coins line is made once here and remade only by buyUpgrade.
Menu::Menu(GameContext& ctx) : m_ctx(ctx), m_pages(buildMenuPages())
{
    m_coinsLine = fill(N_("Coins: %d"), {std::to_string(ctx.coins)});
}

bool Menu::itemShown(int item) const
{
    // At most one item per page is hidden. A result of 0 means none, which is safe to use because
    // index 0 is the title.
    const int hidden = hiddenItem();
    return hidden == 0 || item != hidden;
}

int Menu::hiddenItem() const
{
    // "Update" appears only once the site has told of a newer version.
    if (page == PageMainMenu && !m_ctx.newerVersionAvailable)
        return mainItemUpdate;
    // War rounds are not recorded: after one there is nothing of it to watch,
    // only an older single-player round.
    const bool war = m_ctx.selectedMode == ScreenWarLocal || m_ctx.selectedMode == ScreenWarNet;
    if (page == PageRoundOverMenu && war)
        return roundOverItemWatch;
    return 0;
}

std::string Menu::labelOf(int item) const
{
    // item must be a valid index of the current page. Only the mode item and the binding items get
    // labels made at run time.
    const MenuItem& it = currentPage()[static_cast<std::size_t>(item)];
    if (it.action == ActionCycleMode)
        return modeLabel(m_ctx.selectedMode);
    if (it.action == ActionBindControl) {
        static const std::array<const char*, 4> keyboard = {N_("Left: "), N_("Right: "), N_("Throw: "), N_("Pause: ")};
        static const std::array<const char*, 4> joystick = {N_("Throw: "), N_("Pause: "), N_("Steer: "), N_("Direction: ")};
        // The same index means different actions on keyboard and joystick: index 2 is "Throw" on
        // keys but "Steer" on a stick. The clamp keeps the array read inside its four entries.
        const auto at = static_cast<std::size_t>(std::clamp(it.parameter, 0, 3));
        return controlsDevice == DeviceKeyboard ? keyboard[at] : joystick[at];
    }
    return it.label;
}

std::string Menu::valueOf(int item) const
{
    const MenuItem& it = currentPage()[static_cast<std::size_t>(item)];
    const GameSettings& s = m_ctx.settings;
    // While the editor is editing this very field, the value shows what is being typed instead of
    // the stored setting.
    const auto typedOr = [&](LineEditor::Mode mode, const std::string& stored) {
        return editor.mode() == mode ? editor.buffer() : stored;
    };
    switch (it.action) {
    case ActionLockMouse: return onOff(s.lockMouse);
    case ActionAutoPause: return onOff(s.autoPause);
    case ActionVsync: return onOff(s.vsync);
    case ActionShowMouse: return onOff(s.showMouse);
    case ActionParticles: return onOff(s.particles);
    case ActionSymbols: return onOff(s.symbols);
    case ActionWindowSize:
        // sizeIndex 0, or anything outside 1..7, means the desktop size; indexes 1 to 7 pick a
        // width and height from the window tables.
        if (s.sizeIndex <= 0 || s.sizeIndex > 7)
            return N_("Desktop");
        return std::to_string(m_ctx.windowWidths[static_cast<std::size_t>(s.sizeIndex)]) + "x" +
               std::to_string(m_ctx.windowHeights[static_cast<std::size_t>(s.sizeIndex)]);
    case ActionInputDevice: return deviceLabel(s.inputDevice);
    case ActionNetDevice: return deviceLabel(m_ctx.net.localDevice);
    case ActionSeatDevice:
        return deviceLabel(m_ctx.seats[static_cast<std::size_t>(it.parameter)].device);
    case ActionSensitivity: return barText(s.sensitivityIndex, 9);
    case ActionSoundVolume:
        // The volume is shown in tenths with the fraction dropped: a volume of 75 gives trunc(7.5)
        // = 7 bars of 10.
        return barText(static_cast<int>(std::trunc(m_ctx.audio.soundVolume() / 10.f)), 10);
    case ActionMusicVolume:
        return barText(static_cast<int>(std::trunc(m_ctx.audio.chosenMusicVolume() / 10.f)), 10);
    case ActionPlayerName: return typedOr(LineEditor::PlayerName, s.playerName);
    case ActionHostAddress: return typedOr(LineEditor::HostAddress, s.hostAddress);
    case ActionCourseCode: return typedOr(LineEditor::CourseCode, m_ctx.course.code());
    case ActionRounds: return std::to_string(m_ctx.course.rounds);
    case ActionHighScoreMode: return scoresModeName(m_scoresMode);
    case ActionControlsDevice: return deviceLabel(controlsDevice);
    case ActionBindControl: return bindingValue(m_ctx.controls, controlsDevice, it.parameter, capturing == it.parameter);
    case ActionHighScoreDifficulty: return difficultyName(m_scoresDifficulty);
    case ActionLanguage:
        // The stored choice is matched against the shipped language codes; no match shows
        // "System".
        for (const Language& language : shippedLanguages)
            if (m_ctx.languageChoice == language.code)
                return language.name;
        return N_("System");
    default: return {};
    }
}

bool Menu::valueIsTyped(int item) const
{
    const int action = currentPage()[static_cast<std::size_t>(item)].action;
    return action == ActionPlayerName || action == ActionHostAddress || action == ActionCourseCode;
}

sf::String Menu::descriptionOf(int item) const
{
    // The title at index 0 and any index past the page give no description.
    if (item <= 0 || item >= static_cast<int>(currentPage().size()))
        return {};
    const MenuItem& it = currentPage()[static_cast<std::size_t>(item)];
    if (it.action == ActionCycleMode)
        return modeDescription(m_ctx.selectedMode);
    // Items 1 to 3 are the three difficulties; "Back" at 4 keeps its own text.
    if (page == PageDifficulty && m_ctx.selectedMode == ScreenClean && item <= 3)
        return cleanDifficultyHelp[static_cast<std::size_t>(item - 1)];
    return it.description;
}

float Menu::slideOffset() const
{
    // The items stay out of sight through the fade that follows the slide.
    if (state == MenuState::FadingOut)
        return menuLayout::slideOffset(stateSteps);
    return state == MenuState::Leaving ? menuLayout::slideOffset(leaveStep) : 0.f;
}

std::string Menu::dailyBestPath() const
{
    return m_ctx.settingsPrefix + dailyBestFileName;
}

// step calls this each time the menu becomes interactive.
void Menu::keepDailyResult()
{
    // Coming back from the last level of the day's course: its result goes
    // to the file when it beats the day's best. Offering it again is harmless.
    if (const std::optional<DailyResult> result = dailyResultOf(m_ctx.course)) {
        offerDailyResult(dailyBestPath(), *result);
        sendDailyCourse();
    }
    const std::string date = m_ctx.course.dailyDate();
    if (!date.empty()) {
        m_dailyBest = readDailyBest(dailyBestPath());
        // Fetches only when the board shown is not already this date's and no fetch for this date
        // is in flight.
        if (m_dailyBoardDate != date && m_boardFetchDate != date)
            fetchDailyBoard();
    }
}

void Menu::fetchDailyBoard()
{
    const std::string date = m_ctx.course.dailyDate();
    if (web::siteHost().empty() || date.empty())
        return;
    // Marks a fetch as in flight for this date. pollSite clears it when the answer comes, whether
    // or not the fetch succeeded.
    m_boardFetchDate = date;
    const web::FetchTarget target = web::siteTarget("/frothlet/daily.txt?top=5&date=" + date);
    // A failed fetch changes nothing, as with the message of the day.
    m_boardFetch = std::make_unique<web::Pending>([target] {
        const std::optional<std::string> body = web::fetch(target);
        // The "ok\n" prefix lets an empty board still count as an answer, while a failure gives an
        // empty string without the prefix.
        return body ? "ok\n" + *body : std::string();
    });
}

void Menu::sendDailyCourse()
{
    // Each finished course of the day goes to the site once, as recorded.
    if (web::siteHost().empty() || m_ctx.course.generation == m_sentCourse)
        return;
    m_sentCourse = m_ctx.course.generation;
    const std::optional<std::string> recording = replay::readFile(m_ctx.settingsPrefix + replay::lastRoundFile);
    if (!recording) {
        say("Daily course not sent: no recording\n");
        return;
    }
    std::string name = cleanText(m_ctx.settings.playerName, NetSession::longestName);
    // An empty name or one of spaces only goes up as "Player".
    if (name.find_first_not_of(' ') == std::string::npos)
        name = "Player";
    web::FetchTarget target = web::siteTarget("/frothlet/daily?name=" + web::queryValue(name) +
                                              "&date=" + m_ctx.course.dailyDate());
    target.answerTimeout = std::chrono::seconds(20);
    m_dailyUpload = std::make_unique<web::Pending>([target, body = *recording] {
        const std::optional<web::Answer> answer = web::exchange(target, "POST", body);
        if (!answer)
            return std::string("Daily course not sent: no answer from the site\n");
        // Only the first line of the site's answer is reported.
        const std::string line = answer->body.substr(0, answer->body.find('\n'));
        // Only status 201 counts as accepted; any other status is reported with its number and
        // first line.
        if (answer->status != 201)
            return "Daily course not sent: " + std::to_string(answer->status) + " " + line + "\n";
        return "Daily course sent: " + line + "\n";
    });
}

// Runs every frame from step. Each job is dropped once its answer has been taken.
void Menu::pollSite()
{
    if (m_dailyUpload) {
        if (const std::optional<std::string> line = m_dailyUpload->take()) {
            m_dailyUpload.reset();
            say(*line);
            // After an upload answer, the board is fetched again so that a new entry can appear on
            // it.
            fetchDailyBoard();
        }
    }
    if (m_boardFetch) {
        if (const std::optional<std::string> answer = m_boardFetch->take()) {
            m_boardFetch.reset();
            // Only an answer with the "ok\n" prefix replaces the board. Clearing m_boardFetchDate
            // either way lets keepDailyResult try again later.
            if (answer->rfind("ok\n", 0) == 0) {
                m_dailyBoardDate = m_boardFetchDate;
                m_dailyBoard = web::dailyBoardLines(answer->substr(3));
            }
            m_boardFetchDate.clear();
        }
    }
}

bool Menu::dailyBoardShown() const
{
    const std::string date = m_ctx.course.dailyDate();
    return !date.empty() && date == m_dailyBoardDate;
}

std::string Menu::dailyBestLine() const
{
    const std::string date = m_ctx.course.dailyDate();
    if (date.empty())
        return {};
    // There is no best yet, or the stored best belongs to another day.
    if (!m_dailyBest || m_dailyBest->date != date)
        return N_("Best of the day: not played yet");
    return fill(N_("Best of the day: %d throws, %d points"),
                {std::to_string(m_dailyBest->throws), std::to_string(m_dailyBest->points)});
}

bool Menu::showsNewHighScore() const
{
    // rank above 0 means the last result entered the table. stepFadingOut clears the news when the
    // next game starts.
    return m_ctx.highScoreNews.rank > 0 && (page == PageRoundOverMenu || page == PageCourseOverMenu);
}

bool Menu::showsCoursePanel() const
{
    return state == MenuState::Interactive && m_ctx.selectedMode == ScreenCourse;
}

bool Menu::showsCleanPanel() const
{
    return state == MenuState::Interactive && m_ctx.selectedMode == ScreenClean;
}

bool Menu::showsWarPanel() const
{
    const bool war = m_ctx.selectedMode == ScreenWarLocal || m_ctx.selectedMode == ScreenWarNet;
    return state == MenuState::Interactive && war && page == PageRoundOverMenu && m_ctx.warResult.decided;
}

void Menu::pointerMoved(int x, int y)
{
    // Pointer moves are ignored while text is typed, so the hover stays on the field being edited.
    if (editor.active())
        return;
    pointerX = x;
    pointerY = y;
    refreshHover();
}

void Menu::refreshHover()
{
    // While a key is awaited, the item waiting for it stays lit.
    if (state != MenuState::Interactive || editor.active() || capturing >= 0)
        return;
    // hoverAt is given the hidden item so that it cannot be lit or clicked.
    hovered = hoverAt(currentPage(), pointerX, pointerY, hiddenItem());
    hoveredScore = page == PageHighScores
                       ? scoreLayout::rowAt(pointerX, pointerY, static_cast<int>(m_shownScores.size()))
                       : -1;
}

// Returns stay, or what perform returns, which is -1 for Exit.
int Menu::click(bool leftButton)
{
    if (state != MenuState::Interactive || editor.active() || capturing >= 0)
        return stay;
    // The hover is refreshed first so that a click acts on where the pointer is now, even before
    // step has run this frame.
    refreshHover();
    // A score row is clicked only when no item is under the pointer and the entry has a recording
    // to play.
    if (hovered == 0 && hoveredScore >= 0 && m_shownScores[static_cast<std::size_t>(hoveredScore)].hasRecording) {
        m_ctx.audio.play(AudioPlayer::Effect::MenuClick);
        watchHighScore(hoveredScore);
        return stay;
    }
    if (hovered == 0) {
        m_ctx.audio.play(AudioPlayer::Effect::Error);
        return stay;
    }
    m_ctx.audio.play(AudioPlayer::Effect::MenuClick);
    return perform(hovered, leftButton);
}

void Menu::typed(unsigned code)
{
    // Only a Committed whose mode is not None changes anything; commitText ignores None.
    commitText(editor.typeCharacter(code));
}

void Menu::commitText(const LineEditor::Committed& committed)
{
    switch (committed.mode) {
    case LineEditor::PlayerName:
        m_ctx.settings.playerName = committed.text;
        saveSettings(m_ctx);
        break;
    case LineEditor::HostAddress:
        m_ctx.settings.hostAddress = committed.text;
        saveSettings(m_ctx);
        break;
    case LineEditor::CourseCode:
        m_ctx.course.readCode(committed.text);
        // A new course must not go on from the old one's field.
        m_ctx.restartRequested = true;
        break;
    case LineEditor::None:
        break;
    }
}

void Menu::openPage(int number, bool rememberPrevious)
{
    // With rememberPrevious false, previousPage keeps pointing past pages opened this way, so
    // ActionBack skips them.
    if (rememberPrevious)
        previousPage = page;
    page = number;
    hovered = 0;
    hoveredScore = -1;
    // Leaving a page cancels any key capture still waiting on it.
    capturing = -1;
    if (page == PageHighScores)
        showHighScores();
}

void Menu::showHighScores()
{
    // Opened on the mode and difficulty last played, where a new entry would be.
    // Back from watching an entry, the page stays as it was.
    if (previousPage != PageHighScores) {
        // A mode without high scores leaves m_scoresMode as it was. The difficulty is clamped to
        // the three lists that exist.
        if (std::find(scoreModes.begin(), scoreModes.end(), m_ctx.selectedMode) != scoreModes.end())
            m_scoresMode = m_ctx.selectedMode;
        m_scoresDifficulty = std::clamp(m_ctx.difficulty, 0, 2);
    }
    m_shownScores = loadHighScores(m_ctx.settingsPrefix).list(m_scoresMode, m_scoresDifficulty);
}

void Menu::cycleScoresMode(bool forward)
{
    const auto found = std::find(scoreModes.begin(), scoreModes.end(), m_scoresMode);
    // A mode not in scoreModes counts as position 0. Backward from ScreenInfinite gives (0 + 2) %
    // 3 = 2, ScreenClean.
    const std::size_t at = found == scoreModes.end() ? 0 : static_cast<std::size_t>(found - scoreModes.begin());
    m_scoresMode = scoreModes[(at + (forward ? 1 : scoreModes.size() - 1)) % scoreModes.size()];
    m_shownScores = loadHighScores(m_ctx.settingsPrefix).list(m_scoresMode, m_scoresDifficulty);
}

void Menu::bindControl(int action)
{
    // The joystick's direction has nothing to wait for: it flips and is saved at once.
    if (controlsDevice != DeviceKeyboard && action == JoyDirection) {
        bool& reversed = m_ctx.controls.joysticks[static_cast<std::size_t>(controlsDevice)].reversed;
        reversed = !reversed;
        saveControls(m_ctx);
        return;
    }
    // Capture starts here. keyPressed, joystickButton or joystickMoved ends it through
    // finishCapture, or Escape cancels it.
    capturing = action;
}

void Menu::finishCapture()
{
    capturing = -1;
    saveControls(m_ctx);
}

bool Menu::capturingJoystick(unsigned joystick) const
{
    // Joystick events bind only when the Controls page waits for that very joystick.
    return capturing >= 0 && page == PageControls && controlsDevice == static_cast<int>(joystick);
}

void Menu::keyPressed(int key)
{
    if (capturing < 0)
        return;
    // Escape cancels, and stays the key that always pauses.
    if (key == sf::Keyboard::Escape) {
        capturing = -1;
        return;
    }
    // A joystick capture ignores keys other than Escape, and codes outside SFML's key range are
    // dropped.
    if (controlsDevice != DeviceKeyboard || key < 0 || key >= sf::Keyboard::KeyCount)
        return;
    keyOf(m_ctx.controls.keys, capturing) = key;
    finishCapture();
}

void Menu::joystickButton(unsigned joystick, unsigned button)
{
    // Only throw and pause take a button; steering waits for an axis in joystickMoved.
    if (!capturingJoystick(joystick) || (capturing != JoyThrow && capturing != JoyPause) ||
        button >= sf::Joystick::ButtonCount)
        return;
    JoystickControls& joy = m_ctx.controls.joysticks[joystick];
    (capturing == JoyThrow ? joy.throwButton : joy.pauseButton) = static_cast<int>(button);
    finishCapture();
}

void Menu::joystickMoved(unsigned joystick, int axis, float position)
{
    // A stick pushed well over to the right: its axis, and which way it reads.
    if (!capturingJoystick(joystick) || capturing != JoySteer || axis < 0 || axis >= sf::Joystick::AxisCount ||
        std::abs(position) < 60.f)
        return;
    JoystickControls& joy = m_ctx.controls.joysticks[joystick];
    joy.axis = axis;
    joy.reversed = position < 0.f;
    finishCapture();
}

std::string Menu::clashWarning() const
{
    if (page != PageControls)
        return {};
    if (controlsDevice == DeviceKeyboard) {
        const KeyboardControls& keys = m_ctx.controls.keys;
        // Checks each keyboard action's key in turn and reports the first one found shared.
        for (int action = KeyLeft; action <= KeyPause; ++action)
            if (keyActionBoundTo(keys, keyOf(keys, action), action) >= 0)
                return fill(N_("Two actions share one key: %s"), {keyName(keyOf(keys, action))});
        return {};
    }
    const JoystickControls& joy = m_ctx.controls.joysticks[static_cast<std::size_t>(std::clamp(controlsDevice, 0, 3))];
    // The warning names the throw button as the shared one.
    return joystickClash(joy) ? fill(N_("Two actions share one button: %s"), {buttonName(joy.throwButton)})
                              : std::string();
}

void Menu::watchHighScore(int row)
{
    const HighScore& entry = m_shownScores[static_cast<std::size_t>(row)];
    // A high-score entry is watched from its first level.
    watchRecording(m_ctx.settingsPrefix + highScoreRecordingName(entry.id), 0);
}

void Menu::watchReplay()
{
    if (!itemShown(roundOverItemWatch) && page == PageRoundOverMenu)
        return;
    // After a course's level, that level; after the whole course, all of it.
    watchRecording(m_ctx.settingsPrefix + replay::lastRoundFile,
                   page == PageRoundOverMenu ? static_cast<std::size_t>(-1) : 0);
}

void Menu::watchRecording(const std::string& path, std::size_t firstLevel)
{
    // A file that cannot be played is refused here, and the page stays.
    const std::optional<std::string> bytes = replay::readFile(path);
    // A file that is missing or cannot be decoded for this version stops here, before any state
    // changes.
    const std::optional<replay::Recording> recording =
        bytes ? replay::decode(*bytes, m_ctx.localVersion) : std::nullopt;
    if (!recording) {
        say(replay::refusedLine);
        return;
    }
    ReplayRequest& watch = m_ctx.replayRequest;
    watch.pending = true;
    watch.path = path;
    // The replay screen goes back to this page. stepFadingOut starts ScreenReplay while pending is
    // set.
    watch.returnPage = page;
    watch.firstLevel = std::min(firstLevel, recording->levels.size() - 1);
    startLeaving();
}

void Menu::startLeaving()
{
    // step counts leaveStep up to stateSteps and then fades out. leaving stays true until the fade
    // ends.
    state = MenuState::Leaving;
    leaving = true;
    leaveStep = 0;
}

int Menu::playPage() const
{
    // The modes that need setting up first have pages of their own.
    switch (m_ctx.selectedMode) {
    case ScreenCourse: return PageCourseOptions;
    case ScreenWarLocal: return PageInputSelection;
    case ScreenWarNet: return PageNetworkSetup;
    default: return PageDifficulty;
    }
}

int Menu::perform(int itemIndex, bool leftButton)
{
    const MenuItem& it = currentPage()[static_cast<std::size_t>(itemIndex)];
    GameSettings& s = m_ctx.settings;
    switch (it.action) {
    case ActionOpenPage:
        // "Play" from the main menu goes to the selected mode's setup page. The same action from
        // other pages opens its parameter as it stands.
        openPage(page == PageMainMenu && it.parameter == PageDifficulty ? playPage() : it.parameter,
                 true);
        break;
    case ActionOpenPageKeepPrevious: openPage(it.parameter, false); break;
    case ActionBack: openPage(previousPage, false); break;
    case ActionStartAtDifficulty:
        // The difficulty comes from the item's position, as difficultyPage builds it.
        m_ctx.difficulty = itemIndex - 1;
        startLeaving();
        break;
    case ActionContinue: startLeaving(); break;
    case ActionRestart:
        m_ctx.restartRequested = true;
        if (m_ctx.selectedMode == ScreenCourse)
            m_ctx.course.restarted = true;
        startLeaving();
        break;
    case ActionRetryCourse:
        startLeaving();
        // Same rounds and same seed, so the retry replays the same course.
        m_ctx.course.generate(m_ctx.course.rounds, m_ctx.course.seed);
        m_ctx.restartRequested = true;
        break;
    case ActionNewCourse: newCourse(); break;
    case ActionDailyCourse:
        // Again the same day: the same course from its first level.
        m_ctx.course.generateDaily(todayUtc());
        m_ctx.restartRequested = true;
        m_dailyBest = readDailyBest(dailyBestPath());
        fetchDailyBoard();
        break;
    case ActionCourseCode: editor.beginTextEntry(LineEditor::CourseCode); break;
    case ActionRounds: changeRounds(leftButton); break;
    case ActionRedoTutorial:
        // From step 0, whatever was left of an earlier run.
        m_ctx.selectedMode = ScreenTutorial;
        // modeIndex is moved to the tutorial's place so that cycleMode then steps on from it.
        for (std::size_t i = 0; i < m_ctx.modeList.size(); ++i)
            if (m_ctx.modeList[i] == ScreenTutorial)
                m_ctx.modeIndex = static_cast<int>(i);
        m_ctx.restartRequested = true;
        startLeaving();
        break;
    case ActionMainMenu: backToMainMenu(); break;
    case ActionWatchReplay: watchReplay(); break;
    case ActionHighScoreMode: cycleScoresMode(leftButton); break;
    case ActionControlsDevice:
        controlsDevice = cycleDevice(controlsDevice, controlDevices, leftButton);
        break;
    case ActionBindControl: bindControl(it.parameter); break;
    case ActionResetControls:
        // Default controls for the keyboard and every joystick at once.
        m_ctx.controls = Controls{};
        saveControls(m_ctx);
        break;
    case ActionHighScoreDifficulty:
        // Forward adds 1 and backward adds 2, modulo 3: backward from 0 gives 2.
        m_scoresDifficulty = (m_scoresDifficulty + (leftButton ? 1 : 2)) % 3;
        m_shownScores = loadHighScores(m_ctx.settingsPrefix).list(m_scoresMode, m_scoresDifficulty);
        break;
    case ActionExit:
        m_ctx.audio.stopMenuTune();
        // -1 tells the caller to exit the game instead of staying on the menu.
        return -1;
    case ActionCycleMode: cycleMode(leftButton); break;
    case ActionSoundVolume:
        // The left button lowers the volume and the right raises it.
        leftButton ? m_ctx.audio.soundVolumeDown() : m_ctx.audio.soundVolumeUp();
        saveSettings(m_ctx);
        break;
    case ActionMusicVolume:
        leftButton ? m_ctx.audio.musicVolumeDown() : m_ctx.audio.musicVolumeUp();
        saveSettings(m_ctx);
        break;
    case ActionWindowSize: changeSize(leftButton); break;
    case ActionLockMouse: toggle(s.lockMouse); break;
    case ActionAutoPause: toggle(s.autoPause); break;
    case ActionShowMouse: toggle(s.showMouse); break;
    case ActionParticles: toggle(s.particles); break;
    case ActionSymbols: toggle(s.symbols); break;
    case ActionVsync:
        s.vsync = !s.vsync;
        m_ctx.applyVsync();
        saveSettings(m_ctx);
        break;
    case ActionSensitivity: changeSensitivity(leftButton); break;
    case ActionLanguage:
        m_ctx.languageChoice = nextLanguageChoice(m_ctx.languageChoice, leftButton);
        saveLanguage(m_ctx);
        // The choice is saved before it is applied.
        applyLanguage(m_ctx);
        break;
    case ActionInputDevice:
        s.inputDevice = cycleDevice(s.inputDevice, playerDevices, leftButton);
        // The mouse keeps the pointer's x there, the keys and sticks a
        // decaying push: one device's value would fling the next one's paddle.
        m_ctx.paddleTarget = 0.f;
        saveSettings(m_ctx);
        break;
    case ActionNetDevice:
        m_ctx.net.localDevice = cycleDevice(m_ctx.net.localDevice, playerDevices, leftButton);
        break;
    case ActionSeatDevice: {
        int& device = m_ctx.seats[static_cast<std::size_t>(it.parameter)].device;
        device = cycleDevice(device, seatDevices, leftButton);
        break;
    }
    case ActionPlayerName: editor.beginTextEntry(LineEditor::PlayerName); break;
    case ActionHostAddress: editor.beginTextEntry(LineEditor::HostAddress); break;
    case ActionConnect:
    case ActionHost:
        // Network games always play at Hard.
        m_ctx.difficulty = Hard;
        m_ctx.net.isHost = it.action == ActionHost;
        startLeaving();
        break;
    case ActionBuyUpgrade: buyUpgrade(it.parameter); break;
    case ActionHelpPage: web::openHelp(m_ctx.resourceDir); break;
    case ActionNewsletterPage: web::openPage("/signup.php"); break;
    case ActionUpdatePage:
        if (m_ctx.newerVersionAvailable)
            web::openPage("/frothlet/update.php");
        break;
    default: break;
    }
    return stay;
}

void Menu::toggle(bool& flag)
{
    flag = !flag;
    saveSettings(m_ctx);
}

void Menu::cycleMode(bool forward)
{
    const int count = static_cast<int>(m_ctx.modeList.size());
    if (count == 0)
        return;
    // Adding count - 1 steps back without a negative modulo: backward from index 0 of 7 modes
    // gives 6.
    m_ctx.modeIndex = (m_ctx.modeIndex + (forward ? 1 : count - 1)) % count;
    m_ctx.selectedMode = m_ctx.modeList[static_cast<std::size_t>(m_ctx.modeIndex)];
}

void Menu::changeSize(bool leftButton)
{
    int& index = m_ctx.settings.sizeIndex;
    // Steps through indexes 0 to 7, where 0 is the desktop size; adding 7 steps back.
    index = (index + (leftButton ? 1 : 7)) % 8;
    applyWindowSize(m_ctx);
    saveSettings(m_ctx);
}

void Menu::changeSensitivity(bool leftButton)
{
    GameSettings& s = m_ctx.settings;
    // Clamped to 0..9 without wrapping, so sensitivityTable is never read outside that range.
    s.sensitivityIndex = std::clamp(s.sensitivityIndex + (leftButton ? -1 : 1), 0, 9);
    s.sensitivity = sensitivityTable[s.sensitivityIndex];
    saveSettings(m_ctx);
}

void Menu::changeRounds(bool leftButton)
{
    // Steps through 1..30 and wraps, so one button reaches every count.
    Course& course = m_ctx.course;
    const int span = Course::menuMaxRounds;
    const int current = std::clamp(course.rounds, Course::minRounds, span);
    // Counts are mapped to 0..span-1, stepped, and mapped back. With span 30, 30 forward gives (29
    // + 1) % 30 + 1 = 1, and 1 backward gives (0 + 29) % 30 + 1 = 30.
    const int next = (current - 1 + (leftButton ? 1 : span - 1)) % span + 1;
    course.generate(next, course.seed);
    m_ctx.restartRequested = true;
}

void Menu::newCourse()
{
    // The seed falls in 1..2147483646 and is never 0.
    const auto seed = static_cast<std::uint32_t>(std::rand() % 2147483646 + 1);
    m_ctx.course.generate(m_ctx.course.rounds, seed);
    m_ctx.restartRequested = true;
}

void Menu::buyUpgrade(int bit)
{
    // Each upgrade costs 3 coins, so at least 3 are needed. Buying a bit already owned costs
    // again.
    if (m_ctx.coins <= 2)
        return;
    m_ctx.upgradeBits |= bit;
    m_ctx.coins -= 3;
    std::printf("counts left %d", m_ctx.coins);
    std::fflush(stdout);
    m_coinsLine = fill(N_("Coins: %d"), {std::to_string(m_ctx.coins)});
}

void Menu::serviceNetwork()
{
    // A network game rests on a menu page between rounds: its connections
    // are kept alive meanwhile, and a lost host ends the game here too.
    NetSession& net = m_ctx.net;
    if (!net.host)
        return;
    // The session is given the context before pump so that it can reach the game's state.
    net.context = &m_ctx;
    net.pump();
    if (net.hostLost()) {
        net.close();
        // On an interactive page the main menu opens at once. Otherwise it is left in
        // requestedPage, which step opens when entering ends.
        if (state == MenuState::Interactive)
            openPage(PageMainMenu, false);
        else
            m_ctx.requestedPage = PageMainMenu;
    }
}

void Menu::backToMainMenu()
{
    if (m_ctx.selectedMode == ScreenWarNet && m_ctx.net.host) {
        // Out of a network game: say goodbye instead of timing out.
        m_ctx.net.context = &m_ctx;
        m_ctx.net.leave();
    }
    if (m_ctx.selectedMode == ScreenCourse) {
        // Leaving a course discards it: a random course of the default length replaces it.
        m_ctx.course.generateRandom(Course::defaultRounds);
        m_ctx.restartRequested = true;
    } else if (m_ctx.selectedMode == ScreenClean) {
        // The dirt layer is refilled only once it has a size, which it lacks before its first use.
        if (m_ctx.dirtLayer.getSize().x > 0) {
            m_ctx.dirtLayer.clear(sf::Color(97, 83, 48, 100));
            m_ctx.dirtLayer.setSmooth(true);
            m_ctx.dirtLayer.display();
        }
        m_ctx.cleanedPercent = 0.f;
        m_ctx.restartRequested = true;
    }
    openPage(PageMainMenu, true);
}

Menu::StepResult Menu::step()
{
    StepResult result;
    // The network and the site are serviced in every state, so connections and answers are kept up
    // through the slides and fades too.
    serviceNetwork();
    pollSite();
    m_ctx.audio.fadeStep();
    m_ctx.audio.nextTrackIfEnding();
    switch (state) {
    case MenuState::Entering:
        effects::risingBubble(particles);
        if (++enterStep >= stateSteps) {
            enterStep = 0;
            // A page asked for while the menu was away, by the replay screen or by a lost host,
            // opens as the menu arrives.
            if (m_ctx.requestedPage >= 0) {
                openPage(m_ctx.requestedPage, true);
                m_ctx.requestedPage = -1;
            }
            state = MenuState::Interactive;
            result.becameInteractive = true;
            keepDailyResult();
        }
        break;
    case MenuState::Interactive: refreshHover(); break;
    case MenuState::Leaving:
        effects::fastRisingBubble(particles);
        if (++leaveStep >= stateSteps) {
            leaveStep = 0;
            state = MenuState::FadingOut;
        }
        break;
    case MenuState::FadingOut: stepFadingOut(result); break;
    }
    particles.update();
    return result;
}

void Menu::stepFadingOut(StepResult& result)
{
    // fade climbs 23, 46, …, 253 and passes 254 on the twelfth call, so the fade lasts twelve
    // steps.
    fade += 23;
    if (fade <= 254)
        return;
    fade = 0;
    leaving = false;
    state = MenuState::Entering;
    // A replay skips the game's start: nothing is logged, and the Round Over page is not opened.
    if (m_ctx.replayRequest.pending) {
        // The replay screen asks for the page it was called from on its way back.
        m_ctx.audio.startGameMusic();
        result.startMode = ScreenReplay;
        return;
    }
    m_ctx.statistics.logEvent("start game", m_ctx.selectedMode);
    // The news of the last round is told once; the next one is another round.
    m_ctx.highScoreNews = {};
    // A game that comes back without asking for a page finds "Round Over".
    openPage(PageRoundOverMenu, true);
    m_ctx.paused = false;
    m_ctx.audio.startGameMusic();
    result.startMode = m_ctx.selectedMode;
}

bool Menu::pictureStill() const
{
    // Returns true only when nothing moves on the menu: it is interactive, not fading, has no
    // emitter, and has no particle within a 1024 by 768 area widened by one pixel plus the
    // particle's size.
    if (state != MenuState::Interactive || fade > 0 || particles.emitterCount() > 0)
        return false;
    for (int i = 0; i < particles.particleCount(); ++i) {
        const Particle& p = particles.particle(i);
        if (p.x + p.size + 1.f > 0.f && p.x - 1.f < 1024.f && p.y + p.size + 1.f > 0.f && p.y - 1.f < 768.f)
            return false;
    }
    return true;
}
