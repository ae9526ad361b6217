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

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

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
    explicit XmlElement(_xmlNode* node) : node_(node) {}

    bool IsNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }

    // The element's name without a namespace prefix (its local part). The view lives as long as the
    // document does.
    std::string_view Name() const;
    // The value of the attribute of this name (without a namespace); nothing when the element has no
    // such attribute, which differs from an empty value.
    std::optional<std::string> Attribute(std::string_view name) const;
    // The element children in document order; text, comments and processing instructions are skipped.
    std::vector<XmlElement> Children() const;

    // Sets the attribute (replacing a value it already has); the value is taken literally.
    void SetAttribute(std::string_view name, std::string_view value);
    // Creates an element of this name in the same document and appends it as the last child.
    XmlElement AddChild(std::string_view name);
    // Appends an element made by XmlDocument::CreateElement as the last child.
    void AppendChild(XmlElement child);

    _xmlNode* Node() const { return node_; }
    friend bool operator==(const XmlElement& a, const XmlElement& b) { return a.node_ == b.node_; }

private:
    _xmlNode* node_ = nullptr;
};

// The document: inactive (no tree) until Activate, which parses the text set by SetXml, else the file
// named by SetFileName, else starts an empty document.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // The file that Activate reads; setting it clears the text set by SetXml.
    void SetFileName(std::string fileName);
    const std::string& FileName() const { return fileName_; }
    // Text (the bytes of a whole file) that Activate parses instead of a file; setting it clears the
    // file name. An empty text means none.
    void SetXml(std::string bytes);
    const std::string& Xml() const { return xml_; }

    // Builds the tree: parses the text or the file, or starts an empty document with version "1.0" and
    // no encoding when neither is set. Throws XmlError when the file cannot be read, is not well-formed,
    // or carries a document type declaration; the document then stays inactive.
    void Activate();
    // Drops the tree; every handle into it is dead afterwards.
    void Deactivate();
    bool Active() const { return doc_ != nullptr; }

    // The declaration's version and encoding of the active document.
    void SetVersion(std::string_view version);
    void SetEncoding(std::string_view encoding);
    std::string Version() const;
    std::string Encoding() const;

    // The document element; throws XmlError when the document has none.
    XmlElement DocumentElement() const;
    // Makes the element the document element (replacing any earlier one, which is freed).
    void SetDocumentElement(XmlElement element);
    // Creates an element that belongs to no parent yet; append it somewhere or make it the document
    // element. One left unattached is freed with the tree.
    XmlElement CreateElement(std::string_view name);

    // The file's bytes in the document's encoding (UTF-8 without one), formatted as the header says.
    std::string SaveToString() const;
    // Writes SaveToString to the file atomically: on failure the old file is untouched.
    void SaveToFile(const std::string& path) const;

private:
    void RequireActive() const;
    void FreeTree();

    _xmlDoc* doc_ = nullptr;
    std::string fileName_;
    std::string xml_;
    std::vector<_xmlNode*> created_; // elements from CreateElement, freed with the tree if unattached
};
