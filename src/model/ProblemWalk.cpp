/*
 * Finds the date faults and warnings of a report and turns them into Hungarian texts. Walker goes
 * down from doctor to right, keeps the records it stands on in path_ and hands down the ended
 * record whose end applies; a finding copies that path. Problems and warnings gather in separate
 * lists that are joined at the end, problems first, and CountOf depends on that order. Findings
 * hold pointers instead of texts, so MessageText and WhereText read the records anew at each call.
 */
#include "model/ProblemWalk.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <unordered_map>

#include "model/EUSM.h"
#include "model/RowRules.h"
#include "model/Utils.h"
#include "platform/Text.h"

namespace problemwalk {

namespace {

const char* const WarningMark = "Figyelmeztetés: ";
const char* const PathSeparator = " › ";

// A date as the date pickers show it: "2015.09.01.".
std::string DayText(TDateTime date) {
    return DateToText(".", date) + ".";
}

// An index outside the table gives "?" instead of reading past it. The fallback is static because
// the result is a reference.
template <std::size_t N> const std::string& CodeLetter(const std::array<std::string, N>& codes, int index) {
    static const std::string unknown = "?";
    return index >= 0 && static_cast<std::size_t>(index) < N ? codes[static_cast<std::size_t>(index)]
                                                             : unknown;
}

// The validity pair of a dated record.
struct Validity {
    TDateTime Start = 0;
    bool HasEnd = false;
    TDateTime End = 0;
};

// Only exams, relationships, legal statuses and rights carry dates here; a doctor, a unit or a
// record without a kind gives nothing. The casts rest on KindOf naming the record's real class.
std::optional<Validity> ValidityOf(const TItemM& record) {
    const auto kind = rowrules::KindOf(record);
    if (!kind) return std::nullopt;
    auto of = [](const auto& r) { return Validity{r.ErvKezd, r.VanErvVege, r.ErvVege}; };
    switch (*kind) {
    case rowrules::Kind::Exam:
        return of(static_cast<const TSZVM&>(record));
    case rowrules::Kind::Relationship:
        return of(static_cast<const TINTM&>(record));
    case rowrules::Kind::LegalStatus:
        return of(static_cast<const TJOAM&>(record));
    case rowrules::Kind::Right:
        return of(static_cast<const TUTJM&>(record));
    case rowrules::Kind::Doctor:
    case rowrules::Kind::Unit:
        break;
    }
    return std::nullopt;
}

// 0 stands for a record without dates. For an open record this would be whatever its ErvVege
// holds, so callers pass only records that have an end, as Earlier picks them.
TDateTime EndOf(const TItemM& record) {
    const auto validity = ValidityOf(record);
    return validity ? validity->End : 0;
}

// The record's kind inside a sentence: "szolgáltatói kapcsolat", "jogállás".
std::string KindInSentence(const TItemM& record) {
    const auto kind = rowrules::KindOf(record);
    if (kind == rowrules::Kind::Relationship) return "szolgáltatói kapcsolat";
    if (kind == rowrules::Kind::LegalStatus) return "jogállás";
    return "rekord";
}

// The record with an end above the one being walked whose end applies: the earliest one.
template <class R> const TItemM* Earlier(const TItemM* above, const R& record) {
    // An open record sets no limit for those beneath it, so the one from above still applies.
    if (!record.VanErvVege) return above;
    if (above == nullptr) return &record;
    // A tie keeps the upper record: if relationship and status both end on 2015.08.31., the
    // relationship is the one named in the warning; a status ending on 2015.08.30. takes its
    // place.
    return platform::DateOf(record.ErvVege) < platform::DateOf(EndOf(*above)) ? &record : above;
}

class Walker {
public:
    // The codes are counted before the walk because the warning at the first doctor with a shared
    // code must already give the full number. Codes used once are not kept.
    Walker(const TEUSM& report) : period_(report.Idoszak), monthEnd_(MonthEnd(report.Idoszak)) {
        // Codes used by more than one doctor (compared trimmed; an empty code is a fault of its own).
        std::unordered_map<std::string, int> uses;
        uses.reserve(static_cast<std::size_t>(report.Orvosok.NrOfItems()));
        for (const TORVM& o : report.Orvosok) {
            std::string code = text::Trim(o.Pecset.str());
            if (!code.empty()) ++uses[std::move(code)];
        }
        for (auto& [code, count] : uses)
            if (count > 1) shared_.emplace(code, count);
    }

    // Runs once for a Walker, since the result is moved out of problems_.
    std::vector<Problem> Walk(const TEUSM& report) {
        for (const TORVM& o : report.Orvosok)
            Doctor(o);
        problems_.reserve(problems_.size() + warnings_.size());
        problems_.insert(problems_.end(), warnings_.begin(), warnings_.end());
        return std::move(problems_);
    }

private:
    void Doctor(const TORVM& o) {
        // Add reads doctor_ and path_, so both must be right at the moment it is called. Here the
        // path is still empty, which marks a finding about the doctor itself.
        doctor_ = &o;
        if (!shared_.empty()) {
            const auto found = shared_.find(text::Trim(o.Pecset.str()));
            if (found != shared_.end()) Add(warnings_, Reason::SharedCode, o).SharedBy = found->second;
        }
        for (const TSZVM& exam : o.Szakvizsgak) {
            path_.push_back(&exam);
            // Exams stand beside the relationships, not beneath them, so no end from above
            // applies.
            Dates(exam, nullptr);
            path_.pop_back();
        }
        for (const TINTM& rel : o.Intezmenyek) {
            path_.push_back(&rel);
            Dates(rel, nullptr);
            // Units have no dates of their own, so the relationship's end passes through them to
            // the statuses.
            const TItemM* aboveUnits = Earlier(nullptr, rel);
            for (const TSZEM& unit : rel.Egysegek) {
                path_.push_back(&unit);
                for (const TJOAM& status : unit.Jogallasok) {
                    path_.push_back(&status);
                    Dates(status, aboveUnits);
                    // Rights answer to the earlier of the two ends. With a relationship ending on
                    // 2015.09.30. and a status on 2015.09.10., a right ending on 2015.09.20. gets
                    // a warning that names the status.
                    const TItemM* aboveRights = Earlier(aboveUnits, status);
                    for (const TUTJM& right : status.Utalvanyok) {
                        // This takes the fourth and last place of RecordPath, whose push_back does
                        // not test the capacity. Every push needs its pop before the next sibling,
                        // or later paths would carry a stale record.
                        path_.push_back(&right);
                        Dates(right, aboveRights);
                        path_.pop_back();
                    }
                    path_.pop_back();
                }
                path_.pop_back();
            }
            path_.pop_back();
        }
    }

    // The record at the end of the path: its own dates by the period rule (as the check tests them),
    // then the warnings about them.
    template <class R> void Dates(const R& r, const TItemM* above) {
        std::string unused;
        // Only the verdict counts here, so the names go in empty and the text is dropped;
        // MessageText fetches the message later through CheckStoredDates.
        if (TItemM::CheckDates(r.VanErvVege, {}, r.ErvKezd, r.ErvVege, {}, unused, period_) != 0)
            Add(problems_, Reason::DateRule, r);
        // In a report for 2015.09. a start on 2015.10.01. gets this warning and one on 2015.09.30.
        // does not. It is independent of the date rule, so a record can have both findings.
        if (r.ErvKezd > monthEnd_) Add(warnings_, Reason::StartAfterMonth, r);
        if (above == nullptr) return;
        // At most one of the two warnings applies: the first to a record without an end, the
        // second to one with an end. Ending on the same day as the record above gives neither.
        if (!r.VanErvVege)
            Add(warnings_, Reason::NoEndAfterEnded, r).Above = above;
        else if (platform::DateOf(r.ErvVege) > platform::DateOf(EndOf(*above)))
            Add(warnings_, Reason::EndsAfterEnded, r).Above = above;
    }

    Problem& Add(std::vector<Problem>& to, Reason why, const TItemM& record) {
        // The returned reference points into the vector and holds only until the next Add to the
        // same list; callers use it at once to fill in SharedBy or Above.
        Problem& p = to.emplace_back();
        p.Kind = why == Reason::DateRule ? Severity::Problem : Severity::Warning;
        p.Why = why;
        p.Doctor = doctor_;
        p.Record = &record;
        // A copy, because path_ changes as the walk moves on.
        p.Path = path_;
        p.Period = period_;
        return p;
    }

    TDateTime period_;
    TDateTime monthEnd_;
    std::unordered_map<std::string, int> shared_;
    const TORVM* doctor_ = nullptr;
    RecordPath path_;
    std::vector<Problem> problems_;
    std::vector<Problem> warnings_;
};

// "3 hiba 2 orvosnál".
std::string CountText(int count, const char* noun, int doctors) {
    std::string text = std::to_string(count) + " " + noun;
    // With no doctors the faults come from the header alone, and the text stops after the noun: "1
    // hiba".
    if (doctors > 0) {
        // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on a literal + a temporary string.
        text += ' ';
        text += std::to_string(doctors);
        text += " orvosnál";
    }
    return text;
}

// Appends the text as one field: a tab or line break inside it becomes a blank.
void AppendField(std::string& line, const std::string& text) {
    // Only the part appended here is searched, because the tabs already in the line are the field
    // separators.
    const std::size_t from = line.size();
    line += text;
    std::replace_if(
        line.begin() + static_cast<std::ptrdiff_t>(from), line.end(),
        [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
}

} // namespace

std::vector<Problem> FindAll(const TEUSM& report) {
    return Walker(report).Walk(report);
}

std::string MessageText(const Problem& p) {
    // The names of the record's dates, as its editor row gives them; empty for a record without dates.
    std::string startName, endName;
    if (const auto kind = p.Record != nullptr ? rowrules::KindOf(*p.Record) : std::nullopt)
        if (const auto names = rowrules::DateNamesOf(*kind)) {
            startName = names->start;
            endName = names->end;
        }
    const auto validity = p.Record != nullptr ? ValidityOf(*p.Record) : std::nullopt;
    const std::string warning = WarningMark;
    switch (p.Why) {
    case Reason::DateRule:
        // The rule runs again on the record as it stands now, so one corrected since the walk
        // gives an empty text.
        if (const rowrules::Result row = rowrules::CheckStoredDates(*p.Record, p.Period)) return row->message;
        return {};
    case Reason::SharedCode:
        return warning + "Az orvos kódja (" +
               (p.Doctor ? text::Trim(p.Doctor->Pecset.str()) : std::string()) + ") " +
               std::to_string(p.SharedBy) + " orvosnál is szerepel.";
    case Reason::StartAfterMonth:
        if (!validity) return {};
        return warning + "A " + startName + " dátuma (" + DayText(validity->Start) + ") a tárgyhó (" +
               MonthText(p.Period) + ") utánra esik.";
    case Reason::NoEndAfterEnded:
        if (!validity || p.Above == nullptr) return {};
        return warning + "A " + endName + " dátuma nincs megadva, pedig a felette álló " +
               KindInSentence(*p.Above) + " már véget ért (" + DayText(EndOf(*p.Above)) + ").";
    case Reason::EndsAfterEnded:
        if (!validity || p.Above == nullptr) return {};
        return warning + "A " + endName + " dátuma (" + DayText(validity->End) +
               ") későbbi, mint a felette álló " + KindInSentence(*p.Above) + " vége (" +
               DayText(EndOf(*p.Above)) + ").";
    }
    return {};
}

std::string RecordLabel(const TItemM& record) {
    const auto kind = rowrules::KindOf(record);
    if (!kind) return {};
    // Without a key the label is the kind alone, with no trailing blank.
    auto labelled = [](const char* label, const std::string& key) {
        return key.empty() ? std::string(label) : std::string(label) + " " + key;
    };
    switch (*kind) {
    case rowrules::Kind::Exam:
        return labelled("Szakvizsga", text::Trim(static_cast<const TSZVM&>(record).MOKKod.str()));
    case rowrules::Kind::Relationship:
        return labelled("Szolgáltatói kapcsolat", DayText(static_cast<const TINTM&>(record).ErvKezd));
    case rowrules::Kind::Unit:
        return labelled("Szervezeti egység", text::Trim(static_cast<const TSZEM&>(record).FINKod.str()));
    case rowrules::Kind::LegalStatus:
        return labelled("Jogállás", CodeLetter(JogallasKodok, static_cast<const TJOAM&>(record).Jogallas));
    case rowrules::Kind::Right:
        return labelled("Utalványozási jog", CodeLetter(JogKodok, static_cast<const TUTJM&>(record).Jog));
    case rowrules::Kind::Doctor:
        break;
    }
    return {};
}

std::string WhereText(const RecordPath& path) {
    std::string where;
    for (const TItemM* record : path) {
        if (!where.empty()) where += PathSeparator;
        where += RecordLabel(*record);
    }
    return where;
}

Counts CountOf(const std::vector<Problem>& problems) {
    // In the walk's order a doctor's rows stand together, among the problems and among the warnings.
    Counts counts;
    // The last doctor is remembered separately for each severity, so a doctor with both is counted
    // once in each. Problems of A, A and B followed by a warning of A give 3 problems at 2 doctors
    // and 1 warning at 1 doctor. In a list where a doctor's rows were scattered, the doctor would
    // be counted again at each return.
    const TORVM* lastProblem = nullptr;
    const TORVM* lastWarning = nullptr;
    for (const Problem& p : problems) {
        const bool warning = p.Kind == Severity::Warning;
        ++(warning ? counts.Warnings : counts.Problems);
        const TORVM*& last = warning ? lastWarning : lastProblem;
        if (p.Doctor != nullptr && p.Doctor != last)
            ++(warning ? counts.WarningDoctors : counts.ProblemDoctors);
        last = p.Doctor;
    }
    return counts;
}

std::string ClosingLine(const Counts& counts, int headerProblems) {
    // Header problems raise the total but not the number of doctors: 2 problems at 1 doctor and 1
    // in the header read "3 hiba 1 orvosnál".
    const int problems = counts.Problems + headerProblems;
    std::string line = "Összesen: ";
    line += problems > 0 ? CountText(problems, "hiba", counts.ProblemDoctors) : std::string("nincs hiba");
    if (counts.Warnings > 0)
        line += (problems > 0 ? ", " : "; ") +
                CountText(counts.Warnings, "figyelmeztetés", counts.WarningDoctors);
    return line + ".";
}

std::string TabSeparated(const std::string& code, const std::string& name, const std::string& where,
                         const std::string& message) {
    std::string line;
    // The 3 is for the tabs between the four fields.
    line.reserve(code.size() + name.size() + where.size() + message.size() + 3);
    AppendField(line, code);
    line += '\t';
    AppendField(line, name);
    line += '\t';
    AppendField(line, where);
    line += '\t';
    AppendField(line, message);
    return line;
}

std::string TabSeparated(const Problem& problem) {
    return TabSeparated(problem.Doctor != nullptr ? problem.Doctor->Pecset.str() : std::string(),
                        problem.Doctor != nullptr ? problem.Doctor->Nev.str() : std::string(),
                        WhereText(problem), MessageText(problem));
}

} // namespace problemwalk
