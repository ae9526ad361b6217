// The XML report loader under bad input: cut at every offset, byte-order marks that agree or disagree
// with the declaration, wrong declared encodings, document type declarations, entities, deep nesting and
// huge attribute values. Each file either loads into its report with the usual lines, or ends the load with
// the one error line and reads nothing; nothing crashes, hangs or grows without bound. (Empty files,
// external entities, the entity bomb and unknown encodings are covered with the format's own tests.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/XmlTestSupport.h"
#include "reliability/ReliabilitySupport.h"
#include "support/ScriptedDialogs.h"

using namespace xmltest;

namespace {

std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(ZUV_TEST_DATA) / "reliability" / name;
}

std::string ErrorLine(const std::string& file) {
    return "Hiba történt a " + file + " nevű XML file betöltése közben : ";
}

// The lines of a clean load of a report with one doctor and nothing under it.
TStrings OneDoctorLines(const std::string& file) {
    return {"A " + file + " nevű XML file megnyitása sikeresen megtörtént.", "zuv node feldolgozása...",
            "orvos node feldolgozása..."};
}

class BadXmlInput : public ::testing::Test {
protected:
    Loaded LoadBytes(const std::string& bytes) {
        WriteBytes(file(), bytes);
        return LoadFile(file());
    }
    std::string file() const { return (dir / "jelentes.xml").string(); }

    // The load was refused: one error line holding the reason, an untouched new report.
    void ExpectRefused(const Loaded& l, const std::string& file, const std::string& reason) {
        EXPECT_EQ(l.result, 1);
        ASSERT_EQ(l.messages.size(), 1u) << ::testing::PrintToString(l.messages);
        EXPECT_TRUE(l.messages[0].starts_with(ErrorLine(file))) << l.messages[0];
        EXPECT_NE(l.messages[0].find(reason), std::string::npos) << l.messages[0];
        EXPECT_EQ(l.messages[0].find("TITKOS"), std::string::npos) << "a local file's content leaked";
        EXPECT_TRUE(l.report().UKAKod.empty());
        EXPECT_EQ(l.report().Orvosok.NrOfItems(), 0);
    }

    HungarianSettings hungarian;
    ScriptedDialogs dialogs; // the loader shows no dialog
    reliability::ShmDir dir;
};

TEST_F(BadXmlInput, CutAtEveryOffset) {
    const std::string whole = ReadBytes(DataFile("example.xml"));
    const std::size_t end = whole.find("</zuv>") + 6;
    ASSERT_GT(end, 6u);
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Loaded l = LoadBytes(whole.substr(0, cut));
        if (cut == 0) {
            ExpectRefused(l, file(), "A fájl üres.");
        } else if (cut < end) {
            ExpectRefused(l, file(), "(sor: ");
        } else {
            // Only the last line end is missing: the whole report.
            EXPECT_EQ(l.result, 0) << ::testing::PrintToString(l.messages);
            EXPECT_EQ(l.messages.size(), 9u);
            ASSERT_EQ(l.report().Orvosok.NrOfItems(), 1);
            EXPECT_EQ(l.report().Orvosok.Items(0)->Nev.str(), "Minta Éva");
        }
    }
    RecordProperty("cases", static_cast<int>(whole.size() + 1));
}

// Fixtures that load: one doctor, and the name as the file's bytes decode.
TEST_F(BadXmlInput, MarksAndDeclarationsThatLoad) {
    struct Case {
        const char* fixture;
        std::string name;
    };
    const Case cases[] = {
        // A byte-order mark decides the encoding over a declaration that disagrees with it (an editor
        // that saves as UTF-8 or UTF-16 with a mark keeps the old declaration).
        {"bom-utf8-declared-latin2.xml", "Minta Éva"},
        {"bom-utf16le-declared-latin2.xml", "Minta Éva"},
        {"bom-utf16be.xml", "Minta Éva"},
        // Without a mark the declaration is taken at its word: UTF-8 bytes read as ISO-8859-2.
        {"declared-latin2-utf8-content.xml", "Minta \u0102\u0089va"},
        // Character references for characters outside the encoding.
        {"character-references.xml", "Minta \u00C9va \u20AC \U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string file = Fixture(c.fixture).string();
        const Loaded l = LoadFile(file);
        EXPECT_EQ(l.result, 0);
        EXPECT_EQ(l.messages, OneDoctorLines(file));
        EXPECT_EQ(l.report().UKAKod.str(), "A123");
        ASSERT_EQ(l.report().Orvosok.NrOfItems(), 1);
        EXPECT_EQ(l.report().Orvosok.Items(0)->Nev.str(), c.name);
    }
}

TEST_F(BadXmlInput, RefusedFixtures) {
    const std::string doctype = "A fájl dokumentumtípus-deklarációt (DOCTYPE) tartalmaz";
    struct Case {
        const char* fixture;
        std::string reason;
    };
    const Case cases[] = {
        {"bom-only.xml", "Start tag expected"},
        {"bom-twice.xml", "Start tag expected"},
        {"declared-utf8-latin2-content.xml", "Input is not proper UTF-8"},
        {"declared-utf16-8bit-content.xml", "Document labelled UTF-16 but has UTF-8 content"},
        {"declared-ascii-latin2-content.xml", "(sor: 3"},
        {"doctype-internal-subset.xml", doctype},
        {"doctype-parameter-entity.xml", doctype},
        {"doctype-after-comment.xml", doctype},
        {"undeclared-entity.xml", "Entity 'eacute' not defined"},
        {"invalid-character-reference.xml", "xmlParseCharRef: invalid xmlChar value 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string file = Fixture(c.fixture).string();
        ExpectRefused(LoadFile(file), file, c.reason);
    }
}

TEST_F(BadXmlInput, NestedTenThousandDeep) {
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n<zuv verzio=\"1\" ukakod=\"A123\" "
        "idoszak=\"200508\"><orvos kod=\"12345\" nev=\"N\">";
    const std::string tail = "</orvos></zuv>";
    const auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<x>";
        for (int i = 0; i < depth; ++i)
            s += "</x>";
        return s;
    };
    // Beyond the parser's depth limit: refused.
    ExpectRefused(LoadBytes(head + nested(10000) + tail), file(), "Excessive depth in document");
    // Deep, but within it: an element the doctor does not know is skipped with everything in it.
    const Loaded l = LoadBytes(head + nested(250) + tail);
    EXPECT_EQ(l.result, 0);
    EXPECT_EQ(l.messages, OneDoctorLines(file()));
}

TEST_F(BadXmlInput, TenMegabyteAttributeValue) {
    const auto withName = [](std::size_t size, char byte) {
        return "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n<zuv verzio=\"1\" ukakod=\"A123\" "
               "idoszak=\"200508\"><orvos kod=\"12345\" nev=\"" +
               std::string(size, byte) + "\"/></zuv>";
    };
    // Longer than the parser takes for one value: refused.
    ExpectRefused(LoadBytes(withName(10u << 20, 'x')), file(), "AttValue length too long");
    // Within it (8 MiB once decoded): read, cut to the field's capacity, and said with the value's start.
    const Loaded l = LoadBytes(withName(4u << 20, '\xD5'));
    EXPECT_EQ(l.result, 1);
    ASSERT_EQ(l.report().Orvosok.NrOfItems(), 1);
    std::string fifty, quoted;
    for (int i = 0; i < 50; ++i)
        fifty += "Ő";
    for (int i = 0; i < 120; ++i)
        quoted += "Ő";
    EXPECT_EQ(l.report().Orvosok.Items(0)->Nev.str(), fifty);
    EXPECT_NE(
        std::find(l.messages.begin(), l.messages.end(),
                  "A orvos node nev attribútumának feldolgozása közben hiba történt: a beolvasott érték "
                  "hosszabb 50 karakternél, a jelentésbe csak „" +
                      fifty + "” került :" + quoted + "…"),
        l.messages.end());
    // A generous bound: the file and its tree a few times over.
    EXPECT_LT(reliability::PeakRssMiB(), 1536);
}

} // namespace
