/*
 * Runs the dialog that edits one doctor's data, with a tree editor between a thin top strip and
 * the button strip. Prepare comes before showing: it stores the options and builds a fresh editor
 * for the doctor. The first activation after each showing sets the focus, opens the groups if
 * asked and reports the period error. OK closes the dialog if the editor validates and stores;
 * closing by either button ends in done, which destroys the editor.
 */
#include "editor/Orvos.h"

#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

#include "gui/EditorPictures.h"
#include "gui/QtConvert.h"
#include "editor/ItemV.h"
#include "editor/OrvosV.h"
#include "model/ORVM.h"
#include "model/Utils.h"
#include "platform/Dialogs.h"

TfrmOrvos* frmOrvos = nullptr;

namespace {

// The size the window opens with; the buttons keep their distance from the right edge it gives them.
constexpr int DesignWidth = 651;
constexpr int DesignHeight = 466;
constexpr int TopHeight = 10;
constexpr int BottomHeight = 41;
constexpr int OkLeft = 459;
constexpr int CancelLeft = 553;
constexpr int ButtonWidth = 75;

TEditorPictures MainWindowPictures() {
    return {EditorPicture(TEditorPicture::iExpand), EditorPicture(TEditorPicture::iCollapse),
            EditorPicture(TEditorPicture::iEmpty), EditorPicture(TEditorPicture::iAdd),
            EditorPicture(TEditorPicture::iRemove)};
}

QFrame* Panel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::NoFrame);
    return panel;
}

} // namespace

TfrmOrvos::TfrmOrvos(QWidget* parent) : QDialog(parent) {
    qtconv::InitResources();
    setObjectName("frmOrvos");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(520, 400);

    pTop = Panel(this, "pTop");
    pMain = Panel(this, "pMain");
    pBottom = Panel(this, "pBottom");
    pBottom->setFrameStyle(QFrame::Box | QFrame::Sunken); // raised inner, lowered outer bevel

    bbOk = new QPushButton(QStringLiteral("OK"), pBottom);
    bbOk->setObjectName("bbOk");
    bbOk->setGeometry(OkLeft, 8, ButtonWidth, 25);
    bbOk->setIcon(QIcon(QStringLiteral(":/pictures/ok.png")));
    bbOk->setDefault(true);
    connect(bbOk, &QPushButton::clicked, this, &TfrmOrvos::bbOkClick);

    bbCancel = new QPushButton(QStringLiteral("Mégsem"), pBottom);
    bbCancel->setObjectName("bbCancel");
    bbCancel->setGeometry(CancelLeft, 8, ButtonWidth, 25);
    bbCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(DesignWidth, DesignHeight);
    // Qt holds back the resize event of a window that is not shown yet, so the first alignment is
    // done by hand.
    AlignControls(DesignWidth, DesignHeight);
    if (const QScreen* screen = this->screen())
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
    frmOrvos = this;
}

TfrmOrvos::~TfrmOrvos() {
    Editor.reset();
    // Another dialog may have taken over the global pointer since; it is cleared only if it still
    // points here.
    if (frmOrvos == this) frmOrvos = nullptr;
}

void TfrmOrvos::Prepare(TORVM& doctor, bool errorMode, TDateTime period, bool openAll) {
    // Only the address is kept, so the doctor has to outlive the editing.
    Doctor = &doctor;
    ErrorMode = errorMode;
    Period = period;
    OpenAll = openAll;

    const std::string month = DateToText(".", period).substr(0, 7);
    if (!doctor.Nev.empty())
        setWindowTitle(qtconv::Q("Orvos adatai: " + doctor.Nev.str() + "(" + month + ")"));
    else
        setWindowTitle(qtconv::Q("Orvos adatai (" + month + ")"));

    // The old editor is destroyed before the new one is created, so the two never share pMain.
    Editor.reset();
    Editor = std::make_unique<TOrvosV>(*this, doctor, MainWindowPictures(), pMain);
    Editor->SetPeriodCheck(true, period);
    Editor->setGeometry(pMain->rect());
    Editor->show();
    // Build comes last, when the period settings and the final width are in place for the rows.
    Editor->Build();
}

void TfrmOrvos::FormActivate() {
    if (!Editor || !Editor->RootView()) return;
    TItemV& root = *Editor->RootView();
    if (QWidget* first = root.FirstControl()) first->setFocus(Qt::ActiveWindowFocusReason);
    if (OpenAll) root.ExpandAll();
    if (ErrorMode) {
        // Consumed before the search: its message box reactivates the window.
        ErrorMode = false;
        Editor->ShowPeriodError(Period);
    }
}

void TfrmOrvos::FormClose() {
    Editor.reset();
}

void TfrmOrvos::bbOkClick() {
    // If validation refuses, the dialog stays open and the edits remain in the editor.
    if (Editor && Editor->ValidateAndStore()) done(mrOk);
}

void TfrmOrvos::done(int result) {
    // OK and Cancel both come through here, as reject calls done. The editor is freed after the
    // base call, so handlers run directly by the finished signal still find it.
    QDialog::done(result);
    FormClose();
}

bool TfrmOrvos::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !activated_) {
        // Set before the call: a message box opened by FormActivate gives the activation back on
        // closing, which would otherwise run it again.
        activated_ = true;
        FormActivate();
    }
    return QDialog::event(e);
}

void TfrmOrvos::showEvent(QShowEvent* e) {
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // must not repeat the opening steps; a show from the program does.
    if (!e->spontaneous()) activated_ = false;
    QDialog::showEvent(e);
}

void TfrmOrvos::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    AlignControls(e->size().width(), e->size().height());
}

void TfrmOrvos::AlignControls(int w, int h) {
    pTop->setGeometry(0, 0, w, TopHeight);
    pBottom->setGeometry(0, h - BottomHeight, w, BottomHeight);
    pMain->setGeometry(0, TopHeight, w, std::max(0, h - TopHeight - BottomHeight));
    // The buttons keep their distance from the right edge: at a width of 751, OK stands at 751 -
    // (651 - 459) = 559 and Cancel at 751 - (651 - 553) = 653.
    bbOk->move(w - (DesignWidth - OkLeft), bbOk->y());
    bbCancel->move(w - (DesignWidth - CancelLeft), bbCancel->y());
    if (Editor) Editor->setGeometry(pMain->rect());
}
