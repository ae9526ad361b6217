/*
 * Checks the in-memory record tree of a report: default values, code tables, field capacities,
 * deep cloning, identity search, counting and lookup by key. SampleReport supplies a small uneven
 * tree, and FullyFilledReport one with values away from the defaults, whose clones are judged by
 * the XML text they save to. The trees are built through AddTo, which hands back a reference to
 * the record just added, so the builder can go on filling it in place. At the end a document's
 * NewReport is checked to leave an empty report.
 */
#include <gtest/gtest.h>

#include "model/EUSM.h"
#include "model/EuSzolgM.h"
#include "model/Utils.h"
#include "platform/XmlDocument.h"
#include "support/ModelBuilders.h"

using namespace testutil;

namespace {

// One doctor with two exams and one relationship of two units, three statuses and four rights.
std::unique_ptr<TEUSM> SampleReport() {
    auto eus = std::make_unique<TEUSM>();
    TORVM& o = AddTo(eus->Orvosok);
    o.Pecset = "12345";
    o.Nev = "Dr. Minta Ödön";
    AddTo(o.Szakvizsgak).MOKKod = "A01";
    AddTo(o.Szakvizsgak).MOKKod = "B02";
    TINTM& i = AddTo(o.Intezmenyek);
    TSZEM& e1 = AddTo(i.Egysegek);
    TSZEM& e2 = AddTo(i.Egysegek);
    e1.FINKod = "FIN000001";
    e2.FINKod = "FIN000002";
    TJOAM& j1 = AddTo(e1.Jogallasok);
    // This second status holds no rights, so the four rights of the sample sit two each under the
    // first status of either unit.
    AddTo(e1.Jogallasok);
    TJOAM& j3 = AddTo(e2.Jogallasok);
    AddTo(j1.Utalvanyok);
    AddTo(j1.Utalvanyok);
    AddTo(j3.Utalvanyok);
    // The non-default Jog marks this one right: the clone test finds it again by its place, second
    // unit, first status, second right, and expects 5.
    AddTo(j3.Utalvanyok).Jog = 5;
    return eus;
}

TEST(Records, Defaults) {
    // The time is read before the records are built because their dates default to the current
    // moment; a default must not lie before this reading.
    const TDateTime before = CurrentDateTime();
    TSZEM sze;
    TJOAM joa;
    TUTJM utj;
    TSZVM szv;
    TEUSM eus;
    EXPECT_TRUE(sze.Szakorvos);
    EXPECT_TRUE(sze.FINKod.empty());
    // The field holds a position in the code table, not the letter. "M" stands first in
    // JogallasKodok, so the default position is 0; the same goes for Jog and "T" below.
    EXPECT_EQ(JogallasKodok[joa.Jogallas], "M");
    EXPECT_EQ(joa.HetiOraszam, 0);
    EXPECT_FALSE(joa.VanErvVege);
    EXPECT_EQ(JogKodok[utj.Jog], "T");
    EXPECT_FALSE(utj.VanErvVege);
    EXPECT_GE(szv.Megszerzes, before);
    EXPECT_GE(utj.ErvKezd, before);
    EXPECT_LE(eus.Idoszak, CurrentDateTime());
    EXPECT_TRUE(eus.UKAKod.empty());
    EXPECT_EQ(eus.Orvosok.NrOfItems(), 0);
}

TEST(Records, CodeTables) {
    // Records store positions in these tables, so the order matters as much as the content:
    // Jogallas 3 means "H" and Jog 5 means "E". Reordering a table would change the meaning of
    // such numbers throughout the tests.
    EXPECT_EQ(JogallasKodok, (std::array<std::string, 4>{"M", "S", "K", "H"}));
    EXPECT_EQ(JogallasNevek[2], "Közreműködői szerződés alapján dolgozó");
    EXPECT_EQ(JogKodok, (std::array<std::string, 6>{"T", "B", "G", "S", "K", "E"}));
    EXPECT_EQ(JogNevek[0], "Táppénzbevételi jog");
    EXPECT_EQ(JogNevek[5], "Gyógyászati ellátás");
}

TEST(Records, FieldsAreCutToCapacity) {
    TORVM o;
    // Too long a value is cut silently on assignment, not refused: seven characters go in and the
    // first five stay.
    o.Pecset = "1234567";
    o.Nev = std::string(60, 'x');
    EXPECT_EQ(o.Pecset.str(), "12345");
    EXPECT_EQ(text::CharCount(o.Nev.str()), 50u);
    TEUSM e;
    // The capacity counts characters, not bytes. In UTF-8 the Á takes two bytes, so a cut after
    // four bytes would leave "ÁBC", while the expected result keeps four whole characters.
    e.UKAKod = "ÁBCDE";
    EXPECT_EQ(e.UKAKod.str(), "ÁBCD");
}

TEST(Records, CloneIsDeepAndSharesNothing) {
    auto eus = SampleReport();
    TORVM& src = *eus->Orvosok.Items(0);
    // The source is changed at two depths before it is cloned, so that the values checked below
    // cannot come from the defaults of freshly built records.
    src.Intezmenyek.Items(0)->VanErvVege = true;
    src.Intezmenyek.Items(0)->ErvVege = D(2006, 3, 31);
    src.Intezmenyek.Items(0)->Egysegek.Items(0)->Jogallasok.Items(0)->HetiOraszam = 38.5;
    auto copy = TItemM::CloneOf(src);
    EXPECT_EQ(copy->Pecset, src.Pecset);
    EXPECT_EQ(copy->Nev, src.Nev);
    ASSERT_EQ(copy->Szakvizsgak.NrOfItems(), 2);
    ASSERT_EQ(copy->Intezmenyek.NrOfItems(), 1);
    // Items are compared by address here: equal contents at the same address would mean a shared
    // record, not a copy.
    EXPECT_NE(copy->Szakvizsgak.Items(0), src.Szakvizsgak.Items(0));
    EXPECT_EQ(copy->Szakvizsgak.Items(1)->MOKKod, "B02");
    const TINTM& ci = *copy->Intezmenyek.Items(0);
    EXPECT_TRUE(ci.VanErvVege);
    EXPECT_EQ(ci.ErvVege, D(2006, 3, 31));
    EXPECT_EQ(ci.Egysegek.Items(0)->Jogallasok.Items(0)->HetiOraszam, 38.5);
    EXPECT_EQ(ci.Egysegek.Items(1)->Jogallasok.Items(0)->Utalvanyok.Items(1)->Jog, 5);
    // Nothing of the copy lies in the source tree and the other way round.
    EXPECT_FALSE(src.Contains(ci.Egysegek.Items(1)->Jogallasok.Items(0)->Utalvanyok.Items(1)));
    EXPECT_FALSE(copy->Contains(src.Szakvizsgak.Items(0)));
    // The copy is destroyed first and the source read afterwards; a record owned by both trees
    // would be gone by then.
    copy.reset();
    EXPECT_EQ(src.Intezmenyek.Items(0)->Egysegek.NrOfItems(), 2);
    EXPECT_EQ(src.Szakvizsgak.Items(1)->MOKKod, "B02");
}

// A report in which every field of every kind of record holds something other than its default, so that a
// copy that forgets any field saves differently.
std::unique_ptr<TEUSM> FullyFilledReport() {
    auto eus = std::make_unique<TEUSM>();
    eus->UKAKod = "Ő123";
    eus->Idoszak = D(2024, 5, 1);
    // The number n goes into at least one value of each record below, so the two doctors' branches
    // differ and a clone filled from the wrong branch would save other text.
    for (int n = 0; n < 2; ++n) {
        TORVM& o = AddTo(eus->Orvosok);
        o.Pecset = std::to_string(54321 + n);
        o.Nev = "Dr. Kőműves Kelemenné " + std::to_string(n);
        TSZVM& exam = AddTo(o.Szakvizsgak);
        exam.MOKKod = "X9" + std::to_string(n);
        exam.Megszerzes = D(1999, 2, 3 + n);
        SetValidity(exam, D(2000, 4, 5), true, D(2024, 5, 30));
        TINTM& rel = AddTo(o.Intezmenyek);
        SetValidity(rel, D(2001, 6, 7 + n), true, D(2024, 5, 29));
        TSZEM& unit = AddTo(rel.Egysegek);
        unit.FINKod = "12345678" + std::to_string(n);
        // The default is true, so only false shows whether a clone carries the flag over. For the
        // same reason the two code positions below are not 0.
        unit.Szakorvos = false;
        TJOAM& status = AddTo(unit.Jogallasok);
        status.Jogallas = 3;
        status.HetiOraszam = 12.25 + n;
        SetValidity(status, D(2002, 8, 9), true, D(2024, 5, 28));
        TUTJM& right = AddTo(status.Utalvanyok);
        right.Jog = 4;
        SetValidity(right, D(2003, 10, 11 + n), true, D(2024, 5, 27));
    }
    return eus;
}

// The report as its XML file holds it.
std::string SavedBytes(const TEUSM& eus) {
    // Version and encoding are fixed here, so two results can differ only through the report
    // itself.
    XmlDocument xml;
    xml.Activate();
    xml.SetVersion("1.0");
    xml.SetEncoding("ISO-8859-2");
    eus.SaveToNode(xml, nullptr);
    return xml.SaveToString();
}

// Puts a clone of each record of the list in its place in turn, has the report saved, and puts the record
// back; `inside` does the same for the lists beneath each record.
template <class T, class Inside>
void EachInPlaceOfItsClone(TItemList<T>& list, const TEUSM& report, const std::string& original, int& records,
                           Inside inside) {
    for (int i = 0; i < list.NrOfItems(); ++i) {
        std::unique_ptr<T> held = TItemM::CloneOf(*list.Items(i));
        // Exchange swaps ownership: afterwards the list owns the clone and held owns the original.
        // If it does not return 0, the ASSERT leaves only this call, and the caller goes on with
        // its next record.
        ASSERT_EQ(list.Exchange(i, held), 0);
        EXPECT_EQ(SavedBytes(report), original) << "the clone of record " << records << " saves differently";
        // The original goes back before the walk descends. The records beneath are thus exchanged
        // inside the original tree, with one clone in place at a time, and a difference points to
        // a single record.
        list.Exchange(i, held);
        ++records;
        inside(*list.Items(i));
    }
}

TEST(Records, EveryRecordsCloneSavesAsTheRecordItself) {
    // Generic over the fields: whatever field a record has or gains, its clone must save the same bytes.
    const auto report = FullyFilledReport();
    const std::string original = SavedBytes(*report);
    EXPECT_EQ(SavedBytes(*TItemM::CloneOf(*report)), original);
    int records = 0;
    // Exams and rights have no lists beneath them, so their walk ends with this empty step.
    const auto none = [](auto&) {};
    EachInPlaceOfItsClone(report->Orvosok, *report, original, records, [&](TORVM& o) {
        EachInPlaceOfItsClone(o.Szakvizsgak, *report, original, records, none);
        EachInPlaceOfItsClone(o.Intezmenyek, *report, original, records, [&](TINTM& i) {
            EachInPlaceOfItsClone(i.Egysegek, *report, original, records, [&](TSZEM& e) {
                EachInPlaceOfItsClone(e.Jogallasok, *report, original, records, [&](TJOAM& j) {
                    EachInPlaceOfItsClone(j.Utalvanyok, *report, original, records, none);
                });
            });
        });
    });
    // An empty list would pass without checking anything, so the count shows that the walk reached
    // them all: 2 doctors × 6 kinds of record = 12. The provider is cloned separately above and
    // not counted.
    EXPECT_EQ(records, 12); // two doctors with one record of each kind beneath
}

TEST(Records, CloneOfTheProviderCopiesHeader) {
    auto eus = SampleReport();
    eus->UKAKod = "AB12";
    eus->Idoszak = D(2006, 3, 15);
    auto copy = TItemM::CloneOf(*eus);
    EXPECT_EQ(copy->UKAKod, "AB12");
    EXPECT_EQ(copy->Idoszak, D(2006, 3, 15));
    EXPECT_EQ(copy->Orvosok.NrOfItems(), 1);
    EXPECT_NE(copy->Orvosok.Items(0), eus->Orvosok.Items(0));
}

TEST(Records, ContainsIsIdentityThroughTheTree) {
    auto eus = SampleReport();
    TORVM& o = *eus->Orvosok.Items(0);
    // The deepest record of the sample, in the second unit; the first unit must therefore deny
    // holding it.
    const TUTJM* deep = o.Intezmenyek.Items(0)->Egysegek.Items(1)->Jogallasok.Items(0)->Utalvanyok.Items(1);
    EXPECT_TRUE(eus->Contains(deep));
    EXPECT_TRUE(o.Contains(o.Szakvizsgak.Items(1)));
    // A record counts as containing itself.
    EXPECT_TRUE(o.Contains(&o));
    EXPECT_FALSE(o.Intezmenyek.Items(0)->Egysegek.Items(0)->Contains(deep));
    // The twin has the same code and date as the first exam but another address, so a search that
    // compared values would wrongly find it.
    TSZVM twin;
    twin.MOKKod = o.Szakvizsgak.Items(0)->MOKKod;
    twin.Megszerzes = o.Szakvizsgak.Items(0)->Megszerzes;
    EXPECT_FALSE(o.Szakvizsgak.Items(0)->Contains(&twin));
    EXPECT_FALSE(o.Szakvizsgak.Items(0)->Contains(o.Szakvizsgak.Items(1)));
    EXPECT_FALSE(eus->Contains(&twin));
}

TEST(Records, ListHelpersOnEmptyLists) {
    TItemList<TSZVM> empty;
    TSZVM x;
    EXPECT_FALSE(TItemM::ListContains(empty, &x));
    const auto copy = TItemM::CloneList(empty);
    EXPECT_EQ(copy.NrOfItems(), 0);
}

TEST(Records, AddCountsAddsWithoutResetting) {
    auto eus = SampleReport();
    int d = 0, s = 0, r = 0, u = 0, j = 0, t = 0;
    eus->AddCounts(d, s, r, u, j, t);
    // The order is doctors, exams, relationships, units, statuses, rights. The second call doubles
    // each figure, since the counters are added to and the caller has to set them to zero.
    EXPECT_EQ((std::array{d, s, r, u, j, t}), (std::array{1, 2, 1, 2, 3, 4}));
    eus->AddCounts(d, s, r, u, j, t);
    EXPECT_EQ((std::array{d, s, r, u, j, t}), (std::array{2, 4, 2, 4, 6, 8}));
    TEUSM none;
    // A provider without doctors must leave the counters as they came in, neither cleared nor
    // raised.
    int c[6] = {0, 5, 5, 5, 5, 5};
    none.AddCounts(c[0], c[1], c[2], c[3], c[4], c[5]);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[5], 5);
}

TEST(Records, FindOrvosFirstAddedExactCaseCutToFive) {
    TEUSM eus;
    TORVM& first = AddTo(eus.Orvosok);
    first.Pecset = "ABC";
    AddTo(eus.Orvosok).Pecset = "ABC";
    TORVM& five = AddTo(eus.Orvosok);
    five.Pecset = "12345";
    // Two doctors share the code, and the one added first wins.
    EXPECT_EQ(eus.FindOrvos("ABC"), &first);
    EXPECT_EQ(eus.FindOrvos("abc"), nullptr);
    // The code searched for is cut to the field's five characters before comparing, so "123456"
    // finds "12345". Blanks, letter case and shorter beginnings are not evened out.
    EXPECT_EQ(eus.FindOrvos("123456"), &five);
    EXPECT_EQ(eus.FindOrvos(" ABC"), nullptr);
    EXPECT_EQ(eus.FindOrvos("AB"), nullptr);
}

TEST(Records, FindEgysegCutToNine) {
    TINTM i;
    TSZEM& e = AddTo(i.Egysegek);
    e.FINKod = "123456789";
    AddTo(i.Egysegek).FINKod = "123456789";
    EXPECT_EQ(i.FindEgyseg("1234567890"), &e);
    // Only the surplus is cut: ten characters become nine and match, while eight stay eight and
    // match nothing.
    EXPECT_EQ(i.FindEgyseg("12345678"), nullptr);
}

TEST(Records, FindIntezmenyComparesExitOnlyWithAnExit) {
    TORVM o;
    TINTM& open = AddTo(o.Intezmenyek);
    // This relationship carries an end date with its flag off. The search below passes quite
    // another date, 2020 against 1990, and still finds it, because without an exit the date is
    // ignored.
    SetValidity(open, D(2005, 1, 1), false, D(1990, 1, 1));
    TINTM& closed = AddTo(o.Intezmenyek);
    SetValidity(closed, D(2005, 1, 1), true, D(2006, 3, 1));
    EXPECT_EQ(o.FindIntezmeny(false, D(2005, 1, 1), D(2020, 1, 1)), &open);
    EXPECT_EQ(o.FindIntezmeny(true, D(2005, 1, 1), D(2006, 3, 1)), &closed);
    EXPECT_EQ(o.FindIntezmeny(true, D(2005, 1, 1), D(2006, 3, 2)), nullptr);
    EXPECT_EQ(o.FindIntezmeny(false, DT(2005, 1, 1, 12, 0), 0), nullptr); // exact day and time
}

TEST(Document, CreateAndNewReport) {
    TEuSzolgM doc;
    TEUSM* first = &doc.Szolgaltato();
    EXPECT_EQ(first->Orvosok.NrOfItems(), 0);
    first->UKAKod = "1234";
    AddTo(first->Orvosok);
    // The report is fetched anew through Szolgaltato() after this call and the earlier pointer is
    // not used again, so the checks hold whether the object is replaced or emptied.
    doc.NewReport();
    EXPECT_TRUE(doc.Szolgaltato().UKAKod.empty());
    EXPECT_EQ(doc.Szolgaltato().Orvosok.NrOfItems(), 0);
    EXPECT_LE(doc.Szolgaltato().Idoszak, CurrentDateTime());
}

} // namespace
