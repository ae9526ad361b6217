#include "model/NextMonth.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <span>

#include "model/EuSzolgM.h"
#include "model/Utils.h"

namespace nextmonth {
namespace {

using rowrules::Kind;

Counts& operator+=(Counts& a, const Counts& b) {
    a.Exams += b.Exams;
    a.Relationships += b.Relationships;
    a.Units += b.Units;
    a.Statuses += b.Statuses;
    a.Rights += b.Rights;
    return a;
}

// The code letter of a table entry, or "?" for an index outside the table.
template <class Table> std::string_view CodeOf(const Table& table, unsigned char index) {
    return index < table.size() ? std::string_view(table[index]) : std::string_view("?");
}

// The kind of the record at this step of the path: by its place, as the plan's walk gives paths.
Kind StepKind(const TakenOut& r, std::size_t step) {
    static constexpr Kind beneathDoctor[] = {Kind::Relationship, Kind::Unit, Kind::LegalStatus, Kind::Right};
    const std::size_t length = r.Kind == Kind::LegalStatus ? 3 : r.Kind == Kind::Right ? 4 : 1;
    if (r.Path.size() != length) return *rowrules::KindOf(*r.Path[step]);
    return r.Kind == Kind::Exam ? Kind::Exam : beneathDoctor[step];
}

// A line put together in a buffer of its own, then made a string once: a plan of a large report has
// hundreds of thousands of lines. A line longer than the buffer (none comes near it) goes on in a string.
class LineText {
public:
    LineText& operator<<(std::string_view s) {
        if (s.size() > static_cast<std::size_t>(std::end(buffer_) - at_)) Spill();
        if (!spilled_.empty() || s.size() > sizeof buffer_) {
            spilled_.append(s);
            return *this;
        }
        at_ = std::copy(s.begin(), s.end(), at_);
        return *this;
    }
    LineText& operator<<(char c) { return *this << std::string_view(&c, 1); }
    LineText& operator<<(int n) {
        char digits[16];
        return *this << std::string_view(
                   digits,
                   static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
    }
    LineText& Date(TDateTime date) {
        char text[32];
        return *this << std::string_view(text,
                                         static_cast<std::size_t>(WriteDateText(text, ".", date) - text));
    }
    std::string Take() {
        Spill();
        return std::move(spilled_);
    }
    // Appends the line to `out`.
    void AppendTo(std::string& out) const {
        out.append(spilled_);
        out.append(buffer_, static_cast<std::size_t>(at_ - buffer_));
    }

private:
    void Spill() {
        spilled_.append(buffer_, static_cast<std::size_t>(at_ - buffer_));
        at_ = buffer_;
    }
    char buffer_[512];
    char* at_ = buffer_;
    std::string spilled_;
};

// The record's name within its doctor: its kind and what tells it from its siblings.
void AppendStep(LineText& line, const TItemM& record, Kind kind) {
    switch (kind) {
    case Kind::Exam:
        line << "szakvizsga " << static_cast<const TSZVM&>(record).MOKKod.str();
        break;
    case Kind::Relationship:
        line << "szolgáltatói kapcsolat (" << rowrules::DateNamesOf(Kind::Relationship)->start << ' ';
        line.Date(static_cast<const TINTM&>(record).ErvKezd) << ')';
        break;
    case Kind::Unit:
        line << "szervezeti egység " << static_cast<const TSZEM&>(record).FINKod.str();
        break;
    case Kind::LegalStatus:
        line << "jogállás " << CodeOf(JogallasKodok, static_cast<const TJOAM&>(record).Jogallas);
        break;
    case Kind::Right:
        line << "utalványozási jog " << CodeOf(JogKodok, static_cast<const TUTJM&>(record).Jog);
        break;
    case Kind::Doctor:
        break;
    }
}

// "2 szervezeti egység, 3 jogállás": the kinds that occur, in the counts' order.
void AppendCounts(LineText& text, const Counts& c) {
    const std::pair<int, const char*> kinds[] = {{c.Exams, "szakvizsga"},
                                                 {c.Relationships, "szolgáltatói kapcsolat"},
                                                 {c.Units, "szervezeti egység"},
                                                 {c.Statuses, "jogállás"},
                                                 {c.Rights, "utalványozási jog"}};
    bool first = true;
    for (const auto& [n, name] : kinds) {
        if (n == 0) continue;
        if (!first) text << ", ";
        first = false;
        text << n << ' ' << name;
    }
}

} // namespace

std::string CountsText(const Counts& c) {
    LineText text;
    AppendCounts(text, c);
    return text.Take();
}

namespace {

// The record's line (TakenOutLine).
LineText MakeLine(const TakenOut& r) {
    LineText line;
    line << r.Doctor->Pecset.str() << ' ' << r.Doctor->Nev.str();
    for (std::size_t i = 0; i < r.Path.size(); ++i) {
        line << " / ";
        AppendStep(line, *r.Path[i], StepKind(r, i));
    }
    line << ": " << rowrules::DateNamesOf(r.Kind)->end << ' ';
    line.Date(r.End);
    if (r.Beneath.Total() > 0) {
        line << " (vele együtt ";
        AppendCounts(line, r.Beneath);
        line << ')';
    }
    return line;
}

// The record at the index of the list, when it is this very one.
template <class T> T* At(const TItemList<T>& list, int index, const TItemM* record) {
    if (index < 0 || index >= list.NrOfItems()) return nullptr;
    T* found = list.Items(index);
    return static_cast<const TItemM*>(found) == record ? found : nullptr;
}

// The records a roll-over takes out, of one kind, list by list in the order the plan gives them.
template <class T> class Gathered {
public:
    // False when the record's place (its doctor's index and the indexes along its path) does not come
    // after the one before: a plan made by walking the report gives each list's records together, in
    // their order, and no place twice.
    bool Add(TItemList<T>& list, int doctor, const std::array<int, 4>& indexes, std::size_t depth) {
        std::array<int, 5> place{doctor};
        std::copy_n(indexes.begin(), depth, place.begin() + 1);
        if (!taken_.Indexes.empty() && !(last_ < place)) return false;
        last_ = place;
        if (taken_.Lists.empty() || taken_.Lists.back().List != &list) {
            std::array<int, 4> owner{doctor};
            std::copy_n(indexes.begin(), depth - 1, owner.begin() + 1);
            taken_.Lists.push_back({&list, taken_.Indexes.size(), owner});
        }
        taken_.Indexes.push_back(indexes[depth - 1]);
        return true;
    }
    TakenRecords::OfKind<T> TakeOut() {
        auto& lists = taken_.Lists;
        taken_.Records.reserve(taken_.Indexes.size());
        for (std::size_t i = 0; i < lists.size(); ++i) {
            const std::size_t end = i + 1 < lists.size() ? lists[i + 1].First : taken_.Indexes.size();
            lists[i].List->TakeOut(
                std::span<const int>(taken_.Indexes).subspan(lists[i].First, end - lists[i].First),
                taken_.Records);
        }
        return std::move(taken_);
    }

private:
    TakenRecords::OfKind<T> taken_;
    std::array<int, 5> last_{};
};

// A step of a path found before, which the next records of the plan mostly share.
template <class T> struct Found {
    const TItemM* record = nullptr;
    int index = -1;
    T* at = nullptr;
    // The record at the index of the list; looked up again only when either differs from the last time.
    T* Look(const TItemList<T>& list, int i, const TItemM* r, bool sameParent) {
        if (!sameParent || r != record || i != index) {
            record = r;
            index = i;
            at = At(list, i, r);
        }
        return at;
    }
};

struct Gathering {
    Gathered<TSZVM> exams;
    Gathered<TINTM> relationships;
    Gathered<TJOAM> statuses;
    Gathered<TUTJM> rights;
    Found<TORVM> doctor;
    Found<TINTM> relationship;
    Found<TSZEM> unit;
};

// Finds the plan's record where the plan found it, step by step along its path, and gathers it. False
// when any step is no longer there.
bool Gather(const TEUSM& report, const TakenOut& r, Gathering& g) {
    const std::vector<const TItemM*>& p = r.Path;
    const std::size_t length = r.Kind == Kind::LegalStatus ? 3 : r.Kind == Kind::Right ? 4 : 1;
    if (p.size() != length) return false;
    const auto& at = r.Indexes;
    const int d = r.DoctorIndex;
    const TORVM* before = g.doctor.at;
    TORVM* doctor = g.doctor.Look(report.Orvosok, d, r.Doctor, true);
    if (doctor == nullptr) return false;
    if (r.Kind == Kind::Exam)
        return At(doctor->Szakvizsgak, at[0], p[0]) != nullptr && g.exams.Add(doctor->Szakvizsgak, d, at, 1);
    if (r.Kind == Kind::Relationship)
        return At(doctor->Intezmenyek, at[0], p[0]) != nullptr &&
               g.relationships.Add(doctor->Intezmenyek, d, at, 1);
    if (r.Kind != Kind::LegalStatus && r.Kind != Kind::Right) return false;
    const TINTM* relBefore = g.relationship.at;
    const TINTM* relationship = g.relationship.Look(doctor->Intezmenyek, at[0], p[0], doctor == before);
    if (relationship == nullptr) return false;
    TSZEM* unit = g.unit.Look(relationship->Egysegek, at[1], p[1], relationship == relBefore);
    if (unit == nullptr) return false;
    if (r.Kind == Kind::LegalStatus)
        return At(unit->Jogallasok, at[2], p[2]) != nullptr && g.statuses.Add(unit->Jogallasok, d, at, 3);
    TJOAM* status = At(unit->Jogallasok, at[2], p[2]);
    return status != nullptr && At(status->Utalvanyok, at[3], p[3]) != nullptr &&
           g.rights.Add(status->Utalvanyok, d, at, 4);
}

// The list of a kind at its place in the report: the doctor's index, then each step's down to its owner.
TItemList<TSZVM>& ListAt(TEUSM& report, const std::array<int, 4>& p, const TSZVM*) {
    return report.Orvosok.Items(p[0])->Szakvizsgak;
}
TItemList<TINTM>& ListAt(TEUSM& report, const std::array<int, 4>& p, const TINTM*) {
    return report.Orvosok.Items(p[0])->Intezmenyek;
}
TItemList<TJOAM>& ListAt(TEUSM& report, const std::array<int, 4>& p, const TJOAM*) {
    return report.Orvosok.Items(p[0])->Intezmenyek.Items(p[1])->Egysegek.Items(p[2])->Jogallasok;
}
TItemList<TUTJM>& ListAt(TEUSM& report, const std::array<int, 4>& p, const TUTJM*) {
    return report.Orvosok.Items(p[0])
        ->Intezmenyek.Items(p[1])
        ->Egysegek.Items(p[2])
        ->Jogallasok.Items(p[3])
        ->Utalvanyok;
}

// Each list of the records taken out, found again at its place (the report may hold other objects there).
template <class T> void Relink(TEUSM& report, TakenRecords::OfKind<T>& taken) {
    for (auto& from : taken.Lists)
        from.List = &ListAt(report, from.Place, static_cast<const T*>(nullptr));
}

template <class T> std::span<const int> IndexesOf(const TakenRecords::OfKind<T>& taken, std::size_t list) {
    const auto& lists = taken.Lists;
    const std::size_t end = list + 1 < lists.size() ? lists[list + 1].First : taken.Indexes.size();
    return std::span<const int>(taken.Indexes).subspan(lists[list].First, end - lists[list].First);
}

template <class T> void PutBackInto(TEUSM& report, TakenRecords::OfKind<T>& taken) {
    Relink(report, taken);
    for (std::size_t i = 0; i < taken.Lists.size(); ++i) {
        const std::span<const int> indexes = IndexesOf(taken, i);
        taken.Lists[i].List->PutBack(
            indexes,
            std::span<std::unique_ptr<T>>(taken.Records).subspan(taken.Lists[i].First, indexes.size()));
    }
    taken.Records.clear();
}

template <class T> void TakeOutAgain(TEUSM& report, TakenRecords::OfKind<T>& taken) {
    Relink(report, taken);
    taken.Records.reserve(taken.Indexes.size());
    for (std::size_t i = 0; i < taken.Lists.size(); ++i)
        taken.Lists[i].List->TakeOut(IndexesOf(taken, i), taken.Records);
}

} // namespace

const char* const KeptText = " (hibás dátumok, nem kerül ki)";

bool EndedBefore(bool hasEnd, TDateTime end, TDateTime newPeriod) {
    // With October 2015 as the new period, an end on 2015.09.30 is out while one on 2015.10.01
    // stays.
    return hasEnd && end < MonthStart(newPeriod);
}

Planner::Planner(const TEUSM& report) : report_(report) {
    int y = 0, m = 0, d = 0;
    platform::DecodeDate(report.Idoszak, y, m, d);
    plan_.From = report.Idoszak;
    hasNextMonth_ = platform::TryEncodeDate(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1, plan_.Period);
    if (!hasNextMonth_) return;
    // Room for a month in which every doctor loses a few records, and their lines: room never written
    // takes no memory, and more records grow the plan.
    const auto doctors = static_cast<std::size_t>(report.Orvosok.NrOfItems());
    plan_.Records.reserve(doctors * 8);
    plan_.RecordLines.reserve(doctors * 1536);
}

bool Planner::Step(int doctors) {
    Plan& plan = plan_;
    // `self` counts the record itself, `beneath` what goes with it.
    auto add = [&plan](const TORVM& doctor, int doctorIndex, std::vector<const TItemM*> path,
                       std::array<int, 4> indexes, Kind kind, TDateTime end, Counts self, Counts beneath) {
        plan.Removed += self;
        plan.Removed += beneath;
        TakenOut& r = plan.Records.emplace_back(
            TakenOut{&doctor, std::move(path), kind, end, beneath, doctorIndex, indexes});
        // Its line, while its records are at hand.
        r.LineBegin = plan.RecordLines.size();
        MakeLine(r).AppendTo(plan.RecordLines);
        r.LineEnd = plan.RecordLines.size();
    };
    auto keep = [&plan](const TORVM& doctor, int doctorIndex, std::vector<const TItemM*> path,
                        std::array<int, 4> indexes, Kind kind, TDateTime end) {
        TakenOut& r =
            plan.Kept.emplace_back(TakenOut{&doctor, std::move(path), kind, end, {}, doctorIndex, indexes});
        r.LineBegin = plan.RecordLines.size();
        LineText line = MakeLine(r);
        line << KeptText;
        line.AppendTo(plan.RecordLines);
        r.LineEnd = plan.RecordLines.size();
    };
    // EndedBefore, with the new month's start worked out once. A record it takes whose end lies before
    // its start (revoked before it was reported) did not end: its dates fail the check, and it stays.
    const TDateTime monthStart = MonthStart(plan.Period);
    enum class Fate { Stays, Goes, Kept };
    const auto fate = [monthStart](const auto& r) {
        if (!r.VanErvVege || !(r.ErvVege < monthStart)) return Fate::Stays;
        return r.ErvVege < r.ErvKezd ? Fate::Kept : Fate::Goes;
    };
    // The period check's order: the exams, then each relationship with everything beneath it.
    const int end = std::min(Doctors(), next_ + std::max(doctors, 0));
    for (; next_ < end; ++next_) {
        const TORVM& doctor = *report_.Orvosok.Items(next_);
        const int d = next_;
        int e = 0;
        for (const TSZVM& exam : doctor.Szakvizsgak) {
            const Fate f = fate(exam);
            if (f == Fate::Goes) add(doctor, d, {&exam}, {e}, Kind::Exam, exam.ErvVege, {.Exams = 1}, {});
            if (f == Fate::Kept) keep(doctor, d, {&exam}, {e}, Kind::Exam, exam.ErvVege);
            ++e;
        }
        int i = 0;
        for (const TINTM& rel : doctor.Intezmenyek) {
            const Fate f = fate(rel);
            if (f == Fate::Goes) {
                Counts beneath;
                rel.AddCounts(beneath.Units, beneath.Statuses, beneath.Rights);
                add(doctor, d, {&rel}, {i}, Kind::Relationship, rel.ErvVege, {.Relationships = 1}, beneath);
                ++i;
                continue;
            }
            if (f == Fate::Kept) keep(doctor, d, {&rel}, {i}, Kind::Relationship, rel.ErvVege);
            int u = 0;
            for (const TSZEM& unit : rel.Egysegek) {
                int j = 0;
                for (const TJOAM& status : unit.Jogallasok) {
                    const Fate s = fate(status);
                    if (s == Fate::Goes) {
                        Counts beneath;
                        status.AddCounts(beneath.Rights);
                        add(doctor, d, {&rel, &unit, &status}, {i, u, j}, Kind::LegalStatus, status.ErvVege,
                            {.Statuses = 1}, beneath);
                    } else {
                        if (s == Fate::Kept)
                            keep(doctor, d, {&rel, &unit, &status}, {i, u, j}, Kind::LegalStatus,
                                 status.ErvVege);
                        int k = 0;
                        for (const TUTJM& right : status.Utalvanyok) {
                            const Fate r = fate(right);
                            if (r == Fate::Goes)
                                add(doctor, d, {&rel, &unit, &status, &right}, {i, u, j, k}, Kind::Right,
                                    right.ErvVege, {.Rights = 1}, {});
                            if (r == Fate::Kept)
                                keep(doctor, d, {&rel, &unit, &status, &right}, {i, u, j, k}, Kind::Right,
                                     right.ErvVege);
                            ++k;
                        }
                    }
                    ++j;
                }
                ++u;
            }
            ++i;
        }
    }
    return next_ < Doctors();
}

std::optional<Plan> PlanNextMonth(const TEUSM& report) {
    Planner planner(report);
    if (!planner.HasNextMonth()) return std::nullopt;
    while (planner.Step(planner.Doctors()))
        ;
    return planner.Take();
}

std::string NoNextMonthMessage(TDateTime period) {
    return "A jelentés időszaka (" + MonthText(period) +
           ") az utolsó hónap, amelyet a program kezelni tud: "
           "nincs következő hónap.";
}

std::string TakenOutLine(const TakenOut& r) {
    return MakeLine(r).Take();
}

void EachPlanLine(const Plan& plan, const std::function<void(std::string_view)>& line) {
    line("Új időszak: " + MonthText(plan.Period) + " (eddig: " + MonthText(plan.From) + ")");
    line("");
    if (plan.Records.empty()) line("A jelentésből egyetlen tétel sem kerül ki.");
    for (const TakenOut& r : plan.Records) {
        if (r.LineEnd > r.LineBegin)
            line(plan.LineOf(r));
        else
            line(TakenOutLine(r)); // a record put into the plan by hand
    }
    if (!plan.Kept.empty()) line("");
    for (const TakenOut& r : plan.Kept)
        line(plan.LineOf(r));
    if (plan.Records.empty()) return;
    const Counts& c = plan.Removed;
    for (const std::string& text : {std::string(), std::string("A jelentésből kikerülő"),
                                    "Szakvizsgák száma: " + std::to_string(c.Exams),
                                    "Szolgáltatói kapcsolatok száma: " + std::to_string(c.Relationships),
                                    "Szervezeti egységek száma: " + std::to_string(c.Units),
                                    "Jogállások száma: " + std::to_string(c.Statuses),
                                    "Utalványozási jogok száma: " + std::to_string(c.Rights)})
        line(text);
}

TStrings PlanLines(const Plan& plan) {
    TStrings lines;
    lines.reserve(plan.Records.size() + 9);
    EachPlanLine(plan, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

int RollOver(TEUSM& report, const Plan& plan, TakenRecords* taken) {
    if (report.Idoszak != plan.From) return -1;
    Gathering g;
    for (const TakenOut& r : plan.Records)
        if (!Gather(report, r, g)) return -1;

    // No record of the plan lies beneath another, so the lists that hold them all stay; each list gives
    // up its records in one pass.
    TakenRecords out;
    out.From = report.Idoszak;
    out.To = plan.Period;
    out.Rights = g.rights.TakeOut();
    out.Statuses = g.statuses.TakeOut();
    out.Relationships = g.relationships.TakeOut();
    out.Exams = g.exams.TakeOut();
    report.Idoszak = plan.Period;
    if (taken != nullptr) *taken = std::move(out);
    return 0;
}

// Out deepest first and back in the other order: each list's place is then found among records that stand
// as they stood when the roll-over took its records out.
void PutBack(TEUSM& report, TakenRecords& taken) {
    PutBackInto(report, taken.Exams);
    PutBackInto(report, taken.Relationships);
    PutBackInto(report, taken.Statuses);
    PutBackInto(report, taken.Rights);
    report.Idoszak = taken.From;
}

void RollOverAgain(TEUSM& report, TakenRecords& taken) {
    TakeOutAgain(report, taken.Rights);
    TakeOutAgain(report, taken.Statuses);
    TakeOutAgain(report, taken.Relationships);
    TakeOutAgain(report, taken.Exams);
    report.Idoszak = taken.To;
}

} // namespace nextmonth
