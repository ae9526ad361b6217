/*
 * Supplies the legal status group with its texts, records and rows, and adds a check across the
 * rows that no single row could make.
 */
#include "editor/rows/JOAV_LIST.h"

#include <QComboBox>

#include "editor/HeaderV.h"
#include "editor/TreePanel.h"
#include "editor/rows/JOADA.h"
#include "editor/rows/JOAV.h"
#include "model/JOAM.h"

TJOAV_LIST::TJOAV_LIST(TTreeV& tree, int level, TItemV* rootView, TItemList<TJOAM>& list, TItemV* ownerView,
                       QWidget* parentControl)
    : TListV(tree, level, rootView, DataListOf(list), ownerView, parentControl) {
    Header()->SetTitle("Jogállások");
    Header()->SetAddHint("Új jogállás hozzáadása");
    Header()->SetAddName("Új jogállás");
    Panel()->Borders = 12;
}

std::unique_ptr<TItemM> TJOAV_LIST::NewData() {
    return std::make_unique<TJOAM>();
}

std::unique_ptr<TItemV> TJOAV_LIST::NewView(TItemM& record) {
    return std::make_unique<TJOAV>(Tree(), Level() + 1, this, static_cast<TJOAM&>(record), Panel());
}

bool TJOAV_LIST::Validate(bool periodCheck, QWidget*& failing, std::string& message, TDateTime period) {
    // Each row must pass by itself first, so a duplicate is reported only among rows that are
    // otherwise valid.
    if (!TListV::Validate(periodCheck, failing, message, period)) return false;
    // Collected from the lists on screen, since the records may not hold the latest choices yet.
    std::vector<int> statuses;
    for (TItemV& row : Views())
        statuses.push_back(static_cast<TJOAV&>(row).Fr->cbJogallas->currentIndex());
    if (const auto r = rowrules::CheckUniqueLegalStatuses(statuses)) {
        // The statuses were gathered in view order, so r->row is also the index of the row whose
        // list gets the failure.
        failing = static_cast<TJOAV*>(Views().Items(r->row))->Fr->cbJogallas;
        message = r->message;
        return false;
    }
    return true;
}
