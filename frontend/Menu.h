// What the menu screen decides, without a window: the thirteen pages, what
// every item does, the values the items show, and the four states of the
// screen (entering, interactive, leaving, fading out). The menu screen feeds
// it the pointer, clicks and typed text, steps it 60 times a second and
// draws what it holds. Everything it decides for the next game is handed
// over in GameContext.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SFML/System/String.hpp>

#include "state/RequestedPage.h"
#include "frontend/MenuItems.h"
#include "frontend/WebSite.h"
#include "world/DailyBest.h"
#include "world/HighScores.h"
#include "world/Particles.h"

struct GameContext;

// The pages by number; those a game screen may ask for are its requests.
enum MenuPageNumber : int {
    PageMainMenu = PageMain,
    PageUpgrade = 1,
    PageOptions = 2,
    PagePauseMenu = PagePause,
    PageDifficulty = 4,
    PageRoundOverMenu = PageRoundOver,
    PageInputSelection = 6,
    PageNetworkSetup = 7,
    PageCourseOptions = 8,
    PageCourseOverMenu = PageCourseOver,
    PageGraphicsOptions = 10,
    PageControllerOptions = 11,
    PageTutorialCompleteMenu = PageTutorialComplete,
    PageHighScores = 13,
    PageControls = 14,
    menuPageCount = 15,
};

// The table of the "High Scores" page, right of its items: a row per entry,
// and a click on a row with a replay watches it.
namespace scoreLayout {
constexpr float left = 450.f;
constexpr float right = 1012.f;
constexpr float headingY = 196.f;
constexpr float firstRowY = 236.f;
constexpr float rowHeight = 34.f;
// The row at a logical pointer position, or -1.
int rowAt(int x, int y, int rows);
}  // namespace scoreLayout

enum class MenuState : int { Entering = 1, Interactive = 2, Leaving = 3, FadingOut = 4 };

// The pages with their items, in page-number order.
std::vector<MenuPage> buildMenuPages();

// "\t[ joy1 ]" ... "\t[ cpu ]" for a device code; empty for any other code.
std::string deviceLabel(int device);
// `filled` bars followed by dots, `width` characters in all.
std::string barText(int filled, int width);

// In clean mode the difficulties ask for a share of the background instead:
// their descriptions, Casual to Hard.
extern const std::array<const char*, 3> cleanDifficultyHelp;

// The mode item's label and description for a mode's screen number.
std::string modeLabel(int screen);
std::string modeDescription(int screen);

class Menu {
public:
    // The screen stays where it is (what the input calls answer otherwise).
    static constexpr int stay = -100;
    static constexpr int stateSteps = 60;
    static constexpr int mainItemHighScores = 7;
    static constexpr int mainItemUpdate = 8;
    static constexpr int roundOverItemWatch = 4;

    explicit Menu(GameContext& ctx);

    // A pointer position in logical pixels; ignored while text is typed.
    void pointerMoved(int x, int y);
    // A mouse button pressed: acts on the hovered item. Answers the next
    // screen (-1: quit) or `stay`.
    int click(bool leftButton);
    // A typed character, for the line editor.
    void typed(unsigned code);
    // The window was closed.
    int closed() const { return -1; }

    // What one step changed that the screen must act on.
    struct StepResult {
        bool becameInteractive = false;  // free and show the pointer
        int startMode = stay;            // the fade is over: start this screen
    };
    StepResult step();

    // Performs an item's action as a click with that button would.
    int perform(int item, bool leftButton);

    // For drawing.
    const MenuPage& currentPage() const { return m_pages[static_cast<std::size_t>(page)]; }
    bool itemShown(int item) const;
    std::string labelOf(int item) const;
    std::string valueOf(int item) const;
    // The value is what the player typed (a name, an address, a course
    // code), never translated.
    bool valueIsTyped(int item) const;
    sf::String descriptionOf(int item) const;
    float slideOffset() const;
    std::string coinsLine() const { return m_coinsLine; }
    bool showsCoursePanel() const;
    // The line under the course panel while the course of the day is laid.
    std::string dailyBestLine() const;
    // The day's best players from the site, one line each, while the course
    // of that day is laid; empty with no site or before the site answered.
    const std::vector<std::string>& dailyBoard() const { return m_dailyBoard; }
    // The site answered for the course of the day that is laid.
    bool dailyBoardShown() const;
    bool showsCleanPanel() const;
    // Nothing on the page moves: no bubble in view, no slide or fade. The
    // picture then changes only with input and the blink of the caret while
    // a line is typed (the screen keeps the caret's time).
    bool pictureStill() const;
    // After a war round: who won and each seat's final count.
    bool showsWarPanel() const;
    // The "High Scores" page's table as it shows now, best first.
    const std::vector<HighScore>& shownScores() const { return m_shownScores; }
    int scoresMode() const { return m_scoresMode; }
    int scoresDifficulty() const { return m_scoresDifficulty; }
    // "New high score!" on the page after the round that made one.
    bool showsNewHighScore() const;

    // The "Controls" page: the device whose keys or buttons it shows, and
    // the action waiting for its new key or button (-1: none).
    int controlsDevice = 11;
    int capturing = -1;
    // A key or button pressed while the page waits for one; Escape cancels.
    void keyPressed(int key);
    void joystickButton(unsigned joystick, unsigned button);
    void joystickMoved(unsigned joystick, int axis, float position);
    // The warning under the page while two actions share a key or button.
    std::string clashWarning() const;

    int page = PageMainMenu;
    int hovered = 0;
    int hoveredScore = -1;  // the hovered row of the high-score table
    int previousPage = PageMainMenu;
    LineEditor editor;
    MenuState state = MenuState::Entering;
    bool leaving = false;
    int enterStep = 0;
    int leaveStep = 0;
    int fade = 0;
    int pointerX = 0;
    int pointerY = 0;
    ParticleSystem particles;

private:
    GameContext& m_ctx;
    std::vector<MenuPage> m_pages;
    std::string m_coinsLine;
    std::optional<DailyResult> m_dailyBest;
    int m_scoresMode = 3;
    int m_scoresDifficulty = 0;
    std::vector<HighScore> m_shownScores;
    // The site's board of the day and the finished course sent to it, both
    // fetched in the background; the frame only picks up what has arrived.
    std::unique_ptr<web::Pending> m_boardFetch;
    std::string m_boardFetchDate;
    std::vector<std::string> m_dailyBoard;
    std::string m_dailyBoardDate;
    std::unique_ptr<web::Pending> m_dailyUpload;
    std::uint32_t m_sentCourse = 0;

    void openPage(int number, bool rememberPrevious);
    void startLeaving();
    void refreshHover();
    int hiddenItem() const;
    int playPage() const;
    void commitText(const LineEditor::Committed& committed);
    void stepFadingOut(StepResult& result);

    void cycleMode(bool forward);
    void changeSize(bool leftButton);
    void changeSensitivity(bool leftButton);
    void changeRounds(bool leftButton);
    void buyUpgrade(int bit);
    void backToMainMenu();
    void serviceNetwork();
    void watchReplay();
    void watchRecording(const std::string& path, std::size_t firstLevel);
    void showHighScores();
    void cycleScoresMode(bool forward);
    void watchHighScore(int row);
    void bindControl(int action);
    void finishCapture();
    bool capturingJoystick(unsigned joystick) const;
    void newCourse();
    void toggle(bool& flag);
    std::string dailyBestPath() const;
    void keepDailyResult();
    void fetchDailyBoard();
    void sendDailyCourse();
    void pollSite();
};
