#include "editor/doctor/Orvos.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

#include "editor/EditorSupport.h"
#include "editor/ItemV.h"
#include "editor/doctor/OrvosV.h"
#include "formats/XmlReport.h"
#include "gui/EditorPictures.h"
#include "gui/Help.h"
#include "gui/LayoutScale.h"
#include "gui/QtConvert.h"
#include "model/ORVM.h"
#include "model/Utils.h"
#include "platform/Dialogs.h"

namespace {

// The size the window opens with, in design pixels; the buttons keep their distance from the right edge
// it gives them.
constexpr int DesignWidth = 651;
constexpr int DesignHeight = 466;
constexpr int TopHeight = 10;
constexpr int BottomHeight = 41;
constexpr int OkLeft = 459;
constexpr int CancelLeft = 553;
constexpr int ButtonWidth = 75;
constexpr int ButtonTop = 8;
constexpr int ButtonHeight = 25;
constexpr int MinWidth = 520;
constexpr int MinHeight = 400;

TEditorPictures MainWindowPictures() {
    return {EditorPicture(TEditorPicture::iExpand), EditorPicture(TEditorPicture::iCollapse),
            EditorPicture(TEditorPicture::iEmpty), EditorPicture(TEditorPicture::iAdd),
            EditorPicture(TEditorPicture::iRemove)};
}

// The parent passed in owns the panel, so nothing here deletes it.
QFrame* Panel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::NoFrame);
    return panel;
}

// The fields of `record` as `before` holds them, record by record down the tree, each record staying the
// object it is (the editor's rows refer to them): the lists are taken out, the rest assigned, the lists put
// back. Both trees have the same shape.
void RestoreFields(TUTJM& record, const TUTJM& before) {
    record = before;
}

void RestoreFields(TSZVM& record, const TSZVM& before) {
    record = before;
}

void RestoreFields(TJOAM& record, const TJOAM& before);
void RestoreFields(TSZEM& record, const TSZEM& before);
void RestoreFields(TINTM& record, const TINTM& before);

// The record's own fields from `before`, its list kept as it is.
template <class T, class Child> void AssignKeeping(T& record, const T& before, TItemList<Child> T::*list) {
    TItemList<Child> kept = std::move(record.*list);
    record = before;
    record.*list = std::move(kept);
}

template <class Child> void RestoreEach(TItemList<Child>& records, const TItemList<Child>& before) {
    for (int i = 0; i < records.NrOfItems(); ++i)
        RestoreFields(*records.Items(i), *before.Items(i));
}

void RestoreFields(TJOAM& record, const TJOAM& before) {
    AssignKeeping(record, before, &TJOAM::Utalvanyok);
    RestoreEach(record.Utalvanyok, before.Utalvanyok);
}

void RestoreFields(TSZEM& record, const TSZEM& before) {
    AssignKeeping(record, before, &TSZEM::Jogallasok);
    RestoreEach(record.Jogallasok, before.Jogallasok);
}

void RestoreFields(TINTM& record, const TINTM& before) {
    AssignKeeping(record, before, &TINTM::Egysegek);
    RestoreEach(record.Egysegek, before.Egysegek);
}

void RestoreFields(TORVM& record, const TORVM& before) {
    TItemList<TSZVM> exams = std::move(record.Szakvizsgak);
    TItemList<TINTM> relationships = std::move(record.Intezmenyek);
    record = before;
    record.Szakvizsgak = std::move(exams);
    record.Intezmenyek = std::move(relationships);
    RestoreEach(record.Szakvizsgak, before.Szakvizsgak);
    RestoreEach(record.Intezmenyek, before.Intezmenyek);
}

} // namespace

TfrmOrvos::TfrmOrvos(QWidget* parent) : QDialog(parent) {
    qtconv::InitResources();
    setObjectName("frmOrvos");
    InstallHelpKey(*this, "orvos-ablak");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const TLayoutScale& scale = EditorScale();
    setMinimumSize(scale.Size(MinWidth, MinHeight));

    pTop = Panel(this, "pTop");
    pMain = Panel(this, "pMain");
    pBottom = Panel(this, "pBottom");
    pBottom->setFrameStyle(QFrame::Box | QFrame::Sunken); // raised inner, lowered outer bevel

    bbOk = new QPushButton(QStringLiteral("OK"), pBottom);
    bbOk->setObjectName("bbOk");
    bbOk->setGeometry(scale.Rect(OkLeft, ButtonTop, ButtonWidth, ButtonHeight));
    bbOk->setIcon(QIcon(QStringLiteral(":/pictures/ok.png")));
    // OK is the default button for good: Enter anywhere in the window confirms with OK and its checks. No
    // button becomes the default by taking the focus (a focused Mégsem is clicked with Space).
    bbOk->setAutoDefault(false);
    bbOk->setDefault(true);
    connect(bbOk, &QPushButton::clicked, this, &TfrmOrvos::bbOkClick);

    bbCancel = new QPushButton(QStringLiteral("Mégsem"), pBottom);
    bbCancel->setObjectName("bbCancel");
    bbCancel->setGeometry(scale.Rect(CancelLeft, ButtonTop, ButtonWidth, ButtonHeight));
    bbCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    bbCancel->setAutoDefault(false);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(scale.Size(DesignWidth, DesignHeight));
    AlignControls(width(), height());
    PlaceCentredOnScreen(*this, size());
}

TfrmOrvos::~TfrmOrvos() {
    Editor.reset();
}

void TfrmOrvos::Prepare(TORVM& doctor, bool errorMode, TDateTime period, bool openAll,
                        const TItemM* errorRecord) {
    Doctor = &doctor;
    opened_ = RecordXml(doctor);
    discarded_ = false;
    ErrorMode = errorMode;
    Period = period;
    OpenAll = openAll;
    ErrorRecord = errorRecord;

    const std::string month = MonthText(period);
    if (!doctor.Nev.empty())
        setWindowTitle(qtconv::Q("Orvos adatai: " + doctor.Nev.str() + "(" + month + ")"));
    else
        setWindowTitle(qtconv::Q("Orvos adatai (" + month + ")"));

    Editor.reset();
    Editor = std::make_unique<TOrvosV>(*this, doctor, MainWindowPictures(), pMain);
    Editor->SetPeriodCheck(true, period);
    Editor->setGeometry(pMain->rect());
    Editor->show();
    Editor->Build();
}

// Runs once per showing, called from event. Without a built tree it does nothing, and ErrorMode
// stays set.
void TfrmOrvos::FormActivate() {
    if (!Editor || !Editor->RootView()) return;
    TItemV& root = *Editor->RootView();
    if (QWidget* first = root.FirstControl()) first->setFocus(Qt::ActiveWindowFocusReason);
    if (OpenAll) root.ExpandAll();
    if (ErrorMode) {
        // Consumed before the search: its message box reactivates the window.
        ErrorMode = false;
        Editor->ShowPeriodError(Period, ErrorRecord);
    }
}

void TfrmOrvos::FormClose() {
    Editor.reset();
}

void TfrmOrvos::bbOkClick() {
    // On failure ValidateAndStore has already reported the problem, and the window stays open with
    // the typed values.
    if (Editor && Editor->ValidateAndStore()) done(mrOk);
}

void TfrmOrvos::done(int result) {
    qApp->removeEventFilter(this);
    QDialog::done(result);
    FormClose();
    // What was typed is stored or given up now.
    emit Typed();
}

bool TfrmOrvos::HasChanges() const {
    if (!Editor || Doctor == nullptr || Editor->RootView() == nullptr) return false;
    // What acts on the records at once (rows added or deleted, a closed group's rows) shows in the doctor;
    // what is typed into open rows, in their controls.
    return RecordXml(*Doctor) != opened_ || Editor->RootView()->Edited();
}

std::unique_ptr<TORVM> TfrmOrvos::TypedDoctor() const {
    if (!Editor || Doctor == nullptr || Editor->RootView() == nullptr) return nullptr;
    // The rows store into the records they show: stored, copied, and the records given back what they held.
    const std::unique_ptr<TORVM> before = TItemM::CloneOf(*Doctor);
    Editor->StoreAll();
    std::unique_ptr<TORVM> typed = TItemM::CloneOf(*Doctor);
    RestoreFields(*Doctor, *before);
    return typed;
}

void TfrmOrvos::reject() {
    if (HasChanges()) {
        if (CaptionedMessageDlg("Elveti a módosításokat?", TMsgDlgType::mtConfirmation,
                                {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Igen", "Nem"},
                                TMsgDlgBtn::mbNo) != mrYes)
            return;
        discarded_ = true;
    }
    QDialog::reject();
}

bool TfrmOrvos::eventFilter(QObject* watched, QEvent* e) {
    // The window is modal: whatever the user types, clicks or scrolls while it is shown is its editing.
    // Told once the event has done its work, at most once at a time.
    const QEvent::Type type = e->type();
    if ((type == QEvent::KeyPress || type == QEvent::MouseButtonRelease || type == QEvent::Wheel) &&
        watched->isWidgetType() && isVisible() && !typedQueued_) {
        typedQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                typedQueued_ = false;
                emit Typed();
            },
            Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, e);
}

void TfrmOrvos::keyPressEvent(QKeyEvent* e) {
    // Enter on the focused Mégsem presses it, as on every desktop; anywhere else Enter is OK.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focusWidget() == bbCancel) {
        bbCancel->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmOrvos::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !activated_) {
        // Set before the call, because a message box opened by FormActivate can bring another
        // WindowActivate while the first is still being handled. Later activations leave the
        // user's focus where it was.
        activated_ = true;
        FormActivate();
    }
    return QDialog::event(e);
}

void TfrmOrvos::showEvent(QShowEvent* e) {
    if (!e->spontaneous()) {
        qApp->installEventFilter(this);
        activated_ = false;
        bbCancel->setDefault(false);
        bbOk->setDefault(true);
    }
    QDialog::showEvent(e);
}

void TfrmOrvos::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    AlignControls(e->size().width(), e->size().height());
}

bool TfrmOrvos::focusNextPrevChild(bool next) {
    // From the buttons, Tab goes on to the editor's first control (Shift+Tab from OK to its last); inside
    // the editor its own order applies.
    QWidget* focus = focusWidget();
    if (Editor && (focus == (next ? bbCancel : bbOk)))
        if (QWidget* stop = Editor->TabStop(next)) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            Editor->ScrollInView(stop);
            return true;
        }
    // Also reached when the editor offers no tab stop; Qt's own focus chain then applies.
    return QDialog::focusNextPrevChild(next);
}

// The buttons keep their design distance from the right edge: 651 - 459 = 192 for OK and 651 - 553
// = 98 for Cancel. At scale 1 a width of 700 puts them at 508 and 602. A height of 466 leaves 466
// - 10 - 41 = 415 for pMain, and the max keeps that from going negative in a very low window.
void TfrmOrvos::AlignControls(int w, int h) {
    const TLayoutScale& scale = EditorScale();
    const int top = scale.Y(TopHeight);
    const int bottom = scale.Y(BottomHeight);
    pTop->setGeometry(0, 0, w, top);
    pBottom->setGeometry(0, h - bottom, w, bottom);
    pMain->setGeometry(0, top, w, std::max(0, h - top - bottom));
    bbOk->move(w - scale.X(DesignWidth - OkLeft), bbOk->y());
    bbCancel->move(w - scale.X(DesignWidth - CancelLeft), bbCancel->y());
    if (Editor) Editor->setGeometry(pMain->rect());
}
