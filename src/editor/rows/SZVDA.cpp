/*
 * Lays out one exam row without labels of its own: the fields stand under the captions of
 * TfrSZVCD. Their left edges, 45, 123, 215 and 319, equal those of the captions, so a column must
 * be moved in both frames.
 */
#include "editor/rows/SZVDA.h"

#include <QCheckBox>

#include "editor/DatePicker.h"
#include "editor/EditorSupport.h"
#include "editor/rows/SZVCD.h"

TfrSZVDA::TfrSZVDA() : TEditFrame("frSZVDA", 487, 22) {
    eKod = MakeEdit("eKod", 3, 45, 1, 71, 21);
    dtpMegszerzes = MakePicker("dtpMegszerzes", 123, 1, 86, 20);
    dtpErvKezd = MakePicker("dtpErvKezd", 215, 1, 86, 20);
    cbErvVege = MakeCheckBox("cbErvVege", QString(), 303, 4, 22, 17);
    dtpErvVege = MakeEndPicker("dtpErvVege", 319, 1, 86, 20);
    // Named by the captions over their columns; the box by the date it switches on.
    eKod->setAccessibleName(TfrSZVCD::Kod);
    dtpMegszerzes->setAccessibleName(TfrSZVCD::Megszerezve);
    dtpErvKezd->setAccessibleName(TfrSZVCD::Bejelentve);
    cbErvVege->setAccessibleName(TfrSZVCD::Visszavonva);
    dtpErvVege->setAccessibleName(TfrSZVCD::Visszavonva);
    TabOrder({eKod, dtpMegszerzes, dtpErvKezd, cbErvVege, dtpErvVege});
    connect(cbErvVege, &QCheckBox::toggled, this, [this] { cbErvVegeClick(); });
}

void TfrSZVDA::cbErvVegeClick() {
    // Runs on each toggle and is also called by TSZVV::ShowData to set the first state.
    dtpErvVege->setEnabled(cbErvVege->isChecked());
}
