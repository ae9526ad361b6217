// A legal status row, with the group of its prescription rights.
#pragma once

#include <QString>

#include "editor/ItemV.h"

class TJOAM;
class TfrJOADA;

class TJOAV : public TItemV {
public:
    TJOAV(TTreeV& tree, int level, TListV* ownerList, TJOAM& status, QWidget* parentControl);

    void ShowData() override;
    void StoreData() override;
    bool Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) override;
    QWidget* FirstControl() override;
    QCheckBox* EndBox() const override;
    TDatePicker* EndPicker() const override;
    void OfferEndingBeneath() override;

    // The weekly hours typed with the user's decimal separator; 40 and false when they do not read.
    static bool ParseHours(const QString& text, double& value);

    TfrJOADA* Fr;

private:
    TJOAM& status_;
};
