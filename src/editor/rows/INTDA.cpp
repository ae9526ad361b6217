#include "editor/rows/INTDA.h"

#include <QCheckBox>

#include "editor/DatePicker.h"

TfrINTDA::TfrINTDA() : TEditFrame("frINTDA", 630, 22) {
    lBelepes = MakeLabel("lBelepes", QStringLiteral("Belépés ideje:"), 45, 4, 66, 13);
    dtpErvKezd = MakePicker("dtpErvKezd", 115, 1, 86, 20);
    cbErvVege = MakeCheckBox("cbErvVege", QStringLiteral("Kilépés:"), 211, 4, 66, 17);
    cbErvVege->setLayoutDirection(Qt::RightToLeft); // the caption stands left of the box
    dtpErvVege = MakeEndPicker("dtpErvVege", 283, 1, 86, 20);
    // The exit date is named by the box's caption before it.
    lBelepes->setBuddy(dtpErvKezd);
    dtpErvVege->setAccessibleName(cbErvVege->text());
    TabOrder({dtpErvKezd, cbErvVege, dtpErvVege});
    connect(cbErvVege, &QCheckBox::toggled, this, [this] { cbErvVegeClick(); });
}

void TfrINTDA::cbErvVegeClick() {
    dtpErvVege->setEnabled(cbErvVege->isChecked());
}
