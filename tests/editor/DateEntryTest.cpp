// Date fields take a date as it is written: typed with or without dots after Tab or after a click in any
// section, or pasted whole; a date that cannot be is refused and the field keeps the one it had.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "editor/DatePicker.h"
#include "support/ModelBuilders.h"

using testutil::D;

namespace {

// Sends a press and a release to the widget that has the focus. The target is looked up once,
// because a Tab press may move the focus and the release still belongs to the widget that got the
// press.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QWidget* target = QApplication::focusWidget();
    // A fatal assertion in a helper ends only the helper; the calling test goes on with its next
    // line.
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// Typed key by key into the control that has the focus, as the keyboard sends it.
void TypeText(const QString& text) {
    for (const QChar c : text) {
        // For a digit the character code is also the Qt key code: '0' is 0x30 in both.
        int key = c.unicode();
        if (c == QLatin1Char('.')) key = Qt::Key_Period;
        if (c == QLatin1Char(' ')) key = Qt::Key_Space;
        // Key looks up the focus again for each character, so if a dot moved the focus out of the
        // field, the rest would land elsewhere and the test would see it.
        Key(key, Qt::NoModifier, QString(c));
    }
}

// The ways of getting into the field. They differ in the section where the typing starts.
enum class Way { Tab, ClickYear, ClickMonth, ClickDay };

const char* Name(Way way) {
    switch (way) {
    case Way::Tab:
        return "after Tab";
    case Way::ClickYear:
        return "after a click in the year";
    case Way::ClickMonth:
        return "after a click in the month";
    case Way::ClickDay:
        return "after a click in the day";
    }
    // Reached only with a value outside the enum, since each enumerator returns above.
    return "";
}

// Puts the date picker between two line edits, so that Tab has a field to come from and one to go
// to. Each test starts from 2006.03.15.
class DateEntry : public ::testing::Test {
protected:
    DateEntry() {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        picker = new TDatePicker(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(picker);
        layout->addWidget(after);
        // The window counts as shown, so layout and focus work, but nothing appears on the screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        // QApplication::focusWidget() gives a widget only while its window is active; without this
        // Key would find no target.
        QApplication::setActiveWindow(&window);
        picker->SetValue(D(2006, 3, 15));
    }

    // Enters the field the way given: Tab from the field before it, or a click (press, release) on the
    // middle of a section.
    void Enter(Way way) {
        if (way == Way::Tab) {
            // Starts from the neighbour, so the picker gets its focus from a real Tab and selects
            // its section as it would for a user.
            before->setFocus(Qt::OtherFocusReason);
            Key(Qt::Key_Tab);
            return;
        }
        // The section's middle character of "yyyy.MM.dd.": the cursor lands inside the section.
        const int inside = way == Way::ClickYear ? 2 : way == Way::ClickMonth ? 6 : 9;
        // The picker's text is drawn by a line edit inside it. Only that child can tell which
        // character lies under a pixel.
        QLineEdit* text = picker->findChild<QLineEdit*>();
        ASSERT_NE(text, nullptr);
        const int y = text->height() / 2;
        int x = 0;
        // Walks right one pixel at a time until the hit test gives the wanted cursor position. For
        // the month of "2006.03.15." that is 6, between the 0 and the 3, whatever the font's
        // width.
        while (x < text->width() && text->cursorPositionAt(QPoint(x, y)) != inside)
            ++x;
        // Running off the right edge means that no pixel gave the position, so there is nothing to
        // click on.
        ASSERT_LT(x, text->width());
        picker->setFocus(Qt::MouseFocusReason); // what the press gives
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // Qt reports the buttons held after the event: the left one at the press, none at the
            // release.
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, QPointF(x, y), text->mapToGlobal(QPointF(x, y)), Qt::LeftButton, held,
                              Qt::NoModifier);
            QApplication::sendEvent(text, &event);
        }
    }

    QWidget window;
    QLineEdit* before;
    TDatePicker* picker;
    QLineEdit* after;
};

TEST_F(DateEntry, ADateTypedAsWrittenFromTheYearIsTakenWhole) {
    struct Case {
        const char* typed;
        QDate stored; // invalid: the field keeps the date it had
    };
    const QDate written(2011, 9, 1);
    const Case cases[] = {
        {"2011.09.01.", written},
        {"2011.09.01", written},
        {"20110901", written},
        {"2011.9.1.", written},
        {"2011. 09. 01.", written},
        {"2011-09-01", written},
        {"2011.12.31.", QDate(2011, 12, 31)},
        {"2012.02.29.", QDate(2012, 2, 29)},
        {"2011.13.01.", QDate()},
        {"2011.02.29.", QDate()},
        {"2011.09.31.", QDate()},
        {"2011.00.10.", QDate()},
        {"0099.09.01.", QDate()},
    };
    for (const Way way : {Way::Tab, Way::ClickYear}) {
        for (const Case& c : cases) {
            picker->SetValue(D(2006, 3, 15));
            Enter(way);
            ASSERT_EQ(QApplication::focusWidget(), picker) << Name(way);
            TypeText(QString::fromUtf8(c.typed));
            // The dots moved within the field, never out of it.
            EXPECT_EQ(QApplication::focusWidget(), picker) << c.typed << ", " << Name(way);
            Key(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), after) << c.typed << ", " << Name(way);
            const QDate expected = c.stored.isValid() ? c.stored : QDate(2006, 3, 15);
            EXPECT_EQ(picker->date(), expected) << c.typed << ", " << Name(way);
            EXPECT_EQ(picker->Value(), D(expected.year(), expected.month(), expected.day()))
                << c.typed << ", " << Name(way);
        }
    }
}

TEST_F(DateEntry, KeysAreReadIntoTheSectionTheyAreTypedIntoOrRefused) {
    // Typing begun in the month or the day never reaches back into the year: what runs past the last
    // section is refused whole, and the field keeps the date it had.
    struct Case {
        Way way;
        const char* typed;
        QDate stored;
    };
    const Case cases[] = {
        {Way::ClickMonth, "50.", QDate(2006, 3, 15)},
        {Way::ClickMonth, "13.", QDate(2006, 3, 15)},
        {Way::ClickMonth, "2011.09.01.", QDate(2006, 3, 15)},
        {Way::ClickDay, "2011.09.01.", QDate(2006, 3, 15)},
        {Way::ClickDay, "150", QDate(2006, 3, 15)},
        {Way::ClickMonth, "05.20", QDate(2006, 5, 20)},
    };
    for (const Case& c : cases) {
        picker->SetValue(D(2006, 3, 15));
        Enter(c.way);
        TypeText(QString::fromUtf8(c.typed));
        Key(Qt::Key_Tab);
        EXPECT_EQ(picker->date(), c.stored) << c.typed << ", " << Name(c.way);
    }
}

// Checks short input, where the untouched sections keep their values: "10" in the month turns
// 2006.03.15 into 2006.10.15. A dot finishes a one-digit section, and in "02.28." it also carries
// the typing on to the day. The three digits "201" make no year, so 2006 stays.
TEST_F(DateEntry, TypingInOneSectionChangesThatSectionAlone) {
    struct Case {
        Way way;
        const char* typed;
        QDate stored;
    };
    const Case cases[] = {
        {Way::ClickYear, "2011", QDate(2011, 3, 15)}, {Way::ClickMonth, "10", QDate(2006, 10, 15)},
        {Way::ClickMonth, "9.", QDate(2006, 9, 15)},  {Way::ClickDay, "20", QDate(2006, 3, 20)},
        {Way::ClickDay, "5.", QDate(2006, 3, 5)},     {Way::ClickMonth, "02.28.", QDate(2006, 2, 28)},
        {Way::ClickDay, "31", QDate(2006, 3, 31)},    {Way::Tab, "201", QDate(2006, 3, 15)}, // half a year
    };
    for (const Case& c : cases) {
        picker->SetValue(D(2006, 3, 15));
        Enter(c.way);
        TypeText(QString::fromUtf8(c.typed));
        Key(Qt::Key_Tab);
        EXPECT_EQ(picker->date(), c.stored) << c.typed << ", " << Name(c.way);
    }

    // Backspace takes the last key back; the refused key of an impossible date is not half-taken.
    picker->SetValue(D(2006, 3, 15));
    Enter(Way::Tab);
    TypeText("2011.09.03");
    Key(Qt::Key_Backspace);
    TypeText("4");
    // Read before any Tab, so the date must already be taken while typing: Backspace removes the 3
    // and the 4 completes 2011.09.04.
    EXPECT_EQ(picker->date(), QDate(2011, 9, 4));
    Key(Qt::Key_Tab);
    // February 2006 has 28 days, so 30 is refused and the day goes back to 15; it must not stay at
    // the 3 of the first key.
    picker->SetValue(D(2006, 2, 15));
    Enter(Way::ClickDay);
    TypeText("30");
    Key(Qt::Key_Tab);
    EXPECT_EQ(picker->date(), QDate(2006, 2, 15));
}

// A paste replaces the whole date whichever section is active. Blanks around and inside it are
// allowed, but a missing day, other words or a time after the date refuse it, and an empty
// clipboard changes nothing.
TEST_F(DateEntry, APastedDateIsTakenWholeOrNotAtAll) {
    struct Case {
        const char* pasted;
        QDate stored;
    };
    const Case cases[] = {
        {"2011.09.01.", QDate(2011, 9, 1)},
        {" 2011.09.01 ", QDate(2011, 9, 1)},
        {"2011. 09. 01.", QDate(2011, 9, 1)},
        {"20110901", QDate(2011, 9, 1)},
        {"2011.02.30.", QDate()},
        {"2011.09.", QDate()},
        {"szeptember", QDate()},
        {"2011.09.01. 10:00", QDate()},
        {"", QDate()},
    };
    for (const Way way : {Way::Tab, Way::ClickMonth}) {
        for (const Case& c : cases) {
            picker->SetValue(D(2006, 3, 15));
            Enter(way);
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            // Ctrl+V arrives with the control character 0x16 as its text, which must not be taken
            // for typed input.
            Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
            Key(Qt::Key_Tab);
            EXPECT_EQ(picker->date(), c.stored.isValid() ? c.stored : QDate(2006, 3, 15))
                << c.pasted << ", " << Name(way);
        }
    }
}

TEST(DateEntryMonth, AMonthFieldTakesYearAndMonthAsWritten) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* month = new TDateEntry(&window);
    layout->addWidget(before);
    layout->addWidget(month);
    month->setDisplayFormat(QStringLiteral("yyyy.MM."));
    month->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QApplication::setActiveWindow(&window);

    const std::pair<const char*, QDate> cases[] = {
        {"2011.09.", QDate(2011, 9, 15)}, {"2011.09", QDate(2011, 9, 15)},  {"201109", QDate(2011, 9, 15)},
        {"2011.9.", QDate(2011, 9, 15)},  {"2011.13.", QDate(2006, 3, 15)},
    };
    for (const auto& [typed, stored] : cases) {
        month->setDate(QDate(2006, 3, 15));
        before->setFocus(Qt::OtherFocusReason);
        Key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), month);
        TypeText(QString::fromUtf8(typed));
        EXPECT_EQ(QApplication::focusWidget(), month) << typed;
        Key(Qt::Key_Tab);
        EXPECT_EQ(month->date(), stored) << typed;
    }
    // Typed into the month section: a transposed "05." or a 13th month is refused, never read as a year.
    for (const char* typed : {"50.", "13.", "2011."}) {
        month->setDate(QDate(2024, 5, 1));
        month->setFocus(Qt::OtherFocusReason);
        month->setSelectedSection(QDateTimeEdit::MonthSection);
        TypeText(QString::fromUtf8(typed));
        Key(Qt::Key_Tab);
        EXPECT_EQ(month->date(), QDate(2024, 5, 1)) << typed;
    }
    month->setDate(QDate(2006, 3, 15));
    month->setFocus(Qt::OtherFocusReason);
    QApplication::clipboard()->setText(QStringLiteral("2011.09."));
    Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(month->date(), QDate(2011, 9, 15));
}

} // namespace
