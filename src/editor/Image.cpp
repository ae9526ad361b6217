#include "editor/Image.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QMouseEvent>

namespace {

// A picture as assistive technology sees it: a graphic, or a button when it stands for a command. The
// press runs the click once the caller (the bridge of the screen reader) has had its answer, as a click
// of the mouse would: a question it asks opens over a window at rest.
class ImageAccessible : public QAccessibleWidget {
public:
    explicit ImageAccessible(TImage* image) : QAccessibleWidget(image) {}

    TImage& Image() const { return *static_cast<TImage*>(widget()); }

    QAccessible::Role role() const override {
        return Image().IsCommand() ? QAccessible::Button : QAccessible::Graphic;
    }
    QStringList actionNames() const override {
        if (!Image().IsCommand() || !Image().isEnabled()) return QAccessibleWidget::actionNames();
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && Image().IsCommand() && Image().isEnabled())
            QMetaObject::invokeMethod(&Image(), &TImage::clicked, Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* ImageFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("TImage"))
        if (auto* image = qobject_cast<TImage*>(object)) return new ImageAccessible(image);
    return nullptr;
}

} // namespace

TImage::TImage(QWidget* parent) : QLabel(parent) {
    static const bool accessible = (QAccessible::installFactory(&ImageFactory), true);
    (void)accessible;
}

void TImage::SetPicture(const QPixmap& picture) {
    setPixmap(picture);
    resize(picture.size());
}

void TImage::SetCommand(const QString& name) {
    command_ = true;
    setAccessibleName(name);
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
