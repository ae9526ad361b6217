// The group of a legal status's prescription rights; each right occurs once.
#pragma once

#include "editor/ListV.h"

class TUTJM;

class TUTJV_LIST : public TListV {
public:
    TUTJV_LIST(TTreeV& tree, int level, TItemV* rootView, TItemList<TUTJM>& list, TItemV* ownerView,
               QWidget* parentControl);

    std::unique_ptr<TItemM> NewData() override;
    std::unique_ptr<TItemV> NewView(TItemM& record) override;
    void CreateCaptions() override;
    bool Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) override;
};
