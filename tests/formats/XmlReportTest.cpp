// The XML report file: the documented example, the writer's layout, save and load of every field, the
// save summary, and every message of the reader.
#include <gtest/gtest.h>

#include <algorithm>

#include "XmlTestSupport.h"
#include "model/Utils.h"
#include "support/ModelBuilders.h"
#include "support/ScriptedDialogs.h"

using namespace xmltest;
using testutil::AddTo;
using testutil::D;
using testutil::DT;
using testutil::SetValidity;

namespace {

// The report of the documented example: provider A123, August 2005, one doctor with one exam, one
// relationship, one unit, one legal status and two rights.
void FillExample(TEUSM& r) {
    r.UKAKod = "A123";
    // The day and the time are there to be dropped: the file holds only year and month, so a load
    // gives 1 August 2005 at 00:00.
    r.Idoszak = DT(2005, 8, 17, 10, 30);
    // Each AddTo appends a record to its parent's list and hands it back to be filled. The order
    // of the calls is the order of the elements in the file, which the byte comparison depends on.
    TORVM& o = AddTo(r.Orvosok);
    o.Pecset = "12345";
    o.Nev = "Minta Éva";
    TSZVM& s = AddTo(o.Szakvizsgak);
    s.MOKKod = "010";
    s.Megszerzes = D(1998, 6, 15);
    // With a start date alone the record has no end, which the file shows as an empty end
    // attribute.
    SetValidity(s, D(1998, 7, 1));
    TINTM& i = AddTo(o.Intezmenyek);
    SetValidity(i, D(2003, 2, 1));
    TSZEM& e = AddTo(i.Egysegek);
    e.FINKod = "123456789";
    e.Szakorvos = true;
    TJOAM& j = AddTo(e.Jogallasok);
    // The record holds a number where the file holds a letter; ValueFormsOnTheWayInAndOut, for
    // example, reads "S" as 1.
    j.Jogallas = 0;
    // 38.5 has an exact binary form, so the tests can compare it with plain equality.
    j.HetiOraszam = 38.5;
    SetValidity(j, D(2003, 2, 1));
    TUTJM& u1 = AddTo(j.Utalvanyok);
    u1.Jog = 0;
    SetValidity(u1, D(2003, 2, 1));
    TUTJM& u2 = AddTo(j.Utalvanyok);
    u2.Jog = 2;
    // The only record of the example that has an end, so both forms of the end attribute occur in
    // the file.
    SetValidity(u2, D(2003, 2, 1), true, D(2005, 8, 31));
}

// Only the problem lines of a load: the opening line and the progress lines left out.
TStrings Problems(const TStrings& messages) {
    TStrings out;
    for (const auto& m : messages) {
        // Lines are recognised by their wording. A progress line whose text changed would no
        // longer be filtered out and would turn up as a problem in many tests.
        const bool progress = m.size() > 20 && m.ends_with(" node feldolgozása...");
        const bool opening =
            m.starts_with("A ") && m.ends_with(" nevű XML file megnyitása sikeresen megtörtént.");
        if (!progress && !opening) out.push_back(m);
    }
    return out;
}

// A file of the given body; UTF-8, so that the test texts can stand as they are.
std::string Xml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body;
}

// A whole report with one doctor around the given content of the orvos element.
std::string WithDoctor(const std::string& orvosContent) {
    // The attributes given here are all acceptable, so a problem reported for such a file comes
    // from the content the test put in.
    return Xml("<zuv verzio=\"1.00\" ukakod=\"A123\" idoszak=\"200508\"><orvos kod=\"1\" nev=\"N\">" +
               orvosContent + "</orvos></zuv>");
}

// ... and with one legal status around the given rights (and its own attributes).
std::string WithStatus(const std::string& statusAttributes, const std::string& rights = "") {
    // Both texts go in unescaped, so the caller writes them as finished XML. Without rights the
    // jogallas element simply has no children.
    return WithDoctor("<intezmeny belepett=\"2003.02.01\" kilepett=\"\"><egyseg finkod=\"1\" szakorvos=\"I\">"
                      "<jogallas " +
                      statusAttributes + ">" + rights + "</jogallas></egyseg></intezmeny>");
}

// A status that causes no problem of its own, so a test of the rights below it sees only their
// messages.
const std::string OkStatus = R"(kod="M" hetiora="40" kezd="2003.02.01" veg="")";

class XmlReport : public ::testing::Test {
protected:
    // Each call overwrites the same report.xml. Tests that compare the error line build the same
    // path from dir.
    Loaded LoadText(const std::string& xml) {
        const auto file = dir / "report.xml";
        WriteBytes(file, xml);
        return LoadFile(file.string());
    }
    // The quiet flag is set because no dialog is scripted here. SaveToXML is not a const method,
    // hence the cast, which lets tests save a report they hold as const. The result is the raw
    // bytes in the file's own encoding, not UTF-8.
    std::string SaveText(const TEuSzolgM& doc) {
        XmlDocument xmlDoc;
        const auto file = (dir / "saved.xml").string();
        const_cast<TEuSzolgM&>(doc).SaveToXML(xmlDoc, file, true);
        return ReadBytes(file);
    }

    HungarianSettings hungarian;
    ScriptedDialogs dialogs; // any dialog not scripted by a test fails it
    ScratchDir dir;
};

TEST_F(XmlReport, ExampleFileLoadsIntoTheDocumentedRecords) {
    const std::string file = DataFile("example.xml").string();
    const Loaded l = LoadFile(file);
    EXPECT_EQ(l.result, 0);
    // One progress line is given per element as it is reached, a parent before its children. The
    // szakvizsga container around the exam gets no line.
    const TStrings expected = {
        "A " + file + " nevű XML file megnyitása sikeresen megtörtént.",
        "zuv node feldolgozása...",
        "orvos node feldolgozása...",
        "vizsga node feldolgozása...",
        "intezmeny node feldolgozása...",
        "egyseg node feldolgozása...",
        "jogallas node feldolgozása...",
        "utalv node feldolgozása...",
        "utalv node feldolgozása...",
    };
    EXPECT_EQ(l.messages, expected);

    // The report belongs to l, so the references taken from here on hold only as long as l lives.
    const TEUSM& r = l.report();
    EXPECT_EQ(r.UKAKod.str(), "A123");
    EXPECT_EQ(r.Idoszak, D(2005, 8, 1));
    // The counts are asserted before Items is called, so a lost record ends the test with a clear
    // message instead of an access past the list.
    ASSERT_EQ(r.Orvosok.NrOfItems(), 1);
    const TORVM& o = *r.Orvosok.Items(0);
    EXPECT_EQ(o.Pecset.str(), "12345");
    EXPECT_EQ(o.Nev.str(), "Minta Éva");
    ASSERT_EQ(o.Szakvizsgak.NrOfItems(), 1);
    const TSZVM& s = *o.Szakvizsgak.Items(0);
    EXPECT_EQ(s.MOKKod.str(), "010");
    EXPECT_EQ(s.Megszerzes, D(1998, 6, 15));
    EXPECT_EQ(s.ErvKezd, D(1998, 7, 1));
    // Where there is no end only the flag is checked; the end date itself is not looked at.
    EXPECT_FALSE(s.VanErvVege);
    ASSERT_EQ(o.Intezmenyek.NrOfItems(), 1);
    const TINTM& i = *o.Intezmenyek.Items(0);
    EXPECT_EQ(i.ErvKezd, D(2003, 2, 1));
    EXPECT_FALSE(i.VanErvVege);
    ASSERT_EQ(i.Egysegek.NrOfItems(), 1);
    const TSZEM& e = *i.Egysegek.Items(0);
    EXPECT_EQ(e.FINKod.str(), "123456789");
    EXPECT_TRUE(e.Szakorvos);
    ASSERT_EQ(e.Jogallasok.NrOfItems(), 1);
    const TJOAM& j = *e.Jogallasok.Items(0);
    EXPECT_EQ(j.Jogallas, 0);
    EXPECT_EQ(j.HetiOraszam, 38.5);
    EXPECT_EQ(j.ErvKezd, D(2003, 2, 1));
    EXPECT_FALSE(j.VanErvVege);
    ASSERT_EQ(j.Utalvanyok.NrOfItems(), 2);
    const TUTJM& u1 = *j.Utalvanyok.Items(0);
    const TUTJM& u2 = *j.Utalvanyok.Items(1);
    EXPECT_EQ(u1.Jog, 0);
    EXPECT_EQ(u1.ErvKezd, D(2003, 2, 1));
    EXPECT_FALSE(u1.VanErvVege);
    EXPECT_EQ(u2.Jog, 2);
    EXPECT_EQ(u2.ErvKezd, D(2003, 2, 1));
    // The only record of the example with an end, so both the flag and the date count here.
    EXPECT_TRUE(u2.VanErvVege);
    EXPECT_EQ(u2.ErvVege, D(2005, 8, 31));
}

TEST_F(XmlReport, SaveReproducesTheExampleByteForByteApartFromTheVersion) {
    TEuSzolgM doc;
    FillExample(doc.Szolgaltato());
    std::string expected = ReadBytes(DataFile("example.xml"));
    const std::string from = "verzio=\"2.02\"";
    // The two version texts may differ in length, so the old one is cut out by its own size. If
    // the fixture no longer held it, find would give npos and replace would throw, which fails the
    // test.
    expected.replace(expected.find(from), from.size(), "verzio=\"" + ProgramVersionText() + "\"");
    // Comparing bytes also covers the encoding, the line ends, the indentation and the order of
    // the attributes, none of which a load would notice.
    EXPECT_EQ(SaveText(doc), expected);
}

TEST_F(XmlReport, ReportWithoutDoctorsIsAnEmptyZuvElementAndReadsBack) {
    TEuSzolgM doc;
    // The code is shorter than its four places. It is written padded as "AB  " and loses the
    // blanks again when it is read.
    doc.Szolgaltato().UKAKod = "AB";
    doc.Szolgaltato().Idoszak = D(2005, 8, 17);
    const std::string bytes = SaveText(doc);
    // Lines end in CR LF, and a zuv without children closes itself instead of getting an end tag.
    EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n<zuv verzio=\"" +
                         ProgramVersionText() + "\" ukakod=\"AB  \" idoszak=\"200508\"/>\r\n");
    const Loaded l = LoadText(bytes);
    EXPECT_EQ(l.result, 0);
    // Two lines: the opening line and the one for zuv.
    EXPECT_EQ(l.messages.size(), 2u);
    EXPECT_EQ(l.messages.back(), "zuv node feldolgozása...");
    EXPECT_EQ(l.report().UKAKod.str(), "AB");
    EXPECT_EQ(l.report().Idoszak, D(2005, 8, 1));
    EXPECT_EQ(l.report().Orvosok.NrOfItems(), 0);
}

TEST_F(XmlReport, ExamContainerOnlyForDoctorsWithExamsAndBeforeTheRelationships) {
    TEuSzolgM doc;
    TEUSM& r = doc.Szolgaltato();
    // The doctor without exams comes first, so a container written for him would be the first one
    // found and would fail the position checks below.
    TORVM& without = AddTo(r.Orvosok);
    without.Pecset = "1";
    AddTo(without.Intezmenyek);
    TORVM& with = AddTo(r.Orvosok);
    with.Pecset = "2";
    AddTo(with.Intezmenyek);
    // Two exams, so that a writer making one container per exam would be caught.
    AddTo(with.Szakvizsgak);
    AddTo(with.Szakvizsgak);
    const std::string bytes = SaveText(doc);
    const auto first = bytes.find("<szakvizsga>");
    // Asserted because the next search starts at first + 1, and npos + 1 wraps round to 0.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(bytes.find("<szakvizsga>", first + 1), std::string::npos) << "one container per doctor";
    // If the second doctor were not in the file, find would give npos, the largest value, and this
    // check would fail too.
    EXPECT_GT(first, bytes.find("<orvos kod=\"2\""));
    // The search for the relationship starts at the second doctor, because the first doctor has
    // one as well and it stands earlier in the file.
    EXPECT_LT(first, bytes.find("<intezmeny", bytes.find("<orvos kod=\"2\"")));
}

// Every field goes out and comes back; dates at 00:00, the period as the first of its month.
TEST_F(XmlReport, SaveThenLoadReproducesEveryField) {
    TEuSzolgM doc;
    TEUSM& r = doc.Szolgaltato();
    r.UKAKod = "Ő7";
    r.Idoszak = DT(2006, 3, 31, 23, 59);
    // The names cover Hungarian letters, markup characters and both kinds of quotes, two
    // characters outside ISO-8859-2, and a tab. XML parsers turn a raw tab in an attribute into a
    // blank, so it survives only if it is written as a character reference.
    const char* names[] = {"Kovács Ödön Űrhajós", "Nagy <&> \"idéző\" 'jel' €uro ŵ", "Tab\there"};
    int n = 0;
    for (const char* name : names) {
        TORVM& o = AddTo(r.Orvosok);
        // 10000 to 10002 fill the five places of the code exactly, so nothing is cut.
        o.Pecset = std::to_string(10000 + n);
        o.Nev = name;
        // The middle doctor has no exams, which puts a doctor without a container between two that
        // have one.
        if (n != 1) {
            TSZVM& s = AddTo(o.Szakvizsgak);
            s.MOKKod = "Ab" + std::to_string(n);
            // The time of 08:00 is lost in the file, so the comparison below uses the date part of
            // the original.
            s.Megszerzes = DT(1990 + n, 1, 2, 8, 0);
            SetValidity(s, D(1991, 3, 4), n == 0, D(2006, 3, 5));
        }
        for (int k = 0; k < 2; ++k) {
            TINTM& i = AddTo(o.Intezmenyek);
            // Only the second relationship has an end. Its time of 12:00 is there to be dropped,
            // as with the exam date.
            SetValidity(i, D(2000 + k, 5, 6), k == 1, DT(2006, 3, 31, 12, 0));
            TSZEM& e = AddTo(i.Egysegek);
            e.FINKod = "FIN" + std::to_string(k) + "ő";
            e.Szakorvos = k == 0;
            // The loops cover status codes 0 to 3 and right codes 0 to 5 in each unit. With 3
            // doctors and 2 units each this gives 24 statuses and 144 rights.
            for (unsigned char code = 0; code < 4; ++code) {
                TJOAM& j = AddTo(e.Jogallasok);
                j.Jogallas = code;
                // 0.1 has no exact binary form. It compares equal after the load only if the text
                // written for it reads back as the same double.
                j.HetiOraszam = std::vector<double>{40, 38.5, 7.25, 0.1}[code];
                // The start month moves with the code, from 28 January to 28 April, and the odd
                // codes get an end. Mixed-up records would therefore show in the dates too.
                SetValidity(j, D(2001, code + 1, 28), code % 2 == 1, D(2006, 3, 1 + code));
                for (unsigned char jog = 0; jog < 6; ++jog) {
                    TUTJM& u = AddTo(j.Utalvanyok);
                    u.Jog = jog;
                    // Here the even codes have an end, on 10, 12 and 14 March, opposite to the
                    // statuses above.
                    SetValidity(u, D(2002, jog + 1, 1), jog % 2 == 0, D(2006, 3, 10 + jog));
                }
            }
        }
        ++n;
    }
    const std::string bytes = SaveText(doc);
    // € is U+20AC, decimal 8364, and ŵ is U+0175, decimal 373.
    EXPECT_NE(bytes.find("&#8364;uro &#373;"), std::string::npos)
        << "characters outside ISO-8859-2 as references";
    // The text stops at "id" because the é after it is a single ISO-8859-2 byte in the file but
    // two UTF-8 bytes in this source.
    EXPECT_NE(bytes.find("&lt;&amp;&gt; &quot;id"), std::string::npos);

    const Loaded l = LoadText(bytes);
    ASSERT_EQ(l.result, 0) << ::testing::PrintToString(Problems(l.messages));
    const TEUSM& b = l.report();
    EXPECT_EQ(b.UKAKod.str(), "Ő7");
    EXPECT_EQ(b.Idoszak, D(2006, 3, 1));
    ASSERT_EQ(b.Orvosok.NrOfItems(), r.Orvosok.NrOfItems());
    // Both reports are walked by index in step, so the order of the records is checked as well as
    // their content. The count is asserted at each level before its items are fetched.
    for (int oi = 0; oi < r.Orvosok.NrOfItems(); ++oi) {
        const TORVM& x = *r.Orvosok.Items(oi);
        const TORVM& y = *b.Orvosok.Items(oi);
        EXPECT_EQ(y.Pecset, x.Pecset);
        EXPECT_EQ(y.Nev, x.Nev);
        ASSERT_EQ(y.Szakvizsgak.NrOfItems(), x.Szakvizsgak.NrOfItems());
        for (int si = 0; si < x.Szakvizsgak.NrOfItems(); ++si) {
            const TSZVM& p = *x.Szakvizsgak.Items(si);
            const TSZVM& q = *y.Szakvizsgak.Items(si);
            EXPECT_EQ(q.MOKKod, p.MOKKod);
            EXPECT_EQ(q.Megszerzes, platform::DateOf(p.Megszerzes));
            EXPECT_EQ(q.ErvKezd, p.ErvKezd);
            EXPECT_EQ(q.VanErvVege, p.VanErvVege);
            // An end date is compared only where there is one, because the file does not carry a
            // date for an open validity.
            if (p.VanErvVege) {
                EXPECT_EQ(q.ErvVege, p.ErvVege);
            }
        }
        ASSERT_EQ(y.Intezmenyek.NrOfItems(), x.Intezmenyek.NrOfItems());
        for (int ii = 0; ii < x.Intezmenyek.NrOfItems(); ++ii) {
            const TINTM& p = *x.Intezmenyek.Items(ii);
            const TINTM& q = *y.Intezmenyek.Items(ii);
            EXPECT_EQ(q.ErvKezd, p.ErvKezd);
            EXPECT_EQ(q.VanErvVege, p.VanErvVege);
            if (p.VanErvVege) {
                // The original end has a time of 12:00, so only its date can come back.
                EXPECT_EQ(q.ErvVege, platform::DateOf(p.ErvVege));
            }
            ASSERT_EQ(q.Egysegek.NrOfItems(), p.Egysegek.NrOfItems());
            for (int ei = 0; ei < p.Egysegek.NrOfItems(); ++ei) {
                const TSZEM& pe = *p.Egysegek.Items(ei);
                const TSZEM& qe = *q.Egysegek.Items(ei);
                EXPECT_EQ(qe.FINKod, pe.FINKod);
                EXPECT_EQ(qe.Szakorvos, pe.Szakorvos);
                ASSERT_EQ(qe.Jogallasok.NrOfItems(), pe.Jogallasok.NrOfItems());
                for (int ji = 0; ji < pe.Jogallasok.NrOfItems(); ++ji) {
                    const TJOAM& pj = *pe.Jogallasok.Items(ji);
                    const TJOAM& qj = *qe.Jogallasok.Items(ji);
                    EXPECT_EQ(qj.Jogallas, pj.Jogallas);
                    // Plain equality on a double is intended: the value must return unchanged, not
                    // merely close.
                    EXPECT_EQ(qj.HetiOraszam, pj.HetiOraszam);
                    EXPECT_EQ(qj.ErvKezd, pj.ErvKezd);
                    EXPECT_EQ(qj.VanErvVege, pj.VanErvVege);
                    if (pj.VanErvVege) {
                        EXPECT_EQ(qj.ErvVege, pj.ErvVege);
                    }
                    ASSERT_EQ(qj.Utalvanyok.NrOfItems(), pj.Utalvanyok.NrOfItems());
                    for (int ui = 0; ui < pj.Utalvanyok.NrOfItems(); ++ui) {
                        const TUTJM& pu = *pj.Utalvanyok.Items(ui);
                        const TUTJM& qu = *qj.Utalvanyok.Items(ui);
                        EXPECT_EQ(qu.Jog, pu.Jog);
                        EXPECT_EQ(qu.ErvKezd, pu.ErvKezd);
                        EXPECT_EQ(qu.VanErvVege, pu.VanErvVege);
                        if (pu.VanErvVege) {
                            EXPECT_EQ(qu.ErvVege, pu.ErvVege);
                        }
                    }
                }
            }
        }
    }
}

TEST_F(XmlReport, ValueFormsOnTheWayInAndOut) {
    // Other spellings that are accepted: a decimal comma, a date with a closing dot, a month and a
    // day of one digit, and blanks around an end date. The line break after the root element does
    // no harm either.
    const Loaded l = LoadText(WithStatus(R"(kod="S" hetiora="38,5" kezd="2003.02.01." veg="  ")",
                                         R"(<utalv jog="E" kezd="2003.2.1" veg=" 2005.08.31 "/>)") +
                              "\n");
    EXPECT_EQ(l.result, 0) << ::testing::PrintToString(Problems(l.messages));
    const TJOAM& j =
        *l.report().Orvosok.Items(0)->Intezmenyek.Items(0)->Egysegek.Items(0)->Jogallasok.Items(0);
    EXPECT_EQ(j.Jogallas, 1);
    EXPECT_EQ(j.HetiOraszam, 38.5);
    EXPECT_EQ(j.ErvKezd, D(2003, 2, 1));
    EXPECT_FALSE(j.VanErvVege) << "blanks only mean no end";
    const TUTJM& u = *j.Utalvanyok.Items(0);
    // The letter "E" stands for the last of the codes 0 to 5.
    EXPECT_EQ(u.Jog, 5);
    EXPECT_TRUE(u.VanErvVege) << "an end date is trimmed before it is read";
    EXPECT_EQ(u.ErvVege, D(2005, 8, 31));

    // Several things pass here without a message: a version that is no number, the text after the
    // six digits of the period, an unknown attribute, and an egyseg directly under orvos. Only the
    // three texts that are too long are reported.
    const Loaded t =
        LoadText(Xml(R"(<zuv verzio="x" ukakod="  ABCDEF " idoszak="200512extra" jelleg="ignored">)"
                     R"(<orvos kod=" 1234567 " nev="  Kiss   Péter  "><egyseg/><intezmeny )"
                     R"(belepett="2003.02.01" kilepett=""><egyseg finkod=" 12345678901 " )"
                     R"(szakorvos=" I "/><egyseg finkod="" szakorvos="i"/></intezmeny></orvos></zuv>)"));
    // Texts cut to their capacity are problems, each naming what was kept and what was read.
    EXPECT_EQ(t.result, 3);
    // The messages show the trimmed text as read, so blanks at the ends do not count towards the
    // length: "  ABCDEF " is six characters, of which four are kept.
    const std::string cut = " attribútumának feldolgozása közben hiba történt: a beolvasott érték hosszabb ";
    EXPECT_EQ(Problems(t.messages),
              TStrings({"A zuv node ukakod" + cut + "4 karakternél, a jelentésbe csak „ABCD” került :ABCDEF",
                        "A orvos node kod" + cut + "5 karakternél, a jelentésbe csak „12345” került :1234567",
                        "A egyseg node finkod" + cut +
                            "9 karakternél, a jelentésbe csak „123456789” került :12345678901"}));
    EXPECT_EQ(t.report().UKAKod.str(), "ABCD");
    EXPECT_EQ(t.report().Idoszak, D(2005, 12, 1));
    const TORVM& o = *t.report().Orvosok.Items(0);
    EXPECT_EQ(o.Pecset.str(), "12345");
    // The blanks at the ends go, the three inside the name stay.
    EXPECT_EQ(o.Nev.str(), "Kiss   Péter");
    EXPECT_EQ(o.Intezmenyek.Items(0)->Egysegek.Items(0)->FINKod.str(), "123456789");
    // " I " counts as true, so this value is trimmed before it is compared, and the comparison
    // respects case.
    EXPECT_TRUE(o.Intezmenyek.Items(0)->Egysegek.Items(0)->Szakorvos);
    EXPECT_FALSE(o.Intezmenyek.Items(0)->Egysegek.Items(1)->Szakorvos) << "only \"I\" means true";
}

TEST_F(XmlReport, ExamsFromEveryContainerAndElementsInAnyOrder) {
    // The containers and the relationships alternate, unlike in the saved form. Records of one
    // kind keep their order in the file, and the exams of both containers end up in one list.
    const Loaded l =
        LoadText(WithDoctor(R"(<intezmeny belepett="2001.01.01" kilepett=""/><szakvizsga>)"
                            R"(<vizsga mokkod="1" megszerezve="2000.01.01" kezd="2000.01.01" veg=""/>)"
                            R"(</szakvizsga><intezmeny belepett="2002.01.01" kilepett=""/><szakvizsga>)"
                            R"(<vizsga mokkod="2" megszerezve="2000.01.01" kezd="2000.01.01" veg=""/>)"
                            R"(</szakvizsga>)"));
    EXPECT_EQ(l.result, 0);
    const TORVM& o = *l.report().Orvosok.Items(0);
    ASSERT_EQ(o.Szakvizsgak.NrOfItems(), 2);
    EXPECT_EQ(o.Szakvizsgak.Items(1)->MOKKod.str(), "2");
    ASSERT_EQ(o.Intezmenyek.NrOfItems(), 2);
    EXPECT_EQ(o.Intezmenyek.Items(1)->ErvKezd, D(2002, 1, 1));
}

// Every message of the reader, each produced by a small file; the load counts one error per message.
TEST_F(XmlReport, EveryReaderMessage) {
    // The tail that all date messages share; a case puts the element and the attribute in front.
    const std::string date =
        " attribútumának feldolgozása közben hiba történt: a beolvasott dátum nem értelmezhető "
        "(ÉÉÉÉ.HH.NN.) formában!";
    const std::string period =
        "A zuv node idoszak attribútumának feldolgozása közben hiba történt: a beolvasott "
        "dátum nem értelmezhető (ÉÉÉÉHH) formában!";
    // The exam element is left open, so that each case can add its own date attributes and close
    // it.
    const std::string vizsga = R"(<szakvizsga><vizsga mokkod="1" )";
    struct Case {
        std::string xml;
        TStrings problems;
    };
    // A start date or a period that is left out gets the same message as an unreadable one, and a
    // start date is not trimmed. The unreadable status code " X " is quoted trimmed, the weekly
    // hours exactly as they stand in the file. An unknown element directly under orvos, such as
    // megjegyzes, gives no message.
    const Case cases[] = {
        {Xml(R"(<report ukakod="A123" idoszak="200508"><orvos/></report>)"),
         {"A keresett zuv node nem található, hanem report van helyette!"}},
        {Xml(R"(<zuv ukakod="A123"/>)"), {period}},
        {Xml(R"(<zuv ukakod="A123" idoszak="2005"/>)"), {period}},
        {Xml(R"(<zuv ukakod="A123" idoszak="200513"/>)"), {period}},
        {Xml(R"(<zuv ukakod="A123" idoszak="200508"><doktor kod="1" nev="N"/></zuv>)"),
         {"A keresett orvos node nem található, hanem doktor van helyette!"}},
        {WithStatus(R"(kod="m" hetiora="40" kezd="2003.02.01" veg="")"),
         {"A jogallas node kod attribútumának feldolgozása közben hiba történt: a beolvasott érték nem "
          "értelmezhető "
          ":m"}},
        {WithStatus(R"(kod=" X " hetiora="40" kezd="2003.02.01" veg="")"),
         {"A jogallas node kod attribútumának feldolgozása közben hiba történt: a beolvasott érték nem "
          "értelmezhető "
          ":X"}},
        {WithStatus(R"(kod="M" hetiora="abc" kezd="2003.02.01" veg="")"),
         {"A jogallas node hetiora attribútumának feldolgozása közben hiba történt: a beolvasott heti "
          "óraszám nem "
          "értelmezhető : abc"}},
        {WithStatus(R"(kod="M" hetiora=" 38,5.0 " kezd="2003.02.01" veg="")"),
         {"A jogallas node hetiora attribútumának feldolgozása közben hiba történt: a beolvasott heti "
          "óraszám nem "
          "értelmezhető :  38,5.0 "}},
        {WithStatus(OkStatus, R"(<utalv jog="t" kezd="2003.02.01" veg=""/>)"),
         {"A utalv node jog attribútumának feldolgozása közben hiba történt: a beolvasott érték nem "
          "értelmezhető :t"}},
        {WithDoctor(vizsga + R"(megszerezve="2005.13.01" kezd="2000.01.01" veg=""/></szakvizsga>)"),
         {"A vizsga node megszerezve" + date}},
        {WithDoctor(vizsga + R"(megszerezve="2000.01.01" veg=""/></szakvizsga>)"),
         {"A vizsga node kezd" + date}},
        {WithDoctor(vizsga + R"(megszerezve="2000.01.01" kezd="2000.01.01" veg="2000.02.30"/></szakvizsga>)"),
         {"A vizsga node veg" + date}},
        {WithDoctor(R"(<intezmeny belepett=" 2003.02.01" kilepett=""/>)"),
         {"A intezmeny node belepett" + date}},
        {WithDoctor(R"(<intezmeny belepett="2003.02.01" kilepett="tegnap"/>)"),
         {"A intezmeny node kilepett" + date}},
        {WithStatus(R"(kod="M" hetiora="40" kezd="" veg="")"), {"A jogallas node kezd" + date}},
        {WithStatus(R"(kod="M" hetiora="40" kezd="2003.02.01" veg="2005-08-31")"),
         {"A jogallas node veg" + date}},
        {WithStatus(OkStatus, R"(<utalv jog="T" kezd="x" veg="y"/>)"),
         {"A utalv node kezd" + date, "A utalv node veg" + date}},
        {WithStatus(OkStatus, R"(<utalv jog="T" kezd="2003.02.01" veg=""/><foo/>)"),
         {"A keresett utalv node nem található, hanem foo van helyette!"}},
        {WithDoctor(R"(<intezmeny belepett="2003.02.01" kilepett=""><x/></intezmeny>)"),
         {"A keresett egyseg node nem található, hanem x van helyette!"}},
        {WithDoctor(R"(<intezmeny belepett="2003.02.01" kilepett=""><egyseg finkod="1" szakorvos="I"><jog/>)"
                    R"(</egyseg></intezmeny>)"),
         {"A keresett jogallas node nem található, hanem jog van helyette!"}},
        {WithDoctor(R"(<szakvizsga><v/></szakvizsga><megjegyzes/>)"),
         {"A keresett vizsga node nem található, hanem v van helyette!"}},
    };
    for (const Case& c : cases) {
        const Loaded l = LoadText(c.xml);
        // The whole list is compared, so a second message caused by the same fault would fail the
        // case.
        EXPECT_EQ(Problems(l.messages), c.problems) << c.xml;
        // The result is the number of problems, not a yes or no.
        EXPECT_EQ(l.result, static_cast<int>(c.problems.size())) << c.xml;
    }
}

TEST_F(XmlReport, DatesNeedFourYearDigitsAndEarlyYearsReadBack) {
    const std::string date =
        " attribútumának feldolgozása közben hiba történt: a beolvasott dátum nem értelmezhető "
        "(ÉÉÉÉ.HH.NN.) formában!";
    // Every dated attribute with a short year: its message and its fallback, never the year 3.
    const TDateTime before = CurrentDateTime();
    // The years have one, two or three digits, and each of the nine dated attributes in the file
    // has one of them.
    const Loaded l = LoadText(WithDoctor(
        R"(<szakvizsga><vizsga mokkod="1" megszerezve="03.02.01" kezd="3.2.1" veg="003.02.01"/></szakvizsga>)"
        R"(<intezmeny belepett="03.02.01" kilepett="05.08.31."><egyseg finkod="1" szakorvos="I">)"
        R"(<jogallas kod="M" hetiora="40" kezd="03.02.01" veg="3.02.01">)"
        R"(<utalv jog="T" kezd="03.02.01" veg="99.12.31"/></jogallas></egyseg></intezmeny>)"));
    // The clock is read before and after the load. A fallback to the current time must lie between
    // the two, so no fixed time is needed.
    const TDateTime after = CurrentDateTime();
    // The messages come in the order in which the elements are read, and within an element the
    // start is reported before the end.
    const TStrings expected = {
        "A vizsga node megszerezve" + date, "A vizsga node kezd" + date,        "A vizsga node veg" + date,
        "A intezmeny node belepett" + date, "A intezmeny node kilepett" + date, "A jogallas node kezd" + date,
        "A jogallas node veg" + date,       "A utalv node kezd" + date,         "A utalv node veg" + date};
    EXPECT_EQ(Problems(l.messages), expected);
    EXPECT_EQ(l.result, 9);
    const TORVM& o = *l.report().Orvosok.Items(0);
    const TSZVM& s = *o.Szakvizsgak.Items(0);
    const TINTM& i = *o.Intezmenyek.Items(0);
    const TJOAM& j = *i.Egysegek.Items(0)->Jogallasok.Items(0);
    const TUTJM& u = *j.Utalvanyok.Items(0);
    // All nine dates must have fallen back to the time of the load. A year 3 taken from "03.02.01"
    // would lie far below the lower bound.
    for (const TDateTime t : {s.Megszerzes, s.ErvKezd, s.ErvVege, i.ErvKezd, i.ErvVege, j.ErvKezd, j.ErvVege,
                              u.ErvKezd, u.ErvVege}) {
        EXPECT_GE(t, before);
        EXPECT_LE(t, after);
    }
    // An end that is given but unreadable still counts as an end; only an empty one means that
    // there is none.
    EXPECT_TRUE(s.VanErvVege && i.VanErvVege && j.VanErvVege && u.VanErvVege);

    // Years below 1000 (from an older report or typed) are written with four digits and read back; a
    // second save gives the same bytes.
    TEuSzolgM doc;
    FillExample(doc.Szolgaltato());
    // Year 170 and month 5 become "017005": the year is filled up to four digits, so the six
    // places of the period keep their meaning.
    doc.Szolgaltato().Idoszak = D(170, 5, 1);
    TSZVM& exam = *doc.Szolgaltato().Orvosok.Items(0)->Szakvizsgak.Items(0);
    exam.Megszerzes = D(3, 2, 1);
    // Years of one, two and three digits are covered between this line and the one above.
    SetValidity(exam, D(99, 12, 31), true, D(999, 1, 9));
    const std::string written = SaveText(doc);
    for (const char* form : {R"(idoszak="017005")", R"(megszerezve="0003.02.01")", R"(kezd="0099.12.31")",
                             R"(veg="0999.01.09")"})
        EXPECT_NE(written.find(form), std::string::npos) << form;
    const Loaded back = LoadText(written);
    EXPECT_EQ(back.result, 0) << ::testing::PrintToString(Problems(back.messages));
    EXPECT_EQ(back.report().Idoszak, D(170, 5, 1));
    const TSZVM& read = *back.report().Orvosok.Items(0)->Szakvizsgak.Items(0);
    EXPECT_EQ(read.Megszerzes, D(3, 2, 1));
    EXPECT_EQ(read.ErvKezd, D(99, 12, 31));
    EXPECT_EQ(read.ErvVege, D(999, 1, 9));
    // The loaded report is saved, not the original, so this shows that nothing changed between the
    // file and the records.
    EXPECT_EQ(SaveText(*back.doc), written);
}

TEST_F(XmlReport, FallbackValuesAfterProblems) {
    const TDateTime before = CurrentDateTime();
    // Only the start date of the first right is good; the other values of the status and the
    // rights are wrong on purpose.
    const Loaded l = LoadText(WithStatus(R"(kod="Q" hetiora="x" kezd="bad" veg="2005.13.01")",
                                         R"(<utalv jog="Z" kezd="2003.02.01" veg=""/><foo jog="B"/>)"));
    const TDateTime after = CurrentDateTime();
    // Six problems: the status code, the weekly hours, the start, the end with month 13, the right
    // code "Z" and the element named foo.
    EXPECT_EQ(l.result, 6);
    const TJOAM& j =
        *l.report().Orvosok.Items(0)->Intezmenyek.Items(0)->Egysegek.Items(0)->Jogallasok.Items(0);
    // Unreadable codes and hours become 0, while unreadable dates become the current time.
    EXPECT_EQ(j.Jogallas, 0);
    EXPECT_EQ(j.HetiOraszam, 0);
    EXPECT_GE(j.ErvKezd, before);
    EXPECT_LE(j.ErvKezd, after);
    EXPECT_TRUE(j.VanErvVege);
    EXPECT_GE(j.ErvVege, before);
    EXPECT_LE(j.ErvVege, after);
    ASSERT_EQ(j.Utalvanyok.NrOfItems(), 2) << "a wrongly named element still adds a record";
    EXPECT_EQ(j.Utalvanyok.Items(0)->Jog, 0);
    EXPECT_EQ(j.Utalvanyok.Items(1)->Jog, 0) << "the wrongly named element's attributes are not read";

    // Four digits are too few for a period, so it falls back to the current time as the other
    // dates do.
    const Loaded p = LoadText(Xml(R"(<zuv ukakod="A1" idoszak="1999"/>)"));
    EXPECT_GE(p.report().Idoszak, before);

    // With the wrong root the load stops at once. Neither the attributes nor the doctors below are
    // read, though they would be valid.
    const Loaded r =
        LoadText(Xml(R"(<report ukakod="A123" idoszak="200508"><orvos kod="1" nev="N"/></report>)"));
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(r.report().UKAKod.empty());
    EXPECT_EQ(r.report().Orvosok.NrOfItems(), 0);
}

TEST_F(XmlReport, TwoBadDatesInOneRightCountTwo) {
    // Both dates have the right form but do not exist in the calendar: 30 February and month 13.
    // The bad start does not keep the end from being checked.
    const Loaded l = LoadText(WithStatus(OkStatus, R"(<utalv jog="T" kezd="2003.02.30" veg="2003.13.01"/>)"));
    EXPECT_EQ(l.result, 2);
}

// A missing text attribute ends the load; the doctors read before stay, the one being read is dropped.
TEST_F(XmlReport, MissingTextAttributeEndsTheLoad) {
    // A complete doctor that stands before and after each bad one.
    const std::string good =
        R"(<orvos kod="1" nev="Első"><intezmeny belepett="2003.02.01" kilepett=""/></orvos>)";
    // Both elements stay open here; the cases that use this text close them.
    const std::string status =
        R"(<intezmeny belepett="2003.02.01" kilepett=""><egyseg finkod="1" szakorvos="I">)";
    // Each case leaves out one attribute. A start date is not among them, because its absence
    // gives only a date message and the load goes on.
    const std::string cases[] = {
        R"(<orvos kod="2"/>)",
        R"(<orvos nev="Második"/>)",
        R"(<orvos kod="2" nev="M"><szakvizsga><vizsga megszerezve="2000.01.01" kezd="2000.01.01" veg=""/>)"
        R"(</szakvizsga></orvos>)",
        R"(<orvos kod="2" nev="M"><szakvizsga><vizsga mokkod="1" megszerezve="2000.01.01" kezd="2000.01.01"/>)"
        R"(</szakvizsga></orvos>)",
        R"(<orvos kod="2" nev="M"><intezmeny belepett="2003.02.01"/></orvos>)",
        R"(<orvos kod="2" nev="M"><intezmeny belepett="2003.02.01" kilepett=""><egyseg szakorvos="I"/>)"
        R"(</intezmeny></orvos>)",
        R"(<orvos kod="2" nev="M"><intezmeny belepett="2003.02.01" kilepett=""><egyseg finkod="1"/>)"
        R"(</intezmeny></orvos>)",
        R"(<orvos kod="2" nev="M">)" + status + R"(<jogallas hetiora="1" kezd="2003.02.01" veg=""/>)" +
            "</egyseg></intezmeny></orvos>",
        R"(<orvos kod="2" nev="M">)" + status + R"(<jogallas kod="M" kezd="2003.02.01" veg=""/>)" +
            "</egyseg></intezmeny></orvos>",
        R"(<orvos kod="2" nev="M">)" + status + R"(<jogallas kod="M" hetiora="1" kezd="2003.02.01"/>)" +
            "</egyseg></intezmeny></orvos>",
        R"(<orvos kod="2" nev="M">)" + status + R"(<jogallas kod="M" hetiora="1" kezd="2003.02.01" veg="">)" +
            R"(<utalv kezd="2003.02.01" veg=""/></jogallas></egyseg></intezmeny></orvos>)",
        R"(<orvos kod="2" nev="M">)" + status + R"(<jogallas kod="M" hetiora="1" kezd="2003.02.01" veg="">)" +
            R"(<utalv jog="T" kezd="2003.02.01"/></jogallas></egyseg></intezmeny></orvos>)",
    };
    // The path LoadText writes to, needed for the text of the error line.
    const auto file = (dir / "report.xml").string();
    for (const std::string& bad : cases) {
        // The doctor after the bad one is valid, so a count of one shows that the load really
        // ended there and did not just skip a record.
        const Loaded l =
            LoadText(Xml(R"(<zuv verzio="1" ukakod="A1" idoszak="200508">)" + good + bad + good + "</zuv>"));
        EXPECT_EQ(l.result, 1) << bad;
        // The last line is checked and not the only one: the progress lines of what was read
        // before stay in the list.
        EXPECT_EQ(l.messages.back(), "Hiba történt a " + file +
                                         " nevű XML file betöltése közben : Invalid variant type conversion")
            << bad;
        ASSERT_EQ(l.report().Orvosok.NrOfItems(), 1) << bad;
        EXPECT_EQ(l.report().Orvosok.Items(0)->Nev.str(), "Első");
    }

    // Without the code on the root element the load ends before the first doctor, so nothing is
    // kept.
    const Loaded u = LoadText(Xml(R"(<zuv idoszak="200508"><orvos kod="1" nev="N"/></zuv>)"));
    EXPECT_EQ(u.result, 1);
    EXPECT_EQ(u.report().Orvosok.NrOfItems(), 0);
    EXPECT_TRUE(u.report().UKAKod.empty());
}

TEST_F(XmlReport, FileThatIsNotWellFormedGivesOnlyTheErrorLine) {
    const auto file = (dir / "report.xml").string();
    // The orvos element is never closed, so the parser meets the end tag of zuv where it expects
    // that of orvos.
    const Loaded l = LoadText(Xml(R"(<zuv ukakod="A123" idoszak="200508"><orvos kod="1" nev="N"></zuv>)"));
    EXPECT_EQ(l.result, 1);
    // No opening line and no progress line: a file that is not well formed leaves the error line
    // alone, unlike a missing attribute.
    ASSERT_EQ(l.messages.size(), 1u);
    EXPECT_TRUE(l.messages[0].starts_with("Hiba történt a " + file + " nevű XML file betöltése közben : "));
    EXPECT_NE(l.messages[0].find("mismatch"), std::string::npos) << l.messages[0];
    EXPECT_EQ(l.report().Orvosok.NrOfItems(), 0);
}

TEST_F(XmlReport, FileBrokenAfterCompleteDoctorsLeavesTheReportAndTheMessagesAsTheyWere) {
    // The doctors are read while the file is parsed; a fault the parse meets further on undoes them.
    const auto file = dir / "report.xml";
    const std::string doctor =
        R"(<orvos kod="1" nev="N"><intezmeny belepett="2003.02.01" kilepett=""/></orvos>)";
    // The first text also holds a doctor without a name, which alone would end the load and keep
    // the doctors before it. The later parse fault must win and undo everything. The second text
    // fails only at the misspelt end tag.
    for (const std::string& rest :
         {doctor + R"(<orvos kod="2"/>)" + doctor + "<orvos>", doctor + "</zuvv>"}) {
        WriteBytes(file, Xml(R"(<zuv ukakod="B9" idoszak="200601">)" + doctor + rest));
        TEuSzolgM doc;
        // The report starts out filled, so "as it was" can be told apart from "emptied".
        FillExample(doc.Szolgaltato());
        TStrings messages{"korábbi"};
        XmlDocument xml;
        EXPECT_EQ(doc.LoadFromXML(xml, file.string(), messages), 1) << rest;
        // The earlier line and the error line. The progress lines of the doctors already read must
        // be gone again.
        ASSERT_EQ(messages.size(), 2u) << rest;
        EXPECT_EQ(messages[0], "korábbi");
        EXPECT_TRUE(
            messages[1].starts_with("Hiba történt a " + file.string() + " nevű XML file betöltése közben : "))
            << messages[1];
        EXPECT_EQ(doc.Szolgaltato().Orvosok.NrOfItems(), 1) << rest;
        EXPECT_EQ(doc.Szolgaltato().UKAKod.str(), "A123");
        // The time of 10:30 is still there, which a period read from a file could never have.
        EXPECT_EQ(doc.Szolgaltato().Idoszak, DT(2005, 8, 17, 10, 30));
    }
}

// The summary after a save: the period, the file and the five counts, in one information dialog.
TEST_F(XmlReport, SaveSummaryCountsTheRecords) {
    const std::string file = (dir / "A1230508.XML").string();
    // The arguments follow the lines of the text: doctors, exams, units, statuses, rights.
    // Relationships have no line of their own.
    auto summary = [&](const std::string& period, int d, int s, int e, int j, int u) {
        return "A kiválasztott időszakban (" + period +
               ") érvényes\r\nadatok sikeresen bekerültek a jelentésbe!\r\n"
               "\r\nAz elkészített jelentés megtalálható:\r\n" +
               file +
               "\r\n\r\nA jelentésben szereplő\r\n"
               "Orvosok száma: " +
               std::to_string(d) + "\r\nSzakvizsgák száma: " + std::to_string(s) +
               "\r\nSzervezeti egységek száma: " + std::to_string(e) +
               "\r\nJogállások száma: " + std::to_string(j) +
               "\r\nUtalványozási jogok száma: " + std::to_string(u);
    };
    // One XmlDocument serves all three saves in this test, so each save has to leave it ready for
    // the next.
    XmlDocument xmlDoc;
    TEuSzolgM empty;
    empty.Szolgaltato().Idoszak = D(2005, 8, 17);
    dialogs.AnswerMessage(mrOk);
    empty.SaveToXML(xmlDoc, file, false);
    // An empty report is saved and summed up too, with zeros. The period is shown as year and
    // month, without the day 17.
    EXPECT_EQ(dialogs.Last().Text, summary("2005.08", 0, 0, 0, 0, 0));
    EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(dialogs.Last().Buttons, (std::vector<DialogButton>{{TMsgDlgBtn::mbOK, "Ok"}}));

    TEuSzolgM doc;
    TEUSM& r = doc.Szolgaltato();
    r.Idoszak = D(2006, 12, 1);
    // The tree below gives one doctor, two exams, two units, three statuses (two in the first
    // unit, one in the second) and four rights (one and three). Apart from the two exams and the
    // two units the counts differ, so most swapped numbers would show.
    TORVM& o = AddTo(r.Orvosok);
    AddTo(o.Szakvizsgak);
    AddTo(o.Szakvizsgak);
    TINTM& i = AddTo(o.Intezmenyek);
    TSZEM& e1 = AddTo(i.Egysegek);
    TSZEM& e2 = AddTo(i.Egysegek);
    TJOAM& j1 = AddTo(e1.Jogallasok);
    AddTo(e1.Jogallasok);
    TJOAM& j3 = AddTo(e2.Jogallasok);
    AddTo(j1.Utalvanyok);
    AddTo(j3.Utalvanyok);
    AddTo(j3.Utalvanyok);
    AddTo(j3.Utalvanyok);
    dialogs.AnswerMessage(mrOk);
    doc.SaveToXML(xmlDoc, file, false);
    EXPECT_EQ(dialogs.Last().Text, summary("2006.12", 1, 2, 2, 3, 4));
    // Two dialogs so far, one per save; the quiet save below must not raise this number.
    EXPECT_EQ(dialogs.Log().size(), 2u);
    EXPECT_FALSE(xmlDoc.Active());

    // No answer is queued here, so a dialog would fail the test by itself as well.
    doc.SaveToXML(xmlDoc, file, true);
    EXPECT_EQ(dialogs.Log().size(), 2u) << "a quiet save shows nothing";
}

} // namespace

namespace {

// The sample report shipped for new users: it loads without a single problem, passes the period check,
// and is exactly what the program writes for it.
TEST_F(XmlReport, SampleReportLoadsCleanAndIsInTheWrittenForm) {
    // The source folder comes from the build, so the test reads the sample in the source tree and
    // does not depend on the working directory.
    const std::string file = std::string(ZUV_SOURCE_DIR) + "/examples/minta.xml";
    const Loaded l = LoadFile(file);
    EXPECT_EQ(l.result, 0);
    EXPECT_EQ(Problems(l.messages), TStrings{});
    EXPECT_EQ(l.report().Orvosok.NrOfItems(), 3);
    EXPECT_EQ(l.report().Orvosok.Items(1)->Nev.str(), "Dr. Szőllősi Hajnalka");
    // CheckPeriod takes this pointer as an argument beside the period; the result 0 is what counts
    // as passing here.
    const TItemM* failing = nullptr;
    EXPECT_EQ(l.report().CheckPeriod(failing, l.report().Idoszak), 0);

    std::string expected = ReadBytes(file);
    // The sample carries another version text than example.xml, so the text to replace differs
    // from the one in the test above.
    const std::string from = "verzio=\"1.00\"";
    expected.replace(expected.find(from), from.size(), "verzio=\"" + ProgramVersionText() + "\"");
    // The records just loaded are written again, so the sample must already be in the writer's own
    // layout. After a change to the layout it has to be saved anew.
    EXPECT_EQ(SaveText(*l.doc), expected);
}

} // namespace
