/*
 * Checks the text of the status report that the model's records write about themselves. Each test
 * builds a report or a single record with the model builders, calls WriteStatus on it and compares
 * the appended lines with fixed texts, a stored example or counts. A record writes its own block
 * and then those of its children, so calling it on a part of the tree yields just that part of the
 * report. The decimal separator is a process-wide setting that the fixture sets and puts back. The
 * last test compares the other ways of producing the listing, as file bytes and as one text
 * buffer, with the lines from WriteStatus.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "listing/ListingFile.h"
#include "listing/ListingText.h"
#include "model/EUSM.h"
#include "platform/RegionalSettings.h"
#include "support/ModelBuilders.h"

using namespace testutil;

namespace {

// Binary mode keeps the bytes as they are: a CR before the line feed would stay in the line and
// break the comparison. A final line feed adds no empty line. A file that cannot be opened gives
// an empty list, which the caller's check of the line count catches.
TStrings ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    TStrings lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

const std::string Asterisks(71, '*');

struct StatusListing : ::testing::Test {
    // The member initialiser runs before the constructor's body, so the settings are saved before
    // the comma is set. The destructor puts them back even when a test fails, so later tests don't
    // inherit the separator.
    RegionalSettings saved = CurrentRegionalSettings();
    StatusListing() { CurrentRegionalSettings().DecimalSeparator = ','; }
    ~StatusListing() override { CurrentRegionalSettings() = saved; }

    // Provider A123, August 2005, one doctor with one of every record and two rights.
    static void FillExample(TEUSM& eus) {
        // AddTo hands back a reference to the item now in the tree, so each record is filled after
        // it was added. The nesting built here is doctor, then exams and institutions, then units,
        // employments and rights. Other tests rely on this exact shape when they reach for
        // Items(0) or for fixed line numbers.
        eus.UKAKod = "A123";
        // Day and time are given although the report shows the period by its first day, so the
        // example also covers cutting them off.
        eus.Idoszak = DT(2005, 8, 17, 14, 30);
        TORVM& orv = AddTo(eus.Orvosok);
        orv.Pecset = "12345";
        orv.Nev = "Minta Éva";
        TSZVM& szv = AddTo(orv.Szakvizsgak);
        szv.MOKKod = "010";
        szv.Megszerzes = D(1998, 6, 15);
        SetValidity(szv, D(1998, 7, 1), false, D(2001, 1, 1));
        TINTM& inT = AddTo(orv.Intezmenyek);
        SetValidity(inT, D(2003, 2, 1));
        TSZEM& sze = AddTo(inT.Egysegek);
        sze.FINKod = "123456789";
        sze.Szakorvos = true;
        TJOAM& joa = AddTo(sze.Jogallasok);
        joa.Jogallas = 0;
        joa.HetiOraszam = 38.5;
        SetValidity(joa, D(2003, 2, 1));
        TUTJM& t = AddTo(joa.Utalvanyok);
        t.Jog = 0;
        SetValidity(t, D(2003, 2, 1));
        TUTJM& g = AddTo(joa.Utalvanyok);
        g.Jog = 2;
        SetValidity(g, D(2003, 2, 1), true, DT(2005, 8, 31, 12, 0));
    }
};

TEST_F(StatusListing, ExampleReportLineForLine) {
    TEUSM eus;
    FillExample(eus);
    TStrings lines;
    eus.WriteStatus(lines);
    const TStrings expected = ReadLines(std::string(ZUV_TEST_DATA) + "/listing/example-listing.txt");
    // The 60 lines are 8 of header, 28 for the doctor (4 + 5 + 3 + 3 + 5 and twice 4 for the two
    // rights) and 24 of closing block.
    ASSERT_EQ(expected.size(), 60u);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST_F(StatusListing, ReportWithoutDoctorsIsHeaderAndClosingBlock) {
    TEUSM eus;
    // The last day of March has to come out as 2006.03.01, the first day of the period's month.
    eus.Idoszak = D(2006, 3, 31);
    TStrings lines;
    eus.WriteStatus(lines);
    // Without doctors the header's 8 lines are followed at once by the closing block of 24, which
    // begins with its own asterisk row.
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0], "Szolgáltató UKA kódja: "); // empty code: nothing after the blank
    EXPECT_EQ(lines[4], "          Hatályos: 2006.03.01");
    EXPECT_EQ(lines[6], "Szerződéskötés:                           Szerződésmódosítás:");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], Asterisks);
    EXPECT_EQ(lines[31], "(cégszerű vagy csatolt meghatalmazás szerint)");
}

TEST_F(StatusListing, BlockSizes) {
    TORVM empty;
    TStrings lines;
    empty.WriteStatus(lines);
    EXPECT_EQ(lines, (TStrings{Asterisks, "Orvosi bélyegző száma: ", "Orvos neve: ", ""}));

    TORVM full;
    AddTo(full.Szakvizsgak);
    TJOAM& joa = AddTo(AddTo(AddTo(full.Intezmenyek).Egysegek).Jogallasok);
    AddTo(joa.Utalvanyok);
    lines.clear();
    full.WriteStatus(lines);
    // In order: doctor, exam, institution, unit, employment and right. Each figure includes the
    // empty line that ends the block.
    EXPECT_EQ(lines.size(), 4u + 5 + 3 + 3 + 5 + 4);
}

// Each doctor's block opens with an asterisk row and the closing block with one more, so two
// doctors give three.
TEST_F(StatusListing, DepthFirstOrderAndOneAsteriskRowPerDoctorPlusOne) {
    TEUSM eus;
    for (const char* pecset : {"1", "2"}) {
        TORVM& orv = AddTo(eus.Orvosok);
        orv.Pecset = pecset;
        TINTM& first = AddTo(orv.Intezmenyek);
        SetValidity(first, D(2001, 1, 1));
        TSZEM& u1 = AddTo(first.Egysegek);
        u1.FINKod = "U1";
        // The employment's code is left at its default, which the report shows as M.
        AddTo(AddTo(u1.Jogallasok).Utalvanyok).Jog = 1;
        TJOAM& s = AddTo(u1.Jogallasok);
        s.Jogallas = 1;
        AddTo(s.Utalvanyok).Jog = 5;
        TSZEM& u2 = AddTo(first.Egysegek);
        u2.FINKod = "U2";
        AddTo(u2.Jogallasok).Jogallas = 3;
        TINTM& second = AddTo(orv.Intezmenyek);
        SetValidity(second, D(2002, 2, 2));
        AddTo(second.Egysegek).FINKod = "U3";
        AddTo(orv.Szakvizsgak).MOKKod = "E1"; // added after the relationships, listed before them
    }
    TStrings lines;
    eus.WriteStatus(lines);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), Asterisks), 3);

    // The labels are long enough to pick one line per block: "Utalványozási jog:" with its colon
    // leaves out the validity lines of a right, and "Intézménybe" leaves out the line for leaving
    // the institution.
    const char* const labels[] = {"Orvosi bélyegző",         "Szakvizsga MOK",  "Intézménybe",
                                  "Szervezeti egység kódja", "Orvos jogállása", "Utalványozási jog:"};
    TStrings keyLines;
    for (const std::string& l : lines)
        for (const char* label : labels)
            if (l.rfind(label, 0) == 0) keyLines.push_back(l);
    TStrings expected;
    // Each doctor yields 12 key lines. A unit's employments and rights are finished before the
    // next unit begins, and an institution's units before the next institution.
    for (const char* pecset : {"1", "2"}) {
        const TStrings doctor = {std::string("Orvosi bélyegző száma: ") + pecset,
                                 "Szakvizsga MOK kódja: E1",
                                 "Intézménybe belépés dátuma: 2001.01.01",
                                 "Szervezeti egység kódja: U1",
                                 "Orvos jogállása: M (Közvetlen jogviszony)",
                                 "Utalványozási jog: B (Beutalás)",
                                 "Orvos jogállása: S (Szabadfoglalkozású)",
                                 "Utalványozási jog: E (Gyógyászati ellátás)",
                                 "Szervezeti egység kódja: U2",
                                 "Orvos jogállása: H (Helyettesítés)",
                                 "Intézménybe belépés dátuma: 2002.02.02",
                                 "Szervezeti egység kódja: U3"};
        expected.insert(expected.end(), doctor.begin(), doctor.end());
    }
    EXPECT_EQ(keyLines, expected);
}

TEST_F(StatusListing, ValueForms) {
    TSZVM szv;
    szv.Megszerzes = D(2000, 1, 2);
    // The end is one minute before midnight; the report shows the day alone and must not round it
    // up to the 5th.
    SetValidity(szv, D(2000, 2, 3), true, DT(2006, 3, 4, 23, 59));
    TStrings lines;
    szv.WriteStatus(lines);
    EXPECT_EQ(lines, (TStrings{"Szakvizsga MOK kódja: ", "Megszerzés dátuma: 2000.01.02",
                               "Bejelentés dátuma: 2000.02.03", "Visszavonás dátuma: 2006.03.04", ""}));

    TINTM inT;
    // The false flag says there is no end, so the line shows "-" although an end date is passed
    // along.
    SetValidity(inT, D(2003, 2, 1), false, D(2003, 3, 1));
    TSZEM& sze = AddTo(inT.Egysegek);
    sze.Szakorvos = false;
    TJOAM& joa = AddTo(sze.Jogallasok);
    joa.Jogallas = 2;
    SetValidity(joa, D(2004, 5, 6), true, D(2006, 7, 8));
    TUTJM& jog = AddTo(joa.Utalvanyok);
    jog.Jog = 3;
    // Without the two further arguments the validity is open, and its end is shown as "-" too.
    SetValidity(jog, D(2005, 1, 31));
    lines.clear();
    inT.WriteStatus(lines);
    EXPECT_EQ(lines, (TStrings{"Intézménybe belépés dátuma: 2003.02.01", "Intézményből kilépés dátuma: -", "",
                               "Szervezeti egység kódja: ", "Szakorvos: nem", "",
                               "Orvos jogállása: K (Közreműködői szerződés alapján dolgozó)",
                               "Heti szerződés szerinti óraszám: 0",
                               "Szervezeti egységnél adott jogállás kezdődátuma 2004.05.06",
                               "Szervezeti egységnél adott jogállás végdátuma 2006.07.08", "",
                               "Utalványozási jog: S (Gyógyászati segédeszköz)",
                               "Utalványozási jog érvényesség kezdete: 2005.01.31",
                               "Utalványozási jog érvényesség vége: -", ""}));
}

// At most 15 significant digits are written and trailing zeros are dropped. That hides the binary
// error of 0.1 + 0.2, gives a third 15 threes, and turns 1e20 into exponent form because its whole
// part needs more digits than that.
TEST_F(StatusListing, WeeklyHoursInShortestGeneralForm) {
    const std::pair<double, const char*> cases[] = {
        {40, "40"},
        {38.5, "38,5"},
        {7.25, "7,25"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {123456789012.5, "123456789012,5"},
        {-2, "-2"},
        {1e20, "1e+20"},
    };
    for (const auto& [hours, text] : cases) {
        TJOAM joa;
        joa.HetiOraszam = hours;
        TStrings lines;
        joa.WriteStatus(lines);
        EXPECT_EQ(lines[1], std::string("Heti szerződés szerinti óraszám: ") + text);
    }
    // The separator is read when the line is written, so a change takes effect on the next
    // WriteStatus.
    CurrentRegionalSettings().DecimalSeparator = '.';
    TJOAM joa;
    joa.HetiOraszam = 38.5;
    TStrings lines;
    joa.WriteStatus(lines);
    EXPECT_EQ(lines[1], "Heti szerződés szerinti óraszám: 38.5");
}

// WriteStatus adds to the end of the list it is given and neither clears nor reads what stands
// there, so a caller that wants one report has to pass an empty list. With a 60-line report the
// two calls after the first line give 121 lines.
TEST_F(StatusListing, AppendsAndNeverTouchesLinesPresent) {
    TEUSM eus;
    FillExample(eus);
    TStrings once;
    eus.WriteStatus(once);
    TStrings lines{"előtte"};
    eus.WriteStatus(lines);
    eus.WriteStatus(lines);
    ASSERT_EQ(lines.size(), 1 + 2 * once.size());
    EXPECT_EQ(lines[0], "előtte");
    EXPECT_TRUE(std::equal(once.begin(), once.end(), lines.begin() + 1));
    EXPECT_TRUE(std::equal(once.begin(), once.end(), lines.begin() + 1 + static_cast<long>(once.size())));
}

TEST_F(StatusListing, ControlCharactersInTextsStandAsBlanks) {
    TEUSM plain;
    FillExample(plain);
    TStrings expected;
    plain.WriteStatus(expected);

    // Values a hand-made file can bring: line breaks (CR, LF, VT, FF, NEL, the Unicode line and paragraph
    // separators), each one a blank in the listing, and a tab, other C0 and C1 controls and DEL, kept.
    TEUSM eus;
    FillExample(eus);
    eus.UKAKod = "A\n23";
    TORVM& orv = *eus.Orvosok.Items(0);
    // Each control character gets its own blank: VT and FF side by side give two, not one.
    orv.Pecset = "1\v\f45";
    // In UTF-8 the NEL takes two bytes and the Unicode separators three each, yet each is replaced
    // by a single blank. A replacement working byte by byte would give too many blanks or leave
    // broken characters.
    orv.Nev = "Első\nMásodik\tHarmadik\u0085Negyedik\u2028Ötödik\u2029Hatodik\x7f\x01";
    orv.Szakvizsgak.Items(0)->MOKKod = "0\r0";
    orv.Intezmenyek.Items(0)->Egysegek.Items(0)->FINKod = "1234\u009f6789";
    TStrings lines;
    eus.WriteStatus(lines);
    // An equal line count shows that no break inside a value has split a line, which would also
    // shift the fixed indexes below.
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines[0], "Szolgáltató UKA kódja: A 23");
    EXPECT_EQ(lines[9], "Orvosi bélyegző száma: 1  45");
    EXPECT_EQ(lines[10], "Orvos neve: Első Második\tHarmadik Negyedik Ötödik Hatodik\x7f\x01");
    EXPECT_EQ(lines[12], "Szakvizsga MOK kódja: 0 0");
    EXPECT_EQ(lines[20], "Szervezeti egység kódja: 1234\u009f6789");
    // The range from LF to CR takes in VT and FF between them. Bytes of multi-byte characters fall
    // outside it whether char is signed or not.
    for (const std::string& line : lines)
        EXPECT_EQ(std::count_if(line.begin(), line.end(), [](char c) { return c >= '\n' && c <= '\r'; }), 0)
            << line;

    // The file: every line ends in CR LF, and there is no other CR or LF.
    const std::string bytes = ListingFileBytes(lines);
    // The search steps over both bytes of a match. As the pairs, the CRs and the LFs each number
    // the same as the lines, no CR or LF can stand outside a pair.
    std::size_t crlf = 0;
    for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2)
        ++crlf;
    EXPECT_EQ(crlf, lines.size());
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), static_cast<long>(lines.size()));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<long>(lines.size()));
}

TEST_F(StatusListing, FileBytesOfTheReportAreThoseOfItsLines) {
    // The file and the listing window's text are written straight from the records; they must hold the
    // lines' bytes exactly.
    TEUSM example;
    FillExample(example);
    TEUSM empty;
    TEUSM odd;
    FillExample(odd);
    odd.UKAKod = "A\n2\u0085";
    TORVM& orv = *odd.Orvosok.Items(0);
    orv.Nev = "Ő\u2028ű € 日\x7f";
    TJOAM& joa = *orv.Intezmenyek.Items(0)->Egysegek.Items(0)->Jogallasok.Items(0);
    // Nothing here says what such a code looks like in print; the test asks only that each way of
    // writing the listing treats it alike.
    joa.Jogallas = 9; // outside the table
    joa.HetiOraszam = 1.0 / 3;
    orv.Szakvizsgak.Items(0)->Megszerzes = D(1, 1, 1);
    // The second right is the one that has an end in the example, so this date is really written.
    // Together with the year 1 above it tries both ends of the four-digit years.
    joa.Utalvanyok.Items(1)->ErvVege = D(9999, 12, 31);
    // Both separators are tried because each way of writing formats the weekly hours, such as a
    // third, for itself.
    for (const char separator : {',', '.'}) {
        CurrentRegionalSettings().DecimalSeparator = separator;
        for (const TEUSM* eus : {&example, &empty, &odd}) {
            TStrings lines;
            eus->WriteStatus(lines);
            EXPECT_EQ(StatusListingFileBytes(*eus), ListingFileBytes(lines));
            // The listing window's one buffer holds the same lines, and saves the same bytes.
            const ListingText text = StatusListingText(*eus);
            EXPECT_EQ(text.ToStrings(), lines);
            EXPECT_EQ(ListingTextFileBytes(text), ListingFileBytes(lines));
        }
    }
}

} // namespace
