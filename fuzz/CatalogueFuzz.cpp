// Any bytes at all as a compiled catalogue ("resources/LANG.mo"): reading
// must never crash or read outside the bytes, and every entry it keeps must
// be one the game can draw and fill safely: UTF-8 text with the same
// placeholders as its English text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "state/Translation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<Catalogue> catalogue = parseMo(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!catalogue)
        return 0;
    for (const auto& [english, text] : catalogue->messages) {
        if (english.empty() || text.empty() || placeholdersOf(english) != placeholdersOf(text))
            __builtin_trap();
        // Filled and matched as the drawing code does it: two placeholders
        // at most take the arguments, any others become nothing.
        const std::string filled = fill(text, {"Ann", "12"});
        if (filled.size() > text.size() + 2)
            __builtin_trap();
        (void)utf8Text(filled);
    }
    useCatalogue("xx", *catalogue);
    for (const auto& [english, text] : catalogue->messages)
        (void)trComposed(fill(english, {"Ann", "12"}));
    useCatalogue("", {});
    return 0;
}
