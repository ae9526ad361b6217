// Start tags with more attributes than any producer writes: refused before the parser reads them (its
// check for repeated names takes time that grows with the square of their number), while markup that only
// looks like attributes (in values, comments, processing instructions, CDATA) and attributes the format
// does not name are let through. A malformed start tag ends the parse, whatever follows it.
#include <gtest/gtest.h>

#include <string>

#include "XmlTestSupport.h"

namespace {

using namespace xmltest;

const std::string Head = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n";
const std::string Doctor =
    "<orvos kod=\"12345\" nev=\"Minta \xC9va\">"
    "<szakvizsga><vizsga mokkod=\"010\" megszerezve=\"1998.06.15\" kezd=\"1998.07.01\" "
    "veg=\"\"/></szakvizsga></orvos>";

std::string Report(const std::string& rootAttributes, const std::string& content) {
    return Head + "<zuv verzio=\"2.02\" ukakod=\"A123\" idoszak=\"200508\"" + rootAttributes + ">" + content +
           "</zuv>\n";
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

std::string ManyAttributes(int count, const char* prefix = "a") {
    std::string s;
    for (int i = 0; i < count; ++i)
        s.append(" ").append(prefix).append(std::to_string(i)).append("=\"\"");
    return s;
}

const std::string Status = "<orvos kod=\"1\" nev=\"x\"><intezmeny belepett=\"2003.02.01\" kilepett=\"\">"
                           "<egyseg finkod=\"1\" szakorvos=\"I\"><jogallas kod=\"M\" hetiora=\"1\" "
                           "kezd=\"2003.02.01\" veg=\"\"";
const std::string StatusEnd = "/></egyseg></intezmeny></orvos>";

TEST(XmlAttributeLimit, CrowdedStartTagsAreRefusedWithTheReportKeptAsOnAFailedRead) {
    const HungarianSettings hu;
    const ScratchDir dir;
    const std::string refusal =
        "A fájl egyik elemének több mint 64 attribútuma van, ilyen elem a jelentésfájlban nem lehet.";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        // Some 700 KB in one tag: minutes of the parser's pairwise check, a moment ahead of it.
        {"many distinct attributes on the document element", Report(ManyAttributes(60000), Doctor)},
        {"one attribute too many deep inside", Report("", Doctor + Status + ManyAttributes(61) + StatusEnd)},
        {"namespace declarations count",
         Report(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"" + ManyAttributes(61, "xmlns:n"),
                Doctor)},
        {"attributes spread over lines, single quotes",
         Head + "<zuv\n verzio='2.02'\n ukakod='A123'\n idoszak='200508'\n a = 'x'\n" +
             [] {
                 std::string s;
                 for (int i = 0; i < 61; ++i)
                     s += " b" + std::to_string(i) + "\t=\r\n'y'\n";
                 return s;
             }() +
             "/>"},
        {"in UTF-16", Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><zuv" + ManyAttributes(5000) + "/>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "zsufolt.xml";
        WriteBytes(file, c.bytes);
        XmlDocument xmlDoc;
        TEuSzolgM doc;
        doc.Szolgaltato().UKAKod = "B777";
        TStrings messages;
        EXPECT_EQ(doc.LoadFromXML(xmlDoc, file.string(), messages), 1);
        EXPECT_EQ(messages, TStrings({"Hiba történt a " + file.string() +
                                      " nevű XML file betöltése közben : " + refusal}));
        EXPECT_EQ(doc.Szolgaltato().UKAKod.str(), "B777") << "the report stays as it was";
        EXPECT_EQ(doc.Szolgaltato().Orvosok.NrOfItems(), 0);
        EXPECT_FALSE(xmlDoc.Active());
        // The load command checks the start tags while it counts the records, ahead of the parse.
        TStrings loaded;
        EXPECT_EQ(doc.LoadReport(xmlDoc, file.string(), loaded).Status, ReadStatus::Unreadable);
        EXPECT_EQ(loaded, messages);
    }
}

TEST(XmlAttributeLimit, MarkupThatOnlyLooksLikeAttributesLoads) {
    const HungarianSettings hu;
    const ScratchDir dir;
    const std::string lookalikes = "<!-- a=1 b=2 c=3 d=4 e=5 <x a='' b='' c='' d='' e=''> -->"
                                   "<?pi a=1 b=2 c=3 d=4 e=5 > ?>"
                                   "<![CDATA[<x a='' b='' c='' d='' e=''>]]>";
    const std::string valueWithMarkup = "<orvos kod=\"1=2=3\" nev=\"a=b c=d e='f' &gt; g=h\"/>";
    for (const std::string& bytes :
         {Report("", lookalikes + Doctor + valueWithMarkup),
          Head + "<zuv verzio=\"2.02\" ukakod=\"A123\" idoszak=\"200508\" xmlns=\"urn:zuv\">" + Doctor +
              "</zuv>",
          // As XML tools commonly write the root: a schema location, in a namespace of its own.
          Report(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                 "xsi:noNamespaceSchemaLocation=\"zuv.xsd\"",
                 Doctor),
          // CDATA sections that begin with ">" or "]", and one that ends in "]]]>".
          Report("", "<![CDATA[>]]><![CDATA[]>]]><![CDATA[x]]]>" + Doctor),
          // As many attributes as a start tag may have, of which the format names four.
          Report("", Doctor + Status + ManyAttributes(60) + StatusEnd)}) {
        const auto file = dir / "rendben.xml";
        WriteBytes(file, bytes);
        const Loaded l = LoadFile(file.string());
        EXPECT_EQ(l.result, 0) << bytes;
        ASSERT_GE(l.report().Orvosok.NrOfItems(), 1);
        EXPECT_EQ(l.report().Orvosok.Items(0)->Nev.str(), "Minta Éva");
    }
}

} // namespace

namespace {

// A start tag that cannot be well-formed ends the parse there: neither the pre-scan nor the parser reads
// on through what follows (a crowded tag that the pre-scan would not have counted, were it taken for the
// rest of a quoted value). The read is refused with the parser's message at the fault, and the report
// stays as it was.
TEST(XmlAttributeLimit, AMalformedStartTagEndsTheRead) {
    const HungarianSettings hu;
    const ScratchDir dir;
    const std::string crowded = "<orvos" + ManyAttributes(100000) + "/>";
    std::string inValue = "<x";
    for (int i = 0; i < 100000; ++i)
        inValue += " a" + std::to_string(i) + "=''";
    struct Case {
        const char* name;
        std::string bytes;
        const char* fault;
    };
    const Case cases[] = {
        {"a stray quote", Report("", "<orvos kod=\"1\" ' nev=\"x\"/>" + crowded), "(sor: 2, oszlop: "},
        {"a quote after a name", Report("", "<orvos kod'=\"1\"/>" + crowded), "(sor: 2, oszlop: "},
        {"a tag inside a value", Report("", "<orvos kod=\"" + inValue + "/>\"/>"), "(sor: 2, oszlop: "},
        {"a tag inside a single-quoted value",
         Report("", "<orvos kod='<orvos" + ManyAttributes(100000) + "/>'/>"), "(sor: 2, oszlop: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "hibas.xml";
        WriteBytes(file, c.bytes);
        XmlDocument xmlDoc;
        TEuSzolgM doc;
        doc.Szolgaltato().UKAKod = "B777";
        TStrings messages;
        EXPECT_EQ(doc.LoadFromXML(xmlDoc, file.string(), messages), 1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(
            messages[0].rfind("Hiba történt a " + file.string() + " nevű XML file betöltése közben : ", 0),
            0u)
            << messages[0];
        EXPECT_NE(messages[0].find(c.fault), std::string::npos) << messages[0];
        EXPECT_EQ(doc.Szolgaltato().UKAKod.str(), "B777");
    }
}

} // namespace
