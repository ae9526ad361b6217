/*
 * Builds the editor tree over one doctor's records and carries its fields back into them. Build
 * must run first, since the other methods use the root row without a null check. Both checking
 * paths validate the whole tree before StoreAll, so a failed validation leaves the records as they
 * were.
 */
#include "editor/doctor/OrvosV.h"

#include "editor/rows/ORVV.h"
#include "model/ORVM.h"
#include "platform/Dialogs.h"

TOrvosV::TOrvosV(TfrmOrvos& ownerForm, TORVM& doctor, const TEditorPictures& pictures, QWidget* parent)
    : TTreeV(pictures, parent), ownerForm_(ownerForm), doctor_(doctor) {
    setObjectName(QStringLiteral("Editor"));
}

TOrvosV::~TOrvosV() {
    // Drops the rows here, while this object's own members still exist.
    SetRootView(nullptr);
}

void TOrvosV::Build() {
    SetRootView(std::make_unique<TORVV>(*this, doctor_));
    RootView()->RememberShown();
    Rearrange();
    RootView()->ArrangeHorizontally(ClientWidth());
}

bool TOrvosV::ValidateAndStore() {
    // An end set and not asked about yet (the user went straight to OK) asks now.
    RootView()->OfferEndingsBeneathAll();
    QWidget* failing = nullptr;
    std::string message;
    if (!RootView()->Validate(true, failing, message, Period())) {
        ReportFailure(failing, message);
        return false;
    }
    StoreAll();
    return true;
}

bool TOrvosV::ShowPeriodError(TDateTime period, const TItemM* record) {
    QWidget* failing = nullptr;
    std::string message;
    bool ok = RootView()->Validate(true, failing, message, period);
    if (ok) {
        // CheckPeriod reads the doctor's records, not the controls, so the fields must be stored
        // before it runs.
        StoreAll();
        const TItemM* failed = record;
        // A given record short-circuits the test: CheckPeriod is then not called and the search
        // goes straight to that record's row.
        if (failed != nullptr || doctor_.CheckPeriod(failed, period) != 0) {
            if (TItemV* row = FindView(failed)) {
                ok = row->Validate(true, failing, message, period);
                // A record named for a warning passes its row's tests: its row is shown all the same.
                if (ok && record != nullptr)
                    if (QWidget* first = row->FirstControl()) {
                        ScrollInView(first);
                        first->setFocus(Qt::OtherFocusReason);
                    }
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
