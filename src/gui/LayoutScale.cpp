#include "gui/LayoutScale.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
// QLineEdit keeps this many pixels free on each side of its text.
constexpr int LineEditMargin = 2;

int LineEditTextWidth(const QLineEdit& edit) {
    const QMargins m = edit.textMargins();
    int frame = 0;
    if (edit.hasFrame()) frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    return edit.width() - 2 * frame - m.left() - m.right() - 2 * LineEditMargin;
}

// The text area of a drop-down list, or of a date picker that drops a calendar (drawn as one).
int ComboTextWidth(const QWidget& control, bool frame) {
    QStyleOptionComboBox option;
    option.initFrom(&control);
    option.rect = control.rect();
    option.frame = frame;
    option.editable = false;
    option.subControls = QStyle::SC_All;
    return control.style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &control)
        .width();
}
} // namespace

TLayoutScale::TLayoutScale(double horizontal, double vertical)
    : horizontal_(horizontal), vertical_(vertical) {}

TLayoutScale TLayoutScale::ForFont(const QFont& font) {
    const QFontMetricsF metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double average = metrics.horizontalAdvance(letters) / letters.size();
    return {std::max(1.0, average / DesignCharWidth),
            std::max(1.0, std::ceil(metrics.height()) / DesignLineHeight)};
}

void TLayoutScale::FitText(const QWidget& sample, int designWidth) {
    const std::optional<TTextFit> fit = TextFitOf(sample);
    if (!fit || designWidth <= 0) return;
    const int chrome = sample.width() - fit->Available;
    // One pixel more: both edges of a scaled rectangle are rounded.
    horizontal_ = std::max(horizontal_, static_cast<double>(chrome + fit->Needed + 1) / designWidth);
}

int TLayoutScale::X(int design) const {
    return static_cast<int>(std::lround(design * horizontal_));
}

int TLayoutScale::Y(int design) const {
    return static_cast<int>(std::lround(design * vertical_));
}

QRect TLayoutScale::Rect(int x, int y, int width, int height) const {
    return {X(x), Y(y), X(x + width) - X(x), Y(y + height) - Y(y)};
}

std::optional<TTextFit> TextFitOf(const QWidget& control) {
    const QFontMetrics metrics = control.fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->text().isEmpty() || label->wordWrap()) return std::nullopt;
        const QMargins m = label->contentsMargins();
        int needed = 0;
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            needed = std::max(needed, metrics.horizontalAdvance(line));
        return TTextFit{label->width() - m.left() - m.right() - 2 * label->margin() -
                            std::max(0, label->indent()),
                        needed};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        if (!control.inherits("QCheckBox") && !control.inherits("QRadioButton")) return std::nullopt;
        if (button->text().isEmpty()) return std::nullopt;
        return TTextFit{button->width(), button->sizeHint().width()};
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        if (control.parentWidget() && qobject_cast<const QAbstractSpinBox*>(control.parentWidget()))
            return std::nullopt; // measured with its picker
        return TTextFit{LineEditTextWidth(*edit), metrics.horizontalAdvance(edit->displayText())};
    }
    if (const auto* picker = qobject_cast<const QDateTimeEdit*>(&control)) {
        const int needed = metrics.horizontalAdvance(picker->text());
        if (picker->calendarPopup())
            return TTextFit{ComboTextWidth(control, picker->hasFrame()) - 2 * LineEditMargin, needed};
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&control)) {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.rect = spin->rect();
        option.frame = spin->hasFrame();
        option.buttonSymbols = spin->buttonSymbols();
        option.subControls = QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxUp |
                             QStyle::SC_SpinBoxDown;
        const int area = spin->style()
                             ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin)
                             .width();
        return TTextFit{area - 2 * LineEditMargin, metrics.horizontalAdvance(spin->text())};
    }
    if (const auto* list = qobject_cast<const QComboBox*>(&control)) {
        if (list->isEditable()) return std::nullopt;
        // The label is drawn one pixel in from each side of the edit field.
        return TTextFit{ComboTextWidth(control, list->hasFrame()) - 2,
                        metrics.horizontalAdvance(list->currentText())};
    }
    return std::nullopt;
}

void PlaceCentredOnScreen(QWidget& window, QSize size) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        window.resize(size);
        return;
    }
    const QRect area = screen->availableGeometry();
    // The frame the window system adds around the client area. A window not made yet has none: made now,
    // it has the frame where the window system tells it in advance (Windows), so that a window as large as
    // the screen keeps its title bar on the screen.
    if (!window.testAttribute(Qt::WA_WState_Created)) window.winId();
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    const QSize room(std::max(1, area.width() - frame.width()), std::max(1, area.height() - frame.height()));
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    window.resize(size.boundedTo(room));
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), area));
}
