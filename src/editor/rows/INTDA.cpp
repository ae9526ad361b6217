/*
 * Lays out the entry and exit controls at fixed design coordinates and lets the check box switch
 * the exit picker.
 */
#include "editor/rows/INTDA.h"

#include <QCheckBox>

#include "editor/DatePicker.h"

TfrINTDA::TfrINTDA() : TEditFrame("frINTDA", 630, 22) {
    lBelepes = MakeLabel("lBelepes", QStringLiteral("Belépés ideje:"), 45, 4, 66, 13);
    dtpErvKezd = MakePicker("dtpErvKezd", 115, 1, 86, 20);
    cbErvVege = MakeCheckBox("cbErvVege", QStringLiteral("Kilépés:"), 211, 4, 66, 17);
    cbErvVege->setLayoutDirection(Qt::RightToLeft); // the caption stands left of the box
    dtpErvVege = MakePicker("dtpErvVege", 283, 1, 86, 20);
    TabOrder({dtpErvKezd, cbErvVege, dtpErvVege});
    // toggled fires only when the state changes, so code that loads a record must also call
    // cbErvVegeClick itself.
    connect(cbErvVege, &QCheckBox::toggled, this, [this] { cbErvVegeClick(); });
}

void TfrINTDA::cbErvVegeClick() {
    dtpErvVege->setEnabled(cbErvVege->isChecked());
}
