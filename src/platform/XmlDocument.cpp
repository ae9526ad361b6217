#include "platform/XmlDocument.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include "platform/AtomicFile.h"

using platform::XmlError;

namespace {

const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}
const char* C(const xmlChar* s) {
    return reinterpret_cast<const char*>(s);
}

// Nothing outside the file itself is ever loaded: not a DTD, not an external entity, not over the network.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
    return nullptr;
}

void InitLibxml() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseExternalEntity);
    });
}

// What one parse reports back through the context's callbacks.
struct ParseState {
    bool doctype = false;
    std::string fault; // the first fatal error, as the parser describes it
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

std::string ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw XmlError("A fájl nem nyitható meg: " + path + ": " + std::strerror(errno));
    std::string bytes;
    struct stat st {};
    // Read straight into a buffer of the file's size; a file that grows meanwhile is read on.
    std::size_t capacity =
        ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 65536;
    std::size_t used = 0;
    while (true) {
        if (used == capacity) capacity *= 2;
        bytes.resize(capacity);
        const ssize_t n = ::read(fd, bytes.data() + used, capacity - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw XmlError("A fájl nem olvasható: " + path + ": " + std::strerror(err));
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(used);
    return bytes;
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

xmlDocPtr Parse(const std::string& bytes) {
    if (bytes.empty()) throw XmlError("A fájl üres.");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw XmlError("A fájl túl nagy.");
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (ctxt == nullptr) throw std::bad_alloc();
    // No XML_PARSE_NOENT, XML_PARSE_DTDLOAD or XML_PARSE_HUGE: entities stay unexpanded, no DTD is read,
    // and the parser's size and depth limits hold.
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT);
    ParseState state;
    const QuietGenericErrors quiet;
    ctxt->_private = &state;
    ctxt->sax->serror = OnParseError;
    ctxt->sax->internalSubset = OnDoctype;
    xmlParseDocument(ctxt);
    xmlDocPtr doc = ctxt->myDoc;
    const bool wellFormed = ctxt->wellFormed != 0;
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
    if (state.doctype || !wellFormed || doc == nullptr || xmlDocGetRootElement(doc) == nullptr) {
        if (doc != nullptr) xmlFreeDoc(doc);
        if (state.doctype)
            throw XmlError("A fájl dokumentumtípus-deklarációt (DOCTYPE) tartalmaz, ilyen a jelentésfájlban "
                           "nem lehet.");
        throw XmlError(state.fault.empty() ? std::string("A fájl nem jól formált XML dokumentum.")
                                           : state.fault);
    }
    return doc;
}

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
int AppendWithCrLf(void* context, const char* buffer, int len) {
    auto& out = *static_cast<std::string*>(context);
    const char* p = buffer;
    const char* end = buffer + len;
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (lf == nullptr) {
            out.append(p, end);
            break;
        }
        out.append(p, lf);
        out += "\r\n";
        p = lf + 1;
    }
    return len;
}

[[noreturn]] void ReadOnly() {
    throw XmlError("A beolvasott XML dokumentum nem módosítható.");
}

} // namespace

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

    std::string text;
    std::vector<Node> nodes;
    std::vector<Attr> attrs;
    // The names stored so far (a deque, so that a name never moves), and their indexes.
    std::deque<std::string> names;
    std::unordered_map<std::string_view, std::uint32_t> nameIndex;
    int root = -1;

    const char* ValueAt(Offset offset) const { return text.data() + offset; }
    const std::string& NameOf(std::uint32_t name) const { return names[name]; }

    Offset Store(std::string_view s) {
        if (text.size() + s.size() + 1 > std::numeric_limits<Offset>::max())
            throw XmlError("Az XML dokumentum túl nagy.");
        const auto offset = static_cast<Offset>(text.size());
        text.append(s);
        text += '\0';
        return offset;
    }
    std::uint32_t Name(std::string_view s) {
        const auto found = nameIndex.find(s);
        if (found != nameIndex.end()) return found->second;
        const auto index = static_cast<std::uint32_t>(names.size());
        nameIndex.emplace(names.emplace_back(s), index);
        return index;
    }
    int NewNode(std::string_view name) {
        Node n;
        n.name = Name(name);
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
        attrs.push_back({stored, Store(value), -1});
        const int index = static_cast<int>(attrs.size()) - 1;
        if (n.lastAttr < 0)
            n.firstAttr = index;
        else
            attrs[static_cast<std::size_t>(n.lastAttr)].next = index;
        n.lastAttr = index;
    }
};

// ---- XmlElement ----

std::string_view XmlElement::Name() const {
    if (tree_ != nullptr) return tree_->NameOf(tree_->nodes[static_cast<std::size_t>(index_)].name);
    return node_->name ? C(node_->name) : std::string_view();
}

std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
    if (tree_ != nullptr) {
        const int a = tree_->FindAttr(index_, name);
        if (a < 0) return std::nullopt;
        return std::string(tree_->ValueAt(tree_->attrs[static_cast<std::size_t>(a)].value));
    }
    for (xmlAttrPtr a = node_->properties; a != nullptr; a = a->next) {
        if (a->ns != nullptr || name != C(a->name)) continue;
        const xmlNode* text = a->children;
        if (text == nullptr) return std::string();
        if (text->next == nullptr && text->type == XML_TEXT_NODE && text->content != nullptr)
            return std::string(C(text->content));
        xmlChar* value = xmlNodeListGetString(node_->doc, a->children, 1);
        std::string result = value ? C(value) : "";
        xmlFree(value);
        return result;
    }
    return std::nullopt;
}

std::vector<XmlElement> XmlElement::Children() const {
    std::vector<XmlElement> children;
    if (tree_ != nullptr) {
        for (int c = tree_->nodes[static_cast<std::size_t>(index_)].firstChild; c >= 0;
             c = tree_->nodes[static_cast<std::size_t>(c)].next)
            children.push_back(XmlElement(tree_, c));
        return children;
    }
    for (xmlNodePtr c = node_->children; c != nullptr; c = c->next)
        if (c->type == XML_ELEMENT_NODE) children.push_back(XmlElement(c));
    return children;
}

void XmlElement::SetAttribute(std::string_view name, std::string_view value) {
    if (tree_ == nullptr) ReadOnly();
    if (IsXmlSafe(value))
        tree_->SetAttr(index_, name, value);
    else
        tree_->SetAttr(index_, name, XmlSafe(value));
}

XmlElement XmlElement::AddChild(std::string_view name) {
    if (tree_ == nullptr) ReadOnly();
    const int child = tree_->NewNode(name);
    tree_->Append(index_, child);
    return XmlElement(tree_, child);
}

void XmlElement::AppendChild(XmlElement child) {
    if (tree_ == nullptr) ReadOnly();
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
    if (!fileName_.empty()) xml_.clear();
}

void XmlDocument::SetXml(std::string bytes) {
    xml_ = std::move(bytes);
    if (!xml_.empty()) fileName_.clear();
}

void XmlDocument::Activate() {
    if (Active()) return;
    if (!xml_.empty()) {
        doc_ = Parse(xml_);
    } else if (!fileName_.empty()) {
        doc_ = Parse(ReadWholeFile(fileName_));
    } else {
        built_ = std::make_unique<XmlBuiltTree>();
        version_ = "1.0";
        encoding_.clear();
    }
}

void XmlDocument::Deactivate() {
    if (doc_ != nullptr) xmlFreeDoc(doc_);
    doc_ = nullptr;
    built_.reset();
}

void XmlDocument::RequireActive() const {
    if (!Active()) throw XmlError("Az XML dokumentum nincs megnyitva.");
}

void XmlDocument::SetVersion(std::string_view version) {
    RequireActive();
    if (built_ == nullptr) ReadOnly();
    version_ = version;
}

void XmlDocument::SetEncoding(std::string_view encoding) {
    RequireActive();
    if (built_ == nullptr) ReadOnly();
    encoding_ = encoding;
}

std::string XmlDocument::Version() const {
    RequireActive();
    if (built_ != nullptr) return version_;
    return doc_->version ? C(doc_->version) : "";
}

std::string XmlDocument::Encoding() const {
    RequireActive();
    if (built_ != nullptr) return encoding_;
    return doc_->encoding ? C(doc_->encoding) : "";
}

XmlElement XmlDocument::DocumentElement() const {
    RequireActive();
    if (built_ != nullptr) {
        if (built_->root < 0) throw XmlError("Az XML dokumentumnak nincs gyökéreleme.");
        return XmlElement(built_.get(), built_->root);
    }
    xmlNodePtr root = xmlDocGetRootElement(doc_);
    if (root == nullptr) throw XmlError("Az XML dokumentumnak nincs gyökéreleme.");
    return XmlElement(root);
}

void XmlDocument::SetDocumentElement(XmlElement element) {
    RequireActive();
    if (built_ == nullptr) ReadOnly();
    if (element.tree_ != built_.get() || element.index_ < 0 ||
        built_->nodes[static_cast<std::size_t>(element.index_)].parent >= 0)
        throw XmlError("Az elem nem lehet a dokumentum gyökéreleme.");
    built_->root = element.index_;
}

XmlElement XmlDocument::CreateElement(std::string_view name) {
    RequireActive();
    if (built_ == nullptr) ReadOnly();
    return XmlElement(built_.get(), built_->NewNode(name));
}

bool XmlDocument::WriteElement(_xmlTextWriter* w, const XmlElement& e) {
    if (const XmlBuiltTree* tree = e.tree_) {
        const XmlBuiltTree::Node& n = tree->nodes[static_cast<std::size_t>(e.index_)];
        if (xmlTextWriterStartElement(w, X(tree->NameOf(n.name).c_str())) < 0) return false;
        for (int a = n.firstAttr; a >= 0; a = tree->attrs[static_cast<std::size_t>(a)].next) {
            const XmlBuiltTree::Attr& attr = tree->attrs[static_cast<std::size_t>(a)];
            if (xmlTextWriterWriteAttribute(w, X(tree->NameOf(attr.name).c_str()),
                                            X(tree->ValueAt(attr.value))) < 0)
                return false;
        }
    } else {
        if (xmlTextWriterStartElement(w, e.node_->name) < 0) return false;
        for (xmlAttrPtr a = e.node_->properties; a != nullptr; a = a->next) {
            if (a->ns != nullptr) continue;
            const auto value = e.Attribute(C(a->name));
            if (xmlTextWriterWriteAttribute(w, a->name, X(value ? value->c_str() : "")) < 0) return false;
        }
    }
    for (const XmlElement& child : e.Children())
        if (!WriteElement(w, child)) return false;
    return xmlTextWriterEndElement(w) >= 0;
}

std::string XmlDocument::SaveToString() const {
    RequireActive();
    const std::string version = Version();
    const std::string encoding = Encoding();
    std::string out;
    // Room for the whole file at once: the values and names, and the markup and indentation around them.
    if (built_ != nullptr)
        out.reserve(built_->text.size() + built_->nodes.size() * 24 + built_->attrs.size() * 4 + 256);
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(AppendWithCrLf, nullptr, &out, nullptr);
    if (buffer == nullptr) throw std::bad_alloc();
    xmlTextWriterPtr w = xmlNewTextWriter(buffer); // owns the buffer from here on
    if (w == nullptr) {
        xmlOutputBufferClose(buffer);
        throw std::bad_alloc();
    }
    bool ok = xmlTextWriterSetIndent(w, 1) >= 0 && xmlTextWriterSetIndentString(w, X(" ")) >= 0 &&
              xmlTextWriterStartDocument(w, version.empty() ? nullptr : version.c_str(),
                                         encoding.empty() ? nullptr : encoding.c_str(), nullptr) >= 0;
    if (ok && (built_ == nullptr || built_->root >= 0)) ok = WriteElement(w, DocumentElement());
    ok = ok && xmlTextWriterEndDocument(w) >= 0;
    xmlFreeTextWriter(w);
    if (!ok)
        throw XmlError("Hiba történt az XML dokumentum kiírása közben" +
                       (encoding.empty() ? std::string(".") : " (kódolás: " + encoding + ")."));
    return out;
}

void XmlDocument::SaveToFile(const std::string& path) const {
    platform::WriteFileAtomically(path, SaveToString());
}
