/*
 * Holds the provider record of the open report and changes its doctors and header in place, next
 * to the texts for refused reads and failed saves. The doctor operations hand back the list's own
 * result, so a refused index reaches the caller as -1 or null. NewReport replaces the record
 * itself, so a reference taken from Szolgaltato() must be fetched again afterwards.
 */
#include "model/EuSzolgM.h"

std::string TooManyRecordsMessage() {
    return "A fájl nem olvasható be: a jelentés több mint " + std::to_string(MaxReportRecords) +
           " rekordot (orvost, szakvizsgát, intézményt, szervezeti egységet, jogállást, utalványozási jogot) "
           "tartalmazna, ami messze meghaladja bármely valódi szolgáltató adatait. A megnyitott jelentés "
           "változatlan maradt.";
}

std::string SaveErrorText(const std::string& fileName, const std::string& reason) {
    return "Hiba történt a következő jelentés mentések közben: \r\n" + fileName + "\r\n\r\nA hiba: " + reason;
}

TEuSzolgM::TEuSzolgM() : Szolgaltato_(std::make_unique<TEUSM>()) {}

TEuSzolgM::~TEuSzolgM() = default;

void TEuSzolgM::NewReport() {
    // Frees the old tree first, so that two reports are not in memory at once.
    Szolgaltato_.reset();
    Szolgaltato_ = std::make_unique<TEUSM>();
}

void TEuSzolgM::ShowStatusListing() {
    // The window writes the listing straight into its own buffer: close to a million lines for the
    // largest reports, which a list of strings in between would hold several times over.
    if (ListingWindow) ListingWindow(*Szolgaltato_);
}

int TEuSzolgM::InsertOrvos(int index, std::unique_ptr<TORVM>& doctor) {
    return Szolgaltato_->Orvosok.Insert(index, doctor);
}

std::unique_ptr<TORVM> TEuSzolgM::TakeOrvos(int index) {
    return Szolgaltato_->Orvosok.Take(index);
}

int TEuSzolgM::ExchangeOrvos(int index, std::unique_ptr<TORVM>& doctor) {
    return Szolgaltato_->Orvosok.Exchange(index, doctor);
}

bool TEuSzolgM::StoreUKAKod(std::string_view code) {
    // Cut before comparing: with "1234" stored, "12345" becomes "1234" and counts as no change.
    const decltype(TEUSM::UKAKod) stored(code);
    if (stored == Szolgaltato_->UKAKod) return false;
    Szolgaltato_->UKAKod = stored;
    return true;
}

bool TEuSzolgM::StoreIdoszak(TDateTime period) {
    // The whole value is compared, so another day of the same month counts as a change.
    if (period == Szolgaltato_->Idoszak) return false;
    Szolgaltato_->Idoszak = period;
    return true;
}
