/*
 * Both public functions walk the text through the same length check, so IsXmlSafe accepts exactly
 * what XmlSafe would leave alone: one copies whole sequences and puts "?" for a byte that starts
 * none, the other stops at the first such byte.
 */
#include "platform/xml/SafeText.h"

namespace platform::xml {

namespace {

// Length of the valid UTF-8 sequence at s[i] of a character that XML 1.0 can hold, or 0.
std::size_t XmlCharLength(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') ? 1 : 0;
    std::size_t n;
    char32_t cp;
    // 0xC0 and 0xC1 could begin only overlong forms, and 0xF5 upwards only code points above
    // 0x10FFFF, so these count as no lead byte.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, cp = c & 0x07;
    else
        return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // E0 80 AF has well-shaped bytes but decodes to 0x2F, below 0x800, and is refused here.
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return 0;
    return n;
}

} // namespace

std::string XmlSafe(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = XmlCharLength(s, i);
        if (n == 0) {
            out += '?';
            // Stepping a single byte keeps a good character behind a broken lead: C3 41 becomes
            // "?A".
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

bool IsXmlSafe(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = XmlCharLength(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

} // namespace platform::xml
