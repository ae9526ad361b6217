/*
 * Table-driven checks of the text forms in which an XML report holds dates, monthly periods and
 * weekly hours. The readers return whether the text was accepted and hand the value back through a
 * reference argument; the writers return the text. Refused inputs stand beside accepted ones, so
 * the tables mark out how strict each reader is. For periods and hours, written text is also read
 * again, which ties each writer to its reader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formats/XmlValueForms.h"
#include "support/ModelBuilders.h"

using testutil::D;
using namespace xmlforms;

// The year needs exactly four digits, while month and day take one or two; one closing dot is
// allowed. The day must exist in the calendar, so 2008.02.29 passes and 2007.02.29 does not.
TEST(XmlValueForms, DottedDatesAcceptedAndRefused) {
    struct Case {
        const char* text;
        bool ok;
        TDateTime date;
    };
    const Case cases[] = {
        {"2005.08.01", true, D(2005, 8, 1)},
        {"2005.08.01.", true, D(2005, 8, 1)},
        {"2005.8.1", true, D(2005, 8, 1)},
        {"2008.02.29", true, D(2008, 2, 29)},
        {"0999.12.31", true, D(999, 12, 31)},
        {"0003.02.01", true, D(3, 2, 1)},
        {"999.12.31", false, 0},
        {"03.02.01", false, 0},
        {"3.2.1", false, 0},
        {"05.08.01.", false, 0},
        {"2005.13.01", false, 0},
        {"2005.02.30", false, 0},
        {"2007.02.29", false, 0},
        {"2005.00.10", false, 0},
        {"0.01.01", false, 0},
        {"", false, 0},
        {" 2005.08.01", false, 0},
        {"2005.08.01 ", false, 0},
        {"2005.08.01..", false, 0},
        {"2005-08-01", false, 0},
        {"20050801", false, 0},
        {"12005.08.01", false, 0},
        {"2005.008.01", false, 0},
        {"2005.08", false, 0},
        {"+2005.08.01", false, 0},
        {"2005.08.01 12:00", false, 0},
        {"2005..08.01", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that no accepted case expects, so a reader that stored 0 before
        // failing would be noticed.
        TDateTime date = -1;
        EXPECT_EQ(ReadDottedDate(c.text, date), c.ok) << c.text;
        EXPECT_EQ(date, c.ok ? c.date : -1) << c.text << ": a failed read leaves the date alone";
    }
}

TEST(XmlValueForms, PeriodReadsYearAndMonthAndIgnoresTheRest) {
    TDateTime p = 0;
    EXPECT_TRUE(ReadPeriod("200508", p));
    EXPECT_EQ(p, D(2005, 8, 1));
    EXPECT_TRUE(ReadPeriod("200512xyz", p));
    EXPECT_EQ(p, D(2005, 12, 1));
    for (const char* bad : {"", "2005", "200513", "200500", "2005ab", "20O508", "é00508"})
        EXPECT_FALSE(ReadPeriod(bad, p)) << bad;
    // The day is dropped: 17 August 2005 gives 200508, which reads back as the first of that
    // month.
    EXPECT_EQ(WritePeriod(D(2005, 8, 17)), "200508");
    EXPECT_EQ(WritePeriod(D(999, 3, 1)), "099903")
        << "the year keeps four digits so that the period reads back";
    ASSERT_TRUE(ReadPeriod(WritePeriod(D(999, 3, 1)), p));
    EXPECT_EQ(p, D(999, 3, 1));
}

TEST(XmlValueForms, WeeklyHoursNotations) {
    struct Case {
        const char* text;
        char separator;
        bool ok;
        double value;
    };
    // Both the dot and the comma are accepted as decimal sign whichever separator is passed in.
    // Blanks may surround the number but not split it, and a result beyond the range of double,
    // such as 1e999, is refused.
    const Case cases[] = {
        {"38.5", ',', true, 38.5},  {"38,5", ',', true, 38.5}, {"38.50", ',', true, 38.5},
        {" 40 ", ',', true, 40},    {"38,5", '.', true, 38.5}, {"7.25", '.', true, 7.25},
        {",5", ',', true, 0.5},     {"38.", ',', true, 38},    {"-1", ',', true, -1},
        {"1e+15", ',', true, 1e15}, {"1E-7", ',', true, 1e-7}, {"0", ',', true, 0},
        {"", ',', false, 0},        {"  ", ',', false, 0},     {"abc", ',', false, 0},
        {"1.2.3", ',', false, 0},   {"38,5,", ',', false, 0},  {"1 000", ',', false, 0},
        {"inf", ',', false, 0},     {"nan", ',', false, 0},    {"0x10", ',', false, 0},
        {"1e", ',', false, 0},      {".", ',', false, 0},      {"-", ',', false, 0},
        {"38 5", ',', false, 0},    {"1e999", ',', false, 0},
    };
    for (const Case& c : cases) {
        double h = -99;
        EXPECT_EQ(ReadWeeklyHours(c.text, c.separator, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(h, c.value) << c.text;
        }
    }
}

TEST(XmlValueForms, WeeklyHoursWrittenShortestAndReadBack) {
    struct Case {
        double value;
        const char* text;
    };
    // The expected texts carry at most 15 significant digits: 0.1 + 0.2 is slightly more than 0.3
    // in binary, yet is written as 0.3.
    const Case cases[] = {{40, "40"},         {38.5, "38.5"},
                          {7.25, "7.25"},     {0, "0"},
                          {0.1 + 0.2, "0.3"}, {1e15, "1e+15"},
                          {1e-7, "1e-07"},    {123456.789, "123456.789"},
                          {-2.5, "-2.5"},     {1.0 / 3, "0.333333333333333"}};
    for (const Case& c : cases) {
        EXPECT_EQ(WriteWeeklyHours(c.value), c.text);
        double back = 0;
        ASSERT_TRUE(ReadWeeklyHours(c.text, ',', back)) << c.text;
        // Texts are compared instead of doubles, because rounding may change the last bits: 0.3
        // read back is not equal to 0.1 + 0.2.
        EXPECT_EQ(WriteWeeklyHours(back), c.text) << "a written value reads back to the same text";
    }
    // The separator is an argument here, whereas the weekly hours above are written with a dot.
    EXPECT_EQ(WriteDecimal(38.5, ','), "38,5");
}
