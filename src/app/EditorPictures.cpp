#include "app/EditorPictures.h"

#include <QCoreApplication>

#include <array>
#include <memory>

#include "app/QtConvert.h"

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
        pictures = std::make_unique<std::array<QPixmap, 5>>(std::array<QPixmap, 5>{
            QPixmap(":/app/iExpand.png"), QPixmap(":/app/iCollapse.png"), QPixmap(":/app/iEmpty.png"),
            QPixmap(":/app/iAdd.png"), QPixmap(":/app/iRemove.png")});
        qAddPostRoutine(DropPictures);
    }
    return (*pictures)[static_cast<std::size_t>(which)];
}
