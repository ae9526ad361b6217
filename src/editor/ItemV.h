// A row of the editor: shows one record in an edit frame inside a box, and holds one group per child
// list of the record. Rows never own records; edits reach the record only in StoreData.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <utility>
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

    // A row of a record with an end date: its end box and end picker (none for the other kinds).
    virtual QCheckBox* EndBox() const { return nullptr; }
    virtual TDatePicker* EndPicker() const { return nullptr; }
    // When the row's end is set and records beneath it run on past that day (an ended relationship's legal
    // statuses and rights, an ended legal status's rights), asks whether to end them on the same day, once
    // for each day set; Igen ends them (in their open rows, or the records of closed groups). Nothing for a
    // kind without records with ends beneath it.
    virtual void OfferEndingBeneath() {}
    // OfferEndingBeneath for this row and every open row beneath it, from the top down.
    void OfferEndingsBeneathAll();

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
    // The end of a record beneath the row as the window shows it: from its open row, else the record's own.
    std::pair<bool, TDateTime> ShownEnd(const TItemM& record);
    // The open row showing the record, beneath this one, without opening any group; none when not shown.
    TItemV* OpenViewOf(const TItemM* record);
    // The question for the records beneath that run past `day`, and on Igen their ends set to it; only for
    // an end the user set (not the one the row showed when it was made), once for each day. False when not
    // asked.
    bool AskAndEnd(TDateTime day, const std::string& question, const std::vector<TItemM*>& records);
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
    QPointer<TImage> removeImage_;   // a child of the frame
    std::string removeHint_;         // its hint without the key
    QStringList shown_;              // the controls' values as RememberShown found them
    std::optional<double> askedDay_; // the end day the question about the records beneath was asked for
    std::pair<bool, double> madeEnd_{false, 0}; // the end the row showed when it was made
    TItemList<TListV> lists_;
};
