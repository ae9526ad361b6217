/*
 * Binds one relationship record to its edit frame and hangs the group of units beneath it. The
 * constructor fills the frame from the record; later edits stay in the controls until StoreData.
 * Leaving the end picker runs OfferEndingBeneath, which may offer the same end for what lies
 * below.
 */
#include "editor/rows/INTV.h"

#include <QCheckBox>

#include "editor/DatePicker.h"
#include "editor/TreePanel.h"
#include "editor/rows/INTDA.h"
#include "editor/rows/SZEV_LIST.h"
#include "model/EndCascade.h"
#include "model/INTM.h"
#include "model/Utils.h"

TINTV::TINTV(TTreeV& tree, int level, TListV* ownerList, TINTM& relationship, QWidget* parentControl)
    : TItemV(tree, level, ownerList, relationship, parentControl), relationship_(relationship) {
    Fr = new TfrINTDA;
    SetFrame(Fr);
    ShowData();
    AddRemoveImage("Szolgáltatói kapcsolat törlése");
    PlaceFrame();
    AddList(
        std::make_unique<TSZEV_LIST>(tree, Level(), RootForLists(), relationship.Egysegek, this, Panel()));
    // The doctor leaves: what runs on beneath the relationship can be ended with it.
    QObject::connect(Fr->dtpErvVege, &TDateEntry::Left, Fr, [this] { OfferEndingBeneath(); });
}

void TINTV::ShowData() {
    Fr->dtpErvKezd->SetValue(relationship_.ErvKezd);
    Fr->cbErvVege->setChecked(relationship_.VanErvVege);
    // Called directly because setChecked emits toggled only on a change; an unchanged box would
    // leave the picker's enabled state unset.
    Fr->cbErvVegeClick();
    Fr->dtpErvVege->SetValue(relationship_.VanErvVege ? relationship_.ErvVege : CurrentDateTime());
}

void TINTV::StoreData() {
    relationship_.ErvKezd = Fr->dtpErvKezd->Value();
    relationship_.VanErvVege = Fr->cbErvVege->isChecked();
    // Without an end the field gets the current time as a filler, so VanErvVege must be read
    // before ErvVege.
    relationship_.ErvVege = relationship_.VanErvVege ? Fr->dtpErvVege->Value() : CurrentDateTime();
    TItemV::StoreData();
}

bool TINTV::Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) {
    // The row's own dates are tested before the base class goes on, so their failure is the one
    // reported.
    if (periodCheck &&
        !CheckPickerDates(Fr->dtpErvKezd, Fr->cbErvVege, Fr->dtpErvVege,
                          *rowrules::DateNamesOf(rowrules::Kind::Relationship), period, message, failing))
        return false;
    return TItemV::Validate(periodCheck, failing, message, period);
}

QWidget* TINTV::FirstControl() {
    return Fr->dtpErvKezd;
}

QCheckBox* TINTV::EndBox() const {
    return Fr->cbErvVege;
}

TDatePicker* TINTV::EndPicker() const {
    return Fr->dtpErvVege;
}

void TINTV::OfferEndingBeneath() {
    if (!Fr->cbErvVege->isChecked()) return;
    const TDateTime day = Fr->dtpErvVege->Value();
    // Ends are asked for through ShownEnd because a record beneath can lag behind its row until
    // StoreData.
    const endcascade::Beneath beneath = endcascade::RunningPast(
        relationship_, day, [this](const TItemM& record) { return ShownEnd(record); });
    // Statuses and rights are different record types, so both are gathered as TItemM pointers,
    // statuses first.
    std::vector<TItemM*> records(beneath.Statuses.begin(), beneath.Statuses.end());
    records.insert(records.end(), beneath.Rights.begin(), beneath.Rights.end());
    AskAndEnd(day, endcascade::Question(relationship_, beneath), records);
}
