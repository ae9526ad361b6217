/*
 * Lays out the legal status controls on two lines and keeps the end picker enabled in step with
 * its box. Labels are buddies of their fields, and the tab order follows the reading order.
 */
#include "editor/rows/JOADA.h"

#include <QCheckBox>
#include <QComboBox>

#include "editor/DatePicker.h"
#include "editor/EditorSupport.h"

TfrJOADA::TfrJOADA() : TEditFrame("frJOADA", 488, 45) {
    Label1 = MakeLabel("Label1", QStringLiteral("Jogállás"), 89, 4, 38, 13);
    // The order of the entries is data: TJOAV stores the selected index as the record's code, so
    // the second entry is code 1. Reordering them would change the meaning of stored records.
    cbJogallas = MakeList("cbJogallas",
                          {"Közvetlen munkaviszony (közalkalmazotti, szolgálati)", "Szabadfoglalkozású",
                           "Közreműködői szerződés alapján dolgozó", "Helyettesítés"},
                          141, 1, 330, 21);
    Label2 = MakeLabel("Label2", QStringLiteral("Heti óra:"), 89, 28, 40, 13);
    eHetiOraszam = MakeEdit("eHetiOraszam", 6, 141, 25, 46, 20);
    Label3 = MakeLabel("Label3", QStringLiteral("Kezdete"), 195, 28, 39, 13);
    dtpErvKezd = MakePicker("dtpErvKezd", 243, 25, 86, 20);
    Label4 = MakeLabel("Label4", QStringLiteral("Vége"), 335, 28, 25, 13);
    cbErvVege = MakeCheckBox("cbErvVege", QString(), 368, 28, 17, 17);
    dtpErvVege = MakeEndPicker("dtpErvVege", 387, 25, 86, 20);
    Label1->setBuddy(cbJogallas);
    Label2->setBuddy(eHetiOraszam);
    Label3->setBuddy(dtpErvKezd);
    Label4->setBuddy(dtpErvVege);
    cbErvVege->setAccessibleName(Label4->text()); // the box switches on the end date
    TabOrder({cbJogallas, eHetiOraszam, dtpErvKezd, cbErvVege, dtpErvVege});
    connect(cbErvVege, &QCheckBox::toggled, this, [this] { cbErvVegeClick(); });
}

void TfrJOADA::cbErvVegeClick() {
    // Only the enabled state changes; the date stays in the picker, and TJOAV decides by the box
    // whether to read it.
    dtpErvVege->setEnabled(cbErvVege->isChecked());
}
