#include "platform/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <unordered_map>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define ZUV_BULK_MMAP 1
#else
#define ZUV_BULK_MMAP 0
#endif

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/TextFile.h"

using platform::XmlError;

namespace {

const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}
const char* C(const xmlChar* s) {
    return reinterpret_cast<const char*>(s);
}

// ---- memory for large arrays ----

// Arrays of many megabytes (the file's bytes, the compact tree's arrays, the written file) come straight
// from the system and, where it offers them, in transparent huge pages: a report of thousands of doctors
// otherwise spends a good part of its load and save in page faults. Smaller ones come from the heap.
constexpr std::size_t LargeBytes = 4u << 20;

void* AllocateBulk(std::size_t bytes) {
#if ZUV_BULK_MMAP
    if (bytes >= LargeBytes) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
        return p;
    }
#endif
    return ::operator new(bytes);
}

void FreeBulk(void* p, [[maybe_unused]] std::size_t bytes) {
#if ZUV_BULK_MMAP
    if (bytes >= LargeBytes) {
        ::munmap(p, bytes);
        return;
    }
#endif
    ::operator delete(p);
}

template <class T> struct BulkAllocator {
    using value_type = T;
    BulkAllocator() = default;
    template <class U> BulkAllocator(const BulkAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AllocateBulk(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) { FreeBulk(p, n * sizeof(T)); }
    friend bool operator==(const BulkAllocator&, const BulkAllocator&) { return true; }
};

// Bytes that grow at the end, left uninitialised until written.
class BulkBytes {
public:
    BulkBytes() = default;
    ~BulkBytes() {
        if (data_ != nullptr) FreeBulk(data_, capacity_);
    }
    BulkBytes(const BulkBytes&) = delete;
    BulkBytes& operator=(const BulkBytes&) = delete;

    void reserve(std::size_t capacity) {
        if (capacity <= capacity_) return;
#if ZUV_BULK_MMAP && defined(MREMAP_MAYMOVE)
        // The kernel moves the pages instead of copying them: the old and the new block are never both
        // in memory.
        if (capacity_ >= LargeBytes) {
            void* p = ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
            if (p == MAP_FAILED) throw std::bad_alloc();
            data_ = static_cast<char*>(p);
            capacity_ = capacity;
            return;
        }
#endif
        char* grown = static_cast<char*>(AllocateBulk(capacity));
        if (size_ > 0) std::memcpy(grown, data_, size_);
        if (data_ != nullptr) FreeBulk(data_, capacity_);
        data_ = grown;
        capacity_ = capacity;
    }
    void append(const char* p, std::size_t n) {
        if (size_ + n > capacity_) reserve(std::max(capacity_ * 2, size_ + n + 4096));
        std::memcpy(data_ + size_, p, n);
        size_ += n;
    }
    // Room for at least n more bytes at the end, which `grow` then counts as written.
    char* room(std::size_t n) {
        if (size_ + n > capacity_) reserve(std::max(capacity_ * 2, size_ + n));
        return data_ + size_;
    }
    void grow(std::size_t n) {
        size_ += n;
    }
    std::string_view view() const {
        return {data_, size_};
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
};

// Nothing outside the file itself is ever loaded: not a DTD, not an external entity, not over the network.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

#ifdef _WIN32
// libxml2 is built without iconv for Windows and has no Windows-1250 of its own: a report in it is read
// through the compiled-in table. Nothing is ever written in it, so there is no output side.
int Cp1250ToUtf8Input(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    int i = 0, o = 0;
    for (; i < *inlen; ++i) {
        const unsigned cp = codepage::Cp1250CodePoint(in[i]);
        const int need = cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
        if (o + need > *outlen) break;
        if (need == 1) {
            out[o++] = static_cast<unsigned char>(cp);
        } else if (need == 2) {
            out[o++] = static_cast<unsigned char>(0xC0 | (cp >> 6));
            out[o++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else {
            out[o++] = static_cast<unsigned char>(0xE0 | (cp >> 12));
            out[o++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            out[o++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        }
    }
    *inlen = i;
    *outlen = o;
    return o;
}
#endif

void InitLibxml() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseExternalEntity);
#ifdef _WIN32
        if (xmlFindCharEncodingHandler("WINDOWS-1250") == nullptr)
            xmlNewCharEncodingHandler("WINDOWS-1250", Cp1250ToUtf8Input, nullptr);
#endif
    });
}

void ReadWholeFile(const std::string& path, BulkBytes& bytes) {
#ifdef _WIN32
    std::string all;
    try {
        all = platform::ReadFileBytes(path);
    } catch (const platform::FileError& e) {
        throw XmlError(e.what());
    }
    bytes.append(all.data(), all.size());
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw XmlError("A fájl nem nyitható meg: " + path + ": " + std::strerror(errno));
    struct stat st {};
    // Read straight into a buffer of the file's size; a file that grows meanwhile is read on.
    bytes.reserve(::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 65536);
    while (true) {
        char* room = bytes.room(65536);
        const ssize_t n = ::read(fd, room, 65536);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw XmlError("A fájl nem olvasható: " + path + ": " + std::strerror(err));
        }
        if (n == 0) break;
        bytes.grow(static_cast<std::size_t>(n));
    }
    ::close(fd);
#endif
}

bool HasByteOrderMark(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

// Some faults (a failed encoding conversion) are also told to the process-wide error channel; the parse
// reports them through its own error, so that channel is kept quiet while parsing.
void Silent(void*, const char*, ...) {}

class QuietGenericErrors {
public:
    QuietGenericErrors() : handler_(xmlGenericError), context_(xmlGenericErrorContext) {
        xmlSetGenericErrorFunc(nullptr, Silent);
    }
    ~QuietGenericErrors() { xmlSetGenericErrorFunc(context_, handler_); }
    QuietGenericErrors(const QuietGenericErrors&) = delete;
    QuietGenericErrors& operator=(const QuietGenericErrors&) = delete;

private:
    xmlGenericErrorFunc handler_;
    void* context_;
};

// Length of the valid UTF-8 sequence at s[i] of a character that XML 1.0 can hold, or 0.
std::size_t XmlCharLength(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') ? 1 : 0;
    std::size_t n;
    char32_t cp;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, cp = c & 0x07;
    else
        return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return 0;
    return n;
}

// The text with every character that an XML 1.0 document cannot hold at all (control characters other
// than tab, line feed and carriage return, broken UTF-8) replaced by "?", so that a written file always
// reads back.
std::string XmlSafe(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = XmlCharLength(s, i);
        if (n == 0) {
            out += '?';
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

bool IsXmlSafe(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = XmlCharLength(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Output sink of the writer: appends to a string and turns every line feed into CR LF. Line breaks
// inside attribute values are written as character references, so every raw line feed is a line end.
template <class Out> int AppendWithCrLf(void* context, const char* buffer, int len) {
    auto& out = *static_cast<Out*>(context);
    const char* p = buffer;
    const char* end = buffer + len;
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (lf == nullptr) {
            out.append(p, static_cast<std::size_t>(end - p));
            break;
        }
        out.append(p, static_cast<std::size_t>(lf - p));
        out.append("\r\n", 2);
        p = lf + 1;
    }
    return len;
}

[[noreturn]] void ReadOnly() {
    throw XmlError("A beolvasott XML dokumentum nem módosítható.");
}

} // namespace

// ---- a document written while it is built ----

// The writer's state for XmlDocument::WriteAsBuilt: every element goes to libxml2's writer when it is
// made, and only the elements still open are kept (by number; their names are indexes of the tree's).
struct XmlStream {
    struct Open {
        int id;
        bool hasChildren;
    };
    BulkBytes out;
    xmlTextWriterPtr writer = nullptr;
    std::vector<Open> open;                    // outermost first
    std::vector<const std::string*> attrNames; // those of the innermost open element
    std::string value;                         // the attribute value being written, NUL-terminated
    std::string encoding;                      // for the error text
    int nextId = 0;
    int pendingRoot = -1; // made by CreateElement, not yet the document element
    std::string pendingName;
    bool rootStarted = false, finished = false;

    XmlStream() = default;
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;
    ~XmlStream() {
        if (writer != nullptr) xmlFreeTextWriter(writer);
    }

    [[noreturn]] void Fail() const {
        throw XmlError("Hiba történt az XML dokumentum kiírása közben" +
                       (encoding.empty() ? std::string(".") : " (kódolás: " + encoding + ")."));
    }
    [[noreturn]] static void OutOfOrder() {
        throw XmlError("Az XML dokumentum elemei csak a kiírás sorrendjében készülhetnek.");
    }
    void Check(int result) const {
        if (result < 0) Fail();
    }

    bool IsOpen(int id) const {
        for (const Open& o : open)
            if (o.id == id) return true;
        return false;
    }
    void Start(int id, const std::string& name) {
        Check(xmlTextWriterStartElement(writer, X(name.c_str())));
        open.push_back({id, false});
        attrNames.clear();
    }
    int AddChild(int parent, const std::string& name) {
        if (finished || !IsOpen(parent)) OutOfOrder();
        // The elements made after the parent's (its earlier children) are complete.
        while (open.back().id != parent) {
            Check(xmlTextWriterEndElement(writer));
            open.pop_back();
        }
        open.back().hasChildren = true;
        const int id = nextId++;
        Start(id, name);
        return id;
    }
    int Create(std::string_view name) {
        if (finished || rootStarted || pendingRoot >= 0) OutOfOrder();
        pendingRoot = nextId++;
        pendingName = name;
        return pendingRoot;
    }
    void SetRoot(int id) {
        if (finished || rootStarted || id != pendingRoot) OutOfOrder();
        Start(id, pendingName);
        rootStarted = true;
        pendingRoot = -1;
    }
    // Names are those of the tree, which never move; a name written twice would make the file unreadable.
    void SetAttribute(int id, const std::string& name, std::string_view safeValue) {
        if (finished || open.empty() || open.back().id != id || open.back().hasChildren) OutOfOrder();
        for (const std::string* n : attrNames)
            if (n == &name) OutOfOrder();
        attrNames.push_back(&name);
        value.assign(safeValue);
        Check(xmlTextWriterWriteAttribute(writer, X(name.c_str()), X(value.c_str())));
    }
    std::string_view Finish() {
        if (!finished) {
            while (!open.empty()) {
                Check(xmlTextWriterEndElement(writer));
                open.pop_back();
            }
            Check(xmlTextWriterEndDocument(writer));
            xmlFreeTextWriter(writer); // writes out what it still holds
            writer = nullptr;
            finished = true;
        }
        return out.view();
    }
};

// ---- the tree of a document built in memory ----

// Elements and attributes in two arrays, linked by index; every value is a NUL-terminated piece of one
// text buffer. Names repeat endlessly, so each is stored once, where it never moves.
struct XmlBuiltTree {
    using Offset = std::uint32_t; // 4 GiB of values is far beyond any report
    struct Attr {
        std::uint32_t name; // index into names
        Offset value;       // into text
        int next = -1;
    };
    struct Node {
        std::uint32_t name;
        int firstAttr = -1, lastAttr = -1;
        int firstChild = -1, lastChild = -1, next = -1, parent = -1;
    };

    std::vector<char, BulkAllocator<char>> text;
    std::vector<Node, BulkAllocator<Node>> nodes;
    std::vector<Attr, BulkAllocator<Attr>> attrs;
    // The names stored so far (a deque, so that a name never moves), and their indexes.
    std::deque<std::string> names;
    std::unordered_map<std::string_view, std::uint32_t> nameIndex;
    int root = -1;
    bool readOnly = false;             // a parsed document
    std::unique_ptr<XmlStream> stream; // written as built: no elements are kept here

    XmlElement Element(int index) { return XmlElement(this, index); }
    const char* ValueAt(Offset offset) const { return text.data() + offset; }
    const std::string& NameOf(std::uint32_t name) const { return names[name]; }

    Offset Store(std::string_view s) {
        if (text.size() + s.size() + 1 > std::numeric_limits<Offset>::max())
            throw XmlError("Az XML dokumentum túl nagy.");
        const auto offset = static_cast<Offset>(text.size());
        text.insert(text.end(), s.begin(), s.end());
        text.push_back('\0');
        return offset;
    }
    std::uint32_t Name(std::string_view s) {
        const auto found = nameIndex.find(s);
        if (found != nameIndex.end()) return found->second;
        const auto index = static_cast<std::uint32_t>(names.size());
        nameIndex.emplace(names.emplace_back(s), index);
        return index;
    }
    int NewNode(std::string_view name) { return NewNode(Name(name)); }
    int NewNode(std::uint32_t name) {
        Node n;
        n.name = name;
        nodes.push_back(n);
        return static_cast<int>(nodes.size()) - 1;
    }
    void Append(int parent, int child) {
        Node& p = nodes[static_cast<std::size_t>(parent)];
        if (p.lastChild < 0)
            p.firstChild = child;
        else
            nodes[static_cast<std::size_t>(p.lastChild)].next = child;
        p.lastChild = child;
        nodes[static_cast<std::size_t>(child)].parent = parent;
    }
    int FindAttr(int node, std::string_view name) const {
        for (int a = nodes[static_cast<std::size_t>(node)].firstAttr; a >= 0;
             a = attrs[static_cast<std::size_t>(a)].next)
            if (name == NameOf(attrs[static_cast<std::size_t>(a)].name)) return a;
        return -1;
    }
    void SetAttr(int node, std::string_view name, std::string_view value) {
        const std::uint32_t stored = Name(name);
        Node& n = nodes[static_cast<std::size_t>(node)];
        for (int a = n.firstAttr; a >= 0; a = attrs[static_cast<std::size_t>(a)].next)
            if (attrs[static_cast<std::size_t>(a)].name == stored) {
                attrs[static_cast<std::size_t>(a)].value = Store(value);
                return;
            }
        AppendAttr(node, stored, value);
    }
    // Adds the attribute after the element's others, without looking for one of the same name.
    void AppendAttr(int node, std::uint32_t name, std::string_view value) {
        attrs.push_back({name, Store(value), -1});
        const int index = static_cast<int>(attrs.size()) - 1;
        Node& n = nodes[static_cast<std::size_t>(node)];
        if (n.lastAttr < 0)
            n.firstAttr = index;
        else
            attrs[static_cast<std::size_t>(n.lastAttr)].next = index;
        n.lastAttr = index;
    }
};

// ---- reading: libxml2's SAX2 parser straight into the compact tree ----

namespace {

// ---- the count of attributes per start tag, ahead of the parser ----

// Follows the markup of a text in UTF-8 (or any encoding that writes markup characters as single ASCII
// bytes, which they never are part of otherwise) and counts the attributes of each start tag: the
// equals signs outside quoted values. Comments, processing instructions, CDATA sections and end tags
// are passed over. At "<!" that opens neither a comment nor a CDATA section (a document type
// declaration, which the parse refuses right there, or an error) it stops: the parser never gets past
// it. Fed in pieces of any size.
class StartTagCounter {
public:
    explicit StartTagCounter(int limit) : limit_(limit) {}

    // False once a start tag holds more attributes than the limit.
    bool Feed(const char* p, std::size_t n) {
        const char* const end = p + n;
        while (p < end && state_ != State::Done) {
            if (state_ == State::Text) {
                p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
                if (p == nullptr) return true;
                ++p;
                state_ = State::Open;
                continue;
            }
            const char c = *p++;
            switch (state_) {
            case State::Open: // after "<"
                if (c == '!')
                    state_ = State::Bang, matched_ = 0;
                else if (c == '?')
                    state_ = State::Pi;
                else if (c == '/')
                    state_ = State::EndTag;
                else
                    state_ = State::StartTag, count_ = 0, quote_ = 0;
                break;
            case State::Bang: { // after "<!": "--" or "[CDATA[" follows, or nothing of ours
                static constexpr std::string_view cdata = "[CDATA[";
                if (matched_ == 0 && c == '-')
                    state_ = State::CommentOpen;
                else if (cdata[matched_] == c)
                    state_ = ++matched_ == cdata.size() ? State::Cdata : State::Bang;
                else
                    state_ = State::Done;
                break;
            }
            case State::CommentOpen:
                state_ = c == '-' ? State::Comment : State::Done;
                matched_ = 0;
                break;
            case State::Comment: // until "-->"
                if (c == '-')
                    ++matched_;
                else if (c == '>' && matched_ >= 2)
                    state_ = State::Text;
                else
                    matched_ = 0;
                break;
            case State::Pi: // until "?>"
                if (c == '>' && last_ == '?') state_ = State::Text;
                break;
            case State::Cdata: // until "]]>"
                if (c == ']')
                    ++matched_;
                else if (c == '>' && matched_ >= 2)
                    state_ = State::Text;
                else
                    matched_ = 0;
                break;
            case State::EndTag:
                if (c == '>') state_ = State::Text;
                break;
            case State::StartTag:
                if (quote_ != 0) {
                    if (c == quote_) quote_ = 0;
                } else if (c == '"' || c == '\'') {
                    quote_ = c;
                } else if (c == '=') {
                    if (++count_ > limit_) return false;
                } else if (c == '>') {
                    state_ = State::Text;
                }
                break;
            case State::Text:
            case State::Done:
                break;
            }
            last_ = c;
        }
        return true;
    }

private:
    enum class State { Text, Open, Bang, CommentOpen, Comment, Pi, Cdata, EndTag, StartTag, Done };
    int limit_;
    State state_ = State::Text;
    std::size_t matched_ = 0;
    int count_ = 0;
    char quote_ = 0, last_ = 0;
};

// The encoding named in the XML declaration at the start of ASCII-compatible bytes, or "".
std::string DeclaredEncoding(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (!bytes.starts_with("<?xml")) return "";
    bytes = bytes.substr(0, bytes.find("?>"));
    const std::size_t at = bytes.find("encoding");
    if (at == std::string_view::npos) return "";
    std::size_t i = bytes.find_first_of("\"'", at);
    if (i == std::string_view::npos) return "";
    const std::size_t close = bytes.find(bytes[i], i + 1);
    if (close == std::string_view::npos) return "";
    return std::string(bytes.substr(i + 1, close - i - 1));
}

// Encodings that write every markup character as its ASCII byte and use those bytes for nothing else.
// A file labelled UTF-16 without a byte-order mark is read by libxml2 as the UTF-8 it then must be.
bool AsciiCompatible(std::string name) {
    std::string key;
    for (const char c : name)
        if (c != '-' && c != '_') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* prefix :
         {"UTF8", "UTF16", "ISO8859", "ISOLATIN", "LATIN", "USASCII", "ASCII", "WINDOWS125", "CP125"})
        if (key.starts_with(prefix)) return true;
    return key.empty();
}

[[noreturn]] void CrowdedStartTag(int limit) {
    throw XmlError("A fájl egyik elemének több mint " + std::to_string(limit) +
                   " attribútuma van, ilyen elem a jelentésfájlban nem lehet.");
}

// Refuses the bytes when a start tag holds more attributes than the limit, in time linear in their
// size. Text in an encoding that is not ASCII-compatible (UTF-16 and the like) is counted in UTF-8, as
// libxml2's own converter for that encoding gives it; text it cannot convert is counted up to there,
// where the parse fails too.
void RefuseCrowdedStartTags(std::string_view bytes, int limit) {
    StartTagCounter counter(limit);
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    const xmlCharEncoding detected =
        bytes.size() >= 4 ? xmlDetectCharEncoding(raw, 4) : XML_CHAR_ENCODING_NONE;
    xmlCharEncodingHandlerPtr handler = nullptr;
    if (detected == XML_CHAR_ENCODING_NONE || detected == XML_CHAR_ENCODING_UTF8) {
        const std::string declared = HasByteOrderMark(bytes) ? "" : DeclaredEncoding(bytes);
        if (!AsciiCompatible(declared)) handler = xmlFindCharEncodingHandler(declared.c_str());
    } else {
        handler = xmlGetCharEncodingHandler(detected);
    }
    if (handler == nullptr) {
        if (!counter.Feed(bytes.data(), bytes.size())) CrowdedStartTag(limit);
        return;
    }
    xmlBufferPtr in = xmlBufferCreate();
    xmlBufferPtr out = xmlBufferCreate();
    bool crowded = false;
    constexpr std::size_t piece = 64 * 1024;
    for (std::size_t at = 0; at < bytes.size() && !crowded;) {
        const std::size_t n = std::min(piece, bytes.size() - at);
        if (in == nullptr || out == nullptr || xmlBufferAdd(in, raw + at, static_cast<int>(n)) != 0) break;
        at += n;
        bool broken = false;
        // The converter may stop short of the piece's end; what it leaves is taken with the next piece.
        while (xmlBufferLength(in) > 0 && !crowded) {
            const int before = xmlBufferLength(in);
            broken = xmlCharEncInFunc(handler, out, in) == -2;
            crowded = !counter.Feed(reinterpret_cast<const char*>(xmlBufferContent(out)),
                                    static_cast<std::size_t>(xmlBufferLength(out)));
            xmlBufferEmpty(out);
            if (broken || xmlBufferLength(in) == before) break;
        }
        if (broken) break; // the parse stops there too
    }
    xmlBufferFree(in);
    xmlBufferFree(out);
    xmlCharEncCloseFunc(handler);
    if (crowded) CrowdedStartTag(limit);
}

// What one parse builds and reports back through the context's callbacks.
struct ParseState {
    XmlBuiltTree* tree = nullptr;
    int current = -1; // the element whose content is being read
    // The parser hands out names from its dictionary, the same pointer for the same name each time.
    std::unordered_map<const xmlChar*, std::uint32_t> names;
    std::string value; // scratch for a value holding "&#38;"
    bool doctype = false;
    bool failed = false; // the tree could not take more (memory, size)
    std::string fault;   // the first fatal error, as the parser describes it
    // Given: each element under the document element goes to it once complete, and then from the tree.
    const XmlDocument::ChildReader* childReader = nullptr;
    // The tree's sizes where the element under the document element being read began.
    std::size_t childNodes = 0, childAttrs = 0, childText = 0;
};

ParseState& StateOf(void* ctx) {
    return *static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
}

void OnParseError(void* ctx, xmlErrorPtr error) {
    ParseState& state = StateOf(ctx);
    if (error == nullptr || error->level != XML_ERR_FATAL || !state.fault.empty()) return;
    std::string message = error->message ? error->message : "XML error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    state.fault =
        message + " (sor: " + std::to_string(error->line) + ", oszlop: " + std::to_string(error->int2) + ")";
}

// The report format has no document type declaration; one in the file stops the parse before its
// internal subset (and any entity declared there) is read.
void OnDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    StateOf(ctx).doctype = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
}

// The stored name of an element or attribute. A prefix bound to a namespace is dropped (the local part
// stays); an unbound one stays part of the name, as libxml2's own tree keeps it.
std::uint32_t NameOf(ParseState& state, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri) {
    if (prefix != nullptr && uri == nullptr) return state.tree->Name(std::string(C(prefix)) + ":" + C(local));
    const auto found = state.names.find(local);
    if (found != state.names.end()) return found->second;
    const std::uint32_t name = state.tree->Name(C(local));
    state.names.emplace(local, name);
    return name;
}

// Without entity substitution the parser passes every "&" of an attribute value on as "&#38;" (its own
// tree builder turns it back); all other references arrive resolved.
std::string_view AttributeValue(ParseState& state, const xmlChar* begin, const xmlChar* end) {
    const std::string_view raw(C(begin), static_cast<std::size_t>(end - begin));
    if (raw.find('&') == std::string_view::npos) return raw;
    state.value.clear();
    for (std::size_t i = 0; i < raw.size();) {
        if (raw.compare(i, 5, "&#38;") == 0) {
            state.value += '&';
            i += 5;
        } else {
            state.value += raw[i++];
        }
    }
    return state.value;
}

void OnStartElement(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri, int,
                    const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    ParseState& state = StateOf(ctx);
    if (state.failed) return;
    try {
        XmlBuiltTree& tree = *state.tree;
        if (state.current >= 0 && state.current == tree.root) {
            state.childNodes = tree.nodes.size();
            state.childAttrs = tree.attrs.size();
            state.childText = tree.text.size();
        }
        const int node = tree.NewNode(NameOf(state, local, prefix, uri));
        if (state.current >= 0)
            tree.Append(state.current, node);
        else
            tree.root = node;
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar* const* a = attributes + 5 * i;     // local name, prefix, URI, value, value end
            if (a[1] != nullptr && a[2] != nullptr) continue; // in a namespace: another attribute
            tree.AppendAttr(node, NameOf(state, a[0], a[1], a[2]), AttributeValue(state, a[3], a[4]));
        }
        state.current = node;
    } catch (const std::exception& e) {
        state.failed = true;
        if (state.fault.empty()) state.fault = e.what();
        xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
    }
}

void OnEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    ParseState& state = StateOf(ctx);
    if (state.failed || state.current < 0) return;
    XmlBuiltTree& tree = *state.tree;
    const int ended = state.current;
    state.current = tree.nodes[static_cast<std::size_t>(ended)].parent;
    if (state.childReader == nullptr || state.current < 0 || state.current != tree.root) return;
    try {
        (*state.childReader)(tree.Element(tree.root), tree.Element(ended));
    } catch (const std::exception& e) {
        state.failed = true;
        state.fault = e.what();
        xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
        return;
    }
    // The element was the last thing made: it and all in it are the ends of the arrays.
    tree.nodes.resize(state.childNodes);
    tree.attrs.resize(state.childAttrs);
    tree.text.resize(state.childText);
    XmlBuiltTree::Node& root = tree.nodes[static_cast<std::size_t>(tree.root)];
    root.firstChild = root.lastChild = -1;
}

std::string TextOf(const xmlChar* s) {
    return s != nullptr ? C(s) : "";
}

// The unread rest of the bytes being parsed.
struct ByteReader {
    const char* next;
    std::size_t left;
    // The start of the bytes read but not yet given back to the system; null when they are kept.
    const char* kept = nullptr;
};

int ReadBytes(void* context, char* buffer, int len) {
    auto& reader = *static_cast<ByteReader*>(context);
    const std::size_t n = std::min(reader.left, static_cast<std::size_t>(std::max(len, 0)));
    std::memcpy(buffer, reader.next, n);
    reader.next += n;
    reader.left -= n;
#if ZUV_BULK_MMAP && defined(MADV_DONTNEED)
    // The parser has its own copy of what it read: the whole pages behind go back, a megabyte at a time.
    if (reader.kept != nullptr) {
        static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(reader.kept) + page - 1) & ~(page - 1);
        const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(reader.next) & ~(page - 1);
        if (to >= from + (1u << 20)) {
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
            reader.kept = reinterpret_cast<const char*>(to);
        }
    }
#endif
    return static_cast<int>(n);
}

// Parses the bytes into a new read-only compact tree. Only elements and their attributes are kept: text,
// comments, processing instructions and blank runs are passed over by the parser without a callback.
// With `consume` the bytes are read once and their memory given back on the way: their content is lost.
std::unique_ptr<XmlBuiltTree> Parse(std::string_view bytes, std::string& version, std::string& encoding,
                                    int attributeLimit, const XmlDocument::ChildReader& childReader,
                                    bool consume) {
    if (bytes.empty()) throw XmlError("A fájl üres.");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw XmlError("A fájl túl nagy.");
    const QuietGenericErrors quiet;
    if (attributeLimit > 0) RefuseCrowdedStartTags(bytes, attributeLimit);
    // The parser reads the bytes piece by piece, as from a file: given them in memory it would take a
    // copy of them all and decode that whole copy at once, three times the file's size held together.
    ByteReader reader{bytes.data(), bytes.size(), consume ? bytes.data() : nullptr};
    xmlParserCtxtPtr ctxt =
        xmlCreateIOParserCtxt(nullptr, nullptr, ReadBytes, nullptr, &reader, XML_CHAR_ENCODING_NONE);
    if (ctxt == nullptr) throw std::bad_alloc();
    // No XML_PARSE_NOENT, XML_PARSE_DTDLOAD or XML_PARSE_HUGE: entities stay unexpanded, no DTD is read,
    // and the parser's size and depth limits hold.
    int options = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT;
    // A byte-order mark decides the encoding: an editor that saves the file as UTF-8 or UTF-16 with a mark
    // keeps the old declaration, and taking that at its word would garble every accented letter.
    if (HasByteOrderMark(bytes)) options |= XML_PARSE_IGNORE_ENC;
    xmlCtxtUseOptions(ctxt, options);
    auto tree = std::make_unique<XmlBuiltTree>();
    tree->readOnly = true;
    // Room for a report's usual density (some 60 bytes an element, three attributes each), so that the
    // arrays seldom move while they fill; a file of other content grows them as needed.
    tree->nodes.reserve(bytes.size() / 48);
    tree->attrs.reserve(bytes.size() / 16);
    tree->text.reserve(bytes.size() / 2);
    ParseState state;
    state.tree = tree.get();
    if (childReader) state.childReader = &childReader;
    ctxt->_private = &state;
    // libxml2's document start and end keep the declaration's version and encoding in a bare document;
    // every other callback that would build its tree is replaced or left out.
    xmlSAXHandler* sax = ctxt->sax;
    sax->serror = OnParseError;
    sax->internalSubset = OnDoctype;
    sax->startElementNs = OnStartElement;
    sax->endElementNs = OnEndElement;
    sax->startElement = nullptr;
    sax->endElement = nullptr;
    sax->characters = nullptr;
    sax->ignorableWhitespace = nullptr;
    sax->cdataBlock = nullptr;
    sax->comment = nullptr;
    sax->processingInstruction = nullptr;
    sax->reference = nullptr;
    xmlParseDocument(ctxt);
    xmlDocPtr doc = ctxt->myDoc;
    const bool wellFormed = ctxt->wellFormed != 0;
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
    if (doc != nullptr) {
        version = TextOf(doc->version);
        encoding = TextOf(doc->encoding);
        xmlFreeDoc(doc);
    }
    if (state.doctype)
        throw XmlError("A fájl dokumentumtípus-deklarációt (DOCTYPE) tartalmaz, ilyen a jelentésfájlban "
                       "nem lehet.");
    if (state.failed || !wellFormed || tree->root < 0)
        throw XmlError(state.fault.empty() ? std::string("A fájl nem jól formált XML dokumentum.")
                                           : state.fault);
    return tree;
}

} // namespace

// ---- XmlElement ----

std::string_view XmlElement::Name() const {
    if (tree_->stream) XmlStream::OutOfOrder();
    return tree_->NameOf(tree_->nodes[static_cast<std::size_t>(index_)].name);
}

std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
    if (tree_->stream) XmlStream::OutOfOrder();
    const int a = tree_->FindAttr(index_, name);
    if (a < 0) return std::nullopt;
    return std::string(tree_->ValueAt(tree_->attrs[static_cast<std::size_t>(a)].value));
}

std::vector<XmlElement> XmlElement::Children() const {
    if (tree_->stream) XmlStream::OutOfOrder();
    std::vector<XmlElement> children;
    for (int c = tree_->nodes[static_cast<std::size_t>(index_)].firstChild; c >= 0;
         c = tree_->nodes[static_cast<std::size_t>(c)].next)
        children.push_back(XmlElement(tree_, c));
    return children;
}

XmlElement XmlElement::FirstChild() const {
    if (tree_->stream) XmlStream::OutOfOrder();
    const int c = tree_->nodes[static_cast<std::size_t>(index_)].firstChild;
    return c < 0 ? XmlElement() : XmlElement(tree_, c);
}

XmlElement XmlElement::NextSibling() const {
    if (tree_->stream) XmlStream::OutOfOrder();
    const int c = tree_->nodes[static_cast<std::size_t>(index_)].next;
    return c < 0 ? XmlElement() : XmlElement(tree_, c);
}

void XmlElement::SetAttribute(std::string_view name, std::string_view value) {
    if (tree_->readOnly) ReadOnly();
    if (tree_->stream) {
        const std::string& stored = tree_->NameOf(tree_->Name(name));
        if (IsXmlSafe(value))
            tree_->stream->SetAttribute(index_, stored, value);
        else
            tree_->stream->SetAttribute(index_, stored, XmlSafe(value));
        return;
    }
    if (IsXmlSafe(value))
        tree_->SetAttr(index_, name, value);
    else
        tree_->SetAttr(index_, name, XmlSafe(value));
}

XmlElement XmlElement::AddChild(std::string_view name) {
    if (tree_->readOnly) ReadOnly();
    if (tree_->stream)
        return XmlElement(tree_, tree_->stream->AddChild(index_, tree_->NameOf(tree_->Name(name))));
    const int child = tree_->NewNode(name);
    tree_->Append(index_, child);
    return XmlElement(tree_, child);
}

void XmlElement::AppendChild(XmlElement child) {
    if (tree_->readOnly) ReadOnly();
    if (tree_->stream) XmlStream::OutOfOrder();
    if (child.tree_ != tree_ || child.index_ < 0 ||
        tree_->nodes[static_cast<std::size_t>(child.index_)].parent >= 0 || child.index_ == tree_->root ||
        child.index_ == index_)
        throw XmlError("Az elem nem fűzhető ide.");
    // Not under the child itself: that would make a loop.
    for (int a = index_; a >= 0; a = tree_->nodes[static_cast<std::size_t>(a)].parent)
        if (a == child.index_) throw XmlError("Az elem nem fűzhető ide.");
    tree_->Append(index_, child.index_);
}

// ---- XmlDocument ----

XmlDocument::XmlDocument() {
    InitLibxml();
}

XmlDocument::~XmlDocument() {
    Deactivate();
}

void XmlDocument::SetFileName(std::string fileName) {
    fileName_ = std::move(fileName);
    consumeXml_ = false;
    if (!fileName_.empty()) std::string().swap(xml_); // the memory too: a file's bytes can be many megabytes
}

void XmlDocument::TakeXml(std::string bytes) {
    SetXml(std::move(bytes));
    consumeXml_ = !xml_.empty();
}

void XmlDocument::SetXml(std::string bytes) {
    consumeXml_ = false;
    if (bytes.empty())
        std::string().swap(xml_);
    else
        xml_ = std::move(bytes);
    if (!xml_.empty()) fileName_.clear();
}

void XmlDocument::Activate() {
    if (Active()) return;
    if (!xml_.empty()) {
        if (consumeXml_) {
            std::string bytes = std::move(xml_);
            std::string().swap(xml_);
            consumeXml_ = false;
            built_ = Parse(bytes, version_, encoding_, attributeLimit_, childReader_, true);
        } else {
            built_ = Parse(xml_, version_, encoding_, attributeLimit_, childReader_, false);
        }
    } else if (!fileName_.empty()) {
        BulkBytes bytes;
        ReadWholeFile(fileName_, bytes);
        built_ = Parse(bytes.view(), version_, encoding_, attributeLimit_, childReader_, true);
    } else {
        built_ = std::make_unique<XmlBuiltTree>();
        version_ = "1.0";
        encoding_.clear();
    }
}

void XmlDocument::Deactivate() {
    built_.reset();
}

void XmlDocument::RequireActive() const {
    if (!Active()) throw XmlError("Az XML dokumentum nincs megnyitva.");
}

void XmlDocument::SetVersion(std::string_view version) {
    RequireActive();
    if (built_->readOnly) ReadOnly();
    if (built_->stream) XmlStream::OutOfOrder(); // the declaration is written
    version_ = version;
}

void XmlDocument::SetEncoding(std::string_view encoding) {
    RequireActive();
    if (built_->readOnly) ReadOnly();
    if (built_->stream) XmlStream::OutOfOrder();
    encoding_ = encoding;
}

std::string XmlDocument::Version() const {
    RequireActive();
    return version_;
}

std::string XmlDocument::Encoding() const {
    RequireActive();
    return encoding_;
}

std::size_t XmlDocument::ElementCount() const {
    RequireActive();
    if (built_->stream) return static_cast<std::size_t>(built_->stream->nextId);
    return built_->nodes.size();
}

void XmlDocument::Reserve(std::size_t elements, std::size_t attributes, std::size_t valueBytes) {
    RequireActive();
    if (built_->stream) {
        // The written file: the values, the markup and indentation around them, the names.
        built_->stream->out.reserve(valueBytes + elements * 32 + attributes * 8 + 256);
        return;
    }
    built_->nodes.reserve(elements);
    built_->attrs.reserve(attributes);
    built_->text.reserve(valueBytes);
}

XmlElement XmlDocument::DocumentElement() const {
    RequireActive();
    if (built_->stream) {
        if (built_->stream->open.empty()) XmlStream::OutOfOrder();
        return XmlElement(built_.get(), built_->stream->open.front().id);
    }
    if (built_->root < 0) throw XmlError("Az XML dokumentumnak nincs gyökéreleme.");
    return XmlElement(built_.get(), built_->root);
}

void XmlDocument::SetDocumentElement(XmlElement element) {
    RequireActive();
    if (built_->readOnly) ReadOnly();
    if (built_->stream) {
        if (element.tree_ != built_.get()) throw XmlError("Az elem nem lehet a dokumentum gyökéreleme.");
        built_->stream->SetRoot(element.index_);
        return;
    }
    if (element.tree_ != built_.get() || element.index_ < 0 ||
        built_->nodes[static_cast<std::size_t>(element.index_)].parent >= 0)
        throw XmlError("Az elem nem lehet a dokumentum gyökéreleme.");
    built_->root = element.index_;
}

XmlElement XmlDocument::CreateElement(std::string_view name) {
    RequireActive();
    if (built_->readOnly) ReadOnly();
    if (built_->stream) return XmlElement(built_.get(), built_->stream->Create(name));
    return XmlElement(built_.get(), built_->NewNode(name));
}

void XmlDocument::WriteAsBuilt() {
    RequireActive();
    if (built_->readOnly) ReadOnly();
    if (built_->stream || built_->root >= 0 || !built_->nodes.empty()) XmlStream::OutOfOrder();
    auto stream = std::make_unique<XmlStream>();
    stream->encoding = encoding_;
    xmlOutputBufferPtr buffer =
        xmlOutputBufferCreateIO(AppendWithCrLf<BulkBytes>, nullptr, &stream->out, nullptr);
    if (buffer == nullptr) throw std::bad_alloc();
    stream->writer = xmlNewTextWriter(buffer); // owns the buffer from here on
    if (stream->writer == nullptr) {
        xmlOutputBufferClose(buffer);
        throw std::bad_alloc();
    }
    stream->Check(xmlTextWriterSetIndent(stream->writer, 1));
    stream->Check(xmlTextWriterSetIndentString(stream->writer, X(" ")));
    stream->Check(xmlTextWriterStartDocument(stream->writer, version_.empty() ? nullptr : version_.c_str(),
                                             encoding_.empty() ? nullptr : encoding_.c_str(), nullptr));
    built_->stream = std::move(stream);
}

bool XmlDocument::WriteElement(_xmlTextWriter* w, const XmlElement& e) {
    const XmlBuiltTree* tree = e.tree_;
    const XmlBuiltTree::Node& n = tree->nodes[static_cast<std::size_t>(e.index_)];
    if (xmlTextWriterStartElement(w, X(tree->NameOf(n.name).c_str())) < 0) return false;
    for (int a = n.firstAttr; a >= 0; a = tree->attrs[static_cast<std::size_t>(a)].next) {
        const XmlBuiltTree::Attr& attr = tree->attrs[static_cast<std::size_t>(a)];
        if (xmlTextWriterWriteAttribute(w, X(tree->NameOf(attr.name).c_str()), X(tree->ValueAt(attr.value))) <
            0)
            return false;
    }
    for (int c = n.firstChild; c >= 0; c = tree->nodes[static_cast<std::size_t>(c)].next)
        if (!WriteElement(w, XmlElement(e.tree_, c))) return false;
    return xmlTextWriterEndElement(w) >= 0;
}
template <class Out> void XmlDocument::Write(Out& out) const {
    RequireActive();
    const std::string version = Version();
    const std::string encoding = Encoding();
    // Room for the whole file at once: the values and names, and the markup and indentation around them.
    out.reserve(built_->text.size() + built_->nodes.size() * 24 + built_->attrs.size() * 4 + 256);
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(AppendWithCrLf<Out>, nullptr, &out, nullptr);
    if (buffer == nullptr) throw std::bad_alloc();
    xmlTextWriterPtr w = xmlNewTextWriter(buffer); // owns the buffer from here on
    if (w == nullptr) {
        xmlOutputBufferClose(buffer);
        throw std::bad_alloc();
    }
    bool ok = xmlTextWriterSetIndent(w, 1) >= 0 && xmlTextWriterSetIndentString(w, X(" ")) >= 0 &&
              xmlTextWriterStartDocument(w, version.empty() ? nullptr : version.c_str(),
                                         encoding.empty() ? nullptr : encoding.c_str(), nullptr) >= 0;
    if (ok && built_->root >= 0) ok = WriteElement(w, DocumentElement());
    ok = ok && xmlTextWriterEndDocument(w) >= 0;
    xmlFreeTextWriter(w);
    if (!ok)
        throw XmlError("Hiba történt az XML dokumentum kiírása közben" +
                       (encoding.empty() ? std::string(".") : " (kódolás: " + encoding + ")."));
}

std::string XmlDocument::SaveToString() const {
    RequireActive();
    if (built_->stream) return std::string(built_->stream->Finish());
    std::string out;
    Write(out);
    return out;
}

void XmlDocument::SaveToFile(const std::string& path) const {
    RequireActive();
    if (built_->stream) {
        platform::WriteFileAtomically(path, built_->stream->Finish());
        return;
    }
    BulkBytes out;
    Write(out);
    platform::WriteFileAtomically(path, out.view());
}
