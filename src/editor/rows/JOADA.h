// Edit frame of a legal status row, on two lines: the status, then weekly hours, start and end.
#pragma once

#include "editor/EditFrame.h"

class TfrJOADA : public TEditFrame {
    Q_OBJECT
public:
    TfrJOADA();
    // Enables the end picker exactly when the box is checked.
    void cbErvVegeClick();

    QLabel* Label1;
    QComboBox* cbJogallas;
    QLabel* Label2;
    TEdit* eHetiOraszam;
    QLabel* Label3;
    TDatePicker* dtpErvKezd;
    QLabel* Label4;
    QCheckBox* cbErvVege;
    TDatePicker* dtpErvVege;
};
