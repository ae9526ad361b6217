/*
 * Finds the statuses and rights that outlast a given day, words the question about them and writes
 * the new end date. RunningPast walks the tree and collects raw pointers in a Beneath, Question
 * turns its counts into text, and EndAll changes the records through those pointers. The records
 * must therefore stay alive from the search until EndAll has run.
 */
#include "model/EndCascade.h"

#include <cmath>

#include "model/INTM.h"
#include "model/JOAM.h"
#include "model/SZEM.h"
#include "model/UTJM.h"

namespace endcascade {
namespace {

// Drops the time of day: an end at 45000.75 does not run past 45000.25, as both fall on day 45000.
double Day(TDateTime date) {
    return std::floor(date);
}

void StatusRunningPast(TJOAM& status, TDateTime day, const EndOf& endOf, Beneath& beneath, bool withStatus) {
    if (withStatus) {
        const End end = endOf(status);
        if (RunsPast(end.first, end.second, day)) beneath.Statuses.push_back(&status);
    }
    // Rights are tested on their own, even when their status ends in time.
    for (TUTJM& right : status.Utalvanyok) {
        const End end = endOf(right);
        if (RunsPast(end.first, end.second, day)) beneath.Rights.push_back(&right);
    }
}

// Needs at least one record in beneath; with both lists empty the sentence would have no count.
std::string Counted(const Beneath& beneath) {
    std::string text;
    if (!beneath.Statuses.empty()) text = std::to_string(beneath.Statuses.size()) + " jogállás";
    if (!beneath.Rights.empty()) {
        if (!text.empty()) text += " és ";
        text += std::to_string(beneath.Rights.size()) + " utalványozási jog";
    }
    return text + " ennél később ér véget. Lezárja őket is ugyanezzel a dátummal?";
}

} // namespace

bool RunsPast(bool hasEnd, TDateTime end, TDateTime day) {
    return !hasEnd || Day(end) > Day(day);
}

End RecordEnd(const TItemM& record) {
    if (const auto* s = dynamic_cast<const TJOAM*>(&record)) return {s->VanErvVege, s->ErvVege};
    if (const auto* r = dynamic_cast<const TUTJM*>(&record)) return {r->VanErvVege, r->ErvVege};
    if (const auto* i = dynamic_cast<const TINTM*>(&record)) return {i->VanErvVege, i->ErvVege};
    // A record of another type reads as having no end, so RunsPast would be true for it.
    return {false, 0};
}

Beneath RunningPast(TINTM& relationship, TDateTime day, const EndOf& endOf) {
    Beneath beneath;
    for (TSZEM& unit : relationship.Egysegek)
        for (TJOAM& status : unit.Jogallasok)
            StatusRunningPast(status, day, endOf, beneath, true);
    return beneath;
}

Beneath RunningPast(TJOAM& status, TDateTime day, const EndOf& endOf) {
    Beneath beneath;
    // The caller is ending this status itself, so only its rights are collected.
    StatusRunningPast(status, day, endOf, beneath, false);
    return beneath;
}

std::string Question(const TINTM&, const Beneath& beneath) {
    return "A kapcsolathoz tartozó " + Counted(beneath);
}

std::string Question(const TJOAM&, const Beneath& beneath) {
    return "A jogálláshoz tartozó " + Counted(beneath);
}

void EndAll(const Beneath& beneath, TDateTime day) {
    for (TJOAM* status : beneath.Statuses)
        SetEnd(*status, day);
    for (TUTJM* right : beneath.Rights)
        SetEnd(*right, day);
}

void SetEnd(TItemM& record, TDateTime day) {
    const auto set = [day](auto& r) {
        r.VanErvVege = true;
        r.ErvVege = day;
    };
    if (auto* s = dynamic_cast<TJOAM*>(&record)) set(*s);
    if (auto* r = dynamic_cast<TUTJM*>(&record)) set(*r);
    if (auto* i = dynamic_cast<TINTM*>(&record)) set(*i);
}

} // namespace endcascade
