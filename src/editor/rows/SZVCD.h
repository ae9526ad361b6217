// Column captions over the specialty exam rows.
#pragma once

#include "editor/EditFrame.h"

class TfrSZVCD : public TEditFrame {
    Q_OBJECT
public:
    TfrSZVCD();

    // The captions of the columns; the fields of the exam rows beneath them are named by them.
    static inline const QString Kod = QStringLiteral("MOK kód");
    static inline const QString Megszerezve = QStringLiteral("Megszerezve");
    static inline const QString Bejelentve = QStringLiteral("Bejelentve");
    static inline const QString Visszavonva = QStringLiteral("Visszavonva");

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
};
