/*
 * Writes XML in two ways that give the same layout: a recursive walk over a finished tree, and a
 * stream that passes each element on as it is made. Both get their libxml2 writer from NewWriter,
 * whose sink appends to the caller's buffer, and set the indentation before the declaration goes
 * out. A stream is used in the order Begin, Create, SetRoot, then AddChild and SetAttribute in
 * document order, then Finish. Its stack of open elements decides which calls are still possible;
 * a call out of order and a failing writer both end in XmlError.
 */
#include "platform/xml/Writer.h"

#include <cstring>

#include <libxml/xmlwriter.h>

#include "platform/xml/ElementTree.h"

using platform::XmlError;

namespace {

const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

[[noreturn]] void WriteFailed(const std::string& encoding) {
    throw XmlError("Hiba történt az XML dokumentum kiírása közben" +
                   (encoding.empty() ? std::string(".") : " (kódolás: " + encoding + ")."));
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
    // The count of bytes taken, not of bytes appended: libxml2 drops this many from its own
    // buffer. For "a\nb" that is 3, although 4 bytes went out.
    return len;
}

// A writer of its own into `out`; throws std::bad_alloc when there is no memory for it.
template <class Out> xmlTextWriterPtr NewWriter(Out& out) {
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(AppendWithCrLf<Out>, nullptr, &out, nullptr);
    if (buffer == nullptr) throw std::bad_alloc();
    xmlTextWriterPtr writer = xmlNewTextWriter(buffer); // owns the buffer from here on
    if (writer == nullptr) {
        xmlOutputBufferClose(buffer);
        throw std::bad_alloc();
    }
    return writer;
}

// Attributes come before the children because the first child closes the start tag. A negative
// index ends either chain, and the recursion goes as deep as the elements are nested.
bool WriteElement(xmlTextWriterPtr w, const XmlBuiltTree& tree, int index) {
    const XmlBuiltTree::Node& n = tree.nodes[static_cast<std::size_t>(index)];
    if (xmlTextWriterStartElement(w, X(tree.NameOf(n.name).c_str())) < 0) return false;
    for (int a = n.firstAttr; a >= 0; a = tree.attrs[static_cast<std::size_t>(a)].next) {
        const XmlBuiltTree::Attr& attr = tree.attrs[static_cast<std::size_t>(a)];
        if (xmlTextWriterWriteAttribute(w, X(tree.NameOf(attr.name).c_str()), X(tree.ValueAt(attr.value))) <
            0)
            return false;
    }
    for (int c = n.firstChild; c >= 0; c = tree.nodes[static_cast<std::size_t>(c)].next)
        if (!WriteElement(w, tree, c)) return false;
    return xmlTextWriterEndElement(w) >= 0;
}

template <class Out>
void Write(const XmlBuiltTree& tree, const std::string& version, const std::string& encoding, Out& out) {
    // Room for the whole file at once: the values and names, and the markup and indentation around them.
    out.reserve(tree.text.size() + tree.nodes.size() * 24 + tree.attrs.size() * 4 + 256);
    xmlTextWriterPtr w = NewWriter(out);
    bool ok = xmlTextWriterSetIndent(w, 1) >= 0 && xmlTextWriterSetIndentString(w, X(" ")) >= 0 &&
              xmlTextWriterStartDocument(w, version.empty() ? nullptr : version.c_str(),
                                         encoding.empty() ? nullptr : encoding.c_str(), nullptr) >= 0;
    // A tree without a root gets its declaration alone.
    if (ok && tree.root >= 0) ok = WriteElement(w, tree, tree.root);
    ok = ok && xmlTextWriterEndDocument(w) >= 0;
    // Freeing passes the bytes still buffered on to `out`, so `out` is complete only after this
    // line; it stands before the throw so that a failure frees the writer too.
    xmlFreeTextWriter(w);
    if (!ok) WriteFailed(encoding);
}

} // namespace

namespace platform::xml {

void WriteTree(const XmlBuiltTree& tree, const std::string& version, const std::string& encoding,
               std::string& out) {
    Write(tree, version, encoding, out);
}

void WriteTree(const XmlBuiltTree& tree, const std::string& version, const std::string& encoding,
               BulkBytes& out) {
    Write(tree, version, encoding, out);
}

} // namespace platform::xml

// ---- a document written while it is built ----

std::unique_ptr<XmlStream> XmlStream::Begin(const std::string& version, const std::string& encoding) {
    // The writer keeps the address of the stream's `out`, so the stream must stay where it was
    // allocated.
    auto stream = std::make_unique<XmlStream>();
    // Set before the first Check, whose error text names it.
    stream->encoding = encoding;
    stream->writer = NewWriter(stream->out);
    stream->Check(xmlTextWriterSetIndent(stream->writer, 1));
    stream->Check(xmlTextWriterSetIndentString(stream->writer, X(" ")));
    stream->Check(xmlTextWriterStartDocument(stream->writer, version.empty() ? nullptr : version.c_str(),
                                             encoding.empty() ? nullptr : encoding.c_str(), nullptr));
    return stream;
}

// For a stream given up before Finish. Freeing may still append to `out`, which outlives the
// destructor's body.
XmlStream::~XmlStream() {
    if (writer != nullptr) xmlFreeTextWriter(writer);
}

void XmlStream::Fail() const {
    WriteFailed(encoding);
}

void XmlStream::OutOfOrder() {
    throw XmlError("Az XML dokumentum elemei csak a kiírás sorrendjében készülhetnek.");
}

bool XmlStream::IsOpen(int id) const {
    for (const Open& o : open)
        if (o.id == id) return true;
    return false;
}

void XmlStream::Start(int id, const std::string& name) {
    Check(xmlTextWriterStartElement(writer, X(name.c_str())));
    open.push_back({id, false});
    // The parent can take no more attributes, so the list starts afresh for the new element.
    attrNames.clear();
}

int XmlStream::AddChild(int parent, const std::string& name) {
    // Knowing that the parent is open also guarantees that the loop below meets it before the
    // stack runs empty.
    if (finished || !IsOpen(parent)) OutOfOrder();
    // The elements made after the parent's (its earlier children) are complete.
    while (open.back().id != parent) {
        Check(xmlTextWriterEndElement(writer));
        open.pop_back();
    }
    // From here on SetAttribute refuses the parent, whose start tag is about to be closed. With 0,
    // 1 and 2 open, AddChild(0) ends 2, then 1, and opens 3; a later AddChild(1) throws.
    open.back().hasChildren = true;
    const int id = nextId++;
    Start(id, name);
    return id;
}

// Only reserves a number and keeps the name; nothing is written until SetRoot, and a second call
// before or after that is refused.
int XmlStream::Create(std::string_view name) {
    if (finished || rootStarted || pendingRoot >= 0) OutOfOrder();
    pendingRoot = nextId++;
    pendingName = name;
    return pendingRoot;
}

void XmlStream::SetRoot(int id) {
    if (finished || rootStarted || id != pendingRoot) OutOfOrder();
    Start(id, pendingName);
    rootStarted = true;
    pendingRoot = -1;
}

void XmlStream::SetAttribute(int id, const std::string& name, std::string_view safeValue) {
    // An attribute can only join the start tag written last, so the element must be the innermost
    // open one and still without children.
    if (finished || open.empty() || open.back().id != id || open.back().hasChildren) OutOfOrder();
    // Compares addresses, not text: a repeat is noticed when the caller passes the same string
    // object for the same name.
    for (const std::string* n : attrNames)
        if (n == &name) OutOfOrder();
    attrNames.push_back(&name);
    value.assign(safeValue);
    Check(xmlTextWriterWriteAttribute(writer, X(name.c_str()), X(value.c_str())));
}

// A repeated call skips the closing and returns the finished bytes; after the first, the calls
// that add elements or attributes are refused.
std::string_view XmlStream::Finish() {
    if (!finished) {
        while (!open.empty()) {
            Check(xmlTextWriterEndElement(writer));
            open.pop_back();
        }
        Check(xmlTextWriterEndDocument(writer));
        xmlFreeTextWriter(writer); // writes out what it still holds
        // Keeps the destructor from freeing the writer a second time.
        writer = nullptr;
        finished = true;
    }
    return out.view();
}
