#include "platform/CodePage.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>
#include <unordered_map>

namespace codepage {
namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts one unit; false when iconv refuses it.
    bool Convert(std::string_view in, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[16];
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0)
            return false;
        out.assign(buf, dst);
        return true;
    }

private:
    iconv_t cd_;
};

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

// The 256 byte values in UTF-8, read once from iconv, and the way back.
struct Tables {
    std::array<std::string, 256> toUtf8;
    std::unordered_map<std::string, char> fromUtf8;

    Tables() {
        Iconv cv("UTF-8", "WINDOWS-1250");
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            std::string u;
            if (!cv.Convert(std::string_view(&byte, 1), u)) {
                u.clear();
                AppendUtf8(u, static_cast<char32_t>(b));
            }
            toUtf8[b] = u;
            fromUtf8.emplace(u, byte);
        }
    }
};

const Tables& GetTables() {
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
    for (char c : bytes)
        out += t[static_cast<unsigned char>(c)];
    return out;
}

std::string Utf8ToCp1250(std::string_view utf8) {
    const auto& t = GetTables().fromUtf8;
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        std::size_t n = Utf8Length(lead);
        if (i + n > utf8.size()) n = utf8.size() - i;
        const auto it = t.find(std::string(utf8.substr(i, n)));
        out += it != t.end() ? it->second : '?';
        i += n;
    }
    return out;
}

} // namespace codepage
