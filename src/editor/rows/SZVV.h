// A specialty exam row.
#pragma once

#include "editor/ItemV.h"

class TSZVM;
class TfrSZVDA;

// Unlike the relationship and legal status rows, it does not override OfferEndingBeneath, as it
// adds no group.
class TSZVV : public TItemV {
public:
    TSZVV(TTreeV& tree, int level, TListV* ownerList, TSZVM& exam, QWidget* parentControl);

    void ShowData() override;
    void StoreData() override;
    bool Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) override;
    QWidget* FirstControl() override;
    QCheckBox* EndBox() const override;
    TDatePicker* EndPicker() const override;

    TfrSZVDA* Fr;

private:
    // The caller's record, written by StoreData; it must outlive the row.
    TSZVM& exam_;
};
