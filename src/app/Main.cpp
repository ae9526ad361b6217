#include "app/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimeZone>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

#include "app/About.h"
#include "app/DoctorGrid.h"
#include "app/Info.h"
#include "app/OpenReport.h"
#include "app/Print.h"
#include "app/ProblemList.h"
#include "app/Recovery.h"
#include "app/UserSettings.h"
#include "editor/DatePicker.h"
#include "editor/doctor/Orvos.h"
#include "formats/XmlReport.h"
#include "gui/EditorPictures.h"
#include "gui/GuiDialogs.h"
#include "gui/Help.h"
#include "gui/Hints.h"
#include "gui/LayoutScale.h"
#include "gui/QtConvert.h"
#include "gui/StartFolder.h"
#include "model/ORVM.h"
#include "model/ProblemWalk.h"
#include "model/ReportCheck.h"
#include "model/Utils.h"
#include "platform/System.h"

using qtconv::Q;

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
const QKeySequence RecentKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
const QKeySequence UndoKeys(Qt::CTRL | Qt::Key_Z);
const QKeySequence RedoKeys(Qt::CTRL | Qt::Key_Y);
const QKeySequence RedoOtherKeys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
const QString UndoCaption = QStringLiteral("Visszavonás");
const QString RedoCaption = QStringLiteral("Újra");
const QString UndoKeysText = UndoKeys.toString(QKeySequence::PortableText);
const QString RedoKeysText = RedoKeys.toString(QKeySequence::PortableText) + QStringLiteral(", ") +
                             RedoOtherKeys.toString(QKeySequence::PortableText);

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
    if (!hint.isEmpty()) {
        button->setToolTip(hint);
        button->setAccessibleName(hint); // a screen reader's name: the hint without the keys added later
    }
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

    // The history of the report's changes: the last step undone, the next one redone, also by their keys
    // anywhere in the window (a text field takes them for its own text while it has the focus).
    sbUndo = PictureButton(s, pKereses, "sbUndo", "undo", UndoCaption, 356, 2, 22, 22, 16);
    sbRedo = PictureButton(s, pKereses, "sbRedo", "redo", RedoCaption, 381, 2, 22, 22, 16);
    connect(new QShortcut(UndoKeys, this), &QShortcut::activated, this, &TfrmMain::sbUndoClick);
    for (const QKeySequence& keys : {RedoKeys, RedoOtherKeys})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &TfrmMain::sbRedoClick);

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
    sbInfo = PictureButton(s, pAlso, "sbInfo", "info", QStringLiteral("Névjegy"), 10, 10, 20, 20, 16);
    lVerzio = Label(s, pAlso, "lVerzio", QString(), 42, 7);
    lFile1 = Label(s, pAlso, "lFile1", QStringLiteral("Állomány:"), 42, 20);
    lFile = Label(s, pAlso, "lFile", QString(), 92, 20);
    bbExit = PictureTextButton(s, pAlso, "bbExit", "exit", QStringLiteral("Kilépés"), 352, 10, 85, 25);
    // The user guide, at this window's section; F1 anywhere in the window does the same.
    sbHelp = PictureButton(s, pAlso, "sbHelp", "help", QStringLiteral("Felhasználói kézikönyv"), 321, 10, 25,
                           25, 16);
    sbHelp->setToolTip(HintWithKeys(sbHelp->toolTip(), QStringLiteral("F1")));
    InstallHelpKey(*this, "foablak");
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
                {sbUndo, s.X(DesignWidth - 378), -1},        {sbRedo, s.X(DesignWidth - 403), -1},
                {bbDelete, -1, s.Y(DoctorAreaHeight - 173)}, {bbExit, s.X(DesignWidth - 437), -1},
                {sbHelp, s.X(DesignWidth - 346), -1}};

    // The load button's arrow offers the recent reports (also Ctrl+Shift+O), once there are settings.
    auto* recent = new QMenu(sbLoad);
    recent->setObjectName("mRecent");
    connect(recent, &QMenu::aboutToShow, this, &TfrmMain::FillRecentMenu);
    connect(new QShortcut(RecentKeys, this), &QShortcut::activated, this, [this] {
        if (settings_ != nullptr) sbLoad->showMenu();
    });
    recentMenu_ = recent;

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
    connect(sbHelp, &QToolButton::clicked, this, [this] { ShowHelpFor(*this); });
    connect(sbUndo, &QToolButton::clicked, this, &TfrmMain::sbUndoClick);
    connect(sbRedo, &QToolButton::clicked, this, &TfrmMain::sbRedoClick);
    connect(eKereses, &QLineEdit::textChanged, sgOrvosok, &TDoctorGrid::SetSearchText);
    connect(sgOrvosok, &TDoctorGrid::ShownChanged, this, &TfrmMain::ShowFoundCount);
    connect(bbExit, &QPushButton::clicked, this, &TfrmMain::bbExitClick);
    // A header typed but not stored is unsaved too.
    connect(eUKAKod, &QLineEdit::textChanged, this, &TfrmMain::ShowCaption);
    connect(dtpIdoszak, &QDateTimeEdit::dateTimeChanged, this, &TfrmMain::ShowCaption);

    // What a screen reader reads besides the texts shown: the fields by their labels, the lists by what
    // they hold (the picture buttons are named by their hints).
    lUKAKod->setBuddy(eUKAKod);
    lIdoszak->setBuddy(dtpIdoszak);
    lKereses->setBuddy(eKereses);
    for (QToolButton* clear : eKereses->findChildren<QToolButton*>())
        clear->setAccessibleName(QStringLiteral("Keresés törlése"));
    sgOrvosok->setAccessibleName(QStringLiteral("Orvosok"));

    resize(s.Size(DesignWidth, DesignHeight));
    AlignControls(width(), height());
    PlaceCentredOnScreen(*this, size());

    FormCreate();
    ShowHistory();
}

TfrmMain::~TfrmMain() {
    if (recovery_ != nullptr) recovery_->Unwatch();
}

std::unique_ptr<TOpenReport> TfrmMain::TakeOpenReport() {
    if (recovery_ != nullptr) recovery_->Unwatch();
    if (open_) {
        disconnect(open_.get(), nullptr, this, nullptr);
        // Whoever takes the report over may never destroy it: the file is not held open from here on.
        open_->ReleaseLock();
    }
    return std::move(open_);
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
    // The file name may use the width up to the guide's button.
    lFile->resize(std::max(0, sbHelp->x() - 4 - lFile->x()), lFile->sizeHint().height());
}

void TfrmMain::FormCreate() {
    lVerzio->setText(QStringLiteral("Verzió: ") + Q(ProgramVersionText()));
    lVerzio->adjustSize();
    lFile->setText(QStringLiteral("-"));
    lFile->setToolTip(QStringLiteral("-"));
    OrvosColumns = {{"Kód", 0, scale_.X(40)}, {"Név", 1, 60}};

    od.Filter = "XML files (*.xml)|*.XML|All files (*.*)|*.*";
    sd.Filter = "XML files (*.xml)|*.XML";
    sd.DefaultExt = "xml";
    sd.OverwritePrompt = true;
}

void TfrmMain::FormActivate() {
    if (!FirstActivation) {
        // Back from another window or program: the report's file may have been changed meanwhile.
        CheckOpenFile(false);
        return;
    }
    open_ = std::make_unique<TOpenReport>();
    open_->Document().ListingWindow = [this](const TEUSM& provider) {
        if (windows_.Print == nullptr) return;
        // The listing is offered beside the report, under its name (K0422406.txt); without a file as
        // zuv.txt where the dialogs start.
        const std::string& file = open_->FilePath();
        std::string name = reportfile::NameOf(file);
        if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
        windows_.Print->SuggestFile(file.empty() ? StartFolder() + "zuv.txt"
                                                 : reportfile::FolderOf(file) + name + ".txt");
        windows_.Print->ShowStatusListing(provider);
    };
    // As soon as a new report replaces the open one, the grid must not hand out the discarded doctors, and
    // the header fields show the discarded report's header until ShowHeader.
    connect(open_.get(), &TOpenReport::Replaced, this, [this] {
        headerShown_ = false;
        RefreshGrid();
    });
    connect(open_.get(), &TOpenReport::Changed, this, [this](const TORVM* shown, bool header) {
        if (header) ShowStoredHeader();
        RefreshGridAndSelect(shown);
    });
    connect(open_.get(), &TOpenReport::FileChanged, this, &TfrmMain::ShowFile);
    connect(open_.get(), &TOpenReport::ModifiedChanged, this, &TfrmMain::ShowCaption);
    connect(open_.get(), &TOpenReport::ReadOnlyChanged, this, &TfrmMain::ShowCaption);
    connect(open_.get(), &TOpenReport::FileTouched, this, [this] { CheckOpenFile(true); });
    QUndoStack& history = open_->History();
    connect(&history, &QUndoStack::canUndoChanged, this, &TfrmMain::ShowHistory);
    connect(&history, &QUndoStack::canRedoChanged, this, &TfrmMain::ShowHistory);
    connect(&history, &QUndoStack::undoTextChanged, this, &TfrmMain::ShowHistory);
    connect(&history, &QUndoStack::redoTextChanged, this, &TfrmMain::ShowHistory);
    ShowHistory();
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
    if (!open_) return;
    ShowStoredHeader();
    // Another report: every doctor, in the report's order.
    sgOrvosok->ClearSort();
    eKereses->clear();
    RefreshGrid();
}

void TfrmMain::ShowStoredHeader() {
    if (!open_) return;
    const TEUSM& provider = open_->Report();
    headerShown_ = false; // while the fields change
    dtpIdoszak->setDateTime(qtconv::ToQDateTime(provider.Idoszak));
    eUKAKod->setText(Q(provider.UKAKod));
    shownPeriod_ = dtpIdoszak->dateTime();
    headerShown_ = true;
    ShowCaption();
}

void TfrmMain::StoreHeader(bool withCode) {
    if (!open_) return;
    std::optional<TDateTime> period;
    if (dtpIdoszak->dateTime() != shownPeriod_) period = qtconv::FromQDateTime(dtpIdoszak->dateTime());
    const QString typedCode = eUKAKod->text();
    open_->StoreHeader(withCode ? qtconv::S(typedCode) : open_->Report().UKAKod.str(), period);
    shownPeriod_ = dtpIdoszak->dateTime();
    // A code typed but not stored stays in its field.
    if (!withCode) eUKAKod->setText(typedCode);
}

bool TfrmMain::HasUnsavedChanges() const {
    if (!open_) return false;
    // A header typed but not yet stored is a change too (the fields of a report just replaced, not yet
    // shown, hold no typing).
    if (!headerShown_) return open_->IsModified();
    std::optional<TDateTime> period;
    if (dtpIdoszak->dateTime() != shownPeriod_) period = qtconv::FromQDateTime(dtpIdoszak->dateTime());
    return open_->IsModified() || open_->HeaderDiffers(qtconv::S(eUKAKod->text()), period);
}

std::optional<std::string> TfrmMain::TypedCode() const {
    if (!open_ || !headerShown_) return std::nullopt;
    const std::string typed = qtconv::S(eUKAKod->text());
    if (!open_->HeaderDiffers(typed, std::nullopt)) return std::nullopt;
    return decltype(TEUSM::UKAKod)(typed).str();
}

std::optional<TDateTime> TfrmMain::TypedPeriod() const {
    if (!open_ || !headerShown_ || dtpIdoszak->dateTime() == shownPeriod_) return std::nullopt;
    const TDateTime period = qtconv::FromQDateTime(dtpIdoszak->dateTime());
    if (!open_->HeaderDiffers(open_->Report().UKAKod.str(), period)) return std::nullopt;
    return period;
}

std::optional<TfrmMain::TEditedDoctor> TfrmMain::DoctorBeingEdited() const {
    TfrmOrvos* window = windows_.Orvos;
    if (!editingDoctor_ || window == nullptr || !window->isVisible() || !window->HasChanges())
        return std::nullopt;
    std::unique_ptr<TORVM> typed = window->TypedDoctor();
    if (!typed) return std::nullopt;
    return TEditedDoctor{editedOriginal_, std::move(typed)};
}

void TfrmMain::Saved(const std::string& path) {
    const TEUSM& provider = open_->Report();
    open_->SetFile(path, ReportFileName(provider.UKAKod.str(), provider.Idoszak) == reportfile::NameOf(path));
    open_->MarkSaved();
    open_->HoldLock();
    if (settings_ != nullptr) settings_->ReportUsed(path);
}

void TfrmMain::ShowFile() {
    lFile->setText(Q(open_->FileCaption()));
    lFile->setToolTip(Q(open_->FileHint()));
    lFile->resize(std::max(0, sbHelp->x() - 4 - lFile->x()), lFile->sizeHint().height());
    ShowCaption();
}

void TfrmMain::ShowCaption() {
    if (!open_ || open_->FilePath().empty()) {
        setWindowTitle(QStringLiteral("ZUV - Kelvora"));
        setWindowModified(false);
        return;
    }
    // "[*]" is where the toolkit shows the "*" of an unsaved window; one in the name itself is doubled.
    QString name = Q(open_->FileCaption()).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    if (open_->ReadOnly()) name += QStringLiteral(" (csak olvasásra)");
    setWindowTitle(QStringLiteral("[*]") + name + QStringLiteral(" – ZUV - Kelvora"));
    setWindowModified(HasUnsavedChanges());
}

void TfrmMain::ShowHistory() {
    const QUndoStack* history = open_ ? &open_->History() : nullptr;
    const auto hint = [](const QString& command, const QString& step, const QString& keys) {
        return HintWithKeys(step.isEmpty() ? command : command + QStringLiteral(": ") + step, keys);
    };
    sbUndo->setEnabled(history != nullptr && history->canUndo());
    sbRedo->setEnabled(history != nullptr && history->canRedo());
    sbUndo->setToolTip(hint(UndoCaption, history != nullptr ? history->undoText() : QString(), UndoKeysText));
    sbRedo->setToolTip(hint(RedoCaption, history != nullptr ? history->redoText() : QString(), RedoKeysText));
}

void TfrmMain::sbUndoClick() {
    if (!open_) return;
    // What is typed into the header is a change of its own, undone first.
    StoreHeader();
    if (open_->History().canUndo()) open_->History().undo();
}

void TfrmMain::sbRedoClick() {
    if (!open_) return;
    StoreHeader();
    if (open_->History().canRedo()) open_->History().redo();
}

void TfrmMain::AddNote(const std::string& note) {
    MessageList.push_back(note);
    TfrmInfo* info = windows_.Info;
    if (info == nullptr) return;
    info->SetLines(MessageList);
    if (info->isVisible() || QApplication::activeModalWidget() != nullptr) return;
    info->setAttribute(Qt::WA_ShowWithoutActivating, true);
    info->show();
    info->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TfrmMain::RefreshGrid() {
    if (!open_) return;
    TItemList<TORVM>& doctors = open_->Report().Orvosok;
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
    if (windows_.About != nullptr) GuiDialogs().ExecModal(*windows_.About);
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
    if (!e->isAccepted()) return;
    // A normal close: nothing of this run is left to recover, and the file is no longer open here.
    if (recovery_ != nullptr) recovery_->Discard();
    if (open_) open_->ReleaseLock();
    if (settings_ != nullptr) settings_->SetMainWindowGeometry(saveGeometry());
}

void TfrmMain::SetSettings(TUserSettings* settings) {
    settings_ = settings;
    sbLoad->setMenu(settings != nullptr ? recentMenu_ : nullptr);
    sbLoad->setPopupMode(settings != nullptr ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    sbLoad->setToolTip(HintWithKeys(
        QStringLiteral("Állomány betöltése"),
        QKeySequence(QKeySequence::Open).toString(QKeySequence::PortableText) +
            (settings != nullptr
                 ? QStringLiteral("; legutóbbiak: ") + RecentKeys.toString(QKeySequence::PortableText)
                 : QString())));
    if (settings == nullptr) return;
    // Where the user left it, as far as the screens still show it (restoreGeometry keeps it on one).
    const QByteArray geometry = settings->MainWindowGeometry();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
}

std::vector<std::string> TfrmMain::RecentReports() const {
    return settings_ != nullptr ? settings_->RecentReports() : std::vector<std::string>{};
}

std::string TfrmMain::StartFolder() const {
    return DialogStartFolderFrom(settings_ != nullptr ? settings_->LastFolder() : std::string());
}

void TfrmMain::FillRecentMenu() {
    recentMenu_->clear();
    const std::vector<std::string> reports = RecentReports();
    if (reports.empty())
        recentMenu_->addAction(QStringLiteral("(nincs legutóbbi jelentés)"))->setEnabled(false);
    int n = 0;
    for (const std::string& path : reports) {
        ++n;
        QAction* action = recentMenu_->addAction(
            QStringLiteral("&%1  %2  (%3)")
                .arg(n)
                .arg(Q(reportfile::NameOf(path)), QDir::toNativeSeparators(Q(reportfile::FolderOf(path)))));
        action->setToolTip(QDir::toNativeSeparators(Q(path)));
        connect(action, &QAction::triggered, this, [this, path] {
            if (!open_ || !SaveChangesFirst()) return;
            LoadReport(path);
        });
    }
}

namespace {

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
    return CaptionedMessageDlg(reportfile::NameOf(path) + " már létezik.\r\nSzeretné lecserélni?",
                               TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                               {"Igen", "Nem"}) == mrYes;
}

// Who has a file open, as a lock says: "A(z) minta.xml állományt 2024.05.06. 10:15 óta kovacs használja
// a(z) IRODA-3 számítógépen."
std::string HolderText(const std::string& file, const platform::LockHolder& holder) {
    const QString since = QDateTime::fromSecsSinceEpoch(holder.Since)
                              .toLocalTime()
                              .toString(QStringLiteral("yyyy.MM.dd. HH:mm"));
    // The names come from the lock file: shown whole only up to a sensible length.
    return "A(z) " + reportfile::NameOf(file) + " állományt " + qtconv::S(since) + " óta " +
           text::CutToChars(holder.User, 64) + " használja a(z) " + text::CutToChars(holder.Computer, 64) +
           " számítógépen.";
}

const std::string ChangedOutsideText =
    "A fájlt a betöltése óta egy másik program vagy felhasználó módosította.";

} // namespace

// ---- Other programs on the report's file ----

TfrmMain::TOpenClaim TfrmMain::ClaimToOpen(const std::string& file) {
    // Only an XML file is ever saved over, and only such a file has a lock.
    if (reportfile::UpperExtension(file) != ".XML") return {};
    const platform::LockState lock = TOpenReport::LockOf(file);
    if (lock.Status != platform::LockStatus::Held) return {};
    const int answer = CaptionedMessageDlg(
        HolderText(file, lock.Holder) +
            "\r\nHa ketten módosítják, az egyikük mentése felülírja a másikét.\r\n\r\n"
            "Csak olvasásra: megnyitja, de mentéskor más nevet kér.\r\n"
            "Megnyitás így is: ha biztos benne, hogy ott már nem használják (például a program leállt).",
        TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel},
        {"Csak olvasásra", "Megnyitás így is", "Mégse"}, TMsgDlgBtn::mbYes);
    if (answer == mrYes) return {false, true, std::nullopt};
    if (answer == mrNo) return {false, false, lock.Holder};
    return {true, false, std::nullopt};
}

void TfrmMain::Claimed(const TOpenClaim& claim) {
    open_->SetReadOnly(claim.ReadOnly);
    if (!claim.ReadOnly) open_->HoldLock(claim.Overriding);
    ShowCaption();
}

TfrmMain::WriteChoice TfrmMain::MayWrite(const std::string& target) {
    if (open_->IsOwnFile(target)) {
        if (open_->ReadOnly()) {
            CaptionedMessageDlg("A(z) " + reportfile::NameOf(target) +
                                    " állományt csak olvasásra nyitotta meg, ezért a jelentés nem menthető "
                                    "rá.\r\nVálasszon más nevet.",
                                TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, {"Ok"});
            return WriteChoice::SaveAs;
        }
        if (open_->CheckOwnFile(true) != TFileCheck::Changed) return WriteChoice::Write;
        const int answer =
            CaptionedMessageDlg(ChangedOutsideText, TMsgDlgType::mtWarning,
                                {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel},
                                {"Felülírás", "Mentés más néven", "Mégse"}, TMsgDlgBtn::mbCancel);
        if (answer == mrYes) return WriteChoice::Write;
        return answer == mrNo ? WriteChoice::SaveAs : WriteChoice::Cancel;
    }
    if (reportfile::UpperExtension(target) == ".XML") {
        const platform::LockState lock = TOpenReport::LockOf(target);
        if (lock.Status == platform::LockStatus::Held &&
            CaptionedMessageDlg(HolderText(target, lock.Holder) +
                                    "\r\nHa most ráment, a következő mentése ott felülírhatja az önét.\r\n"
                                    "Menti mégis?",
                                TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                {"Igen", "Nem"}, TMsgDlgBtn::mbNo) != mrYes)
            return WriteChoice::Cancel;
    }
    return WriteChoice::Write;
}

void TfrmMain::CheckOpenFile(bool whole) {
    if (!open_ || checkingFile_ || QApplication::activeModalWidget() != nullptr) return;
    // Told once for each content another program or user wrote.
    if (noticed_.IsSet() && noticed_.Path == open_->FilePath() &&
        CheckFile(noticed_, false) == TFileCheck::Unchanged)
        return;
    TFileFingerprint now;
    const std::optional<TFileCheck> state = open_->CheckOwnFile(whole, &now);
    if (!state || *state == TFileCheck::Gone) return;
    if (*state == TFileCheck::Unchanged) {
        // The same bytes under a new time (copied back, touched): nothing to tell, nothing to read again.
        if (now.IsSet()) open_->SetFingerprint(std::move(now));
        return;
    }
    noticed_ = now;
    checkingFile_ = true;
    const std::string file = open_->FilePath();
    const std::string text = "A(z) " + reportfile::NameOf(file) +
                             " állományt a betöltése óta egy másik program vagy felhasználó módosította.";
    if (!HasUnsavedChanges()) {
        if (CaptionedMessageDlg(text + "\r\nBetölti az új tartalmát?", TMsgDlgType::mtConfirmation,
                                {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Igen", "Nem"}) == mrYes) {
            const bool readOnly = open_->ReadOnly();
            if (ReadAndShow(file, false).Replaced && open_->FilePath() == file) {
                open_->SetReadOnly(readOnly);
                if (!readOnly) open_->HoldLock();
                FocusGrid();
            }
        }
    } else {
        // A report open only for reading is never saved over its file: the save asks for another name.
        CaptionedMessageDlg(
            text + (open_->ReadOnly()
                        ? "\r\nA jelentésben nem mentett módosítások vannak: csak olvasásra "
                          "nyitotta meg, ezért mentéskor a program más nevet kér."
                        : "\r\nA jelentésben nem mentett módosítások vannak: mentéskor a program "
                          "megkérdezi, felülírja-e a fájlt, vagy más néven menti a jelentést."),
            TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, {"Ok"});
    }
    checkingFile_ = false;
}

// ---- Report check and file commands ----

void TfrmMain::ShowInDoctorWindow(TORVM& doctor, const TItemM* record) {
    TfrmOrvos* window = windows_.Orvos;
    if (window == nullptr) return;
    // The window works on the report's own record, so whatever the user corrects there stays: as one
    // step, against a copy from before.
    std::unique_ptr<TORVM> before = TItemM::CloneOf(doctor);
    window->Prepare(doctor, true, open_->Report().Idoszak, false, record);
    editingDoctor_ = true;
    editedOriginal_ = &doctor;
    GuiDialogs().ExecModal(*window);
    editingDoctor_ = false;
    if (window->Discarded())
        open_->DoctorEditingDropped(doctor, std::move(before));
    else
        open_->DoctorEdited(doctor, std::move(before));
}

bool TfrmMain::CheckReport(bool Silent) {
    if (!open_) return false;
    if (reportcheck::CodeIsEmpty(qtconv::S(eUKAKod->text()))) {
        eUKAKod->setFocus(Qt::OtherFocusReason);
        CaptionedMessageDlg(reportcheck::EmptyCodeText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, {"Ok"});
        return false;
    }
    StoreHeader();
    const reportcheck::Outcome check = reportcheck::CheckDoctors(open_->Report());
    if (check.Result == reportcheck::Verdict::DoctorFails) {
        TORVM& doctor = *check.Doctor;
        ShowInDoctorWindow(doctor, nullptr);
        // The name or code may have been corrected in the window.
        RefreshGridAndSelect(&doctor);
        return false;
    }
    if (!Silent) ShowInformation(reportcheck::PassedText);
    return true;
}

void TfrmMain::sbCheckClick() {
    CheckReport(false);
}

void TfrmMain::bbProblemListClick() {
    if (!open_) return;
    // The header is taken as the check takes it.
    if (reportcheck::CodeIsEmpty(qtconv::S(eUKAKod->text()))) {
        eUKAKod->setFocus(Qt::OtherFocusReason);
        CaptionedMessageDlg(reportcheck::EmptyCodeText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, {"Ok"});
        return;
    }
    StoreHeader();
    TEUSM& provider = open_->Report();
    std::vector<problemwalk::Problem> problems = problemwalk::FindAll(provider);
    if (problems.empty()) {
        ShowInformation(reportcheck::PassedText);
        return;
    }
    TfrmProblemList list(
        provider,
        [this](TORVM& doctor, const TItemM* record) {
            ShowInDoctorWindow(doctor, record);
            RefreshGridAndSelect(&doctor);
        },
        this);
    list.SetProblems(std::move(problems));
    GuiDialogs().ExecModal(list);
}

void TfrmMain::sbNewClick() {
    if (!open_) return;
    const int answer = CaptionedMessageDlg(
        "Biztosan új adatokat kíván felvinnni?\r\nAz eddigi módosításai elvesznek.",
        TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Igen", "Nem"});
    if (answer == mrNo) return;
    open_->NewReport();
    ShowHeader();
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
    if (!open_) return;
    if (!SaveChangesFirst()) return;
    od.InitialDir = StartFolder();
    const std::optional<std::string> chosen = Dialogs().OpenFileName(od);
    if (!chosen) return;
    LoadReport(*chosen);
}

ReadOutcome TfrmMain::ReadAndShow(const std::string& file, bool tellSuccess) {
    MessageList.clear();
    const ReadOutcome outcome = open_->Load(file, MessageList);
    if (outcome.Status != ReadStatus::Clean) {
        ProblemsFirst(MessageList);
        MessageList.insert(MessageList.begin(), "");
        MessageList.insert(MessageList.begin(),
                           "A " + file + " állomány betöltése során a következő hibák történtek:");
        if (windows_.Info != nullptr) {
            windows_.Info->SetLines(MessageList);
            GuiDialogs().ExecModal(*windows_.Info);
        }
    } else if (tellSuccess) {
        ShowInformation("A " + file + " állomány betöltése sikeresen megtörtént.");
    }
    MessageList.clear();
    if (windows_.Info != nullptr) windows_.Info->SetLines(MessageList);
    if (outcome.Replaced) ShowHeader();
    return outcome;
}

void TfrmMain::LoadReport(const std::string& file) {
    if (!open_) return;
    const TOpenClaim claim = ClaimToOpen(file);
    if (claim.Cancelled) return;
    // A file that cannot be read at all (or would exceed a limit) leaves the open report as it is.
    const ReadOutcome outcome = ReadAndShow(file, true);
    if (settings_ != nullptr) {
        if (!open_->FilePath().empty() && outcome.Replaced)
            settings_->ReportUsed(open_->FilePath());
        else if (!outcome.Replaced)
            settings_->ForgetReport(file);
    }
    if (!outcome.Replaced) return;
    if (open_->FilePath() == file) Claimed(claim);
    FocusGrid();
}

void TfrmMain::sbSaveClick() {
    if (!CheckReport(true)) return;
    const std::string caption = open_->FileCaption();
    // A file open only for reading is never saved over: the save asks for another name.
    if (reportfile::UpperExtension(caption) != ".XML" || open_->ReadOnly()) {
        sbSaveAsClick();
        return;
    }
    const TEUSM& provider = open_->Report();
    std::string target = open_->FilePath();
    if (open_->DefaultNameInUse()) {
        const std::string defaultName = ReportFileName(provider.UKAKod.str(), provider.Idoszak);
        if (defaultName != caption) {
            const int answer = CaptionedMessageDlg(
                "A jelenlegi állománynév (" + caption + ") nem felel meg a kiválasztott időszaknak (" +
                    MonthText(provider.Idoszak) + ")\r\nKívánja az állományt " + defaultName +
                    " néven menteni?",
                TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Igen", "Nem"});
            if (answer != mrYes) return;
            target = reportfile::FolderOf(open_->FilePath()) + defaultName;
            if (!IsSameFile(target, open_->FilePath()) && !ConfirmReplace(target)) return;
        }
    }
    switch (MayWrite(target)) {
    case WriteChoice::Cancel:
        return;
    case WriteChoice::SaveAs:
        sbSaveAsClick();
        return;
    case WriteChoice::Write:
        break;
    }
    if (target != open_->FilePath()) open_->SetFile(target, true);
    if (open_->Save(target, false).Written) Saved(target);
}

void TfrmMain::sbSaveAsClick() {
    if (!CheckReport(true)) return;
    const TEUSM& provider = open_->Report();
    const std::string defaultName = ReportFileName(provider.UKAKod.str(), provider.Idoszak);
    sd.FileName = defaultName == open_->FileCaption() ? open_->FilePath() : StartFolder() + defaultName;
    std::optional<std::string> chosen;
    for (;;) {
        sd.InitialDir = reportfile::FolderOf(sd.FileName);
        chosen = Dialogs().SaveFileName(sd);
        if (!chosen) return;
        const WriteChoice choice = MayWrite(*chosen);
        if (choice == WriteChoice::Cancel) return;
        if (choice == WriteChoice::Write) break;
        sd.FileName = *chosen; // another name, asked for again
    }

    const bool saved = open_->Save(*chosen, false).Written;
    // The label names the file written, or attempted.
    open_->SetFile(*chosen, defaultName == reportfile::NameOf(*chosen));
    if (saved) Saved(*chosen);
}

void TfrmMain::sbPrintClick() {
    if (CheckReport(true)) open_->Document().ShowStatusListing();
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
    if (!open_ || windows_.Orvos == nullptr) return;
    std::unique_ptr<TORVM> doctor = NewOrvosTemplate();
    StoreHeader(false);
    windows_.Orvos->Prepare(*doctor, false, open_->Report().Idoszak, true);
    editingDoctor_ = true;
    editedOriginal_ = nullptr;
    const int result = GuiDialogs().ExecModal(*windows_.Orvos);
    editingDoctor_ = false;
    if (result != mrOk) return; // the new record goes with `doctor`
    open_->AddDoctor(std::move(doctor));
}

void TfrmMain::bbModifyClick() {
    if (!open_ || windows_.Orvos == nullptr) return;
    StoreHeader(false);
    TORVM* original = SelectedOrvos();
    if (original == nullptr) {
        Dialogs().ShowMessage("Nem található orvos!");
        return;
    }
    // The window edits a copy: whatever happens in it before a cancel reaches only the copy.
    std::unique_ptr<TORVM> copy = TItemM::CloneOf(*original);
    windows_.Orvos->Prepare(*copy, false, open_->Report().Idoszak, true);
    editingDoctor_ = true;
    editedOriginal_ = original;
    const int result = GuiDialogs().ExecModal(*windows_.Orvos);
    editingDoctor_ = false;
    if (result != mrOk) return;
    // A copy that saves as the doctor does is no change; the doctor stays selected.
    if (!open_->ReplaceDoctor(original, std::move(copy))) RefreshGridAndSelect(original);
}

void TfrmMain::sgOrvosokDblClick() {
    bbModifyClick();
}

void TfrmMain::bbDeleteClick() {
    if (!open_) return;
    TORVM* doctor = SelectedOrvos();
    if (doctor == nullptr) {
        Dialogs().ShowMessage("Nem található orvos!");
        return;
    }
    const int answer =
        CaptionedMessageDlg("Biztosan törölni akarja a kiválasztott orvost?", TMsgDlgType::mtConfirmation,
                            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Ok"});
    if (answer != mrYes) return;
    open_->RemoveDoctor(doctor);
}
