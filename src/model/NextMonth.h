// Rolling a report over to the next month: the period moves one month ahead and every record whose end
// lies before the new month goes, with everything beneath it (an ended relationship takes its units,
// legal statuses and rights; an ended legal status its rights). Records ending in the new month or later,
// and records without an end, stay; so do doctors and units left with nothing beneath them, since
// leaving is the user's decision. The desktop program and zuv-cli both plan with PlanNextMonth (or a
// Planner, a number of doctors at a time), show the plan's lines and carry it out with RollOver, which can
// hand over what it took out so that PutBack can put it back. Each takes time in proportion to the report.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/EUSM.h"
#include "model/RowRules.h"
#include "platform/DateTime.h"
#include "platform/Text.h"

class TEUSM;
class TItemM;
class TORVM;

namespace nextmonth {

// The rule: a record with an end that lies before the month of `newPeriod` is taken out (unless the end
// lies before its start as well: then it stays, and its line in the plan ends with KeptText).
bool EndedBefore(bool hasEnd, TDateTime end, TDateTime newPeriod);
extern const char* const KeptText;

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
    // Where the plan found it: the doctor's index in the report, and each step's index in its list.
    int DoctorIndex = -1;
    std::array<int, 4> Indexes{};
    // Its line (TakenOutLine) in the plan's RecordLines, made while the plan walked past its records.
    std::size_t LineBegin = 0, LineEnd = 0;
};

struct Plan {
    TDateTime From = 0;            // the report's period
    TDateTime Period = 0;          // the new period: the first day of the next month, 00:00
    std::vector<TakenOut> Records; // in the period check's walking order
    // Records with an end before the new month that lies before their start as well (revoked before they
    // were reported): their dates fail the period check, so they did not end; they stay, listed apart as
    // problems, and the records beneath them are planned as any others. Their lines are in RecordLines.
    std::vector<TakenOut> Kept;
    Counts Removed;          // every record that goes, those beneath the ended ones included
    std::string RecordLines; // the records' lines one after the other, without line ends
    std::string_view LineOf(const TakenOut& record) const {
        return std::string_view(RecordLines).substr(record.LineBegin, record.LineEnd - record.LineBegin);
    }
};

// What rolling the report over would do; changes nothing. Nothing when the report's month is the last a
// date can hold (December 9999).
std::optional<Plan> PlanNextMonth(const TEUSM& report);

// The same plan made a number of doctors at a time, for a window that shows how far it has come. The
// report must not change until the plan is taken.
class Planner {
public:
    explicit Planner(const TEUSM& report);
    // False when the report's month is the last a date can hold: there is no plan to make.
    bool HasNextMonth() const { return hasNextMonth_; }
    // Plans for the next doctors (at most so many); false once every doctor is planned.
    bool Step(int doctors);
    int DoctorsDone() const { return next_; }
    int Doctors() const { return report_.Orvosok.NrOfItems(); }
    // The plan, once Step has said that every doctor is planned.
    Plan Take() { return std::move(plan_); }

private:
    const TEUSM& report_;
    Plan plan_;
    int next_ = 0;
    bool hasNextMonth_ = false;
};

// The message when there is no next month.
std::string NoNextMonthMessage(TDateTime period);

// The plan as the user reads it: the new period, one line per record taken out (the doctor's code and
// name, the path to the record, what ended and when, and what goes with it), then apart the lines of the
// records kept for their dates, and the count per kind.
TStrings PlanLines(const Plan& plan);
// The same lines one by one, without a string of their own (a plan of a large report has hundreds of
// thousands): each view lasts until `line` returns.
void EachPlanLine(const Plan& plan, const std::function<void(std::string_view)>& line);
// The line of one record taken out.
std::string TakenOutLine(const TakenOut& record);

// What a roll-over took out of the report, each record with the place it had, and the periods before and
// after. The places are indexes (the doctor's, then each step's down to the list), so they hold in a
// report of the same shape even where its records are other objects (copies put back by an undo).
struct TakenRecords {
    // The records of one kind, list by list: the records of Lists[i] are [First, next list's First).
    template <class T> struct OfKind {
        struct FromList {
            TItemList<T>* List = nullptr;
            std::size_t First = 0;
            std::array<int, 4> Place{}; // the doctor's index, then the steps' down to the list's owner
        };
        std::vector<FromList> Lists;
        std::vector<int> Indexes;                // the place each record had in its list, ascending there
        std::vector<std::unique_ptr<T>> Records; // in the same order
    };
    TDateTime From = 0, To = 0;
    OfKind<TSZVM> Exams;
    OfKind<TINTM> Relationships;
    OfKind<TJOAM> Statuses;
    OfKind<TUTJM> Rights;
};

// Carries the plan out on the report it was made for, which must not have changed since: takes out its
// records and stores the new period. -1, and nothing changed, when a record of the plan is no longer where
// the plan found it. The records taken out are handed over to `taken` when given, else destroyed.
int RollOver(TEUSM& report, const Plan& plan, TakenRecords* taken = nullptr);

// Puts back what RollOver took out, each record at its place, and the period it had: on the report as the
// roll-over left it (in shape), the report stands as before the roll-over. `taken` keeps the places.
void PutBack(TEUSM& report, TakenRecords& taken);
// Takes the same records out again, from their places, and stores the new period: on the report as
// PutBack left it (in shape), the report stands as after the roll-over. `taken` holds them again.
void RollOverAgain(TEUSM& report, TakenRecords& taken);

} // namespace nextmonth
