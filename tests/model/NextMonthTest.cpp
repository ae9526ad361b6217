// Rolling a report over to the next month: what stays, what goes, the lines that tell it, and that the
// period check passes afterwards on every report whose only problems were records that had ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "formats/XmlReport.h"
#include "model/EuSzolgM.h"
#include "model/NextMonth.h"
#include "model/Utils.h"
#include "support/ModelBuilders.h"
#include "support/ScriptedDialogs.h"

using namespace testutil;
using nextmonth::Counts;

namespace {

// The report's tree in a compact form: per doctor its exams (by code) and relationships (by entry date),
// each relationship's units (by code), each unit's legal statuses (by letter), each status's rights.
std::string Shape(const TORVM& d) {
    // Gives for example "51234: E011 R20010301{U104200110{M(T)}}". End dates are left out of the
    // text, so it shows which records are present and in what order, but not whether a kept
    // record's end was altered.
    std::string s = d.Pecset.str() + ":";
    for (const TSZVM& e : d.Szakvizsgak)
        s += " E" + e.MOKKod.str();
    for (const TINTM& i : d.Intezmenyek) {
        // The empty separator runs the date together, so 1 March 2001 becomes R20010301.
        s += " R" + DateToText("", i.ErvKezd) + "{";
        for (const TSZEM& u : i.Egysegek) {
            s += "U" + u.FINKod.str() + "{";
            for (const TJOAM& j : u.Jogallasok) {
                // The status and right kinds are indexes into the code tables. The cases below use
                // statuses 0 to 3 for M, S, K and H, and rights 0, 1, 2 and 5 for T, B, G and E.
                s += JogallasKodok[j.Jogallas] + "(";
                for (const TUTJM& r : j.Utalvanyok)
                    s += JogKodok[r.Jog];
                s += ")";
            }
            s += "}";
        }
        s += "}";
    }
    return s;
}

// Builders with the dates given: no end when `end` is 0.
TSZVM& Exam(TORVM& d, const char* code, TDateTime end = 0) {
    TSZVM& e = AddTo(d.Szakvizsgak);
    e.MOKKod = code;
    SetValidity(e, D(2010, 1, 1), end != 0, end);
    return e;
}
TINTM& Rel(TORVM& d, TDateTime start, TDateTime end = 0) {
    TINTM& i = AddTo(d.Intezmenyek);
    SetValidity(i, start, end != 0, end);
    return i;
}
TSZEM& Unit(TINTM& i, const char* code) {
    TSZEM& u = AddTo(i.Egysegek);
    u.FINKod = code;
    return u;
}
// The end comes before the start in the parameters, the reverse of Rel and SetValidity. Both are
// plain dates, so swapping them compiles without complaint.
TJOAM& Status(TSZEM& u, unsigned char kind, TDateTime end = 0, TDateTime start = D(2015, 1, 1)) {
    TJOAM& j = AddTo(u.Jogallasok);
    j.Jogallas = kind;
    SetValidity(j, start, end != 0, end);
    return j;
}
TUTJM& Right(TJOAM& j, unsigned char kind, TDateTime end = 0, TDateTime start = D(2015, 1, 1)) {
    TUTJM& r = AddTo(j.Utalvanyok);
    r.Jog = kind;
    SetValidity(r, start, end != 0, end);
    return r;
}

// Gives each test a fresh document whose period is May 2024. The tests build records straight into
// its tree, make a plan from the provider and pass that plan back to RollOver together with the
// document.
class NextMonth : public ::testing::Test {
protected:
    NextMonth() {
        doc.Szolgaltato().UKAKod = "K042";
        // A moment in the middle of the month, not its first day, so the expected new period of
        // exactly 1 June 00:00 shows that day and time are dropped.
        doc.Szolgaltato().Idoszak = DT(2024, 5, 15, 10, 30);
    }
    TORVM& Doctor(const char* code = "51234", const char* name = "Dr. Fehérvári Ödön") {
        TORVM& d = AddTo(doc.Szolgaltato().Orvosok);
        d.Pecset = code;
        d.Nev = name;
        return d;
    }
    ScriptedDialogs dialogs; // a refused list operation would show a message
    TEuSzolgM doc;
};

// Every level, every kind of end, against the period May 2024: the rule keeps what ends in June or later
// and what has no end, and takes out what ended before June with everything beneath it.
TEST_F(NextMonth, WhatStaysWhatGoesAndTheLinesThatTellIt) {
    struct Case {
        const char* what;
        std::function<void(TORVM&)> build;
        std::string after;
        TStrings lines;
        Counts removed;
    };
    const std::vector<Case> cases = {
        {"nothing has an end",
         [](TORVM& d) {
             Exam(d, "011");
             Right(Status(Unit(Rel(d, D(2001, 3, 1)), "104200110"), 0), 0);
         },
         "51234: E011 R20010301{U104200110{M(T)}}",
         {},
         {}},
        {"ended in the old month, on every level",
         [](TORVM& d) {
             Exam(d, "011", D(2024, 5, 20));
             Exam(d, "084");
             TSZEM& u = Unit(Rel(d, D(2001, 3, 1)), "104200110");
             Status(u, 1, DT(2024, 5, 31, 23, 59, 59, 999));
             Right(Status(u, 0), 2, D(2024, 5, 1));
             Rel(d, D(2019, 2, 1), D(2024, 5, 31));
         },
         "51234: E084 R20010301{U104200110{M()}}",
         {"51234 Dr. Fehérvári Ödön / szakvizsga 011: visszavonás 2024.05.20",
          "51234 Dr. Fehérvári Ödön / szolgáltatói kapcsolat (belépés 2001.03.01) / szervezeti egység "
          "104200110 / jogállás S: vége 2024.05.31",
          "51234 Dr. Fehérvári Ödön / szolgáltatói kapcsolat (belépés 2001.03.01) / szervezeti egység "
          "104200110 / jogállás M / utalványozási jog G: vége 2024.05.01",
          "51234 Dr. Fehérvári Ödön / szolgáltatói kapcsolat (belépés 2019.02.01): kilépés 2024.05.31"},
         {.Exams = 1, .Relationships = 1, .Statuses = 1, .Rights = 1}},
        {"ending in the new month or later",
         [](TORVM& d) {
             Exam(d, "011", D(2024, 6, 1));
             TSZEM& u = Unit(Rel(d, D(2001, 3, 1), DT(2024, 6, 30, 23, 59)), "104200110");
             Right(Status(u, 0, D(2024, 9, 30)), 1, D(2025, 1, 1));
         },
         "51234: E011 R20010301{U104200110{M(B)}}",
         {},
         {}},
        {"ended years ago, with everything beneath it",
         [](TORVM& d) {
             TINTM& i = Rel(d, D(2005, 1, 1), D(2012, 12, 31));
             TJOAM& m = Status(Unit(i, "104200110"), 0);
             Right(m, 0);
             Right(m, 1, D(2030, 1, 1)); // a later end beneath an ended record goes too
             Right(Status(Unit(i, "104200220"), 3, D(2012, 6, 30)), 4);
             Rel(d, D(2013, 1, 1));
         },
         "51234: R20130101{}",
         {"51234 Dr. Fehérvári Ödön / szolgáltatói kapcsolat (belépés 2005.01.01): kilépés 2012.12.31 (vele "
          "együtt 2 szervezeti egység, 2 jogállás, 3 utalványozási jog)"},
         {.Relationships = 1, .Units = 2, .Statuses = 2, .Rights = 3}},
        {"nested ends: the ended status goes with its rights, the other's ended right alone",
         [](TORVM& d) {
             TSZEM& u = Unit(Rel(d, D(2001, 3, 1), D(2024, 6, 30)), "104200110");
             TJOAM& k = Status(u, 2, D(2024, 5, 31));
             Right(k, 0);
             Right(k, 2, D(2024, 5, 31));
             TJOAM& h = Status(u, 3);
             Right(h, 1, D(2024, 4, 30));
             Right(h, 5, D(2024, 6, 15));
         },
         "51234: R20010301{U104200110{H(E)}}",
         {"51234 Dr. Fehérvári Ödön / szolgáltatói kapcsolat (belépés 2001.03.01) / szervezeti egység "
          "104200110 / jogállás K: vége 2024.05.31 (vele együtt 2 utalványozási jog)",
          "51234 Dr. Fehérvári Ödön / szolgáltatói kapcsolat (belépés 2001.03.01) / szervezeti egység "
          "104200110 / jogállás H / utalványozási jog B: vége 2024.04.30"},
         {.Statuses = 1, .Rights = 3}},
        {"a doctor left with nothing stays",
         [](TORVM& d) {
             Exam(d, "011", D(2023, 1, 31));
             Rel(d, D(2020, 1, 1), D(2024, 5, 2));
         },
         "51234:",
         {"51234 Dr. Fehérvári Ödön / szakvizsga 011: visszavonás 2023.01.31",
          "51234 Dr. Fehérvári Ödön / szolgáltatói kapcsolat (belépés 2020.01.01): kilépés 2024.05.02"},
         {.Exams = 1, .Relationships = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.NewReport();
        doc.Szolgaltato().Idoszak = DT(2024, 5, 15, 10, 30);
        TORVM& d = Doctor();
        c.build(d);
        const std::optional<nextmonth::Plan> plan = nextmonth::PlanNextMonth(doc.Szolgaltato());
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->Period, D(2024, 6, 1));
        TStrings lines;
        for (const nextmonth::TakenOut& r : plan->Records)
            lines.push_back(nextmonth::TakenOutLine(r));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(plan->Removed, c.removed);
        // The lines the plan made as it walked are those of its records.
        const TStrings planLines = nextmonth::PlanLines(*plan);
        const auto recordLines = planLines.begin() + 2;
        if (!lines.empty()) {
            EXPECT_EQ(TStrings(recordLines, recordLines + static_cast<long>(lines.size())), lines);
        }

        ASSERT_EQ(nextmonth::RollOver(doc.Szolgaltato(), *plan), 0);
        EXPECT_EQ(Shape(d), c.after); // the same doctor record: only what ended was taken out of it
        EXPECT_EQ(doc.Szolgaltato().Idoszak, D(2024, 6, 1));
    }
}

TEST_F(NextMonth, ThePlanLinesGiveTheNewPeriodAndTheCountPerKind) {
    TORVM& d = Doctor();
    // The relationship ends on the last day of May and takes a unit, a status and a right with it.
    // Together with the second doctor's exam that makes the total of 5 checked below.
    Right(Status(Unit(Rel(d, D(2001, 3, 1), D(2024, 5, 31)), "104200110"), 0), 0);
    Exam(Doctor("62817", "Dr. Szőllősi Hajnalka"), "036", D(2024, 5, 3));
    const auto plan = nextmonth::PlanNextMonth(doc.Szolgaltato());
    ASSERT_TRUE(plan);
    EXPECT_EQ(
        nextmonth::PlanLines(*plan),
        (TStrings{"Új időszak: 2024.06 (eddig: 2024.05)", "",
                  "51234 Dr. Fehérvári Ödön / szolgáltatói kapcsolat (belépés 2001.03.01): kilépés "
                  "2024.05.31 (vele együtt 1 szervezeti egység, 1 jogállás, 1 utalványozási jog)",
                  "62817 Dr. Szőllősi Hajnalka / szakvizsga 036: visszavonás 2024.05.03", "",
                  "A jelentésből kikerülő", "Szakvizsgák száma: 1", "Szolgáltatói kapcsolatok száma: 1",
                  "Szervezeti egységek száma: 1", "Jogállások száma: 1", "Utalványozási jogok száma: 1"}));
    EXPECT_EQ(plan->Removed.Total(), 5);

    // The plan and the doctor above belong to the report that is replaced here, so neither is used
    // from this point on.
    doc.NewReport();
    // December has to carry into the next year: 2024.12 becomes 2025.01. The exam's end on 31
    // December lies before 1 January 2025, so it goes. Kinds with nothing to remove still get a
    // line with 0.
    doc.Szolgaltato().Idoszak = D(2024, 12, 31);
    Exam(Doctor(), "011", D(2024, 12, 31));
    const auto december = nextmonth::PlanNextMonth(doc.Szolgaltato());
    ASSERT_TRUE(december);
    EXPECT_EQ(december->Period, D(2025, 1, 1));
    EXPECT_EQ(
        nextmonth::PlanLines(*december),
        (TStrings{"Új időszak: 2025.01 (eddig: 2024.12)", "",
                  "51234 Dr. Fehérvári Ödön / szakvizsga 011: visszavonás 2024.12.31", "",
                  "A jelentésből kikerülő", "Szakvizsgák száma: 1", "Szolgáltatói kapcsolatok száma: 0",
                  "Szervezeti egységek száma: 0", "Jogállások száma: 0", "Utalványozási jogok száma: 0"}));
}

TEST_F(NextMonth, NothingToTakeOutStillMovesTheMonth) {
    Exam(Doctor(), "011", D(2024, 6, 10));
    const auto plan = nextmonth::PlanNextMonth(doc.Szolgaltato());
    ASSERT_TRUE(plan);
    EXPECT_EQ(nextmonth::PlanLines(*plan), (TStrings{"Új időszak: 2024.06 (eddig: 2024.05)", "",
                                                     "A jelentésből egyetlen tétel sem kerül ki."}));
    EXPECT_EQ(nextmonth::RollOver(doc.Szolgaltato(), *plan), 0);
    EXPECT_EQ(doc.Szolgaltato().Idoszak, D(2024, 6, 1));
}

TEST_F(NextMonth, DecemberOf9999HasNoNextMonth) {
    // The following month would fall in the year 10000. The plan comes back empty, and the caller
    // has a message to show in its place.
    doc.Szolgaltato().Idoszak = D(9999, 12, 1);
    EXPECT_FALSE(nextmonth::PlanNextMonth(doc.Szolgaltato()));
    EXPECT_EQ(nextmonth::NoNextMonthMessage(doc.Szolgaltato().Idoszak),
              "A jelentés időszaka (9999.12) az utolsó hónap, amelyet a program kezelni tud: nincs következő "
              "hónap.");
    // The last day of November 9999 still has a next month, so the limit is December 9999 itself
    // and not the whole year.
    doc.Szolgaltato().Idoszak = D(9999, 11, 30);
    EXPECT_TRUE(nextmonth::PlanNextMonth(doc.Szolgaltato()));
}

// A plan carried out on a report that changed after it was made changes nothing.
TEST_F(NextMonth, AStalePlanIsRefused) {
    TORVM& d = Doctor();
    TJOAM& status = Status(Unit(Rel(d, D(2001, 3, 1)), "1"), 0);
    Right(status, 0, D(2024, 5, 2));
    Exam(Doctor("62817", "Dr. Szőllősi Hajnalka"), "036", D(2024, 5, 3));
    const auto plan = nextmonth::PlanNextMonth(doc.Szolgaltato());
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->Records.size(), 2u);

    status.Utalvanyok.Clear();
    EXPECT_EQ(nextmonth::RollOver(doc.Szolgaltato(), *plan), -1);
    EXPECT_EQ(doc.Szolgaltato().Orvosok.Items(1)->Szakvizsgak.NrOfItems(), 1); // the valid entry stayed too
    EXPECT_EQ(doc.Szolgaltato().Idoszak, DT(2024, 5, 15, 10, 30));

    const auto again = nextmonth::PlanNextMonth(doc.Szolgaltato());
    doc.StoreIdoszak(D(2024, 7, 1));
    EXPECT_EQ(nextmonth::RollOver(doc.Szolgaltato(), *again), -1);
    EXPECT_EQ(doc.Szolgaltato().Orvosok.Items(1)->Szakvizsgak.NrOfItems(), 1);
}

// A validity pair drawn for one record against the old month May 2024 and the new month June 2024.
enum class End { None, InNewMonth, Before, Later };

struct Generator {
    // The fixed seed repeats the same reports on each run, so a failing number can be looked up
    // again. With another standard library the distributions may draw other values from the same
    // seed.
    std::mt19937 random{20240601};

    // Gives 0 to n - 1, so n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    // A date is a number of days with the time as its fraction, so this draws a moment and not a
    // whole day. The upper limit is excluded by definition, and from must not be later than to.
    TDateTime Day(TDateTime from, TDateTime to) {
        return std::uniform_real_distribution<double>(from, to)(random);
    }
    // Outside an ended record: no end, an end in June (not before its start), or an end before June
    // (in May, at its very last moment, or years before, with any start).
    template <class R> End Date(R& r, bool beneathEnded) {
        // Depends on the order of the enumerators: Later has to stay last, so that Pick(3) cannot
        // choose it. Outside an ended record it would stay in the report and fail the June check.
        const End kind = beneathEnded ? static_cast<End>(Pick(4)) : static_cast<End>(Pick(3));
        r.VanErvVege = kind != End::None;
        switch (kind) {
        case End::None:
            r.ErvKezd = Day(D(1990, 1, 1), D(2030, 1, 1));
            break;
        case End::InNewMonth:
            // One time in five the very last millisecond of June, an edge that random moments
            // would hardly hit.
            r.ErvVege = Pick(5) == 0 ? DT(2024, 6, 30, 23, 59, 59, 999) : Day(D(2024, 6, 1), D(2024, 7, 1));
            // The start is drawn up to the end, because this record stays and the check would
            // refuse an end before its start.
            r.ErvKezd = Day(D(1990, 1, 1), r.ErvVege);
            break;
        case End::Before:
            // One in five falls on the last millisecond of May, two in five lie within May, and
            // two in five anywhere from 1995 to the end of May.
            r.ErvVege = Pick(5) == 0   ? DT(2024, 5, 31, 23, 59, 59, 999)
                        : Pick(2) == 0 ? Day(D(2024, 5, 1), D(2024, 6, 1))
                                       : Day(D(1995, 1, 1), D(2024, 6, 1));
            r.ErvKezd = Day(D(1990, 1, 1), D(2030, 1, 1)); // also after the end
            break;
        case End::Later:
            // Ends after June, which the June check refuses. It is drawn just beneath records that
            // go themselves, so it also tests that removal ignores later ends below.
            r.ErvVege = Day(D(2024, 7, 1), D(2030, 1, 1));
            r.ErvKezd = Day(D(2024, 7, 1), D(2031, 1, 1));
            break;
        }
        return kind;
    }
    void Fill(TEUSM& report) {
        // Gives 0 to 5 doctors, so empty reports occur too. The inner loops can likewise give
        // empty lists at each level.
        for (int o = Pick(6); o > 0; --o) {
            TORVM& d = AddTo(report.Orvosok);
            d.Pecset = std::to_string(10000 + Pick(90000));
            for (int e = Pick(4); e > 0; --e)
                Date(AddTo(d.Szakvizsgak), false);
            for (int i = Pick(4); i > 0; --i) {
                TINTM& rel = AddTo(d.Intezmenyek);
                const bool relEnded = Date(rel, false) == End::Before;
                for (int u = Pick(3); u > 0; --u) {
                    TSZEM& unit = AddTo(rel.Egysegek);
                    for (int j = Pick(4); j > 0; --j) {
                        TJOAM& status = AddTo(unit.Jogallasok);
                        // Date has to stand on the left of ||. The other way round it would be
                        // skipped beneath an ended relationship, leaving the status without drawn
                        // dates. The result is also true when just the relationship ended, so the
                        // rights below know that something above them goes.
                        const bool statusEnded = Date(status, relEnded) == End::Before || relEnded;
                        for (int r = Pick(4); r > 0; --r)
                            Date(AddTo(status.Utalvanyok), statusEnded);
                    }
                }
            }
        }
    }
};

struct Tally {
    Counts all;
    int doctors = 0;
    int ended = 0; // records left whose end lies before June
};

// Takes the totals from the report's own counter and finds the ended records by walking the tree.
// The walk passes through the units without testing them, since they carry no validity dates here.
Tally Count(const TEUSM& report) {
    Tally t;
    report.AddCounts(t.doctors, t.all.Exams, t.all.Relationships, t.all.Units, t.all.Statuses, t.all.Rights);
    const TDateTime june = D(2024, 6, 1);
    // A generic lambda, because four different record types share the two validity fields.
    auto ended = [&](const auto& r) { t.ended += nextmonth::EndedBefore(r.VanErvVege, r.ErvVege, june); };
    for (const TORVM& d : report.Orvosok) {
        for (const TSZVM& e : d.Szakvizsgak)
            ended(e);
        for (const TINTM& i : d.Intezmenyek) {
            ended(i);
            for (const TSZEM& u : i.Egysegek)
                for (const TJOAM& j : u.Jogallasok) {
                    ended(j);
                    for (const TUTJM& r : j.Utalvanyok)
                        ended(r);
                }
        }
    }
    return t;
}

// A record whose end lies before its start (revoked before it was reported) did not end: its dates fail the
// check, and the step keeps it, listed apart; what lies beneath it is planned as anything else.
TEST_F(NextMonth, ARecordRevokedBeforeItWasReportedStaysListedApart) {
    TORVM& d = Doctor();
    Exam(d, "036", D(2024, 5, 3)).ErvKezd = D(2024, 5, 20);
    TINTM& rel = Rel(d, D(2024, 5, 20), D(2024, 5, 10));
    TJOAM& status = Status(Unit(rel, "1"), 0, D(2024, 5, 5), D(2001, 3, 1));
    Right(status, 0);
    const auto plan = nextmonth::PlanNextMonth(doc.Szolgaltato());
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->Removed, (nextmonth::Counts{.Statuses = 1, .Rights = 1}));
    ASSERT_EQ(plan->Kept.size(), 2u);
    const TStrings expected = {
        "Új időszak: 2024.06 (eddig: 2024.05)",
        "",
        "51234 Dr. Fehérvári Ödön / szolgáltatói kapcsolat (belépés 2024.05.20) / szervezeti egység 1 / "
        "jogállás M: vége 2024.05.05 (vele együtt 1 utalványozási jog)",
        "",
        "51234 Dr. Fehérvári Ödön / szakvizsga 036: visszavonás 2024.05.03 (hibás dátumok, nem kerül ki)",
        "51234 Dr. Fehérvári Ödön / szolgáltatói kapcsolat (belépés 2024.05.20): kilépés 2024.05.10 (hibás "
        "dátumok, nem kerül ki)",
    };
    const TStrings lines = nextmonth::PlanLines(*plan);
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(TStrings(lines.begin(), lines.begin() + static_cast<long>(expected.size())), expected);

    ASSERT_EQ(nextmonth::RollOver(doc.Szolgaltato(), *plan), 0);
    EXPECT_EQ(Shape(d), "51234: E036 R20240520{U1{}}");
    // The error is still there to be mended.
    const TItemM* failing = nullptr;
    EXPECT_NE(d.CheckPeriod(failing, doc.Szolgaltato().Idoszak), 0);
    EXPECT_EQ(failing, d.Szakvizsgak.Items(0));

    // Nothing else ends: the window still shows what stays.
    doc.NewReport();
    doc.Szolgaltato().Idoszak = DT(2024, 5, 15, 10, 30);
    Exam(Doctor(), "036", D(2024, 5, 3)).ErvKezd = D(2024, 5, 20);
    const auto only = nextmonth::PlanNextMonth(doc.Szolgaltato());
    ASSERT_TRUE(only);
    EXPECT_TRUE(only->Records.empty());
    EXPECT_EQ(
        nextmonth::PlanLines(*only),
        (TStrings{"Új időszak: 2024.06 (eddig: 2024.05)", "", "A jelentésből egyetlen tétel sem kerül ki.",
                  "",
                  "51234 Dr. Fehérvári Ödön / szakvizsga 036: visszavonás 2024.05.03 (hibás dátumok, nem "
                  "kerül ki)"}));
}

// Generated reports whose only problems in June are records that ended before June (with anything beneath
// them): after the roll-over the check passes, no ended record is left but those kept for their dates, and
// exactly the planned number of records went.
TEST_F(NextMonth, TheCheckPassesOnTheRolledOverReport) {
    Generator g;
    int plansWithRecords = 0;
    for (int n = 0; n < 400; ++n) {
        SCOPED_TRACE(n);
        doc.NewReport();
        doc.Szolgaltato().Idoszak = g.Day(D(2024, 5, 1), D(2024, 6, 1));
        g.Fill(doc.Szolgaltato());
        const Tally before = Count(doc.Szolgaltato());
        const auto plan = nextmonth::PlanNextMonth(doc.Szolgaltato());
        ASSERT_TRUE(plan);
        plansWithRecords += !plan->Records.empty();
        ASSERT_EQ(nextmonth::RollOver(doc.Szolgaltato(), *plan), 0);

        const TEUSM& report = doc.Szolgaltato();
        const Tally after = Count(report);
        EXPECT_EQ(after.doctors, before.doctors);
        EXPECT_EQ(after.ended, static_cast<int>(plan->Kept.size()));
        EXPECT_EQ(after.all.Total() + plan->Removed.Total(), before.all.Total());
        EXPECT_EQ(after.all.Exams + plan->Removed.Exams, before.all.Exams);
        EXPECT_EQ(after.all.Rights + plan->Removed.Rights, before.all.Rights);
        for (const TORVM& d : report.Orvosok) {
            const bool kept = std::any_of(plan->Kept.begin(), plan->Kept.end(),
                                          [&d](const nextmonth::TakenOut& r) { return r.Doctor == &d; });
            const TItemM* failing = nullptr;
            EXPECT_EQ(d.CheckPeriod(failing, report.Idoszak) != 0, kept);
        }
    }
    EXPECT_GT(plansWithRecords, 300); // the generator does make ended records
}

// Every record of the report in walk order, by identity, and the period: the report as PutBack must give
// it back.
std::vector<const void*> Records(const TEUSM& report) {
    std::vector<const void*> all{&report};
    for (const TORVM& d : report.Orvosok) {
        all.push_back(&d);
        for (const TSZVM& e : d.Szakvizsgak)
            all.push_back(&e);
        for (const TINTM& i : d.Intezmenyek) {
            all.push_back(&i);
            for (const TSZEM& u : i.Egysegek) {
                all.push_back(&u);
                for (const TJOAM& j : u.Jogallasok) {
                    all.push_back(&j);
                    for (const TUTJM& r : j.Utalvanyok)
                        all.push_back(&r);
                }
            }
        }
    }
    return all;
}

// What the roll-over took out goes back: the very records, each in its place, and the old period; and out
// again. The places hold in a report whose doctors are copies meanwhile (as an undone edit leaves them).
TEST_F(NextMonth, PutBackAndAgainGiveTheReportBackRecordForRecord) {
    Generator g;
    for (int n = 0; n < 200; ++n) {
        SCOPED_TRACE(n);
        doc.NewReport();
        TEUSM& report = doc.Szolgaltato();
        const TDateTime period = g.Day(D(2024, 5, 1), D(2024, 6, 1));
        report.Idoszak = period;
        g.Fill(report);
        const std::vector<const void*> before = Records(report);
        const std::string beforeXml = ReportFileBytes(report);
        const auto plan = nextmonth::PlanNextMonth(report);
        ASSERT_TRUE(plan);
        nextmonth::TakenRecords taken;
        ASSERT_EQ(nextmonth::RollOver(report, *plan, &taken), 0);
        EXPECT_EQ(taken.Exams.Records.size() + taken.Relationships.Records.size() +
                      taken.Statuses.Records.size() + taken.Rights.Records.size(),
                  plan->Records.size());
        const std::vector<const void*> after = Records(report);
        const std::string afterXml = ReportFileBytes(report);
        EXPECT_EQ(after.size() + static_cast<std::size_t>(plan->Removed.Total()), before.size());

        nextmonth::PutBack(report, taken);
        EXPECT_EQ(Records(report), before);
        EXPECT_EQ(report.Idoszak, period);
        nextmonth::RollOverAgain(report, taken);
        EXPECT_EQ(Records(report), after);
        EXPECT_EQ(report.Idoszak, plan->Period);

        for (int d = 0; d < report.Orvosok.NrOfItems(); ++d) {
            std::unique_ptr<TORVM> copy = TItemM::CloneOf(*report.Orvosok.Items(d));
            report.Orvosok.Exchange(d, copy);
        }
        nextmonth::PutBack(report, taken);
        EXPECT_EQ(ReportFileBytes(report), beforeXml);
        nextmonth::RollOverAgain(report, taken);
        EXPECT_EQ(ReportFileBytes(report), afterXml);
    }
}

// A plan that no walk of the report makes (a record given twice, or after one behind it in its list, or
// under another doctor) is refused, and nothing changes.
TEST_F(NextMonth, APlanOutOfItsOrderIsRefused) {
    TORVM& d = Doctor();
    TJOAM& status = Status(Unit(Rel(d, D(2001, 3, 1)), "1"), 0);
    Right(status, 0, D(2024, 5, 2));
    Right(status, 1, D(2024, 5, 3));
    Exam(Doctor("62817", "Dr. Szőllősi Hajnalka"), "036", D(2024, 5, 3));
    const auto plan = nextmonth::PlanNextMonth(doc.Szolgaltato());
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->Records.size(), 3u);
    const std::vector<const void*> before = Records(doc.Szolgaltato());

    const std::vector<std::pair<const char*, std::function<void(nextmonth::Plan&)>>> alterations = {
        {"twice", [](nextmonth::Plan& p) { p.Records.insert(p.Records.begin() + 1, p.Records[0]); }},
        {"out of order", [](nextmonth::Plan& p) { std::swap(p.Records[0], p.Records[1]); }},
        {"another doctor's index", [](nextmonth::Plan& p) { p.Records[2].DoctorIndex = 0; }},
        {"another place in the list", [](nextmonth::Plan& p) { p.Records[1].Indexes[3] = 0; }},
    };
    for (const auto& [what, alter] : alterations) {
        SCOPED_TRACE(what);
        nextmonth::Plan altered = *plan;
        alter(altered);
        EXPECT_EQ(nextmonth::RollOver(doc.Szolgaltato(), altered), -1);
        EXPECT_EQ(Records(doc.Szolgaltato()), before);
        EXPECT_EQ(doc.Szolgaltato().Idoszak, DT(2024, 5, 15, 10, 30));
    }
    EXPECT_EQ(nextmonth::RollOver(doc.Szolgaltato(), *plan), 0);
}

} // namespace
