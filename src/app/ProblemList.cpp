/*
 * Keeps the result of a walk over the report as table rows and leads from a row to the doctor
 * record behind it. SetProblems hands the vector to the model, which owns it and builds the longer
 * texts on demand; a row number is the index into that vector throughout. Each change of the
 * current row goes through ShowCurrent, which fills the details label and switches the open
 * button. OpenCurrent freezes the model, runs the callback, unfreezes and calls Refresh, which
 * walks the report again. The problems refer to the report's own records, so the list has to be
 * rebuilt once those may have changed.
 */
#include "app/ProblemList.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>

#include "editor/doctor/Orvos.h"
#include "gui/GuiDialogs.h"
#include "gui/Help.h"
#include "gui/QtConvert.h"
#include "model/EUSM.h"
#include "model/ReportCheck.h"
#include "platform/Dialogs.h"

using problemwalk::Problem;
using qtconv::Q;

namespace {

// These sizes are in design units and go through TLayoutScale before use; the arithmetic in
// AlignControls and FitMessages is in scaled pixels.
constexpr int DesignWidth = 1000;
constexpr int DesignHeight = 400;
constexpr int MinWidth = 520;
constexpr int MinHeight = 300;
constexpr int BottomHeight = 41;
constexpr int DetailsHeight = 46; // three lines of text
constexpr int ButtonWidth = 89;
constexpr int ButtonGap = 8;

// The message must stay the last column: the width loops run up to ColMessage, and the stretched
// last section gives it the remaining room. A new column needs an entry in ColumnWidths and in the
// captions of headerData as well.
enum Column { ColCode, ColName, ColWhere, ColMessage, ColumnCount };
// Design widths of the columns; the message takes the rest.
constexpr int ColumnWidths[] = {40, 130, 470};

// The left position passed in is provisional, since AlignControls moves the buttons sideways; the
// height, width and top set here stay.
QPushButton* PictureTextButton(const TLayoutScale& scale, QWidget* parent, const char* name,
                               const char* picture, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(scale.Rect(left, 8, ButtonWidth, 25));
    button->setIcon(QIcon(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(picture))));
    button->setIconSize(QSize(16, 16));
    // QDialog would otherwise pick an auto-default button and let Enter press it from elsewhere in
    // the window.
    button->setAutoDefault(false);
    return button;
}

std::string DoctorText(const Problem& p) {
    return p.Doctor != nullptr ? p.Doctor->Pecset.str() + " " + p.Doctor->Nev.str() : std::string();
}

} // namespace

// ---- TProblemModel ----

void TProblemModel::SetProblems(std::vector<Problem> problems) {
    // The three vectors change together inside the reset and keep equal lengths, because Texts
    // indexes them with the same row. The reset also drops the view's current row and selection,
    // so the window selects a row again afterwards.
    beginResetModel();
    problems_ = std::move(problems);
    texts_.assign(problems_.size(), {});
    made_.assign(problems_.size(), false);
    endResetModel();
}

// The caches are mutable so that data() can fill them while painting. The row must be in range, as
// it is not checked here, and the returned reference holds only until the next SetProblems.
const std::array<QString, 2>& TProblemModel::Texts(int row) const {
    const auto i = static_cast<std::size_t>(row);
    // A row asked for while frozen returns its empty texts without being marked as made, so it is
    // built properly at the first request after the thaw.
    if (!made_[i] && !frozen_) {
        texts_[i] = {Q(problemwalk::WhereText(problems_[i])), Q(problemwalk::MessageText(problems_[i]))};
        made_[i] = true;
    }
    return texts_[i];
}

int TProblemModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(problems_.size());
}

int TProblemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TProblemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // The tooltip gives the same text as the cell, so a text elided in a narrow column can still
    // be read whole.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const Problem& p = problems_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case ColCode:
        return p.Doctor != nullptr ? Q(p.Doctor->Pecset) : QString();
    case ColName:
        return p.Doctor != nullptr ? Q(p.Doctor->Nev) : QString();
    case ColWhere:
        return Texts(index.row())[0];
    case ColMessage:
        return Texts(index.row())[1];
    default:
        return {};
    }
}

QVariant TProblemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const captions[] = {"Kód", "Név", "Hely", "Üzenet"};
    if (section < 0 || section >= ColumnCount) return {};
    return QString::fromUtf8(captions[section]);
}

// ---- TfrmProblemList ----

TfrmProblemList::TfrmProblemList(TEUSM& report, OpenDoctor openDoctor, QWidget* parent)
    : QDialog(parent), report_(report), openDoctor_(std::move(openDoctor)) {
    qtconv::InitResources();
    setObjectName("frmProblemList");
    setWindowTitle(QStringLiteral("Hibalista"));
    InstallHelpKey(*this, "hibalista");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    scale_ = TLayoutScale::ForFont(font());
    const TLayoutScale& s = scale_;
    setMinimumSize(s.Size(MinWidth, MinHeight));

    model_ = new TProblemModel(this);
    sgHibak = new QTableView(this);
    sgHibak->setObjectName("sgHibak");
    sgHibak->setAccessibleName(QStringLiteral("Hibák és figyelmeztetések"));
    sgHibak->setModel(model_);
    sgHibak->verticalHeader()->hide();
    sgHibak->verticalHeader()->setMinimumSectionSize(s.Y(16));
    sgHibak->verticalHeader()->setDefaultSectionSize(s.Y(16));
    sgHibak->horizontalHeader()->setStretchLastSection(true);
    sgHibak->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < ColMessage; ++c)
        sgHibak->setColumnWidth(c, s.X(ColumnWidths[c]));
    sgHibak->setWordWrap(false);
    sgHibak->setTextElideMode(Qt::ElideMiddle);
    sgHibak->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgHibak->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgHibak->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab then leaves the table for the next control instead of stepping through the cells.
    sgHibak->setTabKeyNavigation(false);
    sgHibak->setToolTip(QStringLiteral("Enter vagy dupla kattintás: az orvos megnyitása a sor rekordjánál\n"
                                       "Ctrl+C: a kijelölt sorok másolása szövegként"));
    // The table view has its own handling of Enter and Ctrl+C (it would copy just the current
    // cell), so the keys are caught before they reach it.
    sgHibak->installEventFilter(this);
    connect(sgHibak, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) OpenCurrent();
    });
    // The selection model comes into being with setModel, so this connection has to follow that
    // call.
    connect(sgHibak->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowCurrent(); });

    lReszletek = new QLabel(this);
    lReszletek->setObjectName("lReszletek");
    lReszletek->setTextFormat(Qt::PlainText);
    lReszletek->setWordWrap(true);
    lReszletek->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lReszletek->setTextInteractionFlags(Qt::TextSelectableByMouse);

    pAlso = new QFrame(this);
    pAlso->setObjectName("pAlso");
    pAlso->setFrameStyle(QFrame::Panel | QFrame::Raised);
    lOsszesen = new QLabel(pAlso);
    lOsszesen->setObjectName("lOsszesen");
    lOsszesen->setTextFormat(Qt::PlainText);
    lOsszesen->setWordWrap(true);
    lOsszesen->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bbOpen = PictureTextButton(s, pAlso, "bbOpen", "modify", QStringLiteral("Megnyitás"), 0);
    bbOpen->setToolTip(QStringLiteral("Az orvos megnyitása a kijelölt sor rekordjánál (Enter)"));
    bbKilepes = PictureTextButton(s, pAlso, "bbKilepes", "exit", QStringLiteral("Bezárás"), 0);
    connect(bbOpen, &QPushButton::clicked, this, &TfrmProblemList::OpenCurrent);
    connect(bbKilepes, &QPushButton::clicked, this, &QDialog::reject);

    resize(s.Size(DesignWidth, DesignHeight));
    // Qt holds back the resize event of a hidden window until it is shown, so the first layout is
    // done directly.
    AlignControls(width(), height());
    PlaceCentredOnScreen(*this, size());
    sgHibak->setFocus(Qt::OtherFocusReason);
    ShowCurrent();
}

TfrmProblemList::~TfrmProblemList() = default;

void TfrmProblemList::SetProblems(std::vector<Problem> problems) {
    model_->SetProblems(std::move(problems));
    // Only while hidden: a refresh of the open window must not undo the size or column widths the
    // user has set.
    if (!isVisible()) FitMessages();
    const problemwalk::Counts counts = problemwalk::CountOf(Problems());
    lOsszesen->setText(Problems().empty() ? QString::fromUtf8(reportcheck::PassedText)
                                          : Q(problemwalk::ClosingLine(counts)));
    SelectRow(0);
}

void TfrmProblemList::FitMessages() {
    constexpr int Sample = 500;
    QString longest;
    for (int row = 0; row < std::min(model_->rowCount(), Sample); ++row) {
        const QString& text = model_->Texts(row)[1];
        // The character count picks the candidate, so only one text has to be measured in pixels.
        if (text.size() > longest.size()) longest = text;
    }
    if (longest.isEmpty()) return;
    const QFontMetrics metrics(sgHibak->font());
    const int cellMargins =
        2 * sgHibak->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, sgHibak) + 8;
    const int needed = metrics.horizontalAdvance(longest) + cellMargins;
    // Room for the vertical scroll bar is counted even if the list turns out short enough not to
    // need it.
    int fixed = 2 * sgHibak->frameWidth() + sgHibak->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < ColMessage; ++c)
        fixed += sgHibak->columnWidth(c);
    const QScreen* screen = this->screen();
    const int room = screen != nullptr ? screen->availableGeometry().width() : width();
    const int wanted = fixed + needed;
    if (wanted > width()) {
        resize(std::min(wanted, room), height());
        PlaceCentredOnScreen(*this, size());
    }
    // The width is read again after the resize. With 700 fixed, 900 needed and a screen of 1366,
    // 1600 is wanted, the window becomes 1366 and 234 is missing; a place column of 470 shrinks to
    // 236, and the stretched message column takes what it gives up. The place column is not cut
    // below 150 design units.
    const int shortBy = wanted - width();
    if (shortBy > 0)
        sgHibak->setColumnWidth(ColWhere, std::max(scale_.X(150), sgHibak->columnWidth(ColWhere) - shortBy));
}

void TfrmProblemList::Refresh() {
    // The row is noted first, because SetProblems makes row 0 the current one.
    const int row = sgHibak->currentIndex().isValid() ? sgHibak->currentIndex().row() : 0;
    SetProblems(problemwalk::FindAll(report_));
    // If row 7 was current and five rows remain, row 4 is chosen. An empty list gives -1, which
    // SelectRow takes as no selection.
    SelectRow(std::min(row, model_->rowCount() - 1));
}

void TfrmProblemList::SelectRow(int row) {
    if (row < 0 || row >= model_->rowCount()) {
        sgHibak->selectionModel()->clear();
        ShowCurrent();
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    sgHibak->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    sgHibak->scrollTo(index);
    // Called directly as well, since the signal comes only when the current row really changes.
    ShowCurrent();
}

void TfrmProblemList::ShowCurrent() {
    const QModelIndex current = sgHibak->currentIndex();
    bbOpen->setEnabled(current.isValid());
    if (!current.isValid()) {
        lReszletek->clear();
        return;
    }
    const Problem& p = Problems()[static_cast<std::size_t>(current.row())];
    const std::array<QString, 2>& texts = model_->Texts(current.row());
    QString place = Q(DoctorText(p));
    if (!texts[0].isEmpty()) place += QStringLiteral(" › ") + texts[0];
    lReszletek->setText(place + QLatin1Char('\n') + texts[1]);
}

void TfrmProblemList::OpenCurrent() {
    const QModelIndex current = sgHibak->currentIndex();
    if (!current.isValid() || !openDoctor_) return;
    const Problem& p = Problems()[static_cast<std::size_t>(current.row())];
    // The report's own doctor record, as the check hands it to the window.
    TORVM* doctor = nullptr;
    // The doctor is looked up by address, without reading through the stored pointer. A problem
    // without a doctor, or one whose doctor is no longer in the report, finds no match and only
    // refreshes the list.
    for (TORVM& o : report_.Orvosok)
        if (&o == p.Doctor) {
            doctor = &o;
            break;
        }
    if (doctor == nullptr) {
        Refresh();
        return;
    }
    // The list may be repainted while the callback runs and the records are being edited, so no
    // new text may be made from them until it returns.
    model_->Freeze(true);
    openDoctor_(*doctor, p.Record);
    // The thaw must precede the refresh, which asks for the texts of the newly selected row at
    // once.
    model_->Freeze(false);
    // In error mode the window works on the report's own records: whatever was kept of it is in the
    // report now. Walked again, an unchanged report gives the same list.
    Refresh();
    sgHibak->setFocus(Qt::OtherFocusReason);
}

void TfrmProblemList::CopySelection() {
    std::vector<int> rows;
    for (const QModelIndex& index : sgHibak->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // With nothing selected, the current row is copied instead.
    if (rows.empty() && sgHibak->currentIndex().isValid()) rows.push_back(sgHibak->currentIndex().row());
    if (rows.empty()) return;
    // The selection lists rows in no promised order; sorting puts the copied lines in the order of
    // the table.
    std::sort(rows.begin(), rows.end());
    std::string text;
    for (const int row : rows) {
        if (!text.empty()) text += '\n';
        text += problemwalk::TabSeparated(Problems()[static_cast<std::size_t>(row)]);
    }
    QApplication::clipboard()->setText(Q(text));
}

bool TfrmProblemList::eventFilter(QObject* watched, QEvent* e) {
    if (watched == sgHibak && e->type() == QEvent::KeyPress) {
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

void TfrmProblemList::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    AlignControls(e->size().width(), e->size().height());
}

// Places the controls from the bottom up and from the right edge leftwards, each relative to the
// one before. At scale 1 and 1000 by 400, the table gets 400 - 41 - 46 = 313 in height, the close
// button starts at 903, the open button at 806, and the summary runs from 8 to 798. The lower
// bounds of zero keep a very small window from giving negative sizes.
void TfrmProblemList::AlignControls(int w, int h) {
    const TLayoutScale& s = scale_;
    const int bottom = s.Y(BottomHeight);
    const int details = s.Y(DetailsHeight);
    const int gap = s.X(ButtonGap);
    const int tableHeight = std::max(0, h - bottom - details);
    sgHibak->setGeometry(0, 0, w, tableHeight);
    lReszletek->setGeometry(gap, tableHeight + s.Y(4), std::max(0, w - 2 * gap), details - s.Y(6));
    pAlso->setGeometry(0, h - bottom, w, bottom);
    bbKilepes->move(w - gap - bbKilepes->width(), bbKilepes->y());
    bbOpen->move(bbKilepes->x() - gap - bbOpen->width(), bbOpen->y());
    lOsszesen->setGeometry(gap, s.Y(2), std::max(0, bbOpen->x() - 2 * gap), bottom - s.Y(4));
}
