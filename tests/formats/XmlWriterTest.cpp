// The written file against libxml2's own xmlTextWriter (indented by one blank, line feeds made CR LF),
// byte for byte: generated documents with every kind of character in their values (markup characters,
// control characters, Hungarian letters, characters the encoding cannot hold, characters beyond 16 bits,
// broken UTF-8), values longer than the writer's blocks so that characters are cut by a block's end, in
// each encoding a report could be written in, and without one.
#include <gtest/gtest.h>

#include <libxml/encoding.h>
#include <libxml/xmlwriter.h>

#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/XmlDocument.h"
#include "platform/xml/SafeText.h"

namespace {

struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Element> children;
};

const xmlChar* X(const std::string& s) {
    return reinterpret_cast<const xmlChar*>(s.c_str());
}

int AppendWithCrLf(void* context, const char* buffer, int len) {
    auto& out = *static_cast<std::string*>(context);
    for (int i = 0; i < len; ++i) {
        if (buffer[i] == '\n') out += '\r';
        out += buffer[i];
    }
    return len;
}

bool WriteWithTextWriter(xmlTextWriterPtr w, const Element& e) {
    if (xmlTextWriterStartElement(w, X(e.name)) < 0) return false;
    for (const auto& [name, value] : e.attributes)
        if (xmlTextWriterWriteAttribute(w, X(name), X(platform::xml::XmlSafe(value))) < 0) return false;
    for (const Element& c : e.children)
        if (!WriteWithTextWriter(w, c)) return false;
    return xmlTextWriterEndElement(w) >= 0;
}

// libxml2's bytes of the document; nothing when its writer refuses (an encoding it does not know).
std::optional<std::string> TextWriterBytes(const Element& root, const std::string& encoding) {
    std::string out;
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(AppendWithCrLf, nullptr, &out, nullptr);
    xmlTextWriterPtr w = xmlNewTextWriter(buffer);
    bool ok =
        xmlTextWriterSetIndent(w, 1) >= 0 && xmlTextWriterSetIndentString(w, X(" ")) >= 0 &&
        xmlTextWriterStartDocument(w, "1.0", encoding.empty() ? nullptr : encoding.c_str(), nullptr) >= 0 &&
        WriteWithTextWriter(w, root) && xmlTextWriterEndDocument(w) >= 0;
    xmlFreeTextWriter(w);
    if (!ok) return std::nullopt;
    return out;
}

void Build(XmlElement& into, const Element& e) {
    for (const auto& [name, value] : e.attributes)
        into.SetAttribute(name, value);
    for (const Element& c : e.children) {
        XmlElement child = into.AddChild(c.name);
        Build(child, c);
    }
}

// The document's bytes, built as a tree or written as it is built.
std::string DocumentBytes(const Element& root, const std::string& encoding, bool asBuilt) {
    XmlDocument doc;
    doc.Activate();
    doc.SetVersion("1.0");
    doc.SetEncoding(encoding);
    if (asBuilt) doc.WriteAsBuilt();
    XmlElement r = doc.CreateElement(root.name);
    doc.SetDocumentElement(r);
    Build(r, root);
    return doc.SaveToString();
}

struct Generator {
    std::mt19937 random{20240417};
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    std::string Value() {
        static const char* const pieces[] = {
            "Kovács", " ",    "12345", "2024.05.31", "<",    ">",     "&",   "\"", "'", "\n",
            "\r",     "\t",   "\r\n",  "ő",          "Ű",    "É",     "ä",   "ß",  "€", "日本",
            "😀",      "\x01", "\x7f",  "\xff",       "\xc3", "&amp;", "]]>", "=",
        };
        std::string v;
        const int n = Pick(8) == 0 ? 0 : Pick(12);
        for (int i = 0; i < n; ++i)
            v += pieces[Pick(static_cast<int>(std::size(pieces)))];
        return v;
    }
    // A value longer than a block of the writer, with its many-byte characters at every offset.
    std::string LongValue() {
        std::string v(static_cast<std::size_t>(Pick(3)), 'x');
        static const char* const pieces[] = {"abcdefg", "ő", "Ű", "12", "ä", "<", "\n"};
        while (v.size() < 70 * 1024)
            // Now and then a character few encodings hold (libxml2's own writer takes long over each).
            v += Pick(200) == 0 ? (Pick(2) == 0 ? "€" : "😀")
                                : pieces[Pick(static_cast<int>(std::size(pieces)))];
        return v;
    }
    Element Make(int depth) {
        static const char* const names[] = {"zuv", "orvos", "szakvizsga", "utalv", "x", "jogallas"};
        static const char* const attributes[] = {"kod", "nev", "kezd", "veg", "a", "hetiora"};
        Element e;
        e.name = names[Pick(static_cast<int>(std::size(names)))];
        const int count = Pick(5);
        for (int i = 0; i < count; ++i)
            // Each name once: the writers refuse a second one.
            e.attributes.emplace_back(std::string(attributes[i]) + (Pick(2) == 0 ? "" : "2"),
                                      Pick(40) == 0 ? LongValue() : Value());
        if (depth < 4)
            for (int c = Pick(depth == 0 ? 6 : 4); c > 0; --c)
                e.children.push_back(Make(depth + 1));
        return e;
    }
};

TEST(XmlWriter, SameBytesAsLibxml2sTextWriter) {
    Generator g;
    int compared = 0;
    for (const std::string encoding :
         {"ISO-8859-2", "", "UTF-8", "iso-8859-2", "ASCII", "ISO-8859-1", "windows-1250"}) {
        SCOPED_TRACE(encoding);
        for (int n = 0; n < 40; ++n) {
            SCOPED_TRACE(n);
            const Element root = g.Make(0);
            const std::optional<std::string> expected = TextWriterBytes(root, encoding);
            if (!expected) {
                // An encoding this libxml2 cannot write (Windows has no iconv): refused with a message.
                EXPECT_THROW(DocumentBytes(root, encoding, true), platform::XmlError);
                EXPECT_THROW(DocumentBytes(root, encoding, false), platform::XmlError);
                continue;
            }
            ASSERT_EQ(DocumentBytes(root, encoding, true), *expected);
            ASSERT_EQ(DocumentBytes(root, encoding, false), *expected);
            ++compared;
        }
    }
    EXPECT_GT(compared, 150);
}

} // namespace
