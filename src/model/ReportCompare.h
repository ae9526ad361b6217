// Comparing two reports record by record: what changed from an earlier report to a later one, in the
// report's own terms. The header's fields; the doctors added and removed (matched by code, or by code and
// name where a code appears more than once); for a doctor in both, every specialty exam, relationship,
// unit, legal status and right added, removed or changed, each matched in its list by what identifies it
// there (an exam by its MOK code, a relationship by its entry date, a unit by its financing code, a legal
// status and a right by code and start); for a changed record each field with its old and new value in
// the listing's text forms. Positions in the lists play no part: a doctor or a record moved is no change.
// The desktop program's change list and zuv-cli compare show the same comparison.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/ProblemWalk.h"
#include "model/RowRules.h"
#include "platform/Text.h"

class TEUSM;
class TItemM;
class TORVM;

namespace reportcompare {

enum class Change { Added, Removed, Changed };

// The fields in which a record can differ from its match in the other report.
enum class Field {
    UKAKod,      // header: the provider's code
    Idoszak,     // header: the report month
    Pecset,      // doctor's code (differing only in blanks: the match is trimmed)
    Nev,         // doctor's name
    MOKKod,      // exam's code (differing only in blanks)
    Megszerzes,  // exam obtained
    ErvKezd,     // exam reported (for the other kinds the start identifies the record)
    ErvVege,     // the end, with its flag: withdrawn, exit, end
    FINKod,      // unit's financing code (differing only in blanks)
    Szakorvos,   // unit's specialist flag
    HetiOraszam, // legal status's weekly hours
};

// One change of a doctor's subtree, or of the doctor's own fields.
struct RecordChange {
    Change What = Change::Changed;
    rowrules::Kind Kind = rowrules::Kind::Doctor;
    Field Which = Field::Nev; // what changed (Changed only)
    // From the doctor's child down to the record, in the old and in the new report; both empty for the
    // doctor's own fields. An added record has no old path but that of the record it was added to, a
    // removed record no new path but that of the record that held it.
    problemwalk::RecordPath OldPath;
    problemwalk::RecordPath NewPath;
};

struct DoctorChanges {
    Change What = Change::Changed;
    const TORVM* Old = nullptr; // none for an added doctor
    const TORVM* New = nullptr; // none for a removed doctor
    // Where the doctor's code appears more than once in a report: the most times it does in either; the
    // doctors of that code were then matched by code and name. 0 otherwise.
    int SharedBy = 0;
    // A changed doctor's changes, in the tree's order: the doctor's own fields, then each list in the new
    // report's order with the records removed from it after them, every record followed by the changes
    // beneath it.
    std::vector<RecordChange> Records;
};

struct Comparison {
    const TEUSM* Old = nullptr;
    const TEUSM* New = nullptr;
    std::vector<Field> Header; // the header's fields that differ
    // The doctors with a change: in the new report's order, then the removed ones in the old report's.
    std::vector<DoctorChanges> Doctors;
    int Added = 0;
    int Removed = 0;
    int Changed = 0;

    bool Same() const { return Header.empty() && Doctors.empty(); }
};

// What changed from `oldReport` to `newReport`. The comparison points into both, which must stay as they
// are while it is used.
Comparison Compare(const TEUSM& oldReport, const TEUSM& newReport);

// ---- Texts ----

// The header's field as a change: "Időszak: 2024.06 (eddig: 2024.05)".
std::string HeaderText(const Comparison& comparison, Field field);

// A doctor's lines: the note of a shared code first, then the doctor's own line (added, removed) or one
// line per change.
std::size_t LineCount(const DoctorChanges& doctor);
struct LineText {
    std::string Where;   // the record's place below the doctor, as the problem list names it; empty for
                         // the doctor itself
    std::string Message; // what changed
};
LineText LineOf(const DoctorChanges& doctor, std::size_t line);
// The record of the new report that a line concerns: the record changed or added, the record that held
// a removed one, or the doctor. None for a removed doctor's lines.
const TItemM* RecordOfLine(const DoctorChanges& doctor, std::size_t line);
// The doctor a line names (the new report's, or the old report's for a removed doctor).
const TORVM& DoctorOf(const DoctorChanges& doctor);

// The place of a record: the labels of the path joined by " › ", a legal status's and a right's with
// their start ("Jogállás M 2001.03.01."), since the code alone does not tell them apart.
std::string WhereText(const problemwalk::RecordPath& path);

// The closing line: "Összesen: 1 új, 0 törölt és 2 módosult orvos; a fejléc is módosult."
std::string ClosingLine(const Comparison& comparison);
// The text when the reports do not differ.
extern const char* const SameText;

// Every line as zuv-cli writes it and the change list saves it: the header's changes, then every
// doctor's lines, each as doctor code, doctor name, where and what, separated by tabs (as the problem
// list's lines), then the closing line; SameText alone when nothing differs.
TStrings Lines(const Comparison& comparison);
// A doctor's lines in that form.
void AppendLines(const DoctorChanges& doctor, TStrings& lines);

} // namespace reportcompare
