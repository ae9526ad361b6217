/*
 * Converts text between Windows-1250 and UTF-8 through tables filled from iconv at first use.
 * Tables asks the Iconv wrapper for each byte's UTF-8 form and records the way back twice, by code
 * point and by byte sequence. Cp1250ToUtf8 is then a lookup per byte, while Utf8ToCp1250InPlace
 * copies ASCII runs in blocks and looks up the remaining characters one at a time. After the
 * tables are built iconv is no longer called.
 */
#include "platform/CodePage.h"

#include <array>
#include <cstring>
#include <vector>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <unordered_map>

namespace codepage {
namespace {

// Owns one iconv descriptor. Copying is disabled because two owners would close the same
// descriptor twice.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        // iconv_open reports failure as -1 cast to its handle type. Throwing here means the
        // destructor does not run, so the invalid handle is never closed.
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts one unit; false when iconv refuses it.
    bool Convert(std::string_view in, std::string& out) {
        // Returns the descriptor to its initial state, so that a byte refused earlier cannot
        // affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[16];
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        // Input left over counts as a refusal too. On either failure the output is left as it was.
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0)
            return false;
        out.assign(buf, dst);
        return true;
    }

private:
    iconv_t cd_;
};

// Encodes code points up to U+FFFF, which take at most three bytes; larger ones are not handled.
// 0x81 becomes C2 81: 0xC0 with the upper bits (2), then 0x80 with the lower six (1).
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point of a sequence of one to three bytes in its one valid (shortest) UTF-8 form.
bool DecodeCanonical(std::string_view u, char32_t& c) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(u[k]); };
    if (u.size() == 1 && b(0) < 0x80) {
        c = b(0);
        return true;
    }
    if (u.size() == 2 && (b(0) & 0xE0) == 0xC0 && (b(1) & 0xC0) == 0x80) {
        c = (static_cast<char32_t>(b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        // Rejects a longer form than needed: C1 81 would decode to 0x41, which fits in one byte.
        // The output is already written by then, so it means something only when the result is
        // true.
        return c >= 0x80;
    }
    if (u.size() == 3 && (b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80) {
        c = (static_cast<char32_t>(b(0) & 0x0F) << 12) | (static_cast<char32_t>(b(1) & 0x3F) << 6) |
            (b(2) & 0x3F);
        return c >= 0x800;
    }
    return false;
}

// The 256 byte values in UTF-8, read once from iconv, and the way back.
struct Tables {
    std::array<std::string, 256> toUtf8;
    std::unordered_map<std::string, char> fromUtf8;
    // The same way back by code point, for the characters of the Basic Multilingual Plane (-1: none).
    std::vector<short> fromCodePoint = std::vector<short>(0x10000, -1);

    Tables() {
        Iconv cv("UTF-8", "WINDOWS-1250");
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            std::string u;
            if (!cv.Convert(std::string_view(&byte, 1), u)) {
                u.clear();
                // A byte iconv refuses stands for the code point of the same number, which gives
                // it an entry in both directions.
                AppendUtf8(u, static_cast<char32_t>(b));
            }
            toUtf8[b] = u;
            // emplace keeps the first byte if two had the same text; the code point table below
            // follows the same rule.
            fromUtf8.emplace(u, byte);
            char32_t c;
            if (DecodeCanonical(u, c) && fromCodePoint[c] < 0) fromCodePoint[c] = static_cast<short>(b);
        }
    }
};

const Tables& GetTables() {
    // Built on the first call, and only once even with several threads. If the constructor throws,
    // the next call tries again.
    static const Tables tables;
    return tables;
}

std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1; // a stray byte stands for one unrepresentable character
}

} // namespace

std::string Cp1250ToUtf8(std::string_view bytes) {
    const auto& t = GetTables().toUtf8;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    // The cast below matters where char is signed: bytes from 0x80 up would otherwise become
    // negative indexes.
    for (char c : bytes)
        out += t[static_cast<unsigned char>(c)];
    return out;
}

void Utf8ToCp1250InPlace(std::string& text) {
    const Tables& t = GetTables();
    char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t w = 0; // every character shrinks to one byte, so the bytes written never pass those read
    for (std::size_t i = 0; i < size;) {
        std::size_t ascii = i;
        while (ascii < size && static_cast<unsigned char>(data[ascii]) < 0x80)
            ++ascii;
        if (ascii > i) {
            // Source and target may overlap, so this must be memmove. While nothing has shrunk
            // yet, w equals i and the run is already in place.
            if (w != i) std::memmove(data + w, data + i, ascii - i);
            w += ascii - i;
            i = ascii;
            if (i == size) break;
        }
        std::size_t n = Utf8Length(static_cast<unsigned char>(data[i]));
        // A sequence cut off by the end of the text is shortened to the bytes there are, so
        // nothing past the end is read.
        if (i + n > size) n = size - i;
        const std::string_view unit(data + i, n);
        char32_t c;
        char byte;
        // For C5 91 the code point is 0x151, whose table entry is 0xF5, so two bytes become one.
        // Three bytes reach at most 0xFFFF, which keeps the index inside the table.
        if (DecodeCanonical(unit, c)) {
            const short found = t.fromCodePoint[c];
            byte = found >= 0 ? static_cast<char>(found) : '?';
        } else {
            // Four-byte characters and malformed sequences come here; without an entry the whole
            // unit becomes a single "?".
            const auto it = t.fromUtf8.find(std::string(unit));
            byte = it != t.fromUtf8.end() ? it->second : '?';
        }
        // The unit views this same buffer, so it must be fully looked up before this write, which
        // may overwrite its first byte.
        data[w++] = byte;
        i += n;
    }
    text.resize(w);
}

std::string Utf8ToCp1250(std::string_view utf8) {
    std::string out(utf8);
    Utf8ToCp1250InPlace(out);
    return out;
}

} // namespace codepage
