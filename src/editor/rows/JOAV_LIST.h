// The group of a unit's legal statuses; each legal status occurs once.
#pragma once

#include "editor/ListV.h"

class TJOAM;

class TJOAV_LIST : public TListV {
public:
    TJOAV_LIST(TTreeV& tree, int level, TItemV* rootView, TItemList<TJOAM>& list, TItemV* ownerView,
               QWidget* parentControl);

    std::unique_ptr<TItemM> NewData() override;
    std::unique_ptr<TItemV> NewView(TItemM& record) override;
    bool Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) override;
};
