#include "editor/rows/UTJDA.h"

#include <QCheckBox>
#include <QComboBox>

#include "editor/DatePicker.h"
#include "model/UTJM.h"

TfrUTJDA::TfrUTJDA() : TEditFrame("frUTJDA", 609, 23) {
    // The kinds of right, by the names of the code table and in its order.
    QStringList kinds;
    for (const std::string& name : JogNevek)
        kinds << QString::fromStdString(name);
    cbJog = MakeList("cbJog", kinds, 111, 1, 150, 21);
    dtpErvKezd = MakePicker("dtpErvKezd", 271, 1, 86, 20);
    cbErvVege = MakeCheckBox("cbErvVege", QString(), 368, 4, 17, 17);
    dtpErvVege = MakePicker("dtpErvVege", 387, 1, 86, 20);
    TabOrder({cbJog, dtpErvKezd, cbErvVege, dtpErvVege});
    connect(cbErvVege, &QCheckBox::toggled, this, [this] { cbErvVegeClick(); });
}

void TfrUTJDA::cbErvVegeClick() {
    dtpErvVege->setEnabled(cbErvVege->isChecked());
}
