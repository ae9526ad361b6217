#include "editor/EditorSupport.h"

#include <QEvent>
#include <QPointer>
#include <QValidator>
#include <QWidget>

QFont EditorFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

namespace {

class RightAnchor : public QObject {
public:
    explicit RightAnchor(QWidget* widget)
        : QObject(widget), widget_(widget),
          distance_(widget->parentWidget()->width() - widget->x() - widget->width()) {
        widget->parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && widget_ && watched == widget_->parentWidget())
            widget_->move(widget_->parentWidget()->width() - widget_->width() - distance_, widget_->y());
        return false;
    }

private:
    QPointer<QWidget> widget_;
    int distance_;
};

class FocusedWheel : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel && !static_cast<QWidget*>(watched)->hasFocus()) {
            event->ignore(); // unhandled: it goes on to the parent
            return true;
        }
        return false;
    }
};

class CharLimit : public QValidator {
public:
    CharLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
    State validate(QString& input, int&) const override {
        int count = 0;
        for (const QChar c : input)
            if (!c.isLowSurrogate()) ++count; // a surrogate pair is one character
        return count <= limit_ ? Acceptable : Invalid;
    }

private:
    int limit_;
};

} // namespace

void AnchorRight(QWidget* widget) {
    new RightAnchor(widget);
}

void WheelOnlyWhenFocused(QWidget* widget) {
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(new FocusedWheel(widget));
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::SetMaxChars(int chars) {
    maxChars_ = chars;
    delete validator();
    setValidator(new CharLimit(chars, this));
}

void SetBackground(QWidget* widget, const QColor& colour) {
    if (widget->autoFillBackground() && widget->palette().color(QPalette::Window) == colour) return;
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}
