/*
 * Runs one group of the tree: a header, an optional caption strip and, while it is open, a row for
 * each record of its list. The records stay in dataList_ throughout, while rows are made on
 * opening and destroyed on closing, after their values have been checked and stored. The header
 * holds the open state, so the order of changing it and handling the rows matters. A deletion goes
 * from the row through RequestDelete and a queued click to DeleteTriggerClick, which removes
 * record and row together.
 */
#include "editor/ListV.h"

#include <QMetaObject>
#include <QPushButton>

#include <algorithm>

#include "editor/EditorSupport.h"
#include "editor/HeaderV.h"
#include "editor/ItemV.h"
#include "editor/TreePanel.h"
#include "editor/TreeV.h"
#include "model/ItemManager.h"

TListV::TListV(TTreeV& tree, int level, TItemV* rootView, std::unique_ptr<TDataList> dataList,
               TItemV* ownerView, QWidget* parentControl)
    : tree_(tree), level_(level), rootView_(rootView), dataList_(std::move(dataList)), ownerView_(ownerView),
      panel_(std::make_unique<TTreePanel>(parentControl)) {
    panel_->Borders = 12;
    panel_->move(0, 0); // shown by the row that adds the group
    header_ = std::make_unique<THeaderV>(tree.Pictures(), panel_.get());
    tree.AttachWheelHandler(header_.get());
    header_->SetState(false, dataList_->NrOfItems() == 0);
    header_->show();
    // The handlers capture this group, which owns the header, so they go when the header goes.
    header_->SetOnToggle([this] { ToggleClick(); });
    header_->SetOnAdd([this] { AddClick(); });
    header_->SetOnDeleteTrigger([this] { DeleteTriggerClick(); });
}

TListV::~TListV() {
    // The open state is read from the header, so this comes before the header is destroyed. Values
    // still in the rows are not stored here; StoreViews has to run earlier if they are wanted.
    if (IsExpanded()) ClearViews();
    header_.reset();
    views_.Clear();
    panel_.reset();
}

void TListV::CreateCaptions() {
    captions_.reset();
}

// A closed group has no rows and so passes.
bool TListV::Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) {
    for (TItemV& row : views_)
        if (!row.Validate(periodCheck, failing, message, period)) return false;
    return true;
}

void TListV::SetCaptions(QWidget* frame) {
    captions_.reset(frame);
    TTreeV::AlignChildrenLeft(frame, 2);
    frame->setParent(panel_.get());
    frame->show();
    tree_.AttachWheelHandler(frame);
}

// Widths depend on the boxes above, so the horizontal pass starts at the root row rather than at
// this group.
void TListV::Relayout() {
    tree_.Rearrange();
    rootView_->ArrangeHorizontally(tree_.ClientWidth());
}

bool TListV::IsExpanded() const {
    return header_->IsExpanded();
}

void TListV::Expand() {
    if (IsExpanded()) return;
    FillViews();
    // Marked as not empty even without records: AddClick opens an empty group just before it adds
    // the first one.
    header_->SetState(true, false);
    Relayout();
}

bool TListV::Collapse() {
    QWidget* failing = nullptr;
    std::string message;
    // On a failure the group stays open with its rows untouched, so the user can correct the
    // reported control.
    if (!Validate(tree_.PeriodCheck(), failing, message, tree_.Period())) {
        tree_.ReportFailure(failing, message);
        return false;
    }
    // Must come before the rows are destroyed and before the header is set to closed, because
    // StoreViews does nothing for a closed group.
    StoreViews();
    ClearViews();
    header_->SetState(false, dataList_->NrOfItems() == 0);
    Relayout();
    return true;
}

void TListV::ExpandAll() {
    tree_.BeginUpdate();
    if (!IsExpanded()) Expand();
    for (TItemV& row : views_)
        row.ExpandAll();
    tree_.EndUpdate();
    Relayout();
}

void TListV::ToggleClick() {
    if (IsExpanded())
        Collapse();
    else if (dataList_->NrOfItems() > 0)
        Expand();
}

void TListV::AddClick() {
    // Opening comes first: if the record were added before, FillViews would make a row for it and
    // AddNew a second one.
    if (!IsExpanded()) Expand();
    AddNew();
}

void TListV::DeleteTriggerClick() {
    TItemV* row = PendingDelete;
    // Cleared at once, so a further click finds nothing to delete.
    PendingDelete = nullptr;
    // The row may have gone meanwhile (the group closed); then there is nothing left to delete.
    if (!row || views_.IndexOf(row) < 0) return;
    // The focus in the deleted row (Ctrl+Delete there) goes on to the row that takes its place, else the
    // one before it, else the group's header. The window's own focus: right after the question closed,
    // the window may not be active again yet.
    QWidget* focus = tree_.window()->focusWidget();
    // Focus and index are read before the removal, which destroys the row and its controls.
    const bool focusInRow = focus && row->Panel()->isAncestorOf(focus);
    const int index = views_.IndexOf(row);
    RemoveView(row);
    Relayout();
    if (!focusInRow) return;
    QWidget* next = header_.get();
    if (views_.NrOfItems() > 0) {
        // Of three rows, deleting index 1 gives min(1, 1) = 1, the row that followed; deleting
        // index 2 gives min(2, 1) = 1, the row before it.
        TItemV* neighbour = views_.Items(std::min(index, views_.NrOfItems() - 1));
        if (QWidget* first = neighbour->FirstControl()) next = first;
    }
    tree_.ScrollInView(next);
    next->setFocus(Qt::OtherFocusReason);
}

void TListV::RequestDelete(TItemV* row) {
    // One row is held at a time; a second request before the queued click replaces the first.
    PendingDelete = row;
    // Deleting now would destroy the remove picture inside its own click handler; the hidden button
    // carries the deletion out once that handler has returned.
    QMetaObject::invokeMethod(header_->DeleteTrigger, &QAbstractButton::click, Qt::QueuedConnection);
}

void TListV::AddNew() {
    const int i = dataList_->Add(NewData());
    // A negative index means that the list did not take the record, so no row is made.
    if (i < 0) return;
    TItemM* record = dataList_->Items(i);
    TItemV* row = views_.Items(views_.Add(NewView(*record)));
    row->RememberShown();
    row->Panel()->show();
    // The layout has to be done before scrolling, as the new row has no proper position until
    // then.
    Relayout();
    if (row->Frame() && !row->Frame()->isHidden()) {
        QWidget* c = row->FirstControl();
        tree_.ScrollInView(row->Panel());
        if (c) c->setFocus(Qt::OtherFocusReason);
    }
}

void TListV::RemoveView(TItemV* row) {
    // The record is reached through the row, so it is removed first; the row's destructor does not
    // touch it. The caller must not use the row afterwards.
    dataList_->Remove(&row->Data());
    views_.Remove(row);
    // After the last record Collapse has no rows to check or store, and it sets the empty marker.
    if (dataList_->NrOfItems() == 0 && IsExpanded()) Collapse();
}

// Rows are appended, so views_ must be empty on entry; Expand sees to that by returning when the
// group is already open.
void TListV::FillViews() {
    CreateCaptions();
    tree_.BeginUpdate();
    for (int i = 0; i < dataList_->NrOfItems(); ++i) {
        TItemV* row = views_.Items(views_.Add(NewView(*dataList_->Items(i))));
        row->RememberShown();
        row->Panel()->show();
    }
    tree_.EndUpdate();
}

void TListV::ClearViews() {
    // A deletion still queued would otherwise point to a destroyed row.
    PendingDelete = nullptr;
    captions_.reset();
    tree_.BeginUpdate();
    views_.Clear();
    tree_.EndUpdate();
}

void TListV::StoreViews() {
    // The records of a closed group already hold their values from when it was closed.
    if (!IsExpanded()) return;
    for (TItemV& row : views_)
        row.StoreData();
}

bool TListV::ContainsData(const TItemM* record) const {
    for (int i = 0; i < dataList_->NrOfItems(); ++i)
        if (dataList_->Items(i)->Contains(record)) return true;
    return false;
}

TItemV* TListV::FindView(const TItemM* record) {
    // The group is opened even if the record then turns out not to be in it, so TItemV::FindView
    // asks ContainsData first.
    if (!IsExpanded()) Expand();
    for (TItemV& row : views_)
        if (row.Data().Contains(record)) return row.FindView(record);
    return nullptr;
}

// With a header 22 high and captions 18 high, the captions stand at 24 and the first row at 42. A
// row 60 high brings y to 100, as rows overlap by 2, and the box becomes 106 high.
void TListV::ArrangeVertically(int top) {
    if (tree_.IsUpdating()) return;
    panel_->move(panel_->x(), top);
    SetBackground(header_.get(), TTreeV::LevelColor(level_));
    header_->move(2, 2);
    int y = 2 + header_->height();
    if (captions_) {
        SetBackground(captions_.get(), TTreeV::LevelColor(level_ + 1));
        captions_->move(24, y);
        y += captions_->height();
    }
    for (TItemV& row : views_) {
        row.ArrangeVertically(y);
        y += row.Panel()->height() - 2;
    }
    panel_->resize(panel_->width(), y + 6);
}

// At a width of 780 the header is 776 wide and the captions 754. Rows get 758 and stand at 22, so
// they end at 780, level with the group's right edge.
void TListV::ArrangeHorizontally(int width) {
    if (tree_.IsUpdating()) return;
    panel_->setGeometry(0, panel_->y(), width, panel_->height());
    header_->resize(width - 4, header_->height());
    if (captions_) captions_->resize(panel_->width() - 26, captions_->height());
    for (TItemV& row : views_)
        row.ArrangeHorizontally(width - 22);
}
