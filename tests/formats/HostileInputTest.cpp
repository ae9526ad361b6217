// Inputs a careless or hostile user hands the load command: files read by their content whatever their
// name, files with nothing in them, things that are no regular files, files beyond the size limit, small
// older reports that stand for a huge report or a flood of messages, overlong lines quoted in messages,
// values the reader had to change, and an older report saved as UTF-8 by an editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/OlderReport.h"
#include "model/EuSzolgM.h"
#include "model/ORVM.h"
#include "platform/DateTime.h"
#include "platform/RegionalSettings.h"
#include "platform/TextFile.h"
#include "platform/XmlDocument.h"
#include "support/ScriptedDialogs.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

const std::string Example = std::string(ZUV_TEST_DATA) + "/listing/cli/example.xml";

struct HostileInput : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("zuv-hostile-" + std::to_string(::getpid()));
    ScriptedDialogs dialogs;
    TEuSzolgM doc;
    XmlDocument xml;
    TStrings messages;

    void SetUp() override {
        CurrentRegionalSettings().DecimalSeparator = ',';
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The open report before a load: one doctor "99999".
    void OpenSomething() {
        auto doctor = std::make_unique<TORVM>();
        doctor->Pecset = "99999";
        doc.Szolgaltato().Orvosok.Add(std::move(doctor));
    }
    bool StillOpen() const {
        return doc.Szolgaltato().Orvosok.NrOfItems() == 1 &&
               doc.Szolgaltato().Orvosok.Items(0)->Pecset.str() == "99999";
    }
    // The reader's count of problems; -1 when nothing was read, NothingToRead for a file without a report.
    int Load(const fs::path& p) {
        messages.clear();
        const ReadOutcome outcome = doc.LoadReport(xml, p.string(), messages);
        if (outcome.Status == ReadStatus::Nothing) return NothingToRead;
        return outcome.Replaced ? outcome.Problems : -1;
    }
};

TEST(ReportKind, NameOrFirstCharacterDecides) {
    const struct {
        const char* name;
        std::string content;
        ReportKind kind;
    } cases[] = {
        {"K0420405.XML", "000000OVF001", ReportKind::Xml},
        {"k0420405.xMl", "", ReportKind::Xml},
        {"K0420405.XML.bak", "<?xml version=\"1.0\"?><zuv/>", ReportKind::Xml},
        {"jelentes", " \r\n\t<zuv/>", ReportKind::Xml},
        {"jelentes.txt", "\xEF\xBB\xBF<zuv/>", ReportKind::Xml},
        {"jelentes.txt", std::string("\xFF\xFE \0<\0", 6), ReportKind::Xml},
        {"jelentes.txt", std::string("\xFE\xFF\0<", 4), ReportKind::Xml},
        {"jelentes.txt", "000000OVF001A12320050801H\r\n", ReportKind::Older},
        {"jelentes.txt", "", ReportKind::Older},
        {"jelentes.txt", "   \r\n", ReportKind::Older},
        {"xml", "x<zuv/>", ReportKind::Older},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportKindOf(c.name, c.content), c.kind) << c.name << " " << c.content;
}

// Restoring a backup: an XML report under another name is read as XML, not as an empty older report.
TEST_F(HostileInput, BackupOfAnXmlReportIsReadAsXml) {
    fs::copy_file(Example, dir / "K0420405.XML.bak");
    EXPECT_EQ(Load(dir / "K0420405.XML.bak"), 0);
    EXPECT_GT(doc.Szolgaltato().Orvosok.NrOfItems(), 0);
}

// A file with no header line and no record (empty, blank lines, NUL bytes, only a byte-order mark) is no
// report, whatever its name: one message, and the open report stays.
TEST_F(HostileInput, FilesWithNothingInThemAreNoReport) {
    const std::string cases[] = {"", " \r\n\r\n\t\n", std::string(4096, '\0'), "\xEF\xBB\xBF",
                                 std::string("\xFF\xFE\r\0\n\0", 6)};
    for (const char* name : {"jelentes.txt", "K0420405.XML"})
        for (const std::string& bytes : cases) {
            SCOPED_TRACE(std::string(name) + " " + ::testing::PrintToString(bytes));
            const fs::path p = dir / name;
            Put(p, bytes);
            OpenSomething();
            EXPECT_EQ(Load(p), NothingToRead);
            const std::string kind = fs::path(name).extension() == ".XML" ? " nevű XML file" : " nevű file";
            EXPECT_EQ(messages,
                      TStrings{"Hiba történt a " + p.string() + kind +
                               " betöltése közben : A fájl üres: nincs benne sem fejlécsor, sem rekord."});
            EXPECT_TRUE(StillOpen());
            doc.NewReport();
        }
}

// Only regular files are read, at once, and the open report stays: a FIFO (which would wait for a writer
// for ever), a device with endless content, a folder, a file beyond the size limit.
TEST_F(HostileInput, OnlyRegularFilesWithinTheLimitAreRead) {
    const fs::path fifo = dir / "pipe.xml", folder = dir / "folder.txt", huge = dir / "huge.txt";
    fs::create_directories(folder);
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    {
        const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(platform::MaxInputFileSize + 1)), 0);
        ::close(fd);
    }
    const fs::path hostile[] = {fifo, fs::path("/dev/zero"), folder, huge};
#else
    // Windows has no FIFO in a folder; its device is NUL.
    Put(huge, "");
    fs::resize_file(huge, platform::MaxInputFileSize + 1);
    const fs::path hostile[] = {fs::path("NUL"), folder, huge};
#endif
    for (const fs::path& p : hostile) {
        OpenSomething();
        EXPECT_EQ(Load(p), -1) << p;
        ASSERT_EQ(messages.size(), 1u) << p;
        EXPECT_EQ(messages[0].rfind("Hiba történt a " + p.string() + " nevű", 0), 0u) << messages[0];
        EXPECT_TRUE(StillOpen()) << p;
        doc.NewReport();
    }
}

// One doctor with many legal statuses and many right lines: every right goes to every legal status, so a
// small file would make a huge report. The limit (one record per 8 bytes of the file, at least 10,000, at
// most the report's limit) stops the read before anything is built.
TEST_F(HostileInput, OlderReportThatWouldExceedTheRecordLimit) {
    const auto fanOut = [](int statuses, int rights) {
        std::string bytes = "000000OVF001A12320050801H\r\n000000OVT002H12345Minta \xC9va\r\n";
        for (int i = 0; i < statuses; ++i)
            bytes += "000000OVT005H12345" + std::to_string(100000000 + i) + " M 3820030201\r\n";
        for (int i = 0; i < rights; ++i)
            bytes += "000000OVT003H12345T20030201\r\n";
        return bytes;
    };
    struct Case {
        int statuses, rights;
        std::size_t limit; // 0: read
    };
    // Status lines of 42 bytes, right lines of 29, the header lines 56: records are the provider, the doctor,
    // one relationship (the status lines share their dates), a unit and a legal status for each status line,
    // one for each right on each status.
    for (const Case c : {Case{3000, 3000, 26632}, // 213,056 bytes, 9 million records
                         Case{700, 700, 10000},   // 49,756 bytes, 491,403 records
                         Case{100, 96, 0},        // 7,040 bytes, 9,803 records: under the least limit
                         Case{100, 97, 0},        // 7,069 bytes, 9,903 records
                         Case{100, 98, 10000}}) { // 7,098 bytes, 10,003 records
        SCOPED_TRACE(c.statuses * 10000 + c.rights);
        Put(dir / "fan.txt", fanOut(c.statuses, c.rights));
        doc.NewReport();
        OpenSomething();
        if (c.limit == 0) {
            dialogs.AnswerMessage(mrOk); // the migration notice
            EXPECT_EQ(Load(dir / "fan.txt"), 0) << ::testing::PrintToString(messages);
            continue;
        }
        EXPECT_EQ(Load(dir / "fan.txt"), -1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], TooManyOlderRecordsMessage(c.limit));
        EXPECT_TRUE(StillOpen());
    }

    // The limit follows the size: 200 × 200 (40,403 records in 14,256 bytes) is refused alone and read
    // with 320,000 blank lines after it. The report's own limit stays above every size.
    for (const std::size_t blank : {0, 320000}) {
        Put(dir / "fan.txt", fanOut(200, 200) + std::string(blank, '\n'));
        doc.NewReport();
        OpenSomething();
        if (blank != 0) dialogs.AnswerMessage(mrOk);
        EXPECT_EQ(Load(dir / "fan.txt"), blank == 0 ? -1 : 0) << blank;
    }
    EXPECT_EQ(OlderReportRecordLimit(64u << 20), MaxReportRecords);
    EXPECT_EQ(TooManyOlderRecordsMessage(MaxReportRecords), TooManyRecordsMessage());

    // The same through the document's import: refused, nothing touched.
    Put(dir / "fan.txt", fanOut(3000, 3000));
    doc.NewReport();
    OpenSomething();
    messages.clear();
    EXPECT_EQ(doc.ImportOlderReport((dir / "fan.txt").string(), messages), -1);
    EXPECT_TRUE(StillOpen());
}

// An XML report of more elements than a report may hold records is refused in the same way.
TEST_F(HostileInput, XmlReportOfTooManyElements) {
    std::string bytes = "<?xml version=\"1.0\"?>\r\n<zuv ukakod=\"A123\" idoszak=\"200508\">";
    for (std::size_t i = 0; i < MaxReportRecords; ++i)
        bytes += "<orvos/>";
    Put(dir / "many.xml", bytes + "</zuv>");
    OpenSomething();
    EXPECT_EQ(Load(dir / "many.xml"), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], TooManyRecordsMessage());
    EXPECT_TRUE(StillOpen());
}

// Right lines with three faults each, every one read once per legal status: of each kind of problem the
// first hundred are written, then one line counts the rest. A small file cannot make a flood of messages.
TEST_F(HostileInput, ProblemsOfOneKindAreBounded) {
    std::string bytes = "000000OVF001A12320050801H\r\n000000OVT002H12345Minta \xC9va\r\n";
    for (int i = 0; i < 10; ++i)
        bytes += "000000OVT005H12345" + std::to_string(100000000 + i) + " M 3820030201\r\n";
    const std::string faulty = "000000OVT003H12345X2003AB0120040015";
    for (int i = 0; i < 150; ++i)
        bytes += faulty + "\r\n";
    Put(dir / "faults.txt", bytes);
    dialogs.AnswerMessage(mrOk); // the migration notice
    EXPECT_EQ(Load(dir / "faults.txt"), 3 * 10 * 150);
    const std::string right = "Értelmezhetetlen utalványozási jog!", date = "Értelmezhetetlen időszak!";
    ASSERT_EQ(messages.size(), 100u + 100u + 2u);
    for (std::size_t i = 0; i < 200; ++i) {
        // Each right reports its code, then its start and end dates; the kinds fill up in that order.
        const std::string& what = i < 150 ? (i % 3 == 0 ? right : date) : right;
        EXPECT_EQ(messages[i], what + " (Sor: >>>" + faulty + "<<<") << i;
    }
    EXPECT_EQ(messages[200], right + " – további ilyen hibák száma: " + std::to_string(10 * 150 - 100));
    EXPECT_EQ(messages[201], date + " – további ilyen hibák száma: " + std::to_string(2 * 10 * 150 - 100));
    // The records are all there, as without the bound.
    int doctors = 0, exams = 0, relationships = 0, units = 0, statuses = 0, rights = 0;
    doc.Szolgaltato().AddCounts(doctors, exams, relationships, units, statuses, rights);
    EXPECT_EQ(rights, 10 * 150);
}

// Values the reader had to change are said. In an older report: a date that is no calendar date or has
// fewer than eight digits (stored as before: no end, or the import's moment), a control character that
// no XML report can hold (a save writes "?"), once per file. In an XML report: a code longer than its field,
// which would otherwise name a different doctor, cut as before.
TEST_F(HostileInput, ValuesTheReaderChangedAreSaid) {
    const std::string impossibleEnd = "000000OVT004H12345010200501012005020120060231",
                      shortStart = "000000OVT004H12345010 2005010200502012006013 ",
                      control = "000000OVT002H54321Kiss\x01P\x02ter";
    Put(dir / "dates.txt", "000000OVF001A12320050801H\r\n000000OVT002H12345Minta \xC9va\r\n" + impossibleEnd +
                               "\r\n" + shortStart + "\r\n" + control + "\r\n");
    EXPECT_EQ(Load(dir / "dates.txt"), 4);
    const std::string date = "Értelmezhetetlen időszak! (Sor: >>>";
    EXPECT_EQ(messages,
              TStrings({"Tárolhatatlan karakter (vezérlőkarakter vagy a Windows-1250 kódlapon kívüli "
                        "betű): a mentett jelentésben „?” áll a helyén; a fájl további ilyen "
                        "karaktereiről nincs külön üzenet! (Sor: >>>" +
                            control + "<<<",
                        date + impossibleEnd + "<<<", date + shortStart + "<<<", date + shortStart + "<<<"}));
    const TORVM& doctor = *doc.Szolgaltato().Orvosok.Items(0);
    ASSERT_EQ(doctor.Szakvizsgak.NrOfItems(), 2);
    EXPECT_FALSE(doctor.Szakvizsgak.Items(0)->VanErvVege); // open-ended, as before
    EXPECT_EQ(doc.Szolgaltato().Orvosok.Items(1)->Nev.str(), "Kiss\x01P\x02ter");

    const std::string head = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n";
    const std::string cut = " attribútumának feldolgozása közben hiba történt: a beolvasott érték hosszabb ";
    Put(dir / "codes.xml",
        head + "<zuv ukakod=\"A1234\" idoszak=\"200508\"><orvos kod=\"512349\" nev=\"x\">"
               "<szakvizsga><vizsga mokkod=\"0101\" megszerezve=\"1998.06.15\" kezd=\"1998.07.01\" "
               "veg=\"\"/></szakvizsga><intezmeny belepett=\"2003.02.01\" kilepett=\"\">"
               "<egyseg finkod=\"1234567890\" szakorvos=\"I\"/></intezmeny></orvos></zuv>");
    EXPECT_EQ(Load(dir / "codes.xml"), 4);
    for (const std::string& said :
         {"A zuv node ukakod" + cut + "4 karakternél, a jelentésbe csak „A123” került :A1234",
          "A orvos node kod" + cut + "5 karakternél, a jelentésbe csak „51234” került :512349",
          "A vizsga node mokkod" + cut + "3 karakternél, a jelentésbe csak „010” került :0101",
          "A egyseg node finkod" + cut + "9 karakternél, a jelentésbe csak „123456789” került :1234567890"})
        EXPECT_NE(std::find(messages.begin(), messages.end(), said), messages.end()) << said;
    EXPECT_EQ(doc.Szolgaltato().Orvosok.Items(0)->Pecset.str(), "51234");
}

// An editor that saves an older report as UTF-8 puts a byte-order mark before the header line: the text is
// read as UTF-8 of the same layout, every accented letter in its column.
TEST_F(HostileInput, OlderReportInUtf8WithAByteOrderMark) {
    Put(dir / "utf8.txt", "\xEF\xBB\xBF"
                          "000000OVF001Ő12320050801H\r\n000000OVT002HŐ2345Minta Éva\r\n"
                          "000000OVT004HŐ2345010199806151998070120041231\r\n");
    EXPECT_EQ(Load(dir / "utf8.txt"), 0) << ::testing::PrintToString(messages);
    const TEUSM& report = doc.Szolgaltato();
    EXPECT_EQ(report.UKAKod.str(), "Ő123");
    EXPECT_EQ(report.Idoszak, platform::EncodeDate(2005, 8, 1));
    ASSERT_EQ(report.Orvosok.NrOfItems(), 1);
    EXPECT_EQ(report.Orvosok.Items(0)->Pecset.str(), "Ő2345");
    EXPECT_EQ(report.Orvosok.Items(0)->Nev.str(), "Minta Éva");
    EXPECT_EQ(report.Orvosok.Items(0)->Szakvizsgak.NrOfItems(), 1);

    // A letter that Windows-1250 has not is held as "?", and said once for the file.
    Put(dir / "utf8.txt", "\xEF\xBB\xBF"
                          "000000OVF001A12320050801H\r\n000000OVT002H12345Minta Ŵva\r\n"
                          "000000OVT002H12346Ŷ Ŷ\r\n");
    EXPECT_EQ(Load(dir / "utf8.txt"), 1);
    EXPECT_EQ(messages,
              TStrings{"Tárolhatatlan karakter (vezérlőkarakter vagy a Windows-1250 kódlapon kívüli "
                       "betű): a mentett jelentésben „?” áll a helyén; a fájl további ilyen "
                       "karaktereiről nincs külön üzenet! (Sor: >>>000000OVT002H12345Minta ?va<<<"});
    EXPECT_EQ(doc.Szolgaltato().Orvosok.Items(0)->Nev.str(), "Minta ?va");
}

namespace {

// UTF-16 with its byte-order mark, from UTF-8 text.
std::string Utf16(std::string_view utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const auto put = [&](char32_t unit) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < n; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

} // namespace

// What Windows' own editor writes: UTF-8 without a byte-order mark, or (as "Unicode") UTF-16 with one. The
// text is read in its encoding with every character in its column, as the Windows-1250 bytes would stand,
// and the message list says how the file was read. A character that Windows-1250 has not (王, and 😀 of
// two UTF-16 code units) takes its one column too.
TEST_F(HostileInput, OlderReportInUtf8WithoutAMarkOrInUtf16) {
    const std::string accented = "000000OVF001Ő12320050801H\r\n"
                                 "000000OVT002HŐ2345Dr. Kovácsné Szabó Ildikó\r\n"
                                 "000000OVT004HŐ2345Ő10199806151998070120041231\r\n"
                                 "000000OVT005HŐ2345ÁÉÍÓÖŐÚÜŰ M 3820030201\r\n"
                                 "000000OVT003HŐ2345B20030201\r\n";
    const std::string unheld = "000000OVF001A12320050801H\r\n"
                               "000000OVT002H12345Wáng 王 😀 Éva\r\n"
                               "000000OVT004H12345王10199806151998070120041231\r\n";
    const std::string unheldMessage =
        "Tárolhatatlan karakter (vezérlőkarakter vagy a Windows-1250 kódlapon kívüli betű): a mentett "
        "jelentésben „?” áll a helyén; a fájl további ilyen karaktereiről nincs külön üzenet! (Sor: "
        ">>>000000OVT002H12345Wáng ? ? Éva<<<";
    const auto readAs = [](const std::string& encoding) {
        return "Az állomány " + encoding + " kódolású (nem Windows-1250), ezért " + encoding +
               " szövegként olvastuk be. Kérjük, ellenőrizze az ékezetes neveket!";
    };
    const struct {
        const char* encoding;
        std::string (*bytes)(const std::string&);
    } encodings[] = {
        {"UTF-8", [](const std::string& t) { return t; }},
        {"UTF-16", [](const std::string& t) { return Utf16(t, false); }},
        {"UTF-16", [](const std::string& t) { return Utf16(t, true); }},
    };
    for (const auto& e : encodings) {
        SCOPED_TRACE(::testing::PrintToString(e.bytes(accented).substr(0, 4)));
        Put(dir / "jelentes.txt", e.bytes(accented));
        dialogs.AnswerMessage(mrOk); // the migration notice
        EXPECT_EQ(Load(dir / "jelentes.txt"), 1);
        EXPECT_EQ(messages, TStrings{readAs(e.encoding)});
        const TEUSM& report = doc.Szolgaltato();
        EXPECT_EQ(report.UKAKod.str(), "Ő123");
        EXPECT_EQ(report.Idoszak, platform::EncodeDate(2005, 8, 1));
        ASSERT_EQ(report.Orvosok.NrOfItems(), 1);
        const TORVM& doctor = *report.Orvosok.Items(0);
        EXPECT_EQ(doctor.Pecset.str(), "Ő2345");
        EXPECT_EQ(doctor.Nev.str(), "Dr. Kovácsné Szabó Ildikó");
        ASSERT_EQ(doctor.Szakvizsgak.NrOfItems(), 1);
        const TSZVM& exam = *doctor.Szakvizsgak.Items(0);
        EXPECT_EQ(exam.MOKKod.str(), "Ő10");
        EXPECT_EQ(exam.Megszerzes, platform::EncodeDate(1998, 6, 15));
        EXPECT_EQ(exam.ErvKezd, platform::EncodeDate(1998, 7, 1));
        EXPECT_TRUE(exam.VanErvVege);
        EXPECT_EQ(exam.ErvVege, platform::EncodeDate(2004, 12, 31));
        ASSERT_EQ(doctor.Intezmenyek.NrOfItems(), 1);
        const TSZEM& unit = *doctor.Intezmenyek.Items(0)->Egysegek.Items(0);
        EXPECT_EQ(unit.FINKod.str(), "ÁÉÍÓÖŐÚÜŰ");
        const TJOAM& status = *unit.Jogallasok.Items(0);
        EXPECT_EQ(status.HetiOraszam, 38);
        EXPECT_EQ(status.ErvKezd, platform::EncodeDate(2003, 2, 1));
        ASSERT_EQ(status.Utalvanyok.NrOfItems(), 1);
        EXPECT_EQ(status.Utalvanyok.Items(0)->Jog, 1); // "B"

        Put(dir / "jelentes.txt", e.bytes(unheld));
        EXPECT_EQ(Load(dir / "jelentes.txt"), 2);
        EXPECT_EQ(messages, (TStrings{readAs(e.encoding), unheldMessage}));
        ASSERT_EQ(doc.Szolgaltato().Orvosok.NrOfItems(), 1);
        const TORVM& wang = *doc.Szolgaltato().Orvosok.Items(0);
        EXPECT_EQ(wang.Nev.str(), "Wáng ? ? Éva");
        ASSERT_EQ(wang.Szakvizsgak.NrOfItems(), 1);
        EXPECT_EQ(wang.Szakvizsgak.Items(0)->MOKKod.str(), "?10");
        EXPECT_EQ(wang.Szakvizsgak.Items(0)->ErvVege, platform::EncodeDate(2004, 12, 31));
    }
    EXPECT_TRUE(dialogs.AllAnswered());

    // A UTF-16 file of characters whose bytes are blanks or control characters is no empty file.
    Put(dir / "jelentes.txt", Utf16("Čę", false)); // 0C 01 19 01
    EXPECT_EQ(Load(dir / "jelentes.txt"), 2);
    EXPECT_EQ(messages, (TStrings{readAs("UTF-16"), "A korábbi jelentésformátumban definiált sortípustól "
                                                    "(OVF001, OVT002, stb.) eltérő sorok száma: 1"}));
}

// A bad right line is quoted once per legal status; a line far longer than any line of the format is
// quoted only in part, so the messages stay small.
TEST_F(HostileInput, OverlongLinesAreQuotedInPart) {
    const std::string tail(100000, 'x');
    std::string bytes = "000000OVF001A12320050801H\r\n000000OVT002H12345Minta \xC9va\r\n";
    for (int i = 0; i < 50; ++i)
        bytes += "000000OVT005H12345" + std::to_string(100000000 + i) + " M 3820030201\r\n";
    bytes += "000000OVT003H12345X20030201        " + tail + "\r\n";
    Put(dir / "long.txt", bytes);
    dialogs.AnswerMessage(mrOk); // the migration notice
    EXPECT_EQ(Load(dir / "long.txt"), 50);
    ASSERT_EQ(messages.size(), 50u);
    const std::string expected = "Értelmezhetetlen utalványozási jog! (Sor: >>>000000OVT003H12345X20030201" +
                                 std::string(8, ' ') + std::string(120 - 35, 'x') + "…<<<";
    for (const std::string& m : messages)
        EXPECT_EQ(m, expected);
}

// A text cut to its capacity is reported with the value read, and does not end in a blank: the second
// save gives the same bytes as the first.
TEST_F(HostileInput, CutTextsAreReportedAndTrimmedSoTheSecondSaveIsTheSame) {
    std::string bytes = ReadBytes(Example);
    const auto at = bytes.find(" kod=\"", bytes.find("<orvos"));
    ASSERT_NE(at, std::string::npos);
    const auto end = bytes.find('"', at + 6);
    bytes.replace(at + 6, end - at - 6, "1234 5");
    Put(dir / "cut.xml", bytes);
    ASSERT_EQ(Load(dir / "cut.xml"), 1);
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "A orvos node kod attribútumának feldolgozása közben hiba történt: a beolvasott "
                        "érték hosszabb 5 karakternél, a jelentésbe csak „1234” került :1234 5"),
              messages.end());
    EXPECT_EQ(doc.Szolgaltato().Orvosok.Items(0)->Pecset.str(), "1234");

    doc.SaveToXML(xml, (dir / "first.xml").string(), true);
    ASSERT_EQ(Load(dir / "first.xml"), 0);
    doc.SaveToXML(xml, (dir / "second.xml").string(), true);
    EXPECT_EQ(ReadBytes(dir / "first.xml"), ReadBytes(dir / "second.xml"));
    EXPECT_NE(ReadBytes(dir / "first.xml").find("kod=\"1234\""), std::string::npos);
}

} // namespace
