// Column captions over the prescription right rows.
#pragma once

#include "editor/EditFrame.h"

class TfrUTJCD : public TEditFrame {
    Q_OBJECT
public:
    TfrUTJCD();

    // The captions of the columns; the fields of the right rows beneath them are named by them.
    static inline const QString Jog = QStringLiteral("Utalványozási jog");
    static inline const QString Kezdete = QStringLiteral("Kezdete");
    static inline const QString Vege = QStringLiteral("Vége");

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
};
