// Text inside the program is UTF-8. Field capacities count characters (code points), never bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// An ordered list of text lines (message list, listing lines).
using TStrings = std::vector<std::string>;

namespace text {

// Removes leading and trailing characters whose code is 32 or less.
std::string Trim(std::string_view s);
// Number of characters of UTF-8 text.
std::size_t CharCount(std::string_view utf8);
// The first `capacity` characters of UTF-8 text.
std::string CutToChars(std::string_view utf8, std::size_t capacity);
// What a field of `capacity` characters holds of a text: its first `capacity` characters, and when that
// cut something off, without the blanks and control characters it then ends in (so that "1234 5" in a
// field of 5 becomes "1234", and saving and reading it again gives the same text).
std::string CutToCapacity(std::string_view utf8, std::size_t capacity);

// True when the bytes are well-formed UTF-8: every sequence in its shortest form, no surrogate, nothing
// beyond U+10FFFF, none cut short at the end.
bool IsValidUtf8(std::string_view bytes);
// UTF-16 text (without its byte-order mark) in UTF-8. A surrogate without its pair, and an odd byte at
// the end, become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

} // namespace text

// A text field of fixed capacity: whatever is assigned is cut to N characters without a message
// (text::CutToCapacity).
template <std::size_t N> class ShortString {
public:
    static constexpr std::size_t Capacity = N;

    ShortString() = default;
    explicit ShortString(std::string_view s) : value_(text::CutToCapacity(s, N)) {}
    explicit ShortString(const std::string& s) : value_(text::CutToCapacity(s, N)) {}
    explicit ShortString(const char* s) : value_(text::CutToCapacity(s, N)) {}

    ShortString& operator=(std::string_view s) {
        value_ = text::CutToCapacity(s, N);
        return *this;
    }
    ShortString& operator=(const std::string& s) { return *this = std::string_view(s); }
    ShortString& operator=(const char* s) { return *this = std::string_view(s); }

    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    bool empty() const { return value_.empty(); }

    friend bool operator==(const ShortString& a, const ShortString& b) { return a.value_ == b.value_; }
    friend bool operator==(const ShortString& a, std::string_view b) { return a.value_ == b; }

private:
    std::string value_;
};
