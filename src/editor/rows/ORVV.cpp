/*
 * Forms the top of the tree: the doctor's name and code, with the exam and relationship groups
 * beneath. Validation and storing start here and pass through TItemV after the row's own fields.
 */
#include "editor/rows/ORVV.h"

#include "editor/EditorSupport.h"
#include "editor/TreePanel.h"
#include "editor/TreeV.h"
#include "editor/rows/INTV_LIST.h"
#include "editor/rows/ORVDA.h"
#include "editor/rows/SZVV_LIST.h"
#include "model/ORVM.h"

// The null owner list marks the root, which belongs to no group. For the same reason it gets no
// remove image, unlike the rows inside groups.
TORVV::TORVV(TTreeV& tree, TORVM& doctor)
    : TItemV(tree, 0, nullptr, doctor, tree.Surface()), doctor_(doctor) {
    Fr = new TfrORVDA;
    SetFrame(Fr);
    ShowData();
    PlaceFrame();
    // The exam group is added before the relationship group.
    AddList(std::make_unique<TSZVV_LIST>(tree, Level(), RootForLists(), doctor.Szakvizsgak, this, Panel()));
    AddList(std::make_unique<TINTV_LIST>(tree, Level(), RootForLists(), doctor.Intezmenyek, this, Panel()));
}

void TORVV::ShowData() {
    Fr->ePecset->setText(QString::fromStdString(doctor_.Pecset));
    Fr->eNev->setText(QString::fromStdString(doctor_.Nev));
}

void TORVV::StoreData() {
    doctor_.Pecset = Fr->ePecset->text().toStdString();
    doctor_.Nev = Fr->eNev->text().toStdString();
    TItemV::StoreData();
}

bool TORVV::Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) {
    if (const auto r =
            rowrules::CheckDoctor(Fr->eNev->text().toStdString(), Fr->ePecset->text().toStdString()))
        return Fail(*r, r->field == rowrules::Field::Nev ? Fr->eNev : Fr->ePecset, failing, message);
    return TItemV::Validate(periodCheck, failing, message, period);
}

QWidget* TORVV::FirstControl() {
    return Fr->eNev;
}
