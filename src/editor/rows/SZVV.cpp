/*
 * Binds one exam record to its frame; the row has no group beneath it. The constructor shows the
 * record, Validate tests what the controls hold, and StoreData copies them back.
 */
#include "editor/rows/SZVV.h"

#include <QCheckBox>

#include "editor/DatePicker.h"
#include "editor/EditorSupport.h"
#include "editor/TreePanel.h"
#include "editor/rows/SZVDA.h"
#include "model/SZVM.h"
#include "model/Utils.h"

TSZVV::TSZVV(TTreeV& tree, int level, TListV* ownerList, TSZVM& exam, QWidget* parentControl)
    : TItemV(tree, level, ownerList, exam, parentControl), exam_(exam) {
    Panel()->Borders = 4;
    Fr = new TfrSZVDA;
    SetFrame(Fr);
    ShowData();
    AddRemoveImage("Szakvizsga törlése");
    PlaceFrame();
}

void TSZVV::ShowData() {
    Fr->eKod->setText(QString::fromStdString(exam_.MOKKod));
    Fr->dtpMegszerzes->SetValue(exam_.Megszerzes);
    Fr->dtpErvKezd->SetValue(exam_.ErvKezd);
    Fr->cbErvVege->setChecked(exam_.VanErvVege);
    // Sets the picker's state explicitly, as setChecked is silent when the box does not change.
    Fr->cbErvVegeClick();
    // A record without an end shows the current date, which is then the starting value if the user
    // checks the box.
    Fr->dtpErvVege->SetValue(exam_.VanErvVege ? exam_.ErvVege : CurrentDateTime());
}

void TSZVV::StoreData() {
    exam_.MOKKod = Fr->eKod->text().toStdString();
    exam_.Megszerzes = Fr->dtpMegszerzes->Value();
    exam_.ErvKezd = Fr->dtpErvKezd->Value();
    exam_.VanErvVege = Fr->cbErvVege->isChecked();
    // The unchecked box wins over whatever date the disabled picker still holds.
    exam_.ErvVege = exam_.VanErvVege ? Fr->dtpErvVege->Value() : CurrentDateTime();
    TItemV::StoreData();
}

bool TSZVV::Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) {
    // The tests run in a fixed order and stop at the first failure: code, period dates, order of
    // days, then the base class.
    if (const auto r = rowrules::CheckExamCode(Fr->eKod->text().toStdString()))
        return Fail(*r, Fr->eKod, failing, message);
    if (periodCheck &&
        !CheckPickerDates(Fr->dtpErvKezd, Fr->cbErvVege, Fr->dtpErvVege,
                          *rowrules::DateNamesOf(rowrules::Kind::Exam), period, message, failing))
        return false;
    // Compares the obtained and reported days even when periodCheck is false; a failure points to
    // the obtained date.
    if (const auto r = rowrules::CheckExamDays(Fr->dtpMegszerzes->Value(), Fr->dtpErvKezd->Value()))
        return Fail(*r, Fr->dtpMegszerzes, failing, message);
    return TItemV::Validate(periodCheck, failing, message, period);
}

QWidget* TSZVV::FirstControl() {
    return Fr->eKod;
}

QCheckBox* TSZVV::EndBox() const {
    return Fr->cbErvVege;
}

TDatePicker* TSZVV::EndPicker() const {
    return Fr->dtpErvVege;
}
