// Edit frame of a specialty exam row: code, obtained, reported and withdrawn dates.
#pragma once

#include "editor/EditFrame.h"

class TfrSZVDA : public TEditFrame {
    Q_OBJECT
public:
    TfrSZVDA();
    // Enables the end picker exactly when the box is checked.
    void cbErvVegeClick();

    TEdit* eKod;
    TDatePicker* dtpMegszerzes;
    TDatePicker* dtpErvKezd;
    QCheckBox* cbErvVege;
    TDatePicker* dtpErvVege;
};
