#include "cli/Compare.h"

#include <memory>

#include "cli/CliDialogs.h"
#include "cli/Commands.h"
#include "listing/ListingFile.h"
#include "model/EuSzolgM.h"
#include "model/ReportCompare.h"
#include "platform/AtomicFile.h"
#include "platform/LeakChecked.h"
#include "platform/RegionalSettings.h"
#include "platform/System.h"

namespace {

// As cmp and diff answer.
constexpr int ExitSame = ExitOk;
constexpr int ExitDiffer = ExitProblems;

enum class Read { Clean, Problems, Unreadable };

// The report read as the load command reads it; whether it could be read is the load's own outcome, as
// for every other command (an XML file its parse refuses, or an import stopped part of the way, is not
// read; nor, here, a file with nothing in it).
Read ReadReport(TEuSzolgM& document, const std::string& file,
                const std::function<void(const std::string&)>& err) {
    switch (ReadInput(document, file, err)) {
    case ReadStatus::Clean:
        return Read::Clean;
    case ReadStatus::Problems:
        return Read::Problems;
    default:
        return Read::Unreadable;
    }
}

} // namespace

int CompareReports(const CompareArguments& a, const std::function<void(const std::string&)>& out,
                   const std::function<void(const std::string&)>& err) {
    if (a.Output)
        for (const std::string* input : {&a.Old, &a.New})
            if (platform::SameFile(*input, *a.Output)) {
                err("A KIMENET (" + *a.Output + ") ugyanaz a fájl, mint a(z) " + *input +
                    " jelentés; semmi sem íródott ki.");
                return ExitFailure;
            }

    auto before = std::make_unique<TEuSzolgM>();
    auto after = std::make_unique<TEuSzolgM>();
    const Read oldRead = ReadReport(*before, a.Old, err);
    if (oldRead == Read::Unreadable) return ExitFailure;
    const Read newRead = ReadReport(*after, a.New, err);
    if (newRead == Read::Unreadable) return ExitFailure;

    // Only the lines take the separator given; the reports were read with the user's own.
    if (a.DecimalSeparator) CurrentRegionalSettings().DecimalSeparator = *a.DecimalSeparator;
    const reportcompare::Comparison comparison =
        reportcompare::Compare(before->Szolgaltato(), after->Szolgaltato());
    const TStrings lines = reportcompare::Lines(comparison);
    int status = comparison.Same() ? ExitSame : ExitDiffer;
    if (!a.Output) {
        for (const std::string& line : lines)
            out(line);
    } else if ((oldRead == Read::Problems || newRead == Read::Problems) && !a.Force &&
               platform::PathExists(*a.Output) && !platform::IsDeviceOrPipe(*a.Output)) {
        // As after the other commands' reads with problems: a file already there stays unasked.
        err(KeptOutputText(*a.Output));
        status = ExitFailure;
    } else {
        try {
            WriteListingFile(*a.Output, lines);
        } catch (const platform::FileError& e) {
            err(OneLine(e.what()));
            status = ExitFailure;
        }
    }
#if !ZUV_LEAK_CHECKED
    // The two reports are memory only, which the system takes back with the process at once: freeing
    // their records one by one would only add to the command's time.
    static_cast<void>(before.release());
    static_cast<void>(after.release());
#endif
    return status;
}
