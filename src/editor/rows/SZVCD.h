// Column captions over the specialty exam rows.
#pragma once

#include "editor/EditFrame.h"

class TfrSZVCD : public TEditFrame {
    Q_OBJECT
public:
    TfrSZVCD();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
};
