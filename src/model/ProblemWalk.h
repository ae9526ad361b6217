// Every problem of a report in one pass: each record whose own pair of dates fails the period rule, in the
// order the period check walks the report, then the warnings (a doctor code used by several doctors, a
// start after the report month, a record still running beneath one that has ended). The desktop program's
// problem list and zuv-cli's check --all show the same list.
#pragma once

#include <string>
#include <vector>

#include "platform/DateTime.h"

class TItemM;
class TEUSM;
class TORVM;

namespace problemwalk {

enum class Severity { Problem, Warning };

struct Problem {
    Severity Kind = Severity::Problem;
    const TORVM* Doctor = nullptr;
    // The record concerned: one beneath the doctor, or the doctor itself.
    const TItemM* Record = nullptr;
    // The records from the doctor's child down to Record; empty when Record is the doctor.
    std::vector<const TItemM*> Path;
    // Where the record is, e.g. "Szolgáltatói kapcsolat 2015.09.01. › Szervezeti egység 104200220 ›
    // Jogállás M › Utalványozási jog T"; empty for the doctor itself.
    std::string Where;
    // A problem: the message its editor row shows. A warning: marked "Figyelmeztetés: ".
    std::string Message;
};

// The problems of every doctor of the report against its own period, then its warnings. The first problem
// is the record that CheckPeriod of the report names as failing.
std::vector<Problem> FindAll(const TEUSM& report);

// One record's label in a where-text: its kind and what tells it from its siblings.
std::string RecordLabel(const TItemM& record);
// The labels of the path joined by " › ".
std::string WhereText(const std::vector<const TItemM*>& path);

struct Counts {
    int Problems = 0;
    int ProblemDoctors = 0; // doctors with at least one problem
    int Warnings = 0;
    int WarningDoctors = 0;
};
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

// The check command's text when nothing fails.
extern const char* const CheckPassedText;

} // namespace problemwalk
