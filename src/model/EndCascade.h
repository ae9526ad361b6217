// Ending what lies beneath: when a relationship ends (the doctor leaves) or a legal status ends, the legal
// statuses and prescription rights beneath it that run past that day (without an end, or with a later one)
// can be ended on the same day, in one go. The doctor window asks and carries it out over its rows; the
// rule and the question are here.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DateTime.h"

class TINTM;
class TItemM;
class TJOAM;
class TUTJM;

namespace endcascade {

// A record runs past `day` when it has no end, or its end lies on a later day.
bool RunsPast(bool hasEnd, TDateTime end, TDateTime day);

// A record's end as it stands: whether it has one, and the date.
using End = std::pair<bool, TDateTime>;
// Where a record's end is read from: the record itself, or (in the doctor window) what its open row shows.
using EndOf = std::function<End(const TItemM& record)>;
// The record's own end.
End RecordEnd(const TItemM& record);

// What runs past the day beneath a record, in the tree's order.
struct Beneath {
    std::vector<TJOAM*> Statuses;
    std::vector<TUTJM*> Rights;
    bool empty() const { return Statuses.empty() && Rights.empty(); }
};

// Beneath a relationship: its units' legal statuses, and their rights; beneath a legal status: its rights.
Beneath RunningPast(TINTM& relationship, TDateTime day, const EndOf& endOf = RecordEnd);
Beneath RunningPast(TJOAM& status, TDateTime day, const EndOf& endOf = RecordEnd);

// The question, for what runs past beneath a relationship or a legal status: "A kapcsolathoz tartozó 2
// jogállás és 3 utalványozási jog ennél később ér véget. Lezárja őket is ugyanezzel a dátummal?"
std::string Question(const TINTM& relationship, const Beneath& beneath);
std::string Question(const TJOAM& status, const Beneath& beneath);

// Ends every record of `beneath` on the day (the records themselves).
void EndAll(const Beneath& beneath, TDateTime day);
// Ends one record with an end date (a relationship, a legal status, a right) on the day.
void SetEnd(TItemM& record, TDateTime day);

} // namespace endcascade
