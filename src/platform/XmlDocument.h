// The XML object model of the report file: a thin RAII wrapper over libxml2.
//
// Reading refuses everything that could reach outside the file: no network, no DTD loading, no entity
// substitution, an external-entity loader that loads nothing, and any document type declaration ends the
// parse with an error, so no entity is ever declared, let alone expanded. Blank text between elements is
// not kept, and element handles only ever see element children.
//
// Writing produces the report file's layout: the declaration with the document's version and encoding,
// one element per line indented by one blank per level, CR LF line ends (also after the document
// element's end tag), and a numeric character reference for every character the encoding cannot hold.
//
// Text going in and coming out is UTF-8. Failures throw platform::XmlError (file errors while writing
// throw platform::FileError from the atomic writer).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct XmlBuiltTree;

namespace platform {

class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform

// A handle to an element of an XmlDocument; valid while that document stays active. Copying a handle
// copies the reference, not the element.
class XmlElement {
public:
    XmlElement() = default;

    bool IsNull() const { return tree_ == nullptr; }
    explicit operator bool() const { return !IsNull(); }

    // The element's name without a namespace prefix (its local part). The view lives as long as the
    // document does and is not changed by any later call.
    std::string_view Name() const;
    // The value of the attribute of this name (without a namespace); nothing when the element has no
    // such attribute, which differs from an empty value.
    std::optional<std::string> Attribute(std::string_view name) const;
    // The element children in document order; text, comments and processing instructions are skipped.
    std::vector<XmlElement> Children() const;
    // The same children one by one: the first, and the next after this one (a null handle after the last).
    XmlElement FirstChild() const;
    XmlElement NextSibling() const;

    // Sets the attribute (replacing a value it already has, in its place); the value is taken literally.
    // A character that no XML document can hold (a control character other than tab, line feed and
    // carriage return, or broken UTF-8) is stored as "?".
    void SetAttribute(std::string_view name, std::string_view value);
    // Creates an element of this name in the same document and appends it as the last child.
    XmlElement AddChild(std::string_view name);
    // Appends an element made by XmlDocument::CreateElement, not attached anywhere yet, as the last child.
    void AppendChild(XmlElement child);

    friend bool operator==(const XmlElement& a, const XmlElement& b) {
        return a.tree_ == b.tree_ && a.index_ == b.index_;
    }

private:
    friend class XmlDocument;
    friend struct XmlBuiltTree;
    XmlElement(XmlBuiltTree* tree, int index) : tree_(tree), index_(index) {}

    XmlBuiltTree* tree_ = nullptr;
    int index_ = -1;
};

// The document: inactive (no tree) until Activate, which parses the text set by SetXml or TakeXml, else
// the file named by SetFileName, else starts an empty document.
//
// Both a parsed document and one started empty live in a compact tree of the wrapper's own (names stored
// once, values back to back in one buffer, elements and attributes in two arrays), since a libxml2 tree
// costs two allocations and some 250 bytes per attribute. A parse streams through libxml2's SAX2
// interface into that tree, with no libxml2 tree in between; a parsed document is read-only. Both are
// written in blocks, each converted in one go by libxml2's encoder. The pieces are in platform/xml/: the
// tree (ElementTree.h), the parse (Parser, after the start-tag pre-scan of StartTagScan), the writing
// (Writer, SafeText) and the memory of the large arrays (BulkMemory).
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // The file that Activate reads (through platform::ReadFileBytes, with its checks and size limit);
    // setting it clears the text set by SetXml.
    void SetFileName(std::string fileName);
    const std::string& FileName() const { return fileName_; }
    // Text (the bytes of a whole file) that Activate parses instead of a file; setting it clears the
    // file name. An empty text means none.
    void SetXml(std::string bytes);
    const std::string& Xml() const { return xml_; }
    // The whole content of a file already read, of which the next Activate is the only reader: it takes
    // the text over and gives its memory back as the parser reads through it (Xml() is empty from then
    // on). Clears the file name. An empty text is an empty file, which Activate refuses as it refuses one
    // it reads itself.
    void TakeXml(std::string bytes);

    // Builds the tree: parses the text or the file, or starts an empty document with version "1.0" and
    // no encoding when neither is set. Throws XmlError when the file cannot be read, is not well-formed,
    // or carries a document type declaration; the document then stays inactive.
    void Activate();
    // Drops the tree; every handle into it is dead afterwards.
    void Deactivate();
    bool Active() const { return built_ != nullptr; }

    // The most attributes a start tag may hold when Activate parses (0: no limit). A tag with more ends
    // the parse before libxml2 reads it, since the parser's check for repeated attribute names takes
    // time that grows with the square of their number.
    void SetAttributeLimit(int limit) { attributeLimit_ = limit; }

    // Called while Activate parses, each time an element directly under the document element is
    // complete, with the document element and that element, both readable as in a finished document.
    // Once it returns, the element and all in it are dropped, so that a large file is never held whole:
    // after such a parse the document element has no children left. An exception it lets out ends the
    // parse, which then throws XmlError with its text. None (the default): the whole tree is kept.
    using ChildReader = std::function<void(const XmlElement& root, const XmlElement& child)>;
    void SetChildReader(ChildReader reader) { childReader_ = std::move(reader); }

    // The declaration's version and encoding of the active document (a parsed one gives those of its file).
    void SetVersion(std::string_view version);
    void SetEncoding(std::string_view encoding);
    std::string Version() const;
    std::string Encoding() const;

    // The number of elements in the active document.
    std::size_t ElementCount() const;
    // Room for a document to be built of so many elements and attributes with values of so many bytes.
    void Reserve(std::size_t elements, std::size_t attributes, std::size_t valueBytes);

    // The document element; throws XmlError when the document has none.
    XmlElement DocumentElement() const;
    // Makes the element the document element (replacing any earlier one). Only for a document started empty.
    void SetDocumentElement(XmlElement element);
    // Creates an element that belongs to no parent yet; append it somewhere or make it the document
    // element. One left unattached is freed with the tree. Only for a document started empty.
    XmlElement CreateElement(std::string_view name);

    // Writes a document started empty while it is built, for a large one that is made only to be saved:
    // from here on each element goes to the writer as it is made, and nothing of it is kept. Set the
    // version and encoding first; then make the document element and every element after its parent's
    // attributes, in document order. An element takes attributes until it gets a child and children
    // until an element outside it does; it cannot be read back. Anything out of that order throws
    // XmlError. SaveToString or SaveToFile then finishes the file.
    void WriteAsBuilt();

    // The file's bytes in the document's encoding (UTF-8 without one), formatted as the header says.
    std::string SaveToString() const;
    // Writes SaveToString to the file atomically: on failure the old file is untouched. Once the file is
    // written, `written` (when given) sees the bytes it holds.
    void SaveToFile(const std::string& path, const std::function<void(std::string_view)>& written = {}) const;

private:
    void RequireActive() const;

    std::unique_ptr<XmlBuiltTree> built_; // parsed (read-only) or built in memory
    std::string version_, encoding_;
    int attributeLimit_ = 0;
    bool consumeXml_ = false;
    ChildReader childReader_;
    std::string fileName_;
    std::string xml_;
};
