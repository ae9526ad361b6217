/*
 * Creates, copies and date-checks a specialty exam, whose dates all start at the current time.
 */
#include "model/SZVM.h"

#include "model/Utils.h"

TSZVM::TSZVM() : Megszerzes(CurrentDateTime()), ErvKezd(CurrentDateTime()), ErvVege(CurrentDateTime()) {}

int TSZVM::CheckPeriod(const TItemM*& failing, TDateTime period) const {
    // The obtained date is not tested.
    std::string message;
    // The message is dropped; callers get the code and the failing record.
    const int result = CheckDates(VanErvVege, "", ErvKezd, ErvVege, "", message, period);
    if (result != 0) failing = this;
    return result;
}

std::unique_ptr<TItemM> TSZVM::Clone() const {
    return std::make_unique<TSZVM>(*this);
}
