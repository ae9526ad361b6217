// An organisational unit row, with the group of its legal statuses.
#pragma once

#include "editor/ItemV.h"

class TSZEM;
class TfrSZEDA;

class TSZEV : public TItemV {
public:
    TSZEV(TTreeV& tree, int level, TListV* ownerList, TSZEM& unit, QWidget* parentControl);

    void ShowData() override;
    void StoreData() override;
    bool Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) override;
    QWidget* FirstControl() override;

    TfrSZEDA* Fr;

private:
    TSZEM& unit_;
};
