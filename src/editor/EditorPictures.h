// The five small pictures of the editor. The main window keeps them in its hidden panel; the doctor
// window fills this from there and hands it to the tree. QPixmap shares its image data, so every
// holder refers to the same pictures.
#pragma once

#include <QPixmap>

struct TEditorPictures {
    QPixmap iExpand;   // 10 x 10: marker of a closed group with records
    QPixmap iCollapse; // 10 x 10: marker of an open group
    QPixmap iEmpty;    // 10 x 10: marker of a group without records
    QPixmap iAdd;      // 11 x 11: add a record to the group
    QPixmap iRemove;   // 11 x 11: remove the row's record
};
