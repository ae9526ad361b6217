/*
 * Decides whether a report passes, stopping at the first fault: Check tests the provider code,
 * then leaves the doctors to CheckDoctors.
 */
#include "model/ReportCheck.h"

#include "model/EUSM.h"
#include "model/RowRules.h"
#include "platform/Text.h"

namespace reportcheck {

const char* const EmptyCodeText = "Az UKA kód nem lehet üres!";
const char* const PassedText =
    "Minden szükséges mező ki van töltve, és a kezdő-, és végdátumok az időszaknak megfelelőek!";

bool CodeIsEmpty(std::string_view code) {
    return text::Trim(code).empty();
}

Outcome CheckDoctors(const TEUSM& report) {
    for (TORVM& doctor : report.Orvosok) {
        const TItemM* failing = nullptr;
        if (doctor.CheckPeriod(failing, report.Idoszak) == 0) continue;
        // The verdict is set before a message is looked for, so a doctor that fails without a
        // named record still fails, only with an empty message. Doctor and Record point into the
        // report.
        Outcome outcome{Verdict::DoctorFails, &doctor, failing, {}};
        if (failing != nullptr)
            if (const rowrules::Result failure = rowrules::CheckStoredDates(*failing, report.Idoszak))
                outcome.Message = failure->message;
        return outcome;
    }
    return {};
}

Outcome Check(const TEUSM& report) {
    if (CodeIsEmpty(report.UKAKod.str())) return {Verdict::EmptyCode, nullptr, nullptr, EmptyCodeText};
    return CheckDoctors(report);
}

} // namespace reportcheck
