/*
 * Writes small report files with fixed columns, imports them through the document and compares the
 * resulting tree of doctors, exams, relationships, units, legal statuses and rights, together with
 * the messages and the dialogs shown. The fixture owns one document for a whole test, so a
 * successful import replaces the report of the one before it, while a refused one leaves it
 * standing. Expected migration dialogs must be queued before the import that opens them. Each
 * import also notes the time before and after itself, because dates that are blank or unreadable
 * may become the moment of the import. Lines are written in UTF-8 in the tests and turned into
 * Windows-1250 on the way to the file, so one letter fills one column.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/EuSzolgM.h"
#include "model/Utils.h"
#include "platform/CodePage.h"
#include "platform/RegionalSettings.h"
#include "support/Files.h"
#include "support/ModelBuilders.h"
#include "support/ScriptedDialogs.h"
#include "support/SystemErrors.h"

namespace fs = std::filesystem;
using namespace testutil;
using namespace std::string_literals;

namespace {

// The s suffix on the last piece makes the whole joined literal a std::string; with a plain
// literal, adding the char would move a pointer instead of appending a character.
std::string Notice(char separator) {
    return "A betöltött adatállományban a korábbi struktúrának megfelelő\r\n"
           "utalványozási jogok találhatóak, amelyek nem kötöttek\r\n"
           "intézményhez, szervezeti egységhez és jogálláshoz, csak orvoshoz.\r\n"
           "\r\n"
           "Mivel az új szerkezet miatt az utalványozási jogokat\r\n"
           "a jogálláshoz kell rendelni, így a beolvasott utalványozási jogok\r\n"
           "az aktuális orvos MINDEN jogálláshoz hozzá lesznek rendelve.\r\n"
           "\r\n"
           "Kérjük, nézze át minden orvos jogállásainak adatait, és\r\n"
           "törölje az automatikusan hozzájuk rendelt utalványozási\r\n"
           "jogok közül a nem kívántakat!\r\n"
           "\r\n"
           "A heti óraszámokat innentől kezdve két tizedes pontossággal is\r\n"
           "meg lehet adni, a '"s +
           separator + "' tizedesjel segítségével.";
}

// Lines written here in UTF-8, stored as the older report stores them: Windows-1250, CR LF.
std::string File(const std::vector<std::string>& lines) {
    // A letter such as "Ő" takes two bytes here but one byte in the file. Without the conversion
    // every field after it would start one column too late.
    std::string bytes;
    for (const std::string& line : lines)
        bytes += codepage::Utf8ToCp1250(line) + "\r\n";
    return bytes;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tests compare with ==, so the line given here has to be the whole line as the import quotes
// it, trailing blanks included.
std::string Msg(const std::string& what, const std::string& line) {
    return what + " (Sor: >>>" + line + "<<<";
}

// Counted from 0, the line type stands in columns 6-11, the provider's code in 12-15 ("A123"), the
// period in 16-23 (20050801) and the report kind in 24. Only kind "H" is accepted.
const std::string kHeader = "000000OVF001A12320050801H";
// In the OVT lines the report kind comes first, in column 12, and the doctor's code follows in
// 13-17. The name starts at column 18 and may fill fifty columns.
const std::string kDoctor = "000000OVT002H12345Minta Éva";
// Told for a line whose kind column is not "H", and also for a header line that ends before that
// column.
const std::string kStatusReport = "Csak státuszjelentést lehet beolvasni!";
const std::string kBadDate = "Értelmezhetetlen időszak!";
const std::string kBadStatus = "Értelmezhetetlen jogállás kód!";
const std::string kBadHours = "Értelmezhetetlen heti óraszám!";
const std::string kBadRight = "Értelmezhetetlen utalványozási jog!";
const std::string kNoDoctor = "Nem létező orvos!";
// The count follows this text directly, and ImportFile parses it from there, so the constant must
// keep its trailing blank and match the importer's wording exactly.
const std::string kMoreOfTheKind = " – további ilyen hibák száma: ";
// Told at most once per file, so a second such character raises neither the count nor the number
// of messages.
const std::string kUnheld = "Tárolhatatlan karakter (vezérlőkarakter vagy a Windows-1250 kódlapon kívüli "
                            "betű): a mentett jelentésben „?” áll a helyén; a fájl további ilyen "
                            "karaktereiről nincs külön üzenet!";

// Units per relationship, legal statuses per unit.
using Shape = std::vector<std::vector<int>>;
// {{2}, {1, 1}} stands for two relationships: the first has one unit with two legal statuses, the
// second two units with one each. The order is that of the lists, so a comparison checks the
// placement as well as the numbers.
Shape ShapeOf(const TORVM& doctor) {
    Shape shape;
    for (const TINTM& r : doctor.Intezmenyek) {
        // Added before the units are walked, so a relationship without units still shows, as an
        // empty list.
        shape.emplace_back();
        for (const TSZEM& u : r.Egysegek)
            shape.back().push_back(u.Jogallasok.NrOfItems());
    }
    return shape;
}

// The document, the dialog log and the report live as long as the test, while the messages start
// afresh with each import. Dialog counts checked late in a test therefore cover all its imports so
// far.
class OlderImport : public testing::Test {
protected:
    void SetUp() override {
        // The setting is shared by the whole process and one test changes it to a point, so it is
        // put back before each test.
        CurrentRegionalSettings().DecimalSeparator = ',';
        // The process id and the test's name keep runs at the same time out of each other's
        // folders, which TearDown deletes whole.
        folder_ = fs::temp_directory_path() / ("zuv-older-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Every call in a test uses the same path. A second call takes the place of the first file, so
    // a test that needs two files at once needs another name for one of them.
    std::string Write(std::string_view bytes) {
        const std::string path = (folder_ / "jelentes.txt").string();
        testsupport::WriteBytes(path, bytes);
        return path;
    }

    // Imports the file with a fresh message list; `notices` migration notices are answered, and a dialog
    // that was not set up fails the test. Every problem counted has its message line, or is counted in the
    // closing line of its kind.
    int ImportFile(const std::string& path, int notices = 0) {
        messages.clear();
        // The import asks while it runs, so the answers have to be waiting before it starts.
        for (int i = 0; i < notices; ++i)
            dialogs.AnswerMessage(mrOk);
        // IsNow accepts the closed range from before to after, so the two readings must enclose
        // the import and nothing slower than it.
        before = CurrentDateTime();
        const int result = doc.ImportOlderReport(path, messages);
        after = CurrentDateTime();
        // A refused import returns -1, which is no number of problems, and still leaves a message.
        // The sum is therefore checked only for imports that ran.
        if (result >= 0) {
            std::size_t told = 0;
            for (const std::string& m : messages) {
                const auto at = m.find(kMoreOfTheKind);
                // An ordinary line stands for one problem, a closing line for the number it ends
                // with. With 1,500 problems of one kind there are 100 lines and a closing line
                // that says 1400, which add up to 1,500 again.
                told += at == std::string::npos ? 1 : std::stoul(m.substr(at + kMoreOfTheKind.size()));
            }
            EXPECT_EQ(static_cast<std::size_t>(result), told);
        }
        return result;
    }
    // Takes the bytes as they are, for tests that need other line ends, control characters or
    // single Windows-1250 bytes. The overload with a list of lines converts them and ends each
    // with CR LF.
    int Import(std::string_view bytes, int notices = 0) { return ImportFile(Write(bytes), notices); }
    int Import(const std::vector<std::string>& lines, int notices = 0) {
        return Import(File(lines), notices);
    }

    TEUSM& Report() { return doc.Szolgaltato(); }
    // Looked up at each call, so it gives the doctor of the latest import. The index must exist,
    // which the tests assert first where the number of doctors is in doubt.
    TORVM& Doctor(int i = 0) { return *Report().Orvosok.Items(i); }
    // A date the import set to "now".
    bool IsNow(TDateTime t) const { return before <= t && t <= after; }

    ScriptedDialogs dialogs;
    TEuSzolgM doc;
    TStrings messages;
    TDateTime before = 0, after = 0;

private:
    fs::path folder_;
};

TEST_F(OlderImport, ExampleGivesTheDocumentedReport) {
    // One notice is expected because the file has a right line whose doctor exists.
    ASSERT_EQ(ImportFile(ZUV_TEST_DATA "/older/pelda.txt", 1), 0);
    EXPECT_TRUE(messages.empty());

    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(dialogs.Log()[0].Text, Notice(','));
    EXPECT_EQ(dialogs.Log()[0].Buttons, (std::vector<DialogButton>{{TMsgDlgBtn::mbOK, "Ok"}}));

    EXPECT_EQ(Report().UKAKod.str(), "A123");
    EXPECT_EQ(Report().Idoszak, D(2005, 8, 1));
    ASSERT_EQ(Report().Orvosok.NrOfItems(), 1);
    const TORVM& o = Doctor();
    EXPECT_EQ(o.Pecset.str(), "12345");
    EXPECT_EQ(o.Nev.str(), "Minta Éva");

    ASSERT_EQ(o.Szakvizsgak.NrOfItems(), 1);
    const TSZVM& exam = *o.Szakvizsgak.Items(0);
    EXPECT_EQ(exam.MOKKod.str(), "010");
    EXPECT_EQ(exam.Megszerzes, D(1998, 6, 15));
    EXPECT_EQ(exam.ErvKezd, D(1998, 7, 1));
    EXPECT_FALSE(exam.VanErvVege);

    // One relationship with one unit that holds both legal statuses: their lines carry the same
    // dates and the same unit code.
    ASSERT_EQ(ShapeOf(o), (Shape{{2}}));
    const TINTM& rel = *o.Intezmenyek.Items(0);
    EXPECT_EQ(rel.ErvKezd, D(2003, 2, 1));
    EXPECT_FALSE(rel.VanErvVege);
    const TSZEM& unit = *rel.Egysegek.Items(0);
    EXPECT_EQ(unit.FINKod.str(), "123456789");
    EXPECT_TRUE(unit.Szakorvos);
    const std::pair<int, double> statuses[] = {{0, 38}, {2, 4}}; // "M" 38 hours, "K" 4 hours
    for (int i = 0; i < 2; ++i) {
        const TJOAM& s = *unit.Jogallasok.Items(i);
        EXPECT_EQ(s.Jogallas, statuses[i].first);
        EXPECT_EQ(s.HetiOraszam, statuses[i].second);
        EXPECT_EQ(s.ErvKezd, D(2003, 2, 1));
        EXPECT_FALSE(s.VanErvVege);
        // An older right names only its doctor, so the single right of the file arrives once under
        // each of the two legal statuses.
        ASSERT_EQ(s.Utalvanyok.NrOfItems(), 1);
        const TUTJM& right = *s.Utalvanyok.Items(0);
        // Rights are stored by index: "T" is 0, "B" is 1 and "G" is 2, as the later tests show.
        EXPECT_EQ(right.Jog, 0);
        EXPECT_EQ(right.ErvKezd, D(2003, 2, 1));
        EXPECT_FALSE(right.VanErvVege);
    }
}

// Three right lines for two doctors still bring up one notice per import. The separator is set
// before the import because the notice quotes the setting in force when it is shown.
TEST_F(OlderImport, MigrationNoticeOncePerImportWithTheDecimalSeparator) {
    CurrentRegionalSettings().DecimalSeparator = '.';
    const std::vector<std::string> lines = {kHeader,
                                            kDoctor,
                                            "000000OVT002H22222Második Orvos",
                                            "000000OVT005H12345123456789 M 3820030201",
                                            "000000OVT005H22222123456789 M 3820030201",
                                            "000000OVT003H12345T20030201",
                                            "000000OVT003H12345B20030201",
                                            "000000OVT003H22222G20030201"};
    ASSERT_EQ(Import(lines, 1), 0);
    ASSERT_EQ(Import(lines, 1), 0); // each import shows it again
    ASSERT_EQ(dialogs.Log().size(), 2u);
    for (const RecordedDialog& d : dialogs.Log())
        EXPECT_EQ(d.Text, Notice('.'));
}

TEST_F(OlderImport, HeaderLine) {
    // The number of messages is also the expected return value, so a case with an empty list must
    // import without any problem.
    struct Case {
        std::vector<std::string> lines;
        std::string code;
        std::optional<TDateTime> period; // none: now
        std::vector<std::string> messages;
    };
    const std::string g = "000000OVF001A12320050801G";
    const std::string zero = "000000OVF001A12320050000H";
    // A wrong kind stops the line from being read at all: no code, and the period becomes the
    // import's moment. With the right kind a bad period costs only the period: month 13, day 00 or
    // a blank among the digits is reported and replaced, while a wholly blank period is replaced
    // in silence. " Ő1 " loses its blanks and keeps its column because Ő is one byte in the file.
    const Case cases[] = {
        {{kHeader}, "A123", D(2005, 8, 1), {}},
        {{g}, "", std::nullopt, {Msg(kStatusReport, g)}},
        {{zero}, "A123", std::nullopt, {Msg(kBadDate, zero)}},
        {{"000000OVF001A12320051301H"}, "A123", std::nullopt, {Msg(kBadDate, "000000OVF001A12320051301H")}},
        {{"000000OVF001A1232005080 H"}, "A123", std::nullopt, {Msg(kBadDate, "000000OVF001A1232005080 H")}},
        {{"000000OVF001A123        H"}, "A123", std::nullopt, {}},
        {{"000000OVF001 Ő1 20050801H"}, "Ő1", D(2005, 8, 1), {}},
        {{"000000OVF001A123"}, "", std::nullopt, {Msg(kStatusReport, "000000OVF001A123")}},
        {{kHeader, "000000OVF001B45620061101H"}, "B456", D(2006, 11, 1), {}}, // the last one wins
    };
    // The document is carried from case to case, so the empty code expected after the first case
    // also proves that "A123" does not survive the next import.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        EXPECT_EQ(Import(c.lines), static_cast<int>(c.messages.size()));
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(Report().UKAKod.str(), c.code);
        if (c.period)
            EXPECT_EQ(Report().Idoszak, *c.period);
        else
            EXPECT_TRUE(IsNow(Report().Idoszak));
        EXPECT_EQ(Report().Orvosok.NrOfItems(), 0);
    }
}

// The order of messages is not the order of lines. Header and doctor lines are read first, then
// exam and relationship lines together in file order, then right lines, so that each pass finds
// what it refers to wherever it stands in the file. The number of lines of unknown type comes
// last.
TEST_F(OlderImport, EveryProblemHasItsMessageInPassOrder) {
    const std::vector<std::string> lines = {
        "000000OVF001A12320050000H",                     // unreadable period
        kDoctor,                                         //
        "000000OVT002G54321Más Ádám",                    // another report kind: a doctor all the same
        "000000OVT004H99999010199806151998070",          // no such doctor
        "000000OVT005H99999123456789 M 3820030201",      // no such doctor
        "000000OVT004H12345010199800151998070119981301", // obtained unreadable, withdrawn no calendar date
        "000000OVT004H123450101998061519980701200400AB", // withdrawn unreadable
        "000000OVT005H12345123456789 X 3820030201",      // unknown legal status
        "000000OVT005H12345123456789 K4,520030201",      // hours with decimals
        "000000OVT005X12345123456789 M 3820030201",      // another report kind, three records
        "000000OVT005H12345123456789 M 3820030000",      // start unreadable for both records
        "000000OVT003H12345X20030201",                   // unknown right, once per legal status
        "000000OVT003H77777T20030201",                   // no such doctor
        "000000OVT003G12345T20030201",                   // another report kind, once per legal status
        "000000OVT003H12345B2003AB0120040015",           // start and end unreadable, per legal status
        "000000XYZ001H12345",                            // unknown types
        "000000OVT009",                                  //
        " \t ",                                          // blank lines are not counted
        "",
    };
    // The expected list quotes lines by index. Inserting a line shifts all the indexes after it,
    // here and in the comment on the legal statuses below.
    const auto& l = lines;
    std::vector<std::string> expected = {
        // pass 1
        Msg(kBadDate, l[0]),
        Msg(kStatusReport, l[2]),
        // pass 2
        Msg(kNoDoctor, l[3]),
        Msg(kNoDoctor, l[4]),
        Msg(kBadDate, l[5]),
        Msg(kBadDate, l[5]),
        Msg(kBadDate, l[6]),
        Msg(kBadStatus, l[7]),
        Msg(kBadHours, l[8]),
        Msg(kStatusReport, l[9]),
        Msg(kStatusReport, l[9]),
        Msg(kStatusReport, l[9]),
        Msg(kBadDate, l[10]),
        Msg(kBadDate, l[10]),
    };
    // pass 3: the doctor has four legal statuses (lines 7, 8, 9, 10)
    for (int i = 0; i < 4; ++i)
        expected.push_back(Msg(kBadRight, l[11]));
    expected.push_back(Msg(kNoDoctor, l[12]));
    // The doctor exists, so the refused right line is still read for each of the four legal
    // statuses, and complains each time.
    for (int i = 0; i < 4; ++i)
        expected.push_back(Msg(kStatusReport, l[13]));
    // Two unreadable dates, start and end, on each of four legal statuses make eight messages.
    for (int i = 0; i < 8; ++i)
        expected.push_back(Msg(kBadDate, l[14]));
    // The two lines of unknown type share this one message, and it counts as one problem in the
    // result, not two. Blank lines are not among them.
    expected.push_back(
        "A korábbi jelentésformátumban definiált sortípustól (OVF001, OVT002, stb.) eltérő sorok száma: 2");

    // 2 from the first pass, 12 from the second, 4 + 1 + 4 + 8 from the third and the closing line
    // make 32.
    EXPECT_EQ(Import(lines, 1), static_cast<int>(expected.size()));
    EXPECT_EQ(messages, expected);

    // Fallbacks: the records were made and placed all the same.
    ASSERT_EQ(Report().Orvosok.NrOfItems(), 2);
    // The line of kind "G" made a doctor although nothing was read from it, so the code is empty.
    EXPECT_EQ(Doctor(1).Pecset.str(), "");
    const TORVM& o = Doctor();
    ASSERT_EQ(o.Szakvizsgak.NrOfItems(), 2);
    // An unreadable date of obtaining becomes the import's moment, whereas an unreadable
    // withdrawal date means that there is none.
    EXPECT_TRUE(IsNow(o.Szakvizsgak.Items(0)->Megszerzes));
    EXPECT_FALSE(o.Szakvizsgak.Items(0)->VanErvVege);
    EXPECT_FALSE(o.Szakvizsgak.Items(1)->VanErvVege);
    const TSZEM& unit = *o.Intezmenyek.Items(0)->Egysegek.Items(0);
    // The lines with status "X" and "K" agree in dates and unit code, so they meet in this unit.
    // The other two legal statuses lie elsewhere, because their start is the import's moment.
    ASSERT_EQ(unit.Jogallasok.NrOfItems(), 2);
    EXPECT_EQ(unit.Jogallasok.Items(0)->Jogallas, 0); // "X" falls back to "M"
    EXPECT_EQ(unit.Jogallasok.Items(1)->Jogallas, 2); // "K"
    EXPECT_EQ(unit.Jogallasok.Items(1)->HetiOraszam, 0);
    // Counts the legal statuses visited, each of which must hold three rights, so that the loop
    // cannot pass by finding none.
    int rights = 0;
    for (const TINTM& r : o.Intezmenyek)
        for (const TSZEM& u : r.Egysegek)
            for (const TJOAM& s : u.Jogallasok) {
                // Three of the four right lines name an existing doctor: the unknown right, the
                // line of kind "G" and the one with bad dates, in file order.
                ASSERT_EQ(s.Utalvanyok.NrOfItems(), 3);
                EXPECT_EQ(s.Utalvanyok.Items(0)->Jog, 0); // "X" falls back to "T"
                EXPECT_EQ(s.Utalvanyok.Items(2)->Jog, 1);
                EXPECT_TRUE(IsNow(s.Utalvanyok.Items(2)->ErvKezd));
                EXPECT_FALSE(s.Utalvanyok.Items(2)->VanErvVege);
                ++rights;
            }
    EXPECT_EQ(rights, 4);
}

TEST_F(OlderImport, RelationshipLinesShareRelationshipsAndUnits) {
    const std::string unit1 = "000000OVT005H12345123456789";
    const std::string unit2 = "000000OVT005H12345987654321";
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        Shape shape;
    };
    // A relationship is shared when start and exit both agree, where no exit differs from any
    // exit. Inside it a unit is shared when the code agrees exactly, upper and lower case kept
    // apart. Each line adds a legal status of its own. In the case with units 1, 2, 1 the third
    // line goes back to the first unit, which gives {{2, 1}}.
    const Case cases[] = {
        {"same dates, same unit", {unit1 + " M 3820030201", unit1 + " K  420030201"}, {{2}}},
        {"same dates, two units", {unit1 + " M 3820030201", unit2 + " K  420030201"}, {{1, 1}}},
        {"two starts", {unit1 + " M 3820030201", unit1 + " K  420030301"}, {{1}, {1}}},
        {"exit and none", {unit1 + " M 382003020120041231", unit1 + " K  420030201"}, {{1}, {1}}},
        {"same exit", {unit1 + " M 382003020120041231", unit1 + " K  42003020120041231"}, {{2}}},
        {"two exits", {unit1 + " M 382003020120041231", unit1 + " K  42003020120041130"}, {{1}, {1}}},
        {"unit codes differ in case",
         {"000000OVT005H12345abc       M 3820030201", "000000OVT005H12345ABC       K  420030201"},
         {{1, 1}}},
        {"the first unit of a code gets the status",
         {unit1 + " M 3820030201", unit2 + " K  420030201", unit1 + " H  120030201"},
         {{2, 1}}},
        {"blank starts name one relationship", {unit1 + " M 38", unit2 + " K  4        "}, {{1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = {kHeader, kDoctor};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(Import(lines), 0);
        EXPECT_EQ(ShapeOf(Doctor()), c.shape);
    }

    // A blank start is the moment of the import, for the relationship and its legal statuses alike.
    const TINTM& rel = *Doctor().Intezmenyek.Items(0);
    // Doctor() is still the one from the last case of the table, the one with blank starts, so
    // that case has to stay last.
    EXPECT_TRUE(IsNow(rel.ErvKezd));
    EXPECT_FALSE(rel.VanErvVege);
    for (const TSZEM& u : rel.Egysegek)
        EXPECT_EQ(u.Jogallasok.Items(0)->ErvKezd, rel.ErvKezd);
}

TEST_F(OlderImport, LinesOfAnotherReportKindTakeTheImportsMoment) {
    // Thousands of copies of one relationship line of another report kind: one relationship, whatever the
    // clock reads while they are placed, and the same one as a line with a blank start.
    const std::string other = "000000OVT005X12345123456789 M 3820030201";
    // The list opens with a line of the right kind but a blank start. The refused lines must fall
    // into the relationship it makes, which works only if the whole import uses one reading of the
    // clock.
    std::vector<std::string> lines = {kHeader, kDoctor, "000000OVT005H12345123456789 K  4        "};
    lines.insert(lines.end(), 3000, other);
    lines.push_back("000000OVT004X12345010199806151998070119990101");
    lines.push_back("000000OVT003X12345T20030201");
    // Each refused relationship line complains three times, for relationship, unit and legal
    // status: 9,000. The exam adds 1, and the right adds one for each of the 3,001 legal statuses.
    // ImportFile finds the same 12,002 in the first hundred messages and the closing line.
    EXPECT_EQ(Import(lines, 1), 3 * 3000 + 1 + 3001);
    // The unit read from a refused line has no code: one unit for the blank-start line, one for the rest.
    EXPECT_EQ(ShapeOf(Doctor()), Shape({{1, 3000}}));
    const TINTM& rel = *Doctor().Intezmenyek.Items(0);
    EXPECT_TRUE(IsNow(rel.ErvKezd));
    for (const TSZEM& unit : rel.Egysegek)
        for (const TJOAM& status : unit.Jogallasok) {
            EXPECT_EQ(status.ErvKezd, rel.ErvKezd);
            for (const TUTJM& right : status.Utalvanyok) {
                EXPECT_EQ(right.ErvKezd, rel.ErvKezd);
                // The end date of a refused line is the same moment as well, so start and end are
                // equal.
                EXPECT_EQ(right.ErvVege, rel.ErvKezd);
            }
        }
    const TSZVM& exam = *Doctor().Szakvizsgak.Items(0);
    EXPECT_EQ(exam.Megszerzes, rel.ErvKezd);
    EXPECT_EQ(exam.ErvKezd, rel.ErvKezd);
    EXPECT_EQ(exam.ErvVege, rel.ErvKezd);
}

TEST_F(OlderImport, ManyRelationshipsAndUnitsOfOneDoctor) {
    // Long lists are placed exactly as short ones: 30 start dates, then the same 30 again; 30 unit codes
    // of one relationship twice, with codes that differ only in case.
    std::vector<std::string> lines = {kHeader, kDoctor};
    // The second pass repeats the dates with status "K". Each of the 30 relationships must be
    // found again, not made twice, and so ends with two legal statuses.
    for (int pass = 0; pass < 2; ++pass)
        for (int d = 1; d <= 30; ++d)
            lines.push_back("000000OVT005H12345123456789" + std::string(pass == 0 ? " M" : " K") +
                            " 38200301" + (d < 10 ? "0" : "") + std::to_string(d));
    for (int pass = 0; pass < 2; ++pass)
        for (int u = 0; u < 30; ++u) {
            // Neighbouring numbers give a pair such as "u10" and "U10", then "u11" and "U11".
            // Padding to nine characters keeps the following columns in place.
            const std::string code = std::string(u % 2 == 0 ? "u" : "U") + std::to_string(u / 2 + 10);
            lines.push_back("000000OVT005H12345" + code + std::string(9 - code.size(), ' ') +
                            " M 3820040101");
        }
    EXPECT_EQ(Import(lines), 0);
    // Thirty relationships of one unit with two legal statuses, then the one that starts on
    // 2004.01.01 with thirty units of two each.
    Shape expected(30, std::vector<int>{2});
    expected.push_back(std::vector<int>(30, 2));
    EXPECT_EQ(ShapeOf(Doctor()), expected);
    // Index 29 is the last of the January 2003 dates and 30 the relationship with many units, so
    // both lists keep the order of first appearance.
    EXPECT_EQ(Doctor().Intezmenyek.Items(29)->ErvKezd, D(2003, 1, 30));
    EXPECT_EQ(Doctor().Intezmenyek.Items(30)->Egysegek.Items(1)->FINKod.str(), "U10");
}

TEST_F(OlderImport, WeeklyHours) {
    struct Case {
        std::string field;
        double hours; // -1: unreadable
    };
    // Every field is three characters wide, so the date behind it keeps its columns. Leading
    // blanks, leading zeros and a plus sign are read; a blank after the digits, a minus sign, a
    // decimal sign or an empty field is not.
    const Case cases[] = {
        {" 38", 38}, {"038", 38}, {"  4", 4},  {"+38", 38}, {"  0", 0},  {"38 ", -1},  {"4,5", -1},
        {"4.5", -1}, {"-38", -1}, {"   ", -1}, {"3 8", -1}, {"x38", -1}, {"3\t8", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string line = "000000OVT005H12345123456789 M" + c.field + "20030201";
        EXPECT_EQ(Import({kHeader, kDoctor, line}), c.hours < 0 ? 1 : 0);
        const std::vector<std::string> none;
        EXPECT_EQ(messages, c.hours < 0 ? std::vector<std::string>{Msg(kBadHours, line)} : none);
        // The legal status exists even when its hours were unreadable. It then has 0 hours, and
        // its start date is still read.
        const TJOAM& s = *Doctor().Intezmenyek.Items(0)->Egysegek.Items(0)->Jogallasok.Items(0);
        EXPECT_EQ(s.HetiOraszam, c.hours < 0 ? 0 : c.hours);
        EXPECT_EQ(s.ErvKezd, D(2003, 2, 1));
    }
}

TEST_F(OlderImport, LinesEndingEarly) {
    const std::string full = "000000OVT005H12345123456789 M 382003020120041231";
    struct Case {
        std::size_t length;
        std::vector<std::string> problems;
        double hours;
        bool start; // the start date was read
    };
    // Columns from 0: doctor 13-17, unit 18-26, status letter 28, hours 29-31, start 32-39, exit
    // 40-47. At length 17 the doctor's code lacks its last digit and matches nobody. At 31 the
    // hours are " 3", which reads as 3. At 36 the start is only "2003", reported once for the
    // relationship and once for the legal status.
    const Case cases[] = {
        {12, {kNoDoctor}, 0, false},
        {17, {kNoDoctor}, 0, false},
        {18, {kBadStatus, kBadHours}, 0, false},
        {28, {kBadStatus, kBadHours}, 0, false},
        {29, {kBadHours}, 0, false},
        {31, {}, 3, false},
        {36, {kBadDate, kBadDate}, 38, false}, // a date cut short: no date, reported
        {40, {}, 38, true},
        {44, {kBadDate, kBadDate}, 38, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string line = full.substr(0, c.length);
        EXPECT_EQ(Import({kHeader, kDoctor, line}), static_cast<int>(c.problems.size()));
        std::vector<std::string> expected;
        for (const std::string& p : c.problems)
            expected.push_back(Msg(p, line));
        EXPECT_EQ(messages, expected);
        // At lengths 12 and 17 no doctor was found, so there is no relationship to look at.
        if (Doctor().Intezmenyek.NrOfItems() == 0) continue;
        const TINTM& rel = *Doctor().Intezmenyek.Items(0);
        const TJOAM& s = *rel.Egysegek.Items(0)->Jogallasok.Items(0);
        EXPECT_EQ(s.HetiOraszam, c.hours);
        // Says something only when a start was read; otherwise the value is compared with itself
        // and the next line makes the check.
        EXPECT_EQ(rel.ErvKezd, c.start ? D(2003, 2, 1) : rel.ErvKezd);
        EXPECT_EQ(c.start, !IsNow(rel.ErvKezd));
        EXPECT_FALSE(rel.VanErvVege);
        EXPECT_FALSE(s.VanErvVege);
    }

    // Every line of every type, cut at every column: the import runs to its end, each problem with its
    // message (ImportFile checks that).
    const std::string lines[] = {"000000OVF001A12320050801H", "000000OVT002H12345Minta Éva",
                                 "000000OVT003H12345T2003020120041231",
                                 "000000OVT004H12345010199806151998070120041231", full};
    for (const std::string& line : lines)
        for (std::size_t cut = 0; cut <= line.size(); ++cut) {
            SCOPED_TRACE(line.substr(0, cut));
            // From 18 characters on the doctor's code is complete and found, and that alone brings
            // up the notice. The right and its dates may still be missing.
            const bool notice = line.compare(6, 6, "OVT003") == 0 && cut >= 18;
            EXPECT_GE(Import({kHeader, kDoctor, full, line.substr(0, cut)}, notice ? 1 : 0), 0);
        }
}

TEST_F(OlderImport, LineEndsOfEveryKindAndBlankFiles) {
    const std::string example = ReadAll(ZUV_TEST_DATA "/older/pelda.txt");
    // CR LF, then a lone LF, a lone CR, and no line end after the last line.
    const std::string ends[] = {"\r\n", "\n", "\r"};
    std::string mixed;
    // n counts the lines, so CR LF, LF and CR take turns. The loop copies only text that ends in
    // CR LF, hence the example has to end with one. Its last line then gets no line end.
    std::size_t start = 0, n = 0;
    for (std::size_t pos; (pos = example.find("\r\n", start)) != std::string::npos; start = pos + 2, ++n)
        mixed += example.substr(start, pos - start) + (pos + 2 == example.size() ? "" : ends[n % 3]);
    ASSERT_EQ(Import(mixed, 1), 0);
    EXPECT_EQ(Doctor().Nev.str(), "Minta Éva");
    EXPECT_EQ(ShapeOf(Doctor()), (Shape{{2}}));
    EXPECT_EQ(Doctor().Intezmenyek.Items(0)->Egysegek.Items(0)->Jogallasok.Items(1)->Utalvanyok.NrOfItems(),
              1);

    // A file with no header line and no record is no report: one message, and the open report stays.
    for (const std::string& blank :
         {""s, "\r\n"s, " \t\r\n\0\0\n\r\r  "s, std::string(4096, '\0'), "\xEF\xBB\xBF\r\n"s}) {
        SCOPED_TRACE(testing::PrintToString(blank));
        const std::string path = Write(blank);
        EXPECT_EQ(ImportFile(path), NothingToRead);
        EXPECT_EQ(messages, TStrings{"Hiba történt a " + path +
                                     " nevű file betöltése közben : A fájl üres: "
                                     "nincs benne sem fejlécsor, sem rekord."});
        // The code and the doctor come from the import of the mixed file above, and every blank
        // file in turn must leave them alone.
        EXPECT_EQ(Report().UKAKod.str(), "A123");
        EXPECT_EQ(Report().Orvosok.NrOfItems(), 1);
    }
    // The one notice is that of the first import; the blank files showed no dialog.
    EXPECT_EQ(dialogs.Log().size(), 1u);
}

TEST_F(OlderImport, UnreadableFileLeavesTheReportUntouched) {
    Report().UKAKod = "KEEP";
    AddTo(Report().Orvosok).Pecset = "11111";
    const TEUSM* report = &Report();
    // Write makes the folder's file, and the added ending names a neighbour that does not exist.
    // The folder itself is there, so the error is about the file alone.
    const std::string missing = Write("") + ".nincs";
    EXPECT_EQ(ImportFile(missing), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Hiba történt a " + missing +
                               " nevű file betöltése közben : Nem nyitható meg a fájl: " + missing + ": " +
                               testsupport::syserr::Text(testsupport::syserr::NoFile));
    const std::string folder = fs::path(missing).parent_path().string();
    EXPECT_EQ(ImportFile(folder), -1);
    ASSERT_EQ(messages.size(), 1u);
    // Only the start is compared, so the reason given for a folder is left open.
    EXPECT_EQ(messages[0].rfind("Hiba történt a " + folder + " nevű file betöltése közben : ", 0), 0u);
    // The report must be the same object, not an equal copy, so pointers to it stay good after a
    // refused import.
    EXPECT_EQ(&Report(), report);
    EXPECT_EQ(Report().UKAKod.str(), "KEEP");
    ASSERT_EQ(Report().Orvosok.NrOfItems(), 1);
    EXPECT_EQ(Doctor().Pecset.str(), "11111");
}

TEST_F(OlderImport, FieldsAreCutByByteColumnsAndConvertedFromWindows1250) {
    // Every byte value in a name; a line end splits the line, so CR and LF are left out.
    // A control character that no XML report can carry is kept (a save writes "?"), and reported.
    for (int b = 0; b < 256; ++b) {
        if (b == '\r' || b == '\n') continue;
        SCOPED_TRACE(b);
        // The letters on both sides keep the byte off the edges of the name, where a blank would
        // be trimmed.
        const std::string raw = "000000OVT002H12345x"s + static_cast<char>(b) + "y";
        // Tab is the one control character below 0x20 that is held; CR and LF would be too but
        // were skipped above.
        const bool unheld = b < 0x20 && b != '\t';
        ASSERT_EQ(Import(kHeader + "\r\n" + raw), unheld ? 1 : 0);
        EXPECT_EQ(messages, unheld ? TStrings{Msg(kUnheld, codepage::Cp1250ToUtf8(raw))} : TStrings{});
        EXPECT_EQ(Doctor().Nev.str(),
                  "x"s + codepage::Cp1250ToUtf8(std::string(1, static_cast<char>(b))) + "y");
    }
    // These expectations are written out by hand, since the loop above uses the code page
    // conversion itself to work out what it expects.
    const std::pair<char, std::string> known[] = {{'\x8A', "Š"},      {'\xD5', "Ő"},      {'\xFB', "ű"},
                                                  {'\xA0', "\u00A0"}, {'\x81', "\u0081"}, {'\0', "\0"s}};
    for (const auto& [byte, utf8] : known) {
        ASSERT_EQ(Import(kHeader + "\r\n000000OVT002H12345x"s + byte + "y"), byte == '\0' ? 1 : 0);
        EXPECT_EQ(Doctor().Nev.str(), "x" + utf8 + "y");
    }

    // Five two-byte characters make a whole doctor code, fifty a whole name; column 69 is not read.
    const std::string code = "ÁÉÍÓÚ";
    // One hundred bytes in UTF-8, but fifty in the file, which fills the name field exactly.
    const std::string name50 = [] {
        std::string s;
        for (int i = 0; i < 50; ++i)
            s += "Ő";
        return s;
    }();
    const std::string exam = "000000OVT004H" + code + "0101998061519980701";
    // The "X" stands right after the fifty columns of the name and must not appear in it. The exam
    // line proves that the doctor's code, five accented letters, is cut and matched as a whole.
    ASSERT_EQ(Import({kHeader, "000000OVT002H" + code + name50 + "X", exam}), 0);
    EXPECT_EQ(Doctor().Pecset.str(), code);
    EXPECT_EQ(Doctor().Nev.str(), name50);
    EXPECT_EQ(Doctor().Szakvizsgak.NrOfItems(), 1);

    // A quoted line is the whole line, converted, NUL bytes and blanks included.
    const std::string raw = "000000OVT003H77777T2003\0201 \xF5\x81 "s;
    ASSERT_EQ(Import(kHeader + "\r\n" + raw), 1);
    EXPECT_EQ(messages, std::vector<std::string>{Msg(kNoDoctor, "000000OVT003H77777T2003\0201 ő\u0081 "s)});
}

// An exam may stand before its doctor, because doctors are read in an earlier pass. Of two doctors
// with the same code the first one added gets the records, and "abcde" does not find "ABCDE".
TEST_F(OlderImport, DoctorsAreFoundByExactCodeFirstAddedFirst) {
    const std::vector<std::string> lines = {
        "000000OVT004H123450101998061519980701", // before its doctor
        kHeader,
        "000000OVT002H12345Első",
        "000000OVT002H12345Második",
        "000000OVT002HABCDENagybetűs",
        "000000OVT004Habcde0101998061519980701",
        "000000OVT004H 777 0101998061519980701",
        "000000OVT002H 777 Hetes",
    };
    EXPECT_EQ(Import(lines), 1);
    EXPECT_EQ(messages, std::vector<std::string>{Msg(kNoDoctor, lines[5])});
    ASSERT_EQ(Report().Orvosok.NrOfItems(), 4);
    EXPECT_EQ(Doctor(0).Szakvizsgak.NrOfItems(), 1);
    EXPECT_EQ(Doctor(1).Szakvizsgak.NrOfItems(), 0);
    EXPECT_EQ(Doctor(2).Szakvizsgak.NrOfItems(), 0);
    // Blanks around a code are cut from the doctor line and from the line that refers to it, so "
    // 777 " finds "777".
    EXPECT_EQ(Doctor(3).Pecset.str(), "777");
    EXPECT_EQ(Doctor(3).Szakvizsgak.NrOfItems(), 1);
}

// The right lines stand before the relationship lines and still reach both legal statuses, because
// rights are handed out after all of those have been placed.
TEST_F(OlderImport, RightsGoToEveryLegalStatusOfTheirDoctor) {
    const std::vector<std::string> lines = {
        kHeader,
        kDoctor,
        "000000OVT002H22222Jogállás Nélkül",
        "000000OVT003H77777T20030201", // no doctor: no notice yet
        "000000OVT003H22222T20030201", // the notice, and nothing to add
        "000000OVT003H12345B2003020120041231",
        "000000OVT003H12345G20030201",
        "000000OVT005H12345123456789 M 3820030201",
        "000000OVT005H12345987654321 K  420030301",
    };
    EXPECT_EQ(Import(lines, 1), 1);
    EXPECT_EQ(messages, std::vector<std::string>{Msg(kNoDoctor, lines[3])});
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(Doctor(1).Intezmenyek.NrOfItems(), 0);
    // The two lines differ in start date, so there are two relationships, each with one unit and
    // one legal status.
    for (const TINTM& r : Doctor().Intezmenyek) {
        const TJOAM& s = *r.Egysegek.Items(0)->Jogallasok.Items(0);
        ASSERT_EQ(s.Utalvanyok.NrOfItems(), 2);
        const TUTJM& b = *s.Utalvanyok.Items(0);
        EXPECT_EQ(b.Jog, 1);
        EXPECT_EQ(b.ErvKezd, D(2003, 2, 1));
        EXPECT_TRUE(b.VanErvVege);
        EXPECT_EQ(b.ErvVege, D(2004, 12, 31));
        EXPECT_EQ(s.Utalvanyok.Items(1)->Jog, 2);
        EXPECT_FALSE(s.Utalvanyok.Items(1)->VanErvVege);
    }

    // Without a right line whose doctor exists there is no notice.
    EXPECT_EQ(Import({kHeader, "000000OVT003H77777T20030201"}), 1);
    // No answer was queued for this import either, so a notice would have failed the test in
    // ImportFile.
    EXPECT_EQ(dialogs.Log().size(), 1u);
}

TEST_F(OlderImport, SampleReportImportsWithoutAProblem) {
    EXPECT_EQ(ImportFile(ZUV_SOURCE_DIR "/examples/minta.txt", 1), 0);
    EXPECT_TRUE(messages.empty());
    int doctors = 0, exams = 0, relationships = 0, units = 0, statuses = 0, rights = 0;
    Report().AddCounts(doctors, exams, relationships, units, statuses, rights);
    // Lower bounds only, so the sample may gain doctors and rights without a change here.
    EXPECT_GE(doctors, 3);
    EXPECT_GT(rights, 0);
    // It is a report of its month that can be saved and printed at once.
    const TItemM* failing = nullptr;
    EXPECT_EQ(Report().CheckPeriod(failing, Report().Idoszak), 0);
}

} // namespace
