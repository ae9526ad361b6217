#include "editor/doctor/OrvosV.h"

#include "editor/rows/ORVV.h"
#include "model/ORVM.h"
#include "platform/Dialogs.h"

TOrvosV::TOrvosV(TfrmOrvos& ownerForm, TORVM& doctor, const TEditorPictures& pictures, QWidget* parent)
    : TTreeV(pictures, parent), ownerForm_(ownerForm), doctor_(doctor) {
    setObjectName(QStringLiteral("Editor"));
}

TOrvosV::~TOrvosV() {
    SetRootView(nullptr);
}

void TOrvosV::Build() {
    SetRootView(std::make_unique<TORVV>(*this, doctor_));
    Rearrange();
    RootView()->ArrangeHorizontally(ClientWidth());
}

bool TOrvosV::ValidateAndStore() {
    QWidget* failing = nullptr;
    std::string message;
    if (!RootView()->Validate(true, failing, message, Period())) {
        ReportFailure(failing, message);
        return false;
    }
    StoreAll();
    return true;
}

bool TOrvosV::ShowPeriodError(TDateTime period) {
    QWidget* failing = nullptr;
    std::string message;
    bool ok = RootView()->Validate(true, failing, message, period);
    if (ok) {
        StoreAll();
        const TItemM* failed = nullptr;
        if (doctor_.CheckPeriod(failed, period) != 0) {
            if (TItemV* row = FindView(failed)) {
                ok = row->Validate(true, failing, message, period);
            } else {
                Dialogs().ShowMessage("A hibás ágat nem lehetett kinyitni!");
                ok = true;
            }
        }
    }
    if (!ok) ReportFailure(failing, message);
    return ok;
}

void TOrvosV::StoreAll() {
    RootView()->StoreData();
}
