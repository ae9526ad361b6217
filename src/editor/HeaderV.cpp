/*
 * Draws the strip above a group's rows and turns clicks and keys on it into calls of three
 * handlers supplied from outside. The pictures' signals and the key handling end in the same
 * handlers, and a handler that was never set is skipped. SetState keeps the open state that the +
 * and - keys consult.
 */
#include "editor/HeaderV.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <cmath>

#include "editor/EditorSupport.h"
#include "editor/Image.h"
#include "gui/EditorPictures.h"
#include "gui/Hints.h"

THeaderV::THeaderV(const TEditorPictures& pictures, QWidget* parent) : QFrame(parent), pictures_(pictures) {
    setObjectName(QStringLiteral("Header"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::TabFocus);
    // The width is provisional, but it must be set before the add picture is placed: a picture 11
    // wide goes to 185 - 11 - 2 = 172, and AnchorRight then measures the 2 pixels left over as the
    // distance to keep.
    resize(185, Height());

    ExpandImage = new TImage(this);
    ExpandImage->setObjectName(QStringLiteral("ExpandImage"));
    ExpandImage->SetPicture(pictures.iExpand);
    ExpandImage->move(2, CentredTop(ExpandImage->height()));

    AddImage = new TImage(this);
    AddImage->setObjectName(QStringLiteral("AddImage"));
    AddImage->SetPicture(pictures.iAdd);
    AddImage->move(width() - AddImage->width() - 2, CentredTop(AddImage->height()));
    AnchorRight(AddImage);

    DeleteTrigger = new QPushButton(this);
    DeleteTrigger->setObjectName(QStringLiteral("DeleteTrigger"));
    DeleteTrigger->setVisible(false);
    DeleteTrigger->setFocusPolicy(Qt::NoFocus);
    DeleteTrigger->setAutoDefault(false);

    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    TitleLabel->move(24, EditorScale().Y(4));
    TitleLabel->adjustSize();

    connect(ExpandImage, &TImage::clicked, this, [this] {
        if (onToggle_) onToggle_();
    });
    connect(AddImage, &TImage::clicked, this, [this] {
        if (onAdd_) onAdd_();
    });
    connect(DeleteTrigger, &QPushButton::clicked, this, [this] {
        if (onDelete_) onDelete_();
    });
}

int THeaderV::Height() {
    return EditorScale().Y(HeaderHeight);
}

int THeaderV::CentredTop(int pictureHeight) {
    // At a height of 22, a picture 11 high gives 5.5 and goes to 6, while one 13 high gives 4.5
    // and goes to 4. Dividing by 2.0 keeps the half that integer division would drop.
    return static_cast<int>(std::nearbyint((Height() - pictureHeight) / 2.0));
}

void THeaderV::SetTitle(const std::string& title) {
    TitleLabel->setText(QString::fromStdString(title));
    TitleLabel->adjustSize();
}

void THeaderV::SetAddHint(const std::string& hint) {
    AddImage->setToolTip(HintWithKeys(QString::fromStdString(hint), QStringLiteral("Insert")));
}

void THeaderV::SetState(bool expanded, bool empty) {
    // Stored for an empty group too, so + and - follow the open state even while the marker shows
    // iEmpty.
    Expanded = expanded;
    ExpandImage->SetPicture(empty ? pictures_.iEmpty : expanded ? pictures_.iCollapse : pictures_.iExpand);
}

void THeaderV::keyPressEvent(QKeyEvent* event) {
    // Without the keypad flag, the keypad's +, - and Enter count as plain keys. Shift is let
    // through for + alone, since many keyboard layouts need it to type that character.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool plain = modifiers == Qt::NoModifier || (modifiers == Qt::ShiftModifier && key == Qt::Key_Plus);
    const auto run = [event](const std::function<void()>& handler) {
        event->accept();
        if (handler) handler();
    };
    if (plain) {
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) return run(onToggle_);
        // On an open group an empty handler is passed: the key is still accepted, so it does
        // nothing here and does not travel on to the parent.
        if (key == Qt::Key_Plus) return run(Expanded ? std::function<void()>() : onToggle_);
        if (key == Qt::Key_Minus) return run(Expanded ? onToggle_ : std::function<void()>());
        if (key == Qt::Key_Insert) return run(onAdd_);
    }
    QFrame::keyPressEvent(event);
}

void THeaderV::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!hasFocus()) return;
    // The focus frame around the title, as a focused check box shows it around its text.
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = TitleLabel->geometry().adjusted(-2, -1, 2, 1);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void THeaderV::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    // paintEvent draws the frame only while the header has the focus, so gaining or losing it
    // needs a repaint.
    update();
}

void THeaderV::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    update();
}
