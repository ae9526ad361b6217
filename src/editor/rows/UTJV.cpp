/*
 * Edits one prescription right through a frame of controls. ShowData copies the record into the
 * controls and StoreData copies them back, while Validate looks at the date controls themselves,
 * so edits can be checked before they are stored.
 */
#include "editor/rows/UTJV.h"

#include <QCheckBox>
#include <QComboBox>

#include "editor/DatePicker.h"
#include "editor/TreePanel.h"
#include "editor/rows/UTJDA.h"
#include "model/UTJM.h"
#include "model/Utils.h"

TUTJV::TUTJV(TTreeV& tree, int level, TListV* ownerList, TUTJM& right, QWidget* parentControl)
    : TItemV(tree, level, ownerList, right, parentControl), right_(right) {
    Panel()->Borders = 4;
    Fr = new TfrUTJDA;
    SetFrame(Fr);
    ShowData();
    AddRemoveImage("Utalványozási jog törlése");
    PlaceFrame();
}

void TUTJV::ShowData() {
    // A code past the end of the list selects nothing: with 5 entries, code 4 selects the last and
    // code 7 gives -1.
    Fr->cbJog->setCurrentIndex(right_.Jog < Fr->cbJog->count() ? right_.Jog : -1);
    Fr->dtpErvKezd->SetValue(right_.ErvKezd);
    Fr->cbErvVege->setChecked(right_.VanErvVege);
    // setChecked emits no clicked signal, so the end picker's enabling is matched to the box here.
    Fr->cbErvVegeClick();
    Fr->dtpErvVege->SetValue(right_.VanErvVege ? right_.ErvVege : CurrentDateTime());
}

void TUTJV::StoreData() {
    // Nothing selected (a code the list does not hold) keeps the record's code.
    if (Fr->cbJog->currentIndex() >= 0) right_.Jog = static_cast<unsigned char>(Fr->cbJog->currentIndex());
    right_.ErvKezd = Fr->dtpErvKezd->Value();
    right_.VanErvVege = Fr->cbErvVege->isChecked();
    // Without an end the stored date is merely the current moment; VanErvVege tells whether it
    // counts.
    right_.ErvVege = right_.VanErvVege ? Fr->dtpErvVege->Value() : CurrentDateTime();
    TItemV::StoreData();
}

bool TUTJV::Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) {
    if (periodCheck &&
        !CheckPickerDates(Fr->dtpErvKezd, Fr->cbErvVege, Fr->dtpErvVege,
                          *rowrules::DateNamesOf(rowrules::Kind::Right), period, message, failing))
        return false;
    return TItemV::Validate(periodCheck, failing, message, period);
}

QWidget* TUTJV::FirstControl() {
    return Fr->cbJog;
}

QCheckBox* TUTJV::EndBox() const {
    return Fr->cbErvVege;
}

TDatePicker* TUTJV::EndPicker() const {
    return Fr->dtpErvVege;
}
