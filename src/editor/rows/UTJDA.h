// Edit frame of a prescription right row: the right, start and end.
#pragma once

#include "editor/EditFrame.h"

class TfrUTJDA : public TEditFrame {
    Q_OBJECT
public:
    TfrUTJDA();
    // Enables the end picker exactly when the box is checked.
    void cbErvVegeClick();

    QComboBox* cbJog;
    TDatePicker* dtpErvKezd;
    QCheckBox* cbErvVege;
    TDatePicker* dtpErvVege;
};
