// A prescription right row.
#pragma once

#include "editor/ItemV.h"

class TUTJM;
class TfrUTJDA;

class TUTJV : public TItemV {
public:
    TUTJV(TTreeV& tree, int level, TListV* ownerList, TUTJM& right, QWidget* parentControl);

    void ShowData() override;
    void StoreData() override;
    bool Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) override;
    QWidget* FirstControl() override;
    QCheckBox* EndBox() const override;
    TDatePicker* EndPicker() const override;

    // Set in the constructor before ShowData, which dereferences it.
    TfrUTJDA* Fr;

private:
    // The edited record, held by reference: StoreData writes straight into it, so it must outlive
    // the row.
    TUTJM& right_;
};
