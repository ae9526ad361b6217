// The doctor row: the root of the editor tree, with the exam group and the relationship group.
#pragma once

#include "editor/ItemV.h"

class TORVM;
class TfrORVDA;

class TORVV : public TItemV {
public:
    // The root row: level 0, no owner group, on the tree's surface.
    TORVV(TTreeV& tree, TORVM& doctor);

    void ShowData() override;
    void StoreData() override;
    bool Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) override;
    QWidget* FirstControl() override;

    TfrORVDA* Fr;

private:
    TORVM& doctor_;
};
