// A group of the editor: one child list of a record under a header. Its rows exist only while it is
// open; it adds records, deletes them after confirmation, validates and stores its rows, and finds the
// row of a record.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

#include "model/ItemList.h"
#include "platform/DateTime.h"

class THeaderV;
class TItemM;
class TItemV;
class TTreePanel;
class TTreeV;

// The child list a group shows, whatever its record class. The parent record owns the list.
class TDataList {
public:
    virtual ~TDataList() = default;
    virtual int NrOfItems() const = 0;
    virtual TItemM* Items(int index) const = 0;
    // The index of the added record; -1 (and the record destroyed) for a record of another class.
    virtual int Add(std::unique_ptr<TItemM> item) = 0;
    virtual int Remove(const TItemM* item) = 0;
};

template <class T> class TDataListOf : public TDataList {
public:
    explicit TDataListOf(TItemList<T>& list) : list_(list) {}
    int NrOfItems() const override { return list_.NrOfItems(); }
    TItemM* Items(int index) const override { return list_.Items(index); }
    int Add(std::unique_ptr<TItemM> item) override {
        T* typed = dynamic_cast<T*>(item.get());
        if (!typed) return -1;
        item.release();
        return list_.Add(std::unique_ptr<T>(typed));
    }
    int Remove(const TItemM* item) override { return list_.Remove(dynamic_cast<const T*>(item)); }

private:
    TItemList<T>& list_;
};

template <class T> std::unique_ptr<TDataList> DataListOf(TItemList<T>& list) {
    return std::make_unique<TDataListOf<T>>(list);
}

class TListV {
public:
    // The box (Borders 12) at 0, 0 on the parent control and a closed header on it.
    TListV(TTreeV& tree, int level, TItemV* rootView, std::unique_ptr<TDataList> dataList, TItemV* ownerView,
           QWidget* parentControl);
    TListV(const TListV&) = delete;
    TListV& operator=(const TListV&) = delete;
    // Clears the rows of an open group, then destroys the header, the rows and the box.
    virtual ~TListV();

    // A new record of the group's kind with its class defaults, owned by the caller.
    virtual std::unique_ptr<TItemM> NewData() = 0;
    // The row of the group's kind for the record.
    virtual std::unique_ptr<TItemV> NewView(TItemM& record) = 0;
    // The base has no column captions.
    virtual void CreateCaptions();
    // The base validates every row in order, stopping at the first failure.
    virtual bool Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period);

    bool IsExpanded() const;
    void Expand();
    // Validates, stores and clears the rows; false (the failure reported, nothing stored) when
    // validation refused.
    bool Collapse();
    void ExpandAll();

    void ToggleClick();
    void AddClick();
    void DeleteTriggerClick();
    // Deletes the row once the click being handled has returned: the row becomes PendingDelete, and the
    // header's hidden button is clicked through the event queue (DeleteTriggerClick).
    void RequestDelete(TItemV* row);

    void AddNew();
    void RemoveView(TItemV* row);
    void FillViews();
    void ClearViews();
    void StoreViews();
    bool ContainsData(const TItemM* record) const;
    TItemV* FindView(const TItemM* record);

    void ArrangeVertically(int top);
    void ArrangeHorizontally(int width);

    TTreeV& Tree() const { return tree_; }
    int Level() const { return level_; }
    TItemV* RootView() const { return rootView_; }
    TItemV* OwnerView() const { return ownerView_; }
    TDataList& DataList() const { return *dataList_; }
    TTreePanel* Panel() const { return panel_.get(); }
    THeaderV* Header() const { return header_.get(); }
    QWidget* Captions() const { return captions_.get(); }
    const TItemList<TItemV>& Views() const { return views_; }

    // The row whose deletion was confirmed and is still to be carried out.
    TItemV* PendingDelete = nullptr;

protected:
    // For CreateCaptions: takes the caption frame over, aligns it, puts it on the box.
    void SetCaptions(QWidget* frame);
    // Rearrange, then the horizontal layout of the root row over the client width.
    void Relayout();

private:
    TTreeV& tree_;
    int level_;
    TItemV* rootView_;
    std::unique_ptr<TDataList> dataList_;
    TItemV* ownerView_;
    std::unique_ptr<TTreePanel> panel_;
    std::unique_ptr<THeaderV> header_;
    std::unique_ptr<QWidget> captions_;
    TItemList<TItemV> views_;
};
