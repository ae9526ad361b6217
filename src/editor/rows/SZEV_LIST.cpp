/*
 * Supplies the group of organisational units with its texts, its new records and its rows, each
 * row one level below the group.
 */
#include "editor/rows/SZEV_LIST.h"

#include "editor/HeaderV.h"
#include "editor/TreePanel.h"
#include "editor/rows/SZEV.h"
#include "model/SZEM.h"

TSZEV_LIST::TSZEV_LIST(TTreeV& tree, int level, TItemV* rootView, TItemList<TSZEM>& list, TItemV* ownerView,
                       QWidget* parentControl)
    : TListV(tree, level, rootView, DataListOf(list), ownerView, parentControl) {
    Header()->SetTitle("Szervezeti egységek");
    Header()->SetAddHint("Új szervezeti egység hozzáadása");
    Header()->SetAddName("Új szervezeti egység");
    Panel()->Borders = 12;
}

std::unique_ptr<TItemM> TSZEV_LIST::NewData() {
    return std::make_unique<TSZEM>();
}

std::unique_ptr<TItemV> TSZEV_LIST::NewView(TItemM& record) {
    // The downcast relies on this group holding TSZEM records only, as its list type and NewData
    // ensure.
    return std::make_unique<TSZEV>(Tree(), Level() + 1, this, static_cast<TSZEM&>(record), Panel());
}
