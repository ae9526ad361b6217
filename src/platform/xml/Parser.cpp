#include "platform/xml/Parser.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include "platform/CodePage.h"
#include "platform/xml/BulkMemory.h"
#include "platform/xml/ElementTree.h"
#include "platform/xml/StartTagScan.h"

namespace platform::xml {

namespace {

const char* C(const xmlChar* s) {
    return reinterpret_cast<const char*>(s);
}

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
    // Set once the parse has met a fatal error: the parse has failed, and the parser is given nothing
    // more. Left to itself it would read on to the end, and in a tag after the fault (which the
    // start-tag pre-scan may not have counted) compare every attribute with every other.
    const std::string* fault = nullptr;
};

int ReadBytes(void* context, char* buffer, int len) {
    auto& reader = *static_cast<ByteReader*>(context);
    if (reader.fault != nullptr && !reader.fault->empty()) return 0;
    const std::size_t n = std::min(reader.left, static_cast<std::size_t>(std::max(len, 0)));
    std::memcpy(buffer, reader.next, n);
    reader.next += n;
    reader.left -= n;
    // The parser has its own copy of what it read: the whole pages behind go back, a megabyte at a time.
    GiveBackReadPages(reader.kept, reader.next);
    return static_cast<int>(n);
}

} // namespace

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
    reader.fault = &state.fault;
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

} // namespace platform::xml
