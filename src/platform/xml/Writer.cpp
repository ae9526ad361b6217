#include "platform/xml/Writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>

#include <libxml/encoding.h>
#include <libxml/xmlIO.h>

#include "platform/xml/ElementTree.h"

using platform::XmlError;

namespace platform::xml {

namespace {

// The block in which markup and values are put together before they are converted.
constexpr std::size_t BlockBytes = 64 * 1024;

[[noreturn]] void WriteFailed(const std::string& encoding) {
    throw XmlError("Hiba történt az XML dokumentum kiírása közben" +
                   (encoding.empty() ? std::string(".") : " (kódolás: " + encoding + ")."));
}

// How a byte of an attribute value is written: 0 as it is, else the index of its escape + 1. A byte of a
// multi-byte character needs a character reference only where the file has no encoding of its own.
enum Escape : unsigned char { Plain, Lf, Cr, Tab, Quote, Less, Greater, Amp, NonAscii };
constexpr std::array<std::string_view, 8> EscapeText = {"&#10;", "&#13;", "&#9;",  "&quot;",
                                                        "&lt;",  "&gt;",  "&amp;", ""};

constexpr std::array<unsigned char, 256> EscapeTable(bool nonAscii) {
    std::array<unsigned char, 256> t{};
    t['\n'] = Lf;
    t['\r'] = Cr;
    t['\t'] = Tab;
    t['"'] = Quote;
    t['<'] = Less;
    t['>'] = Greater;
    t['&'] = Amp;
    if (nonAscii)
        for (int b = 0x80; b < 0x100; ++b)
            t[static_cast<std::size_t>(b)] = NonAscii;
    return t;
}
constexpr std::array<unsigned char, 256> WithEncoding = EscapeTable(false);
constexpr std::array<unsigned char, 256> WithoutEncoding = EscapeTable(true);

// "&#x" + the code point in upper-case hexadecimal + ";", for the UTF-8 character at s[i] (a valid one:
// the value is XML-safe); `i` moves past it.
std::size_t HexReference(std::string_view s, std::size_t& i, char* out) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    char32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
        cp = (cp << 6) | (b(i + k) & 0x3F);
    i += n;
    char digits[8];
    std::size_t d = 0;
    do {
        digits[d++] = "0123456789ABCDEF"[cp & 0xF];
        cp >>= 4;
    } while (cp != 0);
    std::size_t len = 0;
    out[len++] = '&';
    out[len++] = '#';
    out[len++] = 'x';
    while (d > 0)
        out[len++] = digits[--d];
    out[len++] = ';';
    return len;
}

// Encodings that write each character on its own, every ASCII character as its own byte: the text between
// other characters needs no conversion. (Not UTF-16, nor the ones that shift between character sets.)
bool ConvertsCharacterByCharacter(std::string_view name) {
    std::string key;
    for (const char c : name)
        if (c != '-' && c != '_') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char* prefix :
         {"UTF8", "ISO8859", "ISOLATIN", "LATIN", "USASCII", "ASCII", "WINDOWS125", "CP125"})
        if (key.starts_with(prefix)) return true;
    return false;
}

// Where the next byte of 0x80 or above stands in [p, end), or end.
const char* NextNonAscii(const char* p, const char* end) {
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if ((word & 0x8080808080808080ULL) != 0) break;
    }
    while (p < end && static_cast<unsigned char>(*p) < 0x80)
        ++p;
    return p;
}

// ASCII text between two stretches to convert that is shorter than this is converted with them: a
// conversion of its own costs more than so many bytes.
constexpr std::ptrdiff_t AsciiWorthSkipping = 256;
// The most bytes given to the encoder at once.
constexpr std::ptrdiff_t ConversionPiece = 1024;

// The bytes at the end of [begin, end) that begin a UTF-8 character the text does not yet hold whole.
std::size_t IncompleteTail(const char* begin, const char* end) {
    const char* lead = end;
    while (lead > begin && end - lead < 4 && (static_cast<unsigned char>(lead[-1]) & 0xC0) == 0x80)
        --lead;
    if (lead == begin) return 0;
    --lead;
    const auto b = static_cast<unsigned char>(*lead);
    const std::ptrdiff_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return end - lead < length ? static_cast<std::size_t>(end - lead) : 0;
}

// Whether the encoding can be written: some have only an input side (Windows-1250, which the reader brings
// for Windows, where libxml2 has no iconv).
bool CanWrite(const xmlCharEncodingHandler& encoder) {
    if (encoder.output != nullptr) return true;
#ifdef LIBXML_ICONV_ENABLED
    if (encoder.iconv_out != nullptr) return true;
#endif
#ifdef LIBXML_ICU_ENABLED
    if (encoder.uconv_out != nullptr) return true;
#endif
    return false;
}

int AppendToSink(void* context, const char* buffer, int len) {
    static_cast<const ByteSink*>(context)->Append(buffer, static_cast<std::size_t>(len));
    return len;
}

} // namespace

BlockWriter::BlockWriter(ByteSink sink, const std::string& version, const std::string& encoding)
    : sink_(sink), encoding_(encoding), block_(new char[BlockBytes]), at_(block_.get()),
      limit_(block_.get() + BlockBytes) {
    std::string name;
    if (!encoding.empty()) {
        xmlCharEncodingHandlerPtr encoder = xmlFindCharEncodingHandler(encoding.c_str());
        if (encoder == nullptr) Fail();
        if (!CanWrite(*encoder)) {
            xmlCharEncCloseFunc(encoder);
            Fail();
        }
        name = encoder->name;
        asciiAsIs_ = ConvertsCharacterByCharacter(name);
        // The buffer owns the encoder from here on.
        converter_ = xmlOutputBufferCreateIO(AppendToSink, nullptr, &sink_, encoder);
        if (converter_ == nullptr) {
            xmlCharEncCloseFunc(encoder);
            throw std::bad_alloc();
        }
    }
    Put("<?xml version=\"");
    Put(version.empty() ? std::string_view("1.0") : std::string_view(version));
    Put('"');
    if (!name.empty()) {
        Put(" encoding=\"");
        Put(name);
        Put('"');
    }
    Put("?>\r\n");
}

BlockWriter::~BlockWriter() {
    if (converter_ != nullptr) xmlOutputBufferClose(converter_);
}

void BlockWriter::Fail() const {
    WriteFailed(encoding_);
}

void BlockWriter::Spill(const char* p, std::size_t n) {
    while (n > 0) {
        if (at_ == limit_) Flush();
        const std::size_t room = std::min(n, static_cast<std::size_t>(limit_ - at_));
        std::memcpy(at_, p, room);
        at_ += room;
        p += room;
        n -= room;
    }
}

void BlockWriter::Flush() {
    // A character cut by the block's end waits for its other bytes in the next block.
    const std::size_t tail = IncompleteTail(block_.get(), at_);
    const std::size_t n = static_cast<std::size_t>(at_ - block_.get()) - tail;
    Convert(block_.get(), n);
    std::memmove(block_.get(), block_.get() + n, tail);
    at_ = block_.get() + tail;
}

void BlockWriter::Convert(const char* p, std::size_t n) {
    if (n == 0) return;
    if (converter_ == nullptr) {
        sink_.Append(p, n);
        return;
    }
    const char* const end = p + n;
    while (p < end) {
        // ASCII goes out as it is where the encoding allows; the stretches around other characters are
        // converted, each in one go, with ASCII text too short to be worth a conversion of its own.
        const char* from = p;
        const char* to = end;
        if (asciiAsIs_) {
            from = NextNonAscii(p, end);
            sink_.Append(p, static_cast<std::size_t>(from - p));
            if (from == end) break;
            for (to = from;;) {
                while (to < end && static_cast<unsigned char>(*to) >= 0x80)
                    ++to;
                const char* next = NextNonAscii(to, end);
                if (next == end || next - to >= AsciiWorthSkipping) break;
                to = next;
            }
        }
        // In pieces of a bounded length, each ending between two characters: after a character the
        // encoding cannot hold, libxml2's encoder starts over on what is left of the piece.
        while (from < to) {
            const char* piece = from + std::min<std::ptrdiff_t>(to - from, ConversionPiece);
            while (piece < to && (static_cast<unsigned char>(*piece) & 0xC0) == 0x80)
                --piece;
            if (xmlOutputBufferWrite(converter_, static_cast<int>(piece - from), from) < 0 ||
                xmlOutputBufferFlush(converter_) < 0)
                Fail();
            from = piece;
        }
        p = to;
    }
}

void BlockWriter::Indent(int depth) {
    if (depth > 0 && static_cast<std::ptrdiff_t>(depth) <= limit_ - at_) {
        at_ = std::fill_n(at_, depth, ' ');
        return;
    }
    for (; depth > 0; --depth)
        Put(' ');
}

void BlockWriter::StartTag(std::string_view name, int depth) {
    if (name.empty()) Fail();
    Indent(depth);
    Put('<');
    Put(name);
}

void BlockWriter::Attribute(std::string_view name, std::string_view value) {
    if (name.empty()) Fail();
    const auto& table = converter_ != nullptr ? WithEncoding : WithoutEncoding;
    // Where the block has room for the longest the attribute can come to (no byte of a value takes more
    // than six), it is written straight in, escaped as it is copied: the common case, by far.
    if (name.size() + 6 * value.size() + 4 <= static_cast<std::size_t>(limit_ - at_)) {
        char* at = at_;
        *at++ = ' ';
        at = std::copy(name.begin(), name.end(), at);
        *at++ = '=';
        *at++ = '"';
        for (std::size_t i = 0; i < value.size();) {
            const char c = value[i];
            const unsigned char escape = table[static_cast<unsigned char>(c)];
            if (escape == Plain) {
                *at++ = c;
                ++i;
            } else if (escape == NonAscii) {
                at += HexReference(value, i, at);
            } else {
                at = std::copy(EscapeText[escape - 1].begin(), EscapeText[escape - 1].end(), at);
                ++i;
            }
        }
        *at++ = '"';
        at_ = at;
        return;
    }
    Put(' ');
    Put(name);
    Put("=\"");
    std::size_t plain = 0;
    for (std::size_t i = 0; i < value.size();) {
        const unsigned char escape = table[static_cast<unsigned char>(value[i])];
        if (escape == Plain) {
            ++i;
            continue;
        }
        Put(value.data() + plain, i - plain);
        if (escape == NonAscii) {
            char reference[16];
            Put(reference, HexReference(value, i, reference));
        } else {
            Put(EscapeText[escape - 1]);
            ++i;
        }
        plain = i;
    }
    Put(value.data() + plain, value.size() - plain);
    Put('"');
}

void BlockWriter::OpenContent() {
    Put(">\r\n");
}

void BlockWriter::EndEmpty() {
    Put("/>\r\n");
}

void BlockWriter::EndTag(std::string_view name, int depth) {
    Indent(depth);
    Put("</");
    Put(name);
    Put(">\r\n");
}

void BlockWriter::Finish() {
    if (finished_) return;
    Flush();
    finished_ = true;
    if (converter_ != nullptr) {
        _xmlOutputBuffer* converter = converter_;
        converter_ = nullptr;
        if (xmlOutputBufferClose(converter) < 0) Fail(); // writes out what it still holds
    }
}

// ---- the whole tree ----

namespace {

void WriteElement(BlockWriter& w, const XmlBuiltTree& tree, int index, int depth) {
    const XmlBuiltTree::Node& n = tree.nodes[static_cast<std::size_t>(index)];
    const std::string& name = tree.NameOf(n.name);
    w.StartTag(name, depth);
    for (int a = n.firstAttr; a >= 0; a = tree.attrs[static_cast<std::size_t>(a)].next) {
        const XmlBuiltTree::Attr& attr = tree.attrs[static_cast<std::size_t>(a)];
        w.Attribute(tree.NameOf(attr.name), tree.ValueAt(attr.value));
    }
    if (n.firstChild < 0) {
        w.EndEmpty();
        return;
    }
    w.OpenContent();
    for (int c = n.firstChild; c >= 0; c = tree.nodes[static_cast<std::size_t>(c)].next)
        WriteElement(w, tree, c, depth + 1);
    w.EndTag(name, depth);
}

template <class Out>
void Write(const XmlBuiltTree& tree, const std::string& version, const std::string& encoding, Out& out) {
    // Room for the whole file at once: the values and names, and the markup and indentation around them.
    out.reserve(tree.text.size() + tree.nodes.size() * 24 + tree.attrs.size() * 4 + 256);
    BlockWriter w{ByteSink(out), version, encoding};
    if (tree.root >= 0) WriteElement(w, tree, tree.root, 0);
    w.Finish();
}

} // namespace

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
    auto stream = std::make_unique<XmlStream>();
    stream->writer =
        std::make_unique<platform::xml::BlockWriter>(platform::xml::ByteSink(stream->out), version, encoding);
    return stream;
}

XmlStream::~XmlStream() = default;

void XmlStream::OutOfOrder() {
    throw XmlError("Az XML dokumentum elemei csak a kiírás sorrendjében készülhetnek.");
}

bool XmlStream::IsOpen(int id) const {
    for (const Open& o : open)
        if (o.id == id) return true;
    return false;
}

void XmlStream::Start(int id, std::string_view name) {
    writer->StartTag(name, static_cast<int>(open.size()));
    open.push_back({id, false, std::string(name)});
    attrCount = 0;
}

int XmlStream::AddChild(int parent, std::string_view name) {
    if (finished || !IsOpen(parent)) OutOfOrder();
    // The elements made after the parent's (its earlier children) are complete.
    while (open.back().id != parent) {
        const Open& done = open.back();
        if (done.hasChildren)
            writer->EndTag(done.name, static_cast<int>(open.size()) - 1);
        else
            writer->EndEmpty();
        open.pop_back();
    }
    if (!open.back().hasChildren) writer->OpenContent();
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

void XmlStream::SetAttribute(int id, std::string_view name, std::string_view safeValue) {
    if (finished || open.empty() || open.back().id != id || open.back().hasChildren) OutOfOrder();
    for (std::size_t i = 0; i < attrCount; ++i)
        if (attrNames[i] == name) OutOfOrder();
    if (attrCount == attrNames.size()) attrNames.emplace_back();
    attrNames[attrCount++].assign(name);
    writer->Attribute(name, safeValue);
}

std::string_view XmlStream::Finish() {
    if (!finished) {
        while (!open.empty()) {
            const Open& done = open.back();
            if (done.hasChildren)
                writer->EndTag(done.name, static_cast<int>(open.size()) - 1);
            else
                writer->EndEmpty();
            open.pop_back();
        }
        writer->Finish();
        finished = true;
    }
    return out.view();
}
