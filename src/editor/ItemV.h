// A row of the editor: shows one record in an edit frame inside a box, and holds one group per child
// list of the record. Rows never own records; edits reach the record only in StoreData.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "editor/Image.h"
#include "model/ItemList.h"
#include "model/RowRules.h"
#include "platform/DateTime.h"

class QCheckBox;
class TDatePicker;
class TItemM;
class TListV;
class TTreePanel;
class TTreeV;

class TItemV {
public:
    // The box (Borders 15) at 0, 0 on the parent control; no frame and no groups yet.
    TItemV(TTreeV& tree, int level, TListV* ownerList, TItemM& data, QWidget* parentControl);
    TItemV(const TItemV&) = delete;
    TItemV& operator=(const TItemV&) = delete;
    // Destroys the groups, then the frame, then the box; the record is not touched.
    virtual ~TItemV();

    // The record's fields into the frame's controls.
    virtual void ShowData() = 0;
    // The base stores the rows of every group; a kind first copies its controls into the record.
    virtual void StoreData();
    // The base validates every group in order and stops at the first failure; a kind first
    // checks its own controls. Never shows anything: on failure `failing` and `message` are set.
    virtual bool Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period);
    // The control that receives the focus first.
    virtual QWidget* FirstControl() = 0;

    // Remembers what the frame's controls show, right after the row was made: the text of its fields,
    // the state of its check boxes, the choice of its lists and the date of its pickers.
    void RememberShown();
    // Something was typed or chosen in the row, or in a row of an open group beneath it, since then.
    bool Edited() const;

    // The remove picture on the frame, 2 pixels from its right edge; its click asks and deletes. Its hint
    // names the key that does the same.
    void AddRemoveImage(const std::string& hint);
    // Asks for confirmation (the remove picture's hint, then "Biztos benne?"); on "Igen" the owner group
    // deletes this row after the click has been handled.
    void RemoveClick();
    // Opens every group beneath the row; the tree is laid out once at the end.
    void ExpandAll();
    // The shared date rule over the pickers with the kind's date names; on failure the start picker
    // (end before start) or the end picker (end outside the period's month) is the failing control.
    static bool CheckPickerDates(TDatePicker* start, QCheckBox* endBox, TDatePicker* end,
                                 rowrules::DateNames names, TDateTime period, std::string& message,
                                 QWidget*& failing);
    // This row when it shows the record, else the row beneath that shows it (opening groups on the way).
    TItemV* FindView(const TItemM* record);

    void ArrangeVertically(int top);
    void ArrangeHorizontally(int width);

    // The focusable controls of the row and of every row beneath it, in tab order: the frame's own,
    // then each group's header followed by the controls of its rows, in display order.
    void CollectTabStops(std::vector<QWidget*>& stops) const;
    // The keys of a row, in any of its fields: Insert adds a record to the row's own group, Ctrl+Insert
    // one to the group beneath the row (a row with one group), Ctrl+Delete deletes the row; each exactly
    // as the picture does. True when the key was one of them.
    bool RowKey(int key, Qt::KeyboardModifiers modifiers);

    TTreeV& Tree() const { return tree_; }
    TTreePanel* Panel() const { return panel_.get(); }
    QWidget* Frame() const { return frame_.get(); }
    TItemM& Data() const { return data_; }
    int Level() const { return level_; }
    TListV* OwnerList() const { return ownerList_; }
    TImage* RemoveImage() const { return removeImage_; }
    const TItemList<TListV>& Lists() const { return lists_; }

protected:
    // Called by a kind's constructor: takes the kind's frame over and aligns its controls 2 pixels from its
    // left edge.
    void SetFrame(QWidget* frame);
    // Called by a kind's constructor after SetFrame: puts the frame on the box; the frame steps the tree on
    // the wheel.
    void PlaceFrame();
    // Called by a kind's constructor after PlaceFrame for each of its groups, in display order.
    void AddList(std::unique_ptr<TListV> list);
    // The root row handed on to this row's groups: the owner group's, or this row for the doctor row.
    TItemV* RootForLists();
    // Reports a failed rule on its control.
    static bool Fail(const rowrules::Failure& failure, QWidget* control, QWidget*& failing,
                     std::string& message);

private:
    TTreeV& tree_;
    int level_;
    TListV* ownerList_;
    TItemM& data_;
    std::unique_ptr<TTreePanel> panel_;
    std::unique_ptr<QWidget> frame_;
    QPointer<TImage> removeImage_; // a child of the frame
    std::string removeHint_;       // its hint without the key
    QStringList shown_;            // the controls' values as RememberShown found them
    TItemList<TListV> lists_;
};
