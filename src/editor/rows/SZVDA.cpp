/*
 * Lays out the controls of an exam row at fixed positions and ties the end picker's enabled state
 * to its check box.
 */
#include "editor/rows/SZVDA.h"

#include <QCheckBox>

#include "editor/DatePicker.h"
#include "editor/EditorSupport.h"

TfrSZVDA::TfrSZVDA() : TEditFrame("frSZVDA", 487, 22) {
    eKod = MakeEdit("eKod", 3, 45, 1, 71, 21);
    dtpMegszerzes = MakePicker("dtpMegszerzes", 123, 1, 86, 20);
    dtpErvKezd = MakePicker("dtpErvKezd", 215, 1, 86, 20);
    cbErvVege = MakeCheckBox("cbErvVege", QString(), 303, 4, 22, 17);
    dtpErvVege = MakePicker("dtpErvVege", 319, 1, 86, 20);
    TabOrder({eKod, dtpMegszerzes, dtpErvKezd, cbErvVege, dtpErvVege});
    // The signal comes only when the state changes, so code filling the frame calls cbErvVegeClick
    // itself.
    connect(cbErvVege, &QCheckBox::toggled, this, [this] { cbErvVegeClick(); });
}

void TfrSZVDA::cbErvVegeClick() {
    dtpErvVege->setEnabled(cbErvVege->isChecked());
}
