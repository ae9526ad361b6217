// A read-only view of many text lines: it lays out and paints only the lines in sight, straight from one
// buffer of the text (ListingText), so that close to a million lines show at once and take little more
// memory than their bytes. The user scrolls it as a read-only text box (scroll bars, wheel, arrows,
// Page Up/Down, Home/End with or without Ctrl, Space), selects with the mouse (drag, Shift+click, double
// click for a word, Ctrl+A for everything) and copies (Ctrl+C, Ctrl+Insert, the context menu).
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>

#include <cstddef>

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

    ListingText listing_;
    int widest_ = 0;
    Position anchor_;
    Position cursor_;
    bool dragging_ = false;
    QBasicTimer autoScroll_;
};
