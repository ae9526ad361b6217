#include "model/ProblemWalk.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "model/EUSM.h"
#include "model/RowRules.h"
#include "model/Utils.h"
#include "platform/Text.h"

namespace problemwalk {

const char* const CheckPassedText =
    "Minden szükséges mező ki van töltve, és a kezdő-, és végdátumok az időszaknak megfelelőek!";

namespace {

const char* const WarningMark = "Figyelmeztetés: ";
const char* const PathSeparator = " › ";

// A date as the date pickers show it: "2015.09.01.".
std::string DayText(TDateTime date) {
    return DateToText(".", date) + ".";
}

template <std::size_t N> const std::string& CodeLetter(const std::array<std::string, N>& codes, int index) {
    static const std::string unknown = "?";
    return index >= 0 && static_cast<std::size_t>(index) < N ? codes[static_cast<std::size_t>(index)]
                                                             : unknown;
}

// A record with an end above the one being walked: the earliest such end applies.
struct Ended {
    TDateTime End = 0;
    const char* Label = nullptr; // lower case, as inside a sentence
};

const Ended* Earlier(const Ended* a, const Ended* b) {
    if (a == nullptr) return b;
    if (b == nullptr) return a;
    return platform::DateOf(b->End) < platform::DateOf(a->End) ? b : a;
}

class Walker {
public:
    Walker(const TEUSM& report)
        : period_(report.Idoszak), monthEnd_(MonthEnd(report.Idoszak)),
          month_(DateToText(".", report.Idoszak).substr(0, 7)) {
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

    std::vector<Problem> Walk(const TEUSM& report) {
        for (const TORVM& o : report.Orvosok)
            Doctor(o);
        problems_.reserve(problems_.size() + warnings_.size());
        std::move(warnings_.begin(), warnings_.end(), std::back_inserter(problems_));
        return std::move(problems_);
    }

private:
    void Doctor(const TORVM& o) {
        doctor_ = &o;
        if (!shared_.empty()) {
            const auto found = shared_.find(text::Trim(o.Pecset.str()));
            if (found != shared_.end())
                Add(warnings_, Severity::Warning, o,
                    std::string(WarningMark) + "Az orvos kódja (" + found->first + ") " +
                        std::to_string(found->second) + " orvosnál is szerepel.");
        }
        const rowrules::DateNames examNames = *rowrules::DateNamesOf(rowrules::Kind::Exam);
        const rowrules::DateNames relationshipNames = *rowrules::DateNamesOf(rowrules::Kind::Relationship);
        const rowrules::DateNames statusNames = *rowrules::DateNamesOf(rowrules::Kind::LegalStatus);
        const rowrules::DateNames rightNames = *rowrules::DateNamesOf(rowrules::Kind::Right);
        for (const TSZVM& exam : o.Szakvizsgak) {
            path_.push_back(&exam);
            Dates(exam, examNames, nullptr);
            path_.pop_back();
        }
        for (const TINTM& rel : o.Intezmenyek) {
            path_.push_back(&rel);
            Dates(rel, relationshipNames, nullptr);
            const Ended relEnded{rel.ErvVege, "szolgáltatói kapcsolat"};
            const Ended* aboveUnits = rel.VanErvVege ? &relEnded : nullptr;
            for (const TSZEM& unit : rel.Egysegek) {
                path_.push_back(&unit);
                for (const TJOAM& status : unit.Jogallasok) {
                    path_.push_back(&status);
                    Dates(status, statusNames, aboveUnits);
                    const Ended statusEnded{status.ErvVege, "jogállás"};
                    const Ended* aboveRights =
                        Earlier(aboveUnits, status.VanErvVege ? &statusEnded : nullptr);
                    for (const TUTJM& right : status.Utalvanyok) {
                        path_.push_back(&right);
                        Dates(right, rightNames, aboveRights);
                        path_.pop_back();
                    }
                    path_.pop_back();
                }
                path_.pop_back();
            }
            path_.pop_back();
        }
    }

    // The record at the end of the path: its own dates by the period rule, then the warnings about them.
    template <class R> void Dates(const R& r, rowrules::DateNames names, const Ended* above) {
        if (rowrules::Result failure =
                rowrules::CheckPickerDates(r.VanErvVege, r.ErvKezd, r.ErvVege, names, period_))
            Add(problems_, Severity::Problem, r, std::move(failure->message));
        if (r.ErvKezd > monthEnd_)
            Add(warnings_, Severity::Warning, r,
                std::string(WarningMark) + "A " + std::string(names.start) + " dátuma (" +
                    DayText(r.ErvKezd) + ") a tárgyhó (" + month_ + ") utánra esik.");
        if (above == nullptr) return;
        if (!r.VanErvVege)
            Add(warnings_, Severity::Warning, r,
                std::string(WarningMark) + "A " + std::string(names.end) +
                    " dátuma nincs megadva, pedig a felette álló " + above->Label + " már véget ért (" +
                    DayText(above->End) + ").");
        else if (platform::DateOf(r.ErvVege) > platform::DateOf(above->End))
            Add(warnings_, Severity::Warning, r,
                std::string(WarningMark) + "A " + std::string(names.end) + " dátuma (" + DayText(r.ErvVege) +
                    ") későbbi, mint a felette álló " + above->Label + " vége (" + DayText(above->End) +
                    ").");
    }

    void Add(std::vector<Problem>& to, Severity kind, const TItemM& record, std::string message) {
        Problem p;
        p.Kind = kind;
        p.Doctor = doctor_;
        p.Record = &record;
        p.Path = path_;
        p.Where = WhereText(path_);
        p.Message = std::move(message);
        to.push_back(std::move(p));
    }

    TDateTime period_;
    TDateTime monthEnd_;
    std::string month_;
    std::unordered_map<std::string, int> shared_;
    const TORVM* doctor_ = nullptr;
    std::vector<const TItemM*> path_;
    std::vector<Problem> problems_;
    std::vector<Problem> warnings_;
};

// "3 hiba 2 orvosnál".
std::string CountText(int count, const char* noun, int doctors) {
    std::string text = std::to_string(count) + " " + noun;
    if (doctors > 0) text += " " + std::to_string(doctors) + " orvosnál";
    return text;
}

std::string OneField(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

} // namespace

std::vector<Problem> FindAll(const TEUSM& report) {
    return Walker(report).Walk(report);
}

std::string RecordLabel(const TItemM& record) {
    const auto kind = rowrules::KindOf(record);
    if (!kind) return {};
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

std::string WhereText(const std::vector<const TItemM*>& path) {
    std::string where;
    for (const TItemM* record : path) {
        if (!where.empty()) where += PathSeparator;
        where += RecordLabel(*record);
    }
    return where;
}

Counts CountOf(const std::vector<Problem>& problems) {
    Counts counts;
    std::unordered_set<const TORVM*> problemDoctors, warningDoctors;
    for (const Problem& p : problems) {
        const bool warning = p.Kind == Severity::Warning;
        ++(warning ? counts.Warnings : counts.Problems);
        if (p.Doctor != nullptr) (warning ? warningDoctors : problemDoctors).insert(p.Doctor);
    }
    counts.ProblemDoctors = static_cast<int>(problemDoctors.size());
    counts.WarningDoctors = static_cast<int>(warningDoctors.size());
    return counts;
}

std::string ClosingLine(const Counts& counts, int headerProblems) {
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
    return OneField(code) + '\t' + OneField(name) + '\t' + OneField(where) + '\t' + OneField(message);
}

std::string TabSeparated(const Problem& problem) {
    return TabSeparated(problem.Doctor != nullptr ? problem.Doctor->Pecset.str() : std::string(),
                        problem.Doctor != nullptr ? problem.Doctor->Nev.str() : std::string(), problem.Where,
                        problem.Message);
}

} // namespace problemwalk
