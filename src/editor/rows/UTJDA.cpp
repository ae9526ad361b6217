#include "editor/rows/UTJDA.h"

#include <QCheckBox>
#include <QComboBox>

#include "editor/DatePicker.h"
#include "editor/rows/UTJCD.h"
#include "model/UTJM.h"

TfrUTJDA::TfrUTJDA() : TEditFrame("frUTJDA", 609, 23) {
    // The kinds of right, by the names of the code table and in its order.
    QStringList kinds;
    for (const std::string& name : JogNevek)
        kinds << QString::fromStdString(name);
    cbJog = MakeList("cbJog", kinds, 111, 1, 150, 21);
    dtpErvKezd = MakePicker("dtpErvKezd", 271, 1, 86, 20);
    cbErvVege = MakeCheckBox("cbErvVege", QString(), 368, 4, 17, 17);
    dtpErvVege = MakeEndPicker("dtpErvVege", 387, 1, 86, 20);
    // Named by the captions over their columns; the box by the date it switches on.
    cbJog->setAccessibleName(TfrUTJCD::Jog);
    dtpErvKezd->setAccessibleName(TfrUTJCD::Kezdete);
    cbErvVege->setAccessibleName(TfrUTJCD::Vege);
    dtpErvVege->setAccessibleName(TfrUTJCD::Vege);
    TabOrder({cbJog, dtpErvKezd, cbErvVege, dtpErvVege});
    connect(cbErvVege, &QCheckBox::toggled, this, [this] { cbErvVegeClick(); });
}

void TfrUTJDA::cbErvVegeClick() {
    dtpErvVege->setEnabled(cbErvVege->isChecked());
}
