// The group of a doctor's provider relationships.
#pragma once

#include "editor/ListV.h"

class TINTM;

class TINTV_LIST : public TListV {
public:
    TINTV_LIST(TTreeV& tree, int level, TItemV* rootView, TItemList<TINTM>& list, TItemV* ownerView,
               QWidget* parentControl);

    // NewView casts its argument to TINTM, so it must be given records of the kind NewData makes.
    std::unique_ptr<TItemM> NewData() override;
    std::unique_ptr<TItemV> NewView(TItemM& record) override;
};
