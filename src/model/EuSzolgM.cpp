/*
 * Holds the open report's provider record together with the flag for unsaved changes. The editing
 * methods alter the record first and then call MarkChanged; a refused or needless edit returns
 * before that, leaving flag and callbacks alone. NewReport ends in MarkSaved instead.
 */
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
    // The old tree is destroyed here, so references and pointers taken from Szolgaltato() earlier
    // are dead afterwards.
    Szolgaltato_.reset();
    Szolgaltato_ = std::make_unique<TEUSM>();
    MarkSaved();
}

void TEuSzolgM::MarkSaved() {
    modified_ = false;
    if (OnSaved) OnSaved();
}

void TEuSzolgM::ShowStatusListing() {
    // The window writes the listing straight into its own buffer: close to a million lines for the
    // largest reports, which a list of strings in between would hold several times over.
    if (ListingWindow) ListingWindow(*Szolgaltato_);
}

int TEuSzolgM::AddOrvos(std::unique_ptr<TORVM> doctor) {
    const int index = Szolgaltato_->Orvosok.Add(std::move(doctor));
    MarkChanged();
    return index;
}

int TEuSzolgM::ReplaceOrvos(const TORVM* original, std::unique_ptr<TORVM>&& doctor) {
    TItemList<TORVM>& doctors = Szolgaltato_->Orvosok;
    // An unknown original gives a negative index, which ModifyI refuses, so no change is
    // announced.
    if (doctors.ModifyI(doctors.IndexOf(original), std::move(doctor)) != 0) return -1;
    MarkChanged();
    return 0;
}

int TEuSzolgM::RemoveOrvos(const TORVM* doctor) {
    if (Szolgaltato_->Orvosok.Remove(doctor) != 0) return -1;
    MarkChanged();
    return 0;
}

int TEuSzolgM::OrvosEdited(const TORVM& doctor) {
    if (Szolgaltato_->Orvosok.IndexOf(&doctor) < 0) return -1;
    MarkChanged();
    return 0;
}

void TEuSzolgM::StoreUKAKod(std::string_view code) {
    // Cut to the field's 4 characters before comparing: with ABCD stored, ABCDE is no change.
    const decltype(TEUSM::UKAKod) stored(code);
    if (stored == Szolgaltato_->UKAKod) return;
    Szolgaltato_->UKAKod = stored;
    MarkChanged();
}

void TEuSzolgM::StoreIdoszak(TDateTime period) {
    if (period == Szolgaltato_->Idoszak) return;
    Szolgaltato_->Idoszak = period;
    MarkChanged();
}

void TEuSzolgM::MarkChanged() {
    modified_ = true;
    // Runs after the flag is set, so a handler asking IsModified gets true; calling an empty
    // std::function would throw.
    if (OnChange) OnChange();
}
