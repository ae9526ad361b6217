#include "cli/Commands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <optional>
#include <string_view>

#include "cli/CheckAll.h"
#include "cli/CliDialogs.h"
#include "cli/Compare.h"
#include "listing/ListingFile.h"
#include "model/EuSzolgM.h"
#include "model/NextMonth.h"
#include "model/ReportCheck.h"
#include "model/Utils.h"
#include "platform/AtomicFile.h"
#include "platform/RegionalSettings.h"
#include "platform/System.h"
#include "platform/XmlDocument.h"

namespace {

const char* const HelpText =
    "Használat:\n"
    "  zuv-cli convert [--force] BEMENET KIMENET\n"
    "      beolvassa a BEMENET jelentést, és XML jelentésként a KIMENET fájlba írja\n"
    "  zuv-cli listing [--force] [--decimal-separator C] BEMENET [KIMENET]\n"
    "      a BEMENET jelentés állapotlistáját a szabványos kimenetre írja (UTF-8, LF sorvégek),\n"
    "      vagy a KIMENET fájlba, ahogy a program menti (Windows-1250, CR LF sorvégek);\n"
    "      a heti óraszámok tizedesjele a területi beállításoké, vagy a C karakter\n"
    "  zuv-cli check BEMENET\n"
    "      ellenőrzi a jelentést, ahogy az ellenőrzés gomb: az UKA kódot, és minden orvos\n"
    "      kezdő- és végdátumait a jelentés időszakához; az első hibánál megáll\n"
    "  zuv-cli check --all BEMENET\n"
    "      a jelentés minden hibáját, majd minden figyelmeztetését kiírja, soronként egyet\n"
    "      (orvos kódja, neve, a rekord helye, üzenet; tabulátorral elválasztva), végül egy\n"
    "      összesítő sort a hibák és az érintett orvosok számával; figyelmeztetés: azonos\n"
    "      kódú orvosok, a tárgyhó utáni kezdet, véget ért rekord alatt tovább tartó rekord\n"
    "  zuv-cli next-month [--force] BEMENET KIMENET\n"
    "      a BEMENET jelentést a következő hónapra lépteti, és XML jelentésként a KIMENET fájlba írja:\n"
    "      az időszak egy hónappal továbblép, és kikerül minden tétel, amelynek vége az új hónap előtt\n"
    "      van, az alatta levőkkel együtt; a kikerülő tételeket a szabványos kimenetre írja\n"
    "  zuv-cli compare [--force] [--decimal-separator C] RÉGI ÚJ [KIMENET]\n"
    "      a RÉGI és az ÚJ jelentést rekordonként összehasonlítja, és soronként egy változást ír ki\n"
    "      (orvos kódja, neve, a rekord helye, a változás; tabulátorral elválasztva): a fejléc, az\n"
    "      új, a törölt és a módosult orvosok, és a módosult orvosok új, törölt és módosult\n"
    "      szakvizsgái, kapcsolatai, egységei, jogállásai és jogai, a módosult mezők új és eddigi\n"
    "      értékével, végül egy összesítő sort; az orvosokat a kódjuk (ha egy kód több orvosnál is\n"
    "      szerepel: a kódjuk és a nevük), a rekordokat a listájukon belüli azonosítójuk párosítja;\n"
    "      a szabványos kimenetre, vagy a KIMENET fájlba, ahogy a program menti (Windows-1250,\n"
    "      CR LF sorvégek); a heti óraszámok tizedesjele a területi beállításoké, vagy a C karakter\n"
    "  zuv-cli --help       ez a leírás\n"
    "  zuv-cli --version    a program verziója\n"
    "\n"
    "A BEMENET XML jelentésként olvasódik, ha a kiterjesztése .XML (kis- vagy nagybetűvel), vagy ha\n"
    "az első nem üres karaktere \"<\"; minden más fájl korábbi formátumú szöveges jelentésként.\n"
    "A beolvasás során talált hibák a szabványos hibakimenetre kerülnek, soronként egy.\n"
    "A KIMENET nem lehet ugyanaz a fájl, mint a BEMENET. Ha a beolvasás hibákat talált, egy már\n"
    "létező KIMENET csak a --force kapcsolóval íródik felül.\n"
    "\n"
    "Kilépési kód:\n"
    "  0  a BEMENET hiba nélkül beolvasva, a parancs sikerült (check: az ellenőrzés sikeres)\n"
    "  1  a beolvasás hibákat talált, vagy az ellenőrzés nem sikerült (a kimenet elkészül, de\n"
    "     egy már létező KIMENET --force nélkül változatlan marad); figyelmeztetés önmagában\n"
    "     nem számít hibának; üres BEMENET (sem fejlécsor, sem rekord) esetén semmi sem íródik ki\n"
    "  2  hibás használat, olvashatatlan BEMENET, a BEMENET-tel azonos vagy nem írható KIMENET,\n"
    "     nem írható szabványos kimenet vagy hibakimenet, vagy (next-month) a 9999.12 időszak\n"
    "\n"
    "A compare parancs kilépési kódja, mint a cmp és a diff parancsé: 0 a két jelentés megegyezik,\n"
    "1 eltérnek, 2 hibás használat, a RÉGI vagy az ÚJ nem olvasható vagy üres, vagy a KIMENET\n"
    "azonos valamelyikkel, vagy nem írható (vagy a beolvasás hibái miatt változatlan maradt).\n";

const char* const HelpHint = " (segítség: zuv-cli --help)";

struct UsageError {
    std::string Message;
};

// A standard stream that keeps the reason of its first failed write: errno is gone by the time the
// failure is reported (a later isatty, for one, leaves "Inappropriate ioctl for device" in it).
class Stream {
public:
    explicit Stream(std::FILE* f) : file_(f), terminal_(platform::IsTerminal(f)) {}

    void Write(std::string_view bytes) {
        if (error_ != 0) return;
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::ferror(file_)) Failed();
    }

    // Lines come from the input: on a terminal, control characters are shown escaped. A line and its end
    // go in one write (a plan of a large report prints hundreds of thousands of lines).
    void WriteLine(std::string_view text) {
        line_.assign(text);
        if (terminal_) line_ = ForTerminal(line_, false);
        line_ += '\n';
        Write(line_);
    }

    // True when everything written so far reached the stream.
    bool Flush() {
        if (error_ == 0) {
            errno = 0;
            if (std::fflush(file_) != 0 || std::ferror(file_)) Failed();
        }
        return error_ == 0;
    }

    std::string Reason() const { return std::strerror(error_); }

private:
    void Failed() { error_ = errno != 0 ? errno : EIO; }

    std::FILE* file_;
    bool terminal_;
    int error_ = 0;
    std::string line_;
};

void WriteLine(Stream& s, const std::string& text) {
    s.WriteLine(text);
}

// The positional arguments of a command and the value of --decimal-separator where it is allowed.
struct Arguments {
    std::vector<std::string> Files;
    std::optional<std::string> DecimalSeparator;
    bool Force = false;
    bool All = false; // check: every problem, not only the first
};

Arguments Parse(const std::string& command, const std::vector<std::string>& args, bool separatorAllowed,
                bool forceAllowed, std::size_t minFiles, std::size_t maxFiles, bool allAllowed = false) {
    Arguments parsed;
    bool options = true;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options && a == "--") {
            options = false;
        } else if (options && separatorAllowed && a == "--decimal-separator") {
            if (i + 1 == args.size()) throw UsageError{"Hiányzik a --decimal-separator értéke."};
            parsed.DecimalSeparator = args[++i];
        } else if (options && forceAllowed && a == "--force") {
            parsed.Force = true;
        } else if (options && allAllowed && a == "--all") {
            parsed.All = true;
        } else if (options && a.size() > 1 && a[0] == '-') {
            throw UsageError{"Ismeretlen kapcsoló a(z) " + command + " parancsnál: " + a};
        } else {
            parsed.Files.push_back(a);
        }
    }
    if (parsed.Files.size() < minFiles || parsed.Files.size() > maxFiles)
        throw UsageError{"Hibás számú fájlnév a(z) " + command + " parancsnál."};
    if (parsed.DecimalSeparator && (parsed.DecimalSeparator->size() != 1 ||
                                    static_cast<unsigned char>((*parsed.DecimalSeparator)[0]) >= 0x80))
        throw UsageError{"A --decimal-separator értéke egyetlen (ASCII) karakter lehet."};
    return parsed;
}

// The report a command reads, and what the next month takes out of it. zuv-cli ends with its command, and
// the system takes back the memory of a report of thousands of doctors at once, far faster than its
// records are freed one by one: they are left to it (a leak-checked build frees them).
struct CommandReport {
    std::unique_ptr<TEuSzolgM> Document = std::make_unique<TEuSzolgM>();
    std::unique_ptr<nextmonth::TakenRecords> Taken = std::make_unique<nextmonth::TakenRecords>();
    std::unique_ptr<nextmonth::Plan> Plan;
    CommandReport() = default;
    CommandReport(const CommandReport&) = delete;
    CommandReport& operator=(const CommandReport&) = delete;
    ~CommandReport() {
        if (platform::LeakCheckedBuild) return;
        static_cast<void>(Document.release());
        static_cast<void>(Taken.release());
        static_cast<void>(Plan.release());
    }
};

// Nothing: the input holds no header line and no record, so there is nothing to write or check.
enum class ReadOutcome { Clean, Problems, Unreadable, Nothing };

// Reads the report the way the load command reads a chosen file, into a new report. Problems go to
// `err`, one message per line. A read that an error stopped part of the way counts as unreadable: what it
// left is never written anywhere.
ReadOutcome ReadReport(TEuSzolgM& document, const std::string& input, Stream& err) {
    switch (ReadInput(document, input, [&err](const std::string& m) { WriteLine(err, m); })) {
    case ReadStatus::Clean:
        return ReadOutcome::Clean;
    case ReadStatus::Problems:
        return ReadOutcome::Problems;
    case ReadStatus::Nothing:
        return ReadOutcome::Nothing;
    case ReadStatus::Stopped:
    case ReadStatus::Unreadable:
        break;
    }
    return ReadOutcome::Unreadable;
}

// Writes the report as convert writes it; false when it was not written (the save's error dialog has told
// why, in one line).
bool Save(TEuSzolgM& document, const std::string& output) {
    XmlDocument xml;
    return document.SaveToXML(xml, output, true).Written;
}

// Refuses an OUTPUT that is the INPUT; true when refused.
bool RefuseSameFile(const Arguments& a, Stream& err) {
    if (a.Files.size() < 2 || !platform::SameFile(a.Files[0], a.Files[1])) return false;
    WriteLine(err, "A KIMENET (" + a.Files[1] + ") ugyanaz a fájl, mint a BEMENET; semmi sem íródott ki.");
    return true;
}

// After a read with problems an existing OUTPUT file is replaced only with --force, so that a partly read
// report never replaces a good one unasked. Devices and pipes lose nothing and are written.
bool KeepExistingOutput(const Arguments& a, ReadOutcome read, Stream& err) {
    if (read != ReadOutcome::Problems || a.Force) return false;
    if (!platform::PathExists(a.Files[1]) || platform::IsDeviceOrPipe(a.Files[1])) return false;
    WriteLine(err, KeptOutputText(a.Files[1]));
    return true;
}

int StatusOf(ReadOutcome read) {
    return read == ReadOutcome::Clean ? ExitOk : ExitProblems;
}

// An input with nothing in it: a problem, and nothing is written, so that an empty file never replaces a
// report (not even with --force).
int NothingRead(const Arguments& a, Stream& err) {
    if (a.Files.size() == 2)
        WriteLine(err,
                  "A BEMENET nem tartalmaz jelentést, ezért a KIMENET (" + a.Files[1] + ") nem íródott ki.");
    return ExitProblems;
}

int Convert(const Arguments& a, Stream& err) {
    if (RefuseSameFile(a, err)) return ExitFailure;
    CommandReport report;
    TEuSzolgM& document = *report.Document;
    const ReadOutcome read = ReadReport(document, a.Files[0], err);
    if (read == ReadOutcome::Unreadable) return ExitFailure;
    if (read == ReadOutcome::Nothing) return NothingRead(a, err);
    if (KeepExistingOutput(a, read, err)) return ExitProblems;
#ifdef __GLIBC__
    // The load's messages are gone; their memory, scattered between the records, goes back to the
    // system before the save needs its own.
    ::malloc_trim(0);
#endif
    if (!Save(document, a.Files[1])) return ExitFailure;
    return StatusOf(read);
}

int Listing(const Arguments& a, Stream& out, Stream& err) {
    if (RefuseSameFile(a, err)) return ExitFailure;
    CommandReport report;
    TEuSzolgM& document = *report.Document;
    const ReadOutcome read = ReadReport(document, a.Files[0], err);
    if (read == ReadOutcome::Unreadable) return ExitFailure;
    if (read == ReadOutcome::Nothing) return NothingRead(a, err);
    if (a.Files.size() == 2 && KeepExistingOutput(a, read, err)) return ExitProblems;

    // Only the listing takes the separator given; the report was read with the user's own.
    if (a.DecimalSeparator) CurrentRegionalSettings().DecimalSeparator = (*a.DecimalSeparator)[0];
    if (a.Files.size() == 2) {
        std::size_t unheld = 0;
        try {
            unheld = WriteStatusListingFile(a.Files[1], document.Szolgaltato());
        } catch (const platform::FileError& e) {
            WriteLine(err, OneLine(e.what()));
            return ExitFailure;
        }
        // The file is written all the same, with "?" in their place.
        if (unheld != 0) WriteLine(err, OneLine(UnheldListingMessage(unheld, &document.Szolgaltato())));
    } else {
        TStrings lines;
        document.Szolgaltato().WriteStatus(lines);
        // A failed write is reported once, with its reason, when the command ends.
        for (const std::string& line : lines)
            WriteLine(out, line);
    }
    return StatusOf(read);
}

// Rolls the report over to the next month and writes it as convert writes; the lines of what was taken out
// go to `out` once the output is written.
int NextMonth(const Arguments& a, Stream& out, Stream& err) {
    if (RefuseSameFile(a, err)) return ExitFailure;
    CommandReport report;
    TEuSzolgM& document = *report.Document;
    const ReadOutcome read = ReadReport(document, a.Files[0], err);
    if (read == ReadOutcome::Unreadable) return ExitFailure;
    if (read == ReadOutcome::Nothing) return NothingRead(a, err);
    std::optional<nextmonth::Plan> planned = nextmonth::PlanNextMonth(document.Szolgaltato());
    if (!planned) {
        WriteLine(err, nextmonth::NoNextMonthMessage(document.Szolgaltato().Idoszak));
        return ExitFailure;
    }
    report.Plan = std::make_unique<nextmonth::Plan>(std::move(*planned));
    nextmonth::Plan& plan = *report.Plan;
    if (KeepExistingOutput(a, read, err)) return ExitProblems;
    nextmonth::RollOver(document.Szolgaltato(), plan, report.Taken.get());
    if (!Save(document, a.Files[1])) return ExitFailure;
    // The plan's lines were made with it; what they name is still held (report.Taken).
    nextmonth::EachPlanLine(plan, [&out](std::string_view line) { out.WriteLine(line); });
    return StatusOf(read);
}

int Check(const Arguments& a, Stream& out, Stream& err) {
    CommandReport report;
    TEuSzolgM& document = *report.Document;
    const ReadOutcome read = ReadReport(document, a.Files[0], err);
    if (read == ReadOutcome::Unreadable) return ExitFailure;
    if (read == ReadOutcome::Nothing) return NothingRead(a, err);

    const TEUSM& eus = document.Szolgaltato();
    if (a.All) {
        const bool problems =
            WriteAllProblems(eus, [&out](const std::string& line) { WriteLine(out, line); });
        return problems ? ExitProblems : StatusOf(read);
    }
    const reportcheck::Outcome check = reportcheck::Check(eus);
    switch (check.Result) {
    case reportcheck::Verdict::EmptyCode:
        WriteLine(out, check.Message);
        return ExitProblems;
    case reportcheck::Verdict::DoctorFails:
        WriteLine(out, check.Doctor->Pecset.str() + " " + check.Doctor->Nev.str() + ": " + check.Message);
        return ExitProblems;
    case reportcheck::Verdict::Passed:
        break;
    }
    WriteLine(out, reportcheck::PassedText);
    return StatusOf(read);
}

} // namespace

namespace {

int RunCommand(const std::vector<std::string>& args, Stream& out, Stream& err) {
    try {
        if (args.empty()) throw UsageError{"Hiányzik a parancs."};
        const std::string& command = args[0];
        if (command == "--help" || command == "--version") {
            if (args.size() != 1) throw UsageError{"A(z) " + command + " után nem állhat más."};
            if (command == "--help")
                out.Write(HelpText);
            else
                WriteLine(out, ProgramVersionText());
            return ExitOk;
        }
        if (command == "convert") return Convert(Parse(command, args, false, true, 2, 2), err);
        if (command == "listing") return Listing(Parse(command, args, true, true, 1, 2), out, err);
        if (command == "check") return Check(Parse(command, args, false, false, 1, 1, true), out, err);
        if (command == "compare") {
            const Arguments parsed = Parse(command, args, true, true, 2, 3);
            CompareArguments compare{parsed.Files[0], parsed.Files[1], std::nullopt, std::nullopt,
                                     parsed.Force};
            if (parsed.Files.size() == 3) compare.Output = parsed.Files[2];
            if (parsed.DecimalSeparator) compare.DecimalSeparator = (*parsed.DecimalSeparator)[0];
            return CompareReports(
                compare, [&out](const std::string& line) { WriteLine(out, line); },
                [&err](const std::string& line) { WriteLine(err, line); });
        }
        if (command == "next-month") return NextMonth(Parse(command, args, false, true, 2, 2), out, err);
        throw UsageError{"Ismeretlen parancs: " + command};
    } catch (const UsageError& e) {
        WriteLine(err, e.Message + HelpHint);
        return ExitFailure;
    } catch (const std::exception& e) {
        WriteLine(err, OneLine(std::string("Váratlan hiba: ") + e.what()));
        return ExitFailure;
    }
}

} // namespace

// A stream that cannot take what was written (a full disk, a closed pipe) makes the command fail.
int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    Stream output(out), errors(err);
    const int status = RunCommand(args, output, errors);
    if (!output.Flush()) {
        WriteLine(errors, "A szabványos kimenetre nem lehetett írni: " + output.Reason());
        errors.Flush();
        return ExitFailure;
    }
    return errors.Flush() ? status : ExitFailure;
}

ReadStatus ReadInput(TEuSzolgM& document, const std::string& input,
                     const std::function<void(const std::string&)>& err) {
    TStrings messages;
    XmlDocument xml;
    const ReadStatus status = document.LoadReport(xml, input, messages).Status;
    if (status != ReadStatus::Clean)
        for (const std::string& m : messages)
            err(OneLine(m));
    return status;
}

std::string KeptOutputText(const std::string& output) {
    return "A beolvasás hibákat talált, ezért a már létező KIMENET (" + output +
           ") változatlan maradt; a --force kapcsolóval mégis felülírható.";
}
