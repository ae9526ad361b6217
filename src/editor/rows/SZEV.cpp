/*
 * Ties one organisational unit to its frame and hangs the group of its legal statuses beneath it.
 * The record is read once in the constructor and written only by StoreData.
 */
#include "editor/rows/SZEV.h"

#include <QCheckBox>

#include "editor/EditorSupport.h"
#include "editor/TreePanel.h"
#include "editor/rows/JOAV_LIST.h"
#include "editor/rows/SZEDA.h"
#include "model/SZEM.h"

TSZEV::TSZEV(TTreeV& tree, int level, TListV* ownerList, TSZEM& unit, QWidget* parentControl)
    : TItemV(tree, level, ownerList, unit, parentControl), unit_(unit) {
    Fr = new TfrSZEDA;
    SetFrame(Fr);
    ShowData();
    AddRemoveImage("Szervezeti egység törlése");
    PlaceFrame();
    AddList(std::make_unique<TJOAV_LIST>(tree, Level(), RootForLists(), unit.Jogallasok, this, Panel()));
}

void TSZEV::ShowData() {
    Fr->eFINKod->setText(QString::fromStdString(unit_.FINKod));
    Fr->cbSzakorvos->setChecked(unit_.Szakorvos);
}

void TSZEV::StoreData() {
    unit_.FINKod = Fr->eFINKod->text().toStdString();
    unit_.Szakorvos = Fr->cbSzakorvos->isChecked();
    // The base call follows the row's own fields, as in the other rows.
    TItemV::StoreData();
}

bool TSZEV::Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) {
    // The code is checked whether or not periodCheck is set. This row has no dates of its own, so
    // the period is only passed on.
    if (const auto r = rowrules::CheckFINKod(Fr->eFINKod->text().toStdString()))
        return Fail(*r, Fr->eFINKod, failing, message);
    return TItemV::Validate(periodCheck, failing, message, period);
}

QWidget* TSZEV::FirstControl() {
    return Fr->eFINKod;
}
