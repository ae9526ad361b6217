/*
 * Compares the open report with another one read from a file and shows the differences as a tree
 * of two levels: the header and the doctors on top, their changes beneath. ReadComparedReport
 * loads the other report, SetCompared takes it over and hands the comparison to TChangesModel, and
 * the window copies, saves or prints that list or opens the doctor of a row. The comparison points
 * into both reports, so it is emptied before the compared report is replaced, frozen while a
 * doctor is open for editing, and made again by Refresh afterwards.
 */
#include "app/Changes.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeView>

#include <algorithm>
#include <exception>
#include <set>

#include "app/Info.h"
#include "app/Print.h"
#include "editor/doctor/Orvos.h"
#include "formats/XmlReport.h"
#include "gui/GuiDialogs.h"
#include "gui/Help.h"
#include "gui/QtConvert.h"
#include "gui/StartFolder.h"
#include "listing/ListingFile.h"
#include "listing/ListingText.h"
#include "model/EuSzolgM.h"
#include "model/Utils.h"
#include "platform/XmlDocument.h"

using qtconv::Q;
using reportcompare::Change;
using reportcompare::DoctorChanges;

namespace {

// These sizes are design units; TLayoutScale turns them into real ones for the font in use.
constexpr int DesignWidth = 1000;
constexpr int DesignHeight = 460;
// At this width the bottom buttons just fit: in design units the four on the left end at 8 + 115 +
// 3 * (8 + 89) = 414, and bbOpen starts at 620 - 2 * (8 + 89) = 426. A wider button or a new one
// needs a larger minimum.
constexpr int MinWidth = 620;
constexpr int MinHeight = 300;
constexpr int TopHeight = 40;     // two lines of text
constexpr int DetailsHeight = 46; // three lines of text
constexpr int BottomHeight = 41;
constexpr int ButtonWidth = 89;
constexpr int OtherWidth = 115;
constexpr int ButtonGap = 8;
constexpr int PlaceWidth = 560; // the place column's design width; the change takes the rest

// The x of 0 is only a start: AlignControls moves the button along the panel later and keeps the y
// and the size given here.
QPushButton* PictureTextButton(const TLayoutScale& scale, QWidget* parent, const char* name,
                               const char* picture, const QString& caption, int width) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(scale.Rect(0, 8, width, 25));
    button->setIcon(QIcon(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(picture))));
    button->setIconSize(QSize(16, 16));
    // In a dialog a push button is an auto-default one unless told otherwise, and would then react
    // to Enter, which here opens the doctor of the current row.
    button->setAutoDefault(false);
    return button;
}

#ifdef _WIN32
constexpr const char* PathSeparators = "/\\";
#else
// Outside Windows a backslash may be part of a file name, so it does not separate there.
constexpr const char* PathSeparators = "/";
#endif

// "/a/b.xml" gives "b.xml"; a path without a separator is returned whole.
std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of(PathSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The separator stays at the end, so "/a/b.xml" gives "/a/" and a file in the root gives "/"
// rather than an empty text. A bare file name gives an empty folder.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of(PathSeparators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void ShowError(const std::string& text) {
    CaptionedMessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, {"Ok"});
}

std::string DoctorText(const TORVM& doctor) {
    return doctor.Pecset.str() + " " + doctor.Nev.str();
}

} // namespace

// Returns null when nothing of the file got into the report, so callers must test the result
// before they pass it on. Problems are shown in messageList, which is borrowed; without one they
// pass silently and only the result tells whether the file was read.
std::unique_ptr<TEuSzolgM> ReadComparedReport(const std::string& file, TfrmInfo* messageList) {
    auto document = std::make_unique<TEuSzolgM>();
    TStrings messages;
    XmlDocument xml;
    const ReadOutcome outcome = document->LoadReport(xml, file, messages);
    if (outcome.Status != ReadStatus::Clean && messageList != nullptr) {
        // The sorting comes before the heading is inserted, so the heading and its blank line stay
        // on top.
        ProblemsFirst(messages);
        messages.insert(messages.begin(),
                        {"A " + file + " állomány betöltése során a következő hibák történtek:", ""});
        messageList->SetLines(messages);
        GuiDialogs().ExecModal(*messageList);
        // The message window belongs to the caller and lives on, so it is left empty.
        messageList->SetLines({});
    }
    // What was read, also part of a file, is compared; a file not read at all is nothing to compare with.
    if (!outcome.Replaced) return nullptr;
    return document;
}

// ---- TChangesModel ----

void TChangesModel::SetComparison(reportcompare::Comparison comparison) {
    // Replaces the whole list. The three vectors get one entry for each top row, and their texts
    // stay unmade until TextsOf is asked for them. The reset makes attached views drop their
    // indexes, current row and expansion, so callers must restore what they want kept.
    beginResetModel();
    comparison_ = std::move(comparison);
    const std::size_t tops = comparison_.Doctors.size() + (HasHeaderRow() ? 1 : 0);
    texts_.assign(tops, {});
    tops_.assign(tops, {});
    made_.assign(tops, 0);
    endResetModel();
}

// The header, if it has a row, is row 0 and moves the doctors down by one: row 0 then gives -1 and
// null, row 3 gives doctor 2. Null therefore stands for the header as well as for a row out of
// range, and callers take it as the header.
const DoctorChanges* TChangesModel::DoctorOfRow(int topRow) const {
    const int doctor = topRow - (HasHeaderRow() ? 1 : 0);
    if (doctor < 0 || doctor >= static_cast<int>(comparison_.Doctors.size())) return nullptr;
    return &comparison_.Doctors[static_cast<std::size_t>(doctor)];
}

// Makes the texts of a top row and of all its changes on first use and keeps them until the next
// SetComparison. topRow must be a valid row, as it is not checked here. The result is null only
// when the model is frozen and the texts were not made before.
const std::vector<TChangesModel::Texts>* TChangesModel::TextsOf(int topRow) const {
    const auto top = static_cast<std::size_t>(topRow);
    if (!made_[top]) {
        // Making texts reads the report's records through the comparison. While a doctor is open
        // those may be changing, so only texts already made are given out.
        if (frozen_) return nullptr;
        std::vector<Texts>& texts = texts_[top];
        if (const DoctorChanges* d = DoctorOfRow(topRow)) {
            const TORVM& doctor = reportcompare::DoctorOf(*d);
            const std::size_t lines = reportcompare::LineCount(*d);
            for (std::size_t i = 0; i < lines; ++i) {
                const reportcompare::LineText line = reportcompare::LineOf(*d, i);
                texts.push_back({Q(line.Where), Q(line.Message)});
            }
            QString summary = d->What == Change::Added ? QStringLiteral("Új orvos")
                              : d->What == Change::Removed
                                  ? QStringLiteral("Törölt orvos")
                                  : QStringLiteral("%1 változás").arg(d->Records.size());
            tops_[top] = {Q(DoctorText(doctor)), summary};
        } else {
            for (const reportcompare::Field field : comparison_.Header)
                texts.push_back({QString(), Q(reportcompare::HeaderText(comparison_, field))});
            tops_[top] = {QStringLiteral("Fejléc"),
                          QStringLiteral("%1 változás").arg(comparison_.Header.size())};
        }
        // Set only when both the row's own text and those of its changes are in place, as data()
        // reads either after one call.
        made_[top] = 1;
    }
    return &texts_[top];
}

// A top row gives the lines of all its changes, a change just its own. The lines are made from the
// comparison, not from the cached texts, and have four fields parted by tabs.
TStrings TChangesModel::LinesOf(const QModelIndex& index) const {
    TStrings lines;
    if (!index.isValid()) return lines;
    const bool top = index.internalId() == 0;
    const int topRow = top ? index.row() : static_cast<int>(index.internalId()) - 1;
    if (const DoctorChanges* d = DoctorOfRow(topRow)) {
        if (top) {
            reportcompare::AppendLines(*d, lines);
        } else {
            const TORVM& doctor = reportcompare::DoctorOf(*d);
            const reportcompare::LineText line =
                reportcompare::LineOf(*d, static_cast<std::size_t>(index.row()));
            lines.push_back(problemwalk::TabSeparated(doctor.Pecset, doctor.Nev, line.Where, line.Message));
        }
        return lines;
    }
    // Changes of the header leave the first three fields empty, so the message stays in the fourth
    // column when pasted into a table.
    for (std::size_t i = 0; i < comparison_.Header.size(); ++i)
        if (top || static_cast<int>(i) == index.row())
            lines.push_back(problemwalk::TabSeparated(
                {}, {}, {}, reportcompare::HeaderText(comparison_, comparison_.Header[i])));
    return lines;
}

// The internal id tells the level: 0 is a top row, any other value is the parent's row plus 1. The
// third change under top row 1 has row 2 and id 2, and parent() gets 2 - 1 = 1 back from it. The
// plus 1 is needed because a change under row 0 would otherwise look like a top row. Code that
// takes an index apart in the window relies on the same scheme.
QModelIndex TChangesModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= 2) return {};
    if (!parent.isValid()) return row < rowCount() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || row >= rowCount(parent)) return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex TChangesModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) return {};
    // The parent is given in column 0, the only column under which rowCount() reports children.
    return createIndex(static_cast<int>(child.internalId()) - 1, 0, quintptr(0));
}

// Before the first SetComparison made_ is empty, so the model has no rows. Changes have no
// children, nor has the second column of a top row.
int TChangesModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(made_.size());
    if (parent.internalId() != 0 || parent.column() != 0) return 0;
    if (const DoctorChanges* d = DoctorOfRow(parent.row()))
        return static_cast<int>(reportcompare::LineCount(*d));
    return static_cast<int>(comparison_.Header.size());
}

Qt::ItemFlags TChangesModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    // A change has nothing beneath it: the view need not ask (nor keep its expansion).
    if (index.isValid() && index.internalId() != 0) f |= Qt::ItemNeverHasChildren;
    return f;
}

int TChangesModel::columnCount(const QModelIndex&) const {
    return 2;
}

QVariant TChangesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const bool top = index.internalId() == 0;
    if (role == Qt::FontRole && top) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // The tooltip gives the full text, which the view may have shortened to fit the column.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) return {};
    const int topRow = top ? index.row() : static_cast<int>(index.internalId()) - 1;
    const std::vector<Texts>* texts = TextsOf(topRow);
    // While frozen, a row whose texts were not made yet shows blank instead of reading records
    // under change.
    if (texts == nullptr) return QString();
    // TextsOf has filled tops_ together with the texts of the changes, so both can be read here.
    const Texts& t =
        top ? tops_[static_cast<std::size_t>(topRow)] : (*texts)[static_cast<std::size_t>(index.row())];
    const QString& text = t[static_cast<std::size_t>(index.column())];
    // A change of the doctor's own fields (or of the header's) has no place; a screen reader names it.
    if (role == Qt::AccessibleTextRole && text.isEmpty() && !top && index.column() == 0)
        return DoctorOfRow(topRow) != nullptr ? QStringLiteral("Orvos") : QStringLiteral("Fejléc");
    return text;
}

QVariant TChangesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("Orvos, hely");
    if (section == 1) return QStringLiteral("Változás");
    return {};
}

// ---- TfrmChanges ----

TfrmChanges::TfrmChanges(TEUSM& report, OpenDoctor openDoctor, TfrmInfo* messageList, QWidget* parent)
    : QDialog(parent), Printer(std::make_unique<QPrinter>()), report_(report),
      openDoctor_(std::move(openDoctor)), messageList_(messageList) {
    qtconv::InitResources();
    setObjectName("frmChanges");
    setWindowTitle(QStringLiteral("Változások"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    InstallHelpKey(*this, "valtozasok");
    // Kept in a member because AlignControls needs it again at each resize.
    scale_ = TLayoutScale::ForFont(font());
    const TLayoutScale& s = scale_;
    setMinimumSize(s.Size(MinWidth, MinHeight));

    pFelso = new QFrame(this);
    pFelso->setObjectName("pFelso");
    lOsszehasonlitas = new QLabel(pFelso);
    lOsszehasonlitas->setObjectName("lOsszehasonlitas");
    // Plain text, as names and report texts come from files: the label would otherwise guess the
    // format and could take a "<" for the start of markup.
    lOsszehasonlitas->setTextFormat(Qt::PlainText);
    lOsszesen = new QLabel(pFelso);
    lOsszesen->setObjectName("lOsszesen");
    lOsszesen->setTextFormat(Qt::PlainText);

    model_ = new TChangesModel(this);
    tvValtozasok = new QTreeView(this);
    tvValtozasok->setObjectName("tvValtozasok");
    tvValtozasok->setModel(model_);
    tvValtozasok->setAccessibleName(QStringLiteral("Változások"));
    // With equal heights the view need not measure the rows one by one, which would make TextsOf
    // build the texts of the whole list at once.
    tvValtozasok->setUniformRowHeights(true);
    tvValtozasok->setAllColumnsShowFocus(true);
    // A double click opens the doctor, so it must not fold the row as well.
    tvValtozasok->setExpandsOnDoubleClick(false);
    tvValtozasok->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvValtozasok->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvValtozasok->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvValtozasok->setTextElideMode(Qt::ElideMiddle);
    tvValtozasok->header()->setStretchLastSection(true);
    tvValtozasok->header()->setSectionsMovable(false);
    tvValtozasok->setToolTip(
        QStringLiteral("Enter vagy dupla kattintás: az orvos megnyitása a sor rekordjánál\n"
                       "Bal és jobb nyíl: egy orvos változásainak becsukása és kinyitása\n"
                       "Ctrl+C: a kijelölt sorok másolása szövegként"));
    // The filter sees Enter and Ctrl+C before the tree does; the tree's own copy would take only
    // the current cell.
    tvValtozasok->installEventFilter(this);
    // setModel gives the view a new selection model, so this connection has to come after it and
    // would be lost if the model were set again.
    connect(tvValtozasok->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ShowCurrent(); });
    connect(tvValtozasok, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) OpenCurrent();
    });

    lReszletek = new QLabel(this);
    lReszletek->setObjectName("lReszletek");
    lReszletek->setTextFormat(Qt::PlainText);
    lReszletek->setWordWrap(true);
    lReszletek->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lReszletek->setTextInteractionFlags(Qt::TextSelectableByMouse);

    pAlso = new QFrame(this);
    pAlso->setObjectName("pAlso");
    pAlso->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bbOther = PictureTextButton(s, pAlso, "bbOther", "load", QStringLiteral("Másik állomány…"), OtherWidth);
    bbOther->setToolTip(QStringLiteral("Összehasonlítás egy másik jelentésállománnyal"));
    bbCopy = PictureTextButton(s, pAlso, "bbCopy", "copy", QStringLiteral("Másolás"), ButtonWidth);
    bbCopy->setToolTip(QStringLiteral("Az egész lista másolása szövegként (a kijelölt sorok: Ctrl+C)"));
    bbSave = PictureTextButton(s, pAlso, "bbSave", "save", QStringLiteral("Mentés"), ButtonWidth);
    bbSave->setToolTip(QStringLiteral("A lista mentése szövegfájlba"));
    bbPrint = PictureTextButton(s, pAlso, "bbPrint", "print", QStringLiteral("Nyomtatás"), ButtonWidth);
    bbOpen = PictureTextButton(s, pAlso, "bbOpen", "modify", QStringLiteral("Megnyitás"), ButtonWidth);
    bbOpen->setToolTip(QStringLiteral("Az orvos megnyitása a kijelölt sor rekordjánál (Enter)"));
    bbKilepes = PictureTextButton(s, pAlso, "bbKilepes", "exit", QStringLiteral("Bezárás"), ButtonWidth);
    connect(bbOther, &QPushButton::clicked, this, &TfrmChanges::bbOtherClick);
    connect(bbCopy, &QPushButton::clicked, this, &TfrmChanges::bbCopyClick);
    connect(bbSave, &QPushButton::clicked, this, &TfrmChanges::bbSaveClick);
    connect(bbPrint, &QPushButton::clicked, this, &TfrmChanges::bbPrintClick);
    connect(bbOpen, &QPushButton::clicked, this, &TfrmChanges::OpenCurrent);
    connect(bbKilepes, &QPushButton::clicked, this, &QDialog::reject);

    resize(s.Size(DesignWidth, DesignHeight));
    // A hidden window gets its resize event only when it is shown, so the controls are placed here
    // once directly.
    AlignControls(width(), height());
    PlaceCentredOnScreen(*this, size());
    // A screen too small for the design width leaves the change its share of the width too.
    tvValtozasok->setColumnWidth(0, std::min(s.X(PlaceWidth), width() * PlaceWidth / DesignWidth));
    tvValtozasok->setFocus(Qt::OtherFocusReason);
    // There is no current row yet, so this disables bbOpen and clears the details until
    // SetCompared fills the list.
    ShowCurrent();
}

TfrmChanges::~TfrmChanges() = default;

// Takes ownership of the report; it must not be null, as it is read at once.
void TfrmChanges::SetCompared(std::unique_ptr<TEuSzolgM> compared, const std::string& file) {
    // The list points into the report compared with: emptied before that report goes.
    model_->SetComparison({});
    compared_ = std::move(compared);
    file_ = file;
    // The order matters: the compared report is the old side, the open one the new side. Swapped,
    // added doctors would show as removed ones.
    model_->SetComparison(reportcompare::Compare(compared_->Szolgaltato(), report_));
    tvValtozasok->expandAll();
    ShowComparison();
    // If the reports are the same there is no row 0; the index is then invalid and Select clears
    // the details.
    Select(model_->index(0, 0));
}

// Compares the same two reports again after an edit and puts the user back where they were. The
// reset in SetComparison loses the current row and the folding, so both are noted first and
// applied to the new list. Does nothing before a report was compared.
void TfrmChanges::Refresh() {
    if (!compared_) return;
    // Where the user stands, and which doctors' changes are folded, by doctor.
    const QModelIndex current = tvValtozasok->currentIndex();
    const bool onChild = current.isValid() && current.internalId() != 0;
    const int topRow = !current.isValid() ? 0
                       : onChild          ? static_cast<int>(current.internalId()) - 1
                                          : current.row();
    const DoctorChanges* d = model_->DoctorOfRow(topRow);
    const TORVM* doctor = d != nullptr ? &reportcompare::DoctorOf(*d) : nullptr;
    // Doctors are recognised by the address of their record, since row numbers shift when a change
    // appears or goes. After the new comparison these pointers are only compared, not read
    // through.
    std::set<const TORVM*> folded;
    bool headerFolded = false;
    for (int row = 0; row < model_->rowCount(); ++row)
        if (!tvValtozasok->isExpanded(model_->index(row, 0))) {
            if (const DoctorChanges* f = model_->DoctorOfRow(row))
                folded.insert(&reportcompare::DoctorOf(*f));
            else
                headerFolded = true;
        }

    model_->SetComparison(reportcompare::Compare(compared_->Szolgaltato(), report_));
    tvValtozasok->expandAll();
    // Used if the doctor is no longer listed: the same row number, or the last row if the list got
    // shorter. Row 4 of a list that now has 3 rows becomes row 2; an empty list gives -1, which
    // ends in an invalid index below.
    int newTop = std::min(topRow, model_->rowCount() - 1);
    for (int row = 0; row < model_->rowCount(); ++row) {
        const DoctorChanges* f = model_->DoctorOfRow(row);
        const TORVM* shown = f != nullptr ? &reportcompare::DoctorOf(*f) : nullptr;
        // The tree has just been expanded whole, so only what was folded before needs closing; a
        // row without a doctor is the header.
        if (shown == nullptr ? headerFolded : folded.count(shown) > 0)
            tvValtozasok->collapse(model_->index(row, 0));
        if (doctor != nullptr && shown == doctor) newTop = row;
    }
    ShowComparison();
    QModelIndex at = newTop >= 0 ? model_->index(newTop, 0) : QModelIndex();
    // Go back to a change only if the user stood on one and its doctor is not folded. Only the old
    // row number is used, capped by the new count: the sixth change of a doctor who now has three
    // becomes the third.
    if (at.isValid() && onChild && tvValtozasok->isExpanded(at) && model_->rowCount(at) > 0)
        at = model_->index(std::min(current.row(), model_->rowCount(at) - 1), 0, at);
    Select(at);
}

void TfrmChanges::ShowComparison() {
    const reportcompare::Comparison& c = model_->Comparison();
    const QString compared = compared_ ? Q(NameOf(file_)) : QStringLiteral("-");
    // The three values go in with one arg() call, which fills the places in a single pass. Chained
    // calls would replace a "%2" or "%3" that happens to be in the file's name.
    lOsszehasonlitas->setText(
        QStringLiteral("A megnyitott jelentés (%1) változásai a(z) %2 jelentéshez (%3) képest")
            .arg(Q(MonthText(report_.Idoszak)), compared,
                 compared_ ? Q(MonthText(compared_->Szolgaltato().Idoszak)) : QString()));
    lOsszehasonlitas->setToolTip(Q(file_));
    if (c.Same()) {
        lOsszesen->setText(QString::fromUtf8(reportcompare::SameText));
    } else {
        QString counts = QStringLiteral("Új orvos: %1    Törölt orvos: %2    Módosult orvos: %3")
                             .arg(c.Added)
                             .arg(c.Removed)
                             .arg(c.Changed);
        if (!c.Header.empty()) counts += QStringLiteral("    A fejléc módosult");
        lOsszesen->setText(counts);
    }
    // Without a compared report there is no list to save, print or copy.
    bbSave->setEnabled(compared_ != nullptr);
    bbPrint->setEnabled(compared_ != nullptr);
    bbCopy->setEnabled(compared_ != nullptr);
}

// Makes the row the current and only selected one; an invalid index clears both. ShowCurrent is
// called directly because the selection model reports no change when the current index stays the
// same, as when it was invalid before and is so again.
void TfrmChanges::Select(const QModelIndex& index) {
    if (!index.isValid()) {
        tvValtozasok->selectionModel()->clear();
        ShowCurrent();
        return;
    }
    tvValtozasok->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    tvValtozasok->scrollTo(index);
    ShowCurrent();
}

// The record to open for a row: the doctor itself for a doctor's row, the record of the change for
// a row beneath. The header and removed doctors give null, as the open report has nothing to show
// for them. doctor is set to the open report's doctor whenever there is one, and to null
// otherwise.
const TItemM* TfrmChanges::RecordOfRow(const QModelIndex& index, const TORVM** doctor) const {
    *doctor = nullptr;
    if (!index.isValid()) return nullptr;
    const bool top = index.internalId() == 0;
    const DoctorChanges* d =
        model_->DoctorOfRow(top ? index.row() : static_cast<int>(index.internalId()) - 1);
    if (d == nullptr || d->New == nullptr) return nullptr;
    *doctor = d->New;
    return top ? d->New : reportcompare::RecordOfLine(*d, static_cast<std::size_t>(index.row()));
}

void TfrmChanges::ShowCurrent() {
    const QModelIndex current = tvValtozasok->currentIndex();
    const TORVM* doctor = nullptr;
    bbOpen->setEnabled(RecordOfRow(current, &doctor) != nullptr);
    if (!current.isValid()) {
        lReszletek->clear();
        return;
    }
    const QString place = current.siblingAtColumn(0).data().toString();
    const QString change = current.siblingAtColumn(1).data().toString();
    if (current.internalId() == 0) {
        lReszletek->setText(place + QStringLiteral(" – ") + change);
        return;
    }
    const DoctorChanges* d = model_->DoctorOfRow(static_cast<int>(current.internalId()) - 1);
    QString where = d != nullptr ? Q(DoctorText(reportcompare::DoctorOf(*d))) : QString();
    if (!place.isEmpty()) where += QStringLiteral(" › ") + place;
    // A change of the header has neither doctor nor place, so it stands alone without an empty
    // line above it.
    lReszletek->setText(where.isEmpty() ? change : where + QLatin1Char('\n') + change);
}

// Opens the doctor of the current row through the callback given to the constructor, then compares
// again. Without a callback or a current row nothing happens.
void TfrmChanges::OpenCurrent() {
    const QModelIndex current = tvValtozasok->currentIndex();
    if (!current.isValid() || !openDoctor_) return;
    const TORVM* shown = nullptr;
    const TItemM* record = RecordOfRow(current, &shown);
    // Only a removed doctor gets a message, since the user can see a name there and may expect it
    // to open; a row of the header is passed over in silence.
    if (record == nullptr) {
        const bool top = current.internalId() == 0;
        const DoctorChanges* d =
            model_->DoctorOfRow(top ? current.row() : static_cast<int>(current.internalId()) - 1);
        if (d != nullptr && d->What == Change::Removed)
            CaptionedMessageDlg("A(z) " + DoctorText(*d->Old) + " orvos nincs a megnyitott jelentésben.",
                                TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, {"Ok"});
        return;
    }
    // The report's own doctor record, as the check hands it to the window.
    TORVM* doctor = nullptr;
    // The comparison holds only const pointers, while the callback needs a doctor it may change.
    // Comparing addresses finds the very same record even if two doctors have equal codes or
    // names.
    for (TORVM& o : report_.Orvosok)
        if (&o == shown) {
            doctor = &o;
            break;
        }
    // The doctor is no longer in the report, so the list is out of date: it is made anew and
    // nothing is opened.
    if (doctor == nullptr) {
        Refresh();
        return;
    }
    // The tree may be repainted while the doctor is open, so the model must not read the records
    // meanwhile. The freeze has to end before Refresh, or the texts of the new list would stay
    // blank.
    model_->Freeze(true);
    openDoctor_(*doctor, record);
    model_->Freeze(false);
    // In error mode the window works on the report's own records: whatever was kept of it is in the report
    // now. Compared again, an unchanged report gives the same list.
    Refresh();
    tvValtozasok->setFocus(Qt::OtherFocusReason);
}

void TfrmChanges::bbOtherClick() {
    FileDialogOptions options;
    options.Title = "Összehasonlítás egy jelentéssel";
    options.Filter = "XML files (*.xml)|*.XML|All files (*.*)|*.*";
    options.InitialDir = file_.empty() ? DialogStartFolder() : FolderOf(file_);
    const std::optional<std::string> chosen = Dialogs().OpenFileName(options);
    // Cancelling, or choosing a file that cannot be read at all, leaves the present comparison as
    // it is.
    if (!chosen) return;
    std::unique_ptr<TEuSzolgM> compared = ReadComparedReport(*chosen, messageList_);
    if (!compared) return;
    SetCompared(std::move(compared), *chosen);
    tvValtozasok->setFocus(Qt::OtherFocusReason);
}

void TfrmChanges::CopySelection() {
    // In the list's order; a change selected with its doctor counts once.
    std::vector<QModelIndex> rows;
    for (const QModelIndex& index : tvValtozasok->selectionModel()->selectedRows())
        rows.push_back(index);
    if (rows.empty() && tvValtozasok->currentIndex().isValid()) rows.push_back(tvValtozasok->currentIndex());
    // The sort key is the top row and then the change, with -1 for the top row itself. So (2, -1)
    // comes before (2, 0), and a doctor is met before the doctor's own changes, which the skipping
    // below depends on.
    auto order = [](const QModelIndex& i) {
        return i.internalId() == 0 ? std::pair(i.row(), -1)
                                   : std::pair(static_cast<int>(i.internalId()) - 1, i.row());
    };
    std::sort(rows.begin(), rows.end(),
              [&](const QModelIndex& a, const QModelIndex& b) { return order(a) < order(b); });
    std::set<int> wholeTops;
    std::string text;
    for (const QModelIndex& index : rows) {
        const auto [top, child] = order(index);
        // LinesOf gives all changes of a top row, so those selected along with it are left out.
        if (child < 0)
            wholeTops.insert(top);
        else if (wholeTops.count(top) > 0)
            continue;
        for (const std::string& line : model_->LinesOf(index)) {
            if (!text.empty()) text += '\n';
            text += line;
        }
    }
    // With nothing to copy the clipboard keeps what it had.
    if (!text.empty()) QApplication::clipboard()->setText(Q(text));
}

// Copies the whole list, whatever is selected or folded, as the lines come from the comparison and
// not from the tree.
void TfrmChanges::bbCopyClick() {
    std::string text;
    for (const std::string& line : reportcompare::Lines(model_->Comparison())) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    QApplication::clipboard()->setText(Q(text));
}

void TfrmChanges::bbSaveClick() {
    SaveDialog.FileName = "valtozasok.txt";
    SaveDialog.InitialDir = DialogStartFolder();
    const std::optional<std::string> chosen = Dialogs().SaveFileName(SaveDialog);
    if (!chosen) return;
    // A file that cannot be written ends in a message, and the window stays open with its list.
    try {
        WriteListingFile(*chosen, reportcompare::Lines(model_->Comparison()));
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}

// Makes the printed list, with fits telling whether a line has room on the page. A long line is
// cut at the last blank up to which it still fits. With room for 10 characters, "alpha beta gamma"
// has blanks at 5 and 10; "alpha beta" still fits, so it is printed and the rest goes on as "
// gamma". A fits that is always true gives one line for each entry, which bbPrintClick uses for
// counting.
TStrings TfrmChanges::PrintedLines(const std::function<bool(const std::string&)>& fits) const {
    const reportcompare::Comparison& c = model_->Comparison();
    TStrings lines;
    // A line too wide for the page goes on in the next ones, broken at a blank, indented under its start.
    auto add = [&lines, &fits](std::string line, const std::string& indent) {
        while (!fits(line)) {
            std::size_t at = std::string::npos;
            for (std::size_t blank = line.find(' ', indent.size() + 1); blank != std::string::npos;
                 blank = line.find(' ', blank + 1)) {
                if (!fits(line.substr(0, blank))) break;
                at = blank;
            }
            if (at == std::string::npos) break; // one word wider than the page
            lines.push_back(line.substr(0, at));
            line = indent + "    " + line.substr(at + 1);
        }
        lines.push_back(std::move(line));
    };
    // The two headings are taken from the labels, so the paper says the same as the window.
    add(qtconv::S(lOsszehasonlitas->text()), "");
    add(qtconv::S(lOsszesen->text()), "");
    if (c.Same()) return lines;
    if (!c.Header.empty()) lines.push_back("");
    for (const reportcompare::Field field : c.Header)
        add(reportcompare::HeaderText(c, field), "");
    // Each doctor's changes under the doctor.
    const std::string indent(4, ' ');
    for (const DoctorChanges& d : c.Doctors) {
        lines.push_back("");
        add(DoctorText(reportcompare::DoctorOf(d)), "");
        for (std::size_t i = 0, n = reportcompare::LineCount(d); i < n; ++i) {
            const reportcompare::LineText line = reportcompare::LineOf(d, i);
            // A change starts after 4 blanks and goes on after 8, so its continued lines stand out
            // from the next change.
            add(indent + (line.Where.empty() ? line.Message : line.Where + " – " + line.Message), indent);
        }
    }
    lines.push_back("");
    lines.push_back(reportcompare::ClosingLine(c));
    return lines;
}

void TfrmChanges::bbPrintClick() {
    // Stops a second print from starting while one is still going on; reject() looks at the same
    // flag.
    if (printing_) return;
    printing_ = true;
    // Declared outside the callback because the callback returns a reference to it, which must
    // stay valid after the call.
    ListingText lines;
    // At most a page per line of the whole list.
    const int lastPage =
        std::max(1, static_cast<int>(PrintedLines([](const std::string&) { return true; }).size()));
    PrintWithDialog(*this, *Printer, lastPage, font(), [&](const QPrinter& target) -> const ListingText& {
        // The width between the listing's margins (0.75 and 0.5 inch), as the printer sets the font.
        const QFontMetricsF metrics(font(), &target);
        // The width is in the printer's dots: on a page 8.27 inches wide at 600 dots per inch,
        // (8.27 - 1.25) * 600 = 4212. Lines may fill 98 percent of that, about 4127 dots. It
        // depends on the paper and the resolution, so the lines are broken anew for the printer
        // the callback is given.
        const double width =
            (target.pageLayout().fullRect(QPageLayout::Inch).width() - 0.75 - 0.5) * target.resolution();
        lines = ListingText(PrintedLines(
            [&](const std::string& line) { return metrics.horizontalAdvance(Q(line)) <= width * 0.98; }));
        return lines;
    });
    printing_ = false;
}

// Escape, the close button and the window's own close all come here, so the window cannot go away
// while printing still uses its printer and font.
void TfrmChanges::reject() {
    if (!printing_) QDialog::reject();
}

// Returning true keeps the key from the tree. Key_Return is the main Enter key, Key_Enter the one
// on the number pad.
bool TfrmChanges::eventFilter(QObject* watched, QEvent* e) {
    if (watched == tvValtozasok && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OpenCurrent();
            return true;
        }
        if (key->matches(QKeySequence::Copy)) {
            CopySelection();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TfrmChanges::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    AlignControls(e->size().width(), e->size().height());
}

// The top texts, the details and the buttons have fixed heights, and the tree takes what is left:
// unscaled, a height of 460 leaves 460 - 40 - 41 - 46 = 333. The limits of 0 keep sizes from going
// negative in a very small window.
void TfrmChanges::AlignControls(int w, int h) {
    const TLayoutScale& s = scale_;
    const int top = s.Y(TopHeight);
    const int bottom = s.Y(BottomHeight);
    const int details = s.Y(DetailsHeight);
    const int gap = s.X(ButtonGap);
    pFelso->setGeometry(0, 0, w, top);
    lOsszehasonlitas->setGeometry(gap, s.Y(4), std::max(0, w - 2 * gap), s.Y(16));
    lOsszesen->setGeometry(gap, s.Y(21), std::max(0, w - 2 * gap), s.Y(16));
    const int treeHeight = std::max(0, h - top - bottom - details);
    tvValtozasok->setGeometry(0, top, w, treeHeight);
    lReszletek->setGeometry(gap, top + treeHeight + s.Y(4), std::max(0, w - 2 * gap), details - s.Y(6));
    pAlso->setGeometry(0, h - bottom, w, bottom);
    int x = gap;
    // These four go from the left edge, each placed by the width of the one before: unscaled,
    // bbOther is at 8 and bbCopy at 8 + 115 + 8 = 131.
    for (QPushButton* b : {bbOther, bbCopy, bbSave, bbPrint}) {
        b->move(x, b->y());
        x += b->width() + gap;
    }
    // The other two go from the right edge, and bbOpen is placed by bbKilepes, which must
    // therefore be moved first.
    bbKilepes->move(w - gap - bbKilepes->width(), bbKilepes->y());
    bbOpen->move(bbKilepes->x() - gap - bbOpen->width(), bbOpen->y());
}
