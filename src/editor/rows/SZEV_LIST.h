// The group of a relationship's organisational units.
#pragma once

#include "editor/ListV.h"

class TSZEM;

class TSZEV_LIST : public TListV {
public:
    TSZEV_LIST(TTreeV& tree, int level, TItemV* rootView, TItemList<TSZEM>& list, TItemV* ownerView,
               QWidget* parentControl);

    // Makes the record for a new unit; NewView depends on this type when it casts to TSZEM.
    std::unique_ptr<TItemM> NewData() override;
    std::unique_ptr<TItemV> NewView(TItemM& record) override;
};
