/*
 * Turns a compiled gettext catalogue into a Catalogue, checking every entry against the file's
 * bounds, UTF-8 rules and its English placeholders, and picks the language to load from the
 * environment or the saved choice. useCatalogue installs one catalogue into a single
 * function-static state and splits each English format into literal pieces, most literal text
 * first. tr looks a text up whole; trComposed also matches a finished text against those pieces
 * and refills the translation with the recovered parts. Until useCatalogue runs, every lookup
 * answers the English text.
 */
#include "state/Translation.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "state/ConfigLines.h"

namespace {

// A header count above this rejects the file outright, before any entry is read.
constexpr std::uint32_t largestCount = 100000;

struct Reader {
    std::string_view bytes;
    bool swapped = false;

    std::optional<std::uint32_t> word(std::size_t at) const
    {
        // Written as two comparisons so that at + 4 is never computed and cannot wrap; fewer than
        // four bytes left answers nothing.
        if (at > bytes.size() || bytes.size() - at < 4)
            return std::nullopt;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        if (swapped)
            return std::uint32_t{p[3]} | std::uint32_t{p[2]} << 8 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[0]} << 24;
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    }

    // The string of a table's entry i: its length and offset, inside the
    // file, followed by the terminating NUL the format promises.
    std::optional<std::string_view> entry(std::uint32_t table, std::uint32_t i) const
    {
        const std::size_t at = std::size_t{table} + std::size_t{i} * 8;
        const std::optional<std::uint32_t> length = word(at);
        const std::optional<std::uint32_t> offset = word(at + 4);
        // Each table entry is two words, length then offset, 8 bytes apart. The string must end
        // strictly inside the file so the byte after it exists and can be checked for the NUL: a
        // 5-byte string at offset 90 needs a file of at least 96 bytes.
        if (!length || !offset || *offset > bytes.size() || bytes.size() - *offset <= *length ||
            bytes[std::size_t{*offset} + *length] != '\0')
            return std::nullopt;
        return bytes.substr(*offset, *length);
    }
};

// Accepts only well-formed UTF-8: no stray continuation byte, truncated sequence, overlong form,
// surrogate or code point above U+10FFFF, and no ASCII control character except newline and tab.
bool validUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            // Control characters other than a line break never belong in a text.
            if (c < 0x20 && c != '\n' && c != '\t')
                return false;
            ++i;
            continue;
        }
        if (c >= 0xc2 && c <= 0xdf) {
            extra = 1;
            code = c & 0x1fu;
        } else if (c >= 0xe0 && c <= 0xef) {
            extra = 2;
            code = c & 0x0fu;
        } else if (c >= 0xf0 && c <= 0xf4) {
            extra = 3;
            code = c & 0x07u;
        } else {
            return false;
        }
        // At least `extra` bytes must follow the lead byte. Afterwards the overlong check uses the
        // smallest code point each length may carry: E0 80 80 decodes to 0, below 0x800, and
        // fails, while C3 A9 decodes to 0xE9 and passes.
        if (s.size() - i <= static_cast<std::size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((next & 0xc0u) != 0x80u)
                return false;
            code = code << 6 | (next & 0x3fu);
        }
        const std::uint32_t least = extra == 1 ? 0x80u : extra == 2 ? 0x800u : 0x10000u;
        if (code < least || code > 0x10ffffu || (code >= 0xd800u && code <= 0xdfffu))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

struct Active {
    std::string language;
    Catalogue catalogue;
    // The formats with placeholders, as the literal pieces around them.
    struct Format {
        std::vector<std::string> pieces;  // one more than the placeholders
        std::size_t literal = 0;          // the pieces' total length
        // Points into catalogue.messages of the same Active, so it is valid only until
        // useCatalogue replaces the state.
        const std::string* translated = nullptr;
    };
    std::vector<Format> formats;
};

Active& active()
{
    static Active state;
    return state;
}

}  // namespace

const std::string* Catalogue::find(std::string_view english) const
{
    if (messages.empty())
        return nullptr;
    const auto found = messages.find(std::string(english));
    return found == messages.end() ? nullptr : &found->second;
}

// The result is compared between an English text and its translation, so a translation must keep
// the same kinds in the same order: "%d of %s" yields "%d%s", and a translation with "%s" before
// "%d" does not match.
std::string placeholdersOf(std::string_view format)
{
    std::string found;
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        const char kind = format[i + 1];
        if (kind == 's' || kind == 'd')
            found += {'%', kind};
        if (kind == 's' || kind == 'd' || kind == '%')
            ++i;
    }
    return found;
}

// Arguments beyond the placeholders are ignored; a percent sign at the very end, or before any
// other character, is copied as it stands.
std::string fill(std::string_view format, std::initializer_list<std::string_view> args)
{
    std::string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char kind = i + 1 < format.size() && format[i] == '%' ? format[i + 1] : '\0';
        if (kind == '%') {
            out += '%';
            ++i;
        } else if (kind == 's' || kind == 'd') {
            if (next != args.end())
                out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The 28 bytes cover the header words read below, so each dereferenced word is present.
std::optional<Catalogue> parseMo(std::string_view bytes)
{
    if (bytes.size() < 28 || bytes.size() > largestCatalogue)
        return std::nullopt;
    Reader reader{bytes};
    // The magic number read in little-endian order tells the byte order: its byte-swapped value
    // marks a file written the other way round.
    const std::uint32_t magic = *reader.word(0);
    if (magic == 0xde120495u)
        reader.swapped = true;
    else if (magic != 0x950412deu)
        return std::nullopt;
    // Only the major revision 0 is the format described here.
    const std::uint32_t revision = *reader.word(4);
    const std::uint32_t count = *reader.word(8);
    const std::uint32_t originals = *reader.word(12);
    const std::uint32_t translations = *reader.word(16);
    if (revision >> 16 != 0 || count > largestCount)
        return std::nullopt;
    Catalogue catalogue;
    // An entry whose string falls outside the file rejects the whole catalogue, not just that
    // entry.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::optional<std::string_view> english = reader.entry(originals, i);
        const std::optional<std::string_view> text = reader.entry(translations, i);
        if (!english || !text)
            return std::nullopt;
        // The header (empty English text), texts with a context and the
        // plural forms of a text (after a NUL) are not the game's.
        if (english->empty() || english->find('\x04') != std::string_view::npos)
            continue;
        const std::string_view singular = english->substr(0, english->find('\0'));
        const std::string_view translated = text->substr(0, text->find('\0'));
        if (singular.empty() || translated.empty() || !validUtf8(singular) || !validUtf8(translated) ||
            placeholdersOf(singular) != placeholdersOf(translated))
            continue;
        // A later entry with the same English text replaces an earlier one.
        catalogue.messages.insert_or_assign(std::string(singular), std::string(translated));
    }
    return catalogue;
}

std::string shippedLanguageOf(std::string_view locale)
{
    // "ll_CC.codeset@modifier": the language and its country decide.
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Only the part before the underscore is compared with the shipped codes, so "de_AT" gives
    // "de", while "pt_BR", which contains an underscore, is reached only through the "pt" rule
    // below.
    const std::string_view language = locale.substr(0, locale.find('_'));
    if (language.empty())
        return {};
    if (language == "pt")
        return "pt_BR";  // the one Portuguese the game speaks
    for (const Language& shipped : shippedLanguages)
        if (language == shipped.code)
            return shipped.code;
    return {};
}

std::string languageFromEnvironment(const char* (*lookup)(const char*))
{
    const auto value = [lookup](const char* name) -> std::string_view {
        const char* v = lookup(name);
        return v ? std::string_view(v) : std::string_view();
    };
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = value(name); !locale.empty())
            break;
    // As gettext does, the C locale speaks English whatever LANGUAGE says.
    if (locale == "C" || locale == "POSIX")
        return {};
    std::string_view list = value("LANGUAGE");
    while (!list.empty()) {
        const std::string_view first = list.substr(0, list.find(':'));
        // Without a further colon the rest of the list is used up; empty entries, as in "de::fr",
        // match no language and are passed over.
        list = first.size() < list.size() ? list.substr(first.size() + 1) : std::string_view();
        // English is what the game speaks without a catalogue.
        if (first == "en" || first.rfind("en_", 0) == 0)
            return {};
        if (std::string shipped = shippedLanguageOf(first); !shipped.empty())
            return shipped;
    }
    return shippedLanguageOf(locale);
}

std::string readLanguageChoice(std::istream& in)
{
    std::string choice;
    // Every "language" line is checked; the last one with a shipped code wins, and a line such as
    // "language system" leaves any earlier choice in place.
    readConfigLines(in, [&](const std::string& name, const std::string& value) {
        if (name != "language")
            return;
        for (const Language& shipped : shippedLanguages)
            if (value == shipped.code)
                choice = value;
    });
    return choice;
}

std::string formatLanguageChoice(std::string_view code)
{
    // The empty code, meaning the system's choice, is written as "system", which
    // readLanguageChoice ignores, so reading it back gives the empty code again.
    return "language " + std::string(code.empty() ? "system" : code) + "\n";
}

std::string nextLanguageChoice(std::string_view code, bool forward)
{
    // Position 0 is the system's choice and positions 1 to 7 are the shipped languages; an unknown
    // code counts as 0. Forward from "ru" (7) gives (7 + 1) % 8 = 0, the system; back from the
    // system gives (0 + 7) % 8 = 7, "ru".
    constexpr int count = static_cast<int>(shippedLanguages.size()) + 1;  // with the system's
    int at = 0;
    for (int i = 1; i < count; ++i)
        if (code == shippedLanguages[static_cast<std::size_t>(i - 1)].code)
            at = i;
    at = (at + (forward ? 1 : count - 1)) % count;
    return at == 0 ? std::string() : std::string(shippedLanguages[static_cast<std::size_t>(at - 1)].code);
}

void useCatalogue(std::string language, Catalogue catalogue)
{
    Active& state = active();
    // The catalogue is moved into the state before the formats are built, so each Format's pointer
    // refers to the string the state keeps, not to the parameter.
    state = Active{std::move(language), std::move(catalogue), {}};
    for (const auto& [english, translated] : state.catalogue.messages) {
        if (placeholdersOf(english).empty())
            continue;
        Active::Format format{{std::string()}, 0, &translated};
        // Splits the English text at each %s or %d: "*** %s has joined." gives the pieces "*** "
        // and " has joined." and a literal count of 16. "%%" adds one percent sign to the current
        // piece and counts as one literal character.
        for (std::size_t i = 0; i < english.size(); ++i) {
            const char kind = i + 1 < english.size() && english[i] == '%' ? english[i + 1] : '\0';
            if (kind == 's' || kind == 'd') {
                format.pieces.emplace_back();
                ++i;
                continue;
            }
            format.pieces.back() += english[i];
            if (kind == '%')
                ++i;
            ++format.literal;
        }
        state.formats.push_back(std::move(format));
    }
    // The formats with the most literal text first: the most particular wins.
    std::sort(state.formats.begin(), state.formats.end(),
              [](const Active::Format& a, const Active::Format& b) { return a.literal > b.literal; });
}

const std::string& activeLanguage()
{
    return active().language;
}

std::string tr(std::string_view english)
{
    const std::string* text = active().catalogue.find(english);
    return text ? *text : std::string(english);
}

namespace {

// The parts of a text between a format's pieces, when the text is made
// from it: each piece found in turn, the last one at the very end.
std::optional<std::vector<std::string_view>> partsOf(std::string_view text,
                                                     const std::vector<std::string>& pieces)
{
    if (!text.starts_with(pieces.front()))
        return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t at = pieces.front().size();
    for (std::size_t p = 1; p < pieces.size(); ++p) {
        const bool last = p + 1 == pieces.size();
        // The last piece must end the text at or after `at`; earlier pieces are searched from at +
        // 1, so the part before each holds at least one character. For "*** Ann has joined.", "
        // has joined." starts at 7, so the part is "Ann", from 4 to 7.
        const std::size_t found = last ? (text.ends_with(pieces[p]) && text.size() - pieces[p].size() >= at
                                              ? text.size() - pieces[p].size()
                                              : std::string_view::npos)
                                       : text.find(pieces[p], at + 1);
        // Every part holds something.
        if (found == std::string_view::npos || found <= at)
            return std::nullopt;
        parts.push_back(text.substr(at, found - at));
        at = found + pieces[p].size();
    }
    return parts;
}

}  // namespace

std::string trComposed(std::string_view text, bool translateParts)
{
    const Active& state = active();
    if (const std::string* whole = state.catalogue.find(text))
        return *whole;
    // The first format that the text fits is used, even when a later, less literal one would also
    // fit.
    for (const Active::Format& format : state.formats) {
        const std::optional<std::vector<std::string_view>> parts = partsOf(text, format.pieces);
        if (!parts)
            continue;
        // The translation's placeholders come in the English order.
        std::string out;
        std::size_t next = 0;
        const std::string& translated = *format.translated;
        for (std::size_t i = 0; i < translated.size(); ++i) {
            const char kind = i + 1 < translated.size() && translated[i] == '%' ? translated[i + 1] : '\0';
            if (kind == 's' || kind == 'd') {
                if (next < parts->size()) {
                    const std::string_view part = (*parts)[next++];
                    // With translateParts each part is looked up with tr, so a part that the
                    // catalogue lacks passes unchanged.
                    out += translateParts ? tr(part) : std::string(part);
                }
                ++i;
            } else {
                out += translated[i];
                if (kind == '%')
                    ++i;
            }
        }
        return out;
    }
    return std::string(text);
}

sf::String utf8Text(std::string_view text)
{
    return sf::String::fromUtf8(text.begin(), text.end());
}

sf::String trText(std::string_view english)
{
    return utf8Text(tr(english));
}
