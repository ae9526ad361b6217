/*
 * Trims, counts and cuts UTF-8 text, taking each byte that is not a continuation byte as the start
 * of a character.
 */
#include "platform/Text.h"

namespace text {
namespace {
bool IsTrimmed(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be trimmed
    // as blanks.
    return static_cast<unsigned char>(c) <= 32;
}
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsTrimmed(s[b]))
        ++b;
    while (e > b && IsTrimmed(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

std::size_t CharCount(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if (!IsContinuation(c)) ++n;
    return n;
}

std::string CutToChars(std::string_view utf8, std::size_t capacity) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (IsContinuation(utf8[i])) continue;
        // Cuts only where the next character starts, so the last one kept retains all its bytes.
        if (chars == capacity) return std::string(utf8.substr(0, i));
        ++chars;
    }
    return std::string(utf8);
}

std::string CutToCapacity(std::string_view utf8, std::size_t capacity) {
    std::string cut = CutToChars(utf8, capacity);
    // Text that fitted keeps its trailing blanks.
    if (cut.size() < utf8.size())
        while (!cut.empty() && IsTrimmed(cut.back()))
            cut.pop_back();
    return cut;
}

} // namespace text
