#include <gtest/gtest.h>

#include <cstdlib>
#ifndef _WIN32
#include <iconv.h>
#endif
#include <string>

#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/RegionalSettings.h"
#include "platform/Text.h"

using namespace platform;

TEST(DateTime, EpochAndKnownDays) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2006, 3, 5), 38781.0);
    int y, m, d;
    DecodeDate(38781.75, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20060305);
    // The floor of -1.25 is -2, two days before 1899-12-30, hence the 28th; cutting towards zero
    // would give the 29th.
    DecodeDate(-1.25, y, m, d); // before the epoch the day is the floor
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991228);
}

TEST(DateTime, ValidityAndMonthLengths) {
    EXPECT_TRUE(IsValidDate(2008, 2, 29));
    EXPECT_FALSE(IsValidDate(2006, 2, 29));
    EXPECT_FALSE(IsValidDate(2006, 13, 1));
    EXPECT_FALSE(IsValidDate(2006, 0, 1));
    EXPECT_FALSE(IsValidDate(2006, 1, 0));
    EXPECT_FALSE(IsValidDate(0, 1, 1));
    EXPECT_FALSE(IsValidDate(2006, -1, 1));
    // 1900 is divisible by 100 but not by 400, so it is no leap year, while 2000 is.
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2006, 4), 30);
    // The 7 is a marker: a refused date must leave the output argument untouched.
    TDateTime out = 7;
    EXPECT_FALSE(TryEncodeDate(2006, 2, 30, out));
    EXPECT_EQ(out, 7);
}

TEST(DateTime, TimeOfDayRoundTrips) {
    // The last millisecond of a day is the hardest case: rounding up while decoding would carry
    // into the next day.
    const TDateTime t = EncodeDate(2006, 3, 31) + EncodeTime(23, 59, 59, 999);
    int h, mi, s, ms;
    DecodeTime(t, h, mi, s, ms);
    EXPECT_EQ(h * 10000000 + mi * 100000 + s * 1000 + ms, 235959999);
    EXPECT_EQ(DateOf(t), EncodeDate(2006, 3, 31));
}

TEST(DateTime, NowIsToday) {
    const TDateTime now = Now();
    EXPECT_GT(now, EncodeDate(2020, 1, 1));
    EXPECT_LT(now, EncodeDate(2200, 1, 1));
}

TEST(Text, TrimRemovesCodesUpTo32) {
    EXPECT_EQ(text::Trim(std::string("\x01 \t ab c\r\n\x1f ", 11)), "ab c");
    EXPECT_EQ(text::Trim(std::string("\0x\0", 3)), "x");
    EXPECT_EQ(text::Trim("   "), "");
    // The bytes of these letters are above 127, so a comparison on signed char would see them as
    // negative and trim them.
    EXPECT_EQ(text::Trim("őű"), "őű");
}

TEST(Text, CapacityCountsCharactersNotBytes) {
    // Nine characters take 13 bytes here, as four of the letters need two bytes each.
    EXPECT_EQ(text::CharCount("Árvíztűrő"), 9u);
    EXPECT_EQ(text::CutToChars("Árvíztűrő", 4), "Árví");
    EXPECT_EQ(text::CutToChars("ab", 4), "ab");
    EXPECT_EQ(text::CutToChars("abc", 0), "");
    // The capacity 3 keeps three letters, six bytes in UTF-8, and drops the X.
    ShortString<3> s("őűéX");
    EXPECT_EQ(s.str(), "őűé");
    s = "ab";
    EXPECT_EQ(s.str(), "ab");
}

// Only well-formed UTF-8 is taken for UTF-8: a Windows-1250 text that merely looks like it stays what it is.
TEST(Text, Utf8ValidityIsStrict) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"Árvíztűrő € 王 😀", true},
        {"\xC3\xA1", true},          // á
        {"\xE1rv\xEDz", false},      // Windows-1250 "árvíz"
        {"\xC3", false},             // cut short at the end
        {"\xC3\x28", false},         // no continuation byte
        {"\xC0\xAF", false},         // "/" in two bytes
        {"\xE0\x80\xAF", false},     // the same in three
        {"\xF0\x80\x80\xAF", false}, // and in four
        {"\xED\x9F\xBF", true},      // U+D7FF, the last before the surrogates
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xF4\x90\x80\x80", false}, // beyond it
        {"\xF8\x88\x80\x80\x80", false},
        {"\x80", false},
        {"\xE2\x82", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Text, Utf16InBothByteOrders) {
    using namespace std::string_literals;
    const struct {
        std::string littleEndian;
        std::string utf8;
    } cases[] = {
        {"A\0\x50\x01"s, "AŐ"},
        {"\x8B\x73"s, "王"},
        {"\x3D\xD8\x00\xDE"s, "😀"}, // a surrogate pair
        {"\x3D\xD8"s
         "A\0"s,
         "\uFFFDA"}, // a high half alone
        {"\x00\xDE"s
         "A\0"s,
         "\uFFFDA"},                 // a low half alone
        {"A\0\x3D\xD8"s, "A\uFFFD"}, // a high half at the end
        {"A\0B"s, "A\uFFFD"},        // an odd byte at the end
        {""s, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.littleEndian));
        EXPECT_EQ(text::Utf16ToUtf8(c.littleEndian, false), c.utf8);
        std::string bigEndian = c.littleEndian;
        for (std::size_t i = 0; i + 1 < bigEndian.size(); i += 2)
            std::swap(bigEndian[i], bigEndian[i + 1]);
        EXPECT_EQ(text::Utf16ToUtf8(bigEndian, true), c.utf8);
    }
}

TEST(CodePage, HungarianLettersBothWays) {
    const std::string cp = "\xC1rv\xEDzt\xFBr\xF5 t\xFCk\xF6rf\xFAr\xF3g\xE9p";
    EXPECT_EQ(codepage::Cp1250ToUtf8(cp), "Árvíztűrő tükörfúrógép");
    EXPECT_EQ(codepage::Utf8ToCp1250("Árvíztűrő tükörfúrógép"), cp);
}

TEST(CodePage, EveryByteRoundTripsAndUndefinedBytesAreControlCharacters) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = codepage::Cp1250ToUtf8(all);
    // The count includes the NUL at the front, so the conversion must not stop at a zero byte.
    EXPECT_EQ(text::CharCount(utf8), 256u);
    EXPECT_EQ(codepage::Utf8ToCp1250(utf8), all);
    for (unsigned char b : {0x81, 0x83, 0x88, 0x90, 0x98}) {
        const std::string one(1, static_cast<char>(b));
        // Code points 0x80 to 0xBF are encoded in UTF-8 as 0xC2 followed by the same byte, so 0x81
        // becomes C2 81.
        const std::string expected{static_cast<char>(0xC2), static_cast<char>(b)};
        EXPECT_EQ(codepage::Cp1250ToUtf8(one), expected) << int(b);
    }
    EXPECT_EQ(codepage::Cp1250ToUtf8(std::string("\x80", 1)), "€");
}

#ifndef _WIN32
// The compiled-in table against glibc's own converter, byte by byte; the five undefined bytes, which
// iconv refuses, are the control characters of the same number.
TEST(CodePage, CompiledTableAgreesWithIconv) {
    const iconv_t cd = iconv_open("UTF-32LE", "WINDOWS-1250");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char32_t out = 0;
        char* src = &in;
        char* dst = reinterpret_cast<char*>(&out);
        std::size_t srcLeft = 1, dstLeft = sizeof out;
        // A call with null buffers resets the converter, so a refused byte cannot affect the next
        // one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
            ++undefined;
            out = static_cast<char32_t>(b);
        }
        EXPECT_EQ(static_cast<char32_t>(codepage::Cp1250CodePoint(static_cast<unsigned char>(b))), out) << b;
    }
    iconv_close(cd);
    // Without this count, the fallback above could hide iconv refusing bytes that it should
    // convert.
    EXPECT_EQ(undefined, 5);
}
#endif

TEST(CodePage, CharactersOutsideWindows1250BecomeQuestionMarks) {
    EXPECT_EQ(codepage::Utf8ToCp1250("a€ñ日😀b"), std::string("a\x80???b"));
    EXPECT_EQ(codepage::Utf8ToCp1250("õ"), "?"); // õ is ISO-8859-1, not Windows-1250
    // Converted in place, the characters written as "?" are counted; a "?" of the text is none of them.
    std::string text = "a?€ñ日😀b";
    EXPECT_EQ(codepage::Utf8ToCp1250InPlace(text), 3u);
    EXPECT_EQ(text, "a?\x80???b");
    text = "Árvíztűrő?";
    EXPECT_EQ(codepage::Utf8ToCp1250InPlace(text), 0u);
}

TEST(RegionalSettings, DecimalSeparatorFromLocale) {
#ifndef _WIN32
    const char* old = std::getenv("LC_ALL");
    // The value is copied because setenv may invalidate the pointer from getenv; afterwards the
    // pointer only tells whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(RegionalSettings::FromUserLocale().DecimalSeparator, '.');
    if (old)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
#else
    // Windows has no locale of the process to set: the user's own separator is one of the two in use.
    const char separator = RegionalSettings::FromUserLocale().DecimalSeparator;
    EXPECT_TRUE(separator == '.' || separator == ',') << separator;
#endif
    // The write goes through the returned reference and must be seen by the next call; the point
    // is then put back for later tests.
    CurrentRegionalSettings().DecimalSeparator = ',';
    EXPECT_EQ(CurrentRegionalSettings().DecimalSeparator, ',');
    CurrentRegionalSettings().DecimalSeparator = '.';
}
