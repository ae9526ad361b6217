#include "editor/EditorSupport.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyle>
#include <QValidator>
#include <QWidget>

#include <algorithm>

#include "editor/EditFrame.h"

namespace {
// While the frames are measured for a new font, they are built with the font's own ratio.
const TLayoutScale* measuring = nullptr;
} // namespace

const TLayoutScale& EditorScale() {
    static QString key;
    static TLayoutScale scale;
    if (measuring != nullptr) return *measuring;
    const QFont font = QApplication::font();
    const QString current = font.key() + QLatin1Char('|') + QApplication::style()->name();
    if (current != key) {
        const TLayoutScale ratio = TLayoutScale::ForFont(font);
        measuring = &ratio;
        scale = FittingEditorScale(ratio);
        measuring = nullptr;
        key = current;
    }
    return scale;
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

// The field's length limit cuts what is typed or pasted to the room left; a character of two UTF-16
// units that the cut split in half is dropped.
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        if (!input.isEmpty() && input.back().isHighSurrogate()) {
            input.chop(1);
            pos = std::min<int>(pos, static_cast<int>(input.size()));
        }
        return Acceptable;
    }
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
    // Counted in UTF-16 units, which never lets more than `chars` characters in.
    setMaxLength(chars);
    if (validator() == nullptr) setValidator(new WholeCharacters(this));
}

void SetBackground(QWidget* widget, const QColor& colour) {
    if (widget->autoFillBackground() && widget->palette().color(QPalette::Window) == colour) return;
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}
