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
// Fed in pieces of any size.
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
                    state_ = State::StartTag, count_ = 0, quote_ = 0, valueNext_ = false;
                break;
            case State::Bang: { // after "<!": "--" or "[CDATA[" follows, or nothing of ours
                static constexpr std::string_view cdata = "[CDATA[";
                if (matched_ == 0 && c == '-') {
                    state_ = State::CommentOpen;
                } else if (cdata[matched_] != c) {
                    state_ = State::Done;
                } else if (++matched_ == cdata.size()) {
                    state_ = State::Cdata; // the section may begin with "]" or ">"
                    matched_ = 0;
                }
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
                    if (c == quote_)
                        quote_ = 0;
                    else if (c == '<')
                        state_ = State::Done; // not well-formed: the parse ends here
                } else if (c == '"' || c == '\'') {
                    if (!valueNext_) {
                        state_ = State::Done; // a stray quote: not well-formed either
                        break;
                    }
                    quote_ = c;
                    valueNext_ = false;
                } else if (c == '=') {
                    if (++count_ > limit_) return false;
                    valueNext_ = true;
                } else if (c == '>') {
                    state_ = State::Text;
                } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                    valueNext_ = false;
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
    bool valueNext_ = false; // after "=": a quote opens the value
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

} // namespace platform::xml
