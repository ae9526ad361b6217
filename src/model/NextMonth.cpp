#include "model/NextMonth.h"

#include <algorithm>
#include <functional>

#include "model/EuSzolgM.h"
#include "model/Utils.h"

namespace nextmonth {
namespace {

using rowrules::Kind;

std::string MonthText(TDateTime period) {
    return DateToText(".", period).substr(0, 7);
}

Counts& operator+=(Counts& a, const Counts& b) {
    a.Exams += b.Exams;
    a.Relationships += b.Relationships;
    a.Units += b.Units;
    a.Statuses += b.Statuses;
    a.Rights += b.Rights;
    return a;
}

// The code letter of a table entry, or "?" for an index outside the table.
template <class Table> std::string CodeOf(const Table& table, unsigned char index) {
    return index < table.size() ? table[index] : std::string("?");
}

// The record's name within its doctor: its kind and what tells it from its siblings.
std::string Step(const TItemM& record) {
    switch (*rowrules::KindOf(record)) {
    case Kind::Exam:
        return "szakvizsga " + static_cast<const TSZVM&>(record).MOKKod.str();
    case Kind::Relationship:
        return "szolgáltatói kapcsolat (" + std::string(rowrules::DateNamesOf(Kind::Relationship)->start) +
               " " + DateToText(".", static_cast<const TINTM&>(record).ErvKezd) + ")";
    case Kind::Unit:
        return "szervezeti egység " + static_cast<const TSZEM&>(record).FINKod.str();
    case Kind::LegalStatus:
        return "jogállás " + CodeOf(JogallasKodok, static_cast<const TJOAM&>(record).Jogallas);
    case Kind::Right:
        return "utalványozási jog " + CodeOf(JogKodok, static_cast<const TUTJM&>(record).Jog);
    case Kind::Doctor:
        break;
    }
    return {};
}

} // namespace

std::string CountsText(const Counts& c) {
    const std::pair<int, const char*> kinds[] = {{c.Exams, "szakvizsga"},
                                                 {c.Relationships, "szolgáltatói kapcsolat"},
                                                 {c.Units, "szervezeti egység"},
                                                 {c.Statuses, "jogállás"},
                                                 {c.Rights, "utalványozási jog"}};
    std::string text;
    for (const auto& [n, name] : kinds) {
        if (n == 0) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(n) + " " + name;
    }
    return text;
}

namespace {

// The index of this very record in the list, or -1.
template <class T> int IndexOfRecord(const TItemList<T>& list, const TItemM* record) {
    for (int i = 0; i < list.NrOfItems(); ++i)
        if (static_cast<const TItemM*>(list.Items(i)) == record) return i;
    return -1;
}

// Points `remove` at the deletion of this very record from the list; false when the list does not hold it.
template <class T> bool Found(TItemList<T>& list, const TItemM* record, std::function<void()>& remove) {
    const int index = IndexOfRecord(list, record);
    if (index < 0) return false;
    remove = [&list, index] { list.Delete(index); };
    return true;
}

// Finds the plan's record in the report, step by step along its path, and points `remove` at its
// deletion. False when any step is no longer where the plan found it.
bool Locate(const TEUSM& report, const TakenOut& r, std::function<void()>& remove) {
    remove = nullptr;
    const std::vector<const TItemM*>& p = r.Path;
    const std::size_t length = r.Kind == Kind::LegalStatus ? 3 : r.Kind == Kind::Right ? 4 : 1;
    const int d = IndexOfRecord(report.Orvosok, r.Doctor);
    if (d < 0 || p.size() != length) return false;
    TORVM& doctor = *report.Orvosok.Items(d);
    if (r.Kind == Kind::Exam) return Found(doctor.Szakvizsgak, p[0], remove);
    if (r.Kind == Kind::Relationship) return Found(doctor.Intezmenyek, p[0], remove);
    const int rel = IndexOfRecord(doctor.Intezmenyek, p[0]);
    if (rel < 0) return false;
    TINTM& relationship = *doctor.Intezmenyek.Items(rel);
    const int unit = IndexOfRecord(relationship.Egysegek, p[1]);
    if (unit < 0) return false;
    TItemList<TJOAM>& statuses = relationship.Egysegek.Items(unit)->Jogallasok;
    if (r.Kind == Kind::LegalStatus) return Found(statuses, p[2], remove);
    const int status = IndexOfRecord(statuses, p[2]);
    return status >= 0 && Found(statuses.Items(status)->Utalvanyok, p[3], remove);
}

} // namespace

bool EndedBefore(bool hasEnd, TDateTime end, TDateTime newPeriod) {
    return hasEnd && end < MonthStart(newPeriod);
}

std::optional<Plan> PlanNextMonth(const TEUSM& report) {
    int y = 0, m = 0, d = 0;
    platform::DecodeDate(report.Idoszak, y, m, d);
    Plan plan;
    plan.From = report.Idoszak;
    if (!platform::TryEncodeDate(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1, plan.Period))
        return std::nullopt;

    // `self` counts the record itself, `beneath` what goes with it.
    auto add = [&plan](const TORVM& doctor, std::vector<const TItemM*> path, Kind kind, TDateTime end,
                       Counts self, Counts beneath) {
        plan.Removed += self;
        plan.Removed += beneath;
        plan.Records.push_back(TakenOut{&doctor, std::move(path), kind, end, beneath});
    };
    // The period check's order: the exams, then each relationship with everything beneath it.
    for (const TORVM& doctor : report.Orvosok) {
        for (const TSZVM& exam : doctor.Szakvizsgak)
            if (EndedBefore(exam.VanErvVege, exam.ErvVege, plan.Period))
                add(doctor, {&exam}, Kind::Exam, exam.ErvVege, {.Exams = 1}, {});
        for (const TINTM& rel : doctor.Intezmenyek) {
            if (EndedBefore(rel.VanErvVege, rel.ErvVege, plan.Period)) {
                Counts beneath;
                rel.AddCounts(beneath.Units, beneath.Statuses, beneath.Rights);
                add(doctor, {&rel}, Kind::Relationship, rel.ErvVege, {.Relationships = 1}, beneath);
                continue;
            }
            for (const TSZEM& unit : rel.Egysegek)
                for (const TJOAM& status : unit.Jogallasok) {
                    if (EndedBefore(status.VanErvVege, status.ErvVege, plan.Period)) {
                        Counts beneath;
                        status.AddCounts(beneath.Rights);
                        add(doctor, {&rel, &unit, &status}, Kind::LegalStatus, status.ErvVege,
                            {.Statuses = 1}, beneath);
                        continue;
                    }
                    for (const TUTJM& right : status.Utalvanyok)
                        if (EndedBefore(right.VanErvVege, right.ErvVege, plan.Period))
                            add(doctor, {&rel, &unit, &status, &right}, Kind::Right, right.ErvVege,
                                {.Rights = 1}, {});
                }
        }
    }
    return plan;
}

std::string NoNextMonthMessage(TDateTime period) {
    return "A jelentés időszaka (" + MonthText(period) +
           ") az utolsó hónap, amelyet a program kezelni tud: "
           "nincs következő hónap.";
}

std::string TakenOutLine(const TakenOut& r) {
    std::string line = r.Doctor->Pecset.str() + " " + r.Doctor->Nev.str();
    for (const TItemM* step : r.Path)
        line += " / " + Step(*step);
    line += ": " + std::string(rowrules::DateNamesOf(r.Kind)->end) + " " + DateToText(".", r.End);
    if (r.Beneath.Total() > 0) line += " (vele együtt " + CountsText(r.Beneath) + ")";
    return line;
}

TStrings PlanLines(const Plan& plan) {
    TStrings lines{"Új időszak: " + MonthText(plan.Period) + " (eddig: " + MonthText(plan.From) + ")", ""};
    if (plan.Records.empty()) {
        lines.push_back("A jelentésből egyetlen tétel sem kerül ki.");
        return lines;
    }
    for (const TakenOut& r : plan.Records)
        lines.push_back(TakenOutLine(r));
    const Counts& c = plan.Removed;
    lines.insert(lines.end(), {"", "A jelentésből kikerülő", "Szakvizsgák száma: " + std::to_string(c.Exams),
                               "Szolgáltatói kapcsolatok száma: " + std::to_string(c.Relationships),
                               "Szervezeti egységek száma: " + std::to_string(c.Units),
                               "Jogállások száma: " + std::to_string(c.Statuses),
                               "Utalványozási jogok száma: " + std::to_string(c.Rights)});
    return lines;
}

int RollOver(TEUSM& report, const Plan& plan) {
    if (report.Idoszak != plan.From) return -1;
    std::function<void()> remove;
    for (const TakenOut& r : plan.Records)
        if (!Locate(report, r, remove)) return -1;

    // No record of the plan lies beneath another, so each is still in place when its turn comes.
    for (const TakenOut& r : plan.Records)
        if (Locate(report, r, remove)) remove();
    report.Idoszak = plan.Period;
    return 0;
}

} // namespace nextmonth
