/*
 * Trims, counts, cuts, checks and converts text byte by byte, with no locale and no state kept
 * between calls. Counting and cutting take every byte that is not a UTF-8 continuation byte as the
 * start of a character, so their results are meaningful only for well-formed text, which
 * IsValidUtf8 can establish beforehand. CutToCapacity refines the result of CutToChars, and
 * Utf16ToUtf8 pairs surrogates itself before it hands code points to AppendUtf8.
 */
#include "platform/Text.h"

namespace text {
namespace {
bool IsTrimmed(char c) {
    // Without the cast, where char is signed, the bytes of multi-byte characters would be negative
    // and be trimmed as if they were blanks.
    return static_cast<unsigned char>(c) <= 32;
}
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Encodes the value as given, without refusing surrogates or values beyond U+10FFFF; the caller
// must filter those. U+20AC, for example, becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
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
        // Here i is the first byte of the first character that no longer fits, so the cut never
        // splits a sequence. Capacity 0 gives an empty string.
        if (chars == capacity) return std::string(utf8.substr(0, i));
        ++chars;
    }
    return std::string(utf8);
}

std::string CutToCapacity(std::string_view utf8, std::size_t capacity) {
    std::string cut = CutToChars(utf8, capacity);
    // The sizes differ only when something was cut off; a text that fits keeps its trailing
    // blanks.
    if (cut.size() < utf8.size())
        while (!cut.empty() && IsTrimmed(cut.back()))
            cut.pop_back();
    return cut;
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The range of the second byte depends on the first: that excludes the longer forms of shorter
        // sequences, the surrogates (ED A0..BF) and everything beyond U+10FFFF (F4 90.., F5..).
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The length test comes first, so the reads at p[i + 1] and beyond stay inside the bytes;
        // n - i cannot wrap, since i < n here.
        if (n - i < length || p[i + 1] < low || p[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k)
            if (!IsContinuation(static_cast<char>(p[i + k]))) return false;
        i += length;
    }
    return true;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    constexpr char32_t replacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t next = unit(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // D83D DE00, for example, gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The
                // extra step of 2 skips the second half of the pair.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A high surrogate without its partner uses up only its own unit, so the unit after it is
        // still decoded for itself.
        AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? replacement : u);
    }
    if (i < bytes.size()) AppendUtf8(out, replacement);
    return out;
}

} // namespace text
