// The group of a doctor's specialty exams; exam codes are unique within it.
#pragma once

#include "editor/ListV.h"

class TSZVM;

class TSZVV_LIST : public TListV {
public:
    TSZVV_LIST(TTreeV& tree, int level, TItemV* rootView, TItemList<TSZVM>& list, TItemV* ownerView,
               QWidget* parentControl);

    std::unique_ptr<TItemM> NewData() override;
    std::unique_ptr<TItemV> NewView(TItemM& record) override;
    void CreateCaptions() override;
    bool Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) override;
};
