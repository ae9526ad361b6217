#include "model/EuSzolgM.h"

std::string TooManyRecordsMessage() {
    return "A fájl nem olvasható be: a jelentés több mint " + std::to_string(MaxReportRecords) +
           " rekordot (orvost, szakvizsgát, intézményt, szervezeti egységet, jogállást, utalványozási jogot) "
           "tartalmazna, ami messze meghaladja bármely valódi szolgáltató adatait. A megnyitott jelentés "
           "változatlan maradt.";
}

TEuSzolgM::TEuSzolgM() : Szolgaltato_(std::make_unique<TEUSM>()) {}

TEuSzolgM::~TEuSzolgM() = default;

void TEuSzolgM::NewReport() {
    Szolgaltato_.reset();
    Szolgaltato_ = std::make_unique<TEUSM>();
    Modified = false;
}

void TEuSzolgM::ShowStatusListing() {
    // The window writes the listing straight into its own buffer: close to a million lines for the
    // largest reports, which a list of strings in between would hold several times over.
    if (ListingWindow) ListingWindow(*Szolgaltato_);
}
