/*
 * Passes the calls of documents and element handles on to one tree object, which is in one of
 * three modes: parsed and read-only, built in memory, or streaming, where elements are written as
 * they are made. The calls that change something check for these modes before they touch the
 * arrays. Activate turns the text or file set earlier into the tree, and saving goes through
 * WriteTree or, when streaming, through the stream's Finish. A handle is a bare pointer to the
 * tree with an index, so it must not be used after Deactivate.
 */
#include "platform/XmlDocument.h"

#include "platform/AtomicFile.h"
#include "platform/TextFile.h"
#include "platform/xml/BulkMemory.h"
#include "platform/xml/ElementTree.h"
#include "platform/xml/Parser.h"
#include "platform/xml/SafeText.h"
#include "platform/xml/Writer.h"

using platform::XmlError;
using platform::xml::IsXmlSafe;
using platform::xml::Parse;
using platform::xml::XmlSafe;

namespace {

[[noreturn]] void ReadOnly() {
    throw XmlError("A beolvasott XML dokumentum nem módosítható.");
}

} // namespace

// ---- XmlElement ----

std::string_view XmlElement::Name() const {
    // While streaming, index_ is a number given out by the stream and nodes is empty, so going on
    // to the lookup below would read outside the array.
    if (tree_->stream) XmlStream::OutOfOrder();
    return tree_->NameOf(tree_->nodes[static_cast<std::size_t>(index_)].name);
}

// The value is copied out, so unlike the view from Name it may outlive the document.
std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
    if (tree_->stream) XmlStream::OutOfOrder();
    const int a = tree_->FindAttr(index_, name);
    if (a < 0) return std::nullopt;
    return std::string(tree_->ValueAt(tree_->attrs[static_cast<std::size_t>(a)].value));
}

// Follows the sibling links and collects the handles in a new vector; for a long list, FirstChild
// and NextSibling walk the same links without that allocation.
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
        // The check comes first so that a value needing no replacement is passed on without a copy
        // being made.
        if (IsXmlSafe(value))
            tree_->stream->SetAttribute(index_, name, value);
        else
            tree_->stream->SetAttribute(index_, name, XmlSafe(value));
        return;
    }
    if (IsXmlSafe(value))
        tree_->SetAttr(index_, name, value);
    else
        tree_->SetAttr(index_, name, XmlSafe(value));
}

XmlElement XmlElement::AddChild(std::string_view name) {
    if (tree_->readOnly) ReadOnly();
    if (tree_->stream) return XmlElement(tree_, tree_->stream->AddChild(index_, name));
    // Handles hold an index, not a pointer to the node, so the ones given out earlier stay good
    // when nodes grows.
    const int child = tree_->NewNode(name);
    tree_->Append(index_, child);
    return XmlElement(tree_, child);
}

void XmlElement::AppendChild(XmlElement child) {
    if (tree_->readOnly) ReadOnly();
    if (tree_->stream) XmlStream::OutOfOrder();
    // The tree is compared first because an index means nothing in another tree, and the sign is
    // checked before the index is used. The root needs a test of its own: it has no parent either,
    // so the parent test would let it through.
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
    platform::xml::InitLibxml();
}

XmlDocument::~XmlDocument() {
    Deactivate();
}

// An empty name leaves text set earlier in place, so Activate still parses that text. Text from
// TakeXml is then no longer given up by the parse, since the flag is cleared in either case.
void XmlDocument::SetFileName(std::string fileName) {
    fileName_ = std::move(fileName);
    consumeXml_ = false;
    if (!fileName_.empty()) std::string().swap(xml_); // the memory too: a file's bytes can be many megabytes
}

void XmlDocument::TakeXml(std::string bytes) {
    // SetXml has to run first: it clears consumeXml_, and it leaves the file name alone when the
    // text is empty.
    SetXml(std::move(bytes));
    fileName_.clear();
    consumeXml_ = true;
}

void XmlDocument::SetXml(std::string bytes) {
    consumeXml_ = false;
    // Assigning an empty string may keep the old buffer; the swap lets its memory go.
    if (bytes.empty())
        std::string().swap(xml_);
    else
        xml_ = std::move(bytes);
    if (!xml_.empty()) fileName_.clear();
}

// The sources are tried in a fixed order: text taken over, text set, file, empty document. built_
// is assigned only once Parse has returned, so an exception leaves the document inactive. A call
// on an active document does nothing, even if another text or file was set meanwhile.
void XmlDocument::Activate() {
    if (Active()) return;
    // The flag is tested rather than the text, so an empty text from TakeXml reaches the parser
    // instead of starting an empty document.
    if (consumeXml_) {
        // The bytes move into a local, so they are freed at the end of this block even when Parse
        // throws. A later Activate finds neither text nor file and starts an empty document,
        // unless one is set again.
        std::string bytes = std::move(xml_);
        std::string().swap(xml_);
        consumeXml_ = false;
        built_ = Parse(bytes, version_, encoding_, attributeLimit_, childReader_, true);
    } else if (!xml_.empty()) {
        // The text stays in xml_, so the document can be activated from it again after Deactivate.
        built_ = Parse(xml_, version_, encoding_, attributeLimit_, childReader_, false);
    } else if (!fileName_.empty()) {
        std::string bytes;
        try {
            bytes = platform::ReadFileBytes(fileName_);
        } catch (const platform::FileError& e) {
            throw XmlError(e.what());
        }
        built_ = Parse(bytes, version_, encoding_, attributeLimit_, childReader_, true);
    } else {
        built_ = std::make_unique<XmlBuiltTree>();
        // Both are members that outlive the tree, so what an earlier document left in them must be
        // overwritten.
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
    // Streamed elements never enter nodes, so the count comes from the stream's counter of ids.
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
        // The stream knows only the elements still open, and the outermost of them is the document
        // element; with none open there is nothing to return.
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
        // Ids of two documents can be equal, so the tree must be compared before the id goes to
        // the stream.
        if (element.tree_ != built_.get()) throw XmlError("Az elem nem lehet a dokumentum gyökéreleme.");
        built_->stream->SetRoot(element.index_);
        return;
    }
    if (element.tree_ != built_.get() || element.index_ < 0 ||
        built_->nodes[static_cast<std::size_t>(element.index_)].parent >= 0)
        throw XmlError("Az elem nem lehet a dokumentum gyökéreleme.");
    // An earlier root stays in nodes without a parent, so it can still be appended elsewhere.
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
    // Only an untouched document may switch: an element made before this point would sit in nodes,
    // where the stream never sees it.
    if (built_->stream || built_->root >= 0 || !built_->nodes.empty()) XmlStream::OutOfOrder();
    // The stream receives the version and encoding here, which is why SetVersion and SetEncoding
    // refuse from now on.
    built_->stream = XmlStream::Begin(version_, encoding_);
}

std::string XmlDocument::SaveToString() const {
    RequireActive();
    if (built_->stream) return std::string(built_->stream->Finish());
    std::string out;
    platform::xml::WriteTree(*built_, Version(), Encoding(), out);
    return out;
}

void XmlDocument::SaveToFile(const std::string& path,
                             const std::function<void(std::string_view)>& written) const {
    RequireActive();
    if (built_->stream) {
        const std::string_view bytes = built_->stream->Finish();
        // A failed write throws, so the callback below runs only for a file that is in place.
        platform::WriteFileAtomically(path, bytes);
        if (written) written(bytes);
        return;
    }
    platform::xml::BulkBytes out;
    platform::xml::WriteTree(*built_, Version(), Encoding(), out);
    platform::WriteFileAtomically(path, out.view());
    // The view points into the local buffer; the callback must copy whatever it wants to keep.
    if (written) written(out.view());
}
