/*
 * Supplies the exam group with its texts, column captions, records and rows, and checks the codes
 * across rows. The captions are a frame of their own, because the exam rows carry no labels.
 */
#include "editor/rows/SZVV_LIST.h"

#include "editor/EditorSupport.h"
#include "editor/HeaderV.h"
#include "editor/TreePanel.h"
#include "editor/rows/SZVCD.h"
#include "editor/rows/SZVDA.h"
#include "editor/rows/SZVV.h"
#include "model/SZVM.h"

TSZVV_LIST::TSZVV_LIST(TTreeV& tree, int level, TItemV* rootView, TItemList<TSZVM>& list, TItemV* ownerView,
                       QWidget* parentControl)
    : TListV(tree, level, rootView, DataListOf(list), ownerView, parentControl) {
    Header()->SetTitle("Szakvizsgák");
    Header()->SetAddHint("Új szakvizsga hozzáadása");
    Header()->SetAddName("Új szakvizsga");
    Panel()->Borders = 15;
}

std::unique_ptr<TItemM> TSZVV_LIST::NewData() {
    return std::make_unique<TSZVM>();
}

std::unique_ptr<TItemV> TSZVV_LIST::NewView(TItemM& record) {
    return std::make_unique<TSZVV>(Tree(), Level() + 1, this, static_cast<TSZVM&>(record), Panel());
}

void TSZVV_LIST::CreateCaptions() {
    SetCaptions(new TfrSZVCD);
}

bool TSZVV_LIST::Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) {
    // Rows are tested singly first, so the comparison below sees only codes that passed
    // CheckExamCode.
    if (!TListV::Validate(periodCheck, failing, message, period)) return false;
    // Codes come from the edit fields, not the records, because validation runs before storing.
    std::vector<std::string> codes;
    for (TItemV& row : Views())
        codes.push_back(static_cast<TSZVV&>(row).Fr->eKod->text().toStdString());
    if (const auto r = rowrules::CheckUniqueExamCodes(codes)) {
        // One code was pushed per view, in order, so r->row leads back to the row at fault and its
        // code field takes the failure.
        failing = static_cast<TSZVV*>(Views().Items(r->row))->Fr->eKod;
        message = r->message;
        return false;
    }
    return true;
}
