// A read-only view of many text lines: it lays out and paints only the lines in sight, straight from one
// buffer of the text (ListingText), so that close to a million lines show at once and take little more
// memory than their bytes. The user scrolls it as a read-only text box (scroll bars, wheel, arrows,
// Page Up/Down, Home/End with or without Ctrl, Space), selects with the mouse (drag, Shift+click, double
// click for a word, Ctrl+A for everything) and copies (Ctrl+C, Ctrl+Insert, the context menu).
//
// Assistive technology reads it as a read-only text (Qt's text interface): the lines joined by line feeds,
// the caret at the moving end of the selection or, without one, at the start of the first line in sight,
// so that a screen reader follows the scrolling line by line.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>

#include <cstddef>
#include <vector>

#include "listing/ListingText.h"

class ListingView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // A place in the text: a line and a position in it, counted in UTF-16 units of the line as shown.
    struct Position {
        std::size_t Line = 0;
        int Column = 0;
        friend auto operator<=>(const Position&, const Position&) = default;
    };

    explicit ListingView(QWidget* parent = nullptr);

    // Shows these lines from the top, with nothing selected.
    void SetListing(ListingText listing);
    const ListingText& Listing() const { return listing_; }
    // Empties the view and gives the memory of its text back.
    void Clear();

    // Every line, joined by line feeds.
    QString toPlainText() const;
    bool HasSelection() const { return anchor_ != cursor_; }
    QString SelectedText() const;
    void Select(Position anchor, Position cursor);
    void SelectAll();
    // Puts the selection on the clipboard (nothing happens without one).
    void Copy() const;

    // The line shown at the top, and how many whole lines the view shows.
    std::size_t FirstVisibleLine() const;
    int VisibleLines() const;
    // The height of a line and the width of the widest one, in pixels.
    int LineHeight() const;
    int WidestLine() const { return widest_; }
    // The width the widest line takes with the view's margins: a viewport this wide needs no scrolling.
    int ContentWidth() const;
    // The place under a point of the viewport (a point outside the text gives the nearest place).
    Position PositionAt(QPoint point) const;

    // The text as assistive technology reads it, every line joined by line feeds, counted in UTF-16
    // units: its length, the offset of a place and the place of an offset (an offset past the end gives
    // the end), the text between two places, and the caret (the moving end of the selection, else the
    // start of the first line in sight). The index of line offsets is made at the first question.
    qint64 TextLength() const;
    qint64 OffsetOf(Position place) const;
    Position PlaceOf(qint64 offset) const;
    QString TextBetween(Position from, Position to) const;
    Position Caret() const;
    // The selection from its first place to its last (the same place twice: none).
    std::pair<Position, Position> Selection() const { return Ordered(); }
    // Scrolls as little as needed for the line to be in sight.
    void ScrollToLine(std::size_t line);
    // The rectangle of the character at the place in the viewport's coordinates (none out of sight), and
    // the place of the character under a point of the viewport (past a line's end: that end).
    QRect CharacterRect(Position place) const;
    Position CharacterAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    QString LineText(std::size_t line) const;
    // The selection from its first place to its last.
    std::pair<Position, Position> Ordered() const;
    void MeasureWidestLine();
    void UpdateScrollBars();
    void DragTo(QPoint point);
    // On systems with a selection clipboard (X11), the selection is offered there as well.
    void OfferSelection() const;
    int LineLength(std::size_t line) const;
    // The offsets of every IndexStep-th line start, made when first asked for and dropped with the text.
    const std::vector<qint64>& LineIndex() const;
    // Tells assistive technology, while it listens, where the caret and the selection are now.
    void CaretMoved() const;

    ListingText listing_;
    int widest_ = 0;
    Position anchor_;
    Position cursor_;
    bool dragging_ = false;
    QBasicTimer autoScroll_;
    mutable std::vector<qint64> lineIndex_;
    mutable qint64 textLength_ = -1;
};
