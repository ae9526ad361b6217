/*
 * Takes a date typed as digits and separators into a date field, and holds it as a TDateTime in
 * the picker built on that field. Key presses go to Type, which has Read interpret the whole
 * sequence in keys_ again from start_ and before_, the section and date at its first key; ShowDate
 * and SelectSection then show the result. Mouse presses, focus changes and keys with another
 * meaning end the sequence through ResetTyping. Pasted text goes through WholeDate instead. The
 * picker adds the conversion to and from TDateTime and an accessible interface that can read a
 * no-date text.
 */
#include "editor/DatePicker.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>

#include "gui/Accessibility.h"

namespace {

// Day 0 of a TDateTime, from which FromQDate counts: 1 September 2011 is day 40787.
const QDate Epoch(1899, 12, 30);

// ASCII digits only; QChar::isDigit would also take the decimal digits of other scripts.
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// What stands between the parts of a written date.
bool IsSeparator(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char(',');
}

} // namespace

// ---- TDateEntry ----

TDateEntry::TDateEntry(QWidget* parent) : QDateTimeEdit(parent) {
    // Mouse events reach the inner line edit, not this widget, so eventFilter has to watch them
    // there.
    lineEdit()->installEventFilter(this);
}

// The year, month and day sections in the order the display format shows them. An index into this
// list is what Read, SelectSection and SectionIndexNow mean by a section; the list's size stands
// for the place after the last one.
std::vector<TDateEntry::Part> TDateEntry::Parts() const {
    std::vector<Part> parts;
    for (int i = 0; i < sectionCount(); ++i) {
        switch (sectionAt(i)) {
        case YearSection:
            parts.push_back(Part::Year);
            break;
        case MonthSection:
            parts.push_back(Part::Month);
            break;
        case DaySection:
            parts.push_back(Part::Day);
            break;
        default:
            break;
        }
    }
    return parts;
}

namespace {

// The array follows the numeric order of Part, which is its index; a change in either needs the
// same change in the other.
QDateTimeEdit::Section SectionOf(int part) {
    constexpr std::array<QDateTimeEdit::Section, 3> sections{
        QDateTimeEdit::YearSection, QDateTimeEdit::MonthSection, QDateTimeEdit::DaySection};
    return sections[static_cast<std::size_t>(part)];
}

} // namespace

// Interprets the whole key sequence without touching the field, beginning at section `start`. In a
// year, month, day format "2011.9.1" fills the year at its fourth digit, the month at 9, and
// leaves 1 as a day still being typed: the outcome is Fits, 2011-09-01, with the day as the next
// section.
TDateEntry::Reading TDateEntry::Read(const QString& keys, int start) const {
    const std::vector<Part> parts = Parts();
    const int n = static_cast<int>(parts.size());
    // A section is full when it has all its digits, or when no digit could follow the one typed
    // (a month of 2 to 9, a day of 4 to 9).
    const auto full = [](Part part, const QString& digits) {
        switch (part) {
        case Part::Year:
            return digits.size() == 4;
        case Part::Month:
            return digits.size() == 2 || digits[0] > QLatin1Char('1');
        case Part::Day:
            return digits.size() == 2 || digits[0] > QLatin1Char('3');
        }
        return true;
    };

    std::array<std::optional<int>, 3> typed; // by Part: the sections typed whole
    int section = start;
    QString digits;       // of the section being typed
    bool movedOn = false; // the last key filled a section, which moved on by itself
    const auto finish = [&] {
        typed[static_cast<std::size_t>(parts[static_cast<std::size_t>(section)])] = digits.toInt();
        digits.clear();
        ++section;
    };
    for (const QChar key : keys) {
        if (IsDigit(key)) {
            // Only a digit can be too much; a separator after the last section changes nothing.
            if (section >= n) return {Reading::Outcome::TooMuch, {}, n};
            digits += key;
            movedOn = false;
            if (full(parts[static_cast<std::size_t>(section)], digits)) {
                finish();
                movedOn = true;
            }
        } else {
            // A separator closes a section begun ("1." is January) or skips one left empty. Right
            // after a section that filled itself it does neither, so the dot in "2011." does not
            // jump over the month; a second dot would.
            if (!digits.isEmpty())
                finish();
            else if (!movedOn && section < n)
                ++section;
            movedOn = false;
        }
    }

    const int minYear = minimumDate().year();
    const int maxYear = maximumDate().year();
    // Sections not typed come from the date at the first key, not from the one now shown, so a day
    // shortened by a passing month comes back when the month changes again.
    int y = before_.year(), m = before_.month(), d = before_.day();
    if (const auto year = typed[static_cast<std::size_t>(Part::Year)]) {
        // A year closed early counts as it stands: "11." is year 11, which is refused where the
        // range starts at year 100.
        if (*year < minYear || *year > maxYear) return {Reading::Outcome::Impossible, {}, section};
        y = *year;
    }
    if (const auto month = typed[static_cast<std::size_t>(Part::Month)]) {
        // A leading 0 or 1 waits for a second digit, so 0 and 13 get this far and are refused
        // here.
        if (*month < 1 || *month > 12) return {Reading::Outcome::Impossible, {}, section};
        m = *month;
    }
    const auto day = typed[static_cast<std::size_t>(Part::Day)];
    if (day) {
        if (*day < 1) return {Reading::Outcome::Impossible, {}, section};
        d = *day;
    }
    // The section being typed shows what it holds once that is a month or a day; a year only when whole,
    // so that a field left in the middle of a year keeps the year it had.
    if (!digits.isEmpty()) {
        // A 1 in the month shows January until a 2 makes it 12. A lone 0 is no month or day yet
        // and leaves the earlier value.
        const int value = digits.toInt();
        const Part part = parts[static_cast<std::size_t>(section)];
        if (part == Part::Month && value >= 1) m = value;
        if (part == Part::Day && value >= 1) d = value;
    }
    // The length of the month is known only now that year and month are settled. From 31 August,
    // typing month 9 gives 30 September, while a day typed as 31 in September is refused.
    const int days = QDate(y, m, 1).daysInMonth();
    if (d > days) {
        if (day) return {Reading::Outcome::Impossible, {}, section};
        d = days; // a day not typed follows the month, as on the calendar
    }
    const QDate date(y, m, d);
    if (!date.isValid() || date < minimumDate() || date > maximumDate())
        return {Reading::Outcome::Impossible, {}, section};
    return {Reading::Outcome::Fits, date, section};
}

// Falls back to the first section when the current one is not among the parts.
int TDateEntry::SectionIndexNow() const {
    const std::vector<Part> parts = Parts();
    const Section now = currentSection();
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (SectionOf(static_cast<int>(parts[i])) == now) return static_cast<int>(i);
    return 0;
}

// An invalid date, such as a Reading carries when nothing fits, leaves the field as it is.
void TDateEntry::ShowDate(QDate date) {
    if (date.isValid() && date != this->date()) setDate(date);
}

// An index past the last section, as Read gives after a whole date, clears the selection and puts
// the cursor at the end.
void TDateEntry::SelectSection(int index) {
    const std::vector<Part> parts = Parts();
    if (index >= 0 && index < static_cast<int>(parts.size())) {
        setSelectedSection(SectionOf(static_cast<int>(parts[static_cast<std::size_t>(index)])));
    } else {
        lineEdit()->deselect();
        lineEdit()->end(false);
    }
}

// Forgets the keys but not the date they produced; the next key starts a new sequence.
void TDateEntry::ResetTyping() {
    keys_.clear();
    refused_ = false;
}

void TDateEntry::Type(QChar key) {
    // After a refusal the remaining keys of the same date are swallowed until ResetTyping;
    // otherwise the rest of it would be read as the start of another date.
    if (refused_) {
        QApplication::beep();
        return;
    }
    // Both stay fixed for the whole sequence, as each later key has all of them read again from
    // here.
    if (keys_.isEmpty()) {
        start_ = SectionIndexNow();
        before_ = date();
    }
    // The new key is tried on a copy: keys_ grows only when the result fits, so it holds nothing
    // but accepted keys.
    const QString keys = keys_ + key;
    Reading reading = Read(keys, start_);
    // Keys are only ever read into the sections they are typed into: typing begun in the month or the
    // day that runs past the last section was meant for other sections ("50." for "05."), and is
    // refused whole rather than read as another date.
    if (reading.outcome == Reading::Outcome::TooMuch && start_ != 0)
        reading.outcome = Reading::Outcome::Impossible;
    switch (reading.outcome) {
    case Reading::Outcome::Fits:
        keys_ = keys;
        ShowDate(reading.date);
        SelectSection(reading.next);
        break;
    case Reading::Outcome::TooMuch: // a whole date is typed: nothing more goes in
        QApplication::beep();
        break;
    case Reading::Outcome::Impossible: // no such date: the field keeps the one it had
        QApplication::beep();
        ShowDate(before_);
        SelectSection(start_);
        refused_ = true;
        break;
    }
}

// Undoes the last key by reading the shorter sequence again. With a single key left, the date from
// before typing returns; after a refusal Type has already restored it, and only the sequence is
// dropped.
void TDateEntry::TakeBack() {
    if (refused_ || keys_.size() <= 1) {
        if (!refused_) ShowDate(before_);
        SelectSection(start_);
        ResetTyping();
        return;
    }
    // This shorter sequence was accepted when it was typed, from the same start_ and before_, so
    // its date fits again.
    keys_.chop(1);
    const Reading reading = Read(keys_, start_);
    ShowDate(reading.date);
    SelectSection(reading.next);
}

void TDateEntry::Paste() {
    const std::optional<QDate> pasted = WholeDate(QApplication::clipboard()->text());
    if (!pasted) {
        QApplication::beep();
        return;
    }
    ShowDate(*pasted);
    SelectSection(static_cast<int>(Parts().size()));
}

// Reads text as a complete date, year first whatever the display format, or gives nothing. Runs of
// separators and blanks count as one, so "2011. 09. 01." splits into 2011, 09 and 01.
std::optional<QDate> TDateEntry::WholeDate(const QString& text) const {
    const QString t = text.trimmed();
    if (t.isEmpty() || !IsDigit(t[0])) return std::nullopt;
    QStringList groups;
    QString digits;
    for (const QChar c : t) {
        if (IsDigit(c)) {
            digits += c;
        } else if (IsSeparator(c) || c.isSpace()) {
            if (!digits.isEmpty()) groups << digits;
            digits.clear();
        } else {
            return std::nullopt;
        }
    }
    if (!digits.isEmpty()) groups << digits;

    const std::vector<Part> parts = Parts();
    const bool hasDay = std::find(parts.begin(), parts.end(), Part::Day) != parts.end();
    // Digits without separators are cut by length: 20110901 is a full date, 201109 a year and
    // month, taken only where the field shows no day.
    if (groups.size() == 1) {
        const QString g = groups[0];
        if (g.size() == 8)
            groups = {g.left(4), g.mid(4, 2), g.mid(6, 2)};
        else if (!hasDay && g.size() == 6)
            groups = {g.left(4), g.mid(4, 2)};
        else
            return std::nullopt;
    }
    // Two groups are enough only for a field without a day; three are accepted there too, and the
    // day is then kept.
    if (groups.size() < (hasDay ? 3 : 2) || groups.size() > 3 || groups[0].size() != 4) return std::nullopt;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() > 2) return std::nullopt;

    const int y = groups[0].toInt();
    const int m = groups[1].toInt();
    if (m < 1 || m > 12) return std::nullopt;
    // Without a day in the text the field's own is used, shortened to the month: with the 31st
    // held, "2011.09" gives the 30th.
    const int d =
        groups.size() == 3 ? groups[2].toInt() : std::min(date().day(), QDate(y, m, 1).daysInMonth());
    const QDate result(y, m, d);
    if (!result.isValid() || result < minimumDate() || result > maximumDate()) return std::nullopt;
    return result;
}

void TDateEntry::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Shift and the keypad do not make a key a command; Ctrl, Alt and Meta do, and such keys never
    // count as typed text.
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && text.size() == 1 && !isReadOnly()) {
        const QChar c = text[0];
        if (IsDigit(c) || IsSeparator(c)) {
            // Every separator is passed on as a dot, so keys_ holds only digits and dots. The base
            // class does not see these keys and cannot apply its own section editing to them.
            Type(IsDigit(c) ? c : QLatin1Char('.'));
            event->accept();
            return;
        }
        if (c == QLatin1Char(' ')) { // the blank after a dot in "2011. 09. 01."
            event->accept();
            return;
        }
    }
    // With no sequence under way, Backspace is left to the base class.
    if (plain && event->key() == Qt::Key_Backspace && (!keys_.isEmpty() || refused_)) {
        TakeBack();
        event->accept();
        return;
    }
    // Whatever gets this far ends the sequence, so the next digit starts in the section that is
    // current by then.
    ResetTyping();
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        Paste();
        event->accept();
        return;
    }
    // Ctrl and an arrow: the next or previous section, within the field.
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
        (event->modifiers() & Qt::ControlModifier)) {
        const int count = static_cast<int>(Parts().size());
        // In a right-to-left layout the arrows change roles: Left goes to the next section.
        const int step = (event->key() == Qt::Key_Right) != isRightToLeft() ? 1 : -1;
        SelectSection(std::clamp(SectionIndexNow() + step, 0, count - 1));
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void TDateEntry::focusInEvent(QFocusEvent* event) {
    ResetTyping();
    QDateTimeEdit::focusInEvent(event);
}

void TDateEntry::focusOutEvent(QFocusEvent* event) {
    ResetTyping();
    // The base class runs first, so that it has dealt with text still pending before Left is
    // emitted.
    QDateTimeEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Focus lost for other reasons, such as a popup opening or a switch to another window, does
    // not count as leaving the field.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
        emit Left();
}

void TDateEntry::contextMenuEvent(QContextMenuEvent* event) {
    // The menu's paste goes through validate, which takes a whole date or nothing (as Ctrl+V does).
    const QPointer<TDateEntry> self(this);
    ResetTyping();
    menuOpen_ = true;
    QDateTimeEdit::contextMenuEvent(event);
    // The menu runs an event loop of its own, in which the field may be destroyed; menuOpen_ must
    // not be written then.
    if (self) menuOpen_ = false;
}

QValidator::State TDateEntry::validate(QString& input, int& pos) const {
    if (menuOpen_) {
        const QString shown = textFromDateTime(dateTime());
        const QString pasted = QApplication::clipboard()->text();
        // A paste shows as a changed text that contains the clipboard's. Only the clipboard part
        // is read: pasted over a selected month, a date would otherwise be mixed with the year and
        // day around it.
        if (input != shown && !pasted.isEmpty() && input.contains(pasted)) {
            const std::optional<QDate> whole = WholeDate(pasted);
            if (!whole) return QValidator::Invalid;
            QDateTime value = dateTime();
            // Only the date is replaced; the time of day in the field's value stays.
            value.setDate(*whole);
            input = textFromDateTime(value);
            pos = static_cast<int>(input.size());
            return QValidator::Acceptable;
        }
    }
    return QDateTimeEdit::validate(input, pos);
}

bool TDateEntry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit()) {
        // A click chooses a new place to type, so earlier keys no longer belong to what follows.
        if (event->type() == QEvent::MouseButtonPress) ResetTyping();
        // The press has put the cursor where the user clicked; a click without dragging selects that
        // section.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText())
            setSelectedSection(currentSection());
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

// ---- TDatePicker ----

namespace {

// The picker as assistive technology reads it: a spin box whose value and text are those of its edit
// field while it is enabled, and its no-date text while it is disabled.
class PickerAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
    // The edit field's own text interface while the picker is enabled, else the no-date text. Words and
    // lines are looked up in the text read (TextOfString).
    template <class F> auto Use(F f) const {
        // The same choice as in ReadText: without a no-date text, a disabled picker is still read
        // from its edit field.
        if (Picker().isEnabled() || Picker().NoDateText().isEmpty())
            if (QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(Picker().Edit()))
                if (QAccessibleTextInterface* text = edit->textInterface()) return f(*text);
        // This object lasts for the one call, so `f` has to return a value, not a reference into
        // it. Changes of cursor or selection made while it stands in do not reach the edit field.
        TextOfString none(Picker().ReadText());
        return f(none);
    }

public:
    explicit PickerAccessible(TDatePicker* picker) : QAccessibleWidget(picker, QAccessible::SpinBox) {}

    // The cast holds because the constructor accepts nothing but a TDatePicker.
    TDatePicker& Picker() const { return *static_cast<TDatePicker*>(widget()); }

    // Qt finds the text interface through this call; inheriting from it alone would leave it
    // unseen.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? Picker().ReadText() : QAccessibleWidget::text(t);
    }
    // The edit field is the picker itself.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    void selection(int index, int* start, int* end) const override {
        Use([&](QAccessibleTextInterface& t) { t.selection(index, start, end); });
    }
    int selectionCount() const override {
        return Use([](QAccessibleTextInterface& t) { return t.selectionCount(); });
    }
    void addSelection(int start, int end) override {
        Use([&](QAccessibleTextInterface& t) { t.addSelection(start, end); });
    }
    void removeSelection(int index) override {
        Use([&](QAccessibleTextInterface& t) { t.removeSelection(index); });
    }
    void setSelection(int index, int start, int end) override {
        Use([&](QAccessibleTextInterface& t) { t.setSelection(index, start, end); });
    }
    int cursorPosition() const override {
        return Use([](QAccessibleTextInterface& t) { return t.cursorPosition(); });
    }
    void setCursorPosition(int position) override {
        Use([&](QAccessibleTextInterface& t) { t.setCursorPosition(position); });
    }
    QString text(int start, int end) const override {
        return Use([&](QAccessibleTextInterface& t) { return t.text(start, end); });
    }
    // This lookup and the next two use ReadText, which follows the same enabled state as Use, so
    // their offsets refer to the same text as those of the other methods.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return TextOfString(Picker().ReadText()).textBeforeOffset(offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return TextOfString(Picker().ReadText()).textAfterOffset(offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return TextOfString(Picker().ReadText()).textAtOffset(offset, type, start, end);
    }
    int characterCount() const override {
        return Use([](QAccessibleTextInterface& t) { return t.characterCount(); });
    }
    QRect characterRect(int offset) const override {
        return Use([&](QAccessibleTextInterface& t) { return t.characterRect(offset); });
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Use([&](QAccessibleTextInterface& t) { return t.offsetAtPoint(point); });
    }
    void scrollToSubstring(int start, int end) override {
        Use([&](QAccessibleTextInterface& t) { t.scrollToSubstring(start, end); });
    }
    QString attributes(int offset, int* start, int* end) const override {
        return Use([&](QAccessibleTextInterface& t) { return t.attributes(offset, start, end); });
    }
};

// Qt asks with the names of an object's class and its base classes; a null answer leaves the
// object to other factories. The interface returned is owned by Qt from then on.
QAccessibleInterface* PickerFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("TDatePicker"))
        if (auto* picker = qobject_cast<TDatePicker*>(object)) return new PickerAccessible(picker);
    return nullptr;
}

} // namespace

TDatePicker::TDatePicker(QWidget* parent) : TDateEntry(parent) {
    // A static local runs its initializer once, however many pickers are made; the comma gives it
    // a value, since installFactory returns none.
    static const bool accessible = (QAccessible::installFactory(&PickerFactory), true);
    (void)accessible;
    setDisplayFormat(DisplayFormat);
    setCalendarPopup(true);
    // Set before the first value, because the edit's default range starts in 1752 and would not
    // hold earlier dates.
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

// The value is kept as given, with its time of day. shown_ is read back from the field rather than
// computed, so Value can tell a user's change from a date the field itself adjusted to its range.
void TDatePicker::SetValue(TDateTime value) {
    value_ = value;
    setDate(ToQDate(value));
    shown_ = date();
}

QString TDatePicker::ReadText() const {
    return isEnabled() || noDateText_.isEmpty() ? text() : noDateText_;
}

// While the field shows what SetValue left there, the stored value comes back exactly. Another
// date keeps the old time of day: 40787.75 moved one day on gives 40788.75.
TDateTime TDatePicker::Value() const {
    if (date() == shown_) return value_;
    // An infinite or NaN value has no usable fraction and would spoil the sum, so midnight is
    // taken.
    const double time = std::isfinite(value_) ? value_ - std::floor(value_) : 0.0;
    return FromQDate(date()) + time;
}
