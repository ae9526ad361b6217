/*
 * Binds one legal status record to its frame, with the group of prescription rights beneath it.
 * ShowData and StoreData are mirror images: the status goes through the list index, the hours
 * through text in the user's decimal separator, and the end through a box and a picker. Validate
 * works on the controls, so it can refuse input before StoreData touches the record.
 */
#include "editor/rows/JOAV.h"

#include <QCheckBox>
#include <QComboBox>

#include "editor/DatePicker.h"
#include "editor/EditorSupport.h"
#include "editor/TreePanel.h"
#include "editor/rows/JOADA.h"
#include "editor/rows/UTJV_LIST.h"
#include "model/EndCascade.h"
#include "model/JOAM.h"
#include "model/Utils.h"
#include "platform/RegionalSettings.h"

TJOAV::TJOAV(TTreeV& tree, int level, TListV* ownerList, TJOAM& status, QWidget* parentControl)
    : TItemV(tree, level, ownerList, status, parentControl), status_(status) {
    Fr = new TfrJOADA;
    SetFrame(Fr);
    ShowData();
    AddRemoveImage("Jogállás törlése");
    PlaceFrame();
    AddList(std::make_unique<TUTJV_LIST>(tree, Level(), RootForLists(), status.Utalvanyok, this, Panel()));
    QObject::connect(Fr->dtpErvVege, &TDateEntry::Left, Fr, [this] { OfferEndingBeneath(); });
}

bool TJOAV::ParseHours(const QString& text, double& value) {
    return rowrules::ParseHours(text.toStdString(), CurrentRegionalSettings().DecimalSeparator, value);
}

void TJOAV::ShowData() {
    // A code outside the list selects nothing: with four entries, code 3 selects the last one,
    // while code 4 gives -1.
    Fr->cbJogallas->setCurrentIndex(status_.Jogallas < Fr->cbJogallas->count() ? status_.Jogallas : -1);
    Fr->eHetiOraszam->setText(QString::fromStdString(
        rowrules::HoursToText(status_.HetiOraszam, CurrentRegionalSettings().DecimalSeparator)));
    Fr->dtpErvKezd->SetValue(status_.ErvKezd);
    Fr->cbErvVege->setChecked(status_.VanErvVege);
    // Needed even after setChecked, which emits no toggled signal when the box already has that
    // state.
    Fr->cbErvVegeClick();
    Fr->dtpErvVege->SetValue(status_.VanErvVege ? status_.ErvVege : CurrentDateTime());
}

void TJOAV::StoreData() {
    // Nothing selected (a code the list does not hold) keeps the record's code.
    if (Fr->cbJogallas->currentIndex() >= 0)
        status_.Jogallas = static_cast<unsigned char>(Fr->cbJogallas->currentIndex());
    // The result can be ignored here because Validate has already put the same text through
    // CheckHours on the editor's storing paths.
    ParseHours(Fr->eHetiOraszam->text(), status_.HetiOraszam);
    status_.ErvKezd = Fr->dtpErvKezd->Value();
    status_.VanErvVege = Fr->cbErvVege->isChecked();
    status_.ErvVege = status_.VanErvVege ? Fr->dtpErvVege->Value() : CurrentDateTime();
    TItemV::StoreData();
}

bool TJOAV::Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) {
    // The hours are tested whether or not periodCheck is set; only the dates below depend on it.
    if (const auto r = rowrules::CheckHours(Fr->eHetiOraszam->text().toStdString(),
                                            CurrentRegionalSettings().DecimalSeparator))
        return Fail(*r, Fr->eHetiOraszam, failing, message);
    if (periodCheck &&
        !CheckPickerDates(Fr->dtpErvKezd, Fr->cbErvVege, Fr->dtpErvVege,
                          *rowrules::DateNamesOf(rowrules::Kind::LegalStatus), period, message, failing))
        return false;
    return TItemV::Validate(periodCheck, failing, message, period);
}

QWidget* TJOAV::FirstControl() {
    return Fr->cbJogallas;
}

QCheckBox* TJOAV::EndBox() const {
    return Fr->cbErvVege;
}

TDatePicker* TJOAV::EndPicker() const {
    return Fr->dtpErvVege;
}

void TJOAV::OfferEndingBeneath() {
    // Without an end there is no day to compare with, so nothing is asked.
    if (!Fr->cbErvVege->isChecked()) return;
    const TDateTime day = Fr->dtpErvVege->Value();
    const endcascade::Beneath beneath =
        endcascade::RunningPast(status_, day, [this](const TItemM& record) { return ShownEnd(record); });
    // Only rights are passed on, as they are the one kind of record grouped beneath a status.
    AskAndEnd(day, endcascade::Question(status_, beneath),
              std::vector<TItemM*>(beneath.Rights.begin(), beneath.Rights.end()));
}
