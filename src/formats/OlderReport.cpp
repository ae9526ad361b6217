// The import of the older fixed-column text report: the document reads the file and runs three passes over
// its lines; each record's ImportLine fills the record from one line, and the passes decide where it goes.
//
// Lines are Windows-1250 bytes: the file's own, or those of a file in UTF-8 or UTF-16 converted line by line
// (LinesOf). Columns count bytes from 1; a field is cut from the 8-bit line first and converted to UTF-8
// afterwards, and so is a whole line quoted in a message.
#include "formats/OlderReport.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "model/EUSM.h"
#include "model/EuSzolgM.h"
#include "model/Utils.h"
#include "platform/CodePage.h"
#include "platform/RegionalSettings.h"
#include "platform/TextFile.h"

namespace {

// Byte columns of a line, counted from 1, both ends inclusive.
struct Columns {
    std::size_t from;
    std::size_t to;
};

constexpr Columns kLineType{7, 12};
constexpr Columns kDoctorCode{14, 18};
constexpr std::size_t kKindColumn = 13;
constexpr std::size_t kHeaderKindColumn = 25;

enum class LineType { Unknown, Header, Doctor, Right, Exam, Relationship };

// The bytes of the columns: empty beyond the end of the line, the shorter rest where it ends inside them.
std::string_view Field(std::string_view line, Columns c) {
    if (c.from > line.size()) return {};
    return line.substr(c.from - 1, c.to - c.from + 1);
}

// A text field, trimmed and converted. Trimming the bytes is the same as trimming the converted text:
// only the codes up to 32 go, and those are the same in both.
std::string TextField(std::string_view line, Columns c) {
    return codepage::Cp1250ToUtf8(text::Trim(Field(line, c)));
}

LineType TypeOf(std::string_view line) {
    const std::string_view type = Field(line, kLineType);
    if (type == "OVF001") return LineType::Header;
    if (type == "OVT002") return LineType::Doctor;
    if (type == "OVT003") return LineType::Right;
    if (type == "OVT004") return LineType::Exam;
    if (type == "OVT005") return LineType::Relationship;
    return LineType::Unknown;
}

// Empty, or only blanks and control characters.
bool IsBlank(std::string_view line) {
    for (const char c : line)
        if (static_cast<unsigned char>(c) > 32) return false;
    return true;
}

// "<what> (Sor: >>>line<<<" with the whole line, untrimmed; there is no closing parenthesis.
// The longest quote of a line in a message; the format's lines have at most 68 columns, so only lines that
// are no report lines at all are cut (and marked so), and a long line repeated in many messages cannot
// flood the message list.
constexpr std::size_t kQuotedLineLength = 120;

std::string LineMessage(std::string_view what, const std::string& line) {
    std::string message(what);
    message += " (Sor: >>>";
    if (line.size() > kQuotedLineLength) {
        message += codepage::Cp1250ToUtf8(line.substr(0, kQuotedLineLength));
        message += "…";
    } else {
        message += codepage::Cp1250ToUtf8(line);
    }
    message += "<<<";
    return message;
}

// The line that follows the written problems of a kind: how many more of it were found.
constexpr std::string_view HiddenCountText = " – további ilyen hibák száma: ";

// The messages of one import, while it runs. A right line is read once for every legal status of its
// doctor, so a small file can make a great many problems: of each kind (the text before the quoted line)
// only the first PerKind are written out, the rest are counted, and one line per kind gives their number
// at the end. A problem beyond the bound costs a counter, not a message. A character that the report
// cannot hold is reported once per import. A record read outside an import reports every problem.
class ImportMessages {
public:
    static constexpr std::size_t PerKind = 100;

    ImportMessages() : previous_(active_) { active_ = this; }
    ~ImportMessages() { active_ = previous_; }
    ImportMessages(const ImportMessages&) = delete;
    ImportMessages& operator=(const ImportMessages&) = delete;

    static ImportMessages* Active() { return active_; }

    // Counts a problem of the kind; true while its line is still to be written.
    bool Admit(std::string_view what) {
        for (Kind& k : kinds_)
            if (k.what == what) return ++k.count <= PerKind;
        kinds_.push_back({what, 1});
        return true;
    }

    // One line for each kind of which more problems were found than written.
    void AppendCounts(TStrings& messages) const {
        for (const Kind& k : kinds_)
            if (k.count > PerKind) {
                std::string line(k.what);
                line += HiddenCountText;
                line += std::to_string(k.count - PerKind);
                messages.push_back(std::move(line));
            }
    }

    bool unheldReported = false;

private:
    struct Kind {
        std::string_view what; // the kinds are the texts below, which live as long as the program
        std::size_t count;
    };
    std::vector<Kind> kinds_;
    ImportMessages* previous_;
    static inline thread_local ImportMessages* active_ = nullptr;
};

int Problem(std::string_view what, const std::string& line, TStrings& messages) {
    ImportMessages* bound = ImportMessages::Active();
    if (bound == nullptr || bound->Admit(what)) messages.push_back(LineMessage(what, line));
    return 1;
}

// A character in a text field that the report cannot hold: a control character that no XML file can
// carry (any below the blank except tab; a field never holds a line end), which the XML report writes as
// "?", or a character of a UTF-8 file that Windows-1250 has not, which was read as "?".
constexpr std::string_view UnheldCharacter =
    "Tárolhatatlan karakter (vezérlőkarakter vagy a Windows-1250 kódlapon kívüli betű): a mentett "
    "jelentésben „?” áll a helyén; a fájl további ilyen karaktereiről nincs külön üzenet!";

int ReportUnheld(const std::string& line, TStrings& messages) {
    ImportMessages* import = ImportMessages::Active();
    if (import != nullptr) {
        if (import->unheldReported) return 0;
        import->unheldReported = true;
    }
    messages.push_back(LineMessage(UnheldCharacter, line));
    return 1;
}

// A problem when a text field, as it is stored (trimmed), holds a control character no XML file can carry.
int CheckHeld(const std::string& line, std::initializer_list<Columns> fields, TStrings& messages) {
    for (const Columns c : fields)
        for (const char ch : text::Trim(Field(line, c))) {
            const auto b = static_cast<unsigned char>(ch);
            if (b < 0x20 && b != '\t') return ReportUnheld(line, messages);
        }
    return 0;
}

// The moment that stands for "now" in every required date the import cannot read: taken once per import,
// so that relationship lines of one doctor whose start field is blank (or no calendar date) name one and the
// same relationship, exactly as lines with equal start dates do, and the legal status read from such a line
// starts when its relationship does. A record filled outside an import takes the current date and time.
std::optional<TDateTime>& ImportMoment() {
    static thread_local std::optional<TDateTime> moment;
    return moment;
}

TDateTime Now() {
    return ImportMoment() ? *ImportMoment() : CurrentDateTime();
}

class ImportMomentScope {
public:
    explicit ImportMomentScope(TDateTime moment) : previous_(ImportMoment()) { ImportMoment() = moment; }
    ~ImportMomentScope() { ImportMoment() = previous_; }
    ImportMomentScope(const ImportMomentScope&) = delete;
    ImportMomentScope& operator=(const ImportMomentScope&) = delete;

private:
    std::optional<TDateTime> previous_;
};

// A record the import creates takes the import's moment for its default dates before its line is read, so
// that a line the record refuses (another report kind) or leaves unread gives the same dates as every other
// such line of the file: relationship lines of one doctor then name one relationship, whatever the clock
// read while they were placed.
template <class Dated> Dated& AtImportMoment(Dated& record) {
    record.ErvKezd = Now();
    record.ErvVege = Now();
    if constexpr (requires { record.Megszerzes; }) record.Megszerzes = Now();
    return record;
}

// Every record first checks the report kind: only a status report ("H") is read.
bool OtherReportKind(std::string_view line, std::size_t column) {
    return column > line.size() || line[column - 1] != 'H';
}

int RefuseOtherKind(const std::string& line, TStrings& messages) {
    return Problem("Csak státuszjelentést lehet beolvasni!", line, messages);
}

// Only a blank date field means "no date" without a word. One that holds anything else but a date is a
// problem: a part that is no number or 0, a day the calendar has not (20060231), fewer than eight digits.
int DateProblem(int status, bool hasDate, std::string_view field, const std::string& line,
                TStrings& messages) {
    if (status == 0 && (hasDate || IsBlank(field))) return 0;
    return Problem("Értelmezhetetlen időszak!", line, messages);
}

// A required date: the date of the field, or the import's moment when it holds none. The digits are read
// from the 8-bit field itself, so that its eight characters are eight columns.
int ReadDate(const std::string& line, Columns c, TDateTime& out, TStrings& messages) {
    TDateTime date;
    bool hasDate;
    const std::string_view field = Field(line, c);
    const int status = ParseCompactDate(field, date, hasDate);
    out = hasDate ? date : Now();
    return DateProblem(status, hasDate, field, line, messages);
}

// An end date: without a date (blank, no calendar date or unreadable) the record has no end.
int ReadEndDate(const std::string& line, Columns c, bool& hasEnd, TDateTime& end, TStrings& messages) {
    TDateTime date;
    bool hasDate;
    const std::string_view field = Field(line, c);
    const int status = ParseCompactDate(field, date, hasDate);
    hasEnd = hasDate;
    if (hasDate) end = date;
    return DateProblem(status, hasDate, field, line, messages);
}

// The index of the code letter in a code table, compared exactly.
template <std::size_t N>
std::optional<unsigned char> CodeIndex(const std::array<std::string, N>& codes, std::string_view field) {
    for (std::size_t i = 0; i < N; ++i)
        if (codes[i] == field) return static_cast<unsigned char>(i);
    return std::nullopt;
}

// Weekly hours are a whole number in this format. Read: leading blanks, an optional "+", then digits up to
// the end of the field. Anything else is unreadable: an empty or blank field, a minus sign (hours are
// never negative), a blank after the digits, a decimal point or comma, any other character.
std::optional<int> ParseHours(std::string_view field) {
    std::size_t i = field.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    if (field[i] == '+') ++i;
    if (i == field.size() || field[i] < '0' || field[i] > '9') return std::nullopt;
    int value = 0;
    const char* last = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data() + i, last, value);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

// The passes' look-ups, answering exactly as TEUSM::FindOrvos, TORVM::FindIntezmeny and TINTM::FindEgyseg
// (the first match in list order) while keeping each look-up cheap however large the file:
// - the doctors are hashed once after pass 1, in list order, so the first doctor of a code keeps it;
// - a doctor's relationships and a relationship's units are few, and are searched in place with the
//   records' own look-ups; a list that grows long (a file may give one doctor thousands of relationship
//   lines) gets a hash index of its own, built in list order when it passes kShortList and kept up to date,
//   since every relationship and unit of the import is appended through here.
class PlacementIndex {
public:
    explicit PlacementIndex(const TEUSM& report) {
        doctors_.reserve(static_cast<std::size_t>(report.Orvosok.NrOfItems()));
        for (TORVM& doctor : report.Orvosok)
            doctors_.emplace(doctor.Pecset.str(), &doctor);
    }

    TORVM* FindOrvos(std::string_view code) {
        // Lines of one doctor mostly follow each other.
        if (lastDoctor_ && code == lastCode_) return lastDoctor_;
        const auto it = doctors_.find(text::CutToCapacity(code, decltype(TORVM::Pecset)::Capacity));
        if (it == doctors_.end()) return nullptr;
        lastCode_ = code;
        lastDoctor_ = it->second;
        return lastDoctor_;
    }

    TINTM* FindIntezmeny(const TORVM& doctor, const TINTM& like) const {
        if (doctor.Intezmenyek.NrOfItems() <= kShortList)
            return doctor.FindIntezmeny(like.VanErvVege, like.ErvKezd, like.ErvVege);
        const auto& index = relationships_.at(&doctor);
        const auto it = index.find(KeyOf(like));
        return it == index.end() ? nullptr : it->second;
    }

    TINTM& AddIntezmeny(TORVM& doctor, std::unique_ptr<TINTM> relationship) {
        TINTM* added = doctor.Intezmenyek.Items(doctor.Intezmenyek.Add(std::move(relationship)));
        if (doctor.Intezmenyek.NrOfItems() > kShortList) {
            auto& index = relationships_[&doctor];
            if (index.empty())
                for (TINTM& r : doctor.Intezmenyek)
                    index.emplace(KeyOf(r), &r);
            else
                index.emplace(KeyOf(*added), added);
        }
        return *added;
    }

    TSZEM* FindEgyseg(const TINTM& relationship, const std::string& code) const {
        if (relationship.Egysegek.NrOfItems() <= kShortList) return relationship.FindEgyseg(code);
        const auto& index = units_.at(&relationship);
        const auto it = index.find(text::CutToCapacity(code, decltype(TSZEM::FINKod)::Capacity));
        return it == index.end() ? nullptr : it->second;
    }

    TSZEM& AddEgyseg(TINTM& relationship, std::unique_ptr<TSZEM> unit) {
        TSZEM* added = relationship.Egysegek.Items(relationship.Egysegek.Add(std::move(unit)));
        if (relationship.Egysegek.NrOfItems() > kShortList) {
            auto& index = units_[&relationship];
            if (index.empty())
                for (TSZEM& u : relationship.Egysegek)
                    index.emplace(u.FINKod.str(), &u);
            else
                index.emplace(added->FINKod.str(), added);
        }
        return *added;
    }

private:
    static constexpr int kShortList = 16;

    // Entry, exit flag and, only with an exit, the exit date: dates compared exactly, as FindIntezmeny does
    // (the one date value that == equates with a different bit pattern, -0.0, is taken as 0.0).
    struct RelationshipKey {
        std::uint64_t entry;
        bool hasExit;
        std::uint64_t exit;
        bool operator==(const RelationshipKey&) const = default;
    };
    struct RelationshipHash {
        std::size_t operator()(const RelationshipKey& k) const {
            std::size_t h = std::hash<std::uint64_t>()(k.entry);
            h ^= std::hash<std::uint64_t>()(k.exit) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
            return h ^ (k.hasExit ? 1 : 0);
        }
    };
    static std::uint64_t DateBits(TDateTime date) {
        return std::bit_cast<std::uint64_t>(date == 0 ? 0.0 : date);
    }
    static RelationshipKey KeyOf(const TINTM& r) {
        return {DateBits(r.ErvKezd), r.VanErvVege, r.VanErvVege ? DateBits(r.ErvVege) : 0};
    }

    std::unordered_map<std::string, TORVM*> doctors_;
    std::string lastCode_;
    TORVM* lastDoctor_ = nullptr;
    std::unordered_map<const TORVM*, std::unordered_map<RelationshipKey, TINTM*, RelationshipHash>>
        relationships_;
    std::unordered_map<const TINTM*, std::unordered_map<std::string, TSZEM*>> units_;
};

// Shown once per import, at the first right line whose doctor exists: the rights of the older format
// belonged to the doctor and are now given to every legal status of the doctor.
void ShowMigrationNotice() {
    const char sep = CurrentRegionalSettings().DecimalSeparator;
    const std::string text = "A betöltött adatállományban a korábbi struktúrának megfelelő\r\n"
                             "utalványozási jogok találhatóak, amelyek nem kötöttek\r\n"
                             "intézményhez, szervezeti egységhez és jogálláshoz, csak orvoshoz.\r\n"
                             "\r\n"
                             "Mivel az új szerkezet miatt az utalványozási jogokat\r\n"
                             "a jogálláshoz kell rendelni, így a beolvasott utalványozási jogok\r\n"
                             "az aktuális orvos MINDEN jogálláshoz hozzá lesznek rendelve.\r\n"
                             "\r\n"
                             "Kérjük, nézze át minden orvos jogállásainak adatait, és\r\n"
                             "törölje az automatikusan hozzájuk rendelt utalványozási\r\n"
                             "jogok közül a nem kívántakat!\r\n"
                             "\r\n"
                             "A heti óraszámokat innentől kezdve két tizedes pontossággal is\r\n"
                             "meg lehet adni, a '" +
                             std::string(1, sep) + "' tizedesjel segítségével.";
    CaptionedMessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, {"Ok"});
}

std::string LoadError(const std::string& fileName, const char* reason) {
    return "Hiba történt a " + fileName + " nevű file betöltése közben : " + reason;
}

} // namespace

// ---- the records, one line each ----

int TEUSM::ImportLine(const std::string& line, TStrings& messages) {
    if (OtherReportKind(line, kHeaderKindColumn)) return RefuseOtherKind(line, messages);
    UKAKod = TextField(line, {13, 16});
    const int problems = CheckHeld(line, {{13, 16}}, messages);
    return problems + ReadDate(line, {17, 24}, Idoszak, messages);
}

int TORVM::ImportLine(const std::string& line, TStrings& messages) {
    if (OtherReportKind(line, kKindColumn)) return RefuseOtherKind(line, messages);
    Pecset = TextField(line, kDoctorCode);
    Nev = TextField(line, {19, 68});
    return CheckHeld(line, {kDoctorCode, {19, 68}}, messages);
}

int TSZVM::ImportLine(const std::string& line, TStrings& messages) {
    if (OtherReportKind(line, kKindColumn)) return RefuseOtherKind(line, messages);
    MOKKod = TextField(line, {19, 21});
    int problems = CheckHeld(line, {{19, 21}}, messages);
    problems += ReadDate(line, {22, 29}, Megszerzes, messages);
    problems += ReadDate(line, {30, 37}, ErvKezd, messages);
    problems += ReadEndDate(line, {38, 45}, VanErvVege, ErvVege, messages);
    return problems;
}

int TINTM::ImportLine(const std::string& line, TStrings& messages) {
    if (OtherReportKind(line, kKindColumn)) return RefuseOtherKind(line, messages);
    int problems = ReadDate(line, {33, 40}, ErvKezd, messages);
    problems += ReadEndDate(line, {41, 48}, VanErvVege, ErvVege, messages);
    return problems;
}

int TSZEM::ImportLine(const std::string& line, TStrings& messages) {
    if (OtherReportKind(line, kKindColumn)) return RefuseOtherKind(line, messages);
    FINKod = TextField(line, {19, 27});
    return CheckHeld(line, {{19, 27}}, messages);
}

int TJOAM::ImportLine(const std::string& line, TStrings& messages) {
    if (OtherReportKind(line, kKindColumn)) return RefuseOtherKind(line, messages);
    int problems = 0;
    if (const auto code = CodeIndex(JogallasKodok, text::Trim(Field(line, {28, 29})))) {
        Jogallas = *code;
    } else {
        Jogallas = 0;
        problems += Problem("Értelmezhetetlen jogállás kód!", line, messages);
    }
    if (const auto hours = ParseHours(Field(line, {30, 32}))) {
        HetiOraszam = *hours;
    } else {
        HetiOraszam = 0;
        problems += Problem("Értelmezhetetlen heti óraszám!", line, messages);
    }
    problems += ReadDate(line, {33, 40}, ErvKezd, messages);
    problems += ReadEndDate(line, {41, 48}, VanErvVege, ErvVege, messages);
    return problems;
}

int TUTJM::ImportLine(const std::string& line, TStrings& messages) {
    if (OtherReportKind(line, kKindColumn)) return RefuseOtherKind(line, messages);
    int problems = 0;
    // The right code is compared as it stands, untrimmed.
    if (const auto code = CodeIndex(JogKodok, Field(line, {19, 19}))) {
        Jog = *code;
    } else {
        Jog = 0;
        problems += Problem("Értelmezhetetlen utalványozási jog!", line, messages);
    }
    problems += ReadDate(line, {20, 27}, ErvKezd, messages);
    problems += ReadEndDate(line, {28, 35}, VanErvVege, ErvVege, messages);
    return problems;
}

// ---- the passes ----

namespace {

// The number of records the import would create, counted before anything is built: every right line is
// copied to every legal status of its doctor, so a small file can stand for a huge report. Stops counting
// once past `limit`. Lines of a doctor that pass 1 makes are counted as the passes place them: each
// relationship line is a legal status, and a relationship and a unit where its columns name new ones.
// Lines alike in the columns that decide (report kind, doctor code, dates; and the unit code) name the same
// records; lines that differ there may still name the same (" 20030201" and "20030201 "), so the count is
// never below what the import makes, and is that for every file whose equal values are written alike.
std::uint64_t RecordsToCreate(const std::vector<std::string_view>& lines, const std::vector<LineType>& types,
                              std::uint64_t limit) {
    // The codes of the doctors as pass 1 makes them: a line of another report kind gives a doctor with
    // the empty code.
    std::unordered_set<std::string> doctors;
    std::uint64_t records = 1;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (types[i] == LineType::Doctor) {
            doctors.insert(OtherReportKind(lines[i], kKindColumn) ? std::string()
                                                                  : TextField(lines[i], kDoctorCode));
            ++records;
        }

    // A relationship by its line's kind and doctor code (columns 13-18) and dates (33-48); a unit by those
    // and its code (19-27). Views into the lines, which outlive the count.
    struct Key {
        std::string_view doctor, dates, unit;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            const std::hash<std::string_view> h;
            std::size_t v = h(k.doctor);
            v ^= h(k.dates) + 0x9e3779b97f4a7c15ULL + (v << 6) + (v >> 2);
            v ^= h(k.unit) + 0x9e3779b97f4a7c15ULL + (v << 6) + (v >> 2);
            return v;
        }
    };
    std::unordered_set<Key, KeyHash> relationships, units;
    std::unordered_map<std::string, std::uint64_t> statuses;
    for (std::size_t i = 0; i < lines.size() && records <= limit; ++i) {
        if (types[i] != LineType::Exam && types[i] != LineType::Relationship) continue;
        std::string code = TextField(lines[i], kDoctorCode);
        if (!doctors.contains(code)) continue; // "Nem létező orvos!": nothing is made
        ++records;
        if (types[i] == LineType::Exam) continue;
        ++statuses[std::move(code)];
        Key key{Field(lines[i], {kKindColumn, kDoctorCode.to}), Field(lines[i], {33, 48}), {}};
        records += relationships.insert(key).second;
        key.unit = Field(lines[i], {19, 27});
        records += units.insert(key).second;
    }
    for (std::size_t i = 0; i < lines.size() && records <= limit; ++i)
        if (types[i] == LineType::Right) {
            const auto found = statuses.find(TextField(lines[i], kDoctorCode));
            if (found != statuses.end()) records += found->second;
        }
    return records;
}

} // namespace

namespace {

// How the file's text is written: in the format's own Windows-1250, or in an encoding an editor chose.
enum class TextForm { Cp1250, MarkedUtf8, Utf8, Utf16 };

bool BeyondAscii(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool StartsWithUtf16Mark(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// The lines of the file, and how it is written. Text in UTF-8 or UTF-16 of the format's layout is converted
// line by line to Windows-1250 into `storage`, so that each character takes one column, as in the format's
// own form; a character Windows-1250 cannot hold becomes "?", and `firstUnheld` is set to the first line
// where that happened. UTF-8 is a file that begins with its byte-order mark (an editor saved it so), or one
// without the mark that is well-formed UTF-8 and holds a character beyond ASCII (what Windows' own editor
// writes by default; a Windows-1250 text of accented letters is well-formed UTF-8 hardly ever); UTF-16 is
// a file that begins with its byte-order mark, in either byte order.
std::vector<std::string_view> LinesOf(std::string_view bytes, std::string& storage,
                                      std::optional<std::size_t>& firstUnheld, TextForm& form) {
    constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
    std::string decoded;
    std::string_view utf8;
    if (bytes.starts_with(utf8Mark)) {
        form = TextForm::MarkedUtf8;
        utf8 = bytes.substr(utf8Mark.size());
    } else if (StartsWithUtf16Mark(bytes)) {
        form = TextForm::Utf16;
        decoded = text::Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
        utf8 = decoded;
    } else if (BeyondAscii(bytes) && text::IsValidUtf8(bytes)) {
        form = TextForm::Utf8;
        utf8 = bytes;
    } else {
        form = TextForm::Cp1250;
        return platform::SplitLines(bytes);
    }
    const std::vector<std::string_view> utf8Lines = platform::SplitLines(utf8);
    storage.reserve(utf8.size());
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    spans.reserve(utf8Lines.size());
    std::string converted;
    for (const std::string_view line : utf8Lines) {
        converted.assign(line);
        if (codepage::Utf8ToCp1250InPlace(converted) != 0 && !firstUnheld) firstUnheld = spans.size();
        spans.emplace_back(storage.size(), converted.size());
        storage += converted;
    }
    std::vector<std::string_view> lines;
    lines.reserve(spans.size());
    for (const auto& [at, size] : spans)
        lines.push_back(std::string_view(storage).substr(at, size));
    return lines;
}

// The line that says a file was read in an encoding it does not name in the usual way for the format:
// UTF-8 without its mark, which was recognised, or UTF-16.
std::string ReadAsMessage(TextForm form) {
    const std::string name = form == TextForm::Utf16 ? "UTF-16" : "UTF-8";
    return "Az állomány " + name + " kódolású (nem Windows-1250), ezért " + name +
           " szövegként olvastuk be. Kérjük, ellenőrizze az ékezetes neveket!";
}

} // namespace

bool HoldsNoReport(std::string_view bytes) {
    if (StartsWithUtf16Mark(bytes)) {
        // Each code unit a blank or a control character; an odd byte at the end reads as a character.
        if (bytes.size() % 2 != 0) return false;
        const std::size_t high = bytes[0] == '\xFE' ? 0 : 1;
        for (std::size_t i = 2; i < bytes.size(); i += 2)
            if (bytes[i + high] != '\0' || static_cast<unsigned char>(bytes[i + 1 - high]) > 32) return false;
        return true;
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return IsBlank(bytes);
}

std::size_t OlderReportRecordLimit(std::size_t fileBytes) {
    constexpr std::size_t bytesPerRecord = 8, floor = 10000;
    return std::min(MaxReportRecords, std::max(floor, fileBytes / bytesPerRecord));
}

std::string TooManyOlderRecordsMessage(std::size_t limit) {
    if (limit >= MaxReportRecords) return TooManyRecordsMessage();
    return "A fájl nem olvasható be: ebből a korábbi formátumú jelentésből több mint " +
           std::to_string(limit) +
           " rekord keletkezne, mert minden utalványozási jog az orvos minden jogállásához hozzá lesz "
           "rendelve; ez egy ekkora fájlnál messze meghaladja bármely valódi szolgáltató adatait. A "
           "megnyitott "
           "jelentés változatlan maradt.";
}

int ImportOlderReportText(TEuSzolgM& document, std::string_view bytes, TStrings& messages,
                          const std::function<void()>& replaced) {
    std::string converted;
    std::optional<std::size_t> firstUnheld;
    TextForm form = TextForm::Cp1250;
    const std::vector<std::string_view> lines = LinesOf(bytes, converted, firstUnheld, form);
    std::vector<LineType> types;
    types.reserve(lines.size());
    for (const std::string_view line : lines)
        types.push_back(TypeOf(line));
    // A report beyond the limit is not read at all, and the open report stays as it is.
    // Of UTF-16 text, two bytes make a column.
    const std::size_t limit =
        OlderReportRecordLimit(form == TextForm::Utf16 ? bytes.size() / 2 : bytes.size());
    if (RecordsToCreate(lines, types, limit) > limit) {
        messages.push_back(TooManyOlderRecordsMessage(limit));
        return -1;
    }

    const ImportMomentScope moment(CurrentDateTime());
    ImportMessages bound;
    document.NewReport();
    if (replaced) replaced();
    TEUSM& report = document.Szolgaltato();
    report.Idoszak = Now(); // the same moment until a header line gives the period
    int problems = 0;
    if (form == TextForm::Utf8 || form == TextForm::Utf16) {
        messages.push_back(ReadAsMessage(form));
        ++problems;
    }
    if (firstUnheld) problems += ReportUnheld(std::string(lines[*firstUnheld]), messages);

    // Pass 1: the header and the doctors. A doctor is kept whatever its line reported.
    std::string line;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (types[i] == LineType::Header) {
            line = lines[i];
            problems += report.ImportLine(line, messages);
        } else if (types[i] == LineType::Doctor) {
            line = lines[i];
            auto doctor = std::make_unique<TORVM>();
            problems += doctor->ImportLine(line, messages);
            report.Orvosok.Add(std::move(doctor));
        }
    }

    PlacementIndex index(report);
    // The doctor of the current line, or a problem.
    const auto findDoctor = [&]() -> TORVM* {
        TORVM* doctor = index.FindOrvos(TextField(line, kDoctorCode));
        if (doctor == nullptr) problems += Problem("Nem létező orvos!", line, messages);
        return doctor;
    };

    // Pass 2: exams, and relationships with one unit and one legal status per line. Lines of a doctor with
    // the same entry and exit share a relationship; within it, lines with the same unit code share a unit.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (types[i] == LineType::Exam) {
            line = lines[i];
            TORVM* doctor = findDoctor();
            if (doctor == nullptr) continue;
            auto exam = std::make_unique<TSZVM>();
            problems += AtImportMoment(*exam).ImportLine(line, messages);
            doctor->Szakvizsgak.Add(std::move(exam));
        } else if (types[i] == LineType::Relationship) {
            line = lines[i];
            TORVM* doctor = findDoctor();
            if (doctor == nullptr) continue;
            // The relationship and the unit read from the line are mostly discarded in favour of ones
            // already placed; they are read on the stack and copied into the report only when they are new,
            // so that the report's records of one doctor stay close together in memory.
            TINTM relationship;
            TSZEM unit;
            auto status = std::make_unique<TJOAM>();
            problems += AtImportMoment(relationship).ImportLine(line, messages);
            problems += unit.ImportLine(line, messages);
            problems += AtImportMoment(*status).ImportLine(line, messages);

            TINTM* placed = index.FindIntezmeny(*doctor, relationship);
            if (placed == nullptr) placed = &index.AddIntezmeny(*doctor, TItemM::CloneOf(relationship));
            TSZEM* placedUnit = index.FindEgyseg(*placed, unit.FINKod);
            if (placedUnit == nullptr) placedUnit = &index.AddEgyseg(*placed, TItemM::CloneOf(unit));
            placedUnit->Jogallasok.Add(std::move(status));
        }
    }

    // Pass 3: every right line goes to every legal status of its doctor.
    bool noticeShown = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (types[i] != LineType::Right) continue;
        line = lines[i];
        TORVM* doctor = findDoctor();
        if (doctor == nullptr) continue;
        if (!noticeShown) {
            ShowMigrationNotice();
            noticeShown = true;
        }
        for (const TINTM& relationship : doctor->Intezmenyek)
            for (const TSZEM& unit : relationship.Egysegek)
                for (TJOAM& status : unit.Jogallasok) {
                    auto right = std::make_unique<TUTJM>();
                    problems += AtImportMoment(*right).ImportLine(line, messages);
                    status.Utalvanyok.Add(std::move(right));
                }
    }

    bound.AppendCounts(messages);
    int unknown = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (types[i] == LineType::Unknown && !IsBlank(lines[i])) ++unknown;
    if (unknown != 0) {
        messages.push_back("A korábbi jelentésformátumban definiált sortípustól (OVF001, OVT002, stb.) "
                           "eltérő sorok száma: " +
                           std::to_string(unknown));
        ++problems;
    }
    return problems;
}

int TEuSzolgM::ImportOlderReport(const std::string& fileName, TStrings& messages) {
    std::string bytes;
    try {
        bytes = platform::ReadFileBytes(fileName);
    } catch (const std::exception& e) {
        // The report is not touched.
        messages.push_back(LoadError(fileName, e.what()));
        return -1;
    }
    if (HoldsNoReport(bytes)) {
        messages.push_back(LoadError(fileName, NoReportReason));
        return NothingToRead;
    }
    try {
        bool replacedReport = false;
        return ImportOlderText(bytes, messages, {}, replacedReport);
    } catch (const std::exception& e) {
        // Only running out of memory gets here; the report stays as far as it was built.
        messages.push_back(LoadError(fileName, e.what()));
        return -1;
    }
}

int TEuSzolgM::ImportOlderText(std::string_view bytes, TStrings& messages,
                               const std::function<void()>& replaced, bool& replacedReport) {
    replacedReport = false;
    const auto onReplaced = [&] {
        replacedReport = true;
        if (replaced) replaced();
    };
    return ImportOlderReportText(*this, bytes, messages, onReplaced);
}
