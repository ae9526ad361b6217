// A date picker over a TDateTime, shown in the program's dotted form "yyyy.MM.dd.": the user edits the
// calendar day, the time of day that came with the value is kept. One click into the text selects the
// year, month or day clicked, so that typing replaces it. A value that the picker cannot show (outside its
// calendar) is given back unchanged as long as the user does not pick another day.
#pragma once

#include <QDateEdit>

#include "platform/DateTime.h"

class TDatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TDatePicker(QWidget* parent = nullptr);

    void SetValue(TDateTime value);
    TDateTime Value() const;

    static QDate ToQDate(TDateTime value);
    static TDateTime FromQDate(QDate date);

    static inline const QString DisplayFormat = QStringLiteral("yyyy.MM.dd.");

protected:
    // Tab leaves the picker for the next control, as in the other fields; the arrow keys move
    // between the day, month and year.
    bool focusNextPrevChild(bool next) override { return QAbstractSpinBox::focusNextPrevChild(next); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDateTime value_ = 0;
    QDate shown_; // the day the picker showed right after SetValue
};
