/*
 * Runs the whole-report check and writes its findings as lines, with the empty provider code
 * tested apart from the rest.
 */
#include "cli/CheckAll.h"

#include <vector>

#include "model/EUSM.h"
#include "model/ProblemWalk.h"
#include "model/ReportCheck.h"

bool WriteAllProblems(const TEUSM& report, const std::function<void(const std::string&)>& writeLine) {
    const bool emptyCode = reportcheck::CodeIsEmpty(report.UKAKod.str());
    const std::vector<problemwalk::Problem> problems = problemwalk::FindAll(report);
    if (!emptyCode && problems.empty()) {
        writeLine(reportcheck::PassedText);
        return false;
    }
    if (emptyCode) writeLine(problemwalk::TabSeparated("", "", "", reportcheck::EmptyCodeText));
    for (const problemwalk::Problem& p : problems)
        writeLine(problemwalk::TabSeparated(p));
    const problemwalk::Counts counts = problemwalk::CountOf(problems);
    // The counts cover only the found list, so the empty-code line written above is added as one
    // extra; the result likewise tests it separately.
    writeLine(problemwalk::ClosingLine(counts, emptyCode ? 1 : 0));
    return emptyCode || counts.Problems > 0;
}
