#include "listing/ListingText.h"

#include <limits>
#include <stdexcept>

#include "platform/System.h"

ListingText::ListingText(const TStrings& lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size();
    Reserve(lines.size(), bytes);
    for (const std::string& line : lines)
        Append(line);
}

TStrings ListingText::ToStrings() const {
    TStrings lines;
    lines.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i)
        lines.emplace_back(Line(i));
    return lines;
}

std::size_t ListingText::MemoryBytes() const {
    // A short text lives inside the string itself.
    const std::size_t text = text_.capacity() > std::string().capacity() ? text_.capacity() : 0;
    return text + ends_.capacity() * sizeof(std::uint32_t);
}

void ListingText::EndLine() {
    // The index holds 32-bit offsets: 4 GiB of text, where the largest report that may be read lists some
    // 150 MB.
    if (text_.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("Az állapotlista túl nagy: több mint 4 GiB szöveg.");
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void ListingText::Reserve(std::size_t lines, std::size_t bytes) {
    ends_.reserve(lines);
    text_.reserve(bytes);
    // Some 25 MB of text for the largest reports, filled at once.
    platform::AdviseLargeBuffer(ends_.data(), ends_.capacity() * sizeof(std::uint32_t));
    platform::AdviseLargeBuffer(text_.data(), text_.capacity());
}

void ListingText::Clear() {
    std::string().swap(text_);
    std::vector<std::uint32_t>().swap(ends_);
}
