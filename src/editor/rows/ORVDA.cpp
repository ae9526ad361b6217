/*
 * Lays out the doctor's name and code on one line, each label being the buddy of its field, with
 * the name first in tab order.
 */
#include "editor/rows/ORVDA.h"

#include "editor/EditorSupport.h"

TfrORVDA::TfrORVDA() : TEditFrame("frORVDA", 417, 22) {
    lNev = MakeLabel("lNev", QStringLiteral("Orvos neve:"), 23, 4, 58, 13);
    eNev = MakeEdit("eNev", 50, 93, 1, 128, 20);
    lPecset = MakeLabel("lPecset", QStringLiteral("Kód:"), 231, 4, 22, 13);
    ePecset = MakeEdit("ePecset", 5, 264, 1, 71, 20);
    lNev->setBuddy(eNev);
    lPecset->setBuddy(ePecset);
    TabOrder({eNev, ePecset});
}
