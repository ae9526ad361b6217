// Date fields that take a date as it is written.
//
// TDateEntry: a date field of year, month and (where its format shows one) day sections. What the user
// types goes into the sections in order: a section that is full ("2011", "09", or a digit no other digit
// can follow, such as a month's 2) moves on by itself, and a dot (or "-", "/", ",") moves on to the next
// section of the same field, never out of it; a dot right after a section that moved on by itself is
// the dot the user writes there and changes nothing more. So "2011.09.01.", "2011. 09. 01." and
// "20110901" all give 2011.09.01. Typing starts in the section selected (after Tab the year, after one
// click the section clicked) and goes only into that section and those after it. A key that would make
// a date that cannot be (month 13, 30 February), or that has no section left after typing begun in the
// month or the day ("50." clicked into the month), is refused: the field goes back to the date it had
// before the typing and takes nothing more of it. After a whole date typed from the year, further
// digits are ignored. A pasted date is taken whole or not at all. One click into the text selects the
// section clicked.
//
// TDatePicker: the editor's date picker over a TDateTime, shown in the program's dotted form
// "yyyy.MM.dd.": the user edits the calendar day, the time of day that came with the value is kept. A
// value that the picker cannot show (outside its calendar) is given back unchanged as long as the user
// does not pick another day. While it is disabled (an end date not set), assistive technology reads its
// no-date text instead of the date it keeps.
#pragma once

#include <QDate>
#include <QDateTimeEdit>

#include <optional>
#include <vector>

#include "platform/DateTime.h"

class TDateEntry : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit TDateEntry(QWidget* parent = nullptr);

    // The date a whole text stands for: year (four digits), month and day separated by dots (blanks
    // after them allowed) or "-", "/", or written without separators ("20110901"); a field without a day
    // section also takes year and month alone. None when the text is no such date or the date cannot be
    // or lies outside the field's range.
    std::optional<QDate> WholeDate(const QString& text) const;

signals:
    // The user moved the focus on to another control (Tab, Shift+Tab or a click).
    void Left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    // Tab leaves the field for the next control, as in the other fields; the dots and the arrow keys
    // move between its sections.
    bool focusNextPrevChild(bool next) override { return QAbstractSpinBox::focusNextPrevChild(next); }

private:
    enum class Part { Year, Month, Day };
    // What the keys typed so far make of the date, from the section they started in.
    struct Reading {
        enum class Outcome { Fits, TooMuch, Impossible } outcome = Outcome::Fits;
        QDate date;
        int next = 0; // the section the next digit goes to; the number of sections past the last
    };

    std::vector<Part> Parts() const;
    Reading Read(const QString& keys, int start) const;
    void Type(QChar key);
    void TakeBack();
    void Paste();
    void ShowDate(QDate date);
    void SelectSection(int index);
    void ResetTyping();
    int SectionIndexNow() const;

    // The typing under way: the keys, the section it started in, the date before it, and whether a key
    // was refused (the rest of the typing is then ignored).
    QString keys_;
    int start_ = 0;
    QDate before_;
    bool refused_ = false;
    bool menuOpen_ = false;
};

class TDatePicker : public TDateEntry {
    Q_OBJECT
public:
    explicit TDatePicker(QWidget* parent = nullptr);

    void SetValue(TDateTime value);
    TDateTime Value() const;

    // What assistive technology reads instead of the date while the picker is disabled ("nincs vége").
    void SetNoDateText(const QString& text) { noDateText_ = text; }
    const QString& NoDateText() const { return noDateText_; }
    // The text assistive technology reads: the date shown, or the no-date text while disabled.
    QString ReadText() const;
    QLineEdit* Edit() const { return lineEdit(); }

    static QDate ToQDate(TDateTime value);
    static TDateTime FromQDate(QDate date);

    static inline const QString DisplayFormat = QStringLiteral("yyyy.MM.dd.");

private:
    TDateTime value_ = 0;
    QDate shown_; // the day the picker showed right after SetValue
    QString noDateText_;
};
