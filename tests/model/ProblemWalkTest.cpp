// The whole-report problem walk: its rows and their order over reports with problems at every level and
// every kind of warning, held against the period check and the editor rows' messages.
#include <gtest/gtest.h>

#include <functional>

#include "model/EUSM.h"
#include "model/ProblemWalk.h"
#include "model/RowRules.h"
#include "support/ModelBuilders.h"

using namespace testutil;
using problemwalk::Problem;
using problemwalk::Severity;

namespace {

// A doctor with one record of each kind, all passing in March 2006: exam "010", a relationship from
// 2005.01.01, unit "123456789", legal status M, right T, none of them ended.
struct Doctor {
    // References into the report's tree, so a Doctor can be used as long as that report and these
    // records exist. The cases change a single record through them.
    TORVM& o;
    TSZVM& exam;
    TINTM& rel;
    TSZEM& unit;
    TJOAM& status;
    TUTJM& right;
};

// Adds a chain of records without end dates, which pass the check for any month. A case then needs
// to spoil just the record it is about.
Doctor AddDoctor(TEUSM& eus, const std::string& code, const std::string& name) {
    TORVM& o = AddTo(eus.Orvosok);
    o.Pecset = code;
    o.Nev = name;
    TSZVM& exam = AddTo(o.Szakvizsgak);
    exam.MOKKod = "010";
    exam.Megszerzes = D(2000, 1, 1);
    SetValidity(exam, D(2000, 2, 1));
    TINTM& rel = AddTo(o.Intezmenyek);
    SetValidity(rel, D(2005, 1, 1));
    TSZEM& unit = AddTo(rel.Egysegek);
    unit.FINKod = "123456789";
    TJOAM& status = AddTo(unit.Jogallasok);
    status.Jogallas = 0;
    SetValidity(status, D(2005, 1, 1));
    TUTJM& right = AddTo(status.Utalvanyok);
    right.Jog = 0;
    SetValidity(right, D(2005, 1, 1));
    return {o, exam, rel, unit, status, right};
}

// These texts repeat the codes and dates that AddDoctor sets, so the two have to change together.
// The longer ones are built from the shorter ones, which makes their order here matter.
const std::string Exam = "Szakvizsga 010";
const std::string Rel = "Szolgáltatói kapcsolat 2005.01.01.";
const std::string Status = Rel + " › Szervezeti egység 123456789 › Jogállás M";
const std::string Right = Status + " › Utalványozási jog T";
const std::string AfterMonth = "A vége dátuma a tárgyhóra (2006.03) kell, hogy essen!";
const std::string Warn = "Figyelmeztetés: ";

// A found problem reduced to its texts and kind, so that the expected rows can be written down
// without pointers to records.
struct Row {
    std::string code;
    std::string where;
    std::string message;
    // The default lets the rows for problems leave the kind out; warnings have to name it.
    Severity kind = Severity::Problem;
    friend bool operator==(const Row&, const Row&) = default;
};

// Google Test finds this by argument-dependent lookup, so it must stay in the namespace of Row.
// The kind is not printed, but the message of a warning shows it by its prefix.
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{" << r.code << " | " << r.where << " | " << r.message << "}";
}

struct Case {
    const char* name;
    std::function<void(TEUSM&)> build;
    std::vector<Row> rows;
};

TEST(ProblemWalk, RowsAndOrderAndTheFirstIsTheChecksFailingRecord) {
    const Case cases[] = {
        {"none",
         [](TEUSM& eus) {
             AddDoctor(eus, "11111", "Egy");
             AddDoctor(eus, "22222", "Kettő");
         },
         {}},
        {"no doctors", [](TEUSM&) {}, {}},
        {"exam",
         [](TEUSM& eus) {
             SetValidity(AddDoctor(eus, "11111", "Egy").exam, D(2000, 2, 1), true, D(2006, 4, 1));
         },
         {{"11111", Exam, "A visszavonás dátuma a tárgyhóra (2006.03) kell, hogy essen!"}}},
        {"right beneath passing records",
         [](TEUSM& eus) {
             SetValidity(AddDoctor(eus, "11111", "Egy").right, D(2005, 1, 1), true, D(2006, 2, 28));
         },
         {{"11111", Right, AfterMonth}}},
        {"exam and relationship of one doctor: exam first",
         [](TEUSM& eus) {
             Doctor d = AddDoctor(eus, "11111", "Egy");
             // The relationship ended in 2004, so the status and the right beneath it, which have
             // no end, each get a warning. The unit carries no dates and gets none.
             SetValidity(d.rel, D(2005, 1, 1), true, D(2004, 1, 1)); // listed after the exam
             SetValidity(d.exam, D(2000, 2, 1), true, D(2000, 1, 1));
         },
         {{"11111", Exam, "A visszavonás dátuma nem lehet korábbi, mint a bejelentés dátuma!"},
          {"11111", Rel, "A kilépés dátuma nem lehet korábbi, mint a belépés dátuma!"},
          {"11111", Status,
           Warn + "A vége dátuma nincs megadva, pedig a felette álló szolgáltatói kapcsolat már véget ért "
                  "(2004.01.01.).",
           Severity::Warning},
          {"11111", Right,
           Warn + "A vége dátuma nincs megadva, pedig a felette álló szolgáltatói kapcsolat már véget ért "
                  "(2004.01.01.).",
           Severity::Warning}}},
        {"nested failures: relationship, status beneath it, and what runs on beneath the ended ones",
         [](TEUSM& eus) {
             Doctor d = AddDoctor(eus, "11111", "Egy");
             SetValidity(d.rel, D(2005, 1, 1), true, D(2006, 3, 9));
             // This status gets two rows: a problem, because 1 April is outside the month, and a
             // warning, because that is later than the relationship's end on 9 March. The right
             // below is held against 9 March too, the earlier of the two ends above it.
             SetValidity(d.status, D(2005, 1, 1), true, D(2006, 4, 1));
             // Labels are made from the start date, so the expected rows say 2006.03.10. and
             // cannot use the shared Rel text.
             d.rel.ErvKezd = D(2006, 3, 10); // the relationship's end now lies before its start
         },
         {{"11111", "Szolgáltatói kapcsolat 2006.03.10.",
           "A kilépés dátuma nem lehet korábbi, mint a belépés dátuma!"},
          {"11111", "Szolgáltatói kapcsolat 2006.03.10. › Szervezeti egység 123456789 › Jogállás M",
           AfterMonth},
          {"11111", "Szolgáltatói kapcsolat 2006.03.10. › Szervezeti egység 123456789 › Jogállás M",
           Warn + "A vége dátuma (2006.04.01.) későbbi, mint a felette álló szolgáltatói kapcsolat vége "
                  "(2006.03.09.).",
           Severity::Warning},
          {"11111",
           "Szolgáltatói kapcsolat 2006.03.10. › Szervezeti egység 123456789 › Jogállás M › Utalványozási "
           "jog T",
           Warn + "A vége dátuma nincs megadva, pedig a felette álló szolgáltatói kapcsolat már véget ért "
                  "(2006.03.09.).",
           Severity::Warning}}},
        {"several doctors in report order, the passing one left out",
         [](TEUSM& eus) {
             AddDoctor(eus, "11111", "Egy");
             Doctor b = AddDoctor(eus, "22222", "Kettő");
             // Gives a problem and no warning, because nothing above this right has an end.
             SetValidity(b.right, D(2005, 1, 1), true, D(2006, 4, 1));
             SetValidity(b.exam, D(2000, 2, 1), true, D(2006, 3, 31));
             Doctor c = AddDoctor(eus, "33333", "Három");
             // Ends one day before its start on 1 January 2005, which is a problem of the status.
             // The same end is also what the right below is measured against.
             SetValidity(c.status, D(2005, 1, 1), true, D(2004, 12, 31));
             c.right.VanErvVege = true;
             c.right.ErvVege = D(2006, 3, 31); // ends in the month, but after its ended status
         },
         {{"22222", Right, AfterMonth},
          {"33333", Status, "A vége dátuma nem lehet korábbi, mint a kezdet dátuma!"},
          {"33333", Right,
           Warn + "A vége dátuma (2006.03.31.) későbbi, mint a felette álló jogállás vége (2004.12.31.).",
           Severity::Warning}}},
        {"the earliest end above applies; the same day is not later",
         [](TEUSM& eus) {
             Doctor d = AddDoctor(eus, "11111", "Egy");
             SetValidity(d.rel, D(2005, 1, 1), true, D(2006, 3, 20));
             // Ends at 8:00 on the day its relationship ends, and the first right at 23:00. Days
             // are compared without the time, so neither gets a warning. The right ending on the
             // 21st does, and its message names the relationship although the status also ends on
             // the 20th.
             SetValidity(d.status, D(2005, 1, 1), true, DT(2006, 3, 20, 8, 0));
             SetValidity(d.right, D(2005, 1, 1), true, DT(2006, 3, 20, 23, 0));
             TUTJM& later = AddTo(d.status.Utalvanyok);
             later.Jog = 2;
             SetValidity(later, D(2005, 1, 1), true, D(2006, 3, 21));
         },
         {{"11111", Status + " › Utalványozási jog G",
           Warn + "A vége dátuma (2006.03.21.) későbbi, mint a felette álló szolgáltatói kapcsolat vége "
                  "(2006.03.20.).",
           Severity::Warning}}},
        {"start after the month, with and without a problem of its own",
         [](TEUSM& eus) {
             Doctor d = AddDoctor(eus, "11111", "Egy");
             SetValidity(d.exam, D(2006, 4, 2)); // no end: passes the rule
             // Breaks the order of its dates and also starts after March, so it appears twice:
             // once among the problems, and again among the warnings after the exam.
             SetValidity(d.right, D(2006, 4, 1), true, D(2006, 3, 31));
             SetValidity(d.status, D(2006, 3, 31)); // the month's last day is within it
         },
         {{"11111", Right, "A vége dátuma nem lehet korábbi, mint a kezdet dátuma!"},
          {"11111", Exam, Warn + "A bejelentés dátuma (2006.04.02.) a tárgyhó (2006.03) utánra esik.",
           Severity::Warning},
          {"11111", Right, Warn + "A kezdet dátuma (2006.04.01.) a tárgyhó (2006.03) utánra esik.",
           Severity::Warning}}},
        {"one code for several doctors: each listed, trimmed, empty codes left alone",
         [](TEUSM& eus) {
             // The two doctors with 11111 each get a row that gives the shared count of 2. The
             // blank codes would be equal too once trimmed, but a missing code is not treated as
             // shared.
             AddDoctor(eus, "11111", "Egy");
             AddDoctor(eus, "", "Névtelen kód");
             AddDoctor(eus, "22222", "Kettő");
             AddDoctor(eus, " 1111", "Három"); // trimmed: another code
             AddDoctor(eus, "11111", "Négy");
             AddDoctor(eus, " ", "Üres kód");
         },
         {{"11111", "", Warn + "Az orvos kódja (11111) 2 orvosnál is szerepel.", Severity::Warning},
          {"11111", "", Warn + "Az orvos kódja (11111) 2 orvosnál is szerepel.", Severity::Warning}}},
        {"warnings come after every problem",
         [](TEUSM& eus) {
             // This doctor comes first in the report, yet the row of the third doctor stands
             // before it, since that one is a problem. Within the warnings the report order holds
             // again.
             AddDoctor(eus, "11111", "Egy").exam.ErvKezd = D(2007, 1, 1);
             SetValidity(AddDoctor(eus, "22222", "Kettő").rel, D(2005, 1, 1), true, D(2006, 3, 31));
             SetValidity(AddDoctor(eus, "33333", "Három").exam, D(2000, 2, 1), true, D(2006, 2, 1));
         },
         {{"33333", Exam, "A visszavonás dátuma a tárgyhóra (2006.03) kell, hogy essen!"},
          {"11111", Exam, Warn + "A bejelentés dátuma (2007.01.01.) a tárgyhó (2006.03) utánra esik.",
           Severity::Warning},
          {"22222", Status,
           Warn + "A vége dátuma nincs megadva, pedig a felette álló szolgáltatói kapcsolat már véget ért "
                  "(2006.03.31.).",
           Severity::Warning},
          {"22222", Right,
           Warn + "A vége dátuma nincs megadva, pedig a felette álló szolgáltatói kapcsolat már véget ért "
                  "(2006.03.31.).",
           Severity::Warning}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEUSM eus;
        eus.Idoszak = D(2006, 3, 15);
        c.build(eus);
        const std::vector<Problem> found = problemwalk::FindAll(eus);

        std::vector<Row> rows;
        // Turned into plain rows before comparing, so that a mismatch prints readable text and one
        // comparison covers number, order and content.
        for (const Problem& p : found)
            rows.push_back(
                {p.Doctor->Pecset.str(), problemwalk::WhereText(p), problemwalk::MessageText(p), p.Kind});
        EXPECT_EQ(rows, c.rows);

        // The first row is the record the period check names, at the doctor the check stops at.
        const TItemM* failing = nullptr;
        // The 0 has no effect, because the report checks against its own period.
        const bool fails = eus.CheckPeriod(failing, 0) != 0;
        const bool listsProblems = !found.empty() && found.front().Kind == Severity::Problem;
        // Warnings must not make the check fail: a report with nothing but warnings passes it.
        // Problems come first in the list, so looking at the first row is enough.
        EXPECT_EQ(fails, listsProblems);
        if (fails && listsProblems) {
            EXPECT_EQ(found.front().Record, failing);
            // The check names a record but not its doctor, so the doctor is found by checking them
            // one by one until the first failure. A single doctor does use the period passed in,
            // so it has to be the report's.
            const TORVM* stopped = nullptr;
            for (const TORVM& o : eus.Orvosok)
                if (const TItemM* f = nullptr; o.CheckPeriod(f, eus.Idoszak) != 0) {
                    stopped = &o;
                    break;
                }
            EXPECT_EQ(found.front().Doctor, stopped);
        }

        for (const Problem& p : found) {
            // The path leads from the doctor down to the record, and names it.
            if (p.Path.empty()) {
                // An empty path means that the row is about the doctor, as with a code that
                // several share.
                EXPECT_EQ(p.Record, p.Doctor);
            } else {
                EXPECT_EQ(p.Path.back(), p.Record);
                for (const TItemM* r : p.Path)
                    EXPECT_TRUE(p.Doctor->Contains(r));
            }
            // A problem's message is the one its editor row shows.
            if (p.Kind == Severity::Problem) {
                // Works out the message again from the record alone, by the rule the editor uses.
                // Warnings are left out, since a record can earn one while its own dates pass.
                const rowrules::Result row = rowrules::CheckStoredDates(*p.Record, eus.Idoszak);
                ASSERT_TRUE(row.has_value());
                EXPECT_EQ(problemwalk::MessageText(p), row->message);
            }
        }
    }
}

TEST(ProblemWalk, LabelsOfEveryKind) {
    TSZVM exam;
    // The spaces around the code are dropped in the label. An exam without a code gets the bare
    // word, with no space left at its end.
    exam.MOKKod = " 7 ";
    TINTM rel;
    // The time of day does not appear in the label.
    rel.ErvKezd = DT(2015, 9, 1, 13, 30);
    TSZEM unit;
    unit.FINKod = "104200220";
    TJOAM status;
    status.Jogallas = 3;
    TUTJM right;
    right.Jog = 5;
    TUTJM outOfRange;
    // A kind outside the code table is shown as a question mark and must not be used as an index.
    outOfRange.Jog = 9;
    TSZVM noCode;
    EXPECT_EQ(problemwalk::RecordLabel(exam), "Szakvizsga 7");
    EXPECT_EQ(problemwalk::RecordLabel(noCode), "Szakvizsga");
    EXPECT_EQ(problemwalk::RecordLabel(outOfRange), "Utalványozási jog ?");
    // A path can be turned into text without a doctor or a report; pointers to the records, from
    // the top down, are enough.
    problemwalk::RecordPath path;
    for (const TItemM* r : std::initializer_list<const TItemM*>{&rel, &unit, &status, &right})
        path.push_back(r);
    EXPECT_EQ(problemwalk::WhereText(path),
              "Szolgáltatói kapcsolat 2015.09.01. › Szervezeti egység 104200220 › Jogállás H › "
              "Utalványozási jog E");
}

TEST(ProblemWalk, ClosingLineAndTabSeparatedLine) {
    using problemwalk::ClosingLine;
    // The numbers are problems, doctors with problems, warnings and doctors with warnings, in that
    // order.
    EXPECT_EQ(ClosingLine({3, 2, 1, 1}), "Összesen: 3 hiba 2 orvosnál, 1 figyelmeztetés 1 orvosnál.");
    EXPECT_EQ(ClosingLine({1, 1, 0, 0}), "Összesen: 1 hiba 1 orvosnál.");
    EXPECT_EQ(ClosingLine({0, 0, 2, 1}), "Összesen: nincs hiba; 2 figyelmeztetés 1 orvosnál.");
    // The second argument adds problems that belong to no doctor. Here 0 + 1 gives one problem and
    // the part about doctors is dropped; below, 2 + 1 gives three while the number of doctors
    // stays 1.
    EXPECT_EQ(ClosingLine({0, 0, 0, 0}, 1), "Összesen: 1 hiba.");
    EXPECT_EQ(ClosingLine({2, 1, 0, 0}, 1), "Összesen: 3 hiba 1 orvosnál.");

    TEUSM eus;
    eus.Idoszak = D(2006, 3, 15);
    // A tab or line break in a name would break the row into wrong columns or lines. Each such
    // character becomes one space, so the carriage return and line feed together leave two.
    Doctor d = AddDoctor(eus, "12345", "Tab\tos\r\nNév");
    SetValidity(d.exam, D(2000, 2, 1), true, D(2006, 4, 1));
    // Shares the first doctor's code, which gives one warning for each of them. With the exam's
    // problem that makes three rows, and the problem is the first.
    AddDoctor(eus, "12345", "Másik");
    const std::vector<Problem> found = problemwalk::FindAll(eus);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(problemwalk::TabSeparated(found[0]),
              "12345\tTab os  Név\t" + Exam +
                  "\tA visszavonás dátuma a tárgyhóra (2006.03) kell, hogy essen!");
    const problemwalk::Counts counts = problemwalk::CountOf(found);
    EXPECT_EQ(counts.Problems, 1);
    EXPECT_EQ(counts.ProblemDoctors, 1);
    // The first doctor is counted on both sides, once for the problem and once for a warning.
    EXPECT_EQ(counts.Warnings, 2);
    EXPECT_EQ(counts.WarningDoctors, 2);
}

} // namespace
