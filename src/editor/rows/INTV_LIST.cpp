/*
 * Supplies the relationship group with its texts, its new records and its rows. A record comes
 * from NewData and its row from NewView, one level below the group.
 */
#include "editor/rows/INTV_LIST.h"

#include "editor/HeaderV.h"
#include "editor/TreePanel.h"
#include "editor/rows/INTV.h"
#include "model/INTM.h"

TINTV_LIST::TINTV_LIST(TTreeV& tree, int level, TItemV* rootView, TItemList<TINTM>& list, TItemV* ownerView,
                       QWidget* parentControl)
    : TListV(tree, level, rootView, DataListOf(list), ownerView, parentControl) {
    Header()->SetTitle("Szolgáltatói kapcsolatok");
    Header()->SetAddHint("Új szolgáltatói kapcsolat hozzáadása");
    Header()->SetAddName("Új szolgáltatói kapcsolat");
    Panel()->Borders = 13;
}

std::unique_ptr<TItemM> TINTV_LIST::NewData() {
    return std::make_unique<TINTM>();
}

std::unique_ptr<TItemV> TINTV_LIST::NewView(TItemM& record) {
    // The cast holds because the group's list and NewData both deal in TINTM.
    return std::make_unique<TINTV>(Tree(), Level() + 1, this, static_cast<TINTM&>(record), Panel());
}
