// The five pictures from which the doctor editor draws its markers. The main window keeps them in its
// hidden panel Panel2; everyone shares the same pixmaps by reference.
#pragma once

#include <QPixmap>

enum class TEditorPicture { iExpand, iCollapse, iEmpty, iAdd, iRemove };

// iExpand, iCollapse and iEmpty are 10 x 10 pixels, iAdd and iRemove 11 x 11.
const QPixmap& EditorPicture(TEditorPicture which);
