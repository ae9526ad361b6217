// Writing an XML document in the report file's layout: the declaration with the document's version and
// encoding, one element per line indented by one blank per level, CR LF line ends. Either the whole
// compact tree at once, or element by element while the document is built (XmlDocument::WriteAsBuilt).
//
// The markup and the escaped attribute values are put together as UTF-8 in a block of memory; each full
// block goes to the document's encoding in one go, through libxml2's output buffer and its encoder (which
// writes a numeric character reference for a character the encoding cannot hold), and on to the output.
// The bytes are those of libxml2's xmlTextWriter with indentation and a CR before every line feed.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/xml/BulkMemory.h"

struct _xmlOutputBuffer;

namespace platform::xml {

// Where the written file's bytes go: appended to a string or to bulk memory.
class ByteSink {
public:
    template <class Out>
    requires(!std::is_same_v<Out, ByteSink>) explicit ByteSink(Out& out)
        : out_(&out),
          append_([](void* o, const char* p, std::size_t n) { static_cast<Out*>(o)->append(p, n); }) {}
    void Append(const char* p, std::size_t n) const { append_(out_, p, n); }

private:
    void* out_;
    void (*append_)(void*, const char*, std::size_t);
};

// The file's bytes in the order they are written: the declaration, then start tags with their
// attributes and end tags, at the nesting depth the caller keeps (the document element at 0).
class BlockWriter {
public:
    // Writes the declaration. Throws XmlError for an encoding that libxml2 cannot write; an empty
    // version is written as "1.0", an empty encoding as none (UTF-8).
    BlockWriter(ByteSink sink, const std::string& version, const std::string& encoding);
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // "<name" on a line of its own at the depth's indentation.
    void StartTag(std::string_view name, int depth);
    // ` name="value"` with the value escaped; the value holds only characters XML can hold (SafeText).
    void Attribute(std::string_view name, std::string_view safeValue);
    // Ends the start tag of an element that gets children (">"), or of one without ("/>").
    void OpenContent();
    void EndEmpty();
    // "</name>" on a line of its own, for an element with children.
    void EndTag(std::string_view name, int depth);
    // Converts and hands on everything still held; nothing may be written afterwards.
    void Finish();

private:
    void Put(const char* p, std::size_t n) {
        if (n > static_cast<std::size_t>(limit_ - at_))
            Spill(p, n);
        else {
            std::memcpy(at_, p, n);
            at_ += n;
        }
    }
    void Put(std::string_view s) { Put(s.data(), s.size()); }
    void Put(char c) {
        if (at_ == limit_) Flush();
        *at_++ = c;
    }
    void Indent(int depth);
    void Spill(const char* p, std::size_t n);
    // Hands the block on, but for the first bytes of a character it does not hold whole.
    void Flush();
    // Hands bytes on: converted when the document has an encoding, else as they are.
    void Convert(const char* p, std::size_t n);
    [[noreturn]] void Fail() const;

    ByteSink sink_;
    _xmlOutputBuffer* converter_ = nullptr; // none: UTF-8 as it is
    bool asciiAsIs_ = false;                // the encoding writes ASCII as it is, character by character
    std::string encoding_;                  // for the error text
    std::unique_ptr<char[]> block_;
    char* at_;
    char* limit_;
    bool finished_ = false;
};

} // namespace platform::xml

struct XmlBuiltTree;

// The writer's state for XmlDocument::WriteAsBuilt: every element goes to the writer when it is made, and
// only the elements still open are kept (by number, with their names).
struct XmlStream {
    struct Open {
        int id;
        bool hasChildren;
        std::string name;
    };
    platform::xml::BulkBytes out;
    std::unique_ptr<platform::xml::BlockWriter> writer;
    std::vector<Open> open;             // outermost first
    std::vector<std::string> attrNames; // [0, attrCount): those of the innermost open element
    std::size_t attrCount = 0;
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

    [[noreturn]] static void OutOfOrder();

    bool IsOpen(int id) const;
    void Start(int id, std::string_view name);
    int AddChild(int parent, std::string_view name);
    int Create(std::string_view name);
    void SetRoot(int id);
    // A name written twice would make the file unreadable.
    void SetAttribute(int id, std::string_view name, std::string_view safeValue);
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
