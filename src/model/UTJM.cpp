/*
 * Holds the prescription right codes with their names, and creates, copies and date-checks a
 * single right.
 */
#include "model/UTJM.h"

#include "model/Utils.h"

// Codes and names stand in the same order: B and Beutalás are both at index 1.
const std::array<std::string, 6> JogKodok = {"T", "B", "G", "S", "K", "E"};
const std::array<std::string, 6> JogNevek = {"Táppénzbevételi jog", "Beutalás",
                                             "Gyógyszerrendelés",   "Gyógyászati segédeszköz",
                                             "Kiemelt spec. jog",   "Gyógyászati ellátás"};

TUTJM::TUTJM() : ErvKezd(CurrentDateTime()), ErvVege(CurrentDateTime()) {}

int TUTJM::CheckPeriod(const TItemM*& failing, TDateTime period) const {
    std::string message;
    const int result = CheckDates(VanErvVege, "", ErvKezd, ErvVege, "", message, period);
    // Left untouched when the dates pass.
    if (result != 0) failing = this;
    return result;
}

std::unique_ptr<TItemM> TUTJM::Clone() const {
    return std::make_unique<TUTJM>(*this);
}
