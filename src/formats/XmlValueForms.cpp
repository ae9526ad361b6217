/*
 * Converts attribute strings to dates and numbers and back, keeping no state between calls. The
 * parsers walk a position through the text and succeed only when it ends exactly at the text's
 * length, so stray characters fail the whole read. ReadPeriod rebuilds its text as a dotted date
 * and ReadWeeklyHours unifies the separators first, so each rests on one strict parser.
 */
#include "formats/XmlValueForms.h"

#include <charconv>
#include <string>
#include <system_error>

#include "platform/Text.h"

namespace xmlforms {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads 1 to `maxDigits` digits at text[pos]; advances pos.
bool ReadNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits, int& value) {
    const std::size_t start = pos;
    value = 0;
    while (pos < text.size() && IsDigit(text[pos]) && pos - start < maxDigits)
        value = value * 10 + (text[pos++] - '0');
    // A further digit after the limit fails the read: "20051" with a limit of 4 stops at '1' and
    // gives false.
    return pos > start && (pos == text.size() || !IsDigit(text[pos]));
}

// Characters [first, first + count) of UTF-8 text (fewer where the text is shorter).
std::string_view Chars(std::string_view utf8, std::size_t first, std::size_t count) {
    // Counts are in characters but substr takes bytes, so the byte length of the skipped part is
    // the offset; an accented letter takes two bytes.
    const std::size_t from = text::CutToChars(utf8, first).size();
    const std::string_view rest = utf8.substr(from);
    return rest.substr(0, text::CutToChars(rest, count).size());
}

} // namespace

bool ReadDottedDate(std::string_view text, TDateTime& date) {
    std::size_t pos = 0;
    int y, m, d;
    // The year has exactly four digits: a shorter one ("03.02.01") is no date, never the year 3.
    if (!ReadNumber(text, pos, 4, y) || pos != 4 || pos >= text.size() || text[pos++] != '.') return false;
    // The bounds test must come before text[pos++], or "2005.8" would be read past its end.
    if (!ReadNumber(text, pos, 2, m) || pos >= text.size() || text[pos++] != '.') return false;
    if (!ReadNumber(text, pos, 2, d)) return false;
    if (pos < text.size() && text[pos] == '.') ++pos;
    if (pos != text.size()) return false;
    return platform::TryEncodeDate(y, m, d, date);
}

bool ReadPeriod(std::string_view text, TDateTime& period) {
    // "200508" becomes "2005.08.01"; a bare "2005" becomes "2005..01", which fails for want of a
    // month digit.
    std::string dotted(Chars(text, 0, 4));
    dotted += '.';
    dotted += Chars(text, 4, 2);
    dotted += ".01";
    return ReadDottedDate(dotted, period);
}

std::string WritePeriod(TDateTime period) {
    int y, m, d;
    platform::DecodeDate(period, y, m, d);
    char buf[16];
    auto two = [](char* p, int v) {
        p[0] = static_cast<char>('0' + v / 10);
        p[1] = static_cast<char>('0' + v % 10);
    };
    // Century and remainder are written apart to keep leading zeros: 170 gives "01" and "70".
    two(buf, y / 100 % 100);
    two(buf + 2, y % 100);
    two(buf + 4, m);
    return std::string(buf, 6);
}

bool ReadDecimal(std::string_view text, char decimalSeparator, double& value) {
    // Check the notation first; from_chars alone would also take "inf", "nan" and hexadecimal forms.
    std::string plain;
    plain.reserve(text.size());
    std::size_t pos = 0;
    bool negative = false;
    // The sign stays out of `plain`, as from_chars takes no leading '+'; a minus is applied to the
    // result.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    std::size_t digits = 0;
    while (pos < text.size() && IsDigit(text[pos]))
        plain += text[pos++], ++digits;
    if (pos < text.size() && text[pos] == decimalSeparator) {
        plain += '.';
        ++pos;
        while (pos < text.size() && IsDigit(text[pos]))
            plain += text[pos++], ++digits;
    }
    // Counts both sides of the separator, so ",5" passes and a lone "," fails.
    if (digits == 0) return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        plain += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) plain += text[pos++];
        std::size_t expDigits = 0;
        while (pos < text.size() && IsDigit(text[pos]))
            plain += text[pos++], ++expDigits;
        if (expDigits == 0) return false;
    }
    if (pos != text.size()) return false;
    double result = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), result);
    // Numbers out of double's range, such as "1e999", end here with `value` untouched.
    if (ec != std::errc() || end != plain.data() + plain.size()) return false;
    value = negative ? -result : result;
    return true;
}

std::string WriteDecimal(double value, char decimalSeparator) {
    char buf[64];
    // Fifteen digits hide binary noise: 0.1 + 0.2 is written "0.3".
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string out = ec == std::errc() ? std::string(buf, end) : std::string("0");
    if (decimalSeparator != '.')
        for (char& c : out)
            if (c == '.') c = decimalSeparator;
    return out;
}

bool ReadWeeklyHours(std::string_view value, char decimalSeparator, double& hours) {
    std::string s = text::Trim(value);
    // "1.234,5" turns into two equal separators, and ReadDecimal rejects the second.
    for (char& c : s)
        if (c == '.' || c == ',') c = decimalSeparator;
    return ReadDecimal(s, decimalSeparator, hours);
}

std::string WriteWeeklyHours(double hours) {
    return WriteDecimal(hours, '.');
}

} // namespace xmlforms
