/*
 * Makes a label clickable by remembering a left press in pressed_ until the left button is
 * released.
 */
#include "editor/Image.h"

#include <QMouseEvent>

TImage::TImage(QWidget* parent) : QLabel(parent) {}

void TImage::SetPicture(const QPixmap& picture) {
    setPixmap(picture);
    resize(picture.size());
}

void TImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    event->accept();
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared wherever the release happens, so a press dragged off the picture cannot complete a
    // later click.
    if (event->button() == Qt::LeftButton) pressed_ = false;
    event->accept();
    if (click) emit clicked();
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
