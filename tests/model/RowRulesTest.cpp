/*
 * Checks the row rules on their own: a failing rule yields a result that tests true and carries a
 * message, the field at fault and, for the uniqueness rules, a row, while a passing rule yields
 * one that tests false. The cases pin both the exact Hungarian wording and the order of the tests,
 * since only the first failure is reported. Texts go through the trimming and number rules, dates
 * through the day and month rules, and lists through the pairwise comparison.
 */
#include <gtest/gtest.h>

#include "model/EUSM.h"
#include "model/RowRules.h"
#include "support/ModelBuilders.h"

using namespace rowrules;
using namespace testutil;

namespace {

// Turns a result into plain text, with "<pass>" standing for no failure, so a table can hold
// passing and failing cases in one column and a mismatch prints readably.
std::string MessageOf(const Result& r) {
    return r ? r->message : "<pass>";
}

TEST(RowRules, EmptyTextsAreTestedTrimmed) {
    EXPECT_EQ(CheckDoctor("   ", "12")->field, Field::Nev);
    EXPECT_EQ(MessageOf(CheckDoctor("Kovács", " \t ")), "Az orvos kódja (pecsétszáma) nem lehet üres!");
    EXPECT_EQ(CheckDoctor("Kovács", " \t ")->field, Field::Pecset);
    // Surrounding blanks alone are no fault: " 12" passes, as the test for emptiness is made on
    // the trimmed text.
    EXPECT_FALSE(CheckDoctor("Kovács", " 12"));
    // The name is tested before the code.
    EXPECT_EQ(CheckDoctor("", "")->field, Field::Nev);
    EXPECT_EQ(MessageOf(CheckExamCode(" ")), "A szakvizsga kódja nem lehet üres!");
    EXPECT_FALSE(CheckExamCode("A1"));
    EXPECT_EQ(MessageOf(CheckFINKod("\r\n")), "A finanszírozási kód nem lehet üres!");
    EXPECT_EQ(CheckFINKod("")->field, Field::FINKod);
    EXPECT_FALSE(CheckFINKod("123456789"));
}

TEST(RowRules, WeeklyHoursInTheirOrder) {
    const std::string empty = "A heti óraszám nem lehet üres!";
    const std::string notNumber =
        "A heti óraszám nem megfelelő! Számot írjon be, legfeljebb két tizedesjeggyel; a "
        "tizedesjel vessző vagy pont lehet (például 38,5 vagy 38.5).";
    const std::string negative = "A heti óraszám nem lehet negatív!";
    const std::string decimals = "A heti óraszám maximum 2 tizedes jegyig őrzi meg a pontosságot!";
    struct Case {
        const char* text;
        char separator;
        std::string expected; // "<pass>" or the message
    };
    // Comma and point both count as the decimal mark whatever the separator argument is, so "12.5"
    // passes with ','. A second mark makes the text no number, as in "1.234,5", which also rules
    // out thousands grouping. The sign is tested before the decimals: "-12,345" breaks both rules
    // and is reported as negative.
    const Case cases[] = {
        {"0", ',', "<pass>"},      {"40", ',', "<pass>"},       {"12,25", ',', "<pass>"},
        {"7,5", ',', "<pass>"},    {" 12 ", ',', "<pass>"},     {",5", ',', "<pass>"},
        {"1E1", ',', "<pass>"},    {"12.25", '.', "<pass>"},    {" ", ',', empty},
        {"", ',', empty},          {"abc", ',', notNumber},     {"12.5", ',', "<pass>"},
        {"12,25", '.', "<pass>"},  {"1.234,5", ',', notNumber}, {"12,5.", '.', notNumber},
        {"1 2", ',', notNumber},   {"-", ',', notNumber},       {"12,5,", ',', notNumber},
        {"inf", ',', notNumber},   {"nan", ',', notNumber},     {"0x10", ',', notNumber},
        {"-1", ',', negative},     {"-0,5", ',', negative},     {"12,345", ',', decimals},
        {"12,255", ',', decimals}, {"-12,345", ',', negative},  {"0,001", ',', decimals},
    };
    for (const Case& c : cases) {
        const Result r = CheckHours(c.text, c.separator);
        EXPECT_EQ(MessageOf(r), c.expected) << '"' << c.text << '"';
        // A passing result has no field to read, so the field is compared on failure alone.
        if (r) {
            EXPECT_EQ(r->field, Field::HetiOraszam);
        }
    }
}

TEST(RowRules, ParseHoursFallsBackToForty) {
    double v = 0;
    EXPECT_TRUE(ParseHours("12,5", ',', v));
    EXPECT_DOUBLE_EQ(v, 12.5);
    EXPECT_TRUE(ParseHours("+3", ',', v));
    EXPECT_DOUBLE_EQ(v, 3);
    // The text is well formed but too large for a double, and that counts as a failed parse. The
    // output is still written: it goes from 3 to 40.
    EXPECT_FALSE(ParseHours("1e999", ',', v));
    EXPECT_DOUBLE_EQ(v, 40);
    // Cleared first, because the 40 left by the previous failure would hide a parse that writes
    // nothing.
    v = 0;
    EXPECT_FALSE(ParseHours("x", ',', v));
    EXPECT_DOUBLE_EQ(v, 40);
}

TEST(RowRules, HoursTextIsShortestWithTheSeparator) {
    EXPECT_EQ(HoursToText(40, ','), "40");
    EXPECT_EQ(HoursToText(12.5, ','), "12,5");
    EXPECT_EQ(HoursToText(7.25, ','), "7,25");
    EXPECT_EQ(HoursToText(7.25, '.'), "7.25");
    EXPECT_EQ(HoursToText(0, ','), "0");
    EXPECT_EQ(HoursToText(0.1, ','), "0,1");
    // Every text reads back as the same number.
    for (double h : {0.1, 12.34, 37.125, 1e-7, 3e20}) {
        double back = 0;
        EXPECT_TRUE(ParseHours(HoursToText(h, ','), ',', back)) << h;
        // Exact equality is intended here; EXPECT_DOUBLE_EQ would let a text that lost the last
        // digits pass.
        EXPECT_EQ(back, h);
    }
}

TEST(RowRules, ExamObtainedNotAfterReportedDay) {
    EXPECT_FALSE(CheckExamDays(DT(2006, 3, 10, 18, 0), DT(2006, 3, 10, 8, 0))); // same day, earlier time
    EXPECT_FALSE(CheckExamDays(D(2006, 3, 9), D(2006, 3, 10)));
    // One minute before midnight on the previous day is enough to fail, since whole days are
    // compared and the times are dropped.
    const Result r = CheckExamDays(D(2006, 3, 10), DT(2006, 3, 9, 23, 59));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, Field::Megszerzes);
    EXPECT_EQ(r->message, "A megszerzés dátuma korábbi kell, hogy legyen, mint a bejelentés dátuma!");
}

TEST(RowRules, PickerDatesNameTheFailingEnd) {
    const TDateTime march = D(2006, 3, 15);
    const DateNames legal = *DateNamesOf(Kind::LegalStatus);
    // With false as the first argument the end date is ignored, so even an end ten years before
    // the start passes.
    EXPECT_FALSE(CheckPickerDates(false, D(2010, 1, 1), D(2000, 1, 1), legal, march));
    EXPECT_FALSE(CheckPickerDates(true, D(2006, 3, 10), D(2006, 3, 10), legal, march));

    // Reversed dates are reported on the start field, although the message speaks of the end.
    const Result before = CheckPickerDates(true, D(2006, 3, 10), D(2006, 3, 9), legal, march);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->field, Field::ErvKezd);
    EXPECT_EQ(before->message, "A vége dátuma nem lehet korábbi, mint a kezdet dátuma!");

    // Only the end must fall in the month: the January start is accepted, and 1 April misses March
    // by one day.
    const Result outside = CheckPickerDates(true, D(2006, 1, 1), D(2006, 4, 1), legal, march);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->field, Field::ErvVege);
    EXPECT_EQ(outside->message, "A vége dátuma a tárgyhóra (2006.03) kell, hogy essen!");

    // 1 March lies inside the month, so the order rule alone fails, and its wording comes from the
    // names of the kind.
    const Result exam =
        CheckPickerDates(true, D(2006, 3, 10), D(2006, 3, 1), *DateNamesOf(Kind::Exam), march);
    EXPECT_EQ(MessageOf(exam), "A visszavonás dátuma nem lehet korábbi, mint a bejelentés dátuma!");
    const Result rel =
        CheckPickerDates(true, D(2006, 3, 10), D(2006, 3, 1), *DateNamesOf(Kind::Relationship), march);
    EXPECT_EQ(MessageOf(rel), "A kilépés dátuma nem lehet korábbi, mint a belépés dátuma!");
}

TEST(RowRules, DateNamesAndStoredDatesPerKind) {
    EXPECT_FALSE(DateNamesOf(Kind::Doctor));
    EXPECT_FALSE(DateNamesOf(Kind::Unit));
    EXPECT_EQ(DateNamesOf(Kind::Right)->end, "vége");

    const TDateTime march = D(2006, 3, 15);
    TORVM doctor;
    auto& rel = AddTo(doctor.Intezmenyek);
    // The order is right and the end is in May, so this row can fail on the month rule only.
    SetValidity(rel, D(2006, 1, 1), true, D(2006, 5, 1));
    auto& unit = AddTo(rel.Egysegek);
    auto& right = AddTo(AddTo(unit.Jogallasok).Utalvanyok);
    // The end is inside March but a day before the start, so this row can fail on the order rule
    // only.
    SetValidity(right, D(2006, 3, 2), true, D(2006, 3, 1));

    EXPECT_EQ(KindOf(doctor), Kind::Doctor);
    EXPECT_EQ(KindOf(unit), Kind::Unit);
    EXPECT_EQ(KindOf(right), Kind::Right);
    // Doctors and units have no date names, so there is nothing to test and they pass.
    EXPECT_FALSE(CheckStoredDates(doctor, march));
    EXPECT_FALSE(CheckStoredDates(unit, march));
    EXPECT_EQ(MessageOf(CheckStoredDates(rel, march)),
              "A kilépés dátuma a tárgyhóra (2006.03) kell, hogy essen!");
    const Result r = CheckStoredDates(right, march);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, Field::ErvKezd);
    EXPECT_EQ(r->message, "A vége dátuma nem lehet korábbi, mint a kezdet dátuma!");
    TEUSM provider;
    // A row type without a kind passes the stored date check as well.
    EXPECT_FALSE(KindOf(provider));
    EXPECT_FALSE(CheckStoredDates(provider, march));
}

TEST(RowRules, UniquenessFailsOnTheLaterRow) {
    // Codes are compared with case respected but blanks trimmed: "A1" and "a1" differ, "A1" and "
    // A1 " collide.
    EXPECT_FALSE(CheckUniqueExamCodes({"A1", "a1"}));
    const Result codes = CheckUniqueExamCodes({"A1", " A1 "});
    ASSERT_TRUE(codes);
    // Rows count from 0, so this is the second code, the later one of the pair.
    EXPECT_EQ(codes->row, 1);
    EXPECT_EQ(codes->field, Field::MOKKod);
    EXPECT_EQ(codes->message, "A szakvizsga kód nem egyedi!");
    EXPECT_FALSE(CheckUniqueExamCodes({}));

    const Result statuses = CheckUniqueLegalStatuses({0, 1, 0});
    ASSERT_TRUE(statuses);
    EXPECT_EQ(statuses->row, 2);
    EXPECT_EQ(statuses->field, Field::Jogallas);
    EXPECT_EQ(statuses->message, "A jogállás nem egyedi!");

    const Result rights = CheckUniqueRights({0, 1, 0});
    ASSERT_TRUE(rights);
    EXPECT_EQ(rights->row, 2);
    EXPECT_EQ(rights->field, Field::Jog);
    EXPECT_EQ(rights->message, "Az utalványozási jog nem egyedi!");

    // The pair order: the first row's later twin wins over an earlier pair further on.
    EXPECT_EQ(CheckUniqueRights({3, 1, 1, 3})->row, 3);
    EXPECT_FALSE(CheckUniqueRights({0, 1, 2, 3, 4, 5}));
}

} // namespace
