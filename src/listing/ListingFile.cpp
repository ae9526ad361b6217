/*
 * Builds the contents of a listing file and hands them to platform::WriteFileAtomically. The two
 * byte builders here join their lines in one UTF-8 buffer, which Converted turns into
 * Windows-1250. The count of characters that did not fit travels back through the writers' return
 * values, and UnheldListingMessage words it for the user.
 */
#include "listing/ListingFile.h"

#include "listing/ListingText.h"
#include "model/EUSM.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace {

// CR and LF are the same in both encodings, so the text is converted in one piece.
std::string Converted(std::string text, std::size_t* unheld) {
    const std::size_t count = codepage::Utf8ToCp1250InPlace(text);
    if (unheld != nullptr) *unheld = count;
    return text;
}

} // namespace

std::string ListingFileBytes(const TStrings& lines, std::size_t* unheld) {
    std::size_t size = 0;
    // Two more bytes a line for CR LF: the lines "ab" and "" need 2 + 2 + 0 + 2 = 6.
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return Converted(std::move(text), unheld);
}

std::string ListingTextFileBytes(const ListingText& lines, std::size_t* unheld) {
    std::string text;
    // TextBytes leaves line ends out, so they are added here; no first pass over the lines is
    // needed.
    text.reserve(lines.TextBytes() + 2 * lines.Count());
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        text += lines.Line(i);
        text += "\r\n";
    }
    return Converted(std::move(text), unheld);
}

std::size_t WriteListingFile(const std::string& fileName, const TStrings& lines) {
    std::size_t unheld = 0;
    // The bytes are complete before the write begins, so an error while building them leaves an
    // existing file alone.
    platform::WriteFileAtomically(fileName, ListingFileBytes(lines, &unheld));
    return unheld;
}

std::size_t WriteListingTextFile(const std::string& fileName, const ListingText& lines) {
    std::size_t unheld = 0;
    platform::WriteFileAtomically(fileName, ListingTextFileBytes(lines, &unheld));
    return unheld;
}

std::size_t WriteStatusListingFile(const std::string& fileName, const TEUSM& provider) {
    std::size_t unheld = 0;
    platform::WriteFileAtomically(fileName, StatusListingFileBytes(provider, &unheld));
    return unheld;
}

std::string UnheldListingMessage(std::size_t unheld, const TEUSM* provider) {
    std::string message = "A mentett listában " + std::to_string(unheld) +
                          " olyan karakter van, amelyet a fájl Windows-1250 kódlapja nem tud ábrázolni: "
                          "ezek helyén „?” áll.";
    if (provider == nullptr) return message;
    // Outside the doctors' lines the UKA code is the only free text in the listing, so a null
    // answer points to it. That holds only if `unheld` is not 0.
    if (const TORVM* doctor = FirstDoctorWithUnheldCharacter(*provider))
        message += " Az első ilyen karakter a(z) „" + doctor->Pecset.str() + "” kódú orvos (" +
                   doctor->Nev.str() + ") adatai között van.";
    else
        message += " Az első ilyen karakter a szolgáltató UKA kódjában van.";
    return message;
}
