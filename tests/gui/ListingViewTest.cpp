/*
 * Drives a listing view with synthesized key and mouse events and reads back what they did: the
 * first visible line, the selection, the clipboard, the painted pixels and the answers of the
 * accessibility interface. A test calls Show first, since the row count and the pixel positions
 * depend on the text, font and size it sets. Mouse positions then come from OnRow, and offsets
 * into the whole text from the view's OffsetOf. The expected answers for assistive technology are
 * computed separately, from the same lines joined into one string. Within a test the steps build
 * on each other, so scroll position, selection and clipboard carry over from one to the next.
 */
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/Accessibility.h"
#include "gui/ListingView.h"

namespace {

// A shown view of the lines, 400 x 300 pixels, as the listing window holds it.
struct ListingViewTest : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so no scroll position or selection leaks from
    // one test into another.
    ListingView view;

    void Show(const TStrings& lines) {
        view.SetListing(ListingText(lines));
        // Has to be set before show(): the view is then laid out and counts as visible, but no
        // window appears on the desktop.
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(400, 300);
        view.show();
    }

    // Sends the press and the release straight to the view and returns when both are handled, so
    // the caller can check at once and the view needs no keyboard focus. A key that types
    // something needs its text as well.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(&view, &press);
        QApplication::sendEvent(&view, &release);
    }

    // Mouse events go to the viewport, not to the view, because that is the widget under the
    // pointer in a Qt scroll area.
    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Qt reports the buttons still down after the event: none after a release, the left one
        // during a drag. A move is caused by no button, so its own button is NoButton.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(view.viewport()->mapToGlobal(at)), button, held,
                          modifiers);
        QApplication::sendEvent(view.viewport(), &event);
    }

    // The middle of the row of a visible line, `x` pixels into the viewport.
    QPoint OnRow(int row, int x) const { return {x, 4 + row * view.LineHeight() + view.LineHeight() / 2}; }

    std::size_t Top() const { return view.FirstVisibleLine(); }
};

// The number in a line is its index: Numbered(3) gives "Sor 0", "Sor 1", "Sor 2".
TStrings Numbered(int count) {
    TStrings lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("Sor " + std::to_string(i));
    return lines;
}

TEST_F(ListingViewTest, KeysScrollAndNeverChangeTheText) {
    const int count = 100000;
    Show(Numbered(count));
    const ListingText before = view.Listing();
    const int page = view.VisibleLines();
    // With a page of a single line, PageDown and Down would move equally far and the checks below
    // could not tell them apart.
    ASSERT_GT(page, 5);

    // The end is reached when the last line stands in the last row, not at the top: with 15 rows
    // the first visible line would be 100000 - 15 = 99985.
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Top(), std::size_t(count - page));
    // The last line is the last row shown.
    EXPECT_EQ(view.PositionAt(OnRow(page - 1, 10)).Line, std::size_t(count - 1));
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Top(), 0u);
    // Without Ctrl, End and Home scroll just as far as with it.
    Key(Qt::Key_End);
    EXPECT_EQ(Top(), std::size_t(count - page));
    Key(Qt::Key_Home);
    EXPECT_EQ(Top(), 0u);

    Key(Qt::Key_PageDown);
    EXPECT_EQ(Top(), std::size_t(page));
    Key(Qt::Key_Down);
    EXPECT_EQ(Top(), std::size_t(page + 1));
    Key(Qt::Key_Up);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Top(), 0u);
    Key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(Top(), std::size_t(page));
    Key(Qt::Key_Space, Qt::ShiftModifier, QStringLiteral(" "));
    EXPECT_EQ(Top(), 0u);

    // Read-only: typing, deleting, pasting and cutting change nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("beillesztve"));
    Key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Key(Qt::Key_V, Qt::ControlModifier);
    // Selects everything first, so that the cut that follows has something it could remove.
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(view.Listing() == before);
}

TEST_F(ListingViewTest, MouseSelectsAndKeysCopy) {
    Show({"Első sor", "Második sor", "Harmadik sor"});
    QClipboard* clipboard = QGuiApplication::clipboard();

    // A drag from the start of the first line to past the end of the second.
    Mouse(QEvent::MouseButtonPress, OnRow(0, 1));
    // Still inside the viewport, but to the right of the short text, so the drag ends after the
    // line's last character.
    const int right = view.viewport()->width() - 2;
    Mouse(QEvent::MouseMove, OnRow(1, right));
    Mouse(QEvent::MouseButtonRelease, OnRow(1, right));
    EXPECT_EQ(view.SelectedText(), "Első sor\nMásodik sor");
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "Első sor\nMásodik sor");

    // Shift+click moves the selection's end, to the start of the third line.
    Mouse(QEvent::MouseButtonPress, OnRow(2, 1), Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonRelease, OnRow(2, 1), Qt::ShiftModifier);
    // The anchor stays where the drag began. The third line adds none of its letters, but the line
    // break before it is now selected, hence the newline at the end.
    EXPECT_EQ(view.SelectedText(), "Első sor\nMásodik sor\n");

    // A double click selects the word; Ctrl+Insert copies too.
    const int intoWord = 4 + view.fontMetrics().horizontalAdvance(QStringLiteral("Más"));
    // A real double click arrives as press, release, double click, release, so all four are sent.
    // The position is after the third letter, inside the word and not at its edge.
    Mouse(QEvent::MouseButtonPress, OnRow(1, intoWord));
    Mouse(QEvent::MouseButtonRelease, OnRow(1, intoWord));
    Mouse(QEvent::MouseButtonDblClick, OnRow(1, intoWord));
    Mouse(QEvent::MouseButtonRelease, OnRow(1, intoWord));
    EXPECT_EQ(view.SelectedText(), "Második");
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "Második");

    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    // Line breaks stand between the lines only; none follows the last one.
    EXPECT_EQ(clipboard->text(), "Első sor\nMásodik sor\nHarmadik sor");
    EXPECT_EQ(view.toPlainText(), clipboard->text());

    // A click without a drag selects nothing; copying then keeps the clipboard.
    Mouse(QEvent::MouseButtonPress, OnRow(0, 20));
    Mouse(QEvent::MouseButtonRelease, OnRow(0, 20));
    EXPECT_FALSE(view.HasSelection());
    Key(Qt::Key_C, Qt::ControlModifier);
    // This is still the text copied after Ctrl+A, before the click.
    EXPECT_EQ(clipboard->text(), "Első sor\nMásodik sor\nHarmadik sor");
}

TEST_F(ListingViewTest, PaintsTheSelectionHighlighted) {
    Show(Numbered(50));
    const QColor highlight = view.palette().color(QPalette::Highlight);
    // Counts the viewport's pixels that have exactly the highlight colour. Only the viewport is
    // grabbed, so the scroll bars cannot add to the count.
    const auto highlighted = [&] {
        const QImage image = view.viewport()->grab().toImage();
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == highlight) ++pixels;
        return pixels;
    };
    EXPECT_EQ(highlighted(), 0);
    view.Select({1, 0}, {3, 2});
    EXPECT_GT(highlighted(), 0);
    view.Clear();
    EXPECT_EQ(highlighted(), 0);
    // Clearing drops the text as well as the selection, and the listing then reports no memory in
    // use.
    EXPECT_EQ(view.Listing().MemoryBytes(), 0u);
}

// The horizontal scroll bar reaches the end of the line widest on screen, which need not be the one of
// most characters.
TEST_F(ListingViewTest, ScrollsAsFarAsTheWidestLine) {
    // In a proportional font 25 W are usually wider than 60 i, in a fixed-width one the 60 i are.
    // The expected width is therefore the larger of the two measured.
    const std::string narrow(60, 'i');
    const std::string wide(25, 'W');
    TStrings lines = Numbered(200);
    // Inserted from the top down: the second insertion lies below the first and does not move it,
    // so the lines end up at exactly 120 and 150.
    lines.insert(lines.begin() + 120, narrow);
    lines.insert(lines.begin() + 150, wide);
    Show(lines);
    const QFontMetrics metrics = view.fontMetrics();
    EXPECT_EQ(view.WidestLine(), std::max(metrics.horizontalAdvance(QString::fromStdString(narrow)),
                                          metrics.horizontalAdvance(QString::fromStdString(wide))));
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.verticalScrollBar()->setValue(150);
    // With the wide line in the top row and the view scrolled fully right, the last pixel of the
    // row has to give column 25, the end of that line. A scroll range that is too short would give
    // a smaller column.
    EXPECT_EQ(view.PositionAt(OnRow(0, view.viewport()->width() - 1)).Column, 25);
}

// Lines of several lengths, of more than one step of the view's offset index, with letters of two
// UTF-16 units and of two UTF-8 bytes, and empty lines.
TStrings MixedLines() {
    TStrings lines;
    for (int i = 0; i < 200; ++i) {
        // Tested first because 42 and 153 are multiples of three too and still have to be empty.
        // The empty lines are 5, 42, 79, 116, 153 and 190.
        if (i % 37 == 5)
            lines.push_back("");
        else if (i % 3 == 0)
            lines.push_back("Őrző " + std::to_string(i) + ". sor: Kútvölgyi Bence");
        else if (i == 101)
            lines.push_back("\xF0\x9D\x84\x9E hangjegy " + std::to_string(i));
        else
            lines.push_back("Sor " + std::to_string(i));
    }
    return lines;
}

// The length in UTF-16 units, which is what the offsets count, not in UTF-8 bytes: "Őrző" is 4
// units but 6 bytes.
int LineLengthOf(const std::string& line) {
    return static_cast<int>(QString::fromStdString(line).size());
}

// The whole text with one newline between lines and none at the end, so a line's offset is the
// length of the lines before it plus their number.
QString Joined(const TStrings& lines) {
    QStringList text;
    for (const std::string& line : lines)
        text << QString::fromStdString(line);
    return text.join(QLatin1Char('\n'));
}

// The view's text interface answers what Qt's own look-ups give over the whole text, converting only the
// lines around the offset.
TEST_F(ListingViewTest, AssistiveTechnologyReadsTheTextLineByLine) {
    const TStrings lines = MixedLines();
    Show(lines);
    view.setAccessibleName(QStringLiteral("Állapotlista"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_EQ(iface->text(QAccessible::Name), "Állapotlista");
    EXPECT_TRUE(iface->state().readOnly);
    EXPECT_TRUE(iface->state().multiLine);
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);

    const QString whole = Joined(lines);
    const TextOfString qt(whole); // Qt's own look-ups over the whole text
    ASSERT_EQ(text->characterCount(), whole.size());
    EXPECT_EQ(text->text(0, text->characterCount()), whole);
    // The end offset is exclusive: 3 to 40 is 37 characters.
    EXPECT_EQ(text->text(3, 40), whole.mid(3, 37));

    using Lookup =
        QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
    // Pointers to virtual methods, so the same pointer calls the view's own look-up on one object
    // and that of the joined text on the other.
    const Lookup lookups[] = {&QAccessibleTextInterface::textBeforeOffset,
                              &QAccessibleTextInterface::textAtOffset,
                              &QAccessibleTextInterface::textAfterOffset};
    const QAccessible::TextBoundaryType types[] = {QAccessible::CharBoundary,      QAccessible::WordBoundary,
                                                   QAccessible::SentenceBoundary,  QAccessible::LineBoundary,
                                                   QAccessible::ParagraphBoundary, QAccessible::NoBoundary};
    const int length = static_cast<int>(whole.size());
    std::vector<int> offsets = {0, 1, length - 1, length};
    for (const std::size_t line : {4u, 5u, 6u, 63u, 64u, 65u, 101u, 128u, 199u}) {
        const auto start = static_cast<int>(view.OffsetOf({line, 0}));
        offsets.insert(offsets.end(), {start, start + 1, start + 2, start + LineLengthOf(lines[line]) - 1});
    }
    for (const int offset : offsets)
        for (const Lookup lookup : lookups)
            for (const QAccessible::TextBoundaryType type : types) {
                int start = 0, end = 0, qtStart = 0, qtEnd = 0;
                const QString found = (text->*lookup)(offset, type, &start, &end);
                const QString expected = (qt.*lookup)(offset, type, &qtStart, &qtEnd);
                EXPECT_EQ(found, expected) << "offset " << offset << ", boundary " << type;
                EXPECT_EQ(start, qtStart) << "offset " << offset << ", boundary " << type;
                EXPECT_EQ(end, qtEnd) << "offset " << offset << ", boundary " << type;
            }
}

TEST_F(ListingViewTest, TheCaretFollowsTheScrollingAndTheSelection) {
    const TStrings lines = MixedLines();
    Show(lines);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&view)->textInterface();
    // The offset of a line's first character in the whole text.
    const auto lineStart = [&](std::size_t line) { return static_cast<int>(view.OffsetOf({line, 0})); };

    EXPECT_EQ(text->cursorPosition(), 0);
    EXPECT_EQ(text->selectionCount(), 0);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(Top(), 2u);
    // Without a selection the caret is the start of the first visible line, so scrolling moves it.
    EXPECT_EQ(text->cursorPosition(), lineStart(2));
    view.verticalScrollBar()->setValue(70);
    EXPECT_EQ(text->cursorPosition(), lineStart(70));

    // A selection: its moving end is the caret.
    view.Select({70, 2}, {72, 3});
    EXPECT_EQ(text->selectionCount(), 1);
    int start = 0, end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, lineStart(70) + 2);
    EXPECT_EQ(end, lineStart(72) + 3);
    EXPECT_EQ(text->cursorPosition(), end);
    EXPECT_EQ(text->text(start, end), view.SelectedText());

    // Assistive technology may set the selection and the caret; the view scrolls to them.
    text->setSelection(0, lineStart(150), lineStart(151) + 4);
    EXPECT_EQ(view.SelectedText(), Joined({lines[150], lines[151].substr(0, 4)}));
    EXPECT_LE(Top(), 151u);
    EXPECT_GT(Top() + view.VisibleLines(), 151u);
    text->setCursorPosition(lineStart(10));
    EXPECT_FALSE(view.HasSelection());
    EXPECT_EQ(Top(), 10u);
    EXPECT_EQ(text->cursorPosition(), lineStart(10));

    // The rectangle of a character in sight, and back to its offset.
    const QRect r = text->characterRect(lineStart(11) + 2);
    ASSERT_FALSE(r.isEmpty());
    for (const int x : {r.left(), r.right()}) // anywhere on the character, not only on its first half
        EXPECT_EQ(text->offsetAtPoint(QPoint(x, r.center().y())), lineStart(11) + 2) << x;
    EXPECT_TRUE(text->characterRect(lineStart(199)).isNull()); // out of sight
}

} // namespace
