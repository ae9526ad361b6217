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
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

struct PageLayout {
    TRect Text;
    TRect Header;
    TRect Footer;
    int LineStep = 0;
};

PageLayout MeasurePage(const PrinterDevice& printer, float left, float right, float top, float bottom,
                       float linesPerInch) {
    const int dpiX = printer.DpiX();
    const int dpiY = printer.DpiY();
    const int offX = printer.OffsetX();
    const int offY = printer.OffsetY();

    PageLayout page;
    TRect& r = page.Text;
    r.Left = std::max(Round(double(dpiX) * left), offX);
    r.Top = std::max(Round(double(dpiY) * top), offY);
    r.Right = std::min(printer.PhysicalWidth() - Round(double(dpiX) * right), printer.PageWidth() + offX);
    r.Bottom = std::min(printer.PhysicalHeight() - Round(double(dpiY) * bottom), printer.PageHeight() + offY);
    if (r.Left >= r.Right || r.Top >= r.Bottom) throw platform::PrinterError(NoAreaLeft);

    // From the physical page to the canvas, whose origin is the printable area's corner.
    r.Left -= offX;
    r.Right -= offX;
    r.Top -= offY;
    r.Bottom -= offY;

    page.Header = {r.Left, 0, r.Right, r.Top};
    page.Footer = {r.Left, r.Bottom, r.Right, printer.PageHeight()};
    page.LineStep = Round(double(dpiY) / double(linesPerInch));
    return page;
}

PrinterPen GreyRule(const PrinterDevice& canvas) {
    return {platform::TPenStyle::psSolid, platform::clGray, Round(double(canvas.DpiY()) / 72.0)};
}

const PrinterFont DecorationFont{"Arial", 8, platform::clGray};

} // namespace

int PrintString(PrinterDevice& printer, const TStrings& aLines, const PrinterFont* aFont, bool aMeasureOnly,
                float aLeftMargin, float aRightMargin, float aTopMargin, float aBottomMargin,
                float aLinesPerInch, const THeaderFooterProc& aHeaderProc,
                const THeaderFooterProc& aFooterProc) {
    if (aFont == nullptr)
        throw EAssertionFailed("PrintString: requires a valid aFont parameter!", "PrintStrings");

    int page = 1;
    std::size_t index = 0;
    bool Continue = true;
    printer.BeginDoc();
    try {
        const PageLayout layout =
            MeasurePage(printer, aLeftMargin, aRightMargin, aTopMargin, aBottomMargin, aLinesPerInch);
        printer.SetFont(*aFont);
        const int TH = printer.TextHeight("Äy");

        while (index < aLines.size() && Continue) {
            if (aHeaderProc) {
                aHeaderProc(printer, page, layout.Header, Continue);
                printer.SetFont(*aFont);
            }
            if (!Continue) break;

            const std::size_t first = index;
            for (int y = layout.Text.Top; index < aLines.size() && y <= layout.Text.Bottom - TH;
                 y += layout.LineStep)
                printer.TextOut(layout.Text.Left, y, aLines[index++]);

            if (aFooterProc) {
                aFooterProc(printer, page, layout.Footer, Continue);
                printer.SetFont(*aFont);
            }
            // A text area lower than one line would never take a line: the job could not end.
            if (index == first && Continue) throw platform::PrinterError(NoAreaLeft);
            if (index < aLines.size() && Continue) {
                ++page;
                printer.NewPage();
            }
        }
    } catch (...) {
        // An interrupted job is thrown away rather than printed in part.
        try {
            printer.Abort();
        } catch (...) {
        }
        throw;
    }

    if (!Continue || aMeasureOnly)
        printer.Abort();
    else
        printer.EndDoc();
    return Continue ? page : 0;
}

void PrintPageHeader(PrinterDevice& canvas, int, const TRect& area, bool&) {
    const int dpiY = canvas.DpiY();
    canvas.SetPen(GreyRule(canvas));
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
    canvas.TextOut(area.Right - canvas.TextWidth(text), area.Top + canvas.DpiY() / 18, text);
}
