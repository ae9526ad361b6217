// The limit on the records of a report read from a file counts records, as its message says: every
// report the program writes or imports within it is read back, and a file beyond it is refused before the
// open report is given up. The elements the parse would build stay bounded all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "model/EuSzolgM.h"
#include "platform/RegionalSettings.h"
#include "platform/XmlDocument.h"
#include "platform/xml/StartTagScan.h"
#include "support/ModelBuilders.h"
#include "support/ScriptedDialogs.h"

namespace fs = std::filesystem;
using namespace testutil;

namespace {

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The same text in UTF-16 (little-endian, with a byte-order mark); the text must be ASCII.
std::string Utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

int Records(const TEUSM& report) {
    int doctors = 0, exams = 0, relationships = 0, units = 0, statuses = 0, rights = 0;
    report.AddCounts(doctors, exams, relationships, units, statuses, rights);
    return 1 + doctors + exams + relationships + units + statuses + rights;
}

// `records` records (at least 7): the provider and doctors of every kind of record, one of each (six
// records a doctor); what is left over is given to the first doctor as exams.
void Fill(TEUSM& report, int records) {
    report.UKAKod = "A123";
    report.Idoszak = D(2005, 8, 1);
    const int doctors = (records - 1) / 6;
    for (int i = 0; i < doctors; ++i) {
        TORVM& doctor = AddTo(report.Orvosok);
        doctor.Pecset = std::to_string(10000 + i % 90000);
        doctor.Nev = "Minta Éva";
        SetValidity(AddTo(doctor.Szakvizsgak), D(1998, 7, 1));
        TINTM& relationship = AddTo(doctor.Intezmenyek);
        SetValidity(relationship, D(2003, 2, 1));
        TSZEM& unit = AddTo(relationship.Egysegek);
        unit.FINKod = "123456789";
        TJOAM& status = AddTo(unit.Jogallasok);
        SetValidity(status, D(2003, 2, 1));
        status.HetiOraszam = 38;
        SetValidity(AddTo(status.Utalvanyok), D(2003, 2, 1));
    }
    for (int i = 0; i < (records - 1) % 6; ++i)
        SetValidity(AddTo(report.Orvosok.Items(0)->Szakvizsgak), D(1999, 7, 1));
}

struct RecordLimit : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("zuv-record-limit-" + std::to_string(::getpid()));
    ScriptedDialogs dialogs;
    XmlDocument xml;
    TStrings messages;

    void SetUp() override {
        CurrentRegionalSettings().DecimalSeparator = ',';
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The reader's count of problems; -1 when nothing was read.
    int Load(TEuSzolgM& doc, const fs::path& p) {
        messages.clear();
        const ReadOutcome outcome = doc.LoadReport(xml, p.string(), messages);
        return outcome.Replaced ? outcome.Problems : -1;
    }
};

TEST(ElementCount, ElementsAreFollowedAsTheParseFollowsThem) {
    using platform::xml::CountElements;
    using platform::xml::ElementCount;
    const struct {
        std::string xml;
        std::size_t elements, named; // "b" at depth 3
    } cases[] = {
        {"<a/>", 1, 0},
        {"<a><x><b/><b></b></x><b/></a>", 5, 2},
        {"<a><b/></a>", 2, 0},               // depth 2
        {"<a><x><y><b/></y></x></a>", 4, 0}, // depth 4
        {"<a><x><bb/><b x=\"1\"/><b\ty='/'></b></x></a>", 5, 2},
        {"<a><x/><x><b x=\"a>b/\"/></x></a>", 4, 1}, // ">" and "/" in a value
        {"<?xml version=\"1.0\"?><!-- <x><b/> --><a><![CDATA[<x><b/>]]><x><?p <b/>?><b/></x></a>", 3, 1},
        {"<a><x><b/></x><x y\"z\"><b/></x></a>", 4, 1}, // the parse stops at the stray quote
        {"<a><x><b/>", 3, 1},                           // cut short
        {Utf16("<a><x><b/></x><x><b></b></x></a>"), 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const ElementCount count = CountElements(c.xml, "b", 3, 64);
        EXPECT_EQ(count.elements, c.elements);
        EXPECT_EQ(count.named, c.named);
        EXPECT_FALSE(count.crowded);
    }
    // The start tags' attributes are checked in the same pass.
    std::string attributes;
    for (int i = 0; i < 64; ++i)
        attributes += " a" + std::to_string(i) + "=''";
    EXPECT_FALSE(CountElements("<a><x" + attributes + "/></a>", "b", 3, 64).crowded);
    EXPECT_TRUE(CountElements("<a><x" + attributes + " b=''/></a>", "b", 3, 64).crowded);
}

// A report of exactly as many records as a report may hold is saved and read back whole; one record more
// is refused, and the open report stays. The exam containers are no records.
TEST_F(RecordLimit, AReportAtTheLimitIsSavedAndReadBack) {
    const fs::path file = dir / "K0420508.XML";
    {
        TEuSzolgM doc;
        Fill(doc.Szolgaltato(), static_cast<int>(MaxReportRecords));
        ASSERT_EQ(Records(doc.Szolgaltato()), static_cast<int>(MaxReportRecords));
        ASSERT_TRUE(doc.SaveToXML(xml, file.string(), true).Written);
    }
    TEuSzolgM doc;
    EXPECT_EQ(Load(doc, file), 0) << (messages.empty() ? "" : messages.back());
    EXPECT_EQ(Records(doc.Szolgaltato()), static_cast<int>(MaxReportRecords));

    // One right more.
    std::string bytes = ReadBytes(file);
    const std::size_t right = bytes.rfind("<utalv ");
    ASSERT_NE(right, std::string::npos);
    bytes.insert(right, bytes.substr(right, bytes.find('\n', right) + 1 - right));
    Put(file, bytes);
    EXPECT_EQ(Load(doc, file), -1);
    EXPECT_EQ(messages, TStrings{TooManyRecordsMessage()});
    EXPECT_EQ(Records(doc.Szolgaltato()), static_cast<int>(MaxReportRecords));
}

// Exam containers make no record, but the parse builds each: beyond one per doctor they are refused once all
// elements together pass twice the records a report may hold.
TEST_F(RecordLimit, ContainersBeyondAnyReportAreRefused) {
    const std::string head =
        "<?xml version=\"1.0\"?>\r\n<zuv ukakod=\"A123\" idoszak=\"200508\"><orvos kod=\"12345\" nev=\"x\">";
    std::string containers;
    for (std::size_t i = 0; i < 2 * MaxReportRecords - 2; ++i)
        containers += "<szakvizsga/>";
    for (const bool more : {false, true}) {
        Put(dir / "many.xml", head + containers + (more ? "<szakvizsga/>" : "") + "</orvos></zuv>");
        TEuSzolgM doc;
        AddTo(doc.Szolgaltato().Orvosok).Pecset = "99999";
        if (!more) {
            EXPECT_EQ(Load(doc, dir / "many.xml"), 0) << ::testing::PrintToString(messages);
            ASSERT_EQ(doc.Szolgaltato().Orvosok.NrOfItems(), 1);
            EXPECT_EQ(doc.Szolgaltato().Orvosok.Items(0)->Szakvizsgak.NrOfItems(), 0);
            continue;
        }
        EXPECT_EQ(Load(doc, dir / "many.xml"), -1);
        EXPECT_EQ(messages,
                  TStrings{"A fájl nem olvasható be: több mint 1000000 XML elemet tartalmaz, ami messze "
                           "meghaladja bármely valódi szolgáltató jelentését. A megnyitott jelentés "
                           "változatlan maradt."});
        ASSERT_EQ(doc.Szolgaltato().Orvosok.NrOfItems(), 1);
        EXPECT_EQ(doc.Szolgaltato().Orvosok.Items(0)->Pecset.str(), "99999");
    }
}

} // namespace
