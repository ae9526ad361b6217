/*
 * Lays text lines out on pages and sends them to a printer device, one sheet a call. Start opens
 * the document, measures the text area and counts the pages; SelectPages then fixes which of them
 * print. PrintPage maps the next sheet to a page of the listing and draws it, and Finish ends or
 * aborts the document. The decorations can stop the job through continue_, while running_ tells
 * whether a document is still open and so keeps it from being closed twice.
 */
#include "listing/PrintStrings.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/Utils.h"

using platform::PrinterDevice;
using platform::PrinterFont;
using platform::PrinterPen;
using platform::TRect;

namespace {

const char* const NoAreaLeft =
    "PrintString: the supplied margins are too large, there is no area to print left on the page.";

// To the nearest integer, halves to the even neighbour; kept inside the range of int.
int Round(double value) {
    if (std::isnan(value)) return 0;
    value = std::nearbyint(value);
    // Converting a double outside the range of int is undefined, so large values and infinities
    // are caught before the cast.
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

} // namespace

// The printer and the lines are held by reference and the font by pointer, so all three must
// outlive the job.
TPrintJob::TPrintJob(PrinterDevice& printer, const ListingText& aLines, const PrinterFont* aFont,
                     bool aMeasureOnly, float aLeftMargin, float aRightMargin, float aTopMargin,
                     float aBottomMargin, float aLinesPerInch, THeaderFooterProc aHeaderProc,
                     THeaderFooterProc aFooterProc)
    : printer_(printer), lines_(aLines), font_(aFont), measureOnly_(aMeasureOnly), left_(aLeftMargin),
      right_(aRightMargin), top_(aTopMargin), bottom_(aBottomMargin), linesPerInch_(aLinesPerInch),
      header_(std::move(aHeaderProc)), footer_(std::move(aFooterProc)) {}

TPrintJob::~TPrintJob() {
    if (running_) Abort();
}

void TPrintJob::Start() {
    // Checked before BeginDoc, so a missing font opens no document.
    if (font_ == nullptr)
        throw EAssertionFailed("PrintString: requires a valid aFont parameter!", "PrintStrings");

    page_ = 1;
    index_ = 0;
    continue_ = true;
    printer_.BeginDoc();
    // Set only once BeginDoc has succeeded; from here on an error must abort the open document.
    running_ = true;
    try {
        const int dpiX = printer_.DpiX();
        const int dpiY = printer_.DpiY();
        const int offX = printer_.OffsetX();
        const int offY = printer_.OffsetY();

        TRect& r = layout_.Text;
        // Margins count from the edge of the physical page but cannot reach into the strip the
        // printer leaves blank: at 600 dpi a 0.1 inch margin is 60, and with an offset of 100 Left
        // becomes 100, which is 0 on the canvas.
        r.Left = std::max(Round(double(dpiX) * left_), offX);
        r.Top = std::max(Round(double(dpiY) * top_), offY);
        r.Right =
            std::min(printer_.PhysicalWidth() - Round(double(dpiX) * right_), printer_.PageWidth() + offX);
        r.Bottom =
            std::min(printer_.PhysicalHeight() - Round(double(dpiY) * bottom_), printer_.PageHeight() + offY);
        if (r.Left >= r.Right || r.Top >= r.Bottom) throw platform::PrinterError(NoAreaLeft);

        // From the physical page to the canvas, whose origin is the printable area's corner.
        r.Left -= offX;
        r.Right -= offX;
        r.Top -= offY;
        r.Bottom -= offY;

        // The decorations get what the margins leave of the printable area, so a margin no wider
        // than the unprintable strip gives them no height.
        layout_.Header = {r.Left, 0, r.Right, r.Top};
        layout_.Footer = {r.Left, r.Bottom, r.Right, printer_.PageHeight()};
        layout_.LineStep = Round(double(dpiY) / double(linesPerInch_));

        // The font has to be selected before the height is measured. The sample has an accent
        // above and a descender below.
        printer_.SetFont(*font_);
        textHeight_ = printer_.TextHeight("Äy");

        // Every page takes the same number of lines: those whose top lies between Top and Bottom - TH.
        const long long room = static_cast<long long>(r.Bottom) - textHeight_ - r.Top;
        const long long lines = static_cast<long long>(lines_.Count());
        // These values stand when no line fits, the step is not positive or the listing is empty.
        // If no line fits, PrintPage raises the error.
        pageCount_ = 1;
        linesPerPage_ = lines_.Count();
        if (room >= 0 && layout_.LineStep > 0 && lines > 0) {
            // The first line needs only its own height, hence the + 1. With Top 0, Bottom 6000,
            // height 90 and step 100, room is 5910 and a page takes 60 lines; 130 lines then need
            // (130 + 59) / 60 = 3 pages. The loop in PrintPage must keep the same limit, or pages
            // would skip or repeat lines.
            const long long perPage = room / layout_.LineStep + 1;
            linesPerPage_ = static_cast<std::size_t>(perPage);
            pageCount_ = static_cast<int>(std::min<long long>((lines + perPage - 1) / perPage, INT_MAX));
        }
        SelectPages();
    } catch (...) {
        Abort();
        throw;
    }
}

void TPrintJob::SelectPages() {
    pages_.clear();
    if (selection_.Ranges.empty()) {
        pages_.push_back({1, pageCount_});
    } else {
        for (const TPageSelection::Range& range : selection_.Ranges) {
            // Of 10 pages, 8-20 becomes 8-10, while 12-15 becomes 12-10 and is dropped.
            const int from = std::max(1, range.From);
            const int to = std::min(range.To, pageCount_);
            if (from <= to) pages_.push_back({from, to});
        }
        std::sort(
            pages_.begin(), pages_.end(),
            [](const TPageSelection::Range& a, const TPageSelection::Range& b) { return a.From < b.From; });
        // Ranges that overlap or touch are joined, so a page named twice prints once a copy: 5-7,
        // 1-3 and 4-4 become 1-7.
        std::vector<TPageSelection::Range> merged;
        for (const TPageSelection::Range& range : pages_) {
            if (!merged.empty() && range.From <= merged.back().To + 1)
                merged.back().To = std::max(merged.back().To, range.To);
            else
                merged.push_back(range);
        }
        pages_ = std::move(merged);
    }
    long long selected = 0;
    for (const TPageSelection::Range& range : pages_)
        selected += range.To - range.From + 1;
    selectedPages_ = static_cast<int>(std::min<long long>(selected, INT_MAX));
    copies_ = std::max(1, selection_.Copies);
    // Kept apart from an empty listing, which also has no sheets: Finish aborts the job for an
    // empty selection but ends the document normally for an empty listing.
    nothingSelected_ = selectedPages_ == 0;
    // An empty listing prints no page of its own (the job still finishes, as PrintString's).
    sheets_ = lines_.Empty() || nothingSelected_
                  ? 0
                  : static_cast<int>(
                        std::min<long long>(static_cast<long long>(selectedPages_) * copies_, INT_MAX));
    sheet_ = 0;
    // PageOfSheet divides by selectedPages_, so it may be called only when there are sheets.
    page_ = sheets_ > 0 ? PageOfSheet(0) : 1;
}

int TPrintJob::PageOfSheet(int sheet) const {
    // With pages 2, 3 and 7 in 2 copies, sheet 4 is position 4 % 3 = 1 (page 3) when collated and
    // 4 / 2 = 2 (page 7) when not.
    int position = selection_.Collate ? sheet % selectedPages_ : sheet / copies_;
    // Reversing the position, not the sheet, keeps uncollated copies together: 3, 3, 2, 2, 1, 1.
    if (selection_.LastPageFirst) position = selectedPages_ - 1 - position;
    for (const TPageSelection::Range& range : pages_) {
        const int count = range.To - range.From + 1;
        if (position < count) return range.From + position;
        position -= count;
    }
    return pages_.back().To;
}

bool TPrintJob::PrintPage() {
    if (!running_ || sheet_ >= sheets_ || !continue_) return false;
    try {
        page_ = PageOfSheet(sheet_);
        // Worked out from the page number, not carried on from the last sheet, since pages may be
        // skipped, repeated or printed backwards. At 60 lines a page, page 3 starts at index 120.
        index_ = static_cast<std::size_t>(page_ - 1) * linesPerPage_;
        if (header_) {
            // The header may select a font of its own, so the listing's font is set again before
            // the text.
            header_(printer_, page_, layout_.Header, continue_);
            printer_.SetFont(*font_);
        }
        if (!continue_) return false;

        const std::size_t first = index_;
        for (int y = layout_.Text.Top; index_ < lines_.Count() && y <= layout_.Text.Bottom - textHeight_;
             y += layout_.LineStep)
            printer_.TextOut(layout_.Text.Left, y, std::string(lines_.Line(index_++)));

        if (footer_) {
            footer_(printer_, page_, layout_.Footer, continue_);
            printer_.SetFont(*font_);
        }
        // A text area lower than one line would never take a line: the job could not end.
        if (index_ == first && continue_) throw platform::PrinterError(NoAreaLeft);
        // NewPage is called only when another sheet follows, so no blank page ends the job. After
        // the last sheet page_ stays as it is, for Finish to return.
        if (++sheet_ < sheets_ && continue_) {
            page_ = PageOfSheet(sheet_);
            printer_.NewPage();
            return true;
        }
        return false;
    } catch (...) {
        // An interrupted job is thrown away rather than printed in part.
        Abort();
        throw;
    }
}

int TPrintJob::Finish() {
    // Taken before the running_ check, so a repeated call gives the same answer without touching
    // the printer.
    const int result = continue_ && !nothingSelected_ ? page_ : 0;
    if (!running_) return result;
    // Cleared before the device is called: if EndDoc throws, the destructor does not abort as
    // well.
    running_ = false;
    if (!continue_ || measureOnly_ || nothingSelected_)
        printer_.Abort();
    else
        printer_.EndDoc();
    return result;
}

void TPrintJob::Abort() {
    if (!running_) return;
    running_ = false;
    // Errors of the device are dropped, because this runs in the destructor and in catch blocks
    // that must pass on the original error.
    try {
        printer_.Abort();
    } catch (...) {
    }
}

namespace {

PrinterPen GreyRule(const PrinterDevice& canvas) {
    // A typographic point in device pixels: 600 / 72 = 8.33, rounded to 8.
    return {platform::TPenStyle::psSolid, platform::clGray, Round(double(canvas.DpiY()) / 72.0)};
}

const PrinterFont DecorationFont{"Arial", 8, platform::clGray};

} // namespace

int PrintString(PrinterDevice& printer, const TStrings& aLines, const PrinterFont* aFont, bool aMeasureOnly,
                float aLeftMargin, float aRightMargin, float aTopMargin, float aBottomMargin,
                float aLinesPerInch, const THeaderFooterProc& aHeaderProc,
                const THeaderFooterProc& aFooterProc) {
    // The temporary lives until the call returns, which is long enough for the job that refers to
    // it.
    return PrintString(printer, ListingText(aLines), aFont, aMeasureOnly, aLeftMargin, aRightMargin,
                       aTopMargin, aBottomMargin, aLinesPerInch, aHeaderProc, aFooterProc);
}

int PrintString(PrinterDevice& printer, const ListingText& aLines, const PrinterFont* aFont,
                bool aMeasureOnly, float aLeftMargin, float aRightMargin, float aTopMargin,
                float aBottomMargin, float aLinesPerInch, const THeaderFooterProc& aHeaderProc,
                const THeaderFooterProc& aFooterProc) {
    TPrintJob job(printer, aLines, aFont, aMeasureOnly, aLeftMargin, aRightMargin, aTopMargin, aBottomMargin,
                  aLinesPerInch, aHeaderProc, aFooterProc);
    job.Start();
    // An empty listing answers false at once, and Finish then returns 1.
    while (job.PrintPage()) {
    }
    return job.Finish();
}

void PrintPageHeader(PrinterDevice& canvas, int, const TRect& area, bool&) {
    const int dpiY = canvas.DpiY();
    canvas.SetPen(GreyRule(canvas));
    // Measured upwards from the text area: at 600 dpi the rule lies 33 pixels above it and the
    // foot of the version text 60.
    const int y = area.Bottom - dpiY / 18;
    canvas.DrawLine(area.Left, y, area.Right, y);
    canvas.SetFont(DecorationFont);
    canvas.TextOut(area.Left, area.Bottom - dpiY / 10 - canvas.TextHeight("W"),
                   "Dravenor - ZUV v" + ProgramVersionText());
}

void PrintPageFooter(PrinterDevice& canvas, int page, const TRect& area, bool&) {
    canvas.SetPen(GreyRule(canvas));
    canvas.DrawLine(area.Left, area.Top, area.Right, area.Top);
    const std::string text = "Oldal: " + std::to_string(page);
    canvas.SetFont(DecorationFont);
    // The width depends on the font, so DecorationFont has to be selected first.
    canvas.TextOut(area.Right - canvas.TextWidth(text), area.Top + canvas.DpiY() / 18, text);
}
