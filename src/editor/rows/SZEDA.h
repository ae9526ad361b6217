// Edit frame of an organisational unit row: financing code and the specialist flag.
#pragma once

#include "editor/EditFrame.h"

class TfrSZEDA : public TEditFrame {
    Q_OBJECT
public:
    TfrSZEDA();

    QLabel* lFINKod;
    TEdit* eFINKod;
    QCheckBox* cbSzakorvos;
};
