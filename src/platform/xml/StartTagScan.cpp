#include "platform/xml/StartTagScan.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include <libxml/encoding.h>
#include <libxml/tree.h>

#include "platform/XmlDocument.h"

namespace platform::xml {

namespace {

// Follows the markup of a text in UTF-8 (or any encoding that writes markup characters as single ASCII
// bytes, which they never are part of otherwise) and counts the attributes of each start tag: the
// equals signs outside quoted values. Comments, processing instructions, CDATA sections and end tags
// are passed over. It stops where the parser stops too: at "<!" that opens neither a comment nor a
// CDATA section (a document type declaration, which the parse refuses right there, or an error), and
// at a start tag that cannot be well-formed: a quote that does not open a value (a value opens only
// after "=") or a "<" inside a value. The parser gives up at its first fatal error (Parse), so nothing
// after such a tag reaches it, and the rest of the text must not be taken for one long quoted value.
// It also counts the elements up to there, and those of one name at one nesting depth (an empty-element
// tag opens and closes its element; the document element is at depth 1). Fed in pieces of any size.
class StartTagCounter {
public:
    explicit StartTagCounter(int limit, std::string_view name = {}, int nameDepth = 0)
        : limit_(limit), name_(name), nameDepth_(nameDepth) {}

    ElementCount Elements() const { return {at_.elements, at_.named}; }

    // False once a start tag holds more attributes than the limit.
    bool Feed(const char* p, std::size_t n) {
        // Worked on in a local copy, which the compiler keeps in registers: the bytes read cannot alias it.
        Position s = at_;
        const bool fits = Run(s, p, p + n);
        at_ = s;
        return fits;
    }

private:
    enum class State { Text, Open, Bang, CommentOpen, Comment, Pi, Cdata, EndTag, StartTag, Done };
    struct Position {
        State state = State::Text;
        std::size_t matched = 0;
        int count = 0;
        char quote = 0, last = 0;
        bool valueNext = false; // after "=": a quote opens the value
        std::size_t elements = 0, named = 0, nameAt = 0;
        int depth = 0;
        bool inName = false, nameMatches = false;
    };

    static bool EndsName(char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>' || c == '=' ||
               c == '"' || c == '\'' || c == '<';
    }
    void NameCharacter(Position& s, char c) const {
        if (s.nameAt >= name_.size() || name_[s.nameAt] != c) s.nameMatches = false;
        ++s.nameAt;
    }
    void EndName(Position& s) const {
        s.inName = false;
        if (s.nameMatches && s.nameAt == name_.size() && s.depth + 1 == nameDepth_) ++s.named;
    }

    bool Run(Position& s, const char* p, const char* const end) const {
        while (p < end && s.state != State::Done) {
            if (s.state == State::Text) {
                p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
                if (p == nullptr) return true;
                ++p;
                s.state = State::Open;
                continue;
            }
            const char c = *p++;
            switch (s.state) {
            case State::Open: // after "<"
                if (c == '!') {
                    s.state = State::Bang, s.matched = 0;
                } else if (c == '?') {
                    s.state = State::Pi;
                } else if (c == '/') {
                    s.state = State::EndTag;
                } else {
                    s.state = State::StartTag, s.count = 0, s.quote = 0, s.valueNext = false;
                    ++s.elements;
                    s.inName = true, s.nameAt = 0, s.nameMatches = true;
                    NameCharacter(s, c);
                }
                break;
            case State::Bang: { // after "<!": "--" or "[CDATA[" follows, or nothing of ours
                static constexpr std::string_view cdata = "[CDATA[";
                if (s.matched == 0 && c == '-') {
                    s.state = State::CommentOpen;
                } else if (cdata[s.matched] != c) {
                    s.state = State::Done;
                } else if (++s.matched == cdata.size()) {
                    s.state = State::Cdata; // the section may begin with "]" or ">"
                    s.matched = 0;
                }
                break;
            }
            case State::CommentOpen:
                s.state = c == '-' ? State::Comment : State::Done;
                s.matched = 0;
                break;
            case State::Comment: // until "-->"
                if (c == '-')
                    ++s.matched;
                else if (c == '>' && s.matched >= 2)
                    s.state = State::Text;
                else
                    s.matched = 0;
                break;
            case State::Pi: // until "?>"
                if (c == '>' && s.last == '?') s.state = State::Text;
                break;
            case State::Cdata: // until "]]>"
                if (c == ']')
                    ++s.matched;
                else if (c == '>' && s.matched >= 2)
                    s.state = State::Text;
                else
                    s.matched = 0;
                break;
            case State::EndTag:
                if (c == '>') {
                    s.state = State::Text;
                    if (s.depth > 0) --s.depth;
                }
                break;
            case State::StartTag:
                if (s.inName) {
                    if (!EndsName(c)) {
                        NameCharacter(s, c);
                        break;
                    }
                    EndName(s);
                }
                if (s.quote != 0) {
                    if (c == s.quote)
                        s.quote = 0;
                    else if (c == '<')
                        s.state = State::Done; // not well-formed: the parse ends here
                } else if (c == '"' || c == '\'') {
                    if (!s.valueNext) {
                        s.state = State::Done; // a stray quote: not well-formed either
                        break;
                    }
                    s.quote = c;
                    s.valueNext = false;
                } else if (c == '=') {
                    if (++s.count > limit_) return false;
                    s.valueNext = true;
                } else if (c == '>') {
                    s.state = State::Text;
                    if (s.last != '/') ++s.depth; // not an empty-element tag
                } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                    s.valueNext = false;
                }
                break;
            case State::Text:
            case State::Done:
                break;
            }
            s.last = c;
        }
        return true;
    }

    int limit_;
    std::string_view name_;
    int nameDepth_;
    Position at_;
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

} // namespace

bool HasByteOrderMark(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

namespace {

// Feeds the text to the counter in UTF-8 (converted as libxml2's own converter for its encoding gives it,
// where that is not ASCII-compatible); false once the counter refuses a start tag.
bool FeedText(std::string_view bytes, StartTagCounter& counter) {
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
    if (handler == nullptr) return counter.Feed(bytes.data(), bytes.size());
    xmlBufferPtr in = xmlBufferCreate();
    xmlBufferPtr out = xmlBufferCreate();
    bool refused = false;
    constexpr std::size_t piece = 64 * 1024;
    for (std::size_t at = 0; at < bytes.size() && !refused;) {
        const std::size_t n = std::min(piece, bytes.size() - at);
        if (in == nullptr || out == nullptr || xmlBufferAdd(in, raw + at, static_cast<int>(n)) != 0) break;
        at += n;
        bool broken = false;
        // The converter may stop short of the piece's end; what it leaves is taken with the next piece.
        while (xmlBufferLength(in) > 0 && !refused) {
            const int before = xmlBufferLength(in);
            broken = xmlCharEncInFunc(handler, out, in) == -2;
            refused = !counter.Feed(reinterpret_cast<const char*>(xmlBufferContent(out)),
                                    static_cast<std::size_t>(xmlBufferLength(out)));
            xmlBufferEmpty(out);
            if (broken || xmlBufferLength(in) == before) break;
        }
        if (broken) break; // the parse stops there too
    }
    xmlBufferFree(in);
    xmlBufferFree(out);
    xmlCharEncCloseFunc(handler);
    return !refused;
}

} // namespace

void RefuseCrowdedStartTags(std::string_view bytes, int limit) {
    StartTagCounter counter(limit);
    if (!FeedText(bytes, counter)) CrowdedStartTag(limit);
}

ElementCount CountElements(std::string_view bytes, std::string_view name, int depth, int attributeLimit) {
    StartTagCounter counter(attributeLimit, name, depth);
    const bool crowded = !FeedText(bytes, counter);
    ElementCount count = counter.Elements();
    count.crowded = crowded;
    return count;
}

} // namespace platform::xml
