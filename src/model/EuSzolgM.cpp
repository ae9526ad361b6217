#include "model/EuSzolgM.h"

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
