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
    TStrings lines;
    Szolgaltato_->WriteStatus(lines);
    if (ListingWindow) ListingWindow(lines);
}
