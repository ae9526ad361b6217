/*
 * Validates a record's end date against its start and the reported month, wording any failure in
 * Hungarian.
 */
#include "model/ItemManager.h"

#include "model/Utils.h"

int TItemM::CheckDates(bool hasEnd, const std::string& startName, TDateTime start, TDateTime end,
                       const std::string& endName, std::string& message, TDateTime period) {
    if (!hasEnd) return 0;
    // Tested first, so an end that breaks both rules gives 1; equal dates pass.
    if (end < start) {
        message = "A " + endName + " dátuma nem lehet korábbi, mint a " + startName + " dátuma!";
        return 1;
    }
    if (end < MonthStart(period) || end > MonthEnd(period)) {
        message = "A " + endName + " dátuma a tárgyhóra (" + MonthText(period) + ") kell, hogy essen!";
        return 2;
    }
    return 0;
}
