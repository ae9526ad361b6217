// Every problem of a report in one pass: each record whose own pair of dates fails the period rule, in the
// order the period check walks the report, then the warnings (a doctor code used by several doctors, a
// start after the report month, a record still running beneath one that has ended). The desktop program's
// problem list and zuv-cli's check --all show the same list.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/DateTime.h"

class TItemM;
class TEUSM;
class TORVM;

namespace problemwalk {

enum class Severity { Problem, Warning };

// The records from a doctor's child down to a record: at most a relationship, a unit, a legal status and a
// right.
class RecordPath {
public:
    static constexpr std::size_t Capacity = 4;
    void push_back(const TItemM* record) { items_[size_++] = record; }
    void pop_back() { --size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const TItemM* back() const { return items_[size_ - 1]; }
    const TItemM* operator[](std::size_t i) const { return items_[i]; }
    const TItemM* const* begin() const { return items_.data(); }
    const TItemM* const* end() const { return items_.data() + size_; }

private:
    std::array<const TItemM*, Capacity> items_{};
    std::size_t size_ = 0;
};

// Why a record is listed.
enum class Reason {
    DateRule,        // its own dates fail the period rule (a problem)
    SharedCode,      // the doctor's code is used by other doctors too
    StartAfterMonth, // it starts after the report month
    NoEndAfterEnded, // it has no end, though a record above it has ended
    EndsAfterEnded,  // it ends later than a record above it
};

// One row of the list. Its texts are made from the records when asked for (WhereText, MessageText), so a
// walk over a large report stays cheap; they read the records, which must still be there.
struct Problem {
    Severity Kind = Severity::Problem;
    Reason Why = Reason::DateRule;
    const TORVM* Doctor = nullptr;
    // The record concerned: one beneath the doctor, or the doctor itself.
    const TItemM* Record = nullptr;
    // The records from the doctor's child down to Record; empty when Record is the doctor.
    RecordPath Path;
    // The ended record above whose end applies (NoEndAfterEnded, EndsAfterEnded).
    const TItemM* Above = nullptr;
    // The number of doctors with the code (SharedCode).
    int SharedBy = 0;
    // The report month.
    TDateTime Period = 0;
};

// The problems of every doctor of the report against its own period, then its warnings. The first problem
// is the record that CheckPeriod of the report names as failing.
std::vector<Problem> FindAll(const TEUSM& report);

// One record's label in a where-text: its kind and what tells it from its siblings.
std::string RecordLabel(const TItemM& record);
// The labels of the path joined by " › ", e.g. "Szolgáltatói kapcsolat 2015.09.01. › Szervezeti egység
// 104200220 › Jogállás M › Utalványozási jog T"; empty for the doctor itself.
std::string WhereText(const RecordPath& path);
inline std::string WhereText(const Problem& problem) {
    return WhereText(problem.Path);
}
// A problem: the message its editor row shows. A warning: its text, marked "Figyelmeztetés: ".
std::string MessageText(const Problem& problem);

struct Counts {
    int Problems = 0;
    int ProblemDoctors = 0; // doctors with at least one problem
    int Warnings = 0;
    int WarningDoctors = 0;
};
// The counts of a list as FindAll gives it.
Counts CountOf(const std::vector<Problem>& problems);

// The closing line of a list that holds something: "Összesen: 3 hiba 2 orvosnál, 1 figyelmeztetés 1
// orvosnál." or "Összesen: nincs hiba; 2 figyelmeztetés 1 orvosnál.". `headerProblems` adds problems that
// belong to no doctor (an empty provider code).
std::string ClosingLine(const Counts& counts, int headerProblems = 0);

// The one line of a problem as zuv-cli writes it and the list copies it: doctor code, doctor name, where,
// message, separated by tabs (a tab or line break inside a field becomes a blank).
std::string TabSeparated(const Problem& problem);
std::string TabSeparated(const std::string& code, const std::string& name, const std::string& where,
                         const std::string& message);

} // namespace problemwalk
