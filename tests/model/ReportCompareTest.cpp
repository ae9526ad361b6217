// Comparing two reports: every kind of change at every level of the sample report, doctors and records
// moved in their lists (no change), a duplicated doctor code, the order of the lines, the records a line
// opens, and a report against itself.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/EuSzolgM.h"
#include "model/ReportCompare.h"
#include "platform/RegionalSettings.h"
#include "platform/XmlDocument.h"
#include "support/ModelBuilders.h"
#include "support/ScriptedDialogs.h"

using namespace testutil;
using reportcompare::Comparison;

namespace {

// The path starts from the source directory given at build time, so it does not depend on the
// working directory. The codes, names, dates and counts expected below come from this file and
// must change together with it.
const std::string Sample = std::string(ZUV_SOURCE_DIR) + "/examples/minta.xml";

// One line as the comparison writes it.
std::string L(const std::string& code, const std::string& name, const std::string& where,
              const std::string& message) {
    // The four parts are parted by tabs, and empty parts keep theirs: a change of the header has
    // three tabs in front of its message.
    return code + "\t" + name + "\t" + where + "\t" + message;
}

// These are the sample's doctors at positions 0, 1 and 2, the numbers which the edits below pass
// to Doc, Rel, Unit and Status.
const std::string A = "51234", AName = "Dr. Fehérvári Ödön";
const std::string B = "62817", BName = "Dr. Szőllősi Hajnalka";
const std::string C = "70455", CName = "Dr. Kútvölgyi Bence";
// A place is a chain of labels, each with the key that identifies its record: the entry date for a
// relationship, the unit's code, then letter and start date for a status. Changing a key therefore
// yields another record, not a changed one.
const std::string RelA = "Szolgáltatói kapcsolat 2001.03.01.";
const std::string UnitA = RelA + " › Szervezeti egység 104200110";
const std::string StatusA = UnitA + " › Jogállás M 2001.03.01.";
const std::string RelB = "Szolgáltatói kapcsolat 2015.09.01.";
// The second doctor has two units: position 0 with a status K and position 1 with a status S.
const std::string StatusBK = RelB + " › Szervezeti egység 104200220 › Jogállás K 2015.09.01.";
const std::string UnitBS = RelB + " › Szervezeti egység 104200330";
const std::string RelC = "Szolgáltatói kapcsolat 2024.05.06.";

// The sample report's records by place.
TORVM& Doc(TEUSM& r, int i) {
    // These helpers return references into the report's lists, and positions are taken as they
    // stand at the call. After a delete or a move the same number can mean another record.
    return *r.Orvosok.Items(i);
}
TINTM& Rel(TEUSM& r, int doctor) {
    return *Doc(r, doctor).Intezmenyek.Items(0);
}
TSZEM& Unit(TEUSM& r, int doctor, int unit = 0) {
    return *Rel(r, doctor).Egysegek.Items(unit);
}
TJOAM& Status(TEUSM& r, int doctor, int unit = 0) {
    return *Unit(r, doctor, unit).Jogallasok.Items(0);
}

// Moves the item at the index to the end of its list.
template <class T> void MoveToEnd(TItemList<T>& list, int index) {
    // The clone is made before the delete, while the record still exists. What ends up last is a
    // new object with equal fields, so a reference taken to the record before the move must not be
    // used after it.
    auto copy = TItemM::CloneOf(*list.Items(index));
    list.Delete(index);
    list.Add(std::move(copy));
}

// Each test starts with the sample loaded as the old report and a clone of it as the new one. A
// test edits the new one, or both alike where it needs special records in each, and then compares
// them.
class ReportCompare : public ::testing::Test {
protected:
    ReportCompare() {
        // Hours are written with the regional decimal separator. Setting it here makes the
        // expected "38,5" independent of the machine's settings.
        CurrentRegionalSettings().DecimalSeparator = ',';
        TStrings messages;
        XmlDocument xml;
        // An EXPECT is used because a fatal ASSERT returns from its function and cannot stand in a
        // constructor.
        EXPECT_EQ(before.LoadReport(xml, Sample, messages).Status, ReadStatus::Clean);
        // The clone shares no record with the loaded report, so edits through New() leave Old() as
        // it was read.
        after = TItemM::CloneOf(before.Szolgaltato());
    }
    TEUSM& Old() { return before.Szolgaltato(); }
    TEUSM& New() { return *after; }
    // The lines without the closing line.
    TStrings ChangeLines() {
        // Besides returning the changes, this checks the last line in each call: the fixed text
        // when the reports are the same, otherwise the closing summary. Tests using it need not
        // repeat the summary.
        const Comparison c = reportcompare::Compare(Old(), New());
        TStrings lines = reportcompare::Lines(c);
        EXPECT_EQ(lines.back(), c.Same() ? reportcompare::SameText : reportcompare::ClosingLine(c));
        // Equal reports give an empty list, which is what the cases with {} as their expected
        // lines stand for.
        if (c.Same()) return {};
        lines.pop_back();
        return lines;
    }

    // Members are built in this order and destroyed in reverse, so the scripted dialogs exist
    // before the document and outlive it; the sample is loaded only after all three are there.
    ScriptedDialogs dialogs;
    TEuSzolgM before;
    std::unique_ptr<TEUSM> after;
};

TEST_F(ReportCompare, EveryKindOfChangeAtEveryLevel) {
    struct Case {
        const char* what;
        std::function<void(TEUSM&)> edit;
        TStrings lines;
        // These count doctors, not lines: an exam with three changed dates gives three lines but
        // one changed doctor. Changes of the header count nowhere here, so their cases keep the
        // zeros.
        int added = 0, removed = 0, changed = 0;
    };
    const std::vector<Case> cases = {
        // The header.
        {"the provider's code",
         [](TEUSM& r) { r.UKAKod = "K043"; },
         {L("", "", "", "UKA kód: „K043” (eddig: „K042”)")}},
        {"the period",
         [](TEUSM& r) { r.Idoszak = D(2024, 6, 1); },
         {L("", "", "", "Időszak: 2024.06 (eddig: 2024.05)")}},
        {"another day of the same month", [](TEUSM& r) { r.Idoszak = DT(2024, 5, 31, 12, 0); }, {}},
        // Doctors.
        {"a doctor added",
         [](TEUSM& r) {
             // A new doctor gets a single line that sums up the records beneath. Kinds with none
             // are left out, so one exam alone reads "(1 szakvizsga)".
             TORVM& d = AddTo(r.Orvosok);
             d.Pecset = "99999";
             d.Nev = "Dr. Új Orvos";
             AddTo(d.Szakvizsgak).MOKKod = "010";
         },
         {L("99999", "Dr. Új Orvos", "", "Új orvos (1 szakvizsga)")},
         1},
        {"a doctor removed",
         [](TEUSM& r) { r.Orvosok.Delete(2); },
         {L(C, CName, "",
            "Törölt orvos (1 szolgáltatói kapcsolat, 1 szervezeti egység, 1 jogállás, 2 utalványozási jog)")},
         0,
         1},
        {"a doctor's name",
         [](TEUSM& r) { Doc(r, 0).Nev = "Dr. Fehérvári Ödön Péter"; },
         {L(A, "Dr. Fehérvári Ödön Péter", "",
            "Név: „Dr. Fehérvári Ödön Péter” (eddig: „Dr. Fehérvári Ödön”)")},
         0,
         0,
         1},
        {"a blank after a doctor's name",
         [](TEUSM& r) { Doc(r, 2).Nev = CName + " "; },
         {L(C, CName + " ", "", "Név: „" + CName + " ” (eddig: „" + CName + "”)")},
         0,
         0,
         1},
        {"doctors moved in the list", [](TEUSM& r) { MoveToEnd(r.Orvosok, 0); }, {}},
        // Specialty exams.
        {"an exam added",
         [](TEUSM& r) {
             TSZVM& e = AddTo(Doc(r, 0).Szakvizsgak);
             // The code alone names an exam in its line, without a date, unlike the other dated
             // records.
             e.MOKKod = "100";
         },
         {L(A, AName, "Szakvizsga 100", "Hozzáadva")},
         0,
         0,
         1},
        {"an exam removed",
         [](TEUSM& r) { Doc(r, 0).Szakvizsgak.Delete(0); },
         {L(A, AName, "Szakvizsga 011", "Törölve")},
         0,
         0,
         1},
        {"an exam's dates",
         [](TEUSM& r) {
             // Each changed date has a line of its own, in the order acquired, reported,
             // withdrawn. A missing end date is written as "-".
             TSZVM& e = *Doc(r, 0).Szakvizsgak.Items(1);
             e.Megszerzes = D(2004, 11, 6);
             e.ErvKezd = D(2005, 1, 2);
             e.VanErvVege = true;
             e.ErvVege = D(2024, 5, 31);
         },
         {L(A, AName, "Szakvizsga 084", "Megszerzés: 2004.11.06. (eddig: 2004.11.05.)"),
          L(A, AName, "Szakvizsga 084", "Bejelentés: 2005.01.02. (eddig: 2005.01.01.)"),
          L(A, AName, "Szakvizsga 084", "Visszavonás: 2024.05.31. (eddig: -)")},
         0,
         0,
         1},
        {"exams moved in their list", [](TEUSM& r) { MoveToEnd(Doc(r, 0).Szakvizsgak, 0); }, {}},
        // Relationships.
        {"a relationship added, with what it holds",
         [](TEUSM& r) {
             // The whole branch is reported by one line at its top record: the unit, the status
             // and the right are only counted in the message and get no lines of their own.
             TINTM& i = AddTo(Doc(r, 2).Intezmenyek);
             SetValidity(i, D(2024, 6, 1));
             TSZEM& u = AddTo(i.Egysegek);
             u.FINKod = "104200550";
             TJOAM& j = AddTo(u.Jogallasok);
             SetValidity(j, D(2024, 6, 1));
             SetValidity(AddTo(j.Utalvanyok), D(2024, 6, 1));
         },
         {L(C, CName, "Szolgáltatói kapcsolat 2024.06.01.",
            "Hozzáadva (vele együtt 1 szervezeti egység, 1 jogállás, 1 utalványozási jog)")},
         0,
         0,
         1},
        {"a relationship removed",
         [](TEUSM& r) { Doc(r, 2).Intezmenyek.Delete(0); },
         {L(C, CName, RelC, "Törölve (vele együtt 1 szervezeti egység, 1 jogállás, 2 utalványozási jog)")},
         0,
         0,
         1},
        {"a relationship's exit",
         [](TEUSM& r) { SetValidity(Rel(r, 0), D(2001, 3, 1), true, D(2024, 5, 31)); },
         {L(A, AName, RelA, "Kilépés: 2024.05.31. (eddig: -)")},
         0,
         0,
         1},
        {"a relationship's entry: another relationship",
         [](TEUSM& r) { Rel(r, 2).ErvKezd = D(2024, 5, 7); },
         {L(C, CName, "Szolgáltatói kapcsolat 2024.05.07.",
            "Hozzáadva (vele együtt 1 szervezeti egység, 1 jogállás, 2 utalványozási jog)"),
          L(C, CName, RelC, "Törölve (vele együtt 1 szervezeti egység, 1 jogállás, 2 utalványozási jog)")},
         0,
         0,
         1},
        // Organisational units.
        {"a unit added",
         [](TEUSM& r) { AddTo(Rel(r, 1).Egysegek).FINKod = "104200440"; },
         {L(B, BName, RelB + " › Szervezeti egység 104200440", "Hozzáadva")},
         0,
         0,
         1},
        {"a unit removed",
         [](TEUSM& r) { Rel(r, 1).Egysegek.Delete(1); },
         {L(B, BName, UnitBS, "Törölve (vele együtt 1 jogállás, 1 utalványozási jog)")},
         0,
         0,
         1},
        {"a unit's specialist flag",
         [](TEUSM& r) { Unit(r, 0).Szakorvos = false; },
         {L(A, AName, UnitA, "Szakorvos: nem (eddig: igen)")},
         0,
         0,
         1},
        {"units moved in their list", [](TEUSM& r) { MoveToEnd(Rel(r, 1).Egysegek, 0); }, {}},
        // Legal statuses.
        {"a legal status added",
         [](TEUSM& r) {
             TJOAM& j = AddTo(Unit(r, 0).Jogallasok);
             // Position 2 in the code table is "K", the letter expected in the line's place. The
             // hours set below get no line, since the values of an added record are not listed.
             j.Jogallas = 2;
             j.HetiOraszam = 4;
             SetValidity(j, D(2024, 6, 1));
         },
         {L(A, AName, UnitA + " › Jogállás K 2024.06.01.", "Hozzáadva")},
         0,
         0,
         1},
        {"a legal status removed",
         [](TEUSM& r) { Unit(r, 1, 1).Jogallasok.Delete(0); },
         {L(B, BName, UnitBS + " › Jogállás S 2019.02.01.", "Törölve (vele együtt 1 utalványozási jog)")},
         0,
         0,
         1},
        {"a legal status's hours and end",
         [](TEUSM& r) {
             Status(r, 0).HetiOraszam = 38.5;
             // SetValidity also sets the start, so the old one is passed again. Another start
             // would change the key, and the status would show up as one added and one removed.
             SetValidity(Status(r, 0), D(2001, 3, 1), true, D(2024, 6, 30));
         },
         {L(A, AName, StatusA, "Heti óraszám: 38,5 (eddig: 40)"),
          L(A, AName, StatusA, "Vége: 2024.06.30. (eddig: -)")},
         0,
         0,
         1},
        {"a legal status's code: another legal status",
         [](TEUSM& r) { Status(r, 0).Jogallas = 1; },
         {L(A, AName, UnitA + " › Jogállás S 2001.03.01.", "Hozzáadva (vele együtt 3 utalványozási jog)"),
          L(A, AName, StatusA, "Törölve (vele együtt 3 utalványozási jog)")},
         0,
         0,
         1},
        // Prescription rights.
        {"a right added",
         [](TEUSM& r) {
             TUTJM& u = AddTo(Status(r, 0).Utalvanyok);
             u.Jog = 5;
             SetValidity(u, D(2024, 6, 1));
         },
         {L(A, AName, StatusA + " › Utalványozási jog E 2024.06.01.", "Hozzáadva")},
         0,
         0,
         1},
        {"a right removed",
         [](TEUSM& r) { Status(r, 0).Utalvanyok.Delete(0); },
         {L(A, AName, StatusA + " › Utalványozási jog T 2001.03.01.", "Törölve")},
         0,
         0,
         1},
        {"a right's end moved, another's taken away",
         [](TEUSM& r) {
             // This right has an end date already, so only the date moves and the line shows both
             // values.
             Status(r, 1).Utalvanyok.Items(1)->ErvVege = D(2024, 5, 31);
             // Only the flag is cleared and the date stays in the field, yet the new value reads
             // "-": the flag decides whether there is an end. Both edits fall under one doctor,
             // hence one changed.
             Status(r, 1, 1).Utalvanyok.Items(0)->VanErvVege = false;
         },
         {L(B, BName, StatusBK + " › Utalványozási jog S 2015.09.01.",
            "Vége: 2024.05.31. (eddig: 2024.05.15.)"),
          L(B, BName, UnitBS + " › Jogállás S 2019.02.01. › Utalványozási jog B 2019.02.01.",
            "Vége: - (eddig: 2024.05.31.)")},
         0,
         0,
         1},
        // What the files do not keep, or what means nothing, is no change.
        {"rights moved, dates at another time of day, an end date without its flag, hours past 15 digits",
         [](TEUSM& r) {
             MoveToEnd(Status(r, 0).Utalvanyok, 0);
             // After the move this is the former second right. Half a day is added to its start,
             // which becomes noon of the same day; only the day counts in the comparison.
             Status(r, 0).Utalvanyok.Items(0)->ErvKezd += 0.5;
             Doc(r, 0).Szakvizsgak.Items(0)->Megszerzes += 0.75;
             // The status has no end, so a date put in the field without the flag means nothing.
             Status(r, 0).ErvVege = D(1999, 1, 1);
             // A double next to 40 moves in steps of about 7e-15, so this sum really differs from
             // 40, by one step. Written with 15 significant digits it is 40 again, hence no
             // change.
             Status(r, 0).HetiOraszam = 40 + 1e-14;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The new report is cloned afresh for each case, so the edits do not add up and each case
        // counts its positions from the untouched sample.
        after = TItemM::CloneOf(Old());
        c.edit(New());
        EXPECT_EQ(ChangeLines(), c.lines);
        // ChangeLines returns only text, so the reports are compared once more to reach the three
        // counters.
        const Comparison comparison = reportcompare::Compare(Old(), New());
        EXPECT_EQ(comparison.Added, c.added);
        EXPECT_EQ(comparison.Removed, c.removed);
        EXPECT_EQ(comparison.Changed, c.changed);
    }
}

// The new report's order, the removed doctors after it; within a list the new records in the new list's
// order, the removed ones after them; each record's own changes before those beneath it.
TEST_F(ReportCompare, OrderOfTheLinesAndTheRecordsTheyOpen) {
    TEUSM& r = New();
    r.Idoszak = D(2024, 6, 1);
    r.Orvosok.Delete(2);             // C goes
    MoveToEnd(r.Orvosok, 0);         // B, A
    TORVM& added = AddTo(r.Orvosok); // B, A, D
    added.Pecset = "80001";
    added.Nev = "Dr. Új Dóra";
    // The reference is taken after the delete and the move, when the first doctor stands at
    // position 1. Taken earlier, it would refer to the record that MoveToEnd replaced.
    TJOAM& status = Status(r, 1);
    status.HetiOraszam = 20;
    status.Utalvanyok.Delete(1); // B goes
    TUTJM& right = AddTo(status.Utalvanyok);
    right.Jog = 3;
    SetValidity(right, D(2024, 6, 1));
    // Flag and date are set directly and the entry date stays, so this remains the same
    // relationship with a changed exit.
    Rel(r, 1).VanErvVege = true;
    Rel(r, 1).ErvVege = D(2024, 6, 30);
    // The code is the exam's key, so overwriting it gives an added and a removed exam, the added
    // one first.
    Doc(r, 0).Szakvizsgak.Items(0)->MOKKod = "037"; // exam 036 goes, 037 comes

    // The comparison holds pointers to records of the new report, so the report must stay
    // unchanged until the checks on them below are done.
    const Comparison c = reportcompare::Compare(Old(), New());
    EXPECT_EQ(reportcompare::Lines(c),
              (TStrings{L("", "", "", "Időszak: 2024.06 (eddig: 2024.05)"),
                        L(B, BName, "Szakvizsga 037", "Hozzáadva"), L(B, BName, "Szakvizsga 036", "Törölve"),
                        L(A, AName, RelA, "Kilépés: 2024.06.30. (eddig: -)"),
                        L(A, AName, StatusA, "Heti óraszám: 20 (eddig: 40)"),
                        L(A, AName, StatusA + " › Utalványozási jog S 2024.06.01.", "Hozzáadva"),
                        L(A, AName, StatusA + " › Utalványozási jog B 2001.03.01.", "Törölve"),
                        L("80001", "Dr. Új Dóra", "", "Új orvos"),
                        L(C, CName, "",
                          "Törölt orvos (1 szolgáltatói kapcsolat, 1 szervezeti egység, 1 jogállás, 2 "
                          "utalványozási jog)"),
                        "Összesen: 1 új, 1 törölt és 2 módosult orvos; a fejléc is módosult."}));

    // A line opens the record it names in the new report; a removed record's, the record that held it.
    ASSERT_EQ(c.Doctors.size(), 4u);
    // The doctors stand in the order of their lines: B, A, the new one, then the removed C, so
    // position 1 is A. The header has its own list and takes no position here.
    const reportcompare::DoctorChanges& a = c.Doctors[1];
    EXPECT_EQ(a.New, &Doc(r, 1));
    // The second argument counts this doctor's own lines from 0: the exit, the hours, the right
    // added and the right removed. The last has no record in the new report, so it leads to the
    // status that held it.
    EXPECT_EQ(reportcompare::RecordOfLine(a, 0), &Rel(r, 1));
    EXPECT_EQ(reportcompare::RecordOfLine(a, 1), &status);
    EXPECT_EQ(reportcompare::RecordOfLine(a, 2), &right);
    EXPECT_EQ(reportcompare::RecordOfLine(a, 3), &status);
    EXPECT_EQ(reportcompare::RecordOfLine(c.Doctors[0], 1), &Doc(r, 0)); // the exam that went
    EXPECT_EQ(reportcompare::RecordOfLine(c.Doctors[2], 0), &added);
    // Nothing of a removed doctor is left in the new report, not even a record that held it, so
    // there is nothing to open.
    EXPECT_EQ(reportcompare::RecordOfLine(c.Doctors[3], 0), nullptr); // a removed doctor
}

// Where a code appears more than once, its doctors are matched by code and name, and the lines say so.
TEST_F(ReportCompare, ADuplicatedCodeIsMatchedByCodeAndName) {
    // Both reports get a second doctor with the first one's code and another name, at the end of
    // the list, position 3.
    for (TEUSM* r : {&Old(), &New()}) {
        TORVM& twin = AddTo(r->Orvosok);
        twin.Pecset = A;
        twin.Nev = "Dr. Fehér Anna";
        SetValidity(AddTo(twin.Intezmenyek), D(2020, 1, 1));
    }
    // With a code of its own this would be a plain change of name. Since the code is shared, the
    // name is part of the match, so the old name becomes a removed doctor and the new one an added
    // doctor.
    Doc(New(), 0).Nev = "Dr. Fehérvári Ödön Péter"; // no longer the same doctor
    // The twin keeps code and name in both reports, so it is still paired and its exit shows as an
    // ordinary change.
    SetValidity(Rel(New(), 3), D(2020, 1, 1), true, D(2024, 5, 31));

    // The note comes first among the lines of each doctor with the shared code, whether added,
    // changed or removed.
    const std::string note =
        "Az orvos kódja (51234) 2 orvosnál is szerepel, ezért kód és név szerint párosítva.";
    const Comparison c = reportcompare::Compare(Old(), New());
    EXPECT_EQ(
        reportcompare::Lines(c),
        (TStrings{
            L(A, "Dr. Fehérvári Ödön Péter", "", note),
            L(A, "Dr. Fehérvári Ödön Péter", "",
              "Új orvos (2 szakvizsga, 1 szolgáltatói kapcsolat, 1 szervezeti egység, 1 jogállás, 3 "
              "utalványozási jog)"),
            L(A, "Dr. Fehér Anna", "", note),
            L(A, "Dr. Fehér Anna", "Szolgáltatói kapcsolat 2020.01.01.", "Kilépés: 2024.05.31. (eddig: -)"),
            L(A, AName, "", note),
            L(A, AName, "",
              "Törölt orvos (2 szakvizsga, 1 szolgáltatói kapcsolat, 1 szervezeti egység, 1 jogállás, 3 "
              "utalványozási jog)"),
            "Összesen: 1 új, 1 törölt és 1 módosult orvos."}));
    // The figure is the number of doctors with this code within a report, two, though three
    // different names appear across both reports.
    EXPECT_EQ(c.Doctors[1].SharedBy, 2);
}

// Records of the same key in one list (a file may hold them) are paired in list order, the first with the
// first: in a short list and in a long one alike.
TEST_F(ReportCompare, RecordsOfTheSameKeyArePairedInListOrder) {
    for (const int rights : {2, 12}) {
        SCOPED_TRACE(rights);
        for (TEUSM* r : {&Old(), &New()}) {
            TItemList<TUTJM>& list = Status(*r, 2).Utalvanyok;
            // Both reports get the same list of equal rights in place of the sample's, so before
            // any edit there must be no difference.
            list.Clear();
            for (int i = 0; i < rights; ++i)
                SetValidity(AddTo(list), D(2024, 5, 6)); // all T, from the same day
        }
        EXPECT_EQ(ChangeLines(), TStrings{});
        TItemList<TUTJM>& list = Status(New(), 2).Utalvanyok;
        // The second right is edited before the first is deleted, since the delete shifts it to
        // position 0. There it pairs with the old first right, giving the changed end, and the old
        // list's last one stays without a partner: of 12 rights, 11 are paired and the twelfth is
        // reported as removed.
        SetValidity(*list.Items(1), D(2024, 5, 6), true, D(2024, 6, 30)); // the second one ends
        list.Delete(0);                                                   // the first one goes
        const std::string right = RelC + " › Szervezeti egység 104200110 › Jogállás H 2024.05.06. › "
                                         "Utalványozási jog T 2024.05.06.";
        TStrings expected{L(C, CName, right, "Vége: 2024.06.30. (eddig: -)")};
        expected.push_back(L(C, CName, right, "Törölve"));
        EXPECT_EQ(ChangeLines(), expected);
    }
}

TEST_F(ReportCompare, AReportAgainstItselfOrItsCopyYieldsNothing) {
    // The first round compares the very same object with itself, the second an equal tree at other
    // addresses; the outcome must not depend on which it is.
    for (const TEUSM* other : {&Old(), &New()}) {
        const Comparison c = reportcompare::Compare(Old(), *other);
        EXPECT_TRUE(c.Same());
        EXPECT_EQ(reportcompare::Lines(c), TStrings{"A két jelentés megegyezik."});
    }
    // An empty report against one with doctors: every doctor is new.
    const TEUSM empty;
    // The first argument is the old report and the second the new one, so the sample's three
    // doctors count as added.
    const Comparison c = reportcompare::Compare(empty, Old());
    EXPECT_EQ(c.Added, 3);
    EXPECT_EQ(c.Header.size(), 2u); // its code is empty, its period this month
}

} // namespace
