// The game in the player's language. Every text a player reads is written in
// English in the code and looked up, as it is drawn, in the message catalogue
// of the chosen language ("resources/LANG.mo", compiled from po/LANG.po
// by GNU gettext's msgfmt). A text the catalogue lacks is drawn in English.
// Diagnostic lines on standard output never go through here: they are the
// game's log and stay English.
//
// Texts kept in tables are marked with N_() so that xgettext finds them; the
// drawing code translates them with tr(). Texts with numbers or names in
// them are formats with %s and %d, filled after translation by fill().
#pragma once

#include <array>
#include <initializer_list>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <SFML/System/String.hpp>

// Marks a text for the catalogues without translating it.
constexpr const char* N_(const char* english)
{
    return english;
}

// One language's texts: English text to translated text.
struct Catalogue {
    std::unordered_map<std::string, std::string> messages;
    // The translated text, or nullptr when the catalogue has none.
    const std::string* find(std::string_view english) const;
};

// Reads a compiled catalogue (GNU .mo, either byte order). Answers nothing
// for a file that is not one or whose tables point outside it; an entry
// whose translation is empty, is not valid UTF-8 or has other placeholders
// than its English text is left out (its English text shows).
std::optional<Catalogue> parseMo(std::string_view bytes);
// No catalogue of ours is larger.
inline constexpr std::size_t largestCatalogue = 8u << 20;

// The placeholders of a format in order ("%s", "%d"; "%%" and a lone "%"
// as in "80% of" are none).
std::string placeholdersOf(std::string_view format);

// Replaces each %s or %d of a format in turn with the next argument and
// "%%" with "%"; a placeholder without an argument becomes nothing.
std::string fill(std::string_view format, std::initializer_list<std::string_view> args);

// The languages the game ships, by code and by their own names.
struct Language {
    const char* code;
    const char* name;
};
inline constexpr std::array<Language, 7> shippedLanguages = {{
    {"de", "Deutsch"},
    {"fr", "Fran\xc3\xa7" "ais"},
    {"es", "Espa\xc3\xb1ol"},
    {"pt_BR", "Portugu\xc3\xaas (Brasil)"},
    {"it", "Italiano"},
    {"pl", "Polski"},
    {"ru", "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9"},
}};
// The shipped language a locale name stands for ("de_AT.UTF-8" -> "de",
// "pt_BR" -> "pt_BR", "pt_PT" -> "pt_BR"); empty for English, "C", "POSIX"
// or a language the game does not speak.
std::string shippedLanguageOf(std::string_view locale);
// The language the system asks for, from the variables as gettext reads
// them: LANGUAGE (a list, first spoken one wins), then LC_ALL, LC_MESSAGES
// and LANG. `lookup` answers a variable's value or nullptr.
std::string languageFromEnvironment(const char* (*lookup)(const char*));

// "language.cfg" beside the settings: the language the player chose on the
// "Language" item, one line "language CODE"; no file, or a code the game
// does not ship, follows the system.
inline constexpr const char languageFileName[] = "language.cfg";
std::string readLanguageChoice(std::istream& in);
std::string formatLanguageChoice(std::string_view code);
// The code after `code` in the item's cycle: the system's choice (empty),
// then the shipped languages; backwards with `forward` false.
std::string nextLanguageChoice(std::string_view code, bool forward);

// The catalogue the game draws with; English when none is set.
void useCatalogue(std::string language, Catalogue catalogue);
const std::string& activeLanguage();

// The text in the active language (the English text when it has none).
std::string tr(std::string_view english);
// A text made from a format and names or numbers ("*** Ann has joined.",
// "Button 3") in the active language: the text itself when the catalogue
// has it, else the format with the most literal text that it was made
// from, translated and filled with the same parts (themselves translated
// when `translateParts`: a key's name, not a player's); else the text
// unchanged.
std::string trComposed(std::string_view text, bool translateParts = true);
// The same as a drawable string.
sf::String trText(std::string_view english);
// UTF-8 text as a drawable string.
sf::String utf8Text(std::string_view text);
