/*
 * Runs the group of prescription right rows: it supplies new records, builds the row view for a
 * record, and validates the rows together. The uniqueness check reads the selections in the rows'
 * combo boxes, not the records, so edits not yet stored count too.
 */
#include "editor/rows/UTJV_LIST.h"

#include <QComboBox>

#include "editor/HeaderV.h"
#include "editor/TreePanel.h"
#include "editor/rows/UTJCD.h"
#include "editor/rows/UTJDA.h"
#include "editor/rows/UTJV.h"
#include "model/UTJM.h"

TUTJV_LIST::TUTJV_LIST(TTreeV& tree, int level, TItemV* rootView, TItemList<TUTJM>& list, TItemV* ownerView,
                       QWidget* parentControl)
    : TListV(tree, level, rootView, DataListOf(list), ownerView, parentControl) {
    Header()->SetTitle("Utalványozási jogok");
    Header()->SetAddHint("Új utalványozási jog hozzáadása");
    Header()->SetAddName("Új utalványozási jog");
    Panel()->Borders = 12;
}

std::unique_ptr<TItemM> TUTJV_LIST::NewData() {
    return std::make_unique<TUTJM>();
}

std::unique_ptr<TItemV> TUTJV_LIST::NewView(TItemM& record) {
    // The cast holds only for TUTJM records, the type NewData makes.
    return std::make_unique<TUTJV>(Tree(), Level() + 1, this, static_cast<TUTJM&>(record), Panel());
}

void TUTJV_LIST::CreateCaptions() {
    SetCaptions(new TfrUTJCD);
}

bool TUTJV_LIST::Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) {
    if (!TListV::Validate(periodCheck, failing, message, period)) return false;
    // Filled in the order of Views(), so the row number in the result leads back to the combo box
    // to report.
    std::vector<int> rights;
    for (TItemV& row : Views())
        rights.push_back(static_cast<TUTJV&>(row).Fr->cbJog->currentIndex());
    if (const auto r = rowrules::CheckUniqueRights(rights)) {
        failing = static_cast<TUTJV*>(Views().Items(r->row))->Fr->cbJog;
        message = r->message;
        return false;
    }
    return true;
}
