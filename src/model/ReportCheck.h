// The report check: the rule that decides whether a report may be saved or printed, the same for the
// desktop program's check, zuv-cli check and the problem walk. An empty provider code fails first; then
// the doctors in list order, the first one whose CheckPeriod fails, with the record it names and the
// message that record's editor row shows.
#pragma once

#include <string>
#include <string_view>

#include "platform/DateTime.h"

class TEUSM;
class TItemM;
class TORVM;

namespace reportcheck {

// The message of an empty provider code.
extern const char* const EmptyCodeText;
// The message of a report that passes.
extern const char* const PassedText;

// A provider code that holds nothing but blanks counts as empty.
bool CodeIsEmpty(std::string_view code);

enum class Verdict { Passed, EmptyCode, DoctorFails };

struct Outcome {
    Verdict Result = Verdict::Passed;
    TORVM* Doctor = nullptr;        // DoctorFails: the first doctor that fails
    const TItemM* Record = nullptr; // the record beneath it that CheckPeriod names (or none)
    std::string Message;            // the row's message for that record (empty when there is none)
};

// The check over the report as it is stored (its own code and period).
Outcome Check(const TEUSM& report);
// The same for the doctors only (the code is taken as not empty).
Outcome CheckDoctors(const TEUSM& report);

} // namespace reportcheck
