// Column captions over the prescription right rows.
#pragma once

#include "editor/EditFrame.h"

class TfrUTJCD : public TEditFrame {
    Q_OBJECT
public:
    TfrUTJCD();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
};
