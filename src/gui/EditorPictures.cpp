#include "gui/EditorPictures.h"

#include <QCoreApplication>

#include <array>
#include <memory>

#include "gui/QtConvert.h"

namespace {
// Pixmaps must not outlive the application object: dropped by a post routine of its destructor.
std::unique_ptr<std::array<QPixmap, 5>> pictures;
void DropPictures() {
    pictures.reset();
}
} // namespace

const QPixmap& EditorPicture(TEditorPicture which) {
    if (!pictures) {
        qtconv::InitResources();
        pictures = std::make_unique<std::array<QPixmap, 5>>(
            std::array<QPixmap, 5>{QPixmap(":/pictures/iExpand.png"), QPixmap(":/pictures/iCollapse.png"),
                                   QPixmap(":/pictures/iEmpty.png"), QPixmap(":/pictures/iAdd.png"),
                                   QPixmap(":/pictures/iRemove.png")});
        qAddPostRoutine(DropPictures);
    }
    return (*pictures)[static_cast<std::size_t>(which)];
}
