// Inputs a careless or hostile user hands the load command: files read by their content whatever their
// name, things that are no regular files, files beyond the size limit, small older reports that stand for
// a huge report, overlong lines quoted in messages, and texts cut to their capacity.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "model/EuSzolgM.h"
#include "model/ORVM.h"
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
    int Load(const fs::path& p) {
        messages.clear();
        return doc.LoadReport(xml, p.string(), messages);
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

// One doctor with many legal statuses and many right lines: every right goes to every legal status, so
// 300 KB would make a report of billions of records. The limit stops the read before anything is built.
TEST_F(HostileInput, OlderReportThatWouldExceedTheRecordLimit) {
    std::string bytes = "000000OVF001A12320050801H\r\n000000OVT002H12345Minta Éva\r\n";
    for (int i = 0; i < 3000; ++i)
        bytes += "000000OVT005H12345" + std::to_string(100000000 + i) + " M 3820030201\r\n";
    for (int i = 0; i < 3000; ++i)
        bytes += "000000OVT003H12345T20030201\r\n";
    Put(dir / "fan.txt", bytes);
    OpenSomething();
    EXPECT_EQ(Load(dir / "fan.txt"), -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], TooManyRecordsMessage());
    EXPECT_TRUE(StillOpen());

    // The same through the document's import: refused, nothing touched.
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

// A bad right line is quoted once per legal status; a line far longer than any line of the format is
// quoted only in part, so the messages stay small.
TEST_F(HostileInput, OverlongLinesAreQuotedInPart) {
    const std::string tail(100000, 'x');
    std::string bytes = "000000OVF001A12320050801H\r\n000000OVT002H12345Minta Éva\r\n";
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

// A text cut to its capacity does not end in a blank: the second save gives the same bytes as the first.
TEST_F(HostileInput, CutTextsAreTrimmedSoTheSecondSaveIsTheSame) {
    std::string bytes = ReadBytes(Example);
    const auto at = bytes.find(" kod=\"", bytes.find("<orvos"));
    ASSERT_NE(at, std::string::npos);
    const auto end = bytes.find('"', at + 6);
    bytes.replace(at + 6, end - at - 6, "1234 5");
    Put(dir / "cut.xml", bytes);
    ASSERT_EQ(Load(dir / "cut.xml"), 0);
    EXPECT_EQ(doc.Szolgaltato().Orvosok.Items(0)->Pecset.str(), "1234");

    doc.SaveToXML(xml, (dir / "first.xml").string(), true);
    ASSERT_EQ(Load(dir / "first.xml"), 0);
    doc.SaveToXML(xml, (dir / "second.xml").string(), true);
    EXPECT_EQ(ReadBytes(dir / "first.xml"), ReadBytes(dir / "second.xml"));
    EXPECT_NE(ReadBytes(dir / "first.xml").find("kod=\"1234\""), std::string::npos);
}

} // namespace
