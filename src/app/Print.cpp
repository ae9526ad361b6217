#include "app/Print.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <exception>

#include "gui/GuiDialogs.h"
#include "gui/LayoutScale.h"
#include "gui/QtConvert.h"
#include "gui/QtPrinterDevice.h"
#include "gui/StartFolder.h"
#include "listing/ListingFile.h"
#include "listing/PrintStrings.h"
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

} // namespace

TfrmPrint::TfrmPrint(QWidget* parent) : QDialog(parent), Printer(std::make_unique<QPrinter>()) {
    qtconv::InitResources();
    setObjectName("frmPrint");
    setWindowTitle(QStringLiteral("Állapot nyomtatása"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    scale_ = TLayoutScale::ForFont(font());
    const TLayoutScale& s = scale_;
    setMinimumSize(s.Size(DesignWidth, DesignHeight));

    memo = new QPlainTextEdit(this);
    memo->setObjectName("memo");
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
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

void TfrmPrint::SetLines(const TStrings& lines) {
    lines_ = lines;
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        text.append(qtconv::Q(line));
    memo->setPlainText(text.join(QLatin1Char('\n')));
}

void TfrmPrint::ShowStatusListing(const TStrings& lines) {
    SetLines(lines);
    GuiDialogs().ExecModal(*this);
}

void TfrmPrint::bbPrintClick() {
    if (!GuiDialogs().ExecPrintDialog(*Printer)) return;
    try {
        QtPrinterDevice device(*Printer);
        const platform::PrinterFont font = PrinterFontOf(memo->font());
        PrintString(device, lines_, &font, false, 0.75f, 0.5f, 0.75f, 1.0f, 6.0f, PrintPageHeader,
                    PrintPageFooter);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TfrmPrint::bbSaveClick() {
    SaveDialog.FileName = "zuv.txt";
    SaveDialog.InitialDir = DialogStartFolder();
    const std::optional<std::string> chosen = Dialogs().SaveFileName(SaveDialog);
    if (!chosen) return;
    try {
        WriteListingFile(*chosen, lines_);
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
