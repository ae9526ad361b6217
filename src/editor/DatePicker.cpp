#include "editor/DatePicker.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>

namespace {
const QDate Epoch(1899, 12, 30);
}

TDatePicker::TDatePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(DisplayFormat);
    setCalendarPopup(true);
    lineEdit()->installEventFilter(this);
    setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    SetValue(platform::DateOf(platform::Now()));
}

QDate TDatePicker::ToQDate(TDateTime value) {
    int y = 0, m = 0, d = 0;
    platform::DecodeDate(value, y, m, d);
    return QDate(y, m, d);
}

TDateTime TDatePicker::FromQDate(QDate date) {
    return static_cast<TDateTime>(Epoch.daysTo(date));
}

void TDatePicker::SetValue(TDateTime value) {
    value_ = value;
    setDate(ToQDate(value));
    shown_ = date();
}

TDateTime TDatePicker::Value() const {
    if (date() == shown_) return value_;
    const double time = std::isfinite(value_) ? value_ - std::floor(value_) : 0.0;
    return FromQDate(date()) + time;
}

bool TDatePicker::eventFilter(QObject* watched, QEvent* event) {
    // The press has put the cursor where the user clicked; a click without dragging selects that section.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText()) {
        setSelectedSection(currentSection());
    }
    return QDateEdit::eventFilter(watched, event);
}
