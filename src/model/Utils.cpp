/*
 * Turns dates into text and back, cuts and splits strings, and builds report names, version texts
 * and dialog buttons. The date texts all come from WriteDateText, which writes into a caller's
 * buffer; AppendDateText and DateToText wrap it for strings, and the flag variants choose a
 * substitute when there is no date. Callers that cut pieces out by position, such as MonthText and
 * ReportFileName, depend on its four-digit year and two-digit month and day. The functions keep no
 * state between calls.
 */
#include "model/Utils.h"

#include "platform/System.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <system_error>

namespace {

// Characters [from, from + count) read as a decimal integer; 0 when they are not one.
int IntOrZero(std::string_view s) {
    int value = 0;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over here.
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole text must be consumed: "12" gives 12, while "1x", an empty text and an overflowing
    // number give 0. Callers therefore cannot tell a real zero from a failure.
    if (ec != std::errc() || ptr != last) return 0;
    return value;
}

} // namespace

TDateTime CurrentDateTime() {
    return platform::Now();
}

std::string DateToText(std::string_view separator, TDateTime date) {
    std::string out;
    out.reserve(8 + 2 * separator.size());
    AppendDateText(out, separator, date);
    return out;
}

std::string MonthText(TDateTime period) {
    // The first seven characters are the year, the one-byte separator and the month: "2024.05.17"
    // becomes "2024.05".
    return DateToText(".", period).substr(0, 7);
}

void AppendDateText(std::string& out, std::string_view separator, TDateTime date) {
    if (separator.size() > 16) { // not one the program uses: put together from the compact form
        // The empty separator keeps this nested call out of this branch, so it ends after one
        // level.
        std::string compact = DateToText("", date);
        const std::size_t n = compact.size();
        // The later position is filled first, so the earlier offset still holds. For "20240517" n
        // is 8: the separator goes in at 6, before the day, then at 4, before the month.
        out.append(compact.insert(n - 2, separator).insert(n - 4, separator));
        return;
    }
    // Room for the digits and two separators of up to 16 bytes each. The limit tested above and
    // this size must change together, since WriteDateText does not check the room it has.
    char text[24 + 2 * 16];
    out.append(text, static_cast<std::size_t>(WriteDateText(text, separator, date) - text));
}

char* WriteDateText(char* out, std::string_view separator, TDateTime date) {
    int y, m, d;
    platform::DecodeDate(date, y, m, d);
    // Always four year digits, so that every date written reads back and the compact form keeps eight.
    // Put together in place: a report's files, listings and plans write hundreds of thousands of dates.
    char year[16];
    const char* yearEnd = std::to_chars(year, year + sizeof year, y).ptr;
    // Year 987 has three digits, so one zero goes out before it and gives "0987".
    for (std::ptrdiff_t digits = yearEnd - year; digits < 4; ++digits)
        *out++ = '0';
    out = std::copy(static_cast<const char*>(year), yearEnd, out);
    for (const int n : {m, d}) {
        out = std::copy(separator.begin(), separator.end(), out);
        // Month and day get a leading zero below 10, so 5 is written as "05" and the positions
        // after the year stay fixed.
        if (n >= 0 && n < 10) *out++ = '0';
        out = std::to_chars(out, out + 16, n).ptr;
    }
    return out;
}

std::string DateTextOrEmpty(bool flag, TDateTime date) {
    return flag ? DateToText(".", date) : std::string();
}

std::string CompactDateOrBlank(bool flag, TDateTime date) {
    // Eight spaces take the place of the eight digits, so a fixed-width record keeps its columns
    // when there is no date.
    return flag ? DateToText("", date) : std::string(8, ' ');
}

std::string DateTextOrDash(bool flag, TDateTime date) {
    return flag ? DateToText(".", date) : std::string("-");
}

std::string PadRight(std::string_view text, int width, char fill) {
    if (width <= 0) return {};
    const auto w = static_cast<std::size_t>(width);
    // Width counts characters, not bytes, so an accented letter takes one place even though it has
    // two bytes in UTF-8. "AB" with width 4 and fill "_" becomes "AB__"; a width of zero or less
    // gives an empty text.
    std::string out = text::CutToChars(text, w);
    const std::size_t chars = text::CharCount(out);
    if (chars < w) out.append(w - chars, fill);
    return out;
}

int ParseCompactDate(std::string_view field, TDateTime& date, bool& hasDate) {
    // Both outputs are set before the first return, so they hold defined values on every path.
    hasDate = false;
    date = CurrentDateTime();
    const std::string s = text::Trim(field);
    // A blank or short field counts as no date, not as an error.
    if (s.size() < 8) return 0;
    const int y = IntOrZero(std::string_view(s).substr(0, 4));
    const int m = IntOrZero(std::string_view(s).substr(4, 2));
    const int d = IntOrZero(std::string_view(s).substr(6, 2));
    // IntOrZero gives 0 for unreadable digits, so "2024AB01" returns -1, and so does "00000000".
    // "20240230" has readable parts but is no real day: it returns 0 with hasDate false.
    if (y == 0 || m == 0 || d == 0) return -1;
    TDateTime value;
    if (platform::TryEncodeDate(y, m, d, value)) {
        date = value;
        hasDate = true;
    }
    return 0;
}

std::string ReportFileName(std::string_view providerCode, TDateTime period) {
    const std::string compact = DateToText("", period);
    // Provider code "AB" and May 2024 give "AB__2405.XML": the code filled to four characters,
    // then the year's last two digits and the month, cut from "20240501".
    return PadRight(providerCode, 4, '_') + compact.substr(2, 2) + compact.substr(4, 2) + ".XML";
}

namespace version_detail {

std::string FileVersionFrom(const char* fileVersion) {
    // The letter in brackets tells the two cases apart: (c) when no version was given, (a) when it
    // is empty.
    if (fileVersion == nullptr) return "~0.0.0 (c)";
    if (*fileVersion == '\0') return "~0.0.0 (a)";
    return fileVersion;
}

std::string VersionTextFrom(std::string_view fileVersion) {
    const auto parts = SplitText(fileVersion, '.', true);
    if (parts.size() < 3) return "0.0.0";
    return parts[0] + "." + parts[1] + parts[2];
}

} // namespace version_detail

std::string FileVersionString() {
#ifdef ZUV_FILE_VERSION
    return version_detail::FileVersionFrom(ZUV_FILE_VERSION);
#else
    return version_detail::FileVersionFrom(nullptr);
#endif
}

std::vector<std::string> SplitText(std::string_view s, char separator, bool keepEmpty) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = s.find(separator, start);
        const std::string piece =
            text::Trim(s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
        // With keepEmpty an empty text yields one empty part, and a separator at the end yields a
        // last empty part. Without it, parts that are blank after trimming are dropped.
        if (!piece.empty() || keepEmpty) parts.push_back(piece);
        if (pos == std::string_view::npos) break;
        start = pos + 1;
    }
    return parts;
}

std::string ProgramVersionText() {
    return version_detail::VersionTextFrom(FileVersionString());
}

std::string ProgramFolder() {
    return platform::ExecutableFolder();
}

TDateTime MonthStart(TDateTime date) {
    int y, m, d;
    platform::DecodeDate(date, y, m, d);
    return platform::EncodeDate(y, m, 1);
}

TDateTime MonthEnd(TDateTime date) {
    int y, m, d;
    platform::DecodeDate(date, y, m, d);
    // The last millisecond of the last day, so a date with a time of day on that day still
    // compares as within the month.
    return platform::EncodeDate(y, m, platform::DaysInMonth(y, m)) + platform::EncodeTime(23, 59, 59, 999);
}

std::vector<DialogButton> CaptionButtons(const TMsgDlgButtons& buttons,
                                         const std::vector<std::string>& captions,
                                         std::optional<TMsgDlgBtn> defaultButton) {
    std::vector<DialogButton> result;
    std::size_t i = 0;
    for (TMsgDlgBtn b : buttons) {
        // An absent defaultButton equals no button, so none is marked and the back end applies its
        // own default.
        DialogButton button{b, std::nullopt, defaultButton == b};
        // Captions pair with the set's order, not the order the caller listed: for {mbNo, mbYes}
        // the first caption goes to Yes. Buttons beyond the last caption keep the standard one.
        if (i < captions.size()) button.Caption = captions[i];
        ++i;
        result.push_back(std::move(button));
    }
    return result;
}

int CaptionedMessageDlg(const std::string& message, TMsgDlgType kind, const TMsgDlgButtons& buttons,
                        const std::vector<std::string>& captions, std::optional<TMsgDlgBtn> defaultButton) {
    return Dialogs().MessageDlg(message, kind, CaptionButtons(buttons, captions, defaultButton));
}
