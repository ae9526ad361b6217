// Writing an XML document through libxml2's xmlTextWriter: the declaration with the document's version
// and encoding, one element per line indented by one blank per level, CR LF line ends. Either the whole
// compact tree at once, or element by element while the document is built (XmlDocument::WriteAsBuilt).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/BulkMemory.h"

struct _xmlTextWriter;
struct XmlBuiltTree;

// The writer's state for XmlDocument::WriteAsBuilt: every element goes to libxml2's writer when it is
// made, and only the elements still open are kept (by number; their names are indexes of the tree's).
struct XmlStream {
    struct Open {
        int id;
        bool hasChildren;
    };
    platform::xml::BulkBytes out;
    _xmlTextWriter* writer = nullptr;
    std::vector<Open> open;                    // outermost first
    std::vector<const std::string*> attrNames; // those of the innermost open element
    std::string value;                         // the attribute value being written, NUL-terminated
    std::string encoding;                      // for the error text
    int nextId = 0;
    int pendingRoot = -1; // made by CreateElement, not yet the document element
    std::string pendingName;
    bool rootStarted = false, finished = false;

    // A stream with the declaration of this version and encoding written (either may be empty: none).
    static std::unique_ptr<XmlStream> Begin(const std::string& version, const std::string& encoding);

    XmlStream() = default;
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;
    ~XmlStream();

    [[noreturn]] void Fail() const;
    [[noreturn]] static void OutOfOrder();
    void Check(int result) const {
        if (result < 0) Fail();
    }

    bool IsOpen(int id) const;
    void Start(int id, const std::string& name);
    int AddChild(int parent, const std::string& name);
    int Create(std::string_view name);
    void SetRoot(int id);
    // Names are those of the tree, which never move; a name written twice would make the file unreadable.
    void SetAttribute(int id, const std::string& name, std::string_view safeValue);
    // Ends every open element and the document; the file's bytes.
    std::string_view Finish();
};

namespace platform::xml {

// The file's bytes of the whole tree, with the declaration of this version and encoding, appended to
// `out`. Throws XmlError when the writer fails (an encoding it does not know).
void WriteTree(const XmlBuiltTree& tree, const std::string& version, const std::string& encoding,
               std::string& out);
void WriteTree(const XmlBuiltTree& tree, const std::string& version, const std::string& encoding,
               BulkBytes& out);

} // namespace platform::xml
