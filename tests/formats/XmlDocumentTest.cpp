// The XML object model: reading elements and attributes, building a tree, and the written layout.
#include <gtest/gtest.h>

#include "platform/XmlDocument.h"

namespace {

TEST(XmlDocument, AttributesAbsentDifferFromEmpty) {
    XmlDocument doc;
    // The raw string leaves the entity and character references for the parser to resolve. &#337;
    // is decimal for U+0151, so it comes back as the letter ő in UTF-8.
    doc.SetXml(R"(<r a="" b="x &amp; &#337; &lt;" xmlns:p="urn:p" p:c="ns"/>)");
    doc.Activate();
    const XmlElement r = doc.DocumentElement();
    EXPECT_EQ(r.Attribute("a"), std::optional<std::string>(""));
    EXPECT_EQ(r.Attribute("b"), std::optional<std::string>("x & ő <"));
    // The prefixed p:c is present, yet asking for plain "c" gives nullopt, so a lookup does not
    // fall back to the local part.
    EXPECT_EQ(r.Attribute("c"), std::nullopt) << "an attribute in a namespace is another attribute";
    EXPECT_EQ(r.Attribute("z"), std::nullopt);
}

TEST(XmlDocument, ChildrenAreElementsInDocumentOrder) {
    XmlDocument doc;
    // Text, a comment, a processing instruction and a CDATA section stand between the elements, so
    // a child list that counted other nodes would be longer than three.
    doc.SetXml("<?xml version=\"1.0\"?>\n<r>\n  text <a/><!-- note --><?pi x?>\n <![CDATA[c]]><p:b "
               "xmlns:p=\"urn:p\"/>\n"
               "<c><d/></c></r>\n");
    doc.Activate();
    const auto children = doc.DocumentElement().Children();
    // An ASSERT, because the lines below index into the vector and must not run if it is shorter.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].Name(), "a");
    EXPECT_EQ(children[1].Name(), "b") << "the name's local part";
    EXPECT_EQ(children[2].Name(), "c");
    EXPECT_EQ(children[2].Children().size(), 1u);
    EXPECT_TRUE(children[0].Children().empty());
}

TEST(XmlDocument, ActivationSourcesAndDeactivation) {
    XmlDocument doc;
    EXPECT_FALSE(doc.Active());
    doc.Activate(); // neither text nor file: an empty document
    EXPECT_TRUE(doc.Active());
    EXPECT_EQ(doc.Version(), "1.0");
    // Being active does not promise a root: the empty document throws here just as the inactive
    // one does below.
    EXPECT_THROW(doc.DocumentElement(), platform::XmlError);
    doc.Deactivate();
    EXPECT_FALSE(doc.Active());
    EXPECT_THROW(doc.DocumentElement(), platform::XmlError);

    doc.SetXml("<r/>");
    // Text and file name exclude each other and the last one set wins, so this activation goes to
    // the file, which does not exist, and not to "<r/>".
    doc.SetFileName("/nincs/ilyen.xml");
    EXPECT_TRUE(doc.Xml().empty()) << "a file name replaces the text";
    EXPECT_THROW(doc.Activate(), platform::XmlError);
    EXPECT_FALSE(doc.Active());
    // Setting text clears the file name in turn, which lets the same object load after its failed
    // activation.
    doc.SetXml("<r/>");
    EXPECT_TRUE(doc.FileName().empty());
    doc.Activate();
    EXPECT_EQ(doc.DocumentElement().Name(), "r");
}

TEST(XmlDocument, ParseFailuresCarryTheReason) {
    // In order: an unclosed element, a repeated attribute, an undeclared entity, a document type
    // declaration and a second root. The fourth is well-formed XML and is refused all the same.
    for (const char* bad : {"<r>", "<r a='1' a='2'/>", "<r>&nincs;</r>", "<!DOCTYPE r><r/>", "<a/><b/>"}) {
        XmlDocument doc;
        doc.SetXml(bad);
        try {
            doc.Activate();
            ADD_FAILURE() << bad << " was accepted";
        } catch (const platform::XmlError& e) {
            EXPECT_NE(std::string(e.what()), "") << bad;
        }
        EXPECT_FALSE(doc.Active());
    }
}

TEST(XmlDocument, WrittenLayout) {
    XmlDocument doc;
    doc.Activate();
    doc.SetVersion("1.0");
    doc.SetEncoding("ISO-8859-2");
    XmlElement root = doc.CreateElement("zuv");
    doc.SetDocumentElement(root);
    root.SetAttribute("a", "Ő & \"€\"\n");
    root.SetAttribute("b", "1");
    root.SetAttribute("a", "Őz <€>"); // replaced, keeps its place
    XmlElement child = root.AddChild("x");
    child.AddChild("y").SetAttribute("v", "");
    // Created without a parent and appended afterwards. Its place among the children comes from
    // the time of the append, so it is written between x and w.
    XmlElement loose = doc.CreateElement("z");
    root.AppendChild(loose);
    root.AddChild("w");
    // Lines end in CR LF and each level indents by one space. Ő exists in ISO-8859-2 and is
    // written as the byte D5, while € does not and becomes the reference &#8364;.
    EXPECT_EQ(doc.SaveToString(), "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n"
                                  "<zuv a=\"\xD5z &lt;&#8364;&gt;\" b=\"1\">\r\n"
                                  " <x>\r\n"
                                  "  <y v=\"\"/>\r\n"
                                  " </x>\r\n"
                                  " <z/>\r\n"
                                  " <w/>\r\n"
                                  "</zuv>\r\n");
}

TEST(XmlDocument, WrittenAsBuiltGivesTheSameBytesAndRefusesWorkOutOfOrder) {
    // The same elements made in document order, kept in a tree and written as they come.
    const auto build = [](XmlDocument& doc, bool asBuilt) {
        doc.Activate();
        doc.SetVersion("1.0");
        doc.SetEncoding("ISO-8859-2");
        // This has to follow the version and encoding, because it writes the declaration out at
        // once; the second half of the test shows a later SetEncoding throwing.
        if (asBuilt) doc.WriteAsBuilt();
        XmlElement root = doc.CreateElement("zuv");
        doc.SetDocumentElement(root);
        // Quotes, a line end, a control character and a character outside the encoding make both
        // ways of writing go through the same escaping.
        root.SetAttribute("a", "Ő & \"€\"\n\x01");
        XmlElement x = root.AddChild("x");
        x.SetAttribute("b", "");
        x.AddChild("y").AddChild("z");
        x.AddChild("y");
        root.AddChild("w").SetAttribute("c", "日");
        return root;
    };
    XmlDocument tree, written;
    build(tree, false);
    XmlElement root = build(written, true);
    const std::string expected = tree.SaveToString();
    EXPECT_THROW(root.SetAttribute("late", "1"), platform::XmlError); // it has children already
    EXPECT_THROW((void)root.Attribute("a"), platform::XmlError);      // nothing is kept to read
    // Saving closes the elements still open, here the root. A second save returns the same text,
    // and further children are refused.
    EXPECT_EQ(written.SaveToString(), expected);
    EXPECT_EQ(written.SaveToString(), expected); // finished once
    EXPECT_THROW(root.AddChild("v"), platform::XmlError);

    XmlDocument doc;
    doc.Activate();
    doc.WriteAsBuilt();
    EXPECT_THROW(doc.SetEncoding("UTF-8"), platform::XmlError); // the declaration is out
    XmlElement r = doc.CreateElement("r");
    doc.SetDocumentElement(r);
    XmlElement first = r.AddChild("a");
    r.AddChild("b");
    // Adding "b" ended its sibling "a", so only the last element at each level can still take
    // children.
    EXPECT_THROW(first.AddChild("c"), platform::XmlError); // "a" is closed
    EXPECT_THROW((void)doc.DocumentElement().FirstChild(), platform::XmlError);
    EXPECT_THROW(r.SetAttribute("x", "1"), platform::XmlError);
    EXPECT_THROW(doc.CreateElement("s"), platform::XmlError); // a second document element
    // No encoding was set, so the declaration names none. The refused calls above left no trace in
    // the output.
    EXPECT_EQ(doc.SaveToString(), "<?xml version=\"1.0\"?>\r\n<r>\r\n <a/>\r\n <b/>\r\n</r>\r\n");
}

TEST(XmlDocument, TextThatXmlCannotHoldIsWrittenSoThatItReadsBack) {
    XmlDocument doc;
    doc.Activate();
    doc.SetEncoding("ISO-8859-2");
    XmlElement root = doc.CreateElement("r");
    doc.SetDocumentElement(root);
    // The literal is split so that the hex escape does not swallow the "b", and the length of 11
    // is given because the text holds a NUL.
    root.SetAttribute("a", std::string("a\x01"
                                       "b\0c\td\r\ne\xff",
                                       11));
    const std::string bytes = doc.SaveToString();
    XmlDocument back;
    back.SetXml(bytes);
    back.Activate();
    // The control character, the NUL and the byte FF, which is not valid UTF-8, each become "?".
    // Tab, CR and LF survive, which needs them written as references, since a parser turns raw
    // ones in attributes into spaces.
    EXPECT_EQ(back.DocumentElement().Attribute("a"), std::optional<std::string>("a?b?c\td\r\ne?"));
}

TEST(XmlDocument, ParsedDocumentIsReadOnlyButWritesBack) {
    XmlDocument doc;
    doc.SetXml("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><r a=\"\xF5\"><!-- x --><c b=\"\"/>text</r>");
    doc.Activate();
    XmlElement r = doc.DocumentElement();
    EXPECT_THROW(r.SetAttribute("a", "x"), platform::XmlError);
    EXPECT_THROW(r.AddChild("x"), platform::XmlError);
    EXPECT_THROW(doc.CreateElement("x"), platform::XmlError);
    EXPECT_EQ(doc.Encoding(), "ISO-8859-2");
    // The layout is made anew from elements and attributes: the comment and the text of the source
    // are gone, and ő is again the byte F5.
    EXPECT_EQ(
        doc.SaveToString(),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n<r a=\"\xF5\">\r\n <c b=\"\"/>\r\n</r>\r\n");
}

TEST(XmlDocument, NamesStayValidWhileTheTreeGrows) {
    XmlDocument doc;
    doc.Activate();
    XmlElement root = doc.CreateElement("gyoker");
    doc.SetDocumentElement(root);
    // A view, not a copy: it still has to point at valid characters after the thousands of names
    // added below.
    const std::string_view name = root.Name();
    for (int i = 0; i < 5000; ++i)
        root.AddChild(std::string("elem").append(std::to_string(i % 50)))
            .SetAttribute(std::string("a").append(std::to_string(i)), "v");
    EXPECT_EQ(name, "gyoker");
    // Element names repeat every 50, and 4321 % 50 is 21, while each attribute name is used once.
    EXPECT_EQ(root.Children()[4321].Name(), "elem21");
    EXPECT_EQ(root.Children()[4321].Attribute("a4321"), std::optional<std::string>("v"));
}

TEST(XmlDocument, ElementsCannotFormLoops) {
    XmlDocument doc;
    doc.Activate();
    XmlElement a = doc.CreateElement("a");
    XmlElement b = doc.CreateElement("b");
    a.AppendChild(b);
    EXPECT_THROW(b.AppendChild(a), platform::XmlError);
    EXPECT_THROW(a.AppendChild(a), platform::XmlError);
    EXPECT_THROW(a.AppendChild(b), platform::XmlError) << "b already has a parent";
    doc.SetDocumentElement(a);
    // The refused appends left the tree as it was, and two handles to the same element compare
    // equal.
    EXPECT_EQ(doc.DocumentElement().Children().front(), b);
}

TEST(XmlDocument, UnattachedElementsAndReplacedRootsAreFreed) {
    // Leaks would show under the sanitizer build.
    XmlDocument doc;
    doc.Activate();
    XmlElement a = doc.CreateElement("a");
    a.AddChild("b");
    XmlElement c = doc.CreateElement("c");
    doc.SetDocumentElement(c);
    // The root c is replaced by d, while a and its child b were never attached; both cases leave
    // elements outside the final tree.
    doc.SetDocumentElement(doc.CreateElement("d"));
    EXPECT_EQ(doc.DocumentElement().Name(), "d");
    // The new "e" already has d as its parent, so it cannot become the root.
    EXPECT_THROW(doc.SetDocumentElement(doc.DocumentElement().AddChild("e")), platform::XmlError);
    doc.Deactivate();
    doc.Activate();
    // Left unattached when the document is destroyed, after a deactivation has already cleared one
    // tree.
    doc.CreateElement("f");
}

} // namespace
