// The status listing held as one text: the lines one after the other in a single UTF-8 buffer, and where
// each ends. A report of thousands of doctors lists close to a million lines; held so, they take little
// more than the bytes of the listing file, where a string of its own for each line takes several times
// that and as many allocations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Text.h"

class TEUSM;

class ListingText {
public:
    ListingText() = default;
    explicit ListingText(const TStrings& lines);

    std::size_t Count() const { return ends_.size(); }
    bool Empty() const { return ends_.empty(); }
    // Line i (0 <= i < Count()), without a line end.
    std::string_view Line(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(begin, ends_[i] - begin);
    }
    // The bytes of every line together, without line ends.
    std::size_t TextBytes() const { return text_.size(); }
    // The memory allocated for the text and the index of the line ends (of which only what the lines
    // use is touched).
    std::size_t MemoryBytes() const;
    TStrings ToStrings() const;

    // Building: a line is written at the end of Tail() and finished by EndLine (it holds no line break).
    std::string& Tail() { return text_; }
    void EndLine();
    void Append(std::string_view line) {
        text_.append(line);
        EndLine();
    }
    void Reserve(std::size_t lines, std::size_t bytes);
    // Empties the text and gives its memory back.
    void Clear();

    friend bool operator==(const ListingText&, const ListingText&) = default;

private:
    std::string text_;
    std::vector<std::uint32_t> ends_;
};

// The provider's status listing (its WriteStatus lines), written straight into one text.
ListingText StatusListingText(const TEUSM& provider);
