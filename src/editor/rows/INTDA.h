// Edit frame of a provider relationship row: entry and exit.
#pragma once

#include "editor/EditFrame.h"

class TfrINTDA : public TEditFrame {
    Q_OBJECT
public:
    TfrINTDA();
    // Enables the end picker exactly when the box is checked.
    void cbErvVegeClick();

    QLabel* lBelepes;
    TDatePicker* dtpErvKezd;
    QCheckBox* cbErvVege;
    TDatePicker* dtpErvVege;
};
