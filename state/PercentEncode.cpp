/*
 * Encodes byte by byte: unreserved characters and those in alsoPlain are copied, and every other
 * byte becomes "%" and two uppercase hex digits, so a space gives "%20".
 */
#include "state/PercentEncode.h"

#include <cstring>

std::string percentEncoded(const std::string& text, const char* alsoPlain)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Without c != 0, strchr would find alsoPlain's terminator and copy a zero byte as plain.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || (c != 0 && std::strchr(alsoPlain, ch) != nullptr);
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
