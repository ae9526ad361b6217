// Rolling a report over to the next month: the period moves one month ahead and every record whose end
// lies before the new month goes, with everything beneath it (an ended relationship takes its units,
// legal statuses and rights; an ended legal status its rights). Records ending in the new month or later,
// and records without an end, stay; so do doctors and units left with nothing beneath them, since
// leaving is the user's decision. The desktop program and zuv-cli both plan with PlanNextMonth, show the
// plan's lines and carry it out with RollOver.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/RowRules.h"
#include "platform/DateTime.h"
#include "platform/Text.h"

class TEUSM;
class TItemM;
class TORVM;

namespace nextmonth {

// The rule: a record with an end that lies before the month of `newPeriod` is taken out.
bool EndedBefore(bool hasEnd, TDateTime end, TDateTime newPeriod);

// Numbers of records, per kind.
struct Counts {
    int Exams = 0;
    int Relationships = 0;
    int Units = 0;
    int Statuses = 0;
    int Rights = 0;

    int Total() const { return Exams + Relationships + Units + Statuses + Rights; }
    friend bool operator==(const Counts&, const Counts&) = default;
};

// "2 szervezeti egység, 3 jogállás": the kinds that occur, in the counts' order; empty when none does.
std::string CountsText(const Counts& counts);

// One record that the rule takes out: an exam, a relationship, a legal status or a right whose own end
// lies before the new month, and not beneath another such record.
struct TakenOut {
    const TORVM* Doctor = nullptr;
    // From the doctor's child down to the record itself (the last one).
    std::vector<const TItemM*> Path;
    rowrules::Kind Kind = rowrules::Kind::Right;
    TDateTime End = 0; // the record's own end
    Counts Beneath;    // what goes with it
};

struct Plan {
    TDateTime From = 0;            // the report's period
    TDateTime Period = 0;          // the new period: the first day of the next month, 00:00
    std::vector<TakenOut> Records; // in the period check's walking order
    Counts Removed;                // every record that goes, those beneath the ended ones included
};

// What rolling the report over would do; changes nothing. Nothing when the report's month is the last a
// date can hold (December 9999).
std::optional<Plan> PlanNextMonth(const TEUSM& report);

// The message when there is no next month.
std::string NoNextMonthMessage(TDateTime period);

// The plan as the user reads it: the new period, one line per record taken out (the doctor's code and
// name, the path to the record, what ended and when, and what goes with it), and the count per kind.
TStrings PlanLines(const Plan& plan);
// The line of one record taken out.
std::string TakenOutLine(const TakenOut& record);

// Carries the plan out on the report it was made for, which must not have changed since: takes out its
// records and stores the new period. -1, and nothing changed, when a record of the plan is no longer where
// the plan found it.
int RollOver(TEUSM& report, const Plan& plan);

} // namespace nextmonth
