/*
 * Drives the status listing window through its buttons and checks what reaches the disk, the
 * message boxes and the progress window. The fixture builds a provider with four doctors, writes
 * its listing to lines and gives each test a folder of its own for the PDF and text files. Dialog
 * answers are scripted before the click that needs them, because the click returns only after the
 * dialogs and the print job are done. A shown window is handled the same way: the callback given
 * to ExpectWindow acts inside the showing, and the checks after the showing read what it stored.
 * Printed files are judged by their page count and, where the PDF's text can be read, by the page
 * numbers in the footers.
 */
#include <QApplication>
#include <QFrame>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <utility>

#include "app/Print.h"
#include "gui/ListingView.h"
#include "gui/StartFolder.h"
#include "guisupport/GuiTest.h"
#include "guisupport/ScriptedGuiDialogs.h"
#include "listing/ListingFile.h"
#include "model/EuSzolgM.h"
#include "model/Utils.h"
#include "support/ModelBuilders.h"
#include "support/Pdf.h"

using namespace guitest;
using namespace testutil;

namespace {

// Binary mode keeps CR LF pairs as they are on disk, so results can be compared byte for byte. A
// file that cannot be opened gives an empty string, not a failure.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

using testsupport::PdfPages;

// A listing of some fifty pages: a print job of several steps.
TStrings ManyPages() {
    TStrings lines;
    // The running number makes each line different, and the accented letters take more than one
    // byte each in UTF-8.
    for (int i = 0; i < 3000; ++i)
        lines.push_back("Sor " + std::to_string(i) + ": árvíztűrő tükörfúrógép");
    return lines;
}

// The page and the page count that the progress window's text names.
std::pair<int, int> ProgressPages(const QString& text) {
    // The pattern is anchored at both ends, so any other wording fails the test. After a failed
    // match the captures are empty and toInt gives 0, so the caller gets {0, 0} and no crash.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Nyomtatás… (\\d+)\\. oldal / (\\d+)$")).match(text);
    EXPECT_TRUE(m.hasMatch()) << text.toStdString();
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

// Runs `step` once the print job's first step has printed: the program handles its events while it
// prints.
void WhilePrinting(QDialog& window, std::function<void(QProgressDialog&)> step) {
    // The queued call only posts the step to the event queue. It has to be posted before the print
    // button is clicked, and it runs when the print job lets the program handle events. With the
    // window as context, the step is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(
        &window,
        [&window, step = std::move(step)] {
            auto* progress = window.findChild<QProgressDialog*>(QStringLiteral("PrintProgress"));
            if (progress == nullptr) {
                // A fatal assertion would also just return from this lambda. The explicit failure
                // and return keep the step from being called without a progress window.
                ADD_FAILURE() << "no progress window while printing";
                return;
            }
            step(*progress);
        },
        Qt::QueuedConnection);
}

// Shared setting of the tests: the window under test, the document whose listing it shows, and the
// scripted dialogs. The dialogs are declared first, so they are constructed before the window and
// destroyed after it.
class ListingWindow : public ::testing::Test {
protected:
    ListingWindow() {
        // The process id and the test's name keep tests that run in parallel out of each other's
        // folders. Leftovers of an earlier run under the same name are removed, since several
        // tests count the entries of the folder.
        dir = std::filesystem::temp_directory_path() /
              ("zuv-listing-window-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        TEUSM& eus = document.Szolgaltato();
        eus.UKAKod = "1234";
        eus.Idoszak = D(2006, 3, 15);
        // The doctors get the codes 10000 to 10003 and names ending in 0 to 3; later tests look
        // for "10002" and for the name ending in 3.
        for (int i = 0; i < 4; ++i) {
            TORVM& d = AddTo(eus.Orvosok);
            d.Pecset = std::to_string(10000 + i);
            d.Nev = "Kovács Ödön " + std::to_string(i);
            AddTo(d.Szakvizsgak).MOKKod = "A1";
            // Read from the inside out: an institution, in it a unit, in that a legal status, and
            // in that one right.
            AddTo(AddTo(AddTo(AddTo(d.Intezmenyek).Egysegek).Jogallasok).Utalvanyok);
        }
        // The listing is taken here, before a test changes the document, so it is the expected
        // text only for the unchanged provider.
        eus.WriteStatus(listing);
        // Connects the document to the window: document.ShowStatusListing() ends in this window's
        // showing, as the tests that call it rely on.
        document.ListingWindow = [this](const TEUSM& provider) { window.ShowStatusListing(provider); };
    }
    ~ListingWindow() override { std::filesystem::remove_all(dir); }

    // The print dialog confirmed with a PDF file chosen, as Qt's own dialog leaves the printer, and
    // with whatever else `choices` sets.
    void PrintTo(const std::filesystem::path& pdf, std::function<void(QPrinter&)> choices = {}) {
        // The path and the choices are captured by value because the answer is used later, when
        // the dialog opens, after PrintTo has returned. The choices run last, so they can override
        // the format and the file name set here.
        dialogs.AnswerPrintDialog(true, [pdf, choices](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            if (choices) choices(printer);
        });
    }

    // A listing of exactly three printed pages (in the window's font on the default page).
    TStrings ThreePages() {
        // The length of a page depends on the font, so it is measured: the long listing is printed
        // once, and its page count tells how many lines fill two and a half pages.
        const std::filesystem::path probe = dir / "probe.pdf";
        const TStrings many = ManyPages();
        window.SetLines(many);
        PrintTo(probe);
        window.bbPrintClick();
        const int pages = PdfPages(probe);
        std::filesystem::remove(probe);
        // Lines per page are size / pages, so two and a half pages are size * 5 / (2 * pages). If
        // 3000 lines took 50 pages, this gives 150 lines at 60 a page, which end in the middle of
        // the third page. Aiming at the middle leaves room for rounding on both sides.
        const TStrings three(many.begin(), many.begin() + static_cast<long>(many.size() * 5 / (2 * pages)));
        window.SetLines(three);
        PrintTo(probe);
        window.bbPrintClick();
        EXPECT_EQ(PdfPages(probe), 3);
        // The probe must go, because tests that call this later expect the folder to be empty.
        std::filesystem::remove(probe);
        return three;
    }

    ScriptedGuiDialogs dialogs;
    TfrmPrint window;
    TEuSzolgM document;
    TStrings listing;
    std::filesystem::path dir;
};

TEST_F(ListingWindow, Layout) {
    ZUV_SKIP_WITHOUT_DESIGN_FIGURES();
    EXPECT_EQ(window.windowTitle(), "Állapot nyomtatása");
    EXPECT_EQ(window.size(), QSize(400, 400));
    EXPECT_EQ(window.minimumSize(), QSize(400, 400));
    EXPECT_EQ(window.memo->geometry(), QRect(0, 0, 400, 359));
    EXPECT_EQ(window.memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(window.memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(window.pAlso->geometry(), QRect(0, 359, 400, 41));
    EXPECT_EQ(window.bbPrint->geometry(), QRect(15, 10, 91, 25));
    EXPECT_EQ(window.bbSave->geometry(), QRect(115, 10, 106, 25));
    EXPECT_EQ(window.bbKilepes->geometry(), QRect(304, 10, 75, 25));
    EXPECT_EQ(window.bbPrint->text(), "Nyomtatás");
    EXPECT_EQ(window.bbSave->text(), "Mentés");
    EXPECT_EQ(window.bbSave->toolTip(), "Az eddigi változások azonnali mentése");
    EXPECT_EQ(window.bbKilepes->text(), "Bezárás");

    // The window is laid out as if shown but does not appear on the screen, so the resizing below
    // acts on the real geometry.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    window.resize(600, 500);
    // The window grew by 200 by 100: the close button moves right by 200, from 304 to 504, and the
    // memo becomes 100 taller, 459 instead of 359.
    EXPECT_EQ(window.bbKilepes->geometry(), QRect(504, 10, 75, 25));
    EXPECT_EQ(window.memo->geometry(), QRect(0, 0, 600, 459));
    window.resize(100, 100);
    // A size below the minimum is raised to it, so 100 by 100 ends as 400 by 400.
    EXPECT_EQ(window.size(), QSize(400, 400));
    window.hide();
}

TEST_F(ListingWindow, EachShowingHoldsTheWholeListingOnlyUntilItCloses) {
    dialogs.ExpectWindow("frmPrint", [&](QDialog& w) { Click(w, "bbKilepes"); });
    document.ShowStatusListing();
    // The empty middle line must survive as a line of its own, both in the text shown and in the
    // lines held.
    TStrings shorter{"egy", "", "két sor"};
    QString shown;
    TStrings held;
    dialogs.ExpectWindow("frmPrint", [&](QDialog& w) {
        // Text and lines are copied while the window is open, because closing it empties them.
        shown = Find<ListingView>(w, "memo").toPlainText();
        held = window.Lines();
        CloseByTitleBar(w);
    });
    window.ShowStatusListing(shorter);
    EXPECT_EQ(shown, "egy\n\nkét sor");
    EXPECT_EQ(held, shorter);

    std::size_t lines = 0;
    dialogs.ExpectWindow("frmPrint", [&](QDialog& w) {
        held = window.Lines();
        lines = window.memo->Listing().Count();
        Click(w, "bbKilepes");
    });
    document.ShowStatusListing();
    // The full listing after the shorter one shows that a showing replaces the lines of the
    // previous one and does not add to them.
    EXPECT_EQ(held, listing);
    EXPECT_EQ(lines, listing.size());
    // Closed, the window gives the listing's memory back.
    EXPECT_EQ(window.Listing().MemoryBytes(), 0u);
    EXPECT_TRUE(window.memo->toPlainText().isEmpty());
}

TEST_F(ListingWindow, PrintsTheWholeListingEachTime) {
    window.SetLines(listing);
    PrintTo(dir / "egy.pdf");
    window.bbPrintClick();
    PrintTo(dir / "ketto.pdf");
    window.bbPrintClick();
    const int pages = PdfPages(dir / "egy.pdf");
    // With at least two pages, equal page counts mean more than that both jobs printed a first
    // page.
    EXPECT_GE(pages, 2);
    EXPECT_EQ(PdfPages(dir / "ketto.pdf"), pages);

    // A cancelled print dialog prints nothing.
    dialogs.AnswerPrintDialog(false);
    window.bbPrintClick();
    // The two entries are egy.pdf and ketto.pdf; the cancelled dialog added no third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
}

TEST_F(ListingWindow, PrintingShowsItsProgressAndKeepsTheWindowOpen) {
    const std::filesystem::path pdf = dir / "lista.pdf";
    std::pair<int, int> during;
    bool shown = false;
    dialogs.ExpectWindow("frmPrint", [&](QDialog& w) {
        PrintTo(pdf);
        WhilePrinting(w, [&](QProgressDialog& progress) {
            // The result is stored in a flag because the progress window is gone once the job
            // ends. The check of the flag after the showing also fails if the step never ran.
            shown = progress.isVisible() && progress.windowModality() == Qt::WindowModal;
            during = ProgressPages(progress.labelText());
            EXPECT_EQ(progress.maximum(), during.second);
            EXPECT_TRUE(window.Printing());
            w.reject(); // Esc or the title bar: the window waits for the job
            EXPECT_TRUE(w.isVisible());
        });
        // The click returns only when the job has ended, so the queued step above runs inside this
        // line and the checks below see the finished state.
        Click(w, "bbPrint");
        EXPECT_FALSE(window.Printing());
        EXPECT_EQ(w.findChild<QProgressDialog*>(), nullptr);
        EXPECT_TRUE(w.isVisible());
        Click(w, "bbKilepes");
    });
    window.ShowStatusListing(ManyPages());
    EXPECT_TRUE(shown);
    const int pages = PdfPages(pdf);
    EXPECT_GE(pages, 40);
    EXPECT_EQ(during.second, pages);
    EXPECT_GE(during.first, 1);
    // A page below the last one proves that the step ran in the middle of the job and not after
    // it.
    EXPECT_LT(during.first, pages);
}

// The page numbers of the footers of a printed PDF, page after page.
std::vector<int> FooterPages(const std::filesystem::path& pdf) {
    std::vector<int> pages;
    const std::string text = testsupport::PdfText(pdf);
    // The marker "Oldal: " is 7 characters long, so the number starts at at + 7, and stoi stops at
    // the first character that is no digit. The order of the result is the order of the pages in
    // the file, which is how the page order and collation are checked.
    for (auto at = text.find("Oldal: "); at != std::string::npos; at = text.find("Oldal: ", at + 1))
        pages.push_back(std::stoi(text.substr(at + 7)));
    return pages;
}

TEST_F(ListingWindow, PrintsThePagesAndCopiesTheDialogChose) {
    const TStrings three = ThreePages();
    struct Case {
        const char* name;
        std::function<void(QPrinter&)> choices;
        std::vector<int> pages; // the listing's pages, in the order printed
    };
    // These helpers return a function that sets only its own choice on the printer, so a case can
    // use one alone or call two after each other.
    const auto range = [](int from, int to) {
        return [from, to](QPrinter& p) {
            p.setPrintRange(QPrinter::PageRange);
            p.setFromTo(from, to);
        };
    };
    const auto copies = [](int count, bool collate) {
        return [count, collate](QPrinter& p) {
            p.setCopyCount(count);
            p.setCollateCopies(collate);
        };
    };
    // An end past the listing is cut to its last page, so 2-99 gives {2, 3}. Collated copies
    // repeat the whole run, while uncollated ones repeat each page before the next, so pages 1-2
    // twice give {1, 1, 2, 2}.
    const Case cases[] = {
        {"2-2", range(2, 2), {2}},
        {"2-99, past the end", range(2, 99), {2, 3}},
        {"two copies collated", copies(2, true), {1, 2, 3, 1, 2, 3}},
        {"1-2 twice, not collated",
         [&](QPrinter& p) {
             range(1, 2)(p);
             copies(2, false)(p);
         },
         {1, 1, 2, 2}},
        {"last page first", [](QPrinter& p) { p.setPageOrder(QPrinter::LastPageFirst); }, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        // The window keeps its printer between prints, so without a new one the range or the
        // copies of one case would carry over into the next.
        window.Printer = std::make_unique<QPrinter>(); // the dialog's choices of the case alone
        const std::filesystem::path pdf = dir / "lista.pdf";
        PrintTo(pdf, c.choices);
        window.bbPrintClick();
        // The number of pages is checked everywhere; their order needs the PDF's text, which
        // cannot be read in each build.
        EXPECT_EQ(PdfPages(pdf), static_cast<int>(c.pages.size())) << c.name;
        if (testsupport::PdfTextReadable) {
            EXPECT_EQ(FooterPages(pdf), c.pages) << c.name;
        }
        // The last page given to the dialog is the number of lines in the listing, not the three
        // pages it prints on.
        EXPECT_EQ(dialogs.PrintDialogLastPage(), static_cast<int>(three.size())) << c.name;
        std::filesystem::remove(pdf);
    }
}

TEST_F(ListingWindow, PagesBeyondTheListingPrintNothingAndSaySo) {
    ThreePages();
    PrintTo(dir / "lista.pdf", [](QPrinter& p) {
        p.setPrintRange(QPrinter::PageRange);
        // The first page asked for, 5, is already past the third and last, so no page is left to
        // print, unlike a range that only ends too late.
        p.setFromTo(5, 6);
    });
    dialogs.AnswerMessage(mrOk);
    window.bbPrintClick();
    EXPECT_EQ(dialogs.Last().Text,
              "A lista 3 oldalas, a kért oldalak (5–6.) nincsenek benne; a nyomtatás elmaradt.");
    EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtWarning);
    // Holds because ThreePages removed its probe and the refused job created no file.
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// Windows' print dialog leaves "FILE:" as the output when its "print to file" is ticked: the program asks
// for the file, a PDF file or the printer's own output, and prints the pages chosen into it.
TEST_F(ListingWindow, PrintToFileAsksForTheFileAndWritesIt) {
    ThreePages();
    const std::filesystem::path pdf = dir / "nyomtatas.pdf";
    const auto toFile = [](QPrinter& p) {
        p.setOutputFileName(QStringLiteral("FILE:"));
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(2, 2);
    };
    dialogs.AnswerPrintDialog(true, toFile);
    dialogs.AnswerSaveFile(pdf.string());
    window.bbPrintClick();
    // The save dialog is the last one recorded, after the print dialog. The reference is read
    // before another dialog is opened.
    const FileDialogOptions& asked = dialogs.Last().File;
    EXPECT_EQ(asked.FileName, "zuv.pdf");
    EXPECT_EQ(asked.Filter, "PDF-állomány (*.pdf)|*.pdf|A nyomtató kimenete (*.prn)|*.prn");
    EXPECT_EQ(asked.DefaultExt, "pdf");
    EXPECT_EQ(asked.InitialDir, DialogStartFolder());
    EXPECT_TRUE(asked.OverwritePrompt);
    EXPECT_EQ(PdfPages(pdf), 1);
    if (testsupport::PdfTextReadable) {
        // The footer keeps the page's number in the whole listing: the single page printed says 2,
        // not 1.
        EXPECT_EQ(FooterPages(pdf), std::vector<int>{2});
    }
    // The dialog's printer keeps its choice for the next time.
    EXPECT_EQ(window.Printer->outputFileName(), "FILE:");

    // No file chosen: nothing printed.
    std::filesystem::remove(pdf);
    dialogs.AnswerPrintDialog(true, toFile);
    dialogs.AnswerSaveFile(std::nullopt);
    window.bbPrintClick();
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(ListingWindow, WithoutAPrinterItSaysSoAndOffersAPdfFile) {
    ThreePages();
    const std::filesystem::path pdf = dir / "lista.pdf";
    dialogs.AnswerNoPrinter();
    dialogs.AnswerMessage(mrYes);
    dialogs.AnswerSaveFile(pdf.string());
    window.bbPrintClick();
    const std::vector<RecordedDialog>& log = dialogs.Log();
    // Guards the index below: with fewer than two entries, size() - 2 would wrap around, as it is
    // unsigned.
    ASSERT_GE(log.size(), 2u);
    // The save dialog is the last entry, so the question asked before it is the one before the
    // last.
    const RecordedDialog& question = log[log.size() - 2];
    EXPECT_EQ(question.Text, "Nincs telepített nyomtató.\r\nKívánja a listát PDF-állományba nyomtatni?");
    EXPECT_EQ(question.Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(question.Buttons,
              (std::vector<DialogButton>{{TMsgDlgBtn::mbYes, "Igen"}, {TMsgDlgBtn::mbNo, "Nem"}}));
    EXPECT_EQ(dialogs.Last().File.Filter, "PDF-állomány (*.pdf)|*.pdf");
    EXPECT_EQ(dialogs.Last().File.InitialDir, DialogStartFolder());
    EXPECT_EQ(PdfPages(pdf), 3);

    // "Nem": nothing more is asked, nothing printed.
    std::filesystem::remove(pdf);
    dialogs.AnswerNoPrinter();
    dialogs.AnswerMessage(mrNo);
    window.bbPrintClick();
    // The question itself is the last entry, so no save dialog followed it.
    EXPECT_EQ(dialogs.Last().kind, RecordedDialog::Kind::Message);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(ListingWindow, TheProgressWindowCountsThePagesPrinted) {
    const std::filesystem::path pdf = dir / "lista.pdf";
    std::pair<int, int> during;
    int maximum = 0;
    dialogs.ExpectWindow("frmPrint", [&](QDialog& w) {
        PrintTo(pdf, [](QPrinter& p) {
            p.setPrintRange(QPrinter::PageRange);
            // Pages 11 to 40 are 30 pages. The progress counts within the chosen range, so its
            // total and maximum are 30, not the page count of the whole listing.
            p.setFromTo(11, 40);
        });
        WhilePrinting(w, [&](QProgressDialog& progress) {
            during = ProgressPages(progress.labelText());
            maximum = progress.maximum();
        });
        Click(w, "bbPrint");
        Click(w, "bbKilepes");
    });
    window.ShowStatusListing(ManyPages());
    EXPECT_EQ(PdfPages(pdf), 30);
    EXPECT_EQ(during.second, 30);
    EXPECT_EQ(maximum, 30);
    EXPECT_GE(during.first, 1);
    EXPECT_LT(during.first, 30);
}

TEST_F(ListingWindow, MegseStopsThePrintJobAndSaysSo) {
    const std::filesystem::path pdf = dir / "lista.pdf";
    {
        // An earlier file at the target path shows whether a stopped job touches it.
        std::ofstream old(pdf);
        old << "régi";
    }
    std::pair<int, int> stopped;
    dialogs.ExpectWindow("frmPrint", [&](QDialog& w) {
        PrintTo(pdf);
        WhilePrinting(w, [&](QProgressDialog& progress) {
            stopped = ProgressPages(progress.labelText());
            EXPECT_EQ(progress.findChild<QPushButton*>()->text(), "Mégse");
            // The click comes while the job is running, so the job finds the request at its next
            // step and stops before the last page.
            progress.findChild<QPushButton*>()->click();
        });
        // The message about the stop appears before the print click returns, so its answer must be
        // ready beforehand.
        dialogs.AnswerMessage(mrOk);
        Click(w, "bbPrint");
        EXPECT_EQ(dialogs.Last().Text, "A nyomtatás megszakítva.");
        EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtInformation);
        EXPECT_TRUE(w.isVisible());
        // The aborted job wrote nothing: the old file stays, and no temporary is left.
        EXPECT_EQ(ReadBytes(pdf), "régi");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

        // A new print goes to the end.
        PrintTo(pdf);
        Click(w, "bbPrint");
        Click(w, "bbKilepes");
    });
    window.ShowStatusListing(ManyPages());
    EXPECT_LT(stopped.first, stopped.second);
    // The second job runs to its end, and its page count equals the total that the stopped job had
    // announced.
    EXPECT_EQ(PdfPages(pdf), stopped.second);
}

TEST_F(ListingWindow, APrinterErrorIsShownAndTheWindowStaysOpen) {
    dialogs.ExpectWindow("frmPrint", [&](QDialog& w) {
        // The folder "nincs" is never created, so the output file cannot be created either.
        PrintTo(dir / "nincs" / "lista.pdf");
        dialogs.AnswerMessage(mrOk);
        Click(w, "bbPrint");
        EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtError);
        // rfind with position 0 looks only at the start of the text, so this is a test for a
        // prefix; whatever follows the path in the message is left open.
        EXPECT_EQ(dialogs.Last().Text.rfind(
                      "Nem hozható létre a fájl: " + (dir / "nincs" / "lista.pdf").string(), 0),
                  0u)
            << dialogs.Last().Text;
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(window.Lines(), listing);
        Click(w, "bbKilepes");
    });
    document.ShowStatusListing();
}

TEST_F(ListingWindow, SavesAsWindows1250WithCrLfProposingZuvTxtEachTime) {
    window.SetLines(listing);
    const std::filesystem::path file = dir / "lista.txt";
    {
        std::ofstream old(file);
        // The old content is much longer than the listing, so a save that did not cut the file
        // would leave some of the x characters at its end.
        old << "régi tartalom, hosszabb is mint a lista lehetne" << std::string(20000, 'x');
    }
    // The second round shows that the proposed name and folder are the same again, although a
    // different file was chosen in the first.
    for (int i = 0; i < 2; ++i) {
        dialogs.AnswerSaveFile(file.string());
        window.bbSaveClick();
        const FileDialogOptions& asked = dialogs.Last().File;
        EXPECT_EQ(asked.FileName, "zuv.txt");
        EXPECT_EQ(asked.InitialDir, ProgramFolder());
        EXPECT_EQ(asked.Filter, "");
        EXPECT_EQ(asked.DefaultExt, "");
        EXPECT_FALSE(asked.OverwritePrompt);
    }
    const std::string bytes = ReadBytes(file);
    EXPECT_EQ(bytes, ListingFileBytes(listing));
    // The literal is split because a hex escape takes in all hex digits that follow: "\xE1cs"
    // would read the c as part of the number, and so would the d after \xD6. The n after \xF6 is
    // no hex digit and needs no split.
    EXPECT_NE(bytes.find("Kov\xE1"
                         "cs \xD6"
                         "d\xF6n 3\r\n"),
              std::string::npos);

    dialogs.AnswerSaveFile(std::nullopt);
    window.bbSaveClick();
    // With no file chosen, the file saved before keeps its bytes.
    EXPECT_EQ(ReadBytes(file), bytes);
}

// Characters that the file cannot hold are written as "?" and said once after the save, as a warning that
// names the first doctor whose lines hold one; lines that are no report's listing name no doctor.
TEST_F(ListingWindow, SavingCharactersTheFileCannotHoldWarnsOnceNamingTheFirstDoctor) {
    TEUSM& eus = document.Szolgaltato();
    // Of this name only 王 is missing from Windows-1250; á and É are in it. With the ŀ of the next
    // doctor's exam code this makes the 2 characters of the warning, and the doctor named is
    // 10002, the earlier of the two.
    eus.Orvosok.Items(2)->Nev = "Wáng 王 Éva";
    eus.Orvosok.Items(3)->Szakvizsgak.Items(0)->MOKKod = "ŀ1";
    const std::filesystem::path file = dir / "zuv.txt";
    const std::string counted =
        "A mentett listában 2 olyan karakter van, amelyet a fájl Windows-1250 kódlapja "
        "nem tud ábrázolni: ezek helyén „?” áll.";
    dialogs.ExpectWindow("frmPrint", [&](QDialog& w) {
        dialogs.AnswerSaveFile(file.string());
        dialogs.AnswerMessage(mrOk);
        Click(w, "bbSave");
        EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(dialogs.Last().Text,
                  counted +
                      " Az első ilyen karakter a(z) „10002” kódú orvos (Wáng 王 Éva) adatai között van.");
        EXPECT_EQ(dialogs.Last().Buttons, (std::vector<DialogButton>{{TMsgDlgBtn::mbOK, "Ok"}}));
        EXPECT_TRUE(w.isVisible());
        Click(w, "bbKilepes");
    });
    document.ShowStatusListing();
    // The accented letters become single bytes and the Chinese character a single question mark,
    // not one for each of its UTF-8 bytes.
    EXPECT_NE(ReadBytes(file).find("Orvos neve: W\xE1ng ? \xC9va\r\n"), std::string::npos);

    // The same lines as before, but given as plain text and not through the document: the count
    // stays 2 and the sentence naming the doctor is absent.
    TStrings lines;
    eus.WriteStatus(lines);
    window.SetLines(lines);
    dialogs.AnswerSaveFile(file.string());
    dialogs.AnswerMessage(mrOk);
    window.bbSaveClick();
    EXPECT_EQ(dialogs.Last().Text, counted);
}

TEST_F(ListingWindow, AFileErrorIsShownAndTheWindowStaysOpen) {
    const std::filesystem::path file = dir / "nincs" / "zuv.txt";
    dialogs.ExpectWindow("frmPrint", [&](QDialog& w) {
        dialogs.AnswerSaveFile(file.string());
        dialogs.AnswerMessage(mrOk);
        Click(w, "bbSave");
        EXPECT_EQ(dialogs.Last().Type, TMsgDlgType::mtError);
        // Only the path is looked for in the message, so the rest of its wording is not fixed
        // here.
        EXPECT_NE(dialogs.Last().Text.find(file.string()), std::string::npos) << dialogs.Last().Text;
        EXPECT_TRUE(w.isVisible());
        Click(w, "bbKilepes");
    });
    document.ShowStatusListing();
    // The failed save creates neither the missing folder nor the file.
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
