// Paged printing of text lines: inside margins given in inches, at a fixed line pitch, with an optional
// header and footer drawn on every page by the caller.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/PrinterDevice.h"
#include "platform/Text.h"

// Draws a page header or footer on the printer's canvas inside `area` (device pixels, measured from the
// printable area's corner); `page` counts from 1. Clearing `Continue` ends the print job.
using THeaderFooterProc = std::function<void(platform::PrinterDevice& canvas, int page,
                                             const platform::TRect& area, bool& Continue)>;

// A call that breaks the routine's contract (a programming error, not a user's).
class EAssertionFailed : public std::logic_error {
public:
    EAssertionFailed(const std::string& text, std::string source)
        : std::logic_error(text), source_(std::move(source)) {}
    // The unit that raised it.
    const std::string& Source() const { return source_; }

private:
    std::string source_;
};

// Prints the lines on `printer`, page after page, and returns the number of pages; 0 when a header or
// footer cleared `Continue` (the job is then aborted and nothing is printed). With `aMeasureOnly` the
// job runs through but is aborted at the end, so only the page count comes out.
// `aFont` must be given (EAssertionFailed otherwise). Margins that leave no room for a line raise
// platform::PrinterError; on any error the job is aborted and the error passed on.
int PrintString(platform::PrinterDevice& printer, const TStrings& aLines, const platform::PrinterFont* aFont,
                bool aMeasureOnly, float aLeftMargin, float aRightMargin, float aTopMargin,
                float aBottomMargin, float aLinesPerInch, const THeaderFooterProc& aHeaderProc = {},
                const THeaderFooterProc& aFooterProc = {});

// The status listing's page decorations: the maker and the program version above a rule, and a rule
// with the page number right-aligned below it.
void PrintPageHeader(platform::PrinterDevice& canvas, int page, const platform::TRect& area, bool& Continue);
void PrintPageFooter(platform::PrinterDevice& canvas, int page, const platform::TRect& area, bool& Continue);
