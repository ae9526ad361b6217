/*
 * Keeps one box of the editor tree in step with its record: an edit frame stands on top and the
 * record's groups below it, and the groups hold further boxes, so storing, validating, searching
 * and layout run down the tree by turns through TItemV and TListV. A kind's constructor calls
 * SetFrame before PlaceFrame, which uses the frame at once. Edits stay in the controls until the
 * row is stored, so a question about end dates works on the open controls where there are any.
 * Deletion is confirmed here but carried out by the owner group.
 */
#include "editor/ItemV.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

#include "editor/DatePicker.h"
#include "editor/EditFrame.h"
#include "editor/EditorSupport.h"
#include "editor/HeaderV.h"
#include "editor/Image.h"
#include "editor/ListV.h"
#include "editor/TreePanel.h"
#include "editor/TreeV.h"
#include "gui/Hints.h"
#include "model/EndCascade.h"
#include "model/Utils.h"

TItemV::TItemV(TTreeV& tree, int level, TListV* ownerList, TItemM& data, QWidget* parentControl)
    : tree_(tree), level_(level), ownerList_(ownerList), data_(data),
      panel_(std::make_unique<TTreePanel>(parentControl)) {
    panel_->Borders = 15;
    panel_->move(0, 0);
    // Shown by whoever puts the row in place, once it is complete: building it inside a hidden box
    // asks no layout of the visible controls around it.
}

// Frame and box are owned by pointers here and are also parent and child in Qt. The child goes
// first: deleting the box first would delete the frame with it, and frame_ would then delete it
// again.
TItemV::~TItemV() {
    lists_.Clear();
    frame_.reset();
    panel_.reset();
}

namespace {

// The values the user can change in a frame's controls, in the frame's order.
QStringList ControlValues(const QWidget* frame) {
    QStringList values;
    if (frame == nullptr) return values;
    // The search also finds the line edit inside a date editor or a combo box; its parent gives it
    // away, and it is skipped because its owner is already listed. A combo box gives index and
    // text together, so typing into an editable one shows even when the index stays.
    for (const QWidget* control : frame->findChildren<QWidget*>()) {
        if (const auto* date = qobject_cast<const QDateTimeEdit*>(control))
            values << date->dateTime().toString(Qt::ISODateWithMs);
        else if (const auto* box = qobject_cast<const QCheckBox*>(control))
            values << (box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (const auto* list = qobject_cast<const QComboBox*>(control))
            values << QString::number(list->currentIndex()) + list->currentText();
        else if (const auto* field = qobject_cast<const QLineEdit*>(control))
            if (qobject_cast<const QAbstractSpinBox*>(field->parentWidget()) == nullptr &&
                qobject_cast<const QComboBox*>(field->parentWidget()) == nullptr)
                values << field->text();
    }
    return values;
}

} // namespace

void TItemV::RememberShown() {
    shown_ = ControlValues(frame_.get());
    // The day is kept without its time, as AskAndEnd compares whole days: 45000.75 is kept as
    // 45000.
    if (EndBox() != nullptr) madeEnd_ = {EndBox()->isChecked(), std::floor(EndPicker()->Value())};
}

// Compares values, so a field changed and then changed back counts as unedited. A closed group has
// no rows to ask; Collapse has by then stored their values in the records.
bool TItemV::Edited() const {
    if (ControlValues(frame_.get()) != shown_) return true;
    for (const TListV& list : lists_)
        for (const TItemV& row : list.Views())
            if (row.Edited()) return true;
    return false;
}

void TItemV::OfferEndingsBeneathAll() {
    // The row's own question comes first, so an end it sets in an open row beneath is already
    // there when that row has its turn.
    OfferEndingBeneath();
    for (TListV& list : lists_) {
        if (!list.IsExpanded()) continue;
        for (TItemV& row : list.Views())
            row.OfferEndingsBeneathAll();
    }
}

TItemV* TItemV::OpenViewOf(const TItemM* record) {
    if (&data_ == record) return this;
    for (TListV& list : lists_) {
        if (!list.IsExpanded()) continue;
        for (TItemV& row : list.Views())
            if (TItemV* found = row.OpenViewOf(record)) return found;
    }
    return nullptr;
}

// The first value says whether the end is set. The picker's day is returned even when the box is
// unchecked, so look at the first value before using the second.
std::pair<bool, TDateTime> TItemV::ShownEnd(const TItemM& record) {
    if (TItemV* row = OpenViewOf(&record); row != nullptr && row->EndBox() != nullptr)
        return {row->EndBox()->isChecked(), row->EndPicker()->Value()};
    return endcascade::RecordEnd(record);
}

bool TItemV::AskAndEnd(TDateTime day, const std::string& question, const std::vector<TItemM*>& records) {
    const double whole = std::floor(day);
    // With an end of 45000 shown at the start, a day of 45000.5 is floored to 45000 and no
    // question comes. Only the last day is remembered: 45000, then 45001, then 45000 again pass
    // this test three times.
    if (askedDay_ == whole || (madeEnd_.first && madeEnd_.second == whole)) return false;
    // Noted before the dialog opens, so a call for the same day while it stands returns false. The
    // day counts as asked even when there are no records or the answer is no.
    askedDay_ = whole;
    if (records.empty()) return true;
    if (CaptionedMessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                            {"Igen", "Nem"}) != mrYes)
        return true;
    for (TItemM* record : records) {
        // An open row gets the end in its controls, because storing that row later would write the
        // controls' old values over an end set in the record. Without an open row the record is
        // changed directly.
        if (TItemV* row = OpenViewOf(record); row != nullptr && row->EndBox() != nullptr) {
            row->EndBox()->setChecked(true);
            row->EndPicker()->SetValue(day);
        } else {
            endcascade::SetEnd(*record, day);
        }
    }
    return true;
}

void TItemV::StoreData() {
    for (TListV& list : lists_)
        list.StoreViews();
}

bool TItemV::Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) {
    for (TListV& list : lists_)
        if (!list.Validate(periodCheck, failing, message, period)) return false;
    return true;
}

void TItemV::SetFrame(QWidget* frame) {
    // The row owns the frame from here on. PlaceFrame and AddRemoveImage use it without a null
    // check, so they must come later.
    frame_.reset(frame);
    TTreeV::AlignChildrenLeft(frame, 2);
}

namespace {

// Hands the row keys of the frame's fields to the row before the field sees them (a text field would
// take Ctrl+Insert as copy and Ctrl+Delete as deleting a word).
class RowKeyFilter : public QObject {
public:
    // The filter is a child of the frame, which the row owns, so the reference to the row stays
    // valid as long as the filter lives.
    RowKeyFilter(TItemV& row, QObject* parent) : QObject(parent), row_(row) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // True stops the event before the field sees it. A deletion confirmed here is merely
        // queued, so the field still exists when the call returns.
        return row_.RowKey(key->key(), key->modifiers());
    }

private:
    TItemV& row_;
};

} // namespace

void TItemV::PlaceFrame() {
    frame_->setParent(panel_.get());
    // Setting a parent hides a widget in Qt, so the frame has to be shown afterwards.
    frame_->show();
    tree_.AttachWheelHandler(frame_.get());
    if (auto* frame = dynamic_cast<TEditFrame*>(frame_.get())) {
        auto* filter = new RowKeyFilter(*this, frame);
        // The controls must be in the frame's list by now; one added later would not pass its keys
        // to the row.
        for (QWidget* control : frame->TabControls())
            control->installEventFilter(filter);
    }
}

bool TItemV::RowKey(int key, Qt::KeyboardModifiers modifiers) {
    // Keys of the numeric pad carry an extra modifier; without dropping it, Insert on the pad
    // would match none of the cases below.
    modifiers &= ~Qt::KeypadModifier;
    if (key == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        if (!ownerList_) return false;
        ownerList_->AddClick();
        return true;
    }
    if (key == Qt::Key_Insert && modifiers == Qt::ControlModifier) {
        // With no group or several there is no single target, so the key is left to the field.
        if (lists_.NrOfItems() != 1) return false;
        lists_.Items(0)->AddClick();
        return true;
    }
    if (key == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        // The doctor row has no owner group, and a row may lack the remove picture. Once past this
        // test the key counts as handled, even if the user then answers no.
        if (!ownerList_ || !removeImage_) return false;
        RemoveClick();
        return true;
    }
    return false;
}

void TItemV::AddList(std::unique_ptr<TListV> list) {
    list->Panel()->show();
    lists_.Add(std::move(list));
}

// The groups start their horizontal layout from this row, so it has to be the top of the tree.
TItemV* TItemV::RootForLists() {
    return ownerList_ ? ownerList_->RootView() : this;
}

bool TItemV::Fail(const rowrules::Failure& failure, QWidget* control, QWidget*& failing,
                  std::string& message) {
    failing = control;
    message = failure.message;
    return false;
}

void TItemV::AddRemoveImage(const std::string& hint) {
    auto* image = new TImage(frame_.get());
    image->setObjectName(QStringLiteral("RemoveImage"));
    image->SetPicture(tree_.Pictures().iRemove);
    // For a frame 400 wide and a picture 16 wide the left edge is 400 - 16 - 2 = 382. The frame
    // changes width in ArrangeHorizontally, hence the anchor.
    image->move(frame_->width() - image->width() - 2, THeaderV::CentredTop(image->height()));
    AnchorRight(image);
    image->setToolTip(HintWithKeys(QString::fromStdString(hint), QStringLiteral("Ctrl+Delete")));
    image->SetCommand(QString::fromStdString(hint));
    // Kept without the key's name, because RemoveClick builds its question from it.
    removeHint_ = hint;
    image->raise();
    QObject::connect(image, &TImage::clicked, image, [this] { RemoveClick(); });
    removeImage_ = image;
}

void TItemV::RemoveClick() {
    if (!ownerList_ || !removeImage_) return;
    const std::string text = removeHint_ + "\r\nBiztos benne?";
    const int answer = CaptionedMessageDlg(text, TMsgDlgType::mtConfirmation,
                                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, {"Igen", "Nem"});
    if (answer == mrYes) ownerList_->RequestDelete(this);
}

void TItemV::ExpandAll() {
    // Layout is held while the groups open; the arranging methods return at once until the update
    // ends.
    tree_.BeginUpdate();
    for (TListV& list : lists_)
        list.ExpandAll();
    tree_.EndUpdate();
    tree_.Rearrange();
    if (tree_.RootView()) tree_.RootView()->ArrangeHorizontally(tree_.ClientWidth());
}

bool TItemV::CheckPickerDates(TDatePicker* start, QCheckBox* endBox, TDatePicker* end,
                              rowrules::DateNames names, TDateTime period, std::string& message,
                              QWidget*& failing) {
    const auto r =
        rowrules::CheckPickerDates(endBox->isChecked(), start->Value(), end->Value(), names, period);
    if (!r) return true;
    message = r->message;
    // A failure on any field other than the start is reported on the end picker.
    failing = r->field == rowrules::Field::ErvKezd ? static_cast<QWidget*>(start) : end;
    return false;
}

TItemV* TItemV::FindView(const TItemM* record) {
    if (record == &data_) return this;
    // ContainsData looks through records, not rows, so closed groups can be asked and just those
    // on the way to the record are opened.
    for (TListV& list : lists_)
        if (list.ContainsData(record)) return list.FindView(record);
    return nullptr;
}

// Heights come from the bottom up: a group is arranged before its height is read. With a frame 30
// high the first group stands at 34; if that is 100 high, y becomes 132 and the box 136.
// Neighbouring groups overlap by 2 pixels.
void TItemV::ArrangeVertically(int top) {
    if (tree_.IsUpdating()) return;
    // Counts passes that reach the root row, not the calls for the rows beneath it.
    if (this == tree_.RootView()) ++tree_.Passes().Vertical;
    panel_->move(panel_->x(), top);
    int y = 2;
    if (frame_) {
        SetBackground(frame_.get(), TTreeV::LevelColor(level_));
        frame_->move(2, 2);
        y = frame_->height() + 4;
    }
    for (TListV& list : lists_) {
        list.ArrangeVertically(y);
        y += list.Panel()->height() - 2;
    }
    panel_->resize(panel_->width(), y + 4);
}

// Widths come from the top down. At a width of 800 the root box is 780 wide at 10, its frame 776,
// and its groups are given 780. Deeper rows take the width they are given, as their group has
// already taken off the indent of 22.
void TItemV::ArrangeHorizontally(int width) {
    if (tree_.IsUpdating()) return;
    if (this == tree_.RootView()) ++tree_.Passes().Horizontal;
    if (level_ == 0)
        panel_->setGeometry(10, panel_->y(), width - 20, panel_->height());
    else
        panel_->setGeometry(22, panel_->y(), width, panel_->height());
    if (frame_) frame_->resize(panel_->width() - 4, frame_->height());
    for (TListV& list : lists_)
        list.ArrangeHorizontally(panel_->width());
}

void TItemV::CollectTabStops(std::vector<QWidget*>& stops) const {
    if (auto* frame = dynamic_cast<TEditFrame*>(frame_.get()))
        stops.insert(stops.end(), frame->TabControls().begin(), frame->TabControls().end());
    for (const TListV& list : lists_) {
        // A closed group adds just its header, since it has no rows.
        stops.push_back(list.Header());
        for (const TItemV& row : list.Views())
            row.CollectTabStops(stops);
    }
}
