// Paged printing of text lines: inside margins given in inches, at a fixed line pitch, with an optional
// header and footer drawn on every page by the caller.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "listing/ListingText.h"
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
int PrintString(platform::PrinterDevice& printer, const ListingText& aLines,
                const platform::PrinterFont* aFont, bool aMeasureOnly, float aLeftMargin, float aRightMargin,
                float aTopMargin, float aBottomMargin, float aLinesPerInch,
                const THeaderFooterProc& aHeaderProc = {}, const THeaderFooterProc& aFooterProc = {});

// The pages of the listing a job prints, as a print dialog chooses them. Pages count from 1; a range that
// runs past the last page ends there, one that starts after it selects nothing. Copies are those the job
// prints itself (where the printer does not make them): collated 1, 2, 3, 1, 2, 3, or else 1, 1, 2, 2, 3, 3.
struct TPageSelection {
    struct Range {
        int From;
        int To;
        friend bool operator==(const Range&, const Range&) = default;
    };
    std::vector<Range> Ranges; // none: every page
    int Copies = 1;
    bool Collate = true;
    bool LastPageFirst = false;

    friend bool operator==(const TPageSelection&, const TPageSelection&) = default;
};

// One job of PrintString, page by page, so that a window can print a long listing in steps, handling its
// events and showing the progress in between, and stop it. PrintString is Start, PrintPage until it
// answers false, and Finish. The lines must stay unchanged while the job runs.
class TPrintJob {
public:
    TPrintJob(platform::PrinterDevice& printer, const ListingText& aLines, const platform::PrinterFont* aFont,
              bool aMeasureOnly, float aLeftMargin, float aRightMargin, float aTopMargin, float aBottomMargin,
              float aLinesPerInch, THeaderFooterProc aHeaderProc = {}, THeaderFooterProc aFooterProc = {});
    // A job started and neither finished nor aborted is aborted.
    ~TPrintJob();
    TPrintJob(const TPrintJob&) = delete;
    TPrintJob& operator=(const TPrintJob&) = delete;

    // Prints only these pages, so many times (before Start; by default every page once, as PrintString).
    void Select(TPageSelection selection) { selection_ = std::move(selection); }
    // Starts the job and measures the page; raises what PrintString raises (the job is then aborted).
    void Start();
    // The pages the whole listing takes (known after Start).
    int PageCount() const { return pageCount_; }
    // The number of the listing's page being printed (from 1); its decorations show it.
    int Page() const { return page_; }
    // The pages the job prints, copies included (known after Start; 0 when the selection holds no page
    // of the listing), and the number of the one being printed (from 1): for a progress display.
    int SheetCount() const { return sheets_; }
    int Sheet() const { return sheet_ + 1; }
    // Prints the next page; false when nothing is left to print (every selected page, or a decoration
    // cleared `Continue`). An error aborts the job and passes on.
    bool PrintPage();
    // Ends the job as PrintString does: finished, or aborted when `Continue` was cleared, the job only
    // measures or the selection held no page. The number of the last page printed, or 0 when a
    // decoration stopped the job or nothing was selected.
    int Finish();
    // Stops the job: it is aborted and nothing is printed.
    void Abort();

private:
    struct Layout {
        platform::TRect Text;
        platform::TRect Header;
        platform::TRect Footer;
        int LineStep = 0;
    };

    platform::PrinterDevice& printer_;
    const ListingText& lines_;
    const platform::PrinterFont* font_;
    bool measureOnly_;
    float left_, right_, top_, bottom_, linesPerInch_;
    THeaderFooterProc header_, footer_;

    // Clips the selection to the listing's pages once they are counted.
    void SelectPages();
    // The listing's page that sheet `sheet` (from 0) of the job prints.
    int PageOfSheet(int sheet) const;

    TPageSelection selection_;
    bool running_ = false;
    Layout layout_;
    int textHeight_ = 0;
    int page_ = 1;
    int pageCount_ = 1;
    std::size_t linesPerPage_ = 0;
    std::vector<TPageSelection::Range> pages_; // the selected pages: sorted ranges that do not overlap
    int selectedPages_ = 0;
    int copies_ = 1;
    int sheets_ = 0;
    int sheet_ = 0;
    bool nothingSelected_ = false;
    std::size_t index_ = 0;
    bool continue_ = true;
};

// The status listing's page decorations: the maker and the program version above a rule, and a rule
// with the page number right-aligned below it.
void PrintPageHeader(platform::PrinterDevice& canvas, int page, const platform::TRect& area, bool& Continue);
void PrintPageFooter(platform::PrinterDevice& canvas, int page, const platform::TRect& area, bool& Continue);
