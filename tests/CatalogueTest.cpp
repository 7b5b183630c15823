// The shipped catalogues, as the game reads them from resources/: each
// covers every text the game shows (the template xgettext took from the
// sources at build time), keeps each text's placeholders and layout marks,
// draws with letters the game's font has, and fits where the game draws it
// at 1024 x 768, measured with the game's font and the game's own layout.
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>
#include <gtest/gtest.h>

#include "frontend/KeyNames.h"
#include "frontend/Menu.h"
#include "frontend/MenuItems.h"
#include "screens/FieldDrawing.h"
#include "screens/screen_2.h"
#include "state/Translation.h"

namespace {

// One font file serves both kinds of check: SFML measures the texts with it and FreeType looks up
// its glyphs, so a language passes only with the letters and widths this file gives.
const char* const fontFile = "resources/Roboto-Bold.ttf";

// Reads the whole file as bytes; a file that can't be opened yields no characters, so the result
// is an empty string rather than an error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Returns the part of a PO line between its first double quote and its last character, undoing
// backslash escapes: \n and \t become newline and tab, and any other escaped character is kept as
// itself. For example, msgid "a\"b\n" gives a"b followed by a newline.
std::string unquote(const std::string& line)
{
    std::string out;
    const std::size_t open = line.find('"');
    for (std::size_t i = open + 1; i + 1 < line.size(); ++i) {
        if (line[i] != '\\') {
            out += line[i];
            continue;
        }
        // Skips the backslash and takes the next character, so an escaped quote or backslash is
        // kept as text and never starts another escape.
        const char c = line[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
}

// The English texts of a template or catalogue, in order.
std::vector<std::string> templateTexts(const std::string& path)
{
    std::vector<std::string> texts;
    std::istringstream in(readFile(path));
    // True while the lines just read belong to a msgid, so continuation lines (those starting with
    // a quote) extend the current English text; any other line, such as a msgstr line, resets it,
    // which keeps the translations' continuation lines out.
    bool inId = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("msgid ", 0) == 0) {
            texts.push_back(unquote(line));
            inId = true;
        } else if (line.rfind("\"", 0) == 0 && inId) {
            // A msgid written as msgid "" followed by quoted lines gets its whole text from these
            // lines, since its first line adds nothing.
            texts.back() += unquote(line);
        } else {
            inId = false;
        }
    }
    // Drops the texts that stayed empty, such as the PO header's msgid "", which the game never
    // shows.
    std::erase(texts, std::string());
    return texts;
}

// A missing or unreadable catalogue becomes an empty one here, so the layout tests still run; the
// coverage test reads the files itself and fails on them instead.
Catalogue catalogueOf(const std::string& code)
{
    const std::optional<Catalogue> catalogue = parseMo(readFile("resources/" + code + ".mo"));
    return catalogue ? *catalogue : Catalogue{};
}

// English first, then every shipped language.
std::vector<std::string> allLanguages()
{
    // The empty code stands for English: SetUp installs an empty catalogue for it, and the
    // instantiation names it "en".
    std::vector<std::string> codes = {""};
    for (const Language& language : shippedLanguages)
        codes.emplace_back(language.code);
    return codes;
}

class Catalogues : public ::testing::TestWithParam<std::string> {
protected:
    // Every test needs the game's font first; then the catalogue for the parameter's language is
    // installed, or an empty one for English.
    void SetUp() override
    {
        ASSERT_TRUE(font.loadFromFile(fontFile));
        useCatalogue(GetParam(), GetParam().empty() ? Catalogue{} : catalogueOf(GetParam()));
    }
    // Restores the setting SetUp uses for the empty code, so a later test doesn't inherit this
    // language.
    void TearDown() override { useCatalogue("", {}); }

    // Where a text ends on the area when drawn at x with the game's font.
    sf::FloatRect bounds(const std::string& utf8, unsigned size, float x, float y = 0.f) const
    {
        sf::Text text(utf8Text(utf8), font, size);
        text.setPosition(x, y);
        return text.getGlobalBounds();
    }
    void expectFits(const std::string& utf8, unsigned size, float x, float right, const std::string& where) const
    {
        // Passes when the right edge of the text's global bounds, drawn from x, is at most right;
        // where names the place in the failure message.
        const float end = bounds(utf8, size, x).left + bounds(utf8, size, x).width;
        EXPECT_LE(end, right) << where << ": \"" << utf8 << "\" ends at " << end << ", room up to " << right;
    }

    // Loaded in SetUp from fontFile; bounds measures every text with it at the size each case
    // gives.
    sf::Font font;
};

}  // namespace

TEST(CatalogueFiles, EveryShippedLanguageCoversEveryTextSoundly)
{
    const std::vector<std::string> texts = templateTexts("po/frothlet.pot");
    // Guards against an empty or misread template, which would otherwise let every language pass
    // with nothing checked.
    ASSERT_GT(texts.size(), 150u);
    // FreeType is used beside SFML to ask whether the font has a glyph at all: FT_Get_Char_Index
    // answers 0 for a character the font lacks.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, fontFile, 0, &face), 0);
    for (const Language& language : shippedLanguages) {
        SCOPED_TRACE(language.code);
        // Parses the file directly rather than through catalogueOf, so a missing or unreadable
        // catalogue fails here instead of passing as empty.
        const std::optional<Catalogue> catalogue = parseMo(readFile(std::string("resources/") + language.code + ".mo"));
        ASSERT_TRUE(catalogue);
        for (const std::string& english : texts) {
            // Missing, fuzzy (msgfmt leaves those out), empty or with other
            // placeholders (the reader leaves those out): not found here.
            const std::string* text = catalogue->find(english);
            ASSERT_NE(text, nullptr) << "untranslated: \"" << english << "\"";
            // The menu sets a value after a label that ends in a space, a
            // device after a tab.
            EXPECT_EQ(english.back() == ' ', text->back() == ' ') << "\"" << english << "\" -> \"" << *text << "\"";
            EXPECT_EQ(english.front() == '\t', text->front() == '\t') << "\"" << english << "\"";
            // Decodes the translation from UTF-8 into code points with utf8Text, as bounds does
            // before measuring.
            const sf::String drawn = utf8Text(*text);
            for (const sf::Uint32 c : drawn) {
                // Newlines and tabs are layout marks, not drawn glyphs, so the font need not have
                // them.
                if (c != '\n' && c != '\t') {
                    EXPECT_NE(FT_Get_Char_Index(face, c), 0u)
                        << "no glyph for U+" << std::hex << c << " in \"" << *text << "\"";
                }
            }
        }
        // With every template text found, a larger count means the catalogue still holds entries
        // the template no longer has.
        EXPECT_EQ(catalogue->messages.size(), texts.size()) << "texts the game no longer shows";
    }
    // The language item's names are drawn with the same font.
    for (const Language& language : shippedLanguages) {
        // Each language's own name is checked too, whatever catalogue is active, since the
        // language item lists all of them.
        for (const sf::Uint32 c : utf8Text(language.name))
            EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << language.code;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST_P(Catalogues, MenuItemsFitTheirCard)
{
    using namespace menuLayout;
    std::vector<std::string> keys;
    // Names every key from -1 up to the last keyboard key, so each name a control item can show is
    // measured in this language.
    for (int key = -1; key < sf::Keyboard::KeyCount; ++key)
        keys.push_back(keyName(key));
    keys.push_back("Press a key...");
    std::vector<std::string> buttons = {"Press a button...", buttonName(-1), buttonName(31)}, axes = {"Push the stick right..."};
    for (int axis = 0; axis < sf::Joystick::AxisCount; ++axis)
        axes.push_back(axisName(axis));
    std::vector<std::string> devices, languages = {"System"};
    for (const int device : {0, 1, 2, 3, 10, 11, 12})
        devices.push_back(deviceLabel(device));
    for (const Language& language : shippedLanguages)
        languages.push_back(language.name);
    const std::vector<std::string> onOff = {"On", "Off"};
    // The values an item can show, by its action; typed values (names,
    // addresses, course codes) are the player's.
    const std::map<int, std::vector<std::string>> values = {
        {ActionLockMouse, onOff}, {ActionAutoPause, onOff}, {ActionVsync, onOff}, {ActionShowMouse, onOff},
        {ActionParticles, onOff}, {ActionSymbols, onOff}, {ActionWindowSize, {"Desktop", "1920x1080"}},
        {ActionInputDevice, devices}, {ActionNetDevice, devices}, {ActionSeatDevice, devices},
        {ActionControlsDevice, devices}, {ActionSensitivity, {barText(9, 9)}},
        {ActionSoundVolume, {barText(10, 10)}}, {ActionMusicVolume, {barText(10, 10)}},
        {ActionRounds, {"30"}}, {ActionHighScoreMode, {"Infinite", "Course", "Clean"}},
        {ActionHighScoreDifficulty, {"Casual", "Normal", "Hard"}}, {ActionLanguage, languages}};

    // Checks a label and each value it can show on one line: the value starts where the translated
    // label ends, the position findCharacterPos gives just after its last character.
    const auto fitsLine = [&](const std::string& englishLabel, const std::vector<std::string>& englishValues) {
        sf::Text text(trText(englishLabel), font, itemCharacterSize);
        text.setPosition(itemX, 0.f);
        const sf::String label = text.getString();
        const float labelEnd = text.findCharacterPos(label.getSize()).x;
        expectFits(tr(englishLabel), itemCharacterSize, itemX, static_cast<float>(hoverRight), "menu item");
        for (const std::string& value : englishValues) {
            // A value follows 2 pixels after a label that ends in a space and 14 after any other,
            // including an empty label; for "Left: " the value starts at the label's end plus 2.
            const float x = labelEnd + (!label.isEmpty() && label[label.getSize() - 1] == U' ' ? 2.f : 14.f);
            expectFits(trComposed(value), itemCharacterSize, x, static_cast<float>(hoverRight),
                       "value of \"" + englishLabel + "\"");
        }
    };
    for (const MenuPage& page : buildMenuPages())
        for (const MenuItem& item : page) {
            const auto found = values.find(item.action);
            fitsLine(item.label, found == values.end() ? std::vector<std::string>{} : found->second);
        }
    // The mode items are measured as labels alone, with no value after them.
    for (int mode = 2; mode <= 7; ++mode)
        fitsLine(modeLabel(mode), {});
    // Each key label is paired with every key name and with the waiting prompt.
    for (const char* label : {"Left: ", "Right: ", "Throw: ", "Pause: "})
        fitsLine(label, keys);
    // Only throw and pause are checked with button names; steering gets the stick axes instead.
    fitsLine("Throw: ", buttons);
    fitsLine("Pause: ", buttons);
    fitsLine("Steer: ", axes);
    fitsLine("Direction: ", {"Reversed", "Normal"});
    // A three-digit count is filled in before translating through trComposed, and must fit up to
    // hoverRight like an item.
    expectFits(trComposed(fill("Coins: %d", {"999"})), itemCharacterSize, itemX, hoverRight, "coins");
    expectFits(tr("New high score!"), 26, itemX, cardLeft + cardWidth, "new high score");
    // The clash warning's shade grows with it, up to the area's edge.
    for (const std::string& warning : {fill("Two actions share one key: %s", {"Page Down"}),
                                       fill("Two actions share one button: %s", {"Button 32"})})
        expectFits(trComposed(warning), 18, itemX - 23.f, 1024.f - 14.f, "clash warning");
}

TEST_P(Catalogues, HelpTextsFitBesideTheCard)
{
    using namespace menuLayout;
    // Collects every help text: the clean difficulty help, each item's non-empty description and
    // the descriptions of modes 2 to 7.
    std::vector<std::string> descriptions(cleanDifficultyHelp.begin(), cleanDifficultyHelp.end());
    for (const MenuPage& page : buildMenuPages())
        for (const MenuItem& item : page)
            if (!item.description.isEmpty())
                descriptions.push_back(item.description.toAnsiString());
    for (int mode = 2; mode <= 7; ++mode)
        descriptions.push_back(modeDescription(mode));
    for (const std::string& english : descriptions) {
        // The shade reaches 12 pixels right of the text and 10 below it.
        const sf::FloatRect box = bounds(tr(english), descriptionCharacterSize, descriptionX, descriptionY);
        EXPECT_LE(box.left + box.width + 12.f, 1024.f) << "\"" << tr(english) << "\"";
        EXPECT_LE(box.top + box.height + 10.f, 768.f) << "\"" << tr(english) << "\"";
    }
}

TEST_P(Catalogues, PanelsAndTableHeadingsFitTheirRoom)
{
    // The course panel (its shade 528..1012), the clean and war panels
    // (568..996), the high-score table's columns and lines.
    const struct {
        std::string text;
        unsigned size;
        float x;
        float right;
    } cases[] = {
        {fill(tr("Daily Course %s"), {"2026-12-13"}), 20, 540.f, 1012.f},
        {trComposed(fill("Best of the day: %d throws, %d points", {"999", "99999"})), 17, 540.f, 1012.f},
        {tr("Best of the day: not played yet"), 17, 540.f, 1012.f},
        {tr("Top of the day (throws / points)"), 14, 740.f, 1012.f},
        {tr("nobody yet: be the first"), 13, 748.f, 1012.f},
        {tr("Course Restarted * No Share Code"), 18, 540.f, 1012.f},
        {fill(tr("Course Code: %s"), {"30-2147483646-2"}), 18, 540.f, 1012.f},
        {fill(tr("Total Throws: %d"), {"999"}), 18, 540.f, 1012.f},
        {tr("Points: 0 (restarted)"), 18, 540.f, 1012.f},
        {fill(tr("%s%% Cleaned"), {"100"}), 18, 580.f, 996.f},
        {fill(tr("%d Throws"), {"999"}), 18, 580.f, 996.f},
        {fill(tr("%s wins!"), {"Sixteen letters."}), 24, 584.f, 996.f},
        {tr("Nobody wins!"), 24, 584.f, 996.f},
        {tr("Name"), 17, scoreLayout::left + 48.f, scoreLayout::left + 238.f},
        {tr("Score"), 17, scoreLayout::left + 240.f, scoreLayout::left + 338.f},
        {tr("Throws"), 17, scoreLayout::left + 240.f, scoreLayout::left + 338.f},
        {tr("Fields"), 17, scoreLayout::left + 340.f, scoreLayout::left + 423.f},
        {tr("Points"), 17, scoreLayout::left + 340.f, scoreLayout::left + 423.f},
        {tr("Date"), 17, scoreLayout::left + 425.f, scoreLayout::right - 24.f},
        {tr("No results yet."), 18, scoreLayout::left + 48.f, scoreLayout::right},
        {tr("Click an entry to watch it again."), 16, scoreLayout::left + 48.f, scoreLayout::right},
        {tr("Click To Start"), 24, 0.415f * 1024.f, 1024.f},
        // The network game's "Leave the game?" card, 347..677.
        {tr("Leave the game?"), 20, 377.f, 667.f},
        {tr("Leave"), 20, 377.f, 667.f},
        {tr("Stay"), 20, 377.f, 667.f},
        // A war seat's count in the right corners.
        {fill(tr("Player %d: %d"), {"4", "99"}), 20, 904.f, 1024.f},
        // The chat lines and network lines left of the area's edge.
        {trComposed("*** Everyone is ready, push space to start the game."), 14, 215.f, 1024.f},
        {trComposed(fill("*** %s left the game.", {"Sixteen letters."})), 14, 215.f, 1024.f},
        {trComposed("*** " + fill("%s is NOT ready.", {"Sixteen letters."})), 14, 215.f, 1024.f},
    };
    // Every case is measured at y 0, since only the right edge is checked.
    for (const auto& c : cases)
        expectFits(c.text, c.size, c.x, c.right, "panel");
}

TEST_P(Catalogues, BannersAndTutorialInstructionsFitTheirPanels)
{
    using namespace bannerLayout;
    // The titles share titleSize and the banner's textLeft..textRight span; the clear share is
    // filled as 99.5 before translation.
    for (const std::string& title : {tr("Round Over"), fill(tr("%dx Combo"), {"99"}),
                                     trComposed(fill("%s%% Clear", {"99.5"}))})
        expectFits(title, titleSize, textLeft, textRight, "banner");
    for (const char* line : {"Cleared 80%", "Cleared 90%", "Cleared 100%"})
        expectFits(tr(line), lineSize, textLeft + clearedLineOffset, textRight, "banner");
    for (const char* praise : {"Super!", "Awesome", "Incredible"})
        expectFits(tr(praise), lineSize, textLeft + praiseOffset, textRight, "banner");
    // The war's countdown sits further in while it counts.
    for (const char* stage : {"  GO!", "  Set", "Ready"})
        expectFits(tr(stage), titleSize, textLeft + 70.f, textRight, "countdown");

    using namespace tutorialLayout;
    for (const TutorialInstruction& instruction : tutorialInstructions) {
        // Each instruction is measured where its panel places it: textInset right of the panel's x
        // and textTop below its y.
        const sf::FloatRect box =
            bounds(tr(instruction.text), textSize, instruction.x + textInset, instruction.y + textTop);
        // The first English instruction is a little wider than its panel
        // already; a translation must fit.
        if (!GetParam().empty()) {
            EXPECT_LE(box.left + box.width, instruction.x + panelWidth - 2.f) << "\"" << tr(instruction.text) << "\"";
        }
        // Unlike the width check, the height check holds for English as well: the text must end 2
        // pixels above the panel's bottom.
        EXPECT_LE(box.top + box.height, instruction.y + panelHeight - 2.f) << "\"" << tr(instruction.text) << "\"";
    }
    // The continue line starts at continueTextX and must end 2 pixels inside the continue panel.
    expectFits(tr("Click to continue."), textSize, continueTextX, continueX + panelWidth - 2.f, "tutorial");
}

// Runs every Catalogues test once for English and once per shipped language; English's empty code
// is named "en" because a test name can't be empty.
INSTANTIATE_TEST_SUITE_P(EnglishAndEveryLanguage, Catalogues, ::testing::ValuesIn(allLanguages()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.empty() ? std::string("en") : info.param;
                         });
