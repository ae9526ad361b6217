#include "app/Main.h"

#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimeZone>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

#include "app/About.h"
#include "app/DoctorGrid.h"
#include "app/Info.h"
#include "app/Print.h"
#include "app/ProblemList.h"
#include "app/Recovery.h"
#include "editor/DatePicker.h"
#include "editor/doctor/Orvos.h"
#include "gui/EditorPictures.h"
#include "gui/GuiDialogs.h"
#include "gui/Hints.h"
#include "gui/LayoutScale.h"
#include "gui/QtConvert.h"
#include "gui/StartFolder.h"
#include "model/ORVM.h"
#include "model/ProblemWalk.h"
#include "model/Utils.h"
#include "platform/System.h"

using qtconv::Q;

TfrmMain* frmMain = nullptr;

namespace {

// The size the window opens with and never goes below; every position below is given for it.
constexpr int DesignWidth = 450;
constexpr int DesignHeight = 376;
constexpr int TopHeight = 61;
constexpr int HeaderHeight = 32;
constexpr int SearchHeight = 26; // the search field over the doctor area
constexpr int BottomHeight = 41;
constexpr int ButtonsWidth = 98;
constexpr int DoctorAreaHeight = DesignHeight - TopHeight - HeaderHeight - SearchHeight - BottomHeight;
const QKeySequence SaveAsKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
const QKeySequence CheckKeys(Qt::Key_F9);
const QKeySequence NextMonthKeys(Qt::CTRL | Qt::Key_M);
const QKeySequence ProblemListKeys(Qt::SHIFT | Qt::Key_F9);
const QKeySequence ChangesKeys(Qt::CTRL | Qt::Key_D);
const QKeySequence NewDoctorKeys(Qt::Key_Insert);
const QKeySequence SearchKeys(Qt::CTRL | Qt::Key_F);

QFrame* Panel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::NoFrame);
    return panel;
}

// The window's layout scale: the font's ratio to the design font, widened so that the captions of the
// header and the status bar stand whole before the controls that follow them.
TLayoutScale MainScale(const QFont& font) {
    TLayoutScale scale = TLayoutScale::ForFont(font);
    const std::pair<const char*, int> captions[] = {
        {"UKA kód:", 65 - 10}, {"Időszak:", 211 - 160}, {"Keresés:", 65 - 10}, {"Állomány:", 92 - 42}};
    for (const auto& [caption, room] : captions) {
        QLabel sample(QString::fromUtf8(caption));
        sample.setFont(font);
        sample.adjustSize();
        scale.FitText(sample, room);
    }
    QDateTimeEdit period;
    period.setFont(font);
    period.setDisplayFormat(QStringLiteral("yyyy.MM."));
    period.setCalendarPopup(true);
    period.setDate(QDate(2088, 8, 28));
    period.resize(75, 20);
    scale.FitText(period, 75);
    return scale;
}

template <class W>
W* Place(const TLayoutScale& scale, W* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(name);
    control->setGeometry(scale.Rect(left, top, width, height));
    return control;
}

QLabel* Label(const TLayoutScale& scale, QWidget* parent, const char* name, const QString& caption, int left,
              int top) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->move(scale.X(left), scale.Y(top));
    label->adjustSize();
    return label;
}

QToolButton* PictureButton(const TLayoutScale& scale, QWidget* parent, const char* name, const char* picture,
                           const QString& hint, int left, int top, int width, int height, int pictureSize) {
    auto* button = Place(scale, new QToolButton(parent), name, left, top, width, height);
    button->setIcon(QIcon(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(picture))));
    button->setIconSize(QSize(pictureSize, pictureSize));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty()) button->setToolTip(hint);
    return button;
}

// The button's command also on these keys; its hint keeps its own text as the first line and names the
// keys on a second one.
void GiveKeys(QAbstractButton* button, const QKeySequence& keys) {
    button->setShortcut(keys);
    button->setToolTip(HintWithKeys(button->toolTip(), keys.toString(QKeySequence::PortableText)));
}

QPushButton* PictureTextButton(const TLayoutScale& scale, QWidget* parent, const char* name,
                               const char* picture, const QString& caption, int left, int top, int width,
                               int height) {
    auto* button = Place(scale, new QPushButton(caption, parent), name, left, top, width, height);
    button->setIcon(QIcon(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(picture))));
    button->setIconSize(QSize(16, 16));
    return button;
}

QLabel* Picture(QWidget* parent, const char* name, TEditorPicture which, int left) {
    const QPixmap& pixmap = EditorPicture(which);
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    image->setGeometry(left, 0, pixmap.width(), pixmap.height());
    image->setPixmap(pixmap);
    return image;
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    qtconv::InitResources();
    setObjectName("frmMain");
    setWindowTitle(QStringLiteral("ZUV - Kelvora"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/zuv.png")));
    scale_ = MainScale(font());
    const TLayoutScale& s = scale_;
    setMinimumSize(s.Size(DesignWidth, DesignHeight));
    auto* client = new QWidget(this);
    client->setObjectName("client");
    setCentralWidget(client);

    pTop = Panel(client, "pTop");
    sbNew = PictureButton(s, pTop, "sbNew", "new", QStringLiteral("Új állomány"), 8, 2, 45, 55, 32);
    sbLoad =
        PictureButton(s, pTop, "sbLoad", "load", QStringLiteral("Állomány betöltése"), 60, 2, 65, 55, 32);
    sbSave = PictureButton(s, pTop, "sbSave", "save", QStringLiteral("Állomány mentése"), 132, 2, 65, 55, 32);
    sbSaveAs = PictureButton(s, pTop, "sbSaveAs", "saveas", QStringLiteral("Állomány mentése más néven"), 204,
                             2, 65, 55, 32);
    sbCheck = PictureButton(s, pTop, "sbCheck", "check", QStringLiteral("Ellenőrzés"), 295, 2, 65, 55, 32);
    sbPrint = PictureButton(s, pTop, "sbPrint", "print", QStringLiteral("Nyomtatás"), 367, 2, 65, 55, 32);
    GiveKeys(sbNew, QKeySequence(QKeySequence::New));
    GiveKeys(sbLoad, QKeySequence(QKeySequence::Open));
    GiveKeys(sbSave, QKeySequence(QKeySequence::Save));
    GiveKeys(sbSaveAs, SaveAsKeys);
    GiveKeys(sbCheck, CheckKeys);
    GiveKeys(sbPrint, QKeySequence(QKeySequence::Print));

    pEUS = Panel(client, "pEUS");
    lUKAKod = Label(s, pEUS, "lUKAKod", QStringLiteral("UKA kód:"), 10, 8);
    eUKAKod = Place(s, new QLineEdit(pEUS), "eUKAKod", 65, 5, 51, 21);
    eUKAKod->setMaxLength(4);
    lIdoszak = Label(s, pEUS, "lIdoszak", QStringLiteral("Időszak:"), 160, 8);
    dtpIdoszak = Place(s, new TDateEntry(pEUS), "dtpIdoszak", 211, 5, 75, 20);
    dtpIdoszak->setTimeSpec(Qt::UTC);
    dtpIdoszak->setDisplayFormat(QStringLiteral("yyyy.MM."));
    // Every period a report may hold, not only the toolkit's default range (from 14 September 1752).
    dtpIdoszak->setDateTimeRange(QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()),
                                 QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()));
    dtpIdoszak->setCalendarPopup(true);
    sbNextMonth = PictureButton(s, pEUS, "sbNextMonth", "nextmonth", QStringLiteral("Következő hónap"), 292,
                                4, 22, 22, 16);
    GiveKeys(sbNextMonth, NextMonthKeys);
    // Over the doctor commands, as wide as they are (the next-month button stands beside the period):
    // every problem of the report at once.
    bbProblemList = PictureTextButton(s, pEUS, "bbProblemList", "problemlist", QStringLiteral("Hibalista"),
                                      356, 4, 89, 25);
    bbProblemList->setToolTip(QStringLiteral("Az összes hiba és figyelmeztetés listája"));
    GiveKeys(bbProblemList, ProblemListKeys);
    // Left of it: what changed since last month's report.
    sbChanges =
        PictureButton(s, pEUS, "sbChanges", "changes", QStringLiteral("Változások"), 324, 4, 25, 25, 16);
    GiveKeys(sbChanges, ChangesKeys);

    Panel1 = Panel(client, "Panel1");
    bbNew = PictureTextButton(s, Panel1, "bbNew", "doctornew", QStringLiteral("Új orvos"), 4, 0, 89, 25);
    bbModify = PictureTextButton(s, Panel1, "bbModify", "modify", QStringLiteral("Módosítás"), 4, 44, 89, 25);
    bbDelete = PictureTextButton(s, Panel1, "bbDelete", "delete", QStringLiteral("Törlés"), 8, 148, 85, 25);
    // Insert anywhere in the window (at once, without the button's click animation); Enter and Delete on
    // a row of the grid.
    connect(new QShortcut(NewDoctorKeys, this), &QShortcut::activated, this, &TfrmMain::bbNewClick);
    bbNew->setToolTip(HintWithKeys(bbNew->text(), QStringLiteral("Insert")));
    bbModify->setToolTip(HintWithKeys(bbModify->text(), QStringLiteral("Enter")));
    bbDelete->setToolTip(HintWithKeys(bbDelete->text(), QStringLiteral("Delete")));
    // Enter or Return on a focused button clicks it, as Space does (eventFilter).
    for (QPushButton* button : {bbProblemList, bbNew, bbModify, bbDelete})
        button->installEventFilter(this);

    // Made before the grid, so that Tab goes from the field into the grid.
    pKereses = Panel(client, "pKereses");
    lKereses = Label(s, pKereses, "lKereses", QStringLiteral("Keresés:"), 10, 5);
    eKereses = Place(s, new QLineEdit(pKereses), "eKereses", 65, 2, 180, 21);
    eKereses->setPlaceholderText(QStringLiteral("kód vagy név"));
    eKereses->setToolTip(HintWithKeys(QStringLiteral("Orvos keresése kód vagy név szerint"),
                                      SearchKeys.toString(QKeySequence::PortableText)));
    eKereses->setClearButtonEnabled(true);
    eKereses->installEventFilter(this);
    lTalalat = Label(s, pKereses, "lTalalat", QString(), 253, 5);
    lTalalat->setToolTip(QStringLiteral("Látható orvosok / összes orvos"));
    auto* search = new QShortcut(SearchKeys, this);
    connect(search, &QShortcut::activated, this, [this] {
        eKereses->setFocus(Qt::ShortcutFocusReason);
        eKereses->selectAll();
    });

    sgOrvosok = new TDoctorGrid(client);
    sgOrvosok->setObjectName("sgOrvosok");
    sgOrvosok->verticalHeader()->hide();
    sgOrvosok->verticalHeader()->setMinimumSectionSize(s.Y(16));
    sgOrvosok->verticalHeader()->setDefaultSectionSize(s.Y(16));
    sgOrvosok->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgOrvosok->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sgOrvosok->setWordWrap(false);
    sgOrvosok->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgOrvosok->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgOrvosok->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab goes on to the next control; Enter or Return on a row modifies its doctor.
    sgOrvosok->setTabKeyNavigation(false);
    sgOrvosok->installEventFilter(this);
    sgOrvosok->viewport()->installEventFilter(this);

    pAlso = Panel(client, "pAlso");
    pAlso->setFrameStyle(QFrame::Box | QFrame::Sunken); // lowered outer, raised inner bevel
    sbInfo = PictureButton(s, pAlso, "sbInfo", "info", QString(), 10, 10, 20, 20, 16);
    lVerzio = Label(s, pAlso, "lVerzio", QString(), 42, 7);
    lFile1 = Label(s, pAlso, "lFile1", QStringLiteral("Állomány:"), 42, 20);
    lFile = Label(s, pAlso, "lFile", QString(), 92, 20);
    bbExit = PictureTextButton(s, pAlso, "bbExit", "exit", QStringLiteral("Kilépés"), 352, 10, 85, 25);
    bbExit->installEventFilter(this);

    Panel2 = Panel(client, "Panel2");
    Panel2->setGeometry(0, 0, 60, 11);
    iExpand = Picture(Panel2, "iExpand", TEditorPicture::iExpand, 0);
    iCollapse = Picture(Panel2, "iCollapse", TEditorPicture::iCollapse, 12);
    iEmpty = Picture(Panel2, "iEmpty", TEditorPicture::iEmpty, 24);
    iAdd = Picture(Panel2, "iAdd", TEditorPicture::iAdd, 36);
    iRemove = Picture(Panel2, "iRemove", TEditorPicture::iRemove, 48);
    Panel2->hide();

    // Anchored to the right or bottom edge: the distance they have at the design size stays.
    anchors_ = {{sbCheck, s.X(DesignWidth - 360), -1},       {sbPrint, s.X(DesignWidth - 432), -1},
                {bbProblemList, s.X(DesignWidth - 445), -1}, {sbChanges, s.X(DesignWidth - 349), -1},
                {bbDelete, -1, s.Y(DoctorAreaHeight - 173)}, {bbExit, s.X(DesignWidth - 437), -1}};

    connect(sbNew, &QToolButton::clicked, this, &TfrmMain::sbNewClick);
    connect(sbLoad, &QToolButton::clicked, this, &TfrmMain::sbLoadClick);
    connect(sbSave, &QToolButton::clicked, this, &TfrmMain::sbSaveClick);
    connect(sbSaveAs, &QToolButton::clicked, this, &TfrmMain::sbSaveAsClick);
    connect(sbNextMonth, &QToolButton::clicked, this, &TfrmMain::sbNextMonthClick);
    connect(sbCheck, &QToolButton::clicked, this, &TfrmMain::sbCheckClick);
    connect(sbPrint, &QToolButton::clicked, this, &TfrmMain::sbPrintClick);
    connect(bbProblemList, &QPushButton::clicked, this, &TfrmMain::bbProblemListClick);
    connect(sbChanges, &QToolButton::clicked, this, &TfrmMain::sbChangesClick);
    connect(bbNew, &QPushButton::clicked, this, &TfrmMain::bbNewClick);
    connect(bbModify, &QPushButton::clicked, this, &TfrmMain::bbModifyClick);
    connect(bbDelete, &QPushButton::clicked, this, &TfrmMain::bbDeleteClick);
    connect(sbInfo, &QToolButton::clicked, this, &TfrmMain::sbInfoClick);
    connect(eKereses, &QLineEdit::textChanged, sgOrvosok, &TDoctorGrid::SetSearchText);
    connect(sgOrvosok, &TDoctorGrid::ShownChanged, this, &TfrmMain::ShowFoundCount);
    connect(bbExit, &QPushButton::clicked, this, &TfrmMain::bbExitClick);

    resize(s.Size(DesignWidth, DesignHeight));
    AlignControls(width(), height());
    PlaceCentredOnScreen(*this, size());

    FormCreate();
    frmMain = this;
}

TfrmMain::~TfrmMain() {
    if (recovery_ != nullptr) recovery_->Unwatch();
    if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::AlignControls(int w, int h) {
    const int top = scale_.Y(TopHeight);
    const int header = scale_.Y(HeaderHeight);
    const int search = scale_.Y(SearchHeight);
    const int bottom = scale_.Y(BottomHeight);
    const int buttons = scale_.X(ButtonsWidth);
    const int middle = top + header + search;
    const int middleHeight = std::max(0, h - middle - bottom);
    pTop->setGeometry(0, 0, w, top);
    pEUS->setGeometry(0, top, w, header);
    pKereses->setGeometry(0, top + header, w, search);
    pAlso->setGeometry(0, h - bottom, w, bottom);
    Panel1->setGeometry(w - buttons, middle, buttons, middleHeight);
    sgOrvosok->setGeometry(0, middle, std::max(0, w - buttons), middleHeight);
    for (const Anchor& a : anchors_) {
        const QSize parent = a.control->parentWidget()->size();
        QPoint at = a.control->pos();
        if (a.right >= 0) at.setX(parent.width() - a.right - a.control->width());
        if (a.bottom >= 0) at.setY(parent.height() - a.bottom - a.control->height());
        a.control->move(at);
    }
    // The file name may use the width up to the exit button.
    lFile->resize(std::max(0, bbExit->x() - 4 - lFile->x()), lFile->sizeHint().height());
}

void TfrmMain::FormCreate() {
    lVerzio->setText(QStringLiteral("Verzió: ") + Q(ProgramVersionText()));
    lVerzio->adjustSize();
    lFile->setText(QStringLiteral("-"));
    lFile->setToolTip(QStringLiteral("-"));
    DefaultNameInUse = false;
    OrvosColumns = {{"Kód", 0, scale_.X(40)}, {"Név", 1, 60}};

    od.Filter = "XML files (*.xml)|*.XML|All files (*.*)|*.*";
    sd.Filter = "XML files (*.xml)|*.XML";
    sd.DefaultExt = "xml";
    sd.OverwritePrompt = true;
}

void TfrmMain::FormActivate() {
    if (!FirstActivation) return;
    Document = std::make_unique<TEuSzolgM>();
    Document->ListingWindow = [](const TEUSM& provider) {
        if (frmPrint != nullptr) frmPrint->ShowStatusListing(provider);
    };
    ShowHeader();
    FirstActivation = false;
    if (recovery_ != nullptr) WatchReport(*this, *recovery_);
    if (!StartFile.empty() || recovery_ != nullptr) {
        // After the activation has been handled, so that the dialogs open over an active window.
        QMetaObject::invokeMethod(
            this,
            [this, file = std::move(StartFile)] {
                if (recovery_ != nullptr) OfferLeftCopies(*this, *recovery_);
                if (!file.empty() && SaveChangesFirst()) LoadReport(file);
            },
            Qt::QueuedConnection);
        StartFile.clear();
    }
}

void TfrmMain::OpenAtStart(const std::string& file) {
    StartFile = file;
}

void TfrmMain::FormResize() {
    ResizeGridColumns(*sgOrvosok, OrvosColumns);
}

bool TfrmMain::FormCloseQuery() {
    if (!HasUnsavedChanges())
        return CaptionedMessageDlg("Biztosan kilép?", TMsgDlgType::mtConfirmation,
                                   {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Igen", "Nem"}) == mrYes;
    // The load command's question: the month's work is not dropped by one Enter.
    const int answer = CaptionedMessageDlg(
        "A jelentés nem mentett módosításokat tartalmaz. Menti kilépés előtt?", TMsgDlgType::mtConfirmation,
        {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, {"Igen", "Nem", "Mégse"});
    if (answer == mrYes) {
        sbSaveClick();
        return !HasUnsavedChanges(); // a save that did not write the file keeps the program open
    }
    return answer == mrNo;
}

void TfrmMain::ShowHeader() {
    if (!Document) return;
    const TEUSM& provider = Document->Szolgaltato();
    dtpIdoszak->setDateTime(qtconv::ToQDateTime(provider.Idoszak));
    eUKAKod->setText(Q(provider.UKAKod));
    shownCode_ = eUKAKod->text();
    shownPeriod_ = dtpIdoszak->dateTime();
    // Another report: every doctor, in the report's order.
    sgOrvosok->ClearSort();
    eKereses->clear();
    RefreshGrid();
}

void TfrmMain::StorePeriod() {
    if (!Document) return;
    // A period the user did not touch stays exactly as the report holds it.
    if (dtpIdoszak->dateTime() == shownPeriod_) return;
    Document->StoreIdoszak(qtconv::FromQDateTime(dtpIdoszak->dateTime()));
    shownPeriod_ = dtpIdoszak->dateTime();
}

bool TfrmMain::HasUnsavedChanges() const {
    if (!Document) return false;
    return Document->IsModified() || eUKAKod->text() != shownCode_ || dtpIdoszak->dateTime() != shownPeriod_;
}

void TfrmMain::MarkSaved() {
    // The check before the save has stored the header.
    Document->MarkSaved();
}

void TfrmMain::RefreshGrid() {
    if (!Document) return;
    TItemList<TORVM>& doctors = Document->Szolgaltato().Orvosok;
    sgOrvosok->Fill(doctors);
    sgOrvosok->setCurrentCell(0, 0);
    bbDelete->setEnabled(doctors.NrOfItems() > 0);
    bbModify->setEnabled(doctors.NrOfItems() > 0);
    InitGridColumns(*sgOrvosok, OrvosColumns);
    ResizeGridColumns(*sgOrvosok, OrvosColumns);
}

void TfrmMain::RefreshGridAndSelect(const TORVM* record) {
    RefreshGrid();
    if (record == nullptr) return;
    // Shown even where the search would hide it: a doctor just added or changed stays in sight.
    const int row = sgOrvosok->ShowRecord(record);
    if (row >= 0) sgOrvosok->setCurrentCell(row, 0);
}

TORVM* TfrmMain::RowRecord(int row) const {
    return sgOrvosok->RowRecord(row);
}

void TfrmMain::FocusGrid() {
    // The grid's keys work at once, on its first row (the refill made it the current one).
    sgOrvosok->setFocus(Qt::OtherFocusReason);
}

TORVM* TfrmMain::SelectedOrvos() const {
    const int row = sgOrvosok->currentRow();
    return row < 0 ? nullptr : RowRecord(row);
}

void TfrmMain::ShowFoundCount() {
    lTalalat->setText(QStringLiteral("%1 / %2").arg(sgOrvosok->ShownDoctors()).arg(sgOrvosok->AllDoctors()));
    lTalalat->adjustSize();
}

bool TfrmMain::SearchKey(int key) {
    switch (key) {
    case Qt::Key_Escape:
        eKereses->clear();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (sgOrvosok->rowCount() > 0) {
            sgOrvosok->setCurrentCell(0, std::max(0, sgOrvosok->currentIndex().column()));
            sgOrvosok->setFocus(Qt::TabFocusReason);
        }
        return true;
    default:
        return false;
    }
}

void TfrmMain::sbInfoClick() {
    if (frmAbout != nullptr) GuiDialogs().ExecModal(*frmAbout);
}

void TfrmMain::bbExitClick() {
    close();
}

bool TfrmMain::event(QEvent* e) {
    // Also each time a modal window over this one closes.
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QMainWindow::event(e);
}

void TfrmMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The client area is the whole window: no menu, tool or status bar.
    AlignControls(e->size().width(), e->size().height());
    FormResize();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* e) {
    if (watched == eKereses && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            if (SearchKey(key->key())) return true;
    }
    if (watched == sgOrvosok && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            bbModifyClick();
            return true;
        }
        if (key->key() == Qt::Key_Delete && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            bbDeleteClick();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress)
        if (auto* button = qobject_cast<QPushButton*>(watched)) {
            const auto* key = static_cast<QKeyEvent*>(e);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (button->isEnabled()) button->click();
                return true;
            }
        }
    // The grid's client area settles after the window's own resize (and changes with its scroll bar).
    if (watched == sgOrvosok->viewport() && e->type() == QEvent::Resize) FormResize();
    // A double click anywhere in the grid, on a row or below the last one. The press before it has
    // made its row the current one.
    if (watched == sgOrvosok->viewport() && e->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        sgOrvosokDblClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TfrmMain::closeEvent(QCloseEvent* e) {
    if (FormCloseQuery())
        e->accept();
    else
        e->ignore();
    // A normal close: nothing of this run is left to recover.
    if (e->isAccepted() && recovery_ != nullptr) recovery_->Discard();
}

// ---- The current file ----

void TfrmMain::SetCurrentFile(const std::string& caption, const std::string& hint) {
    lFile->setText(Q(caption));
    lFile->setToolTip(Q(hint));
}

std::string TfrmMain::FileCaption() const {
    return qtconv::S(lFile->text());
}

std::string TfrmMain::FileHint() const {
    return qtconv::S(lFile->toolTip());
}

namespace {

// Windows paths may use either separator (the file dialogs give "/", the command line "\\").
#ifdef _WIN32
constexpr const char* PathSeparators = "/\\";
#else
constexpr const char* PathSeparators = "/";
#endif

// The file's name without its folder.
std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of(PathSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of the path, ending with its separator (empty for a bare name).
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of(PathSeparators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The extension of the file's name from its last dot, upper-cased; empty without a dot.
std::string UpperExtension(const std::string& path) {
    const std::string name = NameOf(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

std::string PeriodText(TDateTime period) {
    return DateToText(".", period).substr(0, 7);
}

void ShowInformation(const std::string& text) {
    CaptionedMessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, {"Ok"});
}

// Both paths name one file (also through another spelling or a link).
bool IsSameFile(const std::string& a, const std::string& b) {
    return platform::SameFile(a, b);
}

// Before a file of that path is replaced: the toolkit's own question, in Hungarian. True when nothing is
// there or the user agreed.
bool ConfirmReplace(const std::string& path) {
    if (!platform::PathExists(path)) return true;
    return CaptionedMessageDlg(NameOf(path) + " már létezik.\r\nSzeretné lecserélni?", TMsgDlgType::mtWarning,
                               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Igen", "Nem"}) == mrYes;
}

} // namespace

// ---- Report check and file commands ----

bool TfrmMain::CheckReport(bool Silent) {
    if (!Document) return false;
    if (text::Trim(qtconv::S(eUKAKod->text())).empty()) {
        eUKAKod->setFocus(Qt::OtherFocusReason);
        CaptionedMessageDlg("Az UKA kód nem lehet üres!", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, {"Ok"});
        return false;
    }
    StorePeriod();
    Document->StoreUKAKod(qtconv::S(eUKAKod->text()));
    shownCode_ = eUKAKod->text();
    const TEUSM& provider = Document->Szolgaltato();

    for (TORVM& doctor : provider.Orvosok) {
        const TItemM* failing = nullptr;
        if (doctor.CheckPeriod(failing, provider.Idoszak) == 0) continue;
        // The window works on the report's own record, so whatever the user corrects there stays.
        if (frmOrvos != nullptr) {
            frmOrvos->Prepare(doctor, true, provider.Idoszak, false);
            GuiDialogs().ExecModal(*frmOrvos);
            Document->OrvosEdited(doctor);
        }
        // The name or code may have been corrected in the window.
        RefreshGridAndSelect(&doctor);
        return false;
    }
    if (!Silent)
        ShowInformation("Minden szükséges mező ki van töltve, és a kezdő-, és végdátumok az időszaknak "
                        "megfelelőek!");
    return true;
}

void TfrmMain::sbCheckClick() {
    CheckReport(false);
}

void TfrmMain::bbProblemListClick() {
    if (!Document) return;
    // The header is taken as the check takes it.
    if (text::Trim(qtconv::S(eUKAKod->text())).empty()) {
        eUKAKod->setFocus(Qt::OtherFocusReason);
        CaptionedMessageDlg("Az UKA kód nem lehet üres!", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, {"Ok"});
        return;
    }
    StorePeriod();
    Document->StoreUKAKod(qtconv::S(eUKAKod->text()));
    shownCode_ = eUKAKod->text();
    TEUSM& provider = Document->Szolgaltato();

    std::vector<problemwalk::Problem> problems = problemwalk::FindAll(provider);
    if (problems.empty()) {
        ShowInformation(problemwalk::CheckPassedText);
        return;
    }
    TfrmProblemList list(
        provider,
        [this](TORVM& doctor) {
            // As after the check's doctor window: whatever was corrected there is in the report.
            Document->OrvosEdited(doctor);
            RefreshGridAndSelect(&doctor);
        },
        this);
    list.SetProblems(std::move(problems));
    GuiDialogs().ExecModal(list);
}

void TfrmMain::sbNewClick() {
    if (!Document) return;
    const int answer = CaptionedMessageDlg(
        "Biztosan új adatokat kíván felvinnni?\r\nAz eddigi módosításai elvesznek.",
        TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Igen", "Nem"});
    if (answer == mrNo) return;
    Document->NewReport();
    ShowHeader();
    SetCurrentFile("-", "-");
    DefaultNameInUse = false;
    FocusGrid();
}

bool TfrmMain::SaveChangesFirst() {
    if (!HasUnsavedChanges()) return true;
    const int answer = CaptionedMessageDlg(
        "A jelentés nem mentett módosításokat tartalmaz. Menti a betöltés előtt?",
        TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel},
        {"Igen", "Nem", "Mégse"});
    if (answer == mrNo) return true;
    if (answer != mrYes) return false;
    sbSaveClick();
    return !HasUnsavedChanges(); // not saved: the command does nothing
}

void TfrmMain::sbLoadClick() {
    if (!Document) return;
    if (!SaveChangesFirst()) return;
    od.InitialDir = DialogStartFolder();
    const std::optional<std::string> chosen = Dialogs().OpenFileName(od);
    if (!chosen) return;
    LoadReport(*chosen);
}

void TfrmMain::LoadReport(const std::string& file) {
    if (!Document) return;
    MessageList.clear();
    // As soon as the new report replaces the open one, the grid must not hand out the discarded doctors.
    // A file that cannot be read at all (or would exceed a limit) leaves the open report as it is.
    // The document sets the unsaved state by what was read.
    const int result = Document->LoadReport(xmlDoc, file, MessageList, [this] { RefreshGrid(); });
    if (result != 0) {
        MessageList.insert(MessageList.begin(), "");
        MessageList.insert(MessageList.begin(),
                           "A " + file + " állomány betöltése során a következő hibák történtek:");
        if (frmInfo != nullptr) {
            frmInfo->SetLines(MessageList);
            GuiDialogs().ExecModal(*frmInfo);
        }
    } else {
        ShowInformation("A " + file + " állomány betöltése sikeresen megtörtént.");
    }
    MessageList.clear();
    if (frmInfo != nullptr) frmInfo->SetLines(MessageList);
    if (result < 0) return; // nothing was read: the open report and its file stay

    const TEUSM& provider = Document->Szolgaltato();
    const std::string name = NameOf(file);
    DefaultNameInUse = ReportFileName(provider.UKAKod.str(), provider.Idoszak) == name;
    SetCurrentFile(name, file);
    ShowHeader();
    FocusGrid();
}

void TfrmMain::sbSaveClick() {
    if (!CheckReport(true)) return;
    const std::string caption = FileCaption();
    if (UpperExtension(caption) != ".XML") {
        sbSaveAsClick();
        return;
    }
    const TEUSM& provider = Document->Szolgaltato();
    if (DefaultNameInUse) {
        const std::string defaultName = ReportFileName(provider.UKAKod.str(), provider.Idoszak);
        if (defaultName != caption) {
            const int answer = CaptionedMessageDlg(
                "A jelenlegi állománynév (" + caption + ") nem felel meg a kiválasztott időszaknak (" +
                    PeriodText(provider.Idoszak) + ")\r\nKívánja az állományt " + defaultName +
                    " néven menteni?",
                TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Igen", "Nem"});
            if (answer != mrYes) return;
            const std::string target = FolderOf(FileHint()) + defaultName;
            if (!IsSameFile(target, FileHint()) && !ConfirmReplace(target)) return;
            DefaultNameInUse = true;
            SetCurrentFile(defaultName, target);
        }
    }
    if (Document->SaveToXML(xmlDoc, FileHint(), false)) MarkSaved();
}

void TfrmMain::sbSaveAsClick() {
    if (!CheckReport(true)) return;
    const TEUSM& provider = Document->Szolgaltato();
    const std::string defaultName = ReportFileName(provider.UKAKod.str(), provider.Idoszak);
    sd.FileName = defaultName == FileCaption() ? FileHint() : DialogStartFolder() + defaultName;
    sd.InitialDir = FolderOf(sd.FileName);
    const std::optional<std::string> chosen = Dialogs().SaveFileName(sd);
    if (!chosen) return;

    const bool saved = Document->SaveToXML(xmlDoc, *chosen, false);
    const std::string name = NameOf(*chosen);
    DefaultNameInUse = ReportFileName(provider.UKAKod.str(), provider.Idoszak) == name;
    SetCurrentFile(name, *chosen);
    if (saved) MarkSaved();
}

void TfrmMain::sbPrintClick() {
    if (CheckReport(true)) Document->ShowStatusListing();
}

// ---- Doctor commands ----

std::unique_ptr<TORVM> TfrmMain::NewOrvosTemplate() {
    auto doctor = std::make_unique<TORVM>();
    doctor->Szakvizsgak.Add(std::make_unique<TSZVM>());
    auto relationship = std::make_unique<TINTM>();
    auto unit = std::make_unique<TSZEM>();
    auto status = std::make_unique<TJOAM>();
    status->Utalvanyok.Add(std::make_unique<TUTJM>());
    unit->Jogallasok.Add(std::move(status));
    relationship->Egysegek.Add(std::move(unit));
    doctor->Intezmenyek.Add(std::move(relationship));
    return doctor;
}

void TfrmMain::bbNewClick() {
    if (!Document || frmOrvos == nullptr) return;
    std::unique_ptr<TORVM> doctor = NewOrvosTemplate();
    StorePeriod();
    frmOrvos->Prepare(*doctor, false, Document->Szolgaltato().Idoszak, true);
    if (GuiDialogs().ExecModal(*frmOrvos) != mrOk) return; // the new record goes with `doctor`
    const TORVM* added = doctor.get();
    Document->AddOrvos(std::move(doctor));
    RefreshGridAndSelect(added);
}

void TfrmMain::bbModifyClick() {
    if (!Document || frmOrvos == nullptr) return;
    StorePeriod();
    TORVM* original = SelectedOrvos();
    if (original == nullptr) {
        Dialogs().ShowMessage("Nem található orvos!");
        return;
    }
    // The window edits a copy: whatever happens in it before a cancel reaches only the copy.
    std::unique_ptr<TORVM> copy = TItemM::CloneOf(*original);
    frmOrvos->Prepare(*copy, false, Document->Szolgaltato().Idoszak, true);
    if (GuiDialogs().ExecModal(*frmOrvos) != mrOk) return;
    const TORVM* changed = copy.get();
    if (Document->ReplaceOrvos(original, std::move(copy)) != 0) return;
    RefreshGridAndSelect(changed);
}

void TfrmMain::sgOrvosokDblClick() {
    bbModifyClick();
}

void TfrmMain::bbDeleteClick() {
    if (!Document) return;
    TORVM* doctor = SelectedOrvos();
    if (doctor == nullptr) {
        Dialogs().ShowMessage("Nem található orvos!");
        return;
    }
    const int answer =
        CaptionedMessageDlg("Biztosan törölni akarja a kiválasztott orvost?", TMsgDlgType::mtConfirmation,
                            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Ok"});
    if (answer != mrYes) return;
    Document->RemoveOrvos(doctor);
    RefreshGridAndSelect(nullptr);
}
