// Edit frame of the doctor row: name and code.
#pragma once

#include "editor/EditFrame.h"

class TfrORVDA : public TEditFrame {
    Q_OBJECT
public:
    TfrORVDA();

    QLabel* lNev;
    TEdit* eNev;
    QLabel* lPecset;
    TEdit* ePecset;
};
