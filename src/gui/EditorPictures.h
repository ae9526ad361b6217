// The five pictures from which the doctor editor draws its markers. The main window keeps them in its
// hidden panel Panel2; everyone shares the same pixmaps by reference (QPixmap shares its image data).
#pragma once

#include <QPixmap>

enum class TEditorPicture { iExpand, iCollapse, iEmpty, iAdd, iRemove };

// iExpand, iCollapse and iEmpty are 10 x 10 pixels, iAdd and iRemove 11 x 11.
const QPixmap& EditorPicture(TEditorPicture which);

// The set the doctor window fills from the main window's panel and hands to the tree.
struct TEditorPictures {
    QPixmap iExpand;   // 10 x 10: marker of a closed group with records
    QPixmap iCollapse; // 10 x 10: marker of an open group
    QPixmap iEmpty;    // 10 x 10: marker of a group without records
    QPixmap iAdd;      // 11 x 11: add a record to the group
    QPixmap iRemove;   // 11 x 11: remove the row's record
};
