/*
 * Drives PrintString, the page decorations and TPrintJob against a RecordingPrinter and checks the
 * calls, texts and lines it recorded. Positions are worked out by hand from the recorder's
 * geometry and its simple font rule, so a change to either moves the expected numbers. A job is
 * expected to open with BeginDoc, to put NewPage between pages, and to close with EndDoc when it
 * runs through or Abort when it is stopped, measured or fails. The later tests step a TPrintJob
 * page by page and hold it to the same record as PrintString.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "listing/PrintStrings.h"
#include "listing/RecordingPrinter.h"
#include "model/Utils.h"

using platform::PrinterFont;
using platform::TRect;

namespace {

// At 600 dpi the recorder makes this font 9 * 600 / 72 = 75 pixels high.
const PrinterFont ListingFont{"MS Sans Serif", 9, platform::clBlack};

// The text carries the line's index from 0, so it also tells the page: with 59 lines to a page,
// page 2 starts with "sor 59".
TStrings Numbered(int count) {
    TStrings lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("sor " + std::to_string(i));
    return lines;
}

// The status listing's call: margins 0.75, 0.5, 0.75 and 1.0 inch, 6 lines per inch.
int PrintListing(RecordingPrinter& printer, const TStrings& lines, bool measureOnly = false,
                 const THeaderFooterProc& header = {}, const THeaderFooterProc& footer = {}) {
    // The margins go in as left, right, top, bottom. At 600 dpi they are 450, 300, 450 and 600
    // pixels, and 6 lines per inch give a step of 100.
    return PrintString(printer, lines, &ListingFont, measureOnly, 0.75f, 0.5f, 0.75f, 1.0f, 6.0f, header,
                       footer);
}

// What one call of a header or footer procedure was given.
struct Decoration {
    int Page;
    TRect Area;
};

// On the default page (A4 at 600 dpi, printable area 100 in from every edge) the text area is
// (350, 350, 4561, 6316) on the canvas; the 75-pixel listing font at a step of 100 fits 59 lines.
constexpr int LinesPerPage = 59;

// With offsets of 0 and the whole sheet printable, canvas and paper coordinates agree. The text
// area then ends at 4961 - 300 = 4661 and 7016 - 600 = 6416; the header gets the strip above it,
// the footer the strip below, down to the paper's edge at 7016.
TEST(PrintString, SixHundredDpiExample) {
    RecordingPrinter printer;
    printer.OffX = printer.OffY = 0;
    printer.PageW = printer.PhysW;
    printer.PageH = printer.PhysH;
    std::vector<Decoration> headers, footers;
    auto header = [&](platform::PrinterDevice&, int page, const TRect& area, bool&) {
        headers.push_back({page, area});
    };
    auto footer = [&](platform::PrinterDevice&, int page, const TRect& area, bool&) {
        footers.push_back({page, area});
    };

    EXPECT_EQ(PrintListing(printer, Numbered(3), false, header, footer), 1);
    ASSERT_EQ(printer.Texts.size(), 3u);
    EXPECT_EQ(printer.Texts[0].X, 450);
    EXPECT_EQ(printer.Texts[0].Y, 450);
    EXPECT_EQ(printer.Texts[1].Y, 550); // line step 100
    EXPECT_EQ(printer.Texts[2].Y, 650);
    EXPECT_EQ(printer.Texts[2].Text, "sor 2");
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].Area, (TRect{450, 0, 4661, 450}));
    ASSERT_EQ(footers.size(), 1u);
    EXPECT_EQ(footers[0].Area, (TRect{450, 6416, 4661, 7016}));
    EXPECT_EQ(printer.Calls, (std::vector<std::string>{"BeginDoc", "EndDoc"}));
}

// Canvas positions are paper positions less the offset: 450 - 100 = 350 across. Down the page 450
// - 500 would be -50, outside the canvas, so the text starts at 0 instead.
TEST(PrintString, CanvasIsMeasuredFromThePrintableArea) {
    RecordingPrinter printer;
    printer.OffX = 100;
    printer.OffY = 500; // the printable area starts below the top margin
    printer.PageH = printer.PhysH - 600;
    PrintListing(printer, Numbered(1));
    ASSERT_EQ(printer.Texts.size(), 1u);
    EXPECT_EQ(printer.Texts[0].X, 350); // 450 from the page's edge
    EXPECT_EQ(printer.Texts[0].Y, 0);   // at the printable area's top, 500 from the page's edge
}

// An empty list still begins and ends a job and counts as one page, but neither the header nor the
// footer procedure is called.
TEST(PrintString, EmptyListFinishesOnePageWithoutDecorations) {
    RecordingPrinter printer;
    int decorations = 0;
    auto count = [&](platform::PrinterDevice&, int, const TRect&, bool&) { ++decorations; };
    EXPECT_EQ(PrintListing(printer, {}, false, count, count), 1);
    EXPECT_TRUE(printer.Texts.empty());
    EXPECT_EQ(decorations, 0);
    EXPECT_EQ(printer.Calls, (std::vector<std::string>{"BeginDoc", "EndDoc"}));
}

// The 59th line starts at 350 + 58 * 100 = 6150 and ends at 6225. A 60th would run from 6250 to
// 6325, past the area's bottom at 6316, and so goes to a new page.
TEST(PrintString, PageBreaks) {
    {
        RecordingPrinter printer;
        // A list that fills the page exactly must not open an empty second one.
        EXPECT_EQ(PrintListing(printer, Numbered(LinesPerPage)), 1);
        EXPECT_EQ(printer.Calls, (std::vector<std::string>{"BeginDoc", "EndDoc"}));
        EXPECT_EQ(printer.Texts.back().Y, 350 + (LinesPerPage - 1) * 100);
    }
    {
        RecordingPrinter printer;
        std::vector<int> footerPages;
        auto footer = [&](platform::PrinterDevice&, int page, const TRect&, bool&) {
            footerPages.push_back(page);
        };
        EXPECT_EQ(PrintListing(printer, Numbered(LinesPerPage + 1), false, {}, footer), 2);
        EXPECT_EQ(printer.Calls, (std::vector<std::string>{"BeginDoc", "NewPage", "EndDoc"}));
        ASSERT_EQ(printer.Texts.size(), std::size_t(LinesPerPage + 1));
        const PrintedText& last = printer.Texts.back();
        EXPECT_EQ(last.Page, 2);
        EXPECT_EQ(last.Y, 350);
        EXPECT_EQ(last.Text, "sor " + std::to_string(LinesPerPage));
        // The last page gets its footer too, although it holds a single line.
        EXPECT_EQ(footerPages, (std::vector<int>{1, 2}));
    }
}

// Measuring runs through the pages on the device and then drops the job with Abort in place of
// EndDoc. Here 2 * 59 + 1 = 119 lines make three pages, the last with one line.
TEST(PrintString, MeasureOnlyAbortsAndCountsPages) {
    RecordingPrinter printer;
    EXPECT_EQ(PrintListing(printer, Numbered(2 * LinesPerPage + 1), true), 3);
    EXPECT_EQ(printer.Calls, (std::vector<std::string>{"BeginDoc", "NewPage", "NewPage", "Abort"}));
}

// The header runs before the page's text, so clearing Continue there leaves the page without text
// or footer, and the result is 0 pages.
TEST(PrintString, HeaderThatClearsContinueStopsTheJob) {
    RecordingPrinter printer;
    int headers = 0, footers = 0;
    auto header = [&](platform::PrinterDevice&, int, const TRect&, bool& Continue) {
        ++headers;
        Continue = false;
    };
    auto footer = [&](platform::PrinterDevice&, int, const TRect&, bool&) { ++footers; };
    EXPECT_EQ(PrintListing(printer, Numbered(200), false, header, footer), 0);
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(footers, 0);
    EXPECT_TRUE(printer.Texts.empty());
    EXPECT_EQ(printer.Calls, (std::vector<std::string>{"BeginDoc", "Abort"}));
}

// The footer runs after the page's text: the 59 lines of page 1 are out, no NewPage follows, and
// the result is 0 although a page was filled. Without the stop, 200 lines would take four pages.
TEST(PrintString, FooterThatClearsContinueEndsAfterItsPage) {
    RecordingPrinter printer;
    auto footer = [&](platform::PrinterDevice&, int, const TRect&, bool& Continue) { Continue = false; };
    EXPECT_EQ(PrintListing(printer, Numbered(200), false, {}, footer), 0);
    EXPECT_EQ(printer.Texts.size(), std::size_t(LinesPerPage));
    EXPECT_EQ(printer.Calls, (std::vector<std::string>{"BeginDoc", "Abort"}));
}

// The decorations select a font of their own on the same device, so the text after a header would
// come out in that font if the listing font were not set again. The second page is needed to see
// this after a footer as well.
TEST(PrintString, TextFontIsSelectedAgainAfterEveryDecoration) {
    RecordingPrinter printer;
    PrintListing(printer, Numbered(LinesPerPage + 1), false, PrintPageHeader, PrintPageFooter);
    for (const PrintedText& t : printer.Texts) {
        if (t.Text.rfind("sor ", 0) == 0) {
            EXPECT_EQ(t.Font, ListingFont) << t.Text;
        }
    }
}

// Each pair of margins just uses up the page: 4.2 + 4.2 = 8.4 inches of 8.27 across, 6 + 6 = 12 of
// 11.69 down. The last case is the tightest: 450 + 6570 = 7020 pixels on a sheet of 7016.
TEST(PrintString, MarginsThatLeaveNoArea) {
    struct Case {
        float left, right, top, bottom;
    };
    // 8.27 x 11.69 inch page.
    const Case cases[] = {{4.2f, 4.2f, 1, 1}, {1, 1, 6, 6}, {8.3f, 0, 1, 1}, {1, 1, 0.75f, 10.95f}};
    for (const Case& c : cases) {
        RecordingPrinter printer;
        try {
            PrintString(printer, Numbered(3), &ListingFont, false, c.left, c.right, c.top, c.bottom, 6);
            ADD_FAILURE() << "no error for " << c.left << " " << c.right << " " << c.top << " " << c.bottom;
        } catch (const platform::PrinterError& e) {
            EXPECT_STREQ(e.what(),
                         "PrintString: the supplied margins are too large, there is no area to print "
                         "left on the page.");
        }
        EXPECT_TRUE(printer.Texts.empty());
        // The area is checked with the job already begun, so the error path has to abort it.
        EXPECT_EQ(printer.Calls, (std::vector<std::string>{"BeginDoc", "Abort"}));
    }
}

// Unlike the margins, the font is checked before BeginDoc, so there is no job to abort and the
// device sees no call.
TEST(PrintString, MissingFontIsAnAssertion) {
    RecordingPrinter printer;
    try {
        PrintString(printer, Numbered(1), nullptr, false, 0.75f, 0.5f, 0.75f, 1.0f, 6.0f);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "PrintString: requires a valid aFont parameter!");
        EXPECT_EQ(e.Source(), "PrintStrings");
    }
    EXPECT_TRUE(printer.Calls.empty());
}

// The error comes at the foot of page 2, hence one NewPage. The job is aborted once and the caller
// still gets the PrinterError.
TEST(PrintString, ErrorInADecorationAbortsAndPassesOn) {
    RecordingPrinter printer;
    auto footer = [&](platform::PrinterDevice&, int page, const TRect&, bool&) {
        if (page == 2) throw platform::PrinterError("papír elfogyott");
    };
    EXPECT_THROW(PrintListing(printer, Numbered(3 * LinesPerPage), false, {}, footer),
                 platform::PrinterError);
    EXPECT_EQ(printer.Calls, (std::vector<std::string>{"BeginDoc", "NewPage", "Abort"}));
}

// The values are exact ties in binary, so only the rounding rule decides: 300 / 24 = 12.5 gives 12
// and 7 * 0.5 = 3.5 gives 4. Rounding halves up would give 13 in the first case.
TEST(PrintString, RoundsHalvesToEven) {
    struct Case {
        int dpi;
        float margin, linesPerInch;
        int left, step;
    };
    const Case cases[] = {
        {300, 0.75f, 8, 225, 38},  // 37.5 -> 38
        {300, 0.75f, 24, 225, 12}, // 12.5 -> 12
        {5, 0.5f, 2, 2, 2},        // 2.5 -> 2 for both
        {7, 0.5f, 2, 4, 4},        // 3.5 -> 4
    };
    for (const Case& c : cases) {
        RecordingPrinter printer;
        printer.Dpi_X = printer.Dpi_Y = c.dpi;
        // With no offset, the X of a text is the rounded left margin itself.
        printer.OffX = printer.OffY = 0;
        // A sheet of 100 by 100 inches leaves room for both lines at any of these resolutions,
        // even at 5 dpi.
        printer.PhysW = printer.PageW = 100 * c.dpi;
        printer.PhysH = printer.PageH = 100 * c.dpi;
        const PrinterFont tiny{"Arial", 1, platform::clBlack};
        PrintString(printer, Numbered(2), &tiny, false, c.margin, c.margin, c.margin, c.margin,
                    c.linesPerInch);
        ASSERT_EQ(printer.Texts.size(), 2u);
        EXPECT_EQ(printer.Texts[0].X, c.left) << c.dpi << " " << c.margin;
        EXPECT_EQ(printer.Texts[1].Y - printer.Texts[0].Y, c.step) << c.dpi << " " << c.linesPerInch;
    }
}

// A line that does not fit on an empty page would not fit on the next one either, so breaking the
// page for it could go on for ever; the job has to fail instead.
TEST(PrintString, TextAreaLowerThanALineIsAnErrorNotAnEndlessJob) {
    RecordingPrinter printer;
    const PrinterFont huge{"Arial", 400, platform::clBlack}; // 3333 pixels high, the area 2966
    EXPECT_THROW(PrintString(printer, Numbered(1), &huge, false, 0.75f, 0.5f, 0.75f, 6.0f, 6.0f),
                 platform::PrinterError);
    EXPECT_EQ(printer.Calls.back(), "Abort");
}

// Two pages give four rules in the order header 1, footer 1, header 2, footer 2, so index 0 is the
// first header and index 3 the last footer. The decoration texts come in the same order.
TEST(PrintPageDecorations, HeaderAndFooterAt600Dpi) {
    RecordingPrinter printer;
    PrintListing(printer, Numbered(LinesPerPage + 1), false, PrintPageHeader, PrintPageFooter);
    const platform::PrinterPen rule{platform::TPenStyle::psSolid, platform::clGray, 8}; // 600 / 72 = 8.33
    const PrinterFont arial{"Arial", 8, platform::clGray};                              // 67 pixels high

    ASSERT_EQ(printer.Lines.size(), 4u);
    const DrawnLine& headerRule = printer.Lines[0];
    EXPECT_EQ(headerRule.Page, 1);
    EXPECT_EQ(headerRule.Pen, rule);
    EXPECT_EQ(std::vector<int>({headerRule.X1, headerRule.Y1, headerRule.X2, headerRule.Y2}),
              std::vector<int>({350, 350 - 33, 4561, 350 - 33}));
    const DrawnLine& footerRule = printer.Lines[3];
    EXPECT_EQ(footerRule.Page, 2);
    EXPECT_EQ(footerRule.Pen, rule);
    EXPECT_EQ(std::vector<int>({footerRule.X1, footerRule.Y1, footerRule.X2, footerRule.Y2}),
              std::vector<int>({350, 6316, 4561, 6316}));

    std::vector<PrintedText> decorations;
    // The decorations are told from the listing lines by their font, 8 points in grey, which is 8
    // * 600 / 72 = 66.7, so 67 pixels high.
    for (const PrintedText& t : printer.Texts)
        if (t.Font == arial) decorations.push_back(t);
    ASSERT_EQ(decorations.size(), 4u);
    EXPECT_EQ(decorations[0].Text, "Dravenor - ZUV v" + ProgramVersionText());
    EXPECT_EQ(decorations[0].X, 350);
    EXPECT_EQ(decorations[0].Y, 350 - 60 - 67);
    EXPECT_EQ(decorations[3].Text, "Oldal: 2");
    EXPECT_EQ(decorations[3].Page, 2);
    // "Oldal: 2" has 8 characters, each half of 67 wide: 268 pixels, so it starts at 4293 and ends
    // at the area's right edge.
    EXPECT_EQ(decorations[3].X, 4561 - 8 * 67 / 2); // right-aligned
    EXPECT_EQ(decorations[3].Y, 6316 + 33);
}

// The pen is dpi / 72 wide: 180 gives 2.5 and so 2, 540 gives 7.5 and so 8, and 300 gives 4.17 and
// so 4. The footer is called directly, without a job, and must leave Continue as it was.
TEST(PrintPageDecorations, PenWidthRoundsHalvesToEven) {
    RecordingPrinter printer;
    bool Continue = true;
    for (const auto& [dpi, width] : {std::pair{180, 2}, std::pair{540, 8}, std::pair{300, 4}}) {
        printer.Dpi_Y = dpi;
        printer.Lines.clear();
        PrintPageFooter(printer, 1, TRect{0, 100, 200, 200}, Continue);
        ASSERT_EQ(printer.Lines.size(), 1u);
        EXPECT_EQ(printer.Lines[0].Pen.Width, width) << dpi;
    }
    EXPECT_TRUE(Continue);
}

} // namespace

// The listing window prints a job page by page: the same calls and texts as PrintString, the page count
// known once the job has started.
TEST(PrintJob, PageByPageIsPrintString) {
    // The counts sit on the edges of the page break: 0, 1 and 59 lines make one page, 60 make two,
    // and 184 make four with 7 lines on the last.
    for (int count : {0, 1, LinesPerPage, LinesPerPage + 1, 3 * LinesPerPage + 7}) {
        RecordingPrinter whole;
        const int pages = PrintListing(whole, Numbered(count), false, PrintPageHeader, PrintPageFooter);

        RecordingPrinter steps;
        const ListingText lines(Numbered(count));
        TPrintJob job(steps, lines, &ListingFont, false, 0.75f, 0.5f, 0.75f, 1.0f, 6.0f, PrintPageHeader,
                      PrintPageFooter);
        job.Start();
        EXPECT_EQ(job.PageCount(), pages) << count;
        // Page() is already 1 after Start, before anything is printed. PrintPage prints the
        // current page and returns true while another one follows, so Page() is read again only
        // after a true result.
        std::vector<int> shown{job.Page()};
        while (job.PrintPage())
            shown.push_back(job.Page());
        EXPECT_EQ(job.Finish(), pages) << count;

        EXPECT_EQ(steps.Calls, whole.Calls) << count;
        ASSERT_EQ(steps.Texts.size(), whole.Texts.size()) << count;
        for (std::size_t i = 0; i < whole.Texts.size(); ++i) {
            EXPECT_EQ(steps.Texts[i].Text, whole.Texts[i].Text);
            EXPECT_EQ(steps.Texts[i].Page, whole.Texts[i].Page);
            EXPECT_EQ(steps.Texts[i].Y, whole.Texts[i].Y);
        }
        std::vector<int> expected;
        for (int page = 1; page <= pages; ++page)
            expected.push_back(page);
        EXPECT_EQ(shown, expected) << count;
    }
}

// PrintPage moves on to the next page before it returns, so NewPage is recorded although only the
// 59 lines of page 1 were printed. After Abort a further PrintPage does nothing, and a second
// Abort does not reach the device.
TEST(PrintJob, StoppedHalfWayIsAbortedOnce) {
    const ListingText lines(Numbered(3 * LinesPerPage));
    {
        RecordingPrinter printer;
        TPrintJob job(printer, lines, &ListingFont, false, 0.75f, 0.5f, 0.75f, 1.0f, 6.0f);
        job.Start();
        ASSERT_TRUE(job.PrintPage());
        job.Abort();
        EXPECT_FALSE(job.PrintPage());
        job.Abort();
        EXPECT_EQ(printer.Calls, (std::vector<std::string>{"BeginDoc", "NewPage", "Abort"}));
        EXPECT_EQ(printer.Texts.size(), std::size_t(LinesPerPage));
    }
    {
        // A job left running (an error in the caller) is aborted when it goes.
        RecordingPrinter printer;
        {
            // The inner block ends the job without Finish or Abort, so the Abort recorded below
            // comes from its destructor.
            TPrintJob job(printer, lines, &ListingFont, false, 0.75f, 0.5f, 0.75f, 1.0f, 6.0f);
            job.Start();
            job.PrintPage();
        }
        EXPECT_EQ(printer.Calls, (std::vector<std::string>{"BeginDoc", "NewPage", "Abort"}));
    }
}

// As a print dialog chooses them: the pages of the listing (a range past the end ends there), copies,
// collated or not, and the order; the decorations carry the listing's page numbers.
TEST(PrintJob, PrintsThePagesAndCopiesSelected) {
    const ListingText lines(Numbered(3 * LinesPerPage + 7)); // four pages
    using R = TPageSelection::Range;
    // `pages` lists the listing's page numbers in the order the sheets come out. A selection is
    // written as ranges, copies, collated and last page first.
    struct Case {
        const char* name;
        TPageSelection selection;
        std::vector<int> pages;
    };
    // The ranges work as a set: 3-4, 1-1 and 4-4 give 1, 3, 4, in ascending order and with page 4
    // once.
    const Case cases[] = {
        {"every page", {}, {1, 2, 3, 4}},
        {"2-2", {{R{2, 2}}}, {2}},
        {"3-99", {{R{3, 99}}}, {3, 4}},
        {"ranges out of order and overlapping", {{R{3, 4}, R{1, 1}, R{4, 4}}}, {1, 3, 4}},
        {"two copies collated", {{R{1, 2}}, 2, true}, {1, 2, 1, 2}},
        {"two copies not collated", {{R{1, 2}}, 2, false}, {1, 1, 2, 2}},
        {"last page first", {{}, 1, true, true}, {4, 3, 2, 1}},
        {"after the last page", {{R{5, 9}}}, {}},
    };
    for (const Case& c : cases) {
        RecordingPrinter printer;
        std::vector<int> footers;
        TPrintJob job(
            printer, lines, &ListingFont, false, 0.75f, 0.5f, 0.75f, 1.0f, 6.0f, {},
            [&](platform::PrinterDevice&, int page, const TRect&, bool&) { footers.push_back(page); });
        job.Select(c.selection);
        job.Start();
        EXPECT_EQ(job.PageCount(), 4) << c.name;
        // PageCount stays that of the whole listing, while SheetCount is the selected pages times
        // the copies: pages 1-2 twice make 4 sheets.
        EXPECT_EQ(job.SheetCount(), static_cast<int>(c.pages.size())) << c.name;
        std::vector<int> sheets;
        // A selection past the end has no first sheet to note, though the job has started.
        if (job.SheetCount() > 0) sheets.push_back(job.Sheet());
        while (job.PrintPage())
            sheets.push_back(job.Sheet());
        // Finish returns the listing page printed last, not a count: 1 when the last page goes
        // first, and 0 when nothing was selected.
        EXPECT_EQ(job.Finish(), c.pages.empty() ? 0 : c.pages.back()) << c.name;

        EXPECT_EQ(footers, c.pages) << c.name;
        std::vector<int> expectedSheets;
        // Sheets are numbered from 1 without gaps whatever pages they carry, so a selection of
        // page 2 alone is sheet 1.
        for (std::size_t i = 1; i <= c.pages.size(); ++i)
            expectedSheets.push_back(static_cast<int>(i));
        EXPECT_EQ(sheets, expectedSheets) << c.name;
        std::vector<std::string> calls{"BeginDoc"};
        for (std::size_t i = 1; i < c.pages.size(); ++i)
            calls.push_back("NewPage");
        // A job without any sheet is aborted, so that no blank page comes out.
        calls.push_back(c.pages.empty() ? "Abort" : "EndDoc");
        EXPECT_EQ(printer.Calls, calls) << c.name;
        // Each page starts with its own first line.
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            // The recorder's Page counts sheets, so sheet i + 1 must open with the first line of
            // listing page pages[i]. For 3-99 the first sheet carries page 3 and starts with "sor
            // 118", which is (3 - 1) * 59.
            const auto first = std::find_if(printer.Texts.begin(), printer.Texts.end(),
                                            [&](const PrintedText& t) { return t.Page == int(i) + 1; });
            ASSERT_NE(first, printer.Texts.end()) << c.name;
            EXPECT_EQ(first->Text, "sor " + std::to_string((c.pages[i] - 1) * LinesPerPage)) << c.name;
        }
    }
}
