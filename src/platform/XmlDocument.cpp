#include "platform/XmlDocument.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include "platform/AtomicFile.h"

using platform::XmlError;

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
const char* C(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// Nothing outside the file itself is ever loaded: not a DTD, not an external entity, not over the network.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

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
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    state.fault = message + " (sor: " + std::to_string(error->line) + ", oszlop: " + std::to_string(error->int2) + ")";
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
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw XmlError("A fájl nem olvasható: " + path + ": " + std::strerror(err));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool HasByteOrderMark(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

xmlDocPtr Parse(const std::string& bytes) {
    if (bytes.empty()) throw XmlError("A fájl üres.");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw XmlError("A fájl túl nagy.");
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (ctxt == nullptr) throw std::bad_alloc();
    // No XML_PARSE_NOENT, XML_PARSE_DTDLOAD or XML_PARSE_HUGE: entities stay unexpanded, no DTD is read,
    // and the parser's size and depth limits hold.
    int options = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT;
    // A byte-order mark decides the encoding: an editor that saves the file as UTF-8 or UTF-16 with a mark
    // keeps the old declaration, and taking that at its word would garble every accented letter.
    if (HasByteOrderMark(bytes)) options |= XML_PARSE_IGNORE_ENC;
    xmlCtxtUseOptions(ctxt, options);
    ParseState state;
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
        throw XmlError(state.fault.empty() ? std::string("A fájl nem jól formált XML dokumentum.") : state.fault);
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
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
    else return 0;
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

// Output sink of the serializer: appends to a string and turns every line feed into CR LF. Line breaks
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

} // namespace

// ---- XmlElement ----

std::string_view XmlElement::Name() const { return node_->name ? C(node_->name) : std::string_view(); }

std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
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
    for (xmlNodePtr c = node_->children; c != nullptr; c = c->next)
        if (c->type == XML_ELEMENT_NODE) children.emplace_back(c);
    return children;
}

void XmlElement::SetAttribute(std::string_view name, std::string_view value) {
    const std::string n(name);
    const std::string v = IsXmlSafe(value) ? std::string(value) : XmlSafe(value);
    if (xmlSetProp(node_, X(n.c_str()), X(v.c_str())) == nullptr) throw std::bad_alloc();
}

XmlElement XmlElement::AddChild(std::string_view name) {
    const std::string n(name);
    xmlNodePtr child = xmlNewDocNode(node_->doc, nullptr, X(n.c_str()), nullptr);
    if (child == nullptr) throw std::bad_alloc();
    xmlAddChild(node_, child);
    return XmlElement(child);
}

void XmlElement::AppendChild(XmlElement child) {
    if (child.node_ == nullptr || child.node_->parent != nullptr)
        throw XmlError("Az elem már egy másik elemhez tartozik.");
    xmlAddChild(node_, child.node_);
}

// ---- XmlDocument ----

XmlDocument::XmlDocument() { InitLibxml(); }

XmlDocument::~XmlDocument() { FreeTree(); }

void XmlDocument::SetFileName(std::string fileName) {
    fileName_ = std::move(fileName);
    if (!fileName_.empty()) xml_.clear();
}

void XmlDocument::SetXml(std::string bytes) {
    xml_ = std::move(bytes);
    if (!xml_.empty()) fileName_.clear();
}

void XmlDocument::Activate() {
    if (doc_ != nullptr) return;
    if (!xml_.empty()) {
        doc_ = Parse(xml_);
    } else if (!fileName_.empty()) {
        doc_ = Parse(ReadWholeFile(fileName_));
    } else {
        doc_ = xmlNewDoc(X("1.0"));
        if (doc_ == nullptr) throw std::bad_alloc();
        doc_->dict = xmlDictCreate(); // element and attribute names are shared, not copied
    }
}

void XmlDocument::Deactivate() { FreeTree(); }

void XmlDocument::FreeTree() {
    if (doc_ == nullptr) return;
    // Elements never attached: collect them all first, since freeing one frees what was appended to it.
    std::vector<xmlNodePtr> orphans;
    for (xmlNodePtr n : created_)
        if (n->parent == nullptr && n != xmlDocGetRootElement(doc_)) orphans.push_back(n);
    for (xmlNodePtr n : orphans) xmlFreeNode(n);
    created_.clear();
    xmlFreeDoc(doc_);
    doc_ = nullptr;
}

void XmlDocument::RequireActive() const {
    if (doc_ == nullptr) throw XmlError("Az XML dokumentum nincs megnyitva.");
}

void XmlDocument::SetVersion(std::string_view version) {
    RequireActive();
    xmlFree(const_cast<xmlChar*>(doc_->version));
    doc_->version = xmlStrndup(X(std::string(version).c_str()), static_cast<int>(version.size()));
}

void XmlDocument::SetEncoding(std::string_view encoding) {
    RequireActive();
    xmlFree(const_cast<xmlChar*>(doc_->encoding));
    doc_->encoding =
        encoding.empty() ? nullptr : xmlStrndup(X(std::string(encoding).c_str()), static_cast<int>(encoding.size()));
}

std::string XmlDocument::Version() const {
    RequireActive();
    return doc_->version ? C(doc_->version) : "";
}

std::string XmlDocument::Encoding() const {
    RequireActive();
    return doc_->encoding ? C(doc_->encoding) : "";
}

XmlElement XmlDocument::DocumentElement() const {
    RequireActive();
    xmlNodePtr root = xmlDocGetRootElement(doc_);
    if (root == nullptr) throw XmlError("Az XML dokumentumnak nincs gyökéreleme.");
    return XmlElement(root);
}

void XmlDocument::SetDocumentElement(XmlElement element) {
    RequireActive();
    xmlNodePtr node = element.Node();
    if (node == nullptr || node->doc != doc_ || node->parent != nullptr)
        throw XmlError("Az elem nem lehet a dokumentum gyökéreleme.");
    xmlNodePtr old = xmlDocSetRootElement(doc_, node);
    if (old != nullptr) {
        created_.erase(std::remove(created_.begin(), created_.end(), old), created_.end());
        xmlFreeNode(old);
    }
}

XmlElement XmlDocument::CreateElement(std::string_view name) {
    RequireActive();
    const std::string n(name);
    xmlNodePtr node = xmlNewDocNode(doc_, nullptr, X(n.c_str()), nullptr);
    if (node == nullptr) throw std::bad_alloc();
    created_.push_back(node);
    return XmlElement(node);
}

std::string XmlDocument::SaveToString() const {
    RequireActive();
    std::string out;
    // The save context copies the indentation text when it is made; the globals go back at once.
    const char* indent = xmlTreeIndentString;
    const int indentOutput = xmlIndentTreeOutput;
    const int noEmptyTags = xmlSaveNoEmptyTags;
    xmlTreeIndentString = " ";
    xmlIndentTreeOutput = 1;
    xmlSaveNoEmptyTags = 0;
    xmlSaveCtxtPtr ctxt = xmlSaveToIO(AppendWithCrLf, nullptr, &out, C(doc_->encoding), XML_SAVE_FORMAT);
    xmlTreeIndentString = indent;
    xmlIndentTreeOutput = indentOutput;
    xmlSaveNoEmptyTags = noEmptyTags;
    if (ctxt == nullptr)
        throw XmlError("Az XML dokumentum nem írható ki ezzel a kódolással: " +
                       std::string(doc_->encoding ? C(doc_->encoding) : "UTF-8"));
    const long written = xmlSaveDoc(ctxt, doc_);
    const int closed = xmlSaveClose(ctxt);
    if (written < 0 || closed < 0) throw XmlError("Hiba történt az XML dokumentum kiírása közben.");
    return out;
}

void XmlDocument::SaveToFile(const std::string& path) const { platform::WriteFileAtomically(path, SaveToString()); }
