// The player's keys and buttons in "controls.cfg": the game's own by
// default, read back as written, and every value out of range or unreadable
// kept at its default instead.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "state/Controls.h"

namespace {

// Wraps the text in a stream, so each case reads a string just as readControlsText would read the
// file.
Controls read(const std::string& text)
{
    std::istringstream in(text);
    return readControlsText(in);
}

}  // namespace

TEST(Controls, TheDefaultsAreTheGamesOwnKeysAndWhatIsWrittenReadsBack)
{
    // Empty text overrides nothing, so what it reads back is the default set.
    const Controls defaults = read("");
    EXPECT_EQ(defaults.keys.left, sf::Keyboard::Left);
    EXPECT_EQ(defaults.keys.right, sf::Keyboard::Right);
    // Checked through keyMatches rather than equality, so it holds whichever Control key the
    // default stores.
    EXPECT_TRUE(keyMatches(defaults.keys.throwKey, sf::Keyboard::RControl)) << "either Control throws";
    EXPECT_EQ(defaults.keys.pause, sf::Keyboard::Space);
    // Index 3 is the fourth joystick, the one a "joy4" line sets, since "joy2" lines land in index
    // 1.
    EXPECT_EQ(defaults.joysticks[3], (JoystickControls{0, -1, sf::Joystick::X, false}));
    EXPECT_FALSE(keyboardClash(defaults.keys));

    Controls chosen;
    chosen.keys = {sf::Keyboard::A, sf::Keyboard::D, sf::Keyboard::Space, sf::Keyboard::P};
    chosen.joysticks[2] = {5, 7, sf::Joystick::PovX, true};
    // Formatting and then reading must give back every field changed above, so a setting that
    // formatControlsText leaves out or readControlsText skips makes this fail.
    EXPECT_EQ(read(formatControlsText(chosen)), chosen);
}

TEST(Controls, ValuesOutOfRangeOrUnreadableKeepTheirDefaults)
{
    // Each line is read alone over the defaults; the lambdas build a default Controls with the one
    // field that line may change.
    const struct {
        const char* line;
        Controls expected;
    } cases[] = {
        {"key.throw 57\n", [] { Controls c; c.keys.throwKey = sf::Keyboard::Space; return c; }()},
        {"key.throw 101\n", Controls{}},  // past the last key
        {"key.left -1\n", Controls{}},
        {"key.pause 36\n", Controls{}},  // Escape always pauses and cancels; never bound
        {"key.right 7x\n", Controls{}},
        {"joy2.throw 31\n", [] { Controls c; c.joysticks[1].throwButton = 31; return c; }()},
        {"joy2.throw 32\n", Controls{}},
        {"joy1.pause -2\n", Controls{}},
        {"joy4.axis 8\n", Controls{}},
        {"joy4.reversed 2\n", Controls{}},
        {"joy5.throw 3\nsomething else\n\n", Controls{}},
    };
    // As the cases show, 31 is the highest joystick button accepted and 32 is refused, "7x" is
    // refused rather than read as 7, and a "joy5" line, an unknown line and blank lines change
    // nothing.
    for (const auto& c : cases)
        EXPECT_EQ(read(c.line), c.expected) << c.line;
}

TEST(Controls, TwoActionsOnOneKeyOrButtonClashAndModifiersCountBothSides)
{
    KeyboardControls keys;
    // The default pause key is Space, so moving throw onto it is enough for a clash.
    keys.throwKey = sf::Keyboard::Space;
    EXPECT_TRUE(keyboardClash(keys)) << "throw and pause on Space";
    // Asked which action other than KeyThrow already holds Space, it answers KeyPause.
    EXPECT_EQ(keyActionBoundTo(keys, sf::Keyboard::Space, KeyThrow), KeyPause);
    keys.pause = sf::Keyboard::RControl;
    keys.throwKey = sf::Keyboard::LControl;
    EXPECT_TRUE(keyboardClash(keys)) << "the two Control keys are one";
    keys.pause = sf::Keyboard::P;
    EXPECT_FALSE(keyboardClash(keys));

    JoystickControls joy;
    EXPECT_FALSE(joystickClash(joy)) << "no pause button";
    joy.pauseButton = 0;
    // Pause on button 0 clashes with an action the default already has on that button.
    EXPECT_TRUE(joystickClash(joy));
}
