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
#include <exception>

#include "gui/GuiDialogs.h"
#include "gui/LayoutScale.h"
#include "gui/ListingView.h"
#include "gui/QtConvert.h"
#include "gui/QtPrinterDevice.h"
#include "gui/StartFolder.h"
#include "listing/ListingFile.h"
#include "listing/PrintStrings.h"
#include "model/EUSM.h"
#include "model/Utils.h"

TfrmPrint* frmPrint = nullptr;

namespace {

constexpr int DesignWidth = 400;
constexpr int DesignHeight = 400;
constexpr int BottomHeight = 41;
constexpr int CloseRight = DesignWidth - 304 - 75; // bbKilepes keeps its distance from the right edge

QPushButton* PictureTextButton(const TLayoutScale& scale, QWidget* parent, const char* name,
                               const char* picture, const QString& caption, int left, int top, int width,
                               int height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(scale.Rect(left, top, width, height));
    button->setIcon(QIcon(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(picture))));
    button->setIconSize(QSize(16, 16));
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
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    scale_ = TLayoutScale::ForFont(font());
    const TLayoutScale& s = scale_;
    setMinimumSize(s.Size(DesignWidth, DesignHeight));

    memo = new ListingView(this);
    memo->setObjectName("memo");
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
    AlignControls(width(), height());
    PlaceCentredOnScreen(*this, size());
    frmPrint = this;
}

TfrmPrint::~TfrmPrint() {
    if (frmPrint == this) frmPrint = nullptr;
}

const ListingText& TfrmPrint::Listing() const {
    return memo->Listing();
}

void TfrmPrint::SetLines(const TStrings& lines) {
    memo->SetListing(ListingText(lines));
}

void TfrmPrint::ShowStatusListing(const TEUSM& provider) {
    memo->SetListing(StatusListingText(provider));
    ShowFilled();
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

void TfrmPrint::reject() {
    if (!printing_) QDialog::reject();
}

void TfrmPrint::bbPrintClick() {
    if (printing_) return;
    if (!GuiDialogs().ExecPrintDialog(*Printer)) return;
    printing_ = true;
    PrintListingPages(*this, *Printer, memo->Listing(), memo->font());
    printing_ = false;
}

void PrintListingPages(QWidget& over, QPrinter& printer, const ListingText& lines, const QFont& font) {
    bool cancelled = false;
    try {
        QtPrinterDevice device(printer);
        const platform::PrinterFont printerFont = PrinterFontOf(font);
        TPrintJob job(device, lines, &printerFont, false, 0.75f, 0.5f, 0.75f, 1.0f, 6.0f, PrintPageHeader,
                      PrintPageFooter);
        job.Start();

        // Over the window, which it keeps from input while it is shown.
        QProgressDialog progress(&over);
        progress.setObjectName("PrintProgress");
        progress.setWindowTitle(QStringLiteral("Nyomtatás"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setCancelButtonText(QStringLiteral("Mégse"));
        progress.setLabelText(TfrmPrint::ProgressText(1, job.PageCount()));
        progress.setRange(0, job.PageCount());
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        progress.setMinimumDuration(0);
        progress.setValue(0);
        progress.show();

        for (bool more = true; more;) {
            const auto until = std::chrono::steady_clock::now() + StepTime;
            for (int pages = 0; more && pages < PagesPerStep && std::chrono::steady_clock::now() < until;
                 ++pages)
                more = job.PrintPage();
            progress.setLabelText(TfrmPrint::ProgressText(job.Page(), job.PageCount()));
            progress.setValue(more ? job.Page() - 1 : job.Page());
            QCoreApplication::processEvents();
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
    if (cancelled)
        CaptionedMessageDlg("A nyomtatás megszakítva.", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK},
                            {"Ok"});
}

void TfrmPrint::bbSaveClick() {
    SaveDialog.FileName = "zuv.txt";
    SaveDialog.InitialDir = DialogStartFolder();
    const std::optional<std::string> chosen = Dialogs().SaveFileName(SaveDialog);
    if (!chosen) return;
    try {
        WriteListingTextFile(*chosen, memo->Listing());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TfrmPrint::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    AlignControls(e->size().width(), e->size().height());
}

void TfrmPrint::AlignControls(int w, int h) {
    const int bottom = scale_.Y(BottomHeight);
    memo->setGeometry(0, 0, w, std::max(0, h - bottom));
    pAlso->setGeometry(0, h - bottom, w, bottom);
    bbKilepes->move(w - scale_.X(CloseRight) - bbKilepes->width(), bbKilepes->y());
}
