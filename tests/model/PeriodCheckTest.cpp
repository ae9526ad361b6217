/*
 * Tests the rule for a record's validity dates and the walk that applies it to a whole report. The
 * rule returns 0 when the dates pass, 1 when the end lies before the start and 2 when the end
 * falls outside the period's month. The walk checks a record's own dates before what lies beneath
 * it, stops at the first failure and hands back that record through a pointer. A caller higher up
 * gets -1, so the pointer is what tells where the trouble is.
 */
#include <gtest/gtest.h>

#include "model/EUSM.h"
#include "model/Utils.h"
#include "support/ModelBuilders.h"

using namespace testutil;

namespace {

int Dates(bool hasEnd, TDateTime start, TDateTime end, TDateTime period, std::string* msg = nullptr) {
    // A marker text, which lets the tests see that a passing check leaves the message alone.
    std::string m = "unchanged";
    const int r = TItemM::CheckDates(hasEnd, "kezdet", start, end, "vége", m, period);
    if (msg) *msg = m;
    return r;
}

TEST(CheckDates, Boundaries) {
    const TDateTime march = D(2006, 3, 15);
    struct Case {
        bool hasEnd;
        TDateTime start, end, period;
        int expected;
    };
    // The order of the dates is tested before the month: an end on 9 March after a start on 10
    // March gives 1 even for January 2007, where the month is wrong too. The time of day counts in
    // the order, so 11:00 after 12:00 on one day gives 1.
    const Case cases[] = {
        {false, D(2010, 1, 1), D(2000, 1, 1), march, 0},  // no end: nothing is tested
        {true, D(2006, 3, 10), D(2006, 3, 10), march, 0}, // end = start
        {true, D(2006, 3, 10), D(2006, 3, 9), march, 1},
        {true, D(2006, 3, 10), D(2006, 3, 9), D(2007, 1, 1), 1}, // order before month
        {true, DT(2006, 3, 10, 12, 0), DT(2006, 3, 10, 11, 0), march, 1},
        {true, D(2006, 1, 1), D(2006, 4, 1), march, 2},
        {true, D(2006, 1, 1), DT(2006, 3, 31, 23, 0), march, 0},
        {true, D(2006, 1, 1), DT(2006, 3, 31, 23, 59, 59, 999), march, 0},
        {true, D(2006, 1, 1), D(2006, 3, 1), march, 0},
        {true, D(2006, 1, 1), DT(2006, 2, 28, 23, 59), march, 2},
        {true, D(2006, 1, 1), DT(2006, 2, 28, 23, 59, 59, 999), march, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dates(c.hasEnd, c.start, c.end, c.period), c.expected)
            << DateToText(".", c.start) << " " << DateToText(".", c.end);
}

TEST(CheckDates, Messages) {
    std::string msg;
    EXPECT_EQ(Dates(true, D(2006, 3, 10), D(2006, 3, 9), D(2006, 3, 15), &msg), 1);
    EXPECT_EQ(msg, "A vége dátuma nem lehet korábbi, mint a kezdet dátuma!");
    EXPECT_EQ(Dates(true, D(2006, 1, 1), D(2006, 4, 1), D(2006, 3, 15), &msg), 2);
    EXPECT_EQ(msg, "A vége dátuma a tárgyhóra (2006.03) kell, hogy essen!");
    EXPECT_EQ(Dates(true, D(2006, 1, 1), D(2006, 3, 4), D(2006, 3, 15), &msg), 0);
    EXPECT_EQ(msg, "unchanged");
}

struct PeriodCheck : ::testing::Test {
    TEUSM eus;
    // Takes its record from eus, so it must stay declared after it.
    TORVM& o = AddTo(eus.Orvosok);
    const TItemM* failing = nullptr;

    PeriodCheck() { eus.Idoszak = D(2006, 3, 15); }
    // The 1999 argument would refuse an end in March 2006 if the report used it in place of its
    // own period.
    int Check() { return eus.CheckPeriod(failing, D(1999, 1, 1)); }
};

TEST_F(PeriodCheck, EmptyTreesPass) {
    TEUSM empty;
    EXPECT_EQ(empty.CheckPeriod(failing, 0), 0);
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(failing, nullptr);
}

TEST_F(PeriodCheck, ExamBeforeRelationshipAndProviderUsesItsOwnPeriod) {
    TSZVM& e1 = AddTo(o.Szakvizsgak);
    SetValidity(e1, D(2005, 1, 1), true, D(2006, 4, 1));
    TINTM& i1 = AddTo(o.Intezmenyek);
    TINTM& i2 = AddTo(o.Intezmenyek);
    SetValidity(i1, D(2005, 1, 1));
    // Its end lies before its start, so it fails in any month. In March the exam hides it, being
    // checked first.
    SetValidity(i2, D(2005, 1, 1), true, D(2004, 1, 1));
    EXPECT_NE(Check(), 0);
    EXPECT_EQ(failing, &e1);
    // The argument period is ignored: in April the exam passes, the relationship then fails.
    eus.Idoszak = D(2006, 4, 15);
    // Cleared so that the next comparison cannot pass on a pointer left from the call before.
    failing = nullptr;
    EXPECT_EQ(Check(), -1);
    EXPECT_EQ(failing, &i2);
    EXPECT_EQ(o.CheckPeriod(failing, eus.Idoszak), -1);
}

TEST_F(PeriodCheck, OwnDatesBeforeChildren) {
    TINTM& i = AddTo(o.Intezmenyek);
    SetValidity(i, D(2006, 3, 10), true, D(2006, 3, 9));
    TJOAM& j = AddTo(AddTo(i.Egysegek).Jogallasok);
    SetValidity(j, D(2006, 3, 10), true, D(2006, 5, 1));
    EXPECT_EQ(i.CheckPeriod(failing, eus.Idoszak), 1);
    EXPECT_EQ(failing, &i);
    i.VanErvVege = false;
    // Tells the two kinds of failure apart: 1 or 2 for the record's own dates, -1 for something
    // beneath it.
    EXPECT_EQ(i.CheckPeriod(failing, eus.Idoszak), -1);
    EXPECT_EQ(failing, &j);
    EXPECT_EQ(j.CheckPeriod(failing, eus.Idoszak), 2);
}

TEST_F(PeriodCheck, StatusPassesButRightFails) {
    TJOAM& j = AddTo(AddTo(AddTo(o.Intezmenyek).Egysegek).Jogallasok);
    SetValidity(j, D(2006, 3, 1), true, D(2006, 3, 31));
    TUTJM& ok = AddTo(j.Utalvanyok);
    SetValidity(ok, D(2030, 1, 1)); // no end: passes whatever the start
    TUTJM& bad = AddTo(j.Utalvanyok);
    SetValidity(bad, D(2006, 3, 1), true, D(2006, 2, 1));
    TUTJM& later = AddTo(j.Utalvanyok);
    // Would fail as well, with an end in 2007, but the walk has already stopped at the right
    // before it.
    SetValidity(later, D(2006, 3, 1), true, D(2007, 2, 1));
    EXPECT_EQ(j.CheckPeriod(failing, eus.Idoszak), -1);
    EXPECT_EQ(failing, &bad);
    EXPECT_EQ(Check(), -1);
    EXPECT_EQ(failing, &bad);
}

TEST_F(PeriodCheck, ObtainedDateIsNotTested) {
    TSZVM& e = AddTo(o.Szakvizsgak);
    SetValidity(e, D(2006, 3, 1), true, D(2006, 3, 5));
    // Obtained on 20 March although the exam ended on 5 March, and it still passes.
    e.Megszerzes = D(2006, 3, 20);
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(failing, nullptr);
}

TEST_F(PeriodCheck, WalkOrderIsDepthFirstInListOrder) {
    // Two relationships; the first unit's second status's right fails, and so does a later unit.
    TINTM& i1 = AddTo(o.Intezmenyek);
    SetValidity(i1, D(2005, 1, 1));
    TSZEM& u1 = AddTo(i1.Egysegek);
    AddTo(u1.Jogallasok);
    TJOAM& j2 = AddTo(u1.Jogallasok);
    TUTJM& r = AddTo(j2.Utalvanyok);
    SetValidity(r, D(2005, 1, 1), true, D(2006, 1, 1));
    TSZEM& u2 = AddTo(i1.Egysegek);
    TJOAM& j3 = AddTo(u2.Jogallasok);
    SetValidity(j3, D(2005, 1, 1), true, D(2006, 1, 1));
    TINTM& i2 = AddTo(o.Intezmenyek);
    SetValidity(i2, D(2005, 1, 1), true, D(2006, 1, 1));
    EXPECT_EQ(Check(), -1);
    EXPECT_EQ(failing, &r);
    // Switching off each failure in turn brings up the next one in the walk: the right, the status
    // in the second unit, then the second relationship. A walk level by level would have named the
    // second relationship first.
    r.VanErvVege = false;
    EXPECT_EQ(Check(), -1);
    EXPECT_EQ(failing, &j3);
    j3.VanErvVege = false;
    EXPECT_EQ(Check(), -1);
    EXPECT_EQ(failing, &i2);
}

} // namespace
