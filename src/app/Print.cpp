/*
 * Shows a status listing in a modal window and lets the user print it or save it as a text file. A
 * listing is put into memo first, then ShowFilled runs the window and empties memo once it closes.
 * Printing goes from the button to PrintWithDialog, which settles the printer or file to print to,
 * and on to PrintListingPages, which runs the job in short steps under a progress window. Events
 * are handled between those steps, so printing_ keeps the window from closing or starting a second
 * job meanwhile. The two printing functions take the window, font and listing as arguments and use
 * no state of the dialog.
 */
#include "app/Print.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <chrono>
#include <climits>
#include <exception>

#include "gui/GuiDialogs.h"
#include "gui/Help.h"
#include "gui/LayoutScale.h"
#include "gui/ListingView.h"
#include "gui/QtConvert.h"
#include "gui/QtPrinterDevice.h"
#include "gui/StartFolder.h"
#include "listing/ListingFile.h"
#include "listing/PrintStrings.h"
#include "model/EUSM.h"
#include "model/Utils.h"

namespace {

constexpr int DesignWidth = 400;
constexpr int DesignHeight = 400;
constexpr int BottomHeight = 41;
// 400 - 304 - 75 = 21 design units; 304 and 75 are the left and width bbKilepes gets in the
// constructor, so they must change together.
constexpr int CloseRight = DesignWidth - 304 - 75; // bbKilepes keeps its distance from the right edge

QPushButton* PictureTextButton(const TLayoutScale& scale, QWidget* parent, const char* name,
                               const char* picture, const QString& caption, int left, int top, int width,
                               int height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(scale.Rect(left, top, width, height));
    button->setIcon(QIcon(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(picture))));
    button->setIconSize(QSize(16, 16));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    button->setAutoDefault(false);
    return button;
}

void ShowError(const std::exception& e) {
    CaptionedMessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, {"Ok"});
}

// A print job runs in steps of at most this many pages and this long; between them the program handles
// its events (the progress window, its "Mégse", repainting).
constexpr int PagesPerStep = 20;
constexpr std::chrono::milliseconds StepTime(50);

} // namespace

TfrmPrint::TfrmPrint(QWidget* parent) : QDialog(parent), Printer(std::make_unique<QPrinter>()) {
    qtconv::InitResources();
    setObjectName("frmPrint");
    setWindowTitle(QStringLiteral("Állapot nyomtatása"));
    InstallHelpKey(*this, "allapotlista");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Taken before the first control is made: every size and position below goes through this
    // scale.
    scale_ = TLayoutScale::ForFont(font());
    const TLayoutScale& s = scale_;
    setMinimumSize(s.Size(DesignWidth, DesignHeight));

    memo = new ListingView(this);
    memo->setObjectName("memo");
    memo->setAccessibleName(QStringLiteral("Állapotlista"));
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    pAlso = new QFrame(this);
    pAlso->setObjectName("pAlso");
    pAlso->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bbPrint = PictureTextButton(s, pAlso, "bbPrint", "print", QStringLiteral("Nyomtatás"), 15, 10, 91, 25);
    bbSave = PictureTextButton(s, pAlso, "bbSave", "save", QStringLiteral("Mentés"), 115, 10, 106, 25);
    bbSave->setToolTip(QStringLiteral("Az eddigi változások azonnali mentése"));
    bbKilepes = PictureTextButton(s, pAlso, "bbKilepes", "exit", QStringLiteral("Bezárás"), 304, 10, 75, 25);
    connect(bbPrint, &QPushButton::clicked, this, &TfrmPrint::bbPrintClick);
    connect(bbSave, &QPushButton::clicked, this, &TfrmPrint::bbSaveClick);
    connect(bbKilepes, &QPushButton::clicked, this, &QDialog::reject);

    resize(s.Size(DesignWidth, DesignHeight));
    // Qt holds back the resize event of a window not yet shown, so the controls are laid out here
    // by hand; memo, pAlso and bbKilepes must exist by now.
    AlignControls(width(), height());
    PlaceCentredOnScreen(*this, size());
}

TfrmPrint::~TfrmPrint() = default;

const ListingText& TfrmPrint::Listing() const {
    return memo->Listing();
}

void TfrmPrint::SetLines(const TStrings& lines) {
    memo->SetListing(ListingText(lines));
}

// provider_ is set only while the window is open, for the warning bbSaveClick may give, and is
// cleared at once so that no pointer outlives the caller's record. The overload taking plain lines
// leaves it null.
void TfrmPrint::ShowStatusListing(const TEUSM& provider) {
    memo->SetListing(StatusListingText(provider));
    provider_ = &provider;
    ShowFilled();
    provider_ = nullptr;
}

void TfrmPrint::ShowStatusListing(const TStrings& lines) {
    SetLines(lines);
    ShowFilled();
}

void TfrmPrint::ShowFilled() {
    memo->setFocus();
    GuiDialogs().ExecModal(*this);
    memo->Clear();
}

QString TfrmPrint::ProgressText(int page, int pages) {
    return QStringLiteral("Nyomtatás… %1. oldal / %2").arg(page).arg(pages);
}

// Escape, the title bar's close button and bbKilepes all arrive here. While a job runs they are
// ignored, since the job reads its lines from memo and its progress window stands over this one.
void TfrmPrint::reject() {
    if (!printing_) QDialog::reject();
}

namespace {

constexpr char NoPrinterText[] = "Nincs telepített nyomtató.\r\nKívánja a listát PDF-állományba nyomtatni?";

// The file the program asks for itself to print into: with no printer a PDF file; where Windows' print
// dialog chose its "print to file", a PDF file or the printer's own output.
FileDialogOptions PrintFileDialog(bool printerOutput) {
    FileDialogOptions options;
    options.Title = "Nyomtatás állományba";
    // The printer's own format is offered only when a printer was chosen; without one only Qt's
    // PDF can be written.
    options.Filter = printerOutput ? "PDF-állomány (*.pdf)|*.pdf|A nyomtató kimenete (*.prn)|*.prn"
                                   : "PDF-állomány (*.pdf)|*.pdf";
    options.DefaultExt = "pdf";
    options.InitialDir = DialogStartFolder();
    options.FileName = "zuv.pdf";
    options.OverwritePrompt = true;
    return options;
}

// What Windows' print dialog leaves as the printer's output file when its "print to file" is ticked.
const QString WindowsFilePort = QStringLiteral("FILE:");

} // namespace

void TfrmPrint::bbPrintClick() {
    // The job handles events as it runs, so another click could arrive before the first has ended.
    if (printing_) return;
    // A page takes at least one line: the listing has at most as many pages as lines.
    const int lastPage = static_cast<int>(std::clamp<std::size_t>(memo->Listing().Count(), 1, INT_MAX));
    printing_ = true;
    // The listing is handed over by reference, not copied: memo must keep it unchanged until the
    // job is over. It is the same for every target, so the printer argument is not used.
    PrintWithDialog(*this, *Printer, lastPage, memo->font(),
                    [this](const QPrinter&) -> const ListingText& { return memo->Listing(); });
    printing_ = false;
}

// Three ways lead on from the dialog: a real printer prints at once; Windows' "print to file" asks
// for a file and keeps the chosen printer; no printer at all asks for a PDF file, if the user
// agrees. The lines are asked for only when the target is known, because a caller may make them to
// fit it.
void PrintWithDialog(QWidget& over, QPrinter& printer, int lastPage, const QFont& font,
                     const std::function<const ListingText&(const QPrinter& target)>& lines) {
    bool printerOutput = false;
    switch (GuiDialogs().ExecPrintDialog(printer, lastPage)) {
    case TPrintDialogResult::Cancel:
        return;
    case TPrintDialogResult::NoPrinter:
        if (CaptionedMessageDlg(NoPrinterText, TMsgDlgType::mtConfirmation,
                                {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Igen", "Nem"}) != mrYes)
            return;
        break;
    case TPrintDialogResult::Print:
        if (printer.outputFileName() != WindowsFilePort) {
            PrintListingPages(over, printer, lines(printer), font, PageSelectionOf(printer));
            return;
        }
        printerOutput = true;
        break;
    }
    const std::optional<std::string> file = Dialogs().SaveFileName(PrintFileDialog(printerOutput));
    if (!file) return;
    // A printer of its own, so that the dialog's printer keeps its settings for the next time: the page
    // and the pages chosen, a ".pdf" name Qt's PDF, any other the chosen printer's output.
    QPrinter toFile;
    // The printer is named before the file: naming a valid printer switches Qt to native output,
    // and a file name ending in ".pdf" then switches it to PDF. In the other order a PDF choice
    // would be lost.
    if (printerOutput) toFile.setPrinterName(printer.printerName());
    toFile.setOutputFileName(qtconv::Q(*file));
    toFile.setPageLayout(printer.pageLayout());
    TPageSelection selection;
    if (printerOutput) {
        selection = PageSelectionOf(printer);
        // The copies are made either by the printer or by the job, never by both. For 3 copies, a
        // target that supports them gets Copies 1 and copy count 3; one that does not gets Copies
        // 3 and copy count 1.
        selection.Copies = toFile.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
        selection.Collate = printer.collateCopies();
        toFile.setCopyCount(toFile.supportsMultipleCopies() ? printer.copyCount() : 1);
    }
    PrintListingPages(over, toFile, lines(toFile), font, selection);
}

void PrintListingPages(QWidget& over, QPrinter& printer, const ListingText& lines, const QFont& font,
                       const TPageSelection& selection) {
    bool cancelled = false;
    try {
        QtPrinterDevice device(printer);
        const platform::PrinterFont printerFont = PrinterFontOf(font);
        TPrintJob job(device, lines, &printerFont, false, 0.75f, 0.5f, 0.75f, 1.0f, 6.0f, PrintPageHeader,
                      PrintPageFooter);
        job.Select(selection);
        job.Start();
        // No sheet from a listing that has lines means the chosen pages lie outside it. An empty
        // listing goes on, which is why the counts below are held at 1 or more; a range of 0 to 0
        // would also turn Qt's bar into a busy indicator.
        if (job.SheetCount() == 0 && !lines.Empty()) {
            job.Abort();
            CaptionedMessageDlg(TfrmPrint::NothingSelectedText(job.PageCount(), selection),
                                TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, {"Ok"});
            return;
        }

        // Over the window, which it keeps from input while it is shown. It counts the pages printed.
        QProgressDialog progress(&over);
        progress.setObjectName("PrintProgress");
        progress.setWindowTitle(QStringLiteral("Nyomtatás"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setCancelButtonText(QStringLiteral("Mégse"));
        progress.setLabelText(TfrmPrint::ProgressText(1, std::max(1, job.SheetCount())));
        progress.setRange(0, std::max(1, job.SheetCount()));
        // Otherwise the window would reset and hide itself on reaching the maximum; it stays until
        // the job is finished or aborted.
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        progress.setMinimumDuration(0);
        progress.setValue(0);
        progress.show();

        for (bool more = true; more;) {
            const auto until = std::chrono::steady_clock::now() + StepTime;
            // The time is looked at before each page, so a page is never cut short and a step may
            // overrun by one. With pages of 30 ms the checks fall at 0, 30 and 60 ms, and the step
            // prints two.
            for (int pages = 0; more && pages < PagesPerStep && std::chrono::steady_clock::now() < until;
                 ++pages)
                more = job.PrintPage();
            // Sheet() may stand past the last sheet when the job is done, so the label is capped
            // at the count.
            progress.setLabelText(TfrmPrint::ProgressText(
                std::min(job.Sheet(), std::max(1, job.SheetCount())), std::max(1, job.SheetCount())));
            // While pages remain, Sheet() is the one to come: at sheet 21 the bar shows 20 done.
            progress.setValue(more ? job.Sheet() - 1 : progress.maximum());
            QCoreApplication::processEvents();
            // Also looked at after the last page, so a late "Mégse" still aborts and Finish is not
            // called.
            if (progress.wasCanceled()) {
                job.Abort();
                cancelled = true;
                break;
            }
        }
        if (!cancelled) job.Finish();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Told outside the try block, when the progress window, the job and its device are already
    // gone.
    if (cancelled)
        CaptionedMessageDlg("A nyomtatás megszakítva.", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK},
                            {"Ok"});
}

// Names the span from the lowest to the highest page asked for, gaps included: ranges 7–9 and
// 12–15 give "7–15", a single page 7 gives "7". Without ranges it names page 1.
std::string TfrmPrint::NothingSelectedText(int pages, const TPageSelection& selection) {
    int from = selection.Ranges.empty() ? 1 : selection.Ranges.front().From;
    int to = from;
    for (const TPageSelection::Range& range : selection.Ranges) {
        from = std::min(from, range.From);
        to = std::max(to, range.To);
    }
    const std::string asked =
        from == to ? std::to_string(from) : std::to_string(from) + "–" + std::to_string(to);
    return "A lista " + std::to_string(pages) + " oldalas, a kért oldalak (" + asked +
           ".) nincsenek benne; a nyomtatás elmaradt.";
}

void TfrmPrint::bbSaveClick() {
    if (suggested_.empty()) {
        SaveDialog.FileName = "zuv.txt";
        SaveDialog.InitialDir = DialogStartFolder();
    } else {
        SaveDialog.FileName = suggested_;
        // The dialog starts in the suggested file's own folder: "lists/a.txt" gives "lists/", a
        // bare name gives no folder.
        const auto slash = suggested_.find_last_of("/\\");
        SaveDialog.InitialDir = slash == std::string::npos ? std::string() : suggested_.substr(0, slash + 1);
    }
    const std::optional<std::string> chosen = Dialogs().SaveFileName(SaveDialog);
    if (!chosen) return;
    std::size_t unheld = 0;
    try {
        unheld = WriteListingTextFile(*chosen, memo->Listing());
    } catch (const std::exception& e) {
        // After a failed write there is no count to warn about, so the error is the only message.
        ShowError(e);
        return;
    }
    // The file is written all the same, with "?" in their place.
    if (unheld != 0)
        CaptionedMessageDlg(UnheldListingMessage(unheld, provider_), TMsgDlgType::mtWarning,
                            {TMsgDlgBtn::mbOK}, {"Ok"});
}

void TfrmPrint::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    AlignControls(e->size().width(), e->size().height());
}

// The button strip keeps its height at the bottom and memo takes the rest, never less than 0. At
// scale 1, a 500 by 400 window gives memo 359 in height and puts bbKilepes at 500 - 21 - 75 = 404;
// the other buttons stay at the left.
void TfrmPrint::AlignControls(int w, int h) {
    const int bottom = scale_.Y(BottomHeight);
    memo->setGeometry(0, 0, w, std::max(0, h - bottom));
    pAlso->setGeometry(0, h - bottom, w, bottom);
    bbKilepes->move(w - scale_.X(CloseRight) - bbKilepes->width(), bbKilepes->y());
}
