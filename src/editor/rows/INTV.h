// A provider relationship row, with the group of its organisational units.
#pragma once

#include "editor/ItemV.h"

class TINTM;
class TfrINTDA;

class TINTV : public TItemV {
public:
    TINTV(TTreeV& tree, int level, TListV* ownerList, TINTM& relationship, QWidget* parentControl);

    void ShowData() override;
    void StoreData() override;
    bool Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) override;
    QWidget* FirstControl() override;
    QCheckBox* EndBox() const override;
    TDatePicker* EndPicker() const override;
    void OfferEndingBeneath() override;

    // Created by the constructor and handed to SetFrame; the group's own code may reach its
    // controls through it.
    TfrINTDA* Fr;

private:
    // A reference, not a copy: the record must outlive the row.
    TINTM& relationship_;
};
