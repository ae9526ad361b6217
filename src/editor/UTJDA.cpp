/*
 * Builds an edit frame with a drop-down list, two date pickers and a check box that enables or
 * disables the second picker.
 */
#include "editor/UTJDA.h"

#include <QCheckBox>
#include <QComboBox>

#include "editor/DatePicker.h"

TfrUTJDA::TfrUTJDA() : TEditFrame("frUTJDA", 609, 23) {
    cbJog = MakeList("cbJog",
                     {"Táppénzbevételi jog", "Beutalás", "Gyógyszerrendelés", "Gyógyászati segédeszköz",
                      "Kiemelt spec. jog", "Gyógyászati ellátás"},
                     111, 1, 150, 21);
    dtpErvKezd = MakePicker("dtpErvKezd", 271, 1, 86, 20);
    cbErvVege = MakeCheckBox("cbErvVege", QString(), 368, 4, 17, 17);
    dtpErvVege = MakePicker("dtpErvVege", 387, 1, 86, 20);
    TabOrder({cbJog, dtpErvKezd, cbErvVege, dtpErvVege});
    // Unlike clicked, toggled also fires when code changes the check mark, so the picker follows
    // that too.
    connect(cbErvVege, &QCheckBox::toggled, this, [this] { cbErvVegeClick(); });
}

void TfrUTJDA::cbErvVegeClick() {
    dtpErvVege->setEnabled(cbErvVege->isChecked());
}
