/*
 * Compares two reports and writes the differences out as Hungarian lines. Comparer pairs the
 * doctors and then, level by level, the lists beneath each pair; Match does the pairing by key,
 * items without a partner become added or removed, and matched ones are compared field by field.
 * The changes of one doctor gather in out_, each with copies of the two current paths, and reach
 * the Comparison only if there are any. The text functions then turn that result into lines by
 * following its pointers, so both reports must stay in place while it is used.
 */
#include "model/ReportCompare.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "model/EUSM.h"
#include "model/NextMonth.h"
#include "model/Utils.h"
#include "platform/RegionalSettings.h"

namespace reportcompare {

const char* const SameText = "A két jelentés megegyezik.";

namespace {

using problemwalk::RecordPath;
using rowrules::Kind;

// Drops blanks and control characters at both ends. The cast keeps bytes of accented letters from
// counting as negative, and so as blanks, where char is signed. The result points into the text
// given, which must outlive it.
std::string_view TrimView(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

// The whole day of a date, as the files and the listing hold it; comparable also for a value that is no
// number.
double Day(TDateTime date) {
    const double day = std::floor(date);
    // NaN is unequal even to itself, so a record would differ from its own copy and the sort in
    // Match would lose its order. Minus infinity makes such dates equal to each other and puts
    // them first.
    return std::isnan(day) ? -std::numeric_limits<double>::infinity() : day;
}

int MonthOf(TDateTime period) {
    int y = 0, m = 0, d = 0;
    platform::DecodeDate(period, y, m, d);
    // One number for each month: 2024.05. gives 2024 * 12 + 5 = 24293 and the month after it
    // 24294. The day is left out, so two dates within a month count as the same period.
    return y * 12 + m;
}

template <class R> bool EndDiffers(const R& a, const R& b) {
    // The end dates are compared only when both records have an end; a date left over in an open
    // record is no difference.
    return a.VanErvVege != b.VanErvVege || (a.VanErvVege && Day(a.ErvVege) != Day(b.ErvVege));
}

// Weekly hours as the listing shows them: the shortest general form with at most 15 significant digits
// and the user's decimal separator (as the file holds them, too).
std::string HoursText(double hours) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, hours, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    // to_chars writes a point whatever the locale, so the separator is put in afterwards.
    for (char& c : text)
        if (c == '.') c = CurrentRegionalSettings().DecimalSeparator;
    return text;
}

// Hours that show alike are the same hours: the file keeps no more of them.
bool SameHours(double a, double b) {
    // 0.1 + 0.2 and 0.3 are unequal as doubles, but both show as 0.3 with 15 digits and so count
    // as the same. The direct test comes first to spare the formatting, and it also makes 0 and -0
    // equal, whose texts differ.
    return a == b || HoursText(a) == HoursText(b);
}

// What identifies a record in its list (or a doctor in the report).
struct Key {
    // Both views point into the records' own texts, so a key may not outlive them.
    std::string_view Text;
    std::string_view Name;
    double Day = 0;
    int Code = 0;

    // Equality and order come from the same tie, so of two keys either one is less or they are
    // equal; the merge in Match relies on this.
    auto Tied() const { return std::tie(Text, Name, Day, Code); }
    friend bool operator==(const Key& a, const Key& b) { return a.Tied() == b.Tied(); }
    friend bool operator<(const Key& a, const Key& b) { return a.Tied() < b.Tied(); }
};

// The code alone identifies an exam, so changed dates show as changes of the same exam.
Key ExamKey(const TSZVM& r) {
    return {TrimView(r.MOKKod.str()), {}, 0, 0};
}
// The start day is the identity here. A relationship whose start was moved shows as one removed
// and one added, with everything beneath it, and never as a changed start.
Key RelationshipKey(const TINTM& r) {
    return {{}, {}, Day(r.ErvKezd), 0};
}
Key UnitKey(const TSZEM& r) {
    return {TrimView(r.FINKod.str()), {}, 0, 0};
}
// A status is known by its start day and its code together; a change in either gives a removed and
// an added status. Rights follow the same pattern.
Key StatusKey(const TJOAM& r) {
    return {{}, {}, Day(r.ErvKezd), r.Jogallas};
}
Key RightKey(const TUTJM& r) {
    return {{}, {}, Day(r.ErvKezd), r.Jog};
}

// Pairs the items of two lists by key, those of equal keys in list order (the first with the first):
// toOld[i] receives the index of the old item matched to the new list's item i, or -1, and oldTaken[j]
// whether the old item j was matched.
template <class T, class KeyOf>
void Match(const TItemList<T>& olds, const TItemList<T>& news, KeyOf keyOf, int* toOld, char* oldTaken) {
    const int n = news.NrOfItems(), m = olds.NrOfItems();
    std::fill(toOld, toOld + n, -1);
    std::fill(oldTaken, oldTaken + m, 0);
    // Short lists are paired by plain search, without allocating: 8 by 8 items make 64 and still
    // go this way, 9 by 8 make 72 and are sorted. The product is taken in long long so that it
    // cannot overflow int.
    if (static_cast<long long>(n) * m <= 64) {
        for (int i = 0; i < n; ++i) {
            const Key key = keyOf(*news.Items(i));
            // Old items already taken are passed over, so the second of two equal new keys gets
            // the second equal old item, or none.
            for (int j = 0; j < m; ++j)
                if (!oldTaken[j] && keyOf(*olds.Items(j)) == key) {
                    toOld[i] = j;
                    oldTaken[j] = 1;
                    break;
                }
        }
        return;
    }
    // Sorted by key and then by place, the items of a key stand together in list order in both.
    auto sorted = [&keyOf](const TItemList<T>& list) {
        std::vector<std::pair<Key, int>> keys;
        keys.reserve(static_cast<std::size_t>(list.NrOfItems()));
        for (int i = 0; i < list.NrOfItems(); ++i)
            keys.emplace_back(keyOf(*list.Items(i)), i);
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    const auto a = sorted(olds), b = sorted(news);
    // The smaller key has no partner left on the other side and is skipped. Old keys A, A, B
    // against new A, B: the first A's pair, the second old A is less than B and is passed over,
    // then the B's pair. The skipped item keeps its 0 in oldTaken and later counts as removed.
    for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i].first < b[j].first) {
            ++i;
        } else if (b[j].first < a[i].first) {
            ++j;
        } else {
            toOld[b[j].second] = a[i].second;
            oldTaken[a[i].second] = 1;
            ++i;
            ++j;
        }
    }
}

class Comparer {
public:
    explicit Comparer(Comparison& comparison) : c_(comparison) {}

    void Run(const TEUSM& o, const TEUSM& n) {
        c_.Old = &o;
        c_.New = &n;
        if (o.UKAKod != n.UKAKod) c_.Header.push_back(Field::UKAKod);
        if (MonthOf(o.Idoszak) != MonthOf(n.Idoszak)) c_.Header.push_back(Field::Idoszak);

        // Codes used by more than one doctor in either report: their doctors are matched by code and name.
        std::unordered_map<std::string_view, std::pair<int, int>> uses;
        uses.reserve(static_cast<std::size_t>(o.Orvosok.NrOfItems() + n.Orvosok.NrOfItems()));
        for (const TORVM& d : o.Orvosok)
            ++uses[TrimView(d.Pecset.str())].first;
        for (const TORVM& d : n.Orvosok)
            ++uses[TrimView(d.Pecset.str())].second;
        auto sharedBy = [&uses](const TORVM& d) {
            // The search cannot miss, because the doctors of both reports were counted above under
            // the same trimmed code.
            const auto& [inOld, inNew] = uses.find(TrimView(d.Pecset.str()))->second;
            // The larger count of the two reports decides: a code held by 2 old doctors and 1 new
            // one gives 2, one held once in each gives 0. Empty codes are counted like any other.
            const int most = std::max(inOld, inNew);
            return most > 1 ? most : 0;
        };
        auto key = [&sharedBy](const TORVM& d) {
            const std::string_view code = TrimView(d.Pecset.str());
            // The name joins the key only for a shared code. A renamed doctor with a code of its
            // own still matches and shows a changed name; with a shared code the rename shows as
            // one doctor removed and one added.
            return Key{code, sharedBy(d) > 0 ? TrimView(d.Nev.str()) : std::string_view(), 0, 0};
        };

        const int doctors = n.Orvosok.NrOfItems();
        std::vector<int> toOld(static_cast<std::size_t>(doctors));
        std::vector<char> taken(static_cast<std::size_t>(o.Orvosok.NrOfItems()));
        Match(o.Orvosok, n.Orvosok, key, toOld.data(), taken.data());
        // Added and changed doctors come out in the new report's order, the removed ones after
        // them in the old report's order.
        for (int i = 0; i < doctors; ++i) {
            const TORVM& nd = *n.Orvosok.Items(i);
            const int j = toOld[static_cast<std::size_t>(i)];
            if (j < 0) {
                c_.Doctors.push_back({Change::Added, nullptr, &nd, sharedBy(nd), {}});
                ++c_.Added;
                continue;
            }
            const TORVM& od = *o.Orvosok.Items(j);
            out_.clear();
            Doctor(od, nd);
            // A matched doctor without differences leaves no entry.
            if (out_.empty()) continue;
            c_.Doctors.push_back({Change::Changed, &od, &nd, sharedBy(nd), std::move(out_)});
            // Gives the moved-from vector a known, empty state again.
            out_ = {};
            ++c_.Changed;
        }
        for (int j = 0; j < o.Orvosok.NrOfItems(); ++j)
            if (!taken[static_cast<std::size_t>(j)]) {
                const TORVM& od = *o.Orvosok.Items(j);
                c_.Doctors.push_back({Change::Removed, &od, nullptr, sharedBy(od), {}});
                ++c_.Removed;
            }
    }

private:
    void Doctor(const TORVM& o, const TORVM& n) {
        // Both paths are empty here, which is how MessageText later knows that the change concerns
        // the doctor itself.
        Differs(o.Pecset != n.Pecset, Kind::Doctor, Field::Pecset);
        Differs(o.Nev != n.Nev, Kind::Doctor, Field::Nev);
        List(Kind::Exam, o.Szakvizsgak, n.Szakvizsgak, ExamKey, [this](const TSZVM& a, const TSZVM& b) {
            Differs(a.MOKKod != b.MOKKod, Kind::Exam, Field::MOKKod);
            Differs(Day(a.Megszerzes) != Day(b.Megszerzes), Kind::Exam, Field::Megszerzes);
            Differs(Day(a.ErvKezd) != Day(b.ErvKezd), Kind::Exam, Field::ErvKezd);
            Differs(EndDiffers(a, b), Kind::Exam, Field::ErvVege);
        });
        List(Kind::Relationship, o.Intezmenyek, n.Intezmenyek, RelationshipKey,
             [this](const TINTM& a, const TINTM& b) { Relationship(a, b); });
    }

    void Relationship(const TINTM& o, const TINTM& n) {
        // The start is not compared, since equal start days are what matched the pair.
        Differs(EndDiffers(o, n), Kind::Relationship, Field::ErvVege);
        List(Kind::Unit, o.Egysegek, n.Egysegek, UnitKey,
             [this](const TSZEM& a, const TSZEM& b) { Unit(a, b); });
    }

    void Unit(const TSZEM& o, const TSZEM& n) {
        // The key holds the trimmed code, so a pair can match and still differ in the code as
        // stored.
        Differs(o.FINKod != n.FINKod, Kind::Unit, Field::FINKod);
        Differs(o.Szakorvos != n.Szakorvos, Kind::Unit, Field::Szakorvos);
        List(Kind::LegalStatus, o.Jogallasok, n.Jogallasok, StatusKey,
             [this](const TJOAM& a, const TJOAM& b) { Status(a, b); });
    }

    void Status(const TJOAM& o, const TJOAM& n) {
        Differs(!SameHours(o.HetiOraszam, n.HetiOraszam), Kind::LegalStatus, Field::HetiOraszam);
        Differs(EndDiffers(o, n), Kind::LegalStatus, Field::ErvVege);
        List(Kind::Right, o.Utalvanyok, n.Utalvanyok, RightKey, [this](const TUTJM& a, const TUTJM& b) {
            Differs(EndDiffers(a, b), Kind::Right, Field::ErvVege);
        });
    }

    // Every new item matched or added, in the new list's order, then the old items left over, removed.
    // A matched pair is compared by `matched`, with both on the paths.
    template <class T, class KeyOf, class Matched>
    void List(Kind kind, const TItemList<T>& olds, const TItemList<T>& news, KeyOf keyOf, Matched matched) {
        const auto n = static_cast<std::size_t>(news.NrOfItems());
        const auto m = static_cast<std::size_t>(olds.NrOfItems());
        if (n == 0 && m == 0) return;
        // The matches of the lists being walked, one above the other: the lists beneath are matched
        // further up these buffers and give their part back before this walk goes on.
        const std::size_t at = toOld_.size(), takenAt = taken_.size();
        toOld_.resize(at + n);
        taken_.resize(takenAt + m);
        // These pointers serve this call only. The walk below may enlarge the buffers in a nested
        // List and so move them, which is why it reads them by index from at and takenAt.
        Match(olds, news, keyOf, toOld_.data() + at, taken_.data() + takenAt);
        for (std::size_t i = 0; i < n; ++i) {
            const T& record = *news.Items(static_cast<int>(i));
            new_.push_back(&record);
            const int j = toOld_[at + i];
            if (j < 0) {
                // What stands beneath an added record is not walked; its message gives the numbers
                // instead. The same goes for a removed one.
                Add(Change::Added, kind);
            } else {
                const T& before = *olds.Items(j);
                old_.push_back(&before);
                // May call List again for the level beneath, with both records on the paths as the
                // parents of whatever is found there.
                matched(before, record);
                old_.pop_back();
            }
            new_.pop_back();
        }
        for (std::size_t j = 0; j < m; ++j)
            if (!taken_[takenAt + j]) {
                // new_ still holds the parents in the new report at this point, so a removed
                // record's NewPath leads to the place it is missing from. RecordOfLine depends on
                // that.
                old_.push_back(olds.Items(static_cast<int>(j)));
                Add(Change::Removed, kind);
                old_.pop_back();
            }
        // Cuts the buffers back to the length found on entry, so the caller's part is again the
        // last one.
        toOld_.resize(at);
        taken_.resize(takenAt);
    }

    void Differs(bool differs, Kind kind, Field field) {
        if (differs) Add(Change::Changed, kind, field);
    }
    // For added and removed records the field is a mere filler that MessageText does not read. The
    // paths are copied, because they change as the walk goes on.
    void Add(Change what, Kind kind, Field field = Field::Nev) {
        out_.push_back(RecordChange{what, kind, field, old_, new_});
    }

    Comparison& c_;
    std::vector<RecordChange> out_; // the changes of the doctor being compared
    RecordPath old_, new_;
    std::vector<int> toOld_;
    std::vector<char> taken_;
};

// ---- Texts ----

// A date as the date pickers and the problem list show it: "2024.05.31.".
std::string DayText(TDateTime date) {
    return DateToText(".", date) + ".";
}

std::string EndText(bool hasEnd, TDateTime end) {
    return hasEnd ? DayText(end) : std::string("-");
}

// A text value between Hungarian quotation marks, so that an empty one, or one that differs only in blanks,
// shows.
std::string Quoted(const std::string& text) {
    return "„" + text + "”";
}

const char* FieldName(Kind kind, Field field) {
    switch (field) {
    case Field::UKAKod:
        return "UKA kód";
    case Field::Idoszak:
        return "Időszak";
    case Field::Pecset:
        return "Kód";
    case Field::Nev:
        return "Név";
    case Field::MOKKod:
        return "MOK kód";
    case Field::Megszerzes:
        return "Megszerzés";
    case Field::ErvKezd:
        return "Bejelentés";
    case Field::ErvVege:
        // Only the end has a name that depends on the kind. The start needs just one, because it
        // is compared for exams alone.
        return kind == Kind::Exam ? "Visszavonás" : kind == Kind::Relationship ? "Kilépés" : "Vége";
    case Field::FINKod:
        return "Finanszírozási kód";
    case Field::Szakorvos:
        return "Szakorvos";
    case Field::HetiOraszam:
        return "Heti óraszám";
    }
    return "";
}

// The field's value in one record, in the listing's text forms.
std::string ValueText(const TItemM& record, Field field) {
    switch (field) {
    case Field::Pecset:
        return Quoted(static_cast<const TORVM&>(record).Pecset);
    case Field::Nev:
        return Quoted(static_cast<const TORVM&>(record).Nev);
    case Field::MOKKod:
        return Quoted(static_cast<const TSZVM&>(record).MOKKod);
    case Field::Megszerzes:
        return DayText(static_cast<const TSZVM&>(record).Megszerzes);
    case Field::ErvKezd:
        return DayText(static_cast<const TSZVM&>(record).ErvKezd);
    case Field::ErvVege:
        switch (*rowrules::KindOf(record)) {
        case Kind::Exam: {
            const auto& r = static_cast<const TSZVM&>(record);
            return EndText(r.VanErvVege, r.ErvVege);
        }
        case Kind::Relationship: {
            const auto& r = static_cast<const TINTM&>(record);
            return EndText(r.VanErvVege, r.ErvVege);
        }
        case Kind::LegalStatus: {
            const auto& r = static_cast<const TJOAM&>(record);
            return EndText(r.VanErvVege, r.ErvVege);
        }
        case Kind::Right: {
            const auto& r = static_cast<const TUTJM&>(record);
            return EndText(r.VanErvVege, r.ErvVege);
        }
        case Kind::Doctor:
        case Kind::Unit:
            break;
        }
        return {};
    case Field::FINKod:
        return Quoted(static_cast<const TSZEM&>(record).FINKod);
    case Field::Szakorvos:
        return static_cast<const TSZEM&>(record).Szakorvos ? "igen" : "nem";
    case Field::HetiOraszam:
        return HoursText(static_cast<const TJOAM&>(record).HetiOraszam);
    case Field::UKAKod:
    case Field::Idoszak:
        break;
    }
    return {};
}

std::string ChangedText(Kind kind, Field field, const std::string& now, const std::string& before) {
    return std::string(FieldName(kind, field)) + ": " + now + " (eddig: " + before + ")";
}

// The records beneath a record (for a doctor, all of them).
nextmonth::Counts Beneath(const TItemM& record, Kind kind) {
    nextmonth::Counts c;
    switch (kind) {
    case Kind::Doctor:
        static_cast<const TORVM&>(record).AddCounts(c.Exams, c.Relationships, c.Units, c.Statuses, c.Rights);
        break;
    case Kind::Relationship:
        static_cast<const TINTM&>(record).AddCounts(c.Units, c.Statuses, c.Rights);
        break;
    case Kind::Unit:
        static_cast<const TSZEM&>(record).AddCounts(c.Statuses, c.Rights);
        break;
    case Kind::LegalStatus:
        static_cast<const TJOAM&>(record).AddCounts(c.Rights);
        break;
    case Kind::Exam:
    case Kind::Right:
        break;
    }
    return c;
}

std::string DoctorLineText(const DoctorChanges& d) {
    // Meant for an added or removed doctor; a changed one has its records listed one by one.
    const nextmonth::Counts c = Beneath(DoctorOf(d), Kind::Doctor);
    std::string text = d.What == Change::Added ? "Új orvos" : "Törölt orvos";
    if (c.Total() > 0) text += " (" + nextmonth::CountsText(c) + ")";
    return text;
}

std::string NoteText(const DoctorChanges& d) {
    return "Az orvos kódja (" + std::string(TrimView(DoctorOf(d).Pecset.str())) + ") " +
           std::to_string(d.SharedBy) + " orvosnál is szerepel, ezért kód és név szerint párosítva.";
}

std::string MessageText(const DoctorChanges& d, const RecordChange& r) {
    if (r.What != Change::Changed) {
        // The path for the kind of change ends in the record itself, since List pushed it just
        // before Add.
        const TItemM& record = r.What == Change::Added ? *r.NewPath.back() : *r.OldPath.back();
        const nextmonth::Counts c = Beneath(record, r.Kind);
        std::string text = r.What == Change::Added ? "Hozzáadva" : "Törölve";
        if (c.Total() > 0) text += " (vele együtt " + nextmonth::CountsText(c) + ")";
        return text;
    }
    // An empty path stands for the doctor, which is never on it.
    const TItemM& before = r.OldPath.empty() ? *d.Old : *r.OldPath.back();
    const TItemM& now = r.NewPath.empty() ? *d.New : *r.NewPath.back();
    return ChangedText(r.Kind, r.Which, ValueText(now, r.Which), ValueText(before, r.Which));
}

} // namespace

Comparison Compare(const TEUSM& oldReport, const TEUSM& newReport) {
    Comparison comparison;
    Comparer(comparison).Run(oldReport, newReport);
    return comparison;
}

std::string HeaderText(const Comparison& c, Field field) {
    // The kind passed on is a filler, as the names of the two header fields do not depend on it.
    if (field == Field::Idoszak)
        return ChangedText(Kind::Doctor, field, MonthText(c.New->Idoszak), MonthText(c.Old->Idoszak));
    return ChangedText(Kind::Doctor, field, Quoted(c.New->UKAKod), Quoted(c.Old->UKAKod));
}

const TORVM& DoctorOf(const DoctorChanges& d) {
    return d.New != nullptr ? *d.New : *d.Old;
}

std::size_t LineCount(const DoctorChanges& d) {
    // The note on a shared code takes a line of its own. A changed doctor with 3 records and a
    // shared code has 4 lines; an added one has 2 with a shared code and 1 without.
    return (d.SharedBy > 0 ? 1 : 0) + (d.What == Change::Changed ? d.Records.size() : 1);
}

// The line must be below LineCount, as the index is not tested.
LineText LineOf(const DoctorChanges& d, std::size_t line) {
    if (d.SharedBy > 0) {
        if (line == 0) return {{}, NoteText(d)};
        --line;
    }
    if (d.What != Change::Changed) return {{}, DoctorLineText(d)};
    const RecordChange& r = d.Records[line];
    // WhereText is qualified because RecordPath belongs to problemwalk: a plain call would find
    // the function of that name there as well and be ambiguous.
    return {reportcompare::WhereText(r.What == Change::Removed ? r.OldPath : r.NewPath), MessageText(d, r)};
}

// Gives a record of the new report, or null for a removed doctor, which has none there.
const TItemM* RecordOfLine(const DoctorChanges& d, std::size_t line) {
    if (d.What == Change::Removed) return nullptr;
    if (d.SharedBy > 0) {
        if (line == 0) return d.New;
        --line;
    }
    if (d.What == Change::Added) return d.New;
    const RecordChange& r = d.Records[line];
    // For a removed record this is its nearest parent in the new report: a removed right leads to
    // its status, a removed exam to the doctor.
    return r.NewPath.empty() ? d.New : r.NewPath.back();
}

std::string WhereText(const RecordPath& path) {
    std::string where;
    for (const TItemM* record : path) {
        if (!where.empty()) where += " › ";
        where += problemwalk::RecordLabel(*record);
        // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on a literal + a temporary string.
        const auto kind = rowrules::KindOf(*record);
        // The label of a status or right holds only its letter, while its key holds the start day
        // too; the date tells apart two siblings with the same letter.
        if (kind == Kind::LegalStatus || kind == Kind::Right) {
            where += ' ';
            where += DayText(kind == Kind::LegalStatus ? static_cast<const TJOAM&>(*record).ErvKezd
                                                       : static_cast<const TUTJM&>(*record).ErvKezd);
        }
    }
    return where;
}

std::string ClosingLine(const Comparison& c) {
    std::string line = "Összesen: " + std::to_string(c.Added) + " új, " + std::to_string(c.Removed) +
                       " törölt és " + std::to_string(c.Changed) + " módosult orvos";
    // The word "is" (also) appears only when doctors differ too. One added doctor, two changed
    // ones and a changed header read "Összesen: 1 új, 0 törölt és 2 módosult orvos; a fejléc is
    // módosult."
    if (!c.Header.empty()) line += c.Doctors.empty() ? "; a fejléc módosult" : "; a fejléc is módosult";
    return line + ".";
}

void AppendLines(const DoctorChanges& d, TStrings& lines) {
    const TORVM& doctor = DoctorOf(d);
    for (std::size_t i = 0, n = LineCount(d); i < n; ++i) {
        const LineText text = LineOf(d, i);
        lines.push_back(problemwalk::TabSeparated(doctor.Pecset, doctor.Nev, text.Where, text.Message));
    }
}

TStrings Lines(const Comparison& c) {
    // Equal reports give this single line, without a closing line.
    if (c.Same()) return {SameText};
    TStrings lines;
    // Header changes belong to no doctor, so their first three fields are empty and the text
    // follows three tabs.
    for (const Field field : c.Header)
        lines.push_back(problemwalk::TabSeparated({}, {}, {}, HeaderText(c, field)));
    for (const DoctorChanges& d : c.Doctors)
        AppendLines(d, lines);
    lines.push_back(ClosingLine(c));
    return lines;
}

} // namespace reportcompare
