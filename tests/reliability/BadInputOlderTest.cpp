// The older text report under bad input: every byte value in every field of every line type, every line
// type cut after every column, and a file of one huge line. Each case has its exact messages and result,
// and nothing crashes or grows without bound. (Mixed line ends and empty files are covered with the
// import's own tests.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/EuSzolgM.h"
#include "model/Utils.h"
#include "platform/CodePage.h"
#include "platform/RegionalSettings.h"
#include "reliability/ReliabilitySupport.h"
#include "support/ScriptedDialogs.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const std::string kStatusReport = "Csak státuszjelentést lehet beolvasni!";
const std::string kBadDate = "Értelmezhetetlen időszak!";
const std::string kBadStatus = "Értelmezhetetlen jogállás kód!";
const std::string kBadHours = "Értelmezhetetlen heti óraszám!";
const std::string kBadRight = "Értelmezhetetlen utalványozási jog!";
const std::string kNoDoctor = "Nem létező orvos!";
const std::string kUnknownLines =
    "A korábbi jelentésformátumban definiált sortípustól (OVF001, OVT002, stb.) eltérő "
    "sorok száma: ";

std::string Msg(const std::string& what, const std::string& cp1250Line) {
    return what + " (Sor: >>>" + codepage::Cp1250ToUtf8(cp1250Line) + "<<<";
}

// A whole report in every line type: the doctor's name padded to its full width, every end date given.
enum Line { Header, Doctor, Exam, Relationship, Right, LineCount };
const std::string kLines[LineCount] = {
    "000000OVF001A12320050801H",
    "000000OVT002H12345Minta Eva" + std::string(41, ' '),
    "000000OVT004H12345010199806151998070120041231",
    "000000OVT005H12345123456789 M 382003020120041231",
    "000000OVT003H12345T2003020120041231",
};

enum class Role { Unread, Type, Kind, Text, DoctorCode, Date, EndDate, StatusCode, Hours, RightCode };

struct Field {
    Line line;
    std::size_t from, to; // byte columns, from 1, inclusive
    Role role;
    const char* name;
    std::size_t Width() const { return to - from + 1; }
};

// Every field of every line type, in column order.
const Field kFields[] = {
    {Header, 1, 6, Role::Unread, "-"},
    {Header, 7, 12, Role::Type, "type"},
    {Header, 13, 16, Role::Text, "UKAKod"},
    {Header, 17, 24, Role::Date, "Idoszak"},
    {Header, 25, 25, Role::Kind, "kind"},
    {Doctor, 1, 6, Role::Unread, "-"},
    {Doctor, 7, 12, Role::Type, "type"},
    {Doctor, 13, 13, Role::Kind, "kind"},
    {Doctor, 14, 18, Role::Text, "Pecset"},
    {Doctor, 19, 68, Role::Text, "Nev"},
    {Exam, 1, 6, Role::Unread, "-"},
    {Exam, 7, 12, Role::Type, "type"},
    {Exam, 13, 13, Role::Kind, "kind"},
    {Exam, 14, 18, Role::DoctorCode, "doctor"},
    {Exam, 19, 21, Role::Text, "MOKKod"},
    {Exam, 22, 29, Role::Date, "Megszerzes"},
    {Exam, 30, 37, Role::Date, "ErvKezd"},
    {Exam, 38, 45, Role::EndDate, "ErvVege"},
    {Relationship, 1, 6, Role::Unread, "-"},
    {Relationship, 7, 12, Role::Type, "type"},
    {Relationship, 13, 13, Role::Kind, "kind"},
    {Relationship, 14, 18, Role::DoctorCode, "doctor"},
    {Relationship, 19, 27, Role::Text, "FINKod"},
    {Relationship, 28, 29, Role::StatusCode, "Jogallas"},
    {Relationship, 30, 32, Role::Hours, "HetiOraszam"},
    {Relationship, 33, 40, Role::Date, "ErvKezd"},
    {Relationship, 41, 48, Role::EndDate, "ErvVege"},
    {Right, 1, 6, Role::Unread, "-"},
    {Right, 7, 12, Role::Type, "type"},
    {Right, 13, 13, Role::Kind, "kind"},
    {Right, 14, 18, Role::DoctorCode, "doctor"},
    {Right, 19, 19, Role::RightCode, "Jog"},
    {Right, 20, 27, Role::Date, "ErvKezd"},
    {Right, 28, 35, Role::EndDate, "ErvVege"},
};

// Records that read a relationship line's dates: the relationship and the legal status.
int Readers(Line line) {
    return line == Relationship ? 2 : 1;
}
// Records that read a line at all (a relationship line: relationship, unit and legal status; the right
// line: once for the doctor's single legal status).
int Records(Line line) {
    return line == Relationship ? 3 : 1;
}

// Whole numbers with leading blanks and an optional plus sign; nothing else.
std::optional<int> Hours(std::string_view f) {
    std::size_t i = f.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    if (f[i] == '+') ++i;
    if (i == f.size()) return std::nullopt;
    int value = 0;
    for (; i < f.size(); ++i) {
        if (f[i] < '0' || f[i] > '9') return std::nullopt;
        value = value * 10 + (f[i] - '0');
    }
    return value;
}

// A date field that holds something other than a date: anything but blanks that is no calendar date of
// eight digits.
bool NoDate(std::string_view f) {
    TDateTime date;
    bool hasDate = false;
    ParseCompactDate(f, date, hasDate);
    for (const char c : f)
        if (static_cast<unsigned char>(c) > 32) return !hasDate;
    return false;
}

template <std::size_t N>
std::optional<int> IndexOf(const std::array<std::string, N>& codes, std::string_view v) {
    for (std::size_t i = 0; i < N; ++i)
        if (codes[i] == v) return static_cast<int>(i);
    return std::nullopt;
}

class BadOlderInput : public ::testing::Test {
protected:
    BadOlderInput() : saved_(CurrentRegionalSettings()) { CurrentRegionalSettings().DecimalSeparator = ','; }
    ~BadOlderInput() override { CurrentRegionalSettings() = saved_; }

    std::string Write(const std::string& bytes) {
        const std::string path = (dir_ / "jelentes.txt").string();
        testsupport::WriteBytes(path, bytes);
        return path;
    }

    // Imports the bytes; the migration notice is answered when `notice` is set and must then be shown.
    int Import(const std::string& bytes, bool notice) {
        messages.clear();
        if (notice) dialogs.AnswerMessage(mrOk);
        before = CurrentDateTime();
        const int result = doc.ImportOlderReport(Write(bytes), messages);
        after = CurrentDateTime();
        EXPECT_TRUE(dialogs.AllAnswered());
        return result;
    }

    bool IsNow(TDateTime t) const { return before <= t && t <= after; }
    TEUSM& Report() { return doc.Szolgaltato(); }

    ScriptedDialogs dialogs;
    TEuSzolgM doc;
    TStrings messages;
    TDateTime before = 0, after = 0;
    RegionalSettings saved_;
    reliability::ShmDir dir_;
};

// What a changed field gives: the messages in the order the passes produce them, and the field's value.
struct Outcome {
    std::vector<std::string> messages;
    bool notice = true;
};

TEST_F(BadOlderInput, EveryByteInEveryFieldOfEveryLineType) {
    // The intact report reads without a problem.
    std::string intact;
    for (const std::string& l : kLines)
        intact += l + "\r\n";
    ASSERT_EQ(Import(intact, true), 0) << ::testing::PrintToString(messages);

    int cases = 0;
    for (const Field& field : kFields) {
        const std::string original = kLines[field.line].substr(field.from - 1, field.Width());
        for (int variant = 0; variant < 2; ++variant) {
            if (variant == 1 && field.Width() == 1) continue;
            for (int b = 0; b < 256; ++b) {
                const char byte = static_cast<char>(b);
                // The byte in the field's first column, or filling the whole field.
                std::string f = variant == 0 ? original : std::string(field.Width(), byte);
                f[0] = byte;
                std::string line = kLines[field.line];
                line.replace(field.from - 1, field.Width(), f);
                std::string file;
                for (int l = 0; l < LineCount; ++l)
                    file += (l == field.line ? line : kLines[l]) + "\r\n";
                SCOPED_TRACE(std::string(field.name) + " of line " + std::to_string(field.line) + ", byte " +
                             std::to_string(b) + (variant ? " filling the field" : " first"));
                ++cases;

                if (b == '\r' || b == '\n') {
                    // The line breaks in two; the import runs to its end all the same. Whether the notice
                    // comes depends on whether the right line still names its doctor.
                    const bool cutsDoctor = (field.line == Right || field.line == Doctor) && field.from <= 18;
                    const int result = Import(file, !cutsDoctor);
                    EXPECT_GE(result, 0);
                    EXPECT_EQ(static_cast<std::size_t>(result), messages.size());
                    continue;
                }

                const std::string trimmed = codepage::Cp1250ToUtf8(text::Trim(f));
                Outcome want;
                bool doctorLost = false;
                TDateTime date = 0;
                bool hasDate = false;
                switch (field.role) {
                case Role::Unread:
                    break;
                case Role::Type:
                    if (f != original) {
                        doctorLost = field.line == Doctor;
                        want.notice = field.line != Right;
                    }
                    break;
                case Role::Kind:
                    if (f != "H") {
                        for (int i = 0; i < Records(field.line); ++i)
                            want.messages.push_back(Msg(kStatusReport, line));
                        doctorLost = field.line == Doctor;
                    }
                    break;
                case Role::Text:
                    doctorLost = field.line == Doctor && field.from == 14 && trimmed != "12345";
                    break;
                case Role::DoctorCode:
                    if (trimmed != "12345") {
                        want.messages.push_back(Msg(kNoDoctor, line));
                        want.notice = field.line != Right;
                    }
                    break;
                case Role::Date:
                case Role::EndDate:
                    ParseCompactDate(f, date, hasDate);
                    if (NoDate(f))
                        for (int i = 0; i < Readers(field.line); ++i)
                            want.messages.push_back(Msg(kBadDate, line));
                    break;
                case Role::StatusCode:
                    if (!IndexOf(JogallasKodok, text::Trim(f)))
                        want.messages.push_back(Msg(kBadStatus, line));
                    break;
                case Role::Hours:
                    if (!Hours(f)) want.messages.push_back(Msg(kBadHours, line));
                    break;
                case Role::RightCode:
                    if (!IndexOf(JogKodok, f)) want.messages.push_back(Msg(kBadRight, line));
                    break;
                }
                if (doctorLost) {
                    // The exam, relationship and right lines no longer find their doctor.
                    for (Line l : {Exam, Relationship, Right})
                        want.messages.push_back(Msg(kNoDoctor, kLines[l]));
                    want.notice = false;
                }
                if (field.role == Role::Type && f != original) want.messages.push_back(kUnknownLines + "1");

                const int result = Import(file, want.notice);
                EXPECT_EQ(messages, want.messages);
                EXPECT_EQ(result, static_cast<int>(want.messages.size()));
                if (!want.messages.empty() || doctorLost) continue;

                // The field's value reached its record.
                const TEUSM& r = Report();
                ASSERT_EQ(r.Orvosok.NrOfItems(), 1);
                const TORVM& o = *r.Orvosok.Items(0);
                ASSERT_EQ(o.Szakvizsgak.NrOfItems(), 1);
                ASSERT_EQ(o.Intezmenyek.NrOfItems(), 1);
                const TSZVM& exam = *o.Szakvizsgak.Items(0);
                const TINTM& rel = *o.Intezmenyek.Items(0);
                const TSZEM& unit = *rel.Egysegek.Items(0);
                const TJOAM& status = *unit.Jogallasok.Items(0);
                ASSERT_EQ(status.Utalvanyok.NrOfItems(), 1);
                const TUTJM* right = status.Utalvanyok.Items(0);
                const std::string_view name = field.name;
                if (field.role == Role::Text) {
                    const std::string got = name == "UKAKod"   ? r.UKAKod.str()
                                            : name == "Pecset" ? o.Pecset.str()
                                            : name == "Nev"    ? o.Nev.str()
                                            : name == "MOKKod" ? exam.MOKKod.str()
                                                               : unit.FINKod.str();
                    EXPECT_EQ(got, trimmed);
                } else if (field.role == Role::Date) {
                    std::vector<TDateTime> got;
                    if (field.line == Header) got = {r.Idoszak};
                    if (field.line == Exam) got = {field.from == 22 ? exam.Megszerzes : exam.ErvKezd};
                    if (field.line == Relationship) got = {rel.ErvKezd, status.ErvKezd};
                    if (field.line == Right) got = {right->ErvKezd};
                    for (TDateTime t : got) {
                        if (hasDate)
                            EXPECT_EQ(t, date);
                        else
                            EXPECT_TRUE(IsNow(t));
                    }
                } else if (field.role == Role::EndDate) {
                    std::vector<std::pair<bool, TDateTime>> got;
                    if (field.line == Exam) got = {{exam.VanErvVege, exam.ErvVege}};
                    if (field.line == Relationship)
                        got = {{rel.VanErvVege, rel.ErvVege}, {status.VanErvVege, status.ErvVege}};
                    if (field.line == Right) got = {{right->VanErvVege, right->ErvVege}};
                    for (const auto& [has, end] : got) {
                        EXPECT_EQ(has, hasDate);
                        if (hasDate) {
                            EXPECT_EQ(end, date);
                        }
                    }
                } else if (field.role == Role::StatusCode) {
                    EXPECT_EQ(status.Jogallas, *IndexOf(JogallasKodok, text::Trim(f)));
                } else if (field.role == Role::Hours) {
                    EXPECT_EQ(status.HetiOraszam, *Hours(f));
                } else if (field.role == Role::RightCode) {
                    EXPECT_EQ(right->Jog, *IndexOf(JogKodok, f));
                }
            }
        }
    }
    RecordProperty("cases", cases);
}

// Every line type cut after every column, the other lines intact: the fields beyond the cut are empty.
TEST_F(BadOlderInput, LinesCutAtEveryColumn) {
    int cases = 0;
    for (int which = 0; which < LineCount; ++which) {
        const Line cutLine = static_cast<Line>(which);
        for (std::size_t c = 0; c <= kLines[cutLine].size(); ++c, ++cases) {
            const std::string line = kLines[cutLine].substr(0, c);
            SCOPED_TRACE(line);
            std::string file;
            for (int l = 0; l < LineCount; ++l)
                file += (l == cutLine ? line : kLines[l]) + "\r\n";

            const auto part = [&](std::size_t from, std::size_t to) {
                return from > c ? std::string() : line.substr(from - 1, to - from + 1);
            };
            std::vector<std::string> want;
            bool notice = true, doctorLost = false, unknown = false;
            if (c < 12) {
                unknown = c > 0;
                doctorLost = cutLine == Doctor;
                notice = cutLine != Right;
            } else if (cutLine == Header || cutLine == Doctor) {
                if (c < (cutLine == Header ? 25u : 13u)) {
                    want.push_back(Msg(kStatusReport, line));
                    doctorLost = cutLine == Doctor;
                } else if (cutLine == Doctor) {
                    doctorLost = text::Trim(part(14, 18)) != "12345";
                }
            } else if (text::Trim(part(14, 18)) != "12345") {
                // The doctor is looked up before the line is read.
                want.push_back(Msg(kNoDoctor, line));
                notice = cutLine != Right;
            } else if (cutLine == Exam) {
                for (const std::size_t from : {22u, 30u, 38u})
                    if (NoDate(part(from, from + 7))) want.push_back(Msg(kBadDate, line));
            } else if (cutLine == Relationship) {
                if (!IndexOf(JogallasKodok, text::Trim(part(28, 29)))) want.push_back(Msg(kBadStatus, line));
                if (!Hours(part(30, 32))) want.push_back(Msg(kBadHours, line));
                // A date cut short is no date, read by the relationship and by the legal status.
                for (const std::size_t from : {33u, 41u})
                    if (NoDate(part(from, from + 7))) want.insert(want.end(), 2, Msg(kBadDate, line));
            } else if (cutLine == Right) {
                if (!IndexOf(JogKodok, part(19, 19))) want.push_back(Msg(kBadRight, line));
                for (const std::size_t from : {20u, 28u})
                    if (NoDate(part(from, from + 7))) want.push_back(Msg(kBadDate, line));
            }
            // A date cut short is no date, and says so; a field cut off whole is blank.
            if (doctorLost) {
                for (Line l : {Exam, Relationship, Right})
                    want.push_back(Msg(kNoDoctor, kLines[l]));
                notice = false;
            }
            if (unknown) want.push_back(kUnknownLines + "1");

            const int result = Import(file, notice);
            EXPECT_EQ(messages, want);
            EXPECT_EQ(result, static_cast<int>(want.size()));
        }
    }
    RecordProperty("cases", cases);
}

// A file of one line of 50 MB: read, cut to the fields, quoted whole where a message quotes it.
TEST_F(BadOlderInput, FileOfOneFiftyMegabyteLine) {
    constexpr std::size_t kSize = 50u << 20;
    struct Case {
        std::string start;
        bool notice;
        int result;
    };
    const Case cases[] = {
        {"000000OVT002H12345", false, 0}, // a doctor with a long name
        {"000000XYZ001", false, 1},       // a line of an unknown type
        {"000000OVT004H99999", false, 1}, // an exam of no doctor: the line is quoted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        std::string bytes = c.start;
        bytes.resize(kSize, 'x');
        const int result = Import(bytes, c.notice);
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(messages.size(), static_cast<std::size_t>(c.result));
        if (c.start.find("OVT002") != std::string::npos) {
            ASSERT_EQ(Report().Orvosok.NrOfItems(), 1);
            EXPECT_EQ(Report().Orvosok.Items(0)->Nev.str(), std::string(50, 'x'));
        }
        if (c.start.find("OVT004") != std::string::npos) {
            // Only the start of a line far longer than any report line is quoted, marked as cut.
            EXPECT_EQ(messages[0].size(), kNoDoctor.size() + 10 + 120 + std::string("…").size() + 3);
            EXPECT_TRUE(messages[0].starts_with(kNoDoctor + " (Sor: >>>000000OVT004H99999xxx"));
            EXPECT_TRUE(messages[0].ends_with("xxx…<<<"));
        }
    }
    messages.clear();
    messages.shrink_to_fit();
    std::filesystem::remove(dir_ / "jelentes.txt");
    // A generous bound: the file, its lines and one quoted copy, a few times over.
    EXPECT_LT(reliability::PeakRssMiB(), 1536);
}

} // namespace
