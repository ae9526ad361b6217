// The editor of one doctor: the tree with the doctor row at its root. It runs the full validation behind
// the doctor window's OK button and, in error mode, finds, opens and reports the first record that fails
// the check against the period.
#pragma once

#include "editor/TreeV.h"

class TORVM;
class TfrmOrvos;

class TOrvosV : public TTreeV {
    Q_OBJECT
public:
    TOrvosV(TfrmOrvos& ownerForm, TORVM& doctor, const TEditorPictures& pictures, QWidget* parent = nullptr);
    // Destroys the whole tree of rows, groups, headers and frames; the records are not touched.
    ~TOrvosV() override;

    // The doctor row as the root row, laid out over the client width.
    void Build();
    // Validates the doctor row and every open group beneath it (with the period check) and stores them
    // all; false, with the failure reported, when something did not pass (nothing is stored then).
    bool ValidateAndStore();
    // The error search: the doctor's own fields first, then the first record that fails the period check,
    // or the record given (its branch opened and its row's failure reported; a row that passes is shown
    // and focused). True when nothing was reported.
    bool ShowPeriodError(TDateTime period, const TItemM* record = nullptr);
    // The doctor's fields and the rows of every open group, recursively, into the records.
    void StoreAll();

    TfrmOrvos& OwnerForm() const { return ownerForm_; }
    TORVM& Doctor() const { return doctor_; }

private:
    TfrmOrvos& ownerForm_;
    TORVM& doctor_;
};
