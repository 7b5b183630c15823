// The game's own reader of compiled catalogues (GNU .mo), the texts made
// from formats, the language the system asks for and the player's choice in
// "language.cfg".
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "state/Translation.h"

namespace {

// A catalogue as msgfmt writes one: header, then the two tables of
// (length, offset) pairs, then the strings, each followed by a NUL.
std::string moFile(const std::vector<std::pair<std::string, std::string>>& entries, bool bigEndian = false)
{
    std::string out;
    const auto word = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            out += static_cast<char>((v >> shift) & 0xffu);
        }
    };
    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * count;
    std::uint32_t at = translations + 8 * count;
    std::string strings;
    std::vector<std::uint32_t> table;
    for (int side = 0; side < 2; ++side)
        for (const auto& [english, text] : entries) {
            const std::string& s = side == 0 ? english : text;
            table.push_back(static_cast<std::uint32_t>(s.size()));
            table.push_back(at);
            strings += s + '\0';
            at += static_cast<std::uint32_t>(s.size()) + 1;
        }
    word(0x950412deu);
    word(0);
    word(count);
    word(originals);
    word(translations);
    word(0);
    word(0);
    for (const std::uint32_t v : table)
        word(v);
    return out + strings;
}

const char* noVariable(const char*)
{
    return nullptr;
}

}  // namespace

TEST(Translation, ACatalogueReadsInEitherByteOrderAndKeepsOnlySoundEntries)
{
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"},
        {"Back", "Zur\xc3\xbc" "ck"},
        {"Coins: %d", "M\xc3\xbcnzen: %d"},
        {"%s wins!", "%s gewinnt!"},
        {"Throws: %d", "W\xc3\xbcrfe: %s"},  // another placeholder: left out
        {"Leave", ""},                          // untranslated: left out
        {"Stay", "Bl\xff" "eiben"},              // not UTF-8: left out
        {"Name: ", "Na\x01me: "},                // a control character: left out
        {"ctx\x04Play", "Spielen"},              // with a context: not the game's
        {std::string("\0Plays", 6), "Spielt"},  // plural forms without a singular
    };
    for (const bool bigEndian : {false, true}) {
        const std::optional<Catalogue> catalogue = parseMo(moFile(entries, bigEndian));
        ASSERT_TRUE(catalogue) << bigEndian;
        const std::map<std::string, std::string> found(catalogue->messages.begin(), catalogue->messages.end());
        const std::map<std::string, std::string> expected = {
            {"Back", "Zur\xc3\xbc" "ck"}, {"Coins: %d", "M\xc3\xbcnzen: %d"}, {"%s wins!", "%s gewinnt!"}};
        EXPECT_EQ(found, expected) << bigEndian;
    }
}

TEST(Translation, ADamagedCatalogueIsRefusedWithoutReadingOutsideIt)
{
    const std::string good = moFile({{"Back", "Zur\xc3\xbc" "ck"}, {"Play", "Spielen"}});
    ASSERT_TRUE(parseMo(good));
    EXPECT_FALSE(parseMo(""));
    EXPECT_FALSE(parseMo("not a catalogue at all, only text"));
    // Cut anywhere, the tables or strings point past the end.
    for (std::size_t size = 0; size + 1 < good.size(); ++size)
        EXPECT_FALSE(parseMo(good.substr(0, size))) << size;
    // A count or an offset out of all bounds.
    for (const std::size_t at : {8u, 12u, 16u, 28u + 4u, 28u + 16u + 4u}) {
        std::string damaged = good;
        damaged.replace(at, 4, "\xff\xff\xff\x7f");
        EXPECT_FALSE(parseMo(damaged)) << at;
    }
    std::string revised = good;
    revised[6] = 1;  // a major revision we do not know
    EXPECT_FALSE(parseMo(revised));
}

TEST(Translation, TextsMadeFromFormatsAreTranslatedWithTheirParts)
{
    EXPECT_EQ(fill("Best of the day: %d throws, %d points", {"12", "3400"}), "Best of the day: 12 throws, 3400 points");
    EXPECT_EQ(fill("%s%% Clear", {"42.5"}), "42.5% Clear");
    EXPECT_EQ(fill("Cleared 80% of %s", {}), "Cleared 80% of ");
    EXPECT_EQ(placeholdersOf("Clear 80% of the microbes, %d throws, 100%% sure, %s"), "%d%s");

    useCatalogue("de", *parseMo(moFile({{"Space", "Leertaste"},
                                         {"Two actions share one key: %s", "Zwei Aktionen auf einer Taste: %s"},
                                         {"*** %s has joined.", "*** %s ist beigetreten."},
                                         {"Best of the day: %d throws, %d points", "Tagesbester: %d W\xc3\xbcrfe, %d Punkte"},
                                         {"%s wins!", "%s gewinnt!"},
                                         {"Nobody wins!", "Niemand gewinnt!"}})));
    EXPECT_EQ(activeLanguage(), "de");
    EXPECT_EQ(tr("Space"), "Leertaste");
    EXPECT_EQ(tr("Not in the catalogue"), "Not in the catalogue");
    EXPECT_EQ(trComposed("Two actions share one key: Space"), "Zwei Aktionen auf einer Taste: Leertaste");
    // A player's name is never translated, even one that reads like a key.
    EXPECT_EQ(trComposed("*** Space has joined.", false), "*** Space ist beigetreten.");
    EXPECT_EQ(trComposed("Best of the day: 12 throws, 3400 points"), "Tagesbester: 12 W\xc3\xbcrfe, 3400 Punkte");
    // The whole text first, then the format with the most literal text.
    EXPECT_EQ(trComposed("Nobody wins!"), "Niemand gewinnt!");
    EXPECT_EQ(trComposed("Ann wins!"), "Ann gewinnt!");
    EXPECT_EQ(trComposed("Something else"), "Something else");
    EXPECT_EQ(trComposed(" wins!"), " wins!") << "a part is never empty";
    useCatalogue("", {});
    EXPECT_EQ(tr("Space"), "Space");
    EXPECT_EQ(trComposed("Two actions share one key: Space"), "Two actions share one key: Space");
}

TEST(Translation, TheSystemsLanguageFollowsGettextsOrderOfVariables)
{
    const struct {
        std::map<std::string, std::string> variables;
        const char* expected;
    } cases[] = {
        {{}, ""},
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "de_AT@euro"}}, "de"},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "de_CH.UTF-8"}}, "de"},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, ""},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de"}}, "de"},
        {{{"LANGUAGE", "sv:de:en"}}, "de"},  // the first language the game speaks
        {{{"LANGUAGE", "en:de"}, {"LANG", "de_DE.UTF-8"}}, ""},
        {{{"LANGUAGE", "de"}, {"LC_ALL", "C"}}, ""},  // the C locale speaks English
        {{{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, "de"},
        {{{"LANG", "sv_SE.UTF-8"}}, ""},
    };
    for (const auto& c : cases) {
        static const std::map<std::string, std::string>* current;
        current = &c.variables;
        const auto lookup = [](const char* name) -> const char* {
            const auto found = current->find(name);
            return found == current->end() ? nullptr : found->second.c_str();
        };
        std::string description;
        for (const auto& [name, value] : c.variables)
            description += name + "=" + value + " ";
        EXPECT_EQ(languageFromEnvironment(lookup), c.expected) << description;
    }
    EXPECT_EQ(languageFromEnvironment(noVariable), "");
}

TEST(Translation, TheChosenLanguageReadsBackAndAnythingElseFollowsTheSystem)
{
    for (const Language& language : shippedLanguages) {
        std::istringstream in(formatLanguageChoice(language.code));
        EXPECT_EQ(readLanguageChoice(in), language.code);
    }
    for (const char* text : {"", "language system\n", "language xx\n", "language de_DE\n", "language\n",
                             "languagede\n", "colour de\n"}) {
        std::istringstream in(text);
        EXPECT_EQ(readLanguageChoice(in), "") << text;
    }
    std::istringstream windows("language de\r\n");
    EXPECT_EQ(readLanguageChoice(windows), "de");

    // The item steps from the system's language through every shipped one
    // and back, either way round.
    std::string choice;
    std::vector<std::string> seen;
    do {
        choice = nextLanguageChoice(choice, true);
        seen.push_back(choice);
    } while (!choice.empty() && seen.size() <= shippedLanguages.size() + 1);
    ASSERT_EQ(seen.size(), shippedLanguages.size() + 1);
    for (std::size_t i = 0; i < shippedLanguages.size(); ++i)
        EXPECT_EQ(seen[i], shippedLanguages[i].code);
    EXPECT_EQ(nextLanguageChoice("", false), shippedLanguages.back().code);
    EXPECT_EQ(nextLanguageChoice(shippedLanguages.front().code, false), "");
}
