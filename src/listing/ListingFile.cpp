/*
 * Builds the whole listing in memory as one text, converts it to Windows-1250 and passes it to an
 * atomic write. The byte builders here differ in their source: a list of strings or the single
 * buffer of a ListingText.
 */
#include "listing/ListingFile.h"

#include "listing/ListingText.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

std::string ListingFileBytes(const TStrings& lines) {
    // CR and LF are the same in both encodings, so the text is converted in one piece.
    std::size_t size = 0;
    // Counts two more bytes per line for CR LF, so that the text is allocated once: lines of 3 and
    // 5 bytes reserve 12.
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    codepage::Utf8ToCp1250InPlace(text);
    return text;
}

std::string ListingTextFileBytes(const ListingText& lines) {
    std::string text;
    // TextBytes leaves out line ends.
    text.reserve(lines.TextBytes() + 2 * lines.Count());
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        text += lines.Line(i);
        text += "\r\n";
    }
    codepage::Utf8ToCp1250InPlace(text);
    return text;
}

void WriteListingFile(const std::string& fileName, const TStrings& lines) {
    platform::WriteFileAtomically(fileName, ListingFileBytes(lines));
}

void WriteListingTextFile(const std::string& fileName, const ListingText& lines) {
    platform::WriteFileAtomically(fileName, ListingTextFileBytes(lines));
}

void WriteStatusListingFile(const std::string& fileName, const TEUSM& provider) {
    platform::WriteFileAtomically(fileName, StatusListingFileBytes(provider));
}
