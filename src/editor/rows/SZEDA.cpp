/*
 * Lays out the financing code and the specialist box on one line; the box carries its own caption,
 * so only the code needs a buddy label.
 */
#include "editor/rows/SZEDA.h"

#include <QCheckBox>

#include "editor/EditorSupport.h"

TfrSZEDA::TfrSZEDA() : TEditFrame("frSZEDA", 584, 22) {
    lFINKod = MakeLabel("lFINKod", QStringLiteral("Finanszírozási kód: "), 67, 4, 93, 13);
    eFINKod = MakeEdit("eFINKod", 9, 168, 1, 77, 21);
    cbSzakorvos =
        MakeCheckBox("cbSzakorvos", QStringLiteral("Szakorvos ezen a szervezeti egységen"), 252, 4, 209, 17);
    lFINKod->setBuddy(eFINKod);
    TabOrder({eFINKod, cbSzakorvos});
}
