/*
 * Drives a listing view with synthetic key and mouse events and checks what it shows, selects,
 * copies and paints. Each test fills the fixture's view through Show, sends events through Key or
 * Mouse, then reads the state back from the view or from the clipboard. Events are delivered
 * synchronously, so the effect can be checked on the next line. The clipboard belongs to the whole
 * application, so its content carries over from one step to the next.
 */
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <string>

#include "gui/ListingView.h"

namespace {

// A shown view of the lines, 400 x 300 pixels, as the listing window holds it.
struct ListingViewTest : ::testing::Test {
    ListingView view;

    // The attribute has to be set before show(), so that the view is laid out and gets real sizes
    // without a window appearing. The fixed size decides how many rows make a page.
    void Show(const TStrings& lines) {
        view.SetListing(ListingText(lines));
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(400, 300);
        view.show();
    }

    // Sends a press and its release. The text argument is what the key would type, so a test of
    // typing must pass it along with the key code.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(&view, &press);
        QApplication::sendEvent(&view, &release);
    }

    // Mouse events go to the viewport, the child widget that receives them in a scroll area.
    void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Qt's convention: the held buttons are those down after the event, so a release reports
        // none, while a move reports the left button as held and no button as its cause. Without
        // the held button a move would not count as a drag.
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

// Line i reads "Sor i", counted from 0, so the text tells the line's index.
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
    // The paging steps below need a page of several rows; with a tiny page the later figures would
    // prove little.
    ASSERT_GT(page, 5);

    Key(Qt::Key_End, Qt::ControlModifier);
    // The last page is filled completely: with 15 visible rows the top line would be 99985 and the
    // bottom row 99999.
    EXPECT_EQ(Top(), std::size_t(count - page));
    // The last line is the last row shown.
    EXPECT_EQ(view.PositionAt(OnRow(page - 1, 10)).Line, std::size_t(count - 1));
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Top(), 0u);
    // Home and End without Ctrl also go to the ends of the listing, not of a line.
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
    // Everything is selected before the cut, so Ctrl+X has text it could remove.
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(view.Listing() == before);
}

TEST_F(ListingViewTest, MouseSelectsAndKeysCopy) {
    Show({"Első sor", "Második sor", "Harmadik sor"});
    QClipboard* clipboard = QGuiApplication::clipboard();

    // A drag from the start of the first line to past the end of the second.
    Mouse(QEvent::MouseButtonPress, OnRow(0, 1));
    // Well to the right of the short text, so the position falls back to the end of the line.
    const int right = view.viewport()->width() - 2;
    Mouse(QEvent::MouseMove, OnRow(1, right));
    Mouse(QEvent::MouseButtonRelease, OnRow(1, right));
    EXPECT_EQ(view.SelectedText(), "Első sor\nMásodik sor");
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "Első sor\nMásodik sor");

    // Shift+click moves the selection's end, to the start of the third line.
    Mouse(QEvent::MouseButtonPress, OnRow(2, 1), Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonRelease, OnRow(2, 1), Qt::ShiftModifier);
    EXPECT_EQ(view.SelectedText(), "Első sor\nMásodik sor\n");

    // A double click selects the word; Ctrl+Insert copies too.
    const int intoWord = 4 + view.fontMetrics().horizontalAdvance(QStringLiteral("Más"));
    // The full sequence of a double click as Qt delivers it: the first press and release come
    // before the double-click event, which takes the place of the second press.
    Mouse(QEvent::MouseButtonPress, OnRow(1, intoWord));
    Mouse(QEvent::MouseButtonRelease, OnRow(1, intoWord));
    Mouse(QEvent::MouseButtonDblClick, OnRow(1, intoWord));
    Mouse(QEvent::MouseButtonRelease, OnRow(1, intoWord));
    EXPECT_EQ(view.SelectedText(), "Második");
    Key(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "Második");

    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "Első sor\nMásodik sor\nHarmadik sor");
    // The plain text of the whole view joins lines just as copying does, with no break after the
    // last one.
    EXPECT_EQ(view.toPlainText(), clipboard->text());

    // A click without a drag selects nothing; copying then keeps the clipboard.
    Mouse(QEvent::MouseButtonPress, OnRow(0, 20));
    Mouse(QEvent::MouseButtonRelease, OnRow(0, 20));
    EXPECT_FALSE(view.HasSelection());
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "Első sor\nMásodik sor\nHarmadik sor");
}

TEST_F(ListingViewTest, PaintsTheSelectionHighlighted) {
    Show(Numbered(50));
    const QColor highlight = view.palette().color(QPalette::Highlight);
    // Renders the viewport and counts the pixels of exactly the highlight colour. The zero before
    // selecting shows that nothing else is painted in it, so a later count can only come from the
    // selection.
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
    // Clearing removes the selection and the listing together, and the listing's memory with them.
    view.Clear();
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(view.Listing().MemoryBytes(), 0u);
}

// The horizontal scroll bar reaches the end of the line widest on screen, which need not be the one of
// most characters.
TEST_F(ListingViewTest, ScrollsAsFarAsTheWidestLine) {
    const std::string narrow(60, 'i');
    const std::string wide(25, 'W');
    TStrings lines = Numbered(200);
    // The narrow line goes in first, at 120; the wide one is then inserted after it, at 150, and
    // keeps that index.
    lines.insert(lines.begin() + 120, narrow);
    lines.insert(lines.begin() + 150, wide);
    Show(lines);
    const QFontMetrics metrics = view.fontMetrics();
    // Which of the two is wider depends on the font, so the expected width is measured, not
    // assumed: 60 letters "i" may well be narrower than 25 letters "W".
    EXPECT_EQ(view.WidestLine(), std::max(metrics.horizontalAdvance(QString::fromStdString(narrow)),
                                          metrics.horizontalAdvance(QString::fromStdString(wide))));
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    // Brings the wide line to the top row, so that row 0 below refers to it.
    view.verticalScrollBar()->setValue(150);
    // Column 25 is the position after the last of the 25 letters: at full scroll the right edge of
    // the viewport reaches the line's end.
    EXPECT_EQ(view.PositionAt(OnRow(0, view.viewport()->width() - 1)).Column, 25);
}

} // namespace
